#include "core/history/HistoryWorkbook.h"

#include "core/files/Workbook.h"
#include "core/survey/Risk.h"

#include <QHash>
#include <functional>

namespace korva::history {

namespace {

enum class Kind { Text, Whole, OneDecimal, TwoDecimals, Situation };

struct Column {
    int source; // column of the Historico (or HistoricoEstratos) row
    const char* caption;
    Kind kind;
    double width;
};

// The sheet of the surveys: every column of Historico but the survey's number.
const Column kSurveyColumns[] = {
    {2, "Município", Kind::Text, 28},
    {3, "UF", Kind::Text, 5},
    {1, "Código", Kind::Whole, 10},
    {4, "Ano", Kind::Text, 6},
    {5, "Período", Kind::Text, 24},
    {6, "Arquivado em", Kind::Text, 12},
    {7, "Estratos", Kind::Whole, 9},
    {8, "Imóveis programados", Kind::Whole, 12},
    {9, "Imóveis inspecionados", Kind::Whole, 12},
    {10, "IIP", Kind::OneDecimal, 7},
    {11, "IB", Kind::OneDecimal, 7},
    {12, "Situação", Kind::Situation, 13},
    {13, "Estratos de baixo risco (N°)", Kind::Whole, 11},
    {14, "Estratos de baixo risco (%)", Kind::TwoDecimals, 11},
    {15, "Estratos de médio risco (N°)", Kind::Whole, 11},
    {16, "Estratos de médio risco (%)", Kind::TwoDecimals, 11},
    {17, "Estratos de alto risco (N°)", Kind::Whole, 11},
    {18, "Estratos de alto risco (%)", Kind::TwoDecimals, 11},
    {19, "A1 (N°)", Kind::Whole, 8},
    {20, "A2 (N°)", Kind::Whole, 8},
    {21, "B (N°)", Kind::Whole, 8},
    {22, "C (N°)", Kind::Whole, 8},
    {23, "D1 (N°)", Kind::Whole, 8},
    {24, "D2 (N°)", Kind::Whole, 8},
    {25, "E (N°)", Kind::Whole, 8},
    {26, "Criadouros (N°)", Kind::Whole, 10},
    {27, "A1 (%)", Kind::OneDecimal, 8},
    {28, "A2 (%)", Kind::OneDecimal, 8},
    {29, "B (%)", Kind::OneDecimal, 8},
    {30, "C (%)", Kind::OneDecimal, 8},
    {31, "D1 (%)", Kind::OneDecimal, 8},
    {32, "D2 (%)", Kind::OneDecimal, 8},
    {33, "E (%)", Kind::OneDecimal, 8},
};

// The sheet of the strata: the survey's identification (columns of its Historico row, negative
// numbers below), then the stratum's columns.
constexpr int kFromSurvey = -100;
const Column kStratumColumns[] = {
    {kFromSurvey + 2, "Município", Kind::Text, 28},
    {kFromSurvey + 3, "UF", Kind::Text, 5},
    {kFromSurvey + 4, "Ano", Kind::Text, 6},
    {kFromSurvey + 5, "Período", Kind::Text, 24},
    {1, "Estrato", Kind::Whole, 8},
    {2, "Imóveis programados", Kind::Whole, 12},
    {3, "Imóveis inspecionados", Kind::Whole, 12},
    {4, "IIP Ae. aegypti", Kind::OneDecimal, 10},
    {5, "IB Ae. aegypti", Kind::OneDecimal, 10},
    {6, "IIP Ae. albopictus", Kind::OneDecimal, 10},
    {7, "IB Ae. albopictus", Kind::OneDecimal, 10},
};

Colour colourOf(const results::Rgb& c) {
    return rgb(c.red, c.green, c.blue);
}

// The looks of a sheet's cells: the head, the decimals, each situation in its class colour.
struct Looks {
    explicit Looks(Workbook& book)
        : head(book.format({.bold = true, .wrap = true, .verticalAlign = CellLook::VerticalAlign::Top})),
          oneDecimal(book.format({.numbers = QStringLiteral("0.0")})),
          twoDecimals(book.format({.numbers = QStringLiteral("0.00")})) {
        for (const results::Risk risk : results::kRisks) {
            const results::Rgb colour = results::riskColour(risk);
            situations.insert(results::riskCaption(risk),
                              book.format({.fill = colourOf(colour),
                                           .textColour = colourOf(results::textColourOn(colour))}));
        }
    }
    Format head;
    Format oneDecimal;
    Format twoDecimals;
    QHash<QString, Format> situations;
};

// A sheet of `columns`, one row per row of `rows` under the head, `value` giving each cell's value
// from the row and the column's source.
template <size_t N>
void fillSheet(Sheet sheet, const Looks& looks, const Column (&columns)[N],
               const QList<QList<QVariant>>& rows,
               const std::function<QVariant(const QList<QVariant>&, int)>& value) {
    for (size_t c = 0; c < N; ++c) {
        const int column = static_cast<int>(c);
        sheet.text(0, column, QString::fromUtf8(columns[c].caption), looks.head);
        sheet.width(column, column, columns[c].width);
    }
    sheet.freeze(1, 0);
    int r = 1;
    for (const QList<QVariant>& row : rows) {
        for (size_t c = 0; c < N; ++c) {
            const QVariant v = value(row, columns[c].source);
            if (v.isNull())
                continue;
            const int column = static_cast<int>(c);
            switch (columns[c].kind) {
            case Kind::Text:
                sheet.text(r, column, v.toString());
                break;
            case Kind::Situation:
                sheet.text(r, column, v.toString(), looks.situations.value(v.toString()));
                break;
            case Kind::Whole:
                sheet.whole(r, column, v.toLongLong());
                break;
            case Kind::OneDecimal:
                sheet.number(r, column, v.toDouble(), looks.oneDecimal);
                break;
            case Kind::TwoDecimals:
                sheet.number(r, column, v.toDouble(), looks.twoDecimals);
                break;
            }
        }
        ++r;
    }
}

} // namespace

void writeHistoryWorkbook(const QString& path, const HistoryBook& book) {
    writeWorkbook(path, [&book](Workbook& workbook) {
        const Looks looks(workbook);
        fillSheet(workbook.sheet(QStringLiteral("Levantamentos")), looks, kSurveyColumns, book.surveys,
                  [](const QList<QVariant>& row, int source) { return row.value(source); });
        // Each stratum under the identification of its survey.
        QHash<qlonglong, const QList<QVariant>*> surveyOf;
        for (const QList<QVariant>& s : book.surveys)
            surveyOf.insert(s.value(0).toLongLong(), &s);
        fillSheet(workbook.sheet(QStringLiteral("Estratos")), looks, kStratumColumns, book.strata,
                  [&surveyOf](const QList<QVariant>& row, int source) {
                      if (source >= 0)
                          return row.value(source);
                      const QList<QVariant>* survey = surveyOf.value(row.value(0).toLongLong(), nullptr);
                      return survey ? survey->value(source - kFromSurvey) : QVariant();
                  });
    });
}

} // namespace korva::history
