#include "ui/output/Documents.h"

#include "core/numbers/KorvaError.h"
#include "ui/output/ReportEngine.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace korva::output {

QString documentsFolderPath() {
    const QString folder = report::ReportEngine::fallbackFolder();
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
}

QString documentsFolder() {
    const QString folder = documentsFolderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw KorvaError(
            QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

QString freeFileName(const QString& folder, const QString& base, const QString& suffix) {
    const QDir dir(folder);
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return dir.filePath(name);
}

QString fileNameOf(const QString& text) {
    QString name = text;
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    for (QChar& c : name)
        if (c.unicode() < 32)
            c = QLatin1Char('_');
    return name;
}

std::function<bool(const QString&)>& openDocumentHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

bool openDocument(const QString& path) {
    if (openDocumentHook())
        return openDocumentHook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace korva::output
