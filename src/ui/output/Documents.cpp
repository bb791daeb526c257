/*
 * Helpers for files handed to the user: the documents folder from the desktop service, created on
 * demand; a path that avoids existing files; a text made fit for a file name; and opening a file.
 */
#include "ui/output/Documents.h"

#include "core/numbers/KorvaError.h"
#include "ui/common/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace korva::output {

QString documentsFolderPath() {
    return desktop().documentsFolder();
}

QString documentsFolder() {
    const QString folder = documentsFolderPath();
    // An empty path is refused before mkpath, which also returns true when the folder already
    // exists.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw KorvaError(
            QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

QString freeFileName(const QString& folder, const QString& base, const QString& suffix) {
    const QDir dir(folder);
    QString name = base + suffix;
    // Counting starts at 2: with "Plan.pdf" and "Plan (2).pdf" present, the result ends in "Plan
    // (3).pdf".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return dir.filePath(name);
}

QString fileNameOf(const QString& text) {
    QString name = text;
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    // Control characters below 32, tab and newline among them, become '_' too.
    for (QChar& c : name)
        if (c.unicode() < 32)
            c = QLatin1Char('_');
    return name;
}

bool openDocument(const QString& path) {
    return desktop().openDocument(path);
}

} // namespace korva::output
