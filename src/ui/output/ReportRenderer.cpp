/*
 * Draws a laid-out report Document, whose marks are in millimetres, onto a paged Qt device, and
 * writes one to a PDF file. render converts millimetres with the device's logical DPI, draws each
 * page's boxes first and then its rules and texts, and asks the device for a new page before every
 * page after the first. Fonts caches one Arial font per size and weight together with its ascent
 * on that device, and render switches the painter's font only when the key changes. writePdf wraps
 * render in a QSaveFile, so the target is replaced only once the whole document has been drawn and
 * committed. pageLayout gives every device the same margin-free A4 page.
 */
#include "ui/output/ReportRenderer.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace korva::report {

namespace {

// Thin lines: a fifth of a millimetre.
constexpr double kLineWidth = 0.2;

// The fonts of one device, made once per size and weight.
class Fonts {
public:
    explicit Fonts(QPaintDevice& device) : device_(device) {}
    struct Entry {
        int key;
        QFont font;
        double ascent;
    };
    const Entry& get(double points, bool bold) {
        // Sizes are given to a tenth of a point.
        const int key = static_cast<int>(std::lround(points * 10)) * 2 + (bold ? 1 : 0);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(points);
            font.setBold(bold);
            font.setKerning(false);
            // The ascent is measured on the device, so it is in that device's units, the same
            // units render positions text in.
            it = fonts_.insert(key, {key, font, QFontMetricsF(font, &device_).ascent()});
        }
        return it.value();
    }

private:
    QPaintDevice& device_;
    QHash<int, Entry> fonts_;
};

} // namespace

QPageLayout pageLayout(const Document& document) {
    // Zero margins, because marks hold positions measured from the page's corner.
    return QPageLayout(QPageSize(QPageSize::A4),
                       document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void render(const Document& document, QPagedPaintDevice& device,
            const std::function<void(int page, int pages)>& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        throw KorvaError(QStringLiteral("Não foi possível começar a impressão do relatório."));
    // Millimetres to device units.
    const double kx = device.logicalDpiX() / 25.4;
    const double ky = device.logicalDpiY() / 25.4;
    Fonts fonts(device);
    QPen pen(Qt::black);
    pen.setWidthF(kLineWidth * kx);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // No key is -1 for a non-negative size, so the first text always sets its font.
    int currentFont = -1;
    const int pages = static_cast<int>(document.pages.size());
    for (int p = 0; p < pages; ++p) {
        if (progress)
            progress(p + 1, pages);
        // The painter already stands on the first page; newPage is asked for only between pages,
        // and a refusal stops the run.
        if (p > 0 && !device.newPage())
            throw KorvaError(QStringLiteral("Não foi possível começar a página %1 do relatório.").arg(p + 1));
        const Page& page = document.pages[p];
        // Boxes get their own pass first, so rules and texts are drawn over them whatever order
        // the marks come in.
        for (const Mark& m : page.marks)
            if (m.kind == Mark::Kind::Box)
                painter.drawRect(
                    QRectF(m.rect.x() * kx, m.rect.y() * ky, m.rect.width() * kx, m.rect.height() * ky));
        for (const Mark& m : page.marks) {
            switch (m.kind) {
            case Mark::Kind::Box:
                break;
            case Mark::Kind::Rule:
                // A rule is horizontal along the rectangle's top, from its left to its right edge;
                // its height is ignored.
                painter.drawLine(QPointF(m.rect.x() * kx, m.rect.y() * ky),
                                 QPointF(m.rect.right() * kx, m.rect.y() * ky));
                break;
            case Mark::Kind::Text: {
                const Fonts::Entry& f = fonts.get(m.points, m.bold);
                if (f.key != currentFont) {
                    painter.setFont(f.font);
                    currentFont = f.key;
                }
                // A mark's y is the text's top; adding the ascent gives the baseline that drawText
                // expects.
                painter.drawText(QPointF(m.rect.x() * kx, m.rect.y() * ky + f.ascent), m.text);
                break;
            }
            }
        }
    }
    // A failure to finish the device is reported instead of being lost.
    if (!painter.end())
        throw KorvaError(QStringLiteral("Não foi possível concluir a impressão do relatório."));
}

void writePdf(const Document& document, const QString& path,
              const std::function<void(int page, int pages)>& progress) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed render
    // leaves any earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KorvaError(cannotWrite(path, file.errorString()));
    {
        // The writer's scope ends before commit, so the last page is flushed into the file first.
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayout(document));
        writer.setTitle(document.title.simplified());
        writer.setCreator(QStringLiteral("Korva"));
        render(document, writer, progress);
    }
    if (!file.commit())
        throw KorvaError(cannotWrite(path, file.errorString()));
}

} // namespace korva::report
