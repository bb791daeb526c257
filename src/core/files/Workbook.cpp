/*
 * Wraps the libxlsxwriter spreadsheet library. A Workbook owns the library's workbook, and sheet()
 * and format() create worksheets and formats inside it. Sheet methods write cells, merges, widths
 * and print settings, and most of them pass the library's result to Workbook::check(), which
 * throws a KorvaError built by the failure function. Calls go in order: construct, add sheets and
 * formats, fill them, then close(), which writes the file. writeWorkbook() runs that sequence
 * inside replaceWhenComplete(), so the spreadsheet goes to a partial file and takes its name only
 * after close() succeeds.
 */
#include "core/files/Workbook.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

namespace korva {

namespace {

// A cell holds at most 32,767 characters; a longer text (a name read from a damaged file may be
// longer) keeps this many and is marked as cut.
constexpr qsizetype kCellLimit = 32000;

// Text reaches the library as UTF-8. A 40,000-character value keeps its first 32,000 characters
// plus an ellipsis, 32,001 in all.
QByteArray cellText(const QString& value) {
    if (value.size() <= kCellLimit)
        return value.toUtf8();
    // A character outside the basic plane is kept whole or left out, never halved.
    const qsizetype kept = value.at(kCellLimit - 1).isHighSurrogate() ? kCellLimit - 1 : kCellLimit;
    return (value.left(kept) + QChar(0x2026)).toUtf8();
}

// Gives the end of a Portuguese sentence for the failure function; a code not listed here shows
// its number.
QString libraryReason(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("memória insuficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("o arquivo não pôde ser criado");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("um arquivo temporário não pôde ser criado ou lido");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("o arquivo não pôde ser escrito por completo");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("a planilha passaria do limite de linhas ou de colunas");
    default:
        return QStringLiteral("erro %1 da biblioteca de planilhas").arg(static_cast<int>(error));
    }
}

// A row or column outside the sheet becomes one the library refuses as out of range (a column is
// kept in 16 bits: cast alone, one far beyond the last would land on another inside).
lxw_row_t rowOf(int row) {
    // For example, row -1 becomes LXW_ROW_MAX.
    return static_cast<lxw_row_t>(row < 0 ? LXW_ROW_MAX : row);
}
lxw_col_t columnOf(int column) {
    // Column 70,000 would become 4,464 if only cast to 16 bits; here it becomes LXW_COL_MAX.
    return static_cast<lxw_col_t>(column < 0 || column >= LXW_COL_MAX ? LXW_COL_MAX : column);
}

} // namespace

void Sheet::text(int row, int column, const QString& value, Format format) {
    book_->check(worksheet_write_string(sheet_, rowOf(row), columnOf(column), cellText(value).constData(),
                                        format.format_));
}

void Sheet::whole(int row, int column, qint64 value, Format format) {
    // The library stores every cell number as a double, so a whole number stays exact only up to
    // 2^53.
    number(row, column, static_cast<double>(value), format);
}

void Sheet::number(int row, int column, double value, Format format) {
    book_->check(worksheet_write_number(sheet_, rowOf(row), columnOf(column), value, format.format_));
}

void Sheet::merged(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& value,
                   Format format) {
    book_->check(worksheet_merge_range(sheet_, rowOf(firstRow), columnOf(firstColumn), rowOf(lastRow),
                                       columnOf(lastColumn), cellText(value).constData(), format.format_));
}

void Sheet::width(int first, int last, double width, Format format) {
    book_->check(worksheet_set_column(sheet_, columnOf(first), columnOf(last), width, format.format_));
}

void Sheet::freeze(int rows, int columns) {
    worksheet_freeze_panes(sheet_, rowOf(rows), columnOf(columns));
}

void Sheet::filter(int lastRow, int lastColumn) {
    // The filter always starts at row 0, column 0, so the header is expected in the sheet's first
    // row.
    book_->check(worksheet_autofilter(sheet_, 0, 0, rowOf(lastRow), columnOf(lastColumn)));
}

void Sheet::repeatRows(int first, int last) {
    book_->check(worksheet_repeat_rows(sheet_, rowOf(first), rowOf(last)));
}

void Sheet::landscape() {
    worksheet_set_landscape(sheet_);
}

void Sheet::fitToPages(int wide, int tall) {
    worksheet_fit_to_pages(sheet_, static_cast<uint16_t>(wide), static_cast<uint16_t>(tall));
}

Workbook::Workbook(const QString& file, const std::function<QString(const QString&)>& failure)
    : failure_(failure) {
    const QByteArray name = QFile::encodeName(file);
    // Zeroed options leave every library setting at its default.
    lxw_workbook_options options{};
    book_ = workbook_new_opt(name.constData(), &options);
    if (!book_)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
}

Workbook::~Workbook() {
    if (book_)
        lxw_workbook_free(book_); // abandoned part-way: nothing more is written
}

void Workbook::check(int error) const {
    // Only LXW_NO_ERROR returns; any other code throws with the reason libraryReason() gives.
    if (error != LXW_NO_ERROR)
        throw KorvaError(failure_(libraryReason(static_cast<lxw_error>(error))));
}

Sheet Workbook::sheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // A name the library refuses is thrown here with its reason, before any worksheet is added.
    check(workbook_validate_sheet_name(book_, utf8.constData()));
    lxw_worksheet* sheet = workbook_add_worksheet(book_, utf8.constData());
    if (!sheet)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    // The Sheet reaches back to this Workbook for check(), so it must be used only while the
    // Workbook lives.
    return Sheet(*this, sheet);
}

Format Workbook::format(const CellLook& look) {
    lxw_format* f = workbook_add_format(book_);
    if (!f)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (look.bold)
        format_set_bold(f);
    if (look.italic)
        format_set_italic(f);
    if (look.fontSize > 0)
        format_set_font_size(f, look.fontSize);
    if (look.wrap)
        format_set_text_wrap(f);
    // By the order of CellLook's alignments, the default first.
    static constexpr uint8_t kAligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
    // Each enum value indexes its table. Horizontal and vertical alignment go through the same
    // setter, one call for each, and both apply.
    static constexpr uint8_t kVerticalAligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP,
                                                  LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
    if (look.align != CellLook::Align::Default)
        format_set_align(f, kAligns[static_cast<int>(look.align)]);
    if (look.verticalAlign != CellLook::VerticalAlign::Default)
        format_set_align(f, kVerticalAligns[static_cast<int>(look.verticalAlign)]);
    if (look.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (look.fill) {
        // The fill colour is set together with a solid pattern.
        format_set_bg_color(f, *look.fill);
        format_set_pattern(f, LXW_PATTERN_SOLID);
    }
    if (look.textColour)
        format_set_font_color(f, *look.textColour);
    // An empty number format leaves the library's default format.
    if (!look.numbers.isEmpty())
        format_set_num_format(f, look.numbers.toUtf8().constData());
    return Format(f);
}

void Workbook::close() {
    lxw_workbook* book = book_;
    // Clearing book_ first means a throwing check() does not free the workbook a second time in
    // the destructor.
    book_ = nullptr; // closing frees it, whatever the outcome
    check(workbook_close(book));
}

void writeWorkbook(const QString& path, const std::function<void(Workbook& book)>& fill,
                   const std::function<QString(const QString& reason)>& failure) {
    // With no failure function, messages name the final path, not the partial file being written.
    const std::function<QString(const QString&)> failed =
        failure ? failure : [&path](const QString& reason) { return workbookFailure(path, reason); };
    replaceWhenComplete(
        path,
        [&](const QString& partial) {
            // If fill or close() throws, replaceWhenComplete() drops the partial file and leaves
            // the target as it was.
            Workbook book(partial, failed);
            fill(book);
            book.close();
        },
        failed);
}

QString workbookFailure(const QString& path, const QString& reason) {
    // The reason ends the sentence, and the message adds the final period.
    return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace korva
