#pragma once

// The print buttons' one way into the report catalogue.

#include <QList>
#include <QString>
#include <utility>

namespace korva {

using ReportParameters = QList<std::pair<QString, QString>>;

// What every print button does: sets the report parameters "Municipio", "UF" and "Periodo" to the
// texts shown in the work window's header, in that order, then `extra` in its order, and runs the
// report `name` of the work window's report project. A `note` (figures not recalculated) goes with
// the report's title in the output dialog and the preview's caption.
void runReport(const QString& name, const ReportParameters& extra = {}, const QString& note = {});

} // namespace korva
