#include "core/files/FileWriting.h"

#include "core/numbers/KorvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

const QString kPartial = QStringLiteral(".parcial-");
const QString kJournal = QStringLiteral("-journal");

// Why a file could not be written, as the end of a sentence; in Portuguese where the reason is a
// common one.
QString systemReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("o disco está cheio");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("a pasta não permite gravar");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome");
    case EIO:
        return QStringLiteral("o disco falhou ao gravar");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Why a new file cannot be made in `folder`: the system's reason, and for a folder that exists but
// takes no new files (a system folder such as /proc says "no such file") that it does not allow it.
QString creationReason(int error, const QString& folder) {
    if (error == ENOENT && QFileInfo(folder).isDir())
        return systemReason(EACCES);
    return systemReason(error);
}

// The file that writing `target` replaces: the target itself (absolute), or, where the target is a
// link to a regular file, that file, so that the link stays. Whatever else is there (a folder, a
// device, a pipe, a socket, a link to one of them or to nothing) is never replaced: the reason is
// thrown as `failure` makes it.
QString replaceableTarget(const QString& target, const std::function<QString(const QString&)>& failure) {
    const QString absolute = QFileInfo(target).absoluteFilePath();
    const QByteArray name = QFile::encodeName(absolute);
    struct stat own {};
    if (::lstat(name.constData(), &own) != 0)
        return absolute; // nothing there yet; a folder missing on the way is told when the file is made
    struct stat named {};
    if (::stat(name.constData(), &named) != 0)
        throw KorvaError(failure(QStringLiteral("o nome é um atalho para um arquivo que não existe, e não é "
                                                "substituído; escolha outro nome")));
    if (S_ISDIR(named.st_mode))
        throw KorvaError(failure(systemReason(EISDIR)));
    if (!S_ISREG(named.st_mode))
        throw KorvaError(failure(QStringLiteral("o nome é de um arquivo especial do sistema (um dispositivo, "
                                                "um canal ou um soquete), que não é substituído; escolha "
                                                "outro nome")));
    if (!S_ISLNK(own.st_mode))
        return absolute;
    char* resolved = ::realpath(name.constData(), nullptr);
    if (!resolved)
        throw KorvaError(failure(systemReason(errno)));
    const QString file = QFile::decodeName(resolved);
    std::free(resolved);
    return file;
}

// The same file: the path still names the inode the descriptor is open on.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

// Writers of this program's earlier versions named their partial files differently and held no
// lock: a hidden ".NAME.XXXXXX" (workbooks) and "NAME.novo-PID-HEX" (a new database). Those meant
// for `targetName` are taken as abandoned.
bool olderPartial(const QString& file, const QString& targetName) {
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression novo(QStringLiteral("^novo-\\d+-[0-9a-f]+$"));
    const QString hidden = QLatin1Char('.') + targetName + QLatin1Char('.');
    const QString plain = targetName + QLatin1Char('.');
    if (file.startsWith(hidden))
        return random.match(file.mid(hidden.size())).hasMatch();
    return file.startsWith(plain) && novo.match(file.mid(plain.size())).hasMatch();
}

// A partial file of this program: any in the folder, or one meant for `targetName`.
bool isPartial(const QString& file, const QString& targetName) {
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.parcial-[A-Za-z0-9]{6}$"));
    if (targetName.isEmpty())
        return ours.match(file).hasMatch();
    return (file.startsWith(QLatin1Char('.') + targetName + kPartial) && ours.match(file).hasMatch()) ||
           olderPartial(file, targetName);
}

// Removes `path` if nobody holds it: true when it is gone.
bool removeIfAbandoned(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, name))
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

PartialFile::PartialFile(const QString& target, std::function<QString(const QString&)> failure)
    : target_(replaceableTarget(target, failure)), failure_(std::move(failure)) {
    const QFileInfo info(target_);
    const QByteArray pattern =
        QFile::encodeName(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + kPartial)) +
        "XXXXXX";
    // A cleaner that found it before it was locked may have removed it: then another is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray name = pattern;
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            throw KorvaError(failure_(creationReason(errno, info.absolutePath())));
        // Where the file system has no locks the file is written all the same, unprotected.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (taken && stillNamed(fd, name)) {
            fd_ = fd;
            path_ = QFile::decodeName(name);
            return;
        }
        ::close(fd);
    }
    throw KorvaError(failure_(systemReason(EAGAIN)));
}

PartialFile::~PartialFile() {
    if (!placed_) {
        ::unlink(QFile::encodeName(path_ + kJournal).constData());
        ::unlink(QFile::encodeName(path_).constData());
    }
    if (fd_ >= 0)
        ::close(fd_);
}

bool PartialFile::putInPlace(bool replace, const QString& target) {
    QString to = target.isEmpty() ? target_ : QFileInfo(target).absoluteFilePath();
    // Looked at again: something else may have been put there meanwhile.
    if (replace)
        to = replaceableTarget(to, failure_);
    if (::fsync(fd_) != 0)
        throw KorvaError(failure_(systemReason(errno)));
    // As any new file of the user's (the partial file was made private). The mask is read by
    // setting it; the program makes no files on other threads meanwhile.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray into = QFile::encodeName(to);
    int renamed = 0;
    if (replace) {
        renamed = ::rename(from.constData(), into.constData());
    } else {
        renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, into.constData(), RENAME_NOREPLACE);
        // A file system that cannot rename without replacing (some network folders): a second name
        // for the file, which is refused where one exists, then the partial name goes.
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            renamed = ::link(from.constData(), into.constData());
            if (renamed == 0)
                ::unlink(from.constData());
        }
    }
    if (renamed != 0) {
        if (!replace && errno == EEXIST)
            return false;
        throw KorvaError(failure_(systemReason(errno)));
    }
    placed_ = true;
    // The new name is on the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void removeAbandonedPartials(const QString& folder, const QString& targetName) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool journal = entry.endsWith(kJournal);
        const QString file = journal ? entry.chopped(kJournal.size()) : entry;
        if (!isPartial(file, targetName))
            continue;
        if (journal) {
            // A journal goes with its file: once that is gone, nobody writes through it.
            if (!QFileInfo::exists(dir.filePath(file)))
                ::unlink(QFile::encodeName(dir.filePath(entry)).constData());
        } else if (removeIfAbandoned(dir.filePath(entry))) {
            ::unlink(QFile::encodeName(dir.filePath(entry + kJournal)).constData());
        }
    }
}

void replaceWhenComplete(const QString& target, const std::function<void(const QString& temporary)>& write,
                         const std::function<QString(const QString& reason)>& failure) {
    const QFileInfo info(replaceableTarget(target, failure));
    removeAbandonedPartials(info.absolutePath(), info.fileName());
    PartialFile partial(info.absoluteFilePath(), failure);
    {
        const PortableNumbers portable;
        write(partial.path());
    }
    partial.putInPlace();
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void writeWhole(const QString& target, const QByteArray& bytes,
                const std::function<QString(const QString& reason)>& failure) {
    replaceWhenComplete(
        target,
        [&](const QString& partial) {
            QFile file(partial);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                throw KorvaError(failure(file.errorString()));
        },
        failure);
}

} // namespace korva
