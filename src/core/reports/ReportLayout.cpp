/*
 * Turns a report definition into pages of placed marks. layOut creates a Builder, whose
 * constructor copies the sheet settings and resolves every field column of the header and detail
 * bands once. run() opens the first page and then stacks one detail band per row, starting a new
 * page when the next band would pass the region's bottom. Every page gets the header at the
 * region's top and the footer in sheet coordinates, and progress is called with the new page
 * number. Rows come from a cursor (CursorRows) or from text lines (TextRows).
 */
#include "core/reports/ReportLayout.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/Cursor.h"

namespace korva::report {

// A closed cursor counts as zero rows, so no detail band is placed for it.
int CursorRows::count() const {
    return cursor_.isOpen() ? cursor_.rowCount() : 0;
}

int CursorRows::column(const QString& name) const {
    return cursor_.columnIndex(name);
}

QString CursorRows::text(int row, int column) const {
    return cursor_.rowText(row, column);
}

// An unknown name throws instead of returning an index. The Builder constructor calls this, so the
// error stops the run before any page exists.
int TextRows::column(const QString& name) const {
    const qsizetype i = columns_.indexOf(name);
    if (i < 0)
        throw KorvaError(QStringLiteral("%1: campo '%2' não encontrado").arg(name_, name));
    return static_cast<int>(i);
}

// A row or column out of range yields an empty string through QList::value; mark() then drops the
// empty text.
QString TextRows::text(int row, int column) const {
    return lines_.value(row).value(column);
}

namespace {

// Band heights and places are given to a tenth of a millimetre; sums of them may carry
// floating-point dust, which must not decide whether a band fits.
constexpr double kTolerance = 1e-6;

// Holds references to its inputs and produces one Document. run() moves that Document out, so each
// Builder is used once.
class Builder {
public:
    Builder(const ReportDef& report, const Parameters& parameters, const Rows* rows,
            const std::function<void(int)>& progress)
        : report_(report), parameters_(parameters), rows_(rows), progress_(progress) {
        doc_.name = report.name;
        doc_.title = report.title;
        doc_.landscape = report.landscape;
        doc_.sheet = sheetSize(report);
        resolveColumns(report.header);
        if (report.detail)
            resolveColumns(*report.detail);
    }

    Document run() {
        newPage();
        // With no detail band, no rows, or zero rows, the result is a single page holding the
        // header and the footer.
        if (report_.detail && rows_) {
            const Band& detail = *report_.detail;
            const double bottom = report_.region.bottom();
            // For example, Report1 has region top 2.8, header 45.3, detail band 61.9 and bottom
            // 275.5. Its bands start at 48.1, 110.0 and 171.9; a fourth would end at 295.7, so it
            // opens a new page.
            for (int row = 0; row < rows_->count(); ++row) {
                // A band taller than the whole region still goes on a page of its own.
                if (y_ + detail.height > bottom + kTolerance && bandsOnPage_ > 0)
                    newPage();
                place(detail, y_, row);
                y_ += detail.height;
                ++bandsOnPage_;
            }
        }
        return std::move(doc_);
    }

private:
    // Columns are looked up once; an unknown column stops the run before anything is drawn.
    void resolveColumns(const Band& band) {
        for (const Item& item : band.items)
            if (item.kind == Item::Kind::Field && rows_ && !columns_.contains(item.text))
                columns_.insert(item.text, rows_->column(item.text));
    }

    void newPage() {
        doc_.pages.append(Page());
        const int number = static_cast<int>(doc_.pages.size());
        if (progress_)
            progress_(number);
        // A report without a detail band prints its fields from the first row of its view.
        place(report_.header, report_.region.top(), report_.detail ? -1 : 0);
        for (const Item& item : report_.footer)
            mark(item, 0, 0, -1);
        // Detail bands start right under the header. Resetting bandsOnPage_ lets the first band on
        // a page be placed even if it overflows.
        y_ = report_.region.top() + report_.header.height;
        bandsOnPage_ = 0;
    }

    void place(const Band& band, double top, int row) {
        for (const Item& item : band.items)
            mark(item, report_.region.left(), top, row);
    }

    QString fieldText(const Item& item, int row) const {
        // Header fields placed with row -1 (reports that have a detail band) and rows past the end
        // print nothing.
        if (!rows_ || row < 0 || row >= rows_->count())
            return {};
        const QString text = rows_->text(row, columns_.value(item.text));
        // For example, a stored 3 becomes "3,0" when the decimal separator is a comma. "3,5" and
        // empty values print unchanged.
        if (item.indexValue && !text.isEmpty() && !text.contains(num::decimalSeparator()) &&
            num::isValidInt(text))
            return num::fixed(num::parseFloat(text), 1);
        return text;
    }

    void mark(const Item& item, double left, double top, int row) {
        Mark m;
        // Items are offset by the band's left edge and top. Text marks keep a zero-size rectangle
        // anchored at their place.
        m.rect = QRectF(left + item.x, top + item.y, item.width, item.height);
        m.points = item.points;
        m.bold = item.bold;
        switch (item.kind) {
        case Item::Kind::Rule:
            m.kind = Mark::Kind::Rule;
            break;
        case Item::Kind::Box:
            m.kind = Mark::Kind::Box;
            break;
        case Item::Kind::Text:
            m.text = item.text;
            break;
        case Item::Kind::Field:
            m.text = fieldText(item, row);
            break;
        case Item::Kind::Parameter:
            m.text = parameters_.value(item.text);
            break;
        case Item::Kind::PageNumber:
            // Read at marking time, so the number is the count of pages appended so far, which is
            // the current page.
            m.text = QString::number(doc_.pages.size());
            break;
        }
        if (m.kind == Mark::Kind::Text && m.text.isEmpty())
            return; // nothing to draw
        doc_.pages.last().marks.append(std::move(m));
    }

    const ReportDef& report_;
    const Parameters& parameters_;
    const Rows* rows_;
    const std::function<void(int)>& progress_;
    QHash<QString, int> columns_;
    Document doc_;
    double y_ = 0;
    int bandsOnPage_ = 0;
};

} // namespace

Document layOut(const ReportDef& report, const Parameters& parameters, const Rows* rows,
                const std::function<void(int page)>& progress) {
    return Builder(report, parameters, rows, progress).run();
}

} // namespace korva::report
