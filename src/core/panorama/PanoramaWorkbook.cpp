/*
 * Writes a survey cycle as a workbook with three sheets. writeWorkbook hands korva::writeWorkbook
 * a filler callback and a failure callback; the filler builds the municipality table, then the
 * state summaries, then the problem list. Each sheet gets a bold caption row from header(), and
 * its data rows start at row index 1. Cell types come from the column descriptions returned by
 * columns() and summaryColumns(), so captions and values line up by column index. A value that is
 * not valid leaves its cell empty.
 */
#include "core/panorama/PanoramaWorkbook.h"

#include "core/files/Workbook.h"
#include "core/survey/Risk.h"

#include <array>

namespace korva::panorama {

namespace {

// Converts the results colour triple into the workbook's Colour, so that risk colours can be used
// as cell fills and text colours.
Colour colourOf(const results::Rgb& c) {
    return rgb(c.red, c.green, c.blue);
}

// The captions in row 1, bold, staying in view while the rows scroll.
void header(Sheet& sheet, const QStringList& captions, Format bold) {
    for (qsizetype c = 0; c < captions.size(); ++c)
        sheet.text(0, static_cast<int>(c), captions[c], bold);
    sheet.freeze(1, 0);
}

// Collects one caption per column through a pointer to member, so the same helper serves
// Column::name and SummaryColumn::caption. The result has the same order and length as `columns`,
// which header() relies on to write caption c in column c.
template <typename C> QStringList captionsOf(const std::vector<C>& columns, QString C::*caption) {
    QStringList captions;
    for (const C& c : columns)
        captions << c.*caption;
    return captions;
}

void fillMunicipalities(Workbook& book, const Cycle& cycle) {
    Sheet sheet = book.sheet(QStringLiteral("Municípios"));
    const Format bold = book.format({.bold = true});
    const Format oneDecimal = book.format({.numbers = QStringLiteral("0.0")});
    // Builds one fill-and-text-colour format per risk class, in kRisks order. The class cell later
    // indexes this array by the numeric value of the row's risk, so the kRisks order must match
    // the risk values.
    std::array<Format, 3> classFormats{};
    for (size_t k = 0; k < results::kRisks.size(); ++k) {
        const results::Rgb colour = results::riskColour(results::kRisks[k]);
        classFormats[k] =
            book.format({.fill = colourOf(colour), .textColour = colourOf(results::textColourOn(colour))});
    }

    const auto& cols = columns();
    header(sheet, captionsOf(cols, &Column::name), bold);
    int r = 1;
    for (const Row& row : cycle.rows) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const int column = static_cast<int>(c);
            const QVariant v = cellValue(row, column);
            if (!v.isValid())
                continue; // a missing value: an empty cell
            switch (cols[c].type) {
            case Column::Type::Whole:
            case Column::Type::MissingWhole:
                sheet.whole(r, column, v.toLongLong());
                break;
            case Column::Type::OneDecimal:
            case Column::Type::MissingOneDecimal:
                sheet.number(r, column, v.toDouble(), oneDecimal);
                break;
            case Column::Type::Class:
                // Only the class column is coloured, and its format is picked by the row's risk,
                // not by the cell text.
                sheet.text(r, column, v.toString(), classFormats[static_cast<size_t>(row.package.risk())]);
                break;
            case Column::Type::Text:
                sheet.text(r, column, v.toString());
                break;
            }
        }
        // r advances for every cycle row, even one whose cells were all skipped, so sheet rows map
        // one to one onto cycle rows.
        ++r;
    }
    const int last = static_cast<int>(cols.size()) - 1;
    sheet.width(0, 0, 10);
    sheet.width(1, 1, 28);
    sheet.width(3, 3, 18);
    sheet.width(6, 6, 13);
    sheet.width(7, 11, 9);
    sheet.width(12, 14, 14);
    sheet.width(last, last, 60);
    // The filter is given the last written row (r - 1) and the last column. With no cycle rows, r
    // - 1 is 0, which is the caption row alone.
    sheet.filter(r - 1, last);
}

void fillStates(Workbook& book, const Cycle& cycle) {
    Sheet sheet = book.sheet(QStringLiteral("Estados"));
    const Format bold = book.format({.bold = true});
    const Format twoDecimals = book.format({.numbers = QStringLiteral("0.00")});
    const Format oneDecimal = book.format({.numbers = QStringLiteral("0.0")});

    const auto& cols = summaryColumns();
    header(sheet, captionsOf(cols, &SummaryColumn::caption), bold);
    int r = 1;
    // Each Summary from summarize() becomes one sheet row, in the order summarize() returns them.
    for (const Summary& s : summarize(cycle.rows)) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const int column = static_cast<int>(c);
            const QVariant v = summaryValue(s, column);
            if (!v.isValid())
                continue;
            switch (cols[c].type) {
            case SummaryColumn::Type::Text:
                // Only the first cell of the summary whose scope is allScope() is bold, which sets
                // the all-states line apart from the per-state lines. Every other text cell gets a
                // default Format.
                sheet.text(r, column, v.toString(), c == 0 && s.scope == allScope() ? bold : Format());
                break;
            case SummaryColumn::Type::Whole:
                sheet.whole(r, column, v.toLongLong());
                break;
            case SummaryColumn::Type::TwoDecimals:
                sheet.number(r, column, v.toDouble(), twoDecimals);
                break;
            case SummaryColumn::Type::OneDecimal:
                sheet.number(r, column, v.toDouble(), oneDecimal);
                break;
            }
        }
        ++r;
    }
    sheet.width(1, 9, 12);
    sheet.width(11, 11, 28);
}

void fillProblems(Workbook& book, const Cycle& cycle) {
    Sheet sheet = book.sheet(QStringLiteral("Problemas"));
    // Unlike the other two sheets, the captions are fixed here rather than read from a column
    // table.
    header(sheet, {QStringLiteral("Arquivo"), QStringLiteral("Situação"), QStringLiteral("Motivo")},
           book.format({.bold = true}));
    int r = 1;
    // One row per problem, in the cycle's order. All three cells are written for every problem,
    // with no validity check.
    for (const Problem& p : cycle.problems) {
        sheet.text(r, 0, shownPath(p.path));
        sheet.text(r, 1, kindText(p.kind));
        sheet.text(r, 2, p.text());
        ++r;
    }
    sheet.width(0, 0, 60);
    sheet.width(1, 1, 12);
    sheet.width(2, 2, 80);
}

} // namespace

// The sheets are added in call order: municipalities, states, then problems. The failure callback
// turns a detail message into the error for this `path` through writeFailure.
void writeWorkbook(const QString& path, const Cycle& cycle) {
    korva::writeWorkbook(
        path,
        [&cycle](Workbook& book) {
            fillMunicipalities(book, cycle);
            fillStates(book, cycle);
            fillProblems(book, cycle);
        },
        [&path](const QString& detail) { return writeFailure(path, detail); });
}

} // namespace korva::panorama
