#pragma once

// Laying a report out on pages: the header band at the top of the region on each page, the detail
// band once per row below it (a new page when the next band does not fit), the footer on every
// page. The result is a list of marks in millimetres on the sheet, ready to be drawn.

#include "core/reports/ReportDefinition.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace korva::store {
class Cursor;
}

namespace korva::report {

// The rows a report reads, each value as the text it prints.
class Rows {
public:
    virtual ~Rows() = default;
    virtual int count() const = 0;
    // The index of a column by name; throws KorvaError for a column the rows do not have.
    virtual int column(const QString& name) const = 0;
    virtual QString text(int row, int column) const = 0;
};

// The rows of a cursor as it shows them (link, statement), read in place: the cursor does not move
// and nothing that follows it is redrawn. A closed cursor has no rows. Values print in the plain
// form of the stored value (whole numbers as digits, floating values in the shortest form).
class CursorRows : public Rows {
public:
    explicit CursorRows(const store::Cursor& cursor) : cursor_(cursor) {}
    int count() const override;
    int column(const QString& name) const override;
    QString text(int row, int column) const override;

private:
    const store::Cursor& cursor_;
};

// Rows of texts under named columns: figures a report is given already written (computed when it
// runs, not read from a cursor). `name` names the rows in the message for an unknown column.
class TextRows : public Rows {
public:
    TextRows(QString name, QStringList columns, QList<QStringList> lines)
        : name_(std::move(name)), columns_(std::move(columns)), lines_(std::move(lines)) {}
    int count() const override { return static_cast<int>(lines_.size()); }
    int column(const QString& name) const override;
    QString text(int row, int column) const override;

private:
    QString name_;
    QStringList columns_;
    QList<QStringList> lines_;
};

// One thing drawn on a page, placed on the sheet in millimetres. A text's rectangle has its top
// left corner at the text's place and no size.
struct Mark {
    enum class Kind { Text, Rule, Box };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    double points = 0;
    bool bold = false;
};

struct Page {
    QList<Mark> marks;
};

struct Document {
    QString name;
    QString title;
    bool landscape = false;
    QSizeF sheet; // mm
    QList<Page> pages;
};

using Parameters = QHash<QString, QString>;

// Lays the report out with its parameters (one never set prints empty) and rows (nullptr: none).
// `progress` is told the number of each page as it is begun.
Document layOut(const ReportDef& report, const Parameters& parameters, const Rows* rows,
                const std::function<void(int page)>& progress = {});

} // namespace korva::report
