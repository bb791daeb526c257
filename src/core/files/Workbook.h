#pragma once

// The program's .xlsx workbooks, written the one way: whole or not at all (through
// replaceWhenComplete), numbers with the point whatever the user's locale, a text longer than a cell
// holds cut instead of the workbook lost, and a failure told in Portuguese with the file named. Each
// workbook says only what is its own: its sheets, their columns and rows, and how its cells look.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace korva {

// A colour as 0xRRGGBB.
using Colour = quint32;
constexpr Colour rgb(int red, int green, int blue) {
    return static_cast<Colour>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

// How a cell (or a whole column) looks; what is left unset keeps the spreadsheet program's default.
struct CellLook {
    enum class Align { Default, Left, Center, Right };
    enum class VerticalAlign { Default, Top, Center, Bottom };

    bool bold = false;
    bool italic = false;
    double fontSize = 0; // points; 0 keeps the default
    bool wrap = false;
    Align align = Align::Default;
    VerticalAlign verticalAlign = VerticalAlign::Default;
    bool border = false;                // a thin line all round
    std::optional<Colour> fill{};       // a solid fill
    std::optional<Colour> textColour{}; // the font's
    QString numbers{};                  // a number format such as "0.0"; empty: the general one
};

class Workbook;

// A look made once by its workbook and given to cells; the default one is the program's plain look.
class Format {
public:
    Format() = default;

private:
    friend class Workbook;
    friend class Sheet;
    explicit Format(lxw_format* format) : format_(format) {}
    lxw_format* format_ = nullptr;
};

// One sheet of a workbook being written. Rows and columns count from 0 (row 0, column 0 is A1); one
// outside the sheet (negative, or beyond its last) is a failure. A failure of the spreadsheet library
// is thrown at once, as the workbook's failure says it.
class Sheet {
public:
    // An empty text leaves the cell empty (blank but formatted where a format is given). A text
    // longer than a cell holds keeps its first 32,000 characters and ends in "…".
    void text(int row, int column, const QString& value, Format format = {});
    void whole(int row, int column, qint64 value, Format format = {});
    void number(int row, int column, double value, Format format = {});
    // One cell over the rectangle, holding `value`.
    void merged(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& value,
                Format format = {});
    // The width of the columns `first` to `last`, in characters, and the look of their empty cells.
    void width(int first, int last, double width, Format format = {});
    // The first `rows` rows and `columns` columns stay in view while the rest scrolls.
    void freeze(int rows, int columns);
    // A filter on the head of each column, over rows 0 to `lastRow` and columns 0 to `lastColumn`.
    void filter(int lastRow, int lastColumn);
    // On paper: the rows `first` to `last` atop every page; the pages turned sideways; the sheet
    // shrunk to as many pages wide and tall as given (0: as many as it takes).
    void repeatRows(int first, int last);
    void landscape();
    void fitToPages(int wide, int tall);

private:
    friend class Workbook;
    Sheet(Workbook& book, lxw_worksheet* sheet) : book_(&book), sheet_(sheet) {}
    Workbook* book_;
    lxw_worksheet* sheet_;
};

// A workbook being written into its partial file; only writeWorkbook() makes one.
class Workbook {
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new sheet after the others. The name must be a valid sheet name (at most 31 characters,
    // none of []:*?/\) and not used before.
    Sheet sheet(const QString& name);
    Format format(const CellLook& look);

private:
    friend class Sheet;
    friend void writeWorkbook(const QString&, const std::function<void(Workbook&)>&,
                              const std::function<QString(const QString&)>&);
    Workbook(const QString& file, const std::function<QString(const QString&)>& failure);
    // Throws the failure of the library's error, where there is one.
    void check(int error) const;
    void close();

    lxw_workbook* book_ = nullptr;
    std::function<QString(const QString&)> failure_;
};

// Writes the workbook `fill` makes in place of `path`, which is replaced only once the workbook is
// complete: a failure leaves an older file as it was and nothing half-written. Failures are thrown
// as the KorvaError `failure` makes of their reason (in Portuguese); by default as
// workbookFailure() tells it. What `fill` throws passes through, and nothing is written then either.
void writeWorkbook(const QString& path, const std::function<void(Workbook& book)>& fill,
                   const std::function<QString(const QString& reason)>& failure = {});

// "Não foi possível gravar a planilha "PATH": REASON."
QString workbookFailure(const QString& path, const QString& reason);

} // namespace korva
