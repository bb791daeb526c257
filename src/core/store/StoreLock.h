#pragma once

#include <QString>

namespace korva::store {

// One store is worked by one program at a time. The program holds an operating-system lock
// (flock) on a small file beside the database, ".<database name>.em-uso", for as long as it runs:
// the lock dies with the process, so a program that was killed never blocks the next start, and
// it holds across computers on a shared network folder. The file names the computer and the
// process holding it, so a second program can say where the store is open.
class StoreLock {
public:
    // Takes the lock of the database file `databasePath`; throws KorvaError, in Portuguese, when
    // another program holds it. Where no lock can be made (a folder that does not allow writing,
    // a file system without locks) nothing is held: such a store cannot be written anyway.
    explicit StoreLock(const QString& databasePath);
    // Removes the file and lets the lock go.
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isHeld() const { return fd_ >= 0; }
    // The lock file of a database file.
    static QString lockFileOf(const QString& databasePath);

private:
    int fd_ = -1;
    QString path_;
};

} // namespace korva::store
