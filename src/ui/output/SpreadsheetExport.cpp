#include "ui/output/SpreadsheetExport.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/store/Cursor.h"
#include "ui/common/Dialogs.h"
#include "ui/output/Documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace korva::output {

namespace {

constexpr int kWholeColumns = 3;        // A to C
constexpr lxw_row_t kFirstDataRow = 11; // row 12 (0-based rows and columns below)

// The grouping captions above the column heads: row (0-based), first and last column, caption.
struct Caption {
    lxw_row_t row;
    lxw_col_t first;
    lxw_col_t last;
    const char* text;
};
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
    {"Estrato", "Estrato", 9},
    {"ImoveisProgramados", "Prog.", 8},
    {"ImoveisInspecionados", "Insp.", 8},
    {"ImoveisComAegTB", "TB", 7},
    {"ImoveisComAegOutros", "Outros", 7},
    {"ImoveisComAlbTB", "TB", 7},
    {"ImoveisComAlbOutros", "Outros", 7},
    {"PerdaNaAmostra", "% de perda", 10},
    {"IIPaeg", "aeg", 7},
    {"IIPalb", "alb", 7},
    {"IBaeg", "aeg", 7},
    {"IBalb", "alb", 7},
    {"A1", "A1", 7},
    {"A2", "A2", 7},
    {"B", "B", 7},
    {"C", "C", 7},
    {"D1", "D1", 7},
    {"D2", "D2", 7},
    {"E", "E", 7},
};

constexpr lxw_color_t kMoneyGreen = 0xC0DCC0;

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
    default:
        return QStringLiteral("erro %1 da biblioteca de planilhas").arg(static_cast<int>(error));
    }
}

[[noreturn]] void failed(const QString& path, const QString& reason) {
    throw KorvaError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(path), reason));
}

// Owns the workbook until it is closed (a failure part-way frees it without leaving the file).
class Workbook {
public:
    Workbook(const QString& path, const QString& target) : target_(target) {
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook_options options{};
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_)
            failed(target_, libraryReason(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    ~Workbook() {
        if (book_)
            lxw_workbook_free(book_); // abandoned: nothing more is written
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    lxw_workbook* get() { return book_; }
    void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            failed(target_, libraryReason(error));
    }
    void close() {
        lxw_workbook* book = book_;
        book_ = nullptr;
        check(workbook_close(book));
    }

private:
    lxw_workbook* book_ = nullptr;
    QString target_;
};

void fill(Workbook& book, const IndexSheet& sheet) {
    lxw_workbook* wb = book.get();
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Índices");
    if (!ws)
        book.check(LXW_ERROR_MEMORY_MALLOC_FAILED);

    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* subtitle = workbook_add_format(wb);
    format_set_italic(subtitle);
    lxw_format* label = workbook_add_format(wb);
    format_set_bold(label);
    format_set_align(label, LXW_ALIGN_RIGHT);
    lxw_format* value = workbook_add_format(wb);
    format_set_bold(value);
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_bg_color(head, kMoneyGreen);
    lxw_format* whole = workbook_add_format(wb);
    format_set_num_format(whole, "0");
    lxw_format* decimal = workbook_add_format(wb);
    format_set_num_format(decimal, "0.0");

    auto text = [&](lxw_row_t row, lxw_col_t col, const QString& s, lxw_format* format) {
        book.check(worksheet_write_string(ws, row, col, s.toUtf8().constData(), format));
    };

    for (size_t c = 0; c < std::size(kHeads); ++c)
        book.check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        kHeads[c].width, c < kWholeColumns ? whole : decimal));
    text(0, 0, QStringLiteral("Korva - Índices por estrato"), title);
    text(1, 0, QStringLiteral("Levantamento rápido de índices para Ae. aegypti e Ae. albopictus"), subtitle);
    text(3, 0, QStringLiteral("ORV - Tessaly"), value);
    text(5, 2, QStringLiteral("Município:"), label);
    text(6, 2, QStringLiteral("UF:"), label);
    text(7, 2, QStringLiteral("Período:"), label);
    text(5, 3, sheet.municipality, value);
    text(6, 3, sheet.state, value);
    text(7, 3, sheet.period, value);

    for (const Caption& c : kCaptions)
        book.check(worksheet_merge_range(ws, c.row, c.first, c.row, c.last, c.text, head));
    // Estrato and the two counts stand under their own heads in rows 9 to 11.
    book.check(worksheet_merge_range(ws, 8, 0, 10, 0, "Estrato", head));
    book.check(worksheet_merge_range(ws, 9, 1, 10, 1, "Prog.", head));
    book.check(worksheet_merge_range(ws, 9, 2, 10, 2, "Insp.", head));
    book.check(worksheet_merge_range(ws, 9, 7, 10, 7, "% de perda", head));
    for (lxw_col_t c = 3; c < std::size(kHeads); ++c)
        if (c != 7)
            text(10, c, QString::fromUtf8(kHeads[c].text), head);

    lxw_row_t row = kFirstDataRow;
    for (const QList<QVariant>& values : sheet.rows) {
        for (lxw_col_t c = 0; c < std::size(kHeads); ++c) {
            const QVariant v = c < values.size() ? values[c] : QVariant();
            const bool isWhole = c < kWholeColumns;
            const double number = v.isNull() ? 0.0
                                  : isWhole  ? static_cast<double>(v.toLongLong())
                                             : v.toDouble();
            book.check(worksheet_write_number(ws, row, c, number, isWhole ? whole : decimal));
        }
        ++row;
    }
    worksheet_freeze_panes(ws, kFirstDataRow, 1);
    book.check(worksheet_repeat_rows(ws, 8, 10));
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
}

} // namespace

const QStringList& indexSheetColumns() {
    static const QStringList columns = [] {
        QStringList out;
        for (const Head& h : kHeads)
            out << QLatin1String(h.column);
        return out;
    }();
    return columns;
}

void writeIndexSheet(const QString& path, const IndexSheet& sheet) {
    replaceWhenComplete(
        path,
        [&](const QString& partialPath) {
            Workbook book(partialPath, path);
            fill(book, sheet);
            book.close();
        },
        [&path](const QString& reason) {
            return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
                .arg(QDir::toNativeSeparators(path), reason);
        });
}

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

void exportIndexSheet(const QString& municipality, const QString& state, const QString& period,
                      store::Cursor& view, const QString& note) {
    IndexSheet sheet{municipality, state, period, indexSheetRows(view)};
    const QString name = fileNameOf(municipality + QLatin1Char('-') + state);
    QString message = QStringLiteral("O arquivo sera salvo como ") + name + QStringLiteral(" na pasta ") +
                      QDir::toNativeSeparators(documentsFolderPath());
    if (!note.isEmpty())
        message += QStringLiteral("\nAtenção: ") + note + QLatin1Char('.');
    dialogs().information(message);
    const QString path = QDir(documentsFolder()).filePath(name + QStringLiteral(".xlsx"));
    writeIndexSheet(path, sheet);
    if (!openDocument(path))
        dialogs().information(QStringLiteral("A planilha foi gravada em \"%1\", mas nenhum programa a abriu; "
                                             "abra-a com o seu programa de planilhas.")
                                  .arg(QDir::toNativeSeparators(path)));
}

} // namespace korva::output
