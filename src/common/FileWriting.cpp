#include "FileWriting.h"

#include "KorvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace korva {

void replaceWhenComplete(const QString& target, const std::function<void(const QString& temporary)>& write,
                         const std::function<QString(const QString& reason)>& failure) {
    const QFileInfo info(target);
    // A name of its own beside the target: the file appears under its name only when complete.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open())
        throw KorvaError(failure(temp.errorString()));
    const QString temporary = temp.fileName();
    temp.close();
    write(temporary);
    // As any new file of the user's (the temporary file was made private).
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(info.absoluteFilePath()).toStdString()),
                            error);
    if (error)
        throw KorvaError(failure(QString::fromLocal8Bit(error.message())));
    temp.setAutoRemove(false); // renamed: nothing of it is left to remove
}

} // namespace korva
