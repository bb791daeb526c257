#include "core/panorama/PanoramaWorkbook.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/survey/Consolidation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace korva::panorama {

namespace {

lxw_color_t rgb(const results::Rgb& c) {
    return static_cast<lxw_color_t>((c.red << 16) | (c.green << 8) | c.blue);
}

// One sheet being filled: the first failure of the library is kept and reported at the end.
class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name, lxw_error& status)
        : sheet_(workbook_add_worksheet(book, name)), status_(status) {
        if (!sheet_ && status_ == LXW_NO_ERROR)
            status_ = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    void text(lxw_row_t row, lxw_col_t column, const QString& value, lxw_format* format = nullptr) {
        // A cell holds at most 32,767 characters; a longer text (a package line may be longer) is cut.
        constexpr qsizetype kCellLimit = 32000;
        const QString shown = value.size() > kCellLimit ? value.left(kCellLimit) + QChar(0x2026) : value;
        if (sheet_ && !shown.isEmpty())
            keep(worksheet_write_string(sheet_, row, column, shown.toUtf8().constData(), format));
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        if (sheet_)
            keep(worksheet_write_number(sheet_, row, column, value, format));
    }
    void header(const QStringList& captions, lxw_format* format) {
        for (qsizetype c = 0; c < captions.size(); ++c)
            text(0, static_cast<lxw_col_t>(c), captions[c], format);
        if (sheet_)
            worksheet_freeze_panes(sheet_, 1, 0);
    }
    void width(lxw_col_t first, lxw_col_t last, double width) {
        if (sheet_)
            keep(worksheet_set_column(sheet_, first, last, width, nullptr));
    }
    void filter(lxw_row_t lastRow, lxw_col_t lastColumn) {
        if (sheet_)
            keep(worksheet_autofilter(sheet_, 0, 0, lastRow, lastColumn));
    }

private:
    void keep(lxw_error error) {
        if (error != LXW_NO_ERROR && status_ == LXW_NO_ERROR)
            status_ = error;
    }
    lxw_worksheet* sheet_;
    lxw_error& status_;
};

void fillMunicipalities(lxw_workbook* book, const Cycle& cycle, lxw_error& status) {
    Sheet sheet(book, "Municípios", status);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* oneDecimal = workbook_add_format(book);
    format_set_num_format(oneDecimal, "0.0");
    std::array<lxw_format*, 3> classFormats{};
    for (int k = 0; k < 3; ++k) {
        const results::Rgb colour = results::riskColour(results::kRisks[static_cast<size_t>(k)]);
        lxw_format* f = workbook_add_format(book);
        format_set_bg_color(f, rgb(colour));
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_font_color(f, rgb(results::textColourOn(colour)));
        classFormats[static_cast<size_t>(k)] = f;
    }

    const auto& cols = columns();
    QStringList header;
    for (const Column& c : cols)
        header << c.name;
    sheet.header(header, bold);
    lxw_row_t r = 1;
    for (const Row& row : cycle.rows) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            const QVariant v = cellValue(row, static_cast<int>(c));
            switch (cols[c].type) {
            case Column::Type::Whole:
            case Column::Type::MissingWhole:
                if (v.isValid())
                    sheet.number(r, column, static_cast<double>(v.toLongLong()));
                break;
            case Column::Type::OneDecimal:
                sheet.number(r, column, v.toDouble(), oneDecimal);
                break;
            case Column::Type::Class:
                sheet.text(r, column, v.toString(), classFormats[static_cast<size_t>(row.package.risk())]);
                break;
            case Column::Type::Text:
                sheet.text(r, column, v.toString());
                break;
            }
        }
        ++r;
    }
    sheet.width(0, 0, 10);
    sheet.width(1, 1, 28);
    sheet.width(3, 3, 18);
    sheet.width(6, 6, 13);
    sheet.width(7, 9, 14);
    sheet.width(static_cast<lxw_col_t>(cols.size() - 1), static_cast<lxw_col_t>(cols.size() - 1), 60);
    sheet.filter(r - 1, static_cast<lxw_col_t>(cols.size() - 1));
}

void fillStates(lxw_workbook* book, const Cycle& cycle, lxw_error& status) {
    Sheet sheet(book, "Estados", status);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* twoDecimals = workbook_add_format(book);
    format_set_num_format(twoDecimals, "0.00");
    lxw_format* oneDecimal = workbook_add_format(book);
    format_set_num_format(oneDecimal, "0.0");

    const auto& cols = summaryColumns();
    QStringList header;
    for (const SummaryColumn& c : cols)
        header << c.caption;
    sheet.header(header, bold);
    lxw_row_t r = 1;
    for (const Summary& s : summarize(cycle.rows)) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            const QVariant v = summaryValue(s, static_cast<int>(c));
            if (!v.isValid())
                continue;
            switch (cols[c].type) {
            case SummaryColumn::Type::Text:
                sheet.text(r, column, v.toString(), c == 0 && s.scope == allScope() ? bold : nullptr);
                break;
            case SummaryColumn::Type::Whole:
                sheet.number(r, column, static_cast<double>(v.toLongLong()));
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
    sheet.width(1, 7, 12);
    sheet.width(9, 9, 28);
}

void fillProblems(lxw_workbook* book, const Cycle& cycle, lxw_error& status) {
    Sheet sheet(book, "Problemas", status);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    sheet.header({QStringLiteral("Arquivo"), QStringLiteral("Situação"), QStringLiteral("Motivo")}, bold);
    lxw_row_t r = 1;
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

void writeWorkbook(const QString& path, const Cycle& cycle) {
    auto reason = [&path](const QString& detail) { return writeFailure(path, detail); };
    replaceWhenComplete(
        path,
        [&](const QString& tempPath) {
            lxw_workbook* book = workbook_new(QFile::encodeName(tempPath).constData());
            if (!book)
                throw KorvaError(writeFailure(path, std::make_error_code(std::errc::not_enough_memory)));
            lxw_error status = LXW_NO_ERROR;
            fillMunicipalities(book, cycle, status);
            fillStates(book, cycle, status);
            fillProblems(book, cycle, status);
            const lxw_error closed = workbook_close(book);
            if (status == LXW_NO_ERROR)
                status = closed;
            if (status == LXW_ERROR_MEMORY_MALLOC_FAILED)
                throw KorvaError(writeFailure(path, std::make_error_code(std::errc::not_enough_memory)));
            if (status != LXW_NO_ERROR)
                throw KorvaError(reason(QString::fromUtf8(lxw_strerror(status))));
        },
        reason);
}

} // namespace korva::panorama
