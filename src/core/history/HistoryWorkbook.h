#pragma once

// The survey history as an .xlsx workbook: the sheet "Levantamentos" (one row per archived survey
// with every figure kept, the situation in its class colour) and the sheet "Estratos" (the strata
// of every one, under its survey's identification).

#include <QList>
#include <QString>
#include <QVariant>

namespace korva::history {

struct HistoryBook {
    QList<QList<QVariant>> surveys; // Historico rows (as History.h lays them out), as listed
    QList<QList<QVariant>> strata;  // HistoricoEstratos rows of those surveys
};

// Written to a temporary file beside `path` and renamed when complete. Throws KorvaError with the
// reason when the workbook cannot be written; nothing is left behind then.
void writeHistoryWorkbook(const QString& path, const HistoryBook& book);

} // namespace korva::history
