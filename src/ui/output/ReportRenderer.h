#pragma once

#include "core/reports/ReportLayout.h"

#include <QPageLayout>
#include <functional>

class QPagedPaintDevice;

namespace korva::report {

// A4 in the document's orientation, without margins: the sheet's corner is the origin.
QPageLayout pageLayout(const Document& document);

// Draws every page on a paged device (PDF writer, printer, preview) whose page layout is already
// set, at the device's resolution and at 100 %: boxes first, then rules and texts. Texts are Arial
// (Liberation Sans where Arial is missing) with the top of the line at the text's place.
// `progress(page, pages)` is told each page before it is drawn. Throws KorvaError when the device
// cannot be painted on.
void render(const Document& document, QPagedPaintDevice& device,
            const std::function<void(int page, int pages)>& progress = {});

// Writes the document as a PDF file. The file is replaced only once it was written whole; on a
// failure an existing file is left as it was and KorvaError says why.
void writePdf(const Document& document, const QString& path,
              const std::function<void(int page, int pages)>& progress = {});

} // namespace korva::report
