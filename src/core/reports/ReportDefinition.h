#pragma once

// Report definitions as data: bands of items placed in millimetres, read by the layout and drawn
// by the renderer. The reports of the system are described in ReportCatalogue.cpp.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

namespace korva::report {

// One thing a band prints. Positions are millimetres from the left and top edge of the band
// (of the sheet, for the footer); text sizes are points. Every text is Arial, black, left-aligned.
struct Item {
    enum class Kind {
        Text,       // `text` as written
        Field,      // the column `text` of the row being printed
        Parameter,  // the parameter named `text`
        PageNumber, // the number of the page alone
        Rule,       // a thin horizontal line `width` long
        Box,        // a framed rectangle `width` × `height`, drawn under the texts
    };
    Kind kind = Kind::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString text;
    double points = 10;
    bool bold = false;
    // A Field of a municipal index: a whole number prints with one decimal ("3,0"), as the
    // statistics print it; other values print as stored.
    bool indexValue = false;
};

struct Band {
    double height = 0;
    QList<Item> items;
};

struct ReportDef {
    QString name;  // the name a report is run by: "Report1" ...
    QString title; // the title as printed
    bool landscape = false;
    QRectF region;              // the printing region on the sheet (mm)
    Band header;                // at the top of the region on every page
    std::optional<Band> detail; // once per row of the data view, below the header
    QList<Item> footer;         // on every page, placed on the sheet
    // The data view the report reads: its rows for the detail band, or (a report without a
    // detail band) its first row for the header's fields. Empty: the report reads no rows. A view is
    // bound to a data module cursor (dataViews()) or given its rows when the report runs.
    QString dataView;
};

// The data view of the precision report, given its rows by the window that shows them.
inline constexpr char kPrecisionView[] = "DataViewPrecisao";

// A4 in the report's orientation, in millimetres.
QSizeF sheetSize(const ReportDef& report);

// The report project: the reports, in order (Report1 ... Report7).
const QList<ReportDef>& catalogue();
// nullptr for a name the project does not hold.
const ReportDef* findReport(const QString& name);

// The project's data views and the data module cursor each is bound to (by object name).
const QList<std::pair<QString, QString>>& dataViews();
QString dataViewCursor(const QString& dataView);

// Item builders, for the definitions and for tests.
Item text(double x, double y, const QString& text, double points, bool bold = false);
Item field(double x, double y, const QString& column, double points, bool bold = false);
Item indexField(double x, double y, const QString& column, double points);
Item parameter(double x, double y, const QString& name, double points, bool bold = false);
Item pageNumber(double x, double y, double points);
Item rule(double x, double y, double width);
Item box(double x, double y, double width, double height);

} // namespace korva::report
