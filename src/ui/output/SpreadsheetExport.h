#pragma once

// The index table exported as a spreadsheet workbook from the work window.

#include <QString>

namespace korva::store {
class Cursor;
}

namespace korva::output {

// "Excel": the index view as the work window's "Índices" sub-tab shows it, under the header texts,
// saved as "<Municipio>-<UF>.xlsx" in the documents folder after the message saying so (and saying
// `note`, when the indices are not those of the stored counts), then opened with the desktop's
// viewer (when nothing opens it, the user is told where it is).
void exportIndexSheet(const QString& municipality, const QString& state, const QString& period,
                      store::Cursor& view, const QString& note = {});

} // namespace korva::output
