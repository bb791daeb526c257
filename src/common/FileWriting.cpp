#include "FileWriting.h"

#include "KorvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <locale.h>
#include <system_error>

namespace korva {

namespace {

// While alive, the C library writes and reads numbers with the point on this thread, whatever
// locale the program took from the user: the libraries that write files (the spreadsheet
// library formats cells and column widths with printf) never put the user's decimal comma
// where other programs read a number.
class PortableNumbers {
public:
    PortableNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)))) {
        if (c_)
            previous_ = uselocale(c_);
    }
    ~PortableNumbers() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    PortableNumbers(const PortableNumbers&) = delete;
    PortableNumbers& operator=(const PortableNumbers&) = delete;

private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

} // namespace

void replaceWhenComplete(const QString& target, const std::function<void(const QString& temporary)>& write,
                         const std::function<QString(const QString& reason)>& failure) {
    const QFileInfo info(target);
    // A name of its own beside the target: the file appears under its name only when complete.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open())
        throw KorvaError(failure(temp.errorString()));
    const QString temporary = temp.fileName();
    temp.close();
    {
        const PortableNumbers portable;
        write(temporary);
    }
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
