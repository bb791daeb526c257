/*
 * Puts one picture on an A4 landscape page with 10 mm margins, on the desktop service's printer
 * or, when it reports none, into a new PDF file in the documents folder. A single draw lambda
 * serves both devices, so scaling and placement are the same on paper and in the file. The PDF
 * branch picks a name that overwrites nothing and tells the user the path.
 */
#include "ui/output/ImagePrinting.h"

#include "core/numbers/KorvaError.h"
#include "ui/common/Desktop.h"
#include "ui/common/Dialogs.h"
#include "ui/output/Documents.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>

namespace korva::output {

void printImage(const QPixmap& image, const QString& documentName, const QString& savedMessage) {
    auto draw = [&image](QPagedPaintDevice& device) {
        QPainter painter;
        if (!painter.begin(&device))
            throw KorvaError(QStringLiteral("Não foi possível iniciar a impressão."));
        const QRect page = painter.viewport();
        // Fits the page while keeping proportions: a 1600 × 800 image on a 2000 × 1400 viewport
        // becomes 2000 × 1000.
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        // Centred across the page and aligned to the top.
        const QRect target(page.left() + (page.width() - size.width()) / 2, page.top(), size.width(),
                           size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, image);
        painter.end();
    };
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);

    const QPrinterInfo printer = desktop().printer({});
    if (printer.isNull()) {
        // No printer to print on: the image is kept as a PDF file, and the user is told where.
        const QString path =
            freeFileName(documentsFolder(), fileNameOf(documentName), QStringLiteral(".pdf"));
        {
            // The writer lives in its own scope, so it is destroyed and the file finished before
            // its existence is checked.
            QPdfWriter pdf(path);
            pdf.setPageLayout(layout);
            pdf.setResolution(300);
            pdf.setTitle(documentName);
            draw(pdf);
        }
        if (!QFileInfo(path).exists())
            throw KorvaError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                                 .arg(QDir::toNativeSeparators(path)));
        dialogs().information(savedMessage.arg(QDir::toNativeSeparators(path)));
        return;
    }
    QPrinter paper(printer, QPrinter::HighResolution);
    paper.setDocName(documentName);
    paper.setPageLayout(layout);
    draw(paper);
}

} // namespace korva::output
