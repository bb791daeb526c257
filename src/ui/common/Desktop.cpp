/*
 * Supplies the default desktop: the user's documents folder, files opened through the platform's
 * URL handler, and printer lookup, while the other hooks do nothing and return nothing. A
 * file-local instance is in use until setDesktop installs another.
 */
#include "ui/common/Desktop.h"

#include "ui/common/WordProcessor.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace korva {

namespace {
Desktop theDesktop;
Desktop* current = &theDesktop;
} // namespace

QString Desktop::documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool Desktop::openDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QPrinterInfo Desktop::printer(const QString& name) {
    // An empty name picks the system default printer; any other name is looked up as given.
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}

std::unique_ptr<sampling::WordProcessor> Desktop::wordProcessor() {
    return nullptr;
}

void Desktop::documentSaved(const QString&) {}

void Desktop::reportWritten(const QString&, const QString&, int) {}

bool Desktop::preview(const report::Document&) {
    return false;
}

Desktop& desktop() {
    return *current;
}

// A null pointer puts the built-in instance back, so desktop() always has one to return.
void setDesktop(Desktop* desktop) {
    current = desktop ? desktop : &theDesktop;
}

} // namespace korva
