#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace korva {

// A new file being written beside its place under a hidden name of its own,
// ".NAME.parcial-XXXXXX", so that it appears under its name only when complete. Its writer holds
// an operating-system lock on it while it lives: a partial file nobody holds was left by a writer
// that died (a kill, a power cut), and removeAbandonedPartials() removes it at the next write to the
// same place or the next start. Whatever writes it (this program, the spreadsheet library, the
// database) opens it by path().
class PartialFile {
public:
    // Makes the empty partial file of `target` and locks it; a failure is thrown as the KorvaError
    // `failure` makes of its reason. Only a regular file is ever replaced: a target that is a folder,
    // a device, a pipe or a socket (or a link to one, or to nothing) is refused with its reason, and
    // a link to a regular file has that file replaced, the link kept.
    PartialFile(const QString& target, std::function<QString(const QString& reason)> failure);
    // Unless it was put in place: removed, with the journal a database may have left beside it.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    QString path() const { return path_; }
    // Makes what was written durable, gives the file the permissions of any new file of the user's and
    // renames it to `target` (the target given at construction when empty). With `replace` an older
    // file there is replaced; without, false is returned (and the partial file kept) when `target`
    // exists. Other failures are thrown as `failure` makes them.
    bool putInPlace(bool replace = true, const QString& target = {});

private:
    QString target_;
    QString path_;
    std::function<QString(const QString&)> failure_;
    int fd_ = -1;
    bool placed_ = false;
};

// Removes the partial files in `folder` whose writer died: every one, or those meant for the file
// `targetName` of that folder. Those still being written (held by their writer, here or in another
// program) stay.
void removeAbandonedPartials(const QString& folder, const QString& targetName = {});

// Writes a new file in place of `target` through a PartialFile: `write` fills it (the path is
// given), and it replaces `target` only once complete; a failure leaves nothing half-written behind.
// Partial files that an earlier writer of `target` left are removed first. A target that is not a
// regular file is refused as PartialFile refuses it. A failure of the partial
// file or of the renaming is thrown as the KorvaError `failure` makes of its reason; what `write`
// throws passes through. While `write` runs, the C library formats numbers with the point, whatever
// the user's locale: a number in a file is read by other programs.
void replaceWhenComplete(const QString& target, const std::function<void(const QString& temporary)>& write,
                         const std::function<QString(const QString& reason)>& failure);

// "Não foi possível gravar o arquivo "PATH": REASON", the path as the system writes it.
QString cannotWrite(const QString& path, const QString& reason);

// The same for a file whose bytes are known: `bytes` in place of `target`, whole or not at all.
void writeWhole(const QString& target, const QByteArray& bytes,
                const std::function<QString(const QString& reason)>& failure);

} // namespace korva
