/*
 * Lays out the "Índices" sheet and reads its rows from the shared index view. kHeads sets the
 * column order, widths and heads, and indexSheetColumns derives the cursor's columns from it. As a
 * result, indexSheetRows yields values in the same order that fill writes them. fill writes the
 * heading, merged captions and column heads, then one sheet row per list from row 12.
 */
#include "core/survey/IndexWorkbook.h"

#include "core/files/Workbook.h"
#include "core/store/Columns.h"
#include "core/store/Cursor.h"

#include <iterator>

namespace korva::output {

namespace {

// Columns 0 to 2 (Estrato, Prog., Insp.) get whole-number cells and format; every later column
// gets a one-decimal number.
constexpr int kWholeColumns = 3;  // A to C
// Like every row and column passed to Sheet here, this is 0-based: 11 is sheet row 12, and 8 to 10
// are rows 9 to 11.
constexpr int kFirstDataRow = 11; // row 12 (0-based rows and columns below)

// The grouping captions above the column heads: row (0-based), first and last column, caption.
struct Caption {
    int row;
    int first;
    int last;
    const char* text;
};
// Each caption spans its columns within one row. Row 8 groups the building counts and the
// indicators; row 9 names the species pairs and spans the seven container types.
const Caption kCaptions[] = {
    {8, 1, 6, "Imóveis"},
    {8, 7, 18, "Indicadores"},
    {9, 3, 4, "Ae. aeg (%)"},
    {9, 5, 6, "Ae. alb (%)"},
    {9, 8, 9, "IIP (%)"},
    {9, 10, 11, "IB (%)"},
    {9, 12, 18, "ITR ( Ae.aegypti [%] )"},
};

// Column heads of row 11 and column widths.
struct Head {
    const char* column;
    const char* text;
    double width;
};
const Head kHeads[] = {
    {col::Estrato, "Estrato", 9},
    {col::ImoveisProgramados, "Prog.", 8},
    {col::ImoveisInspecionados, "Insp.", 8},
    {col::ImoveisComAegTB, "TB", 7},
    {col::ImoveisComAegOutros, "Outros", 7},
    {col::ImoveisComAlbTB, "TB", 7},
    {col::ImoveisComAlbOutros, "Outros", 7},
    {col::PerdaNaAmostra, "% de perda", 10},
    {col::IIPaeg, "aeg", 7},
    {col::IIPalb, "alb", 7},
    {col::IBaeg, "aeg", 7},
    {col::IBalb, "alb", 7},
    {col::A1, "A1", 7},
    {col::A2, "A2", 7},
    {col::B, "B", 7},
    {col::C, "C", 7},
    {col::D1, "D1", 7},
    {col::D2, "D2", 7},
    {col::E, "E", 7},
};
// There are 19 heads, one for each column from A to S.
constexpr int kColumns = static_cast<int>(std::size(kHeads));

constexpr Colour kMoneyGreen = 0xC0DCC0;

void fill(Workbook& book, const IndexSheet& sheet) {
    Sheet ws = book.sheet(QStringLiteral("Índices"));
    const Format title = book.format({.bold = true, .fontSize = 14});
    const Format subtitle = book.format({.italic = true});
    const Format label = book.format({.bold = true, .align = CellLook::Align::Right});
    const Format value = book.format({.bold = true});
    const Format head = book.format({.bold = true,
                                     .align = CellLook::Align::Center,
                                     .verticalAlign = CellLook::VerticalAlign::Center,
                                     .border = true,
                                     .fill = kMoneyGreen});
    const Format whole = book.format({.numbers = QStringLiteral("0")});
    const Format decimal = book.format({.numbers = QStringLiteral("0.0")});

    // Each column gets its width and, as its default, the whole-number or one-decimal format of
    // its values.
    for (int c = 0; c < kColumns; ++c)
        ws.width(c, c, kHeads[c].width, c < kWholeColumns ? whole : decimal);
    ws.text(0, 0, QStringLiteral("Korva - Índices por estrato"), title);
    ws.text(1, 0, QStringLiteral("Levantamento rápido de índices para Ae. aegypti e Ae. albopictus"),
            subtitle);
    ws.text(3, 0, QStringLiteral("ORV - Tessaly"), value);
    ws.text(5, 2, QStringLiteral("Município:"), label);
    ws.text(6, 2, QStringLiteral("UF:"), label);
    ws.text(7, 2, QStringLiteral("Período:"), label);
    ws.text(5, 3, sheet.municipality, value);
    ws.text(6, 3, sheet.state, value);
    ws.text(7, 3, sheet.period, value);

    for (const Caption& c : kCaptions)
        ws.merged(c.row, c.first, c.row, c.last, QString::fromUtf8(c.text), head);
    // Estrato and the two counts stand under their own heads in rows 9 to 11.
    ws.merged(8, 0, 10, 0, QStringLiteral("Estrato"), head);
    ws.merged(9, 1, 10, 1, QStringLiteral("Prog."), head);
    ws.merged(9, 2, 10, 2, QStringLiteral("Insp."), head);
    // "% de perda" also spans sheet rows 10 and 11, because no caption in row 9 covers column 7.
    ws.merged(9, 7, 10, 7, QStringLiteral("% de perda"), head);
    // Columns 1, 2 and 7 are skipped here because their merged cells already hold their heads.
    for (int c = 3; c < kColumns; ++c)
        if (c != 7)
            ws.text(10, c, QString::fromUtf8(kHeads[c].text), head);

    int row = kFirstDataRow;
    for (const QList<QVariant>& values : sheet.rows) {
        for (int c = 0; c < kColumns; ++c) {
            // value() returns a null variant past the end of a short list, so a missing value is
            // written as 0, just like a null one.
            const QVariant v = values.value(c);
            if (c < kWholeColumns)
                ws.whole(row, c, v.isNull() ? 0 : v.toLongLong(), whole);
            else
                ws.number(row, c, v.isNull() ? 0.0 : v.toDouble(), decimal);
        }
        ++row;
    }
    // Freezes the panes above row 12 and left of column B, so the heads and Estrato stay visible
    // while scrolling.
    ws.freeze(kFirstDataRow, 1);
    // Sheet rows 9 to 11 repeat at the top of each printed page.
    ws.repeatRows(8, 10);
    ws.landscape();
    ws.fitToPages(1, 0);
}

} // namespace

const QStringList& indexSheetColumns() {
    // Built once from kHeads on first use, so its order is the sheet's column order.
    static const QStringList columns = [] {
        QStringList out;
        for (const Head& h : kHeads)
            out << QLatin1String(h.column);
        return out;
    }();
    return columns;
}

void writeIndexSheet(const QString& path, const IndexSheet& sheet) {
    writeWorkbook(path, [&sheet](Workbook& book) { fill(book, sheet); });
}

// Rows are read by index with rowValue rather than by moving the cursor. Each column position is
// resolved once from indexSheetColumns().
QList<QList<QVariant>> indexSheetRows(store::Cursor& view) {
    view.first();
    QList<int> columns;
    for (const QString& name : indexSheetColumns())
        columns << view.columnIndex(name);
    QList<QList<QVariant>> rows;
    rows.reserve(view.rowCount());
    for (int r = 0; r < view.rowCount(); ++r) {
        QList<QVariant> values;
        values.reserve(columns.size());
        for (int c : columns)
            values << view.rowValue(r, c);
        rows << values;
    }
    view.last();
    return rows;
}

} // namespace korva::output
