#include "core/history/HistoryWorkbook.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/package/Package.h"
#include "core/survey/Consolidation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <functional>
#include <xlsxwriter.h>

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

lxw_color_t rgb(const results::Rgb& c) {
    return static_cast<lxw_color_t>((c.red << 16) | (c.green << 8) | c.blue);
}

// One sheet being filled: the first failure of the library is kept and reported at the end.
class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name, lxw_error& status)
        : sheet_(workbook_add_worksheet(book, name)), status_(status) {
        if (!sheet_)
            keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        bold_ = workbook_add_format(book);
        format_set_bold(bold_);
        format_set_text_wrap(bold_);
        format_set_align(bold_, LXW_ALIGN_VERTICAL_TOP);
        oneDecimal_ = workbook_add_format(book);
        format_set_num_format(oneDecimal_, "0.0");
        twoDecimals_ = workbook_add_format(book);
        format_set_num_format(twoDecimals_, "0.00");
        for (int k = 0; k < 3; ++k) {
            const results::Risk risk = static_cast<results::Risk>(k);
            const results::Rgb colour = results::riskColour(risk);
            lxw_format* f = workbook_add_format(book);
            format_set_bg_color(f, rgb(colour));
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_font_color(f, rgb(results::textColourOn(colour)));
            situations_.insert(results::riskCaption(risk), f);
        }
    }

    template <size_t N>
    void fill(const Column (&columns)[N], const QList<QList<QVariant>>& rows,
              const std::function<QVariant(const QList<QVariant>&, int)>& value) {
        if (!sheet_)
            return;
        for (size_t c = 0; c < N; ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            keep(worksheet_write_string(sheet_, 0, column, columns[c].caption, bold_));
            keep(worksheet_set_column(sheet_, column, column, columns[c].width, nullptr));
        }
        worksheet_freeze_panes(sheet_, 1, 0);
        lxw_row_t r = 1;
        for (const QList<QVariant>& row : rows) {
            for (size_t c = 0; c < N; ++c) {
                const QVariant v = value(row, columns[c].source);
                if (v.isNull())
                    continue;
                const auto column = static_cast<lxw_col_t>(c);
                switch (columns[c].kind) {
                case Kind::Text:
                case Kind::Situation: {
                    const QString text = v.toString();
                    if (!text.isEmpty())
                        keep(worksheet_write_string(
                            sheet_, r, column, text.toUtf8().constData(),
                            columns[c].kind == Kind::Situation ? situations_.value(text, nullptr) : nullptr));
                    break;
                }
                case Kind::Whole:
                    keep(worksheet_write_number(sheet_, r, column, static_cast<double>(v.toLongLong()),
                                                nullptr));
                    break;
                case Kind::OneDecimal:
                    keep(worksheet_write_number(sheet_, r, column, v.toDouble(), oneDecimal_));
                    break;
                case Kind::TwoDecimals:
                    keep(worksheet_write_number(sheet_, r, column, v.toDouble(), twoDecimals_));
                    break;
                }
            }
            ++r;
        }
    }

private:
    void keep(lxw_error error) {
        if (error != LXW_NO_ERROR && status_ == LXW_NO_ERROR)
            status_ = error;
    }
    lxw_worksheet* sheet_;
    lxw_error& status_;
    lxw_format* bold_ = nullptr;
    lxw_format* oneDecimal_ = nullptr;
    lxw_format* twoDecimals_ = nullptr;
    QHash<QString, lxw_format*> situations_;
};

} // namespace

void writeHistoryWorkbook(const QString& path, const HistoryBook& book) {
    auto reason = [&path](const QString& why) {
        return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
            .arg(QDir::toNativeSeparators(path), why);
    };
    replaceWhenComplete(
        path,
        [&](const QString& tempPath) {
            lxw_workbook* workbook = workbook_new(QFile::encodeName(tempPath).constData());
            if (!workbook)
                throw KorvaError(reason(QStringLiteral("a planilha não pôde ser criada")));
            lxw_error status = LXW_NO_ERROR;
            {
                Sheet surveys(workbook, "Levantamentos", status);
                surveys.fill(kSurveyColumns, book.surveys,
                             [](const QList<QVariant>& row, int source) { return row.value(source); });
                // Each stratum under the identification of its survey.
                QHash<qlonglong, const QList<QVariant>*> surveyOf;
                for (const QList<QVariant>& s : book.surveys)
                    surveyOf.insert(s.value(0).toLongLong(), &s);
                Sheet strata(workbook, "Estratos", status);
                strata.fill(
                    kStratumColumns, book.strata, [&surveyOf](const QList<QVariant>& row, int source) {
                        if (source >= 0)
                            return row.value(source);
                        const QList<QVariant>* survey = surveyOf.value(row.value(0).toLongLong(), nullptr);
                        return survey ? survey->value(source - kFromSurvey) : QVariant();
                    });
            }
            const lxw_error closed = workbook_close(workbook);
            if (status == LXW_NO_ERROR)
                status = closed;
            if (status != LXW_NO_ERROR)
                throw KorvaError(reason(QString::fromUtf8(lxw_strerror(status))));
        },
        reason);
}

} // namespace korva::history
