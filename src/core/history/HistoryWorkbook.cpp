/*
 * Writes the survey history as a two-sheet workbook inside writeWorkbook's callback. Two column
 * tables drive the sheets. Each entry names the source column, the caption, how the value is
 * written and the column width. Looks builds the shared formats once per workbook, including one
 * per risk class keyed by its caption. fillSheet writes the head row, freezes it, then writes one
 * row per record. The strata sheet takes its leading identification cells from the Historico row
 * of the stratum's survey, found by its Levantamento number.
 */
#include "core/history/HistoryWorkbook.h"

#include "core/files/Workbook.h"
#include "core/history/History.h"
#include "core/store/Columns.h"
#include "core/survey/Risk.h"

#include <QHash>
#include <functional>

namespace korva::history {

namespace {

enum class Kind { Text, Whole, OneDecimal, TwoDecimals, Situation };

// One sheet column. Its position in its table is its position on the sheet.
struct Column {
    const char* column; // of the Historico (or HistoricoEstratos) row
    const char* caption;
    Kind kind;
    // Passed to Sheet::width for this single column.
    double width;
    bool ofSurvey = false; // on the sheet of the strata: a column of the stratum's Historico row
};

// The sheet of the surveys: every column of Historico but the survey's number; the bounds of each
// index beside it, empty for a survey without intervals.
const Column kSurveyColumns[] = {
    {col::Municipio, "Município", Kind::Text, 28},
    {col::UF, "UF", Kind::Text, 5},
    {col::CodigoMunicipio, "Código", Kind::Whole, 10},
    {col::Ano, "Ano", Kind::Text, 6},
    {col::PeriodoDeExecucao, "Período", Kind::Text, 24},
    {col::DataArquivamento, "Arquivado em", Kind::Text, 12},
    {col::TotalEstratos, "Estratos", Kind::Whole, 9},
    {col::ImoveisProgramados, "Imóveis programados", Kind::Whole, 12},
    {col::ImoveisInspecionados, "Imóveis inspecionados", Kind::Whole, 12},
    {col::IIP, "IIP", Kind::OneDecimal, 7},
    {col::IIPInf, "IIP: limite inferior (IC 95 %)", Kind::OneDecimal, 11},
    {col::IIPSup, "IIP: limite superior (IC 95 %)", Kind::OneDecimal, 11},
    {col::IB, "IB", Kind::OneDecimal, 7},
    {col::IBInf, "IB: limite inferior (IC 95 %)", Kind::OneDecimal, 11},
    {col::IBSup, "IB: limite superior (IC 95 %)", Kind::OneDecimal, 11},
    {col::SituacaoMunicipio, "Situação", Kind::Situation, 13},
    {col::Incerta, "Classificação incerta", Kind::Text, 12},
    {col::EstratosBaixoRisco, "Estratos de baixo risco (N°)", Kind::Whole, 11},
    {col::PercentBaixoRisco, "Estratos de baixo risco (%)", Kind::TwoDecimals, 11},
    {col::EstratosMedioRisco, "Estratos de médio risco (N°)", Kind::Whole, 11},
    {col::PercentMedioRisco, "Estratos de médio risco (%)", Kind::TwoDecimals, 11},
    {col::EstratosAltoRisco, "Estratos de alto risco (N°)", Kind::Whole, 11},
    {col::PercentAltoRisco, "Estratos de alto risco (%)", Kind::TwoDecimals, 11},
    {col::DepositoA1, "A1 (N°)", Kind::Whole, 8},
    {col::DepositoA2, "A2 (N°)", Kind::Whole, 8},
    {col::DepositoB, "B (N°)", Kind::Whole, 8},
    {col::DepositoC, "C (N°)", Kind::Whole, 8},
    {col::DepositoD1, "D1 (N°)", Kind::Whole, 8},
    {col::DepositoD2, "D2 (N°)", Kind::Whole, 8},
    {col::DepositoE, "E (N°)", Kind::Whole, 8},
    {col::TotalDepositos, "Criadouros (N°)", Kind::Whole, 10},
    {col::PercentDepA1, "A1 (%)", Kind::OneDecimal, 8},
    {col::PercentDepA2, "A2 (%)", Kind::OneDecimal, 8},
    {col::PercentDepB, "B (%)", Kind::OneDecimal, 8},
    {col::PercentDepC, "C (%)", Kind::OneDecimal, 8},
    {col::PercentDepD1, "D1 (%)", Kind::OneDecimal, 8},
    {col::PercentDepD2, "D2 (%)", Kind::OneDecimal, 8},
    {col::PercentDepE, "E (%)", Kind::OneDecimal, 8},
};

// The sheet of the strata: the survey's identification, then the stratum's columns.
const Column kStratumColumns[] = {
    {col::Municipio, "Município", Kind::Text, 28, true},
    {col::UF, "UF", Kind::Text, 5, true},
    {col::Ano, "Ano", Kind::Text, 6, true},
    {col::PeriodoDeExecucao, "Período", Kind::Text, 24, true},
    {col::Estrato, "Estrato", Kind::Whole, 8},
    {col::ImoveisProgramados, "Imóveis programados", Kind::Whole, 12},
    {col::ImoveisInspecionados, "Imóveis inspecionados", Kind::Whole, 12},
    {col::IIPaeg, "IIP Ae. aegypti", Kind::OneDecimal, 10},
    {col::IIPaegInf, "IIP Ae. aegypti: limite inferior (IC 95 %)", Kind::OneDecimal, 13},
    {col::IIPaegSup, "IIP Ae. aegypti: limite superior (IC 95 %)", Kind::OneDecimal, 13},
    {col::IBaeg, "IB Ae. aegypti", Kind::OneDecimal, 10},
    {col::IBaegInf, "IB Ae. aegypti: limite inferior (IC 95 %)", Kind::OneDecimal, 13},
    {col::IBaegSup, "IB Ae. aegypti: limite superior (IC 95 %)", Kind::OneDecimal, 13},
    {col::Incerta, "Classificação incerta", Kind::Text, 12},
    {col::IIPalb, "IIP Ae. albopictus", Kind::OneDecimal, 10},
    {col::IBalb, "IB Ae. albopictus", Kind::OneDecimal, 10},
};

// Converts the risk module's Rgb to the workbook's colour.
Colour colourOf(const results::Rgb& c) {
    return rgb(c.red, c.green, c.blue);
}

// The looks of a sheet's cells: the head, the decimals, each situation in its class colour.
struct Looks {
    // The head is bold, wrapped and top-aligned, so long captions such as the confidence-bound
    // ones wrap inside their narrow widths.
    explicit Looks(Workbook& book)
        : head(book.format({.bold = true, .wrap = true, .verticalAlign = CellLook::VerticalAlign::Top})),
          oneDecimal(book.format({.numbers = QStringLiteral("0.0")})),
          twoDecimals(book.format({.numbers = QStringLiteral("0.00")})) {
        // Each risk gets a fill in its class colour and the text colour textColourOn picks for
        // that fill. The key is the risk's caption, because fillSheet looks the format up by the
        // cell's text.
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
// from the row and the column.
template <size_t N>
void fillSheet(Sheet sheet, const Looks& looks, const Column (&columns)[N],
               const QList<QList<QVariant>>& rows,
               const std::function<QVariant(const QList<QVariant>&, const Column&)>& value) {
    // Row 0 holds the captions, and entry c of the table goes to sheet column c.
    for (size_t c = 0; c < N; ++c) {
        const int column = static_cast<int>(c);
        sheet.text(0, column, QString::fromUtf8(columns[c].caption), looks.head);
        sheet.width(column, column, columns[c].width);
    }
    // Freezes the first row so the captions stay in view while scrolling.
    sheet.freeze(1, 0);
    // Data rows start at 1 and advance once per record, even when all of a record's cells are
    // null, so sheet rows follow `rows` one to one.
    int r = 1;
    for (const QList<QVariant>& row : rows) {
        for (size_t c = 0; c < N; ++c) {
            const QVariant v = value(row, columns[c]);
            // A null value leaves the cell empty. This is how a survey without intervals shows
            // empty bounds.
            if (v.isNull())
                continue;
            const int column = static_cast<int>(c);
            switch (columns[c].kind) {
            case Kind::Text:
                sheet.text(r, column, v.toString());
                break;
            case Kind::Situation:
                // A text that matches no risk caption gets a default-constructed Format from
                // QHash::value.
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

// The surveys sheet comes first, each cell read by column name from its Historico row.
void writeHistoryWorkbook(const QString& path, const HistoryBook& book) {
    writeWorkbook(path, [&book](Workbook& workbook) {
        const Looks looks(workbook);
        // The survey's own number is not among kSurveyColumns, so it is not written on this sheet.
        fillSheet(workbook.sheet(QStringLiteral("Levantamentos")), looks, kSurveyColumns, book.surveys,
                  [](const QList<QVariant>& row, const Column& c) { return historicoValue(row, c.column); });
        // Each stratum under the identification of its survey.
        QHash<qlonglong, const QList<QVariant>*> surveyOf;
        // Maps each survey number to its row in book.surveys. The pointers stay valid because book
        // outlives the callback. With duplicate numbers the later row wins, since insert replaces.
        for (const QList<QVariant>& s : book.surveys)
            surveyOf.insert(historicoValue(s, col::Levantamento).toLongLong(), &s);
        fillSheet(workbook.sheet(QStringLiteral("Estratos")), looks, kStratumColumns, book.strata,
                  [&surveyOf](const QList<QVariant>& row, const Column& c) {
                      if (!c.ofSurvey)
                          return estratoValue(row, c.column);
                      // Identification cells come from the survey's row, not from the stratum's
                      // row.
                      const QList<QVariant>* survey =
                          surveyOf.value(estratoValue(row, col::Levantamento).toLongLong(), nullptr);
                      // A stratum whose survey is not in book.surveys keeps its own cells but
                      // leaves the identification cells empty.
                      return survey ? historicoValue(*survey, c.column) : QVariant();
                  });
    });
}

} // namespace korva::history
