#include "core/store/StoreLock.h"

#include "core/numbers/KorvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::store {

namespace {

// What the lock file says of its holder: "computador=NAME" and "processo=PID" lines.
struct Holder {
    QString computer;
    QString process;
};

Holder holderOf(int fd) {
    QByteArray text(512, '\0');
    const ssize_t n = pread(fd, text.data(), static_cast<size_t>(text.size()), 0);
    Holder holder;
    for (const QByteArray& line : text.left(n > 0 ? n : 0).split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith(QLatin1String("computador=")))
            holder.computer = l.mid(11);
        else if (l.startsWith(QLatin1String("processo=")))
            holder.process = l.mid(9);
    }
    return holder;
}

KorvaError heldElsewhere(const QString& databasePath, const Holder& holder) {
    const QFileInfo db(databasePath);
    QString where;
    if (!holder.computer.isEmpty() && !holder.process.isEmpty())
        where =
            holder.computer == QSysInfo::machineHostName()
                ? QStringLiteral(" (neste computador, processo %1)").arg(holder.process)
                : QStringLiteral(" (no computador '%1', processo %2)").arg(holder.computer, holder.process);
    else if (!holder.computer.isEmpty())
        where = QStringLiteral(" (no computador '%1')").arg(holder.computer);
    return KorvaError(
        QStringLiteral("O banco de dados '%1' da pasta '%2' já está aberto em outro Korva%3. Um "
                       "banco de dados é trabalhado por um programa de cada vez: feche o outro "
                       "Korva e abra este de novo.")
            .arg(db.fileName(), QDir::toNativeSeparators(db.absolutePath()), where));
}

} // namespace

QString StoreLock::lockFileOf(const QString& databasePath) {
    const QFileInfo db(databasePath);
    return db.absoluteDir().filePath(QStringLiteral(".%1.em-uso").arg(db.fileName()));
}

StoreLock::StoreLock(const QString& databasePath) : path_(lockFileOf(databasePath)) {
    const QByteArray name = QFile::encodeName(path_);
    // Another program may remove the file between our opening and our locking it: then the lock
    // is on a file nobody else will see, and it is made again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            return; // a folder that does not allow writing: the store cannot be written either
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                const Holder holder = holderOf(fd);
                ::close(fd);
                throw heldElsewhere(databasePath, holder);
            }
            ::close(fd);
            return; // a file system without locks
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) != 0 || ::stat(name.constData(), &named) != 0 ||
            locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (writable) {
            // Any user of a shared folder may take it after us.
            ::fchmod(fd, 0666);
            const QByteArray holder = QStringLiteral("computador=%1\nprocesso=%2\n")
                                          .arg(QSysInfo::machineHostName())
                                          .arg(::getpid())
                                          .toUtf8();
            // Without the names the lock holds all the same.
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written =
                    ::pwrite(fd, holder.constData(), static_cast<size_t>(holder.size()), 0);
            }
        }
        fd_ = fd;
        return;
    }
}

StoreLock::~StoreLock() {
    if (fd_ < 0)
        return;
    // Removed while still held: a program that opened it meanwhile finds it gone and makes another.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

} // namespace korva::store
