#pragma once

// The index table as a spreadsheet workbook (.xlsx): the program's own heading in rows 1 to 11
// (title, the municipality, state and period in D6, D7 and D8, the index grid's grouping captions
// and column heads), then one row per stratum from row 12.

#include <QList>
#include <QString>
#include <QVariant>

namespace korva::store {
class Cursor;
}

namespace korva::output {

// The 19 columns of the index grid, A to S: Estrato, ImoveisProgramados and ImoveisInspecionados
// are written as whole numbers, the other sixteen (percentages) as numbers with one decimal shown.
const QStringList& indexSheetColumns();

struct IndexSheet {
    QString municipality; // D6
    QString state;        // D7
    QString period;       // D8
    // One list of 19 values per stratum, in indexSheetColumns() order; a null value is written as 0.
    QList<QList<QVariant>> rows;
};

// Writes the workbook to `path`. It is written beside the target first and put in its place only
// when complete, so a failure leaves an older file as it was and no half-written one. Throws
// KorvaError with the reason.
void writeIndexSheet(const QString& path, const IndexSheet& sheet);

// The rows of the shared index view as it stands (filter and order), read from its first row (a
// pending edit of the index grid is stored first); the view is left on its last row.
QList<QList<QVariant>> indexSheetRows(store::Cursor& view);

} // namespace korva::output
