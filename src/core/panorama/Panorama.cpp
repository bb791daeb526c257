/*
 * Builds the state overview from folders of packages and formats it. readFolders runs a Reader
 * that walks each given folder, reading a folder nested in another given one only once. It reads
 * every file whose name ends in ".korva", in any case, through a reused SmallFile buffer, parses
 * it with readPackage, and keeps one Row per municipality code: the most recently modified, with
 * ties going to the greater path. Refused, skipped and superseded files become Problems. After the
 * walk, finish names the winner of each superseded file, attaches each kept row's precision
 * companion, and sorts problems by path and rows by IIP. The rest turns rows into cells and CSV,
 * totals them per state, converts file names between native bytes and QString with escaped bytes,
 * and explains why an output file cannot be written.
 */
#include "core/panorama/Panorama.h"

#include "core/files/Csv.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace korva::panorama {

namespace fs = std::filesystem;

namespace {

// On Unix the native name's bytes go through decodeFileName, so a name that is not valid UTF-8
// comes back unchanged through toPath.
QString toText(const fs::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return decodeFileName(QByteArrayView(path.native().data(), static_cast<qsizetype>(path.native().size())));
#endif
}

// The inverse of toText: on Unix, encodeFileName turns escaped-byte characters back into the
// original bytes.
fs::path toPath(const QString& text) {
#ifdef Q_OS_WIN
    return fs::path(text.toStdWString());
#else
    return fs::path(encodeFileName(text).toStdString());
#endif
}

// A path that a message can show as it is.
bool plainPath(const QString& shown) {
    // A path whose text itself begins with "$'" would read as the escaped form that shownPath
    // produces, so it is escaped as well.
    return !needsEscapes(shown) && !shown.startsWith(QLatin1String("$'"));
}

// The system's reason for a failure, in Portuguese where it is a common one.
QString systemReason(std::error_code ec) {
    // The code is compared against portable errc conditions, so a code of the generic or the
    // system category matches alike. Any other failure shows the system's own message.
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return QStringLiteral("permissão negada");
    if (ec == std::errc::no_such_file_or_directory)
        return QStringLiteral("não existe");
    if (ec == std::errc::not_a_directory)
        return QStringLiteral("não é uma pasta");
    if (ec == std::errc::too_many_symbolic_link_levels)
        return QStringLiteral("é um link");
    if (ec == std::errc::io_error)
        return QStringLiteral("erro de leitura no disco");
    return QString::fromLocal8Bit(ec.message());
}

// The last six code units of the native name are compared to ".korva", folding only ASCII A to Z.
// This works on a narrow or a wide native string without converting it, so "X.KoRvA" matches, and
// so does a bare ".korva".
bool isPackageName(const fs::path& path) {
#ifdef Q_OS_WIN
    const std::wstring& name = path.native();
#else
    const std::string& name = path.native();
#endif
    static const char suffix[] = ".korva";
    constexpr size_t n = sizeof suffix - 1;
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        auto c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<decltype(c)>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The bytes of a small file, read into a buffer used again for every file. A file larger than the
// limit (a package's, or a precision file's) is refused without being read.
struct SmallFile {
    // The buffer is one byte larger than the limit, so a file that grew past the limit after its
    // size was checked still shows up as too large.
    SmallFile(qsizetype limit, QString (*tooLarge)(qint64))
        : buffer(limit + 1, Qt::Uninitialized), limit(limit), tooLargeReason(tooLarge) {}
    QByteArray buffer;
    qsizetype limit;
    QString (*tooLargeReason)(qint64);
    qsizetype size = 0;
    // In nanoseconds since the epoch on both branches: the non-Unix branch multiplies milliseconds
    // by 1000000, so the times compare in the same unit.
    qint64 modified = 0;
    QString reason;
    bool absent = false; // there is no file of that name

    // The object is reused for every file, so reason, size and absent are reset first. It returns
    // false with reason set.
    bool read(const fs::path& path) {
        reason.clear();
        size = 0;
        absent = false;
#ifdef Q_OS_UNIX
        // O_NOFOLLOW makes a link in the last component fail to open. O_NONBLOCK keeps the open
        // from waiting on a pipe, which the S_ISREG check then refuses.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            // Only ENOENT counts as absent: readPrecision stays silent about a missing companion
            // but reports any other failure.
            absent = errno == ENOENT;
            return fail(std::error_code(errno, std::generic_category()));
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // errno is saved before close(), which may change it.
            const int e = errno;
            ::close(fd);
            return fail(std::error_code(e, std::generic_category()));
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            reason = QStringLiteral("não é um arquivo comum");
            return false;
        }
        modified = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // The size reported by fstat is checked before any byte is read.
        if (st.st_size > limit) {
            ::close(fd);
            reason = tooLargeReason(st.st_size);
            return false;
        }
        // Up to one byte more than a package holds: a file that grew since is refused too.
        char* data = buffer.data();
        // The loop reads until the buffer holds limit + 1 bytes or the end of the file is reached.
        // It retries after an interrupted call and carries on after short reads.
        while (size < buffer.size()) {
            const ssize_t n = ::read(fd, data + size, static_cast<size_t>(buffer.size() - size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                return fail(std::error_code(e, std::generic_category()));
            }
            if (n == 0)
                break;
            size += n;
        }
        ::close(fd);
#else
        QFile f(toText(path));
        if (!f.exists()) {
            absent = true;
            reason = QStringLiteral("não existe");
            return false;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("não foi possível abrir: %1").arg(f.errorString());
            return false;
        }
        modified = QFileInfo(f).lastModified().toMSecsSinceEpoch() * 1000000;
        if (f.size() > limit) {
            reason = tooLargeReason(f.size());
            return false;
        }
        // At most limit + 1 bytes are read, for the same grown-file check as on Unix.
        size = f.read(buffer.data(), buffer.size());
        if (size < 0) {
            reason = QStringLiteral("não foi possível ler: %1").arg(f.errorString());
            return false;
        }
#endif
        // Take a 65536-byte limit and a file that was 65000 bytes at the check but 70000 when
        // read: size is 65537, and the file is refused with that size.
        if (size > limit) {
            reason = tooLargeReason(size);
            return false;
        }
        return true;
    }

    // A view into the shared buffer; the next read() on the same SmallFile overwrites it.
    QByteArrayView bytes() const {
        return QByteArrayView(buffer.constData(), size);
    }

private:
    bool fail(std::error_code ec) {
        reason = QStringLiteral("não foi possível ler: %1").arg(systemReason(ec));
        return false;
    }
};

// Compares whole path components, so "/d/b" is inside "/d", "/db" is not, and a path equal to the
// folder counts as inside. The empty last component of a folder that ends in a separator ends the
// match as success.
bool inside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end())
            return true; // a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

class Reader {
public:
    explicit Reader(Cycle& cycle) : cycle_(cycle) {}

    void run(const QStringList& folders) {
        // The folders as the system resolves them; a folder inside another one given is read once.
        std::vector<std::pair<fs::path, fs::path>> roots; // shown, canonical
        // A status error other than "not found" gives its own reason. Otherwise a path that exists
        // but is not a directory is "não é uma pasta", and a missing one is "pasta não
        // encontrada".
        for (const QString& folder : folders) {
            std::error_code ec;
            const fs::path shown = toPath(folder);
            const fs::file_status status = fs::status(shown, ec);
            if (ec || !fs::is_directory(status)) {
                skipped(folder, ec && ec != std::errc::no_such_file_or_directory
                                    ? QStringLiteral("pasta não lida: %1").arg(systemReason(ec))
                                : fs::exists(status) ? QStringLiteral("não é uma pasta")
                                                     : QStringLiteral("pasta não encontrada"));
                continue;
            }
            // The canonical form resolves links and "." and ".." parts, so nested folders are
            // compared by where they really are.
            const fs::path canonical = fs::canonical(shown, ec);
            if (ec) {
                skipped(folder, QStringLiteral("pasta não lida: %1").arg(systemReason(ec)));
                continue;
            }
            roots.emplace_back(shown, canonical);
        }
        // Every root's canonical form is kept, walked or not, because link() and insideRoots test
        // against all of them.
        for (const auto& [shown, canonical] : roots)
            roots_.push_back(canonical);
        // A root is skipped when it lies inside another root. When two roots resolve to the same
        // place, only the earlier one is walked because of j < i. Given "/d" and "/d/sub", only
        // "/d" is walked; given "/d" twice, only the first. The walk uses the shown path, so paths
        // keep the form the user gave.
        for (size_t i = 0; i < roots.size(); ++i) {
            bool within = false;
            for (size_t j = 0; j < roots.size() && !within; ++j)
                within = j != i && inside(roots[i].second, roots[j].second) &&
                         (roots[i].second != roots[j].second || j < i);
            if (!within)
                walk(roots[i].first);
        }
        finish();
    }

private:
    void skipped(const QString& path, const QString& reason) {
        cycle_.problems.push_back({Problem::Kind::Skipped, path, reason, QString()});
    }
    void refused(const QString& path, const QString& reason) {
        cycle_.problems.push_back({Problem::Kind::Refused, path, reason, QString()});
    }

    bool insideRoots(const fs::path& canonical) const {
        for (const fs::path& root : roots_)
            if (inside(canonical, root))
                return true;
        return false;
    }

    // Entries are gathered first and then sorted, so the order of reading does not depend on the
    // file system. If listing fails partway, the entries already listed are still read and the
    // folder is reported as read in part.
    void walk(const fs::path& folder) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            skipped(toText(folder), QStringLiteral("pasta não lida: %1").arg(systemReason(ec)));
            return;
        }
        std::vector<fs::directory_entry> entries;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            entries.push_back(*it);
        }
        if (ec)
            skipped(toText(folder), QStringLiteral("pasta lida em parte: %1").arg(systemReason(ec)));
        // Byte order of the names, whatever order the file system lists them in.
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) {
                      return a.path().native() < b.path().native();
                  });
        for (const fs::directory_entry& entry : entries) {
            std::error_code typeError;
            // The link test comes first because is_directory follows links; this way a link is
            // never walked into. An error leaves both tests false.
            if (entry.is_symlink(typeError)) {
                link(entry.path());
            } else if (entry.is_directory(typeError)) {
                walk(entry.path());
            } else if (isPackageName(entry.path())) {
                read(entry.path());
            }
        }
    }

    // A link is not followed: inside the folders its target is read under its own path; out of
    // them it is listed when it names a folder or a package.
    void link(const fs::path& path) {
        // A link that cannot be resolved, dangling or looping, is reported only when it is named
        // like a package. A link out of the folders to a non-package file that is not a folder is
        // passed over in silence.
        std::error_code ec;
        const fs::path target = fs::canonical(path, ec);
        if (ec) {
            if (isPackageName(path))
                skipped(toText(path), QStringLiteral("link sem destino; não lido"));
            return;
        }
        if (insideRoots(target))
            return;
        if (isPackageName(path) || fs::is_directory(target, ec))
            skipped(toText(path), QStringLiteral("link para fora das pastas lidas; não seguido"));
    }

    // filesFound counts every package-named file, including refused ones. byCode_ maps a code to
    // its index in cycle_.rows, and a newer file replaces the row in place so the indices stay
    // valid. The loser's path is held with its code and given its winner only in finish(), since a
    // later file may still replace the current winner.
    void read(const fs::path& path) {
        ++cycle_.filesFound;
        QString shown = toText(path);
        if (!file_.read(path)) {
            refused(shown, file_.reason);
            return;
        }
        PackageReading reading = readPackage(file_.bytes());
        if (!reading.package) {
            refused(shown, reading.reason);
            return;
        }
        Row row{std::move(*reading.package), std::move(shown), file_.modified, std::nullopt};
        const auto found = byCode_.constFind(row.package.code);
        if (found == byCode_.cend()) {
            byCode_.insert(row.package.code, cycle_.rows.size());
            cycle_.rows.push_back(std::move(row));
            return;
        }
        Row& current = cycle_.rows[static_cast<size_t>(found.value())];
        if (laterThan(row, current, path)) {
            superseded_.emplace_back(current.package.code, std::move(current.path));
            current = std::move(row);
        } else {
            superseded_.emplace_back(row.package.code, std::move(row.path));
        }
    }

    // The precision file beside a package that counts, when there is one. Its municipal indices must
    // be the package's: bounds around other figures (a package typed over by hand, a precision file
    // of another survey) would tell of another survey.
    void readPrecision(Row& row) {
        // The companion's name comes from the row's shown path and is turned back into native
        // form. A missing companion is silent; any other failure is refused, and the row still
        // counts, without bounds.
        const QString path = package::precisionFileName(row.path);
        if (!precision_.read(toPath(path))) {
            if (!precision_.absent)
                refusedPrecision(path, precision_.reason);
            return;
        }
        package::PrecisionReading reading = package::readPrecision(precision_.bytes());
        if (!reading.precision) {
            refusedPrecision(path, reading.reason);
            return;
        }
        const package::MunicipalPrecision& p = *reading.precision;
        const QChar comma(QLatin1Char(','));
        // Both figures are written with one decimal, the precision the companion carries, before
        // being compared. This way differences finer than one decimal do not reject a companion of
        // the same survey.
        for (const auto& [name, own, packaged] : {std::tuple{QStringLiteral("IIP"), p.iip, row.package.iip},
                                                  std::tuple{QStringLiteral("IB"), p.ib, row.package.ib}})
            if (num::fixed(own, 1, comma) != num::fixed(packaged, 1, comma)) {
                refusedPrecision(path,
                                 QStringLiteral("o %1 do município é %2 no arquivo de precisão e %3 no "
                                                "pacote; o arquivo não é deste pacote")
                                     .arg(name, num::fixed(own, 1, comma), num::fixed(packaged, 1, comma)));
                return;
            }
        row.precision = p;
    }
    void refusedPrecision(const QString& path, const QString& reason) {
        refused(path, reason + QStringLiteral("; o pacote conta sem os intervalos"));
    }
    // The newer modification time wins. On equal times the greater native path wins, so with
    // "/d/a.korva" and "/d/b.korva" "b" is kept whichever was read first.
    static bool laterThan(const Row& candidate, const Row& current, const fs::path& candidatePath) {
        if (candidate.modified != current.modified)
            return candidate.modified > current.modified;
        return toPath(current.path).native() < candidatePath.native();
    }

    // The order matters here. Winners are looked up through byCode_ before sortRows moves the
    // rows, and precision is read only for rows that count. The stable sort keeps the problems of
    // one path in the order they were added.
    void finish() {
        // A superseded file names the file that counts in the end.
        for (auto& [code, path] : superseded_) {
            // Every superseded code was placed in byCode_ when its first file was read, so the
            // lookup always finds a row.
            const Row& winner = cycle_.rows[static_cast<size_t>(byCode_.value(code))];
            // The winner's path is shared, not copied: a national load supersedes tens of thousands.
            cycle_.problems.push_back({Problem::Kind::Superseded, std::move(path), QString(), winner.path});
        }
        for (Row& row : cycle_.rows)
            readPrecision(row);
        std::stable_sort(cycle_.problems.begin(), cycle_.problems.end(),
                         [](const Problem& a, const Problem& b) { return a.path < b.path; });
        sortRows(cycle_.rows);
    }

    Cycle& cycle_;
    std::vector<fs::path> roots_;
    // Packages and companions each get their own buffer, sized to their own limit.
    SmallFile file_{package::kMaxBytes, &tooLargeReason};
    SmallFile precision_{package::kMaxPrecisionBytes, &package::precisionTooLargeReason};
    QHash<int, qsizetype> byCode_;
    std::vector<std::pair<int, QString>> superseded_;
};

} // namespace

// Valid UTF-8 is taken as it is. Otherwise each well-formed sequence becomes its character, and
// each byte that does not begin one becomes kEscapedByteBase plus the byte, which encodeFileName
// turns back into that byte. For example, in "a", 0xE9, "b", 0xE9 is a three-byte lead but "b" is
// no continuation byte, so 0xE9 is escaped and "b" is decoded on its own.
QString decodeFileName(QByteArrayView native) {
    QString text = QString::fromUtf8(native);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    // Some bytes are not UTF-8 (or the name holds U+FFFD itself): character by character.
    text.clear();
    text.reserve(native.size());
    const qsizetype n = native.size();
    for (qsizetype i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(native[i]);
        if (lead < 0x80) {
            text += QChar(lead);
            ++i;
            continue;
        }
        int follow = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
            least = 0x10000;
        }
        // Leads 0x80 to 0xC1 and 0xF5 to 0xFF leave follow at 0 and are escaped. i + follow < n
        // makes sure every continuation byte exists: with i 0, follow 1 and n 2, it holds.
        bool valid = follow > 0 && i + follow < n;
        for (int k = 1; valid && k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(native[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms (below least), values above U+10FFFF and surrogate code points are
        // escaped byte by byte.
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            text += QChar(static_cast<char16_t>(kEscapedByteBase + lead));
            ++i;
            continue;
        }
        // Characters beyond the BMP take a surrogate pair in QString.
        if (code >= 0x10000) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(static_cast<char16_t>(code));
        }
        i += 1 + follow;
    }
    return text;
}

// Without any escaped-byte character this is plain UTF-8. Otherwise each surrogate pair is encoded
// together as one four-byte sequence, each escaped character returns to its raw byte, and
// everything else is UTF-8, the reverse of decodeFileName.
QByteArray encodeFileName(const QString& name) {
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return isEscapedByte(c.unicode()); }))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            bytes += QStringView(name).sliced(i, 2).toUtf8();
            ++i;
        } else if (isEscapedByte(c)) {
            bytes += static_cast<char>(c - kEscapedByteBase);
        } else {
            bytes += QStringView(name).sliced(i, 1).toUtf8();
        }
    }
    return bytes;
}

// Native separators always. A path that cannot be shown as it is takes the $'…' form built by
// escapedText.
QString shownPath(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (plainPath(shown))
        return shown;
    return QStringLiteral("$'") + escapedText(shown, true) + QLatin1Char('\'');
}

// A plain path is put in single quotes. Otherwise the $'…' form is used, which already carries its
// own quotes.
QString quotedPath(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (plainPath(shown))
        return QLatin1Char('\'') + shown + QLatin1Char('\'');
    return shownPath(path);
}

// The package's own municipality text is used unless it is blank. Otherwise the name comes from
// the reference list by code, empty for an unknown code.
QString Row::name() const {
    if (!package.municipality.trimmed().isEmpty())
        return package.municipality;
    const package::Municipality* m = package::findMunicipality(package.code);
    return m ? m->name : QString();
}

QString Problem::text() const {
    return kind == Kind::Superseded ? QStringLiteral("substituído por %1").arg(shownPath(supersededBy))
                                    : reason;
}

QString kindText(Problem::Kind kind) {
    switch (kind) {
    case Problem::Kind::Refused:
        return QStringLiteral("Recusado");
    case Problem::Kind::Superseded:
        return QStringLiteral("Substituído");
    case Problem::Kind::Skipped:
        return QStringLiteral("Não lido");
    }
    return {};
}

Cycle readFolders(const QStringList& folders) {
    Cycle cycle;
    Reader(cycle).run(folders);
    return cycle;
}

// IIP descending, then code ascending. Codes are unique once duplicates are resolved, so the order
// is fully determined.
void sortRows(std::vector<Row>& rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.package.iip != b.package.iip)
            return a.package.iip > b.package.iip;
        return a.package.code < b.package.code;
    });
}

// ---- Summary

qint64 Summary::containerTotal() const {
    qint64 total = 0;
    for (const qint64 n : containers)
        total += n;
    return total;
}

// The share of municipalities in a class, in percent, rounded to two decimals in long double: 1 of
// 3 gives 33.333…, which becomes 33.33. No municipalities gives 0.
double Summary::classShare(int level) const {
    if (municipalities == 0)
        return 0;
    const long double n = static_cast<long double>(classes[static_cast<size_t>(level)]);
    return static_cast<double>(num::roundFixed(n / static_cast<long double>(municipalities) * 100, 2));
}

double Summary::containerShare(int type) const {
    return static_cast<double>(num::percent1(static_cast<long double>(containers[static_cast<size_t>(type)]),
                                             static_cast<long double>(containerTotal())));
}

QString Summary::classShare(int level, QChar separator) const {
    return num::fixed(classShare(level), 2, separator);
}

QString Summary::containerShare(int type, QChar separator) const {
    return num::fixed(containerShare(type), 1, separator);
}

QString allScope() {
    return QStringLiteral("Todos");
}

std::vector<Summary> summarize(const std::vector<const Row*>& rows) {
    Summary all;
    all.scope = allScope();
    std::map<QString, Summary> states;
    auto add = [](Summary& s, const Row& row) {
        ++s.municipalities;
        ++s.classes[static_cast<size_t>(row.package.risk())];
        // withInterval counts rows whose companion gave an Incerta value, and uncertain counts
        // those that said "Sim". readPrecision accepts such a value only together with IIP bounds.
        if (row.precision && row.precision->uncertain) {
            ++s.withInterval;
            s.uncertain += *row.precision->uncertain ? 1 : 0;
        }
        // Ties on IIP go to the lower code, so the result does not depend on the order of the
        // rows.
        if (!s.highest || row.package.iip > s.highest->package.iip ||
            (row.package.iip == s.highest->package.iip && row.package.code < s.highest->package.code))
            s.highest = &row;
        // A container figure the package left empty adds 0.
        for (size_t k = 0; k < s.containers.size(); ++k)
            s.containers[k] += row.package.containers[k].value_or(0);
    };
    for (const Row* row : rows) {
        add(all, *row);
        // operator[] creates a blank summary the first time a state is seen, and its scope is set
        // from the row.
        Summary& state = states[row->package.state];
        state.scope = row->package.state;
        add(state, *row);
    }
    std::vector<Summary> out{all};
    for (auto& [state, summary] : states)
        out.push_back(summary);
    return out;
}

std::vector<Summary> summarize(const std::vector<Row>& rows) {
    std::vector<const Row*> pointers;
    pointers.reserve(rows.size());
    for (const Row& row : rows)
        pointers.push_back(&row);
    return summarize(pointers);
}

// One line per summary, its parts joined with "; " and its decimals written with a comma.
QString summaryText(const std::vector<Summary>& summaries) {
    const QChar comma(QLatin1Char(','));
    QString out;
    for (const Summary& s : summaries) {
        QStringList parts;
        parts << QStringLiteral("%1: %2 %3")
                     .arg(s.scope)
                     .arg(s.municipalities)
                     .arg(s.municipalities == 1 ? QStringLiteral("município") : QStringLiteral("municípios"));
        for (int k = 0; k < 3; ++k)
            parts << QStringLiteral("%1 %2 (%3%)")
                         .arg(results::riskCaption(results::kRisks[static_cast<size_t>(k)]))
                         .arg(s.classes[static_cast<size_t>(k)])
                         .arg(s.classShare(k, comma));
        parts
            << QStringLiteral("classe incerta %1 (de %2 com intervalo)").arg(s.uncertain).arg(s.withInterval);
        if (s.highest)
            parts << QStringLiteral("maior IIP %1 em %2 - %3 (%4)")
                         .arg(num::fixed(s.highest->package.iip, 1, comma), s.highest->name(),
                              s.highest->package.state)
                         .arg(s.highest->package.code);
        else
            parts << QStringLiteral("maior IIP -");
        QStringList types;
        for (int k = 0; k < kContainerTypes; ++k)
            types << QStringLiteral("%1 %2 (%3%)")
                         .arg(containerTypes()[static_cast<size_t>(k)])
                         .arg(s.containers[static_cast<size_t>(k)])
                         .arg(s.containerShare(k, comma));
        parts << QStringLiteral("criadouros positivos %1: %2")
                     .arg(s.containerTotal())
                     .arg(types.join(QStringLiteral(", ")));
        out += parts.join(QStringLiteral("; ")) + QLatin1Char('\n');
    }
    return out;
}

// The order here must match the indices summaryValue uses: scope, municipalities, a count and a
// share for each of the three classes, the uncertain and with-interval counts, the highest IIP
// with municipality and code, a count and a share for each container type, then the total.
const std::vector<SummaryColumn>& summaryColumns() {
    using T = SummaryColumn::Type;
    static const std::vector<SummaryColumn> list = [] {
        std::vector<SummaryColumn> c{{QStringLiteral("UF"), T::Text},
                                     {QStringLiteral("Municípios"), T::Whole}};
        for (int k = 0; k < 3; ++k) {
            const QString risk = results::riskCaption(results::kRisks[static_cast<size_t>(k)]);
            c.push_back({risk, T::Whole});
            c.push_back({QStringLiteral("% ") + risk, T::TwoDecimals});
        }
        c.push_back({QStringLiteral("Classe incerta"), T::Whole});
        c.push_back({QStringLiteral("Com intervalo"), T::Whole});
        c.push_back({QStringLiteral("Maior IIP"), T::OneDecimal});
        c.push_back({QStringLiteral("Município do maior IIP"), T::Text});
        c.push_back({QStringLiteral("Código"), T::Whole});
        for (const QString& type : containerTypes()) {
            c.push_back({type, T::Whole});
            c.push_back({QStringLiteral("% ") + type, T::OneDecimal});
        }
        c.push_back({QStringLiteral("Criadouros positivos"), T::Whole});
        return c;
    }();
    return list;
}

// kUncertain is 8, kHighest 10 and kContainers 13. Column 5 gives (5 − 2) / 2 = 1, the medium
// class, and since the remainder is odd it is the share. Column 13 is the first type's count and
// 14 its share. The three highest-IIP columns are empty when a summary has no rows.
QVariant summaryValue(const Summary& s, int column) {
    // The columns as summaryColumns() lists them: scope, municipalities, the three classes (count and
    // share), the uncertain classes, the highest IIP (index, municipality, code), the container types
    // (count and share), the positive containers.
    constexpr int kClasses = 2;
    constexpr int kUncertain = kClasses + 6;
    constexpr int kHighest = kUncertain + 2;
    constexpr int kContainers = kHighest + 3;
    if (column == 0)
        return s.scope;
    if (column == 1)
        return QVariant::fromValue<qint64>(s.municipalities);
    if (column < kUncertain) {
        const int k = (column - kClasses) / 2;
        if ((column - kClasses) % 2 == 0)
            return QVariant::fromValue<qint64>(s.classes[static_cast<size_t>(k)]);
        return s.classShare(k);
    }
    if (column == kUncertain)
        return QVariant::fromValue<qint64>(s.uncertain);
    if (column == kUncertain + 1)
        return QVariant::fromValue<qint64>(s.withInterval);
    if (column < kContainers) {
        if (!s.highest)
            return {};
        if (column == kHighest)
            return s.highest->package.iip;
        if (column == kHighest + 1)
            return s.highest->name() + QStringLiteral(" - ") + s.highest->package.state;
        return QVariant::fromValue<qint64>(s.highest->package.code);
    }
    const int k = (column - kContainers) / 2;
    if (k < kContainerTypes) {
        if ((column - kContainers) % 2 == 0)
            return QVariant::fromValue<qint64>(s.containers[static_cast<size_t>(k)]);
        return s.containerShare(k);
    }
    if (column == kContainers + 2 * kContainerTypes)
        return QVariant::fromValue<qint64>(s.containerTotal());
    return {};
}

// An empty value gives an empty cell. Decimal columns are written with the separator given, while
// whole and text columns use the QVariant's own text.
QString summaryCellText(const Summary& s, int column, QChar separator) {
    const QVariant v = summaryValue(s, column);
    if (!v.isValid())
        return {};
    switch (summaryColumns()[static_cast<size_t>(column)].type) {
    case SummaryColumn::Type::TwoDecimals:
        return num::fixed(v.toDouble(), 2, separator);
    case SummaryColumn::Type::OneDecimal:
        return num::fixed(v.toDouble(), 1, separator);
    case SummaryColumn::Type::Whole:
    case SummaryColumn::Type::Text:
        break;
    }
    return v.toString();
}

// ---- Columns

const std::vector<Column>& columns() {
    using T = Column::Type;
    // The order must match cellValue: columns 0 to 14 are fixed, the container types start at 15,
    // and "Arquivo" comes right after them. name is the CSV header, caption the text shown.
    static const std::vector<Column> list = [] {
        std::vector<Column> c{
            {QStringLiteral("Codigo"), QStringLiteral("Código"), T::Whole},
            {QStringLiteral("Municipio"), QStringLiteral("Município"), T::Text},
            {QStringLiteral("UF"), QStringLiteral("UF"), T::Text},
            {QStringLiteral("Periodo"), QStringLiteral("Período"), T::Text},
            {QStringLiteral("IIP"), QStringLiteral("IIP"), T::OneDecimal},
            {QStringLiteral("IB"), QStringLiteral("IB"), T::OneDecimal},
            {QStringLiteral("Classe"), QStringLiteral("Classe"), T::Class},
            // From the precision file beside the package, empty without one.
            {QStringLiteral("IIPInf"), QStringLiteral("IIP inf."), T::MissingOneDecimal,
             QStringLiteral("Limite inferior do intervalo de 95 % do IIP (arquivo de precisão)")},
            {QStringLiteral("IIPSup"), QStringLiteral("IIP sup."), T::MissingOneDecimal,
             QStringLiteral("Limite superior do intervalo de 95 % do IIP (arquivo de precisão)")},
            {QStringLiteral("IBInf"), QStringLiteral("IB inf."), T::MissingOneDecimal,
             QStringLiteral("Limite inferior do intervalo de 95 % do IB (arquivo de precisão)")},
            {QStringLiteral("IBSup"), QStringLiteral("IB sup."), T::MissingOneDecimal,
             QStringLiteral("Limite superior do intervalo de 95 % do IB (arquivo de precisão)")},
            {QStringLiteral("Incerta"), QStringLiteral("Incerta"), T::Text,
             QStringLiteral("Sim quando o intervalo do IIP passa de uma classe de risco a outra")},
            {QStringLiteral("EstratosBaixo"), QStringLiteral("Estratos baixo"), T::Whole},
            {QStringLiteral("EstratosMedio"), QStringLiteral("Estratos médio"), T::Whole},
            {QStringLiteral("EstratosAlto"), QStringLiteral("Estratos alto"), T::Whole},
        };
        for (const QString& type : containerTypes())
            c.push_back({type, type, T::MissingWhole});
        c.push_back({QStringLiteral("Arquivo"), QStringLiteral("Arquivo"), T::Text});
        return c;
    }();
    return list;
}

QVariant cellValue(const Row& row, int column) {
    const Package& p = row.package;
    // The bound is picked by a pointer to member. There is no value when the row has no companion
    // or the companion left that bound empty.
    const auto precise = [&row](std::optional<double> package::MunicipalPrecision::*bound) {
        const std::optional<double> value = row.precision ? (*row.precision).*bound : std::nullopt;
        return value ? QVariant(*value) : QVariant();
    };
    switch (column) {
    case 0:
        return QVariant::fromValue<qint64>(p.code);
    case 1:
        return row.name();
    case 2:
        return p.state;
    case 3:
        return p.period;
    case 4:
        return p.iip;
    case 5:
        return p.ib;
    case 6:
        return results::riskCaption(p.risk());
    case 7:
        return precise(&package::MunicipalPrecision::iipLower);
    case 8:
        return precise(&package::MunicipalPrecision::iipUpper);
    case 9:
        return precise(&package::MunicipalPrecision::ibLower);
    case 10:
        return precise(&package::MunicipalPrecision::ibUpper);
    case 11:
        if (!row.precision || !row.precision->uncertain)
            return {};
        return *row.precision->uncertain ? QStringLiteral("Sim") : QStringLiteral("Não");
    case 12:
    case 13:
    case 14:
        // Columns 12 to 14 read strata 0 to 2 of the package, in the order of the low, medium and
        // high column names.
        return QVariant::fromValue<qint64>(p.strata[static_cast<size_t>(column - 12)]);
    default:
        break;
    }
    const int type = column - 15;
    if (type >= 0 && type < kContainerTypes) {
        const auto& count = p.containers[static_cast<size_t>(type)];
        // A container figure the package left empty gives an invalid QVariant, and so an empty
        // cell.
        return count ? QVariant::fromValue<qint64>(*count) : QVariant();
    }
    if (column == 15 + kContainerTypes)
        return shownPath(row.path);
    return {};
}

// An invalid value gives an empty cell. Both one-decimal kinds are written with the separator
// given, and every other type, Class included, uses the QVariant's text.
QString cellText(const Row& row, int column, QChar separator) {
    const QVariant v = cellValue(row, column);
    if (!v.isValid())
        return {};
    const Column::Type type = columns()[static_cast<size_t>(column)].type;
    if (type == Column::Type::OneDecimal || type == Column::Type::MissingOneDecimal)
        return num::fixed(v.toDouble(), 1, separator);
    return v.toString();
}

// The header uses each Column's name, not its caption. Decimals are written with a comma, and the
// rows keep the order given.
QByteArray csvBytes(const std::vector<Row>& rows) {
    const QChar comma(QLatin1Char(','));
    const auto& cols = columns();
    QStringList header;
    for (const Column& c : cols)
        header << c.name;
    QList<QStringList> lines;
    for (const Row& row : rows) {
        QStringList line;
        for (size_t c = 0; c < cols.size(); ++c)
            line << cellText(row, static_cast<int>(c), comma);
        lines << line;
    }
    return csv::document(header, lines);
}

// ---- Outputs

QString outputRefusal(const QString& path, const QStringList& folders) {
    // The path is made absolute and then weakly canonical, which resolves links in the part that
    // exists, so a path that reaches a read folder through a link is still caught. A path that
    // cannot be resolved, and a folder that cannot be, are passed over.
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(toPath(path), ec), ec);
    if (ec)
        return {};
    for (const QString& folder : folders) {
        std::error_code folderError;
        const fs::path root = fs::canonical(toPath(folder), folderError);
        if (!folderError && inside(target, root))
            return QStringLiteral("%1 fica dentro da pasta lida %2; nada é gravado nas pastas lidas")
                .arg(quotedPath(path), quotedPath(folder));
    }
    return {};
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // If writeWhole fails, its detail goes to writeFailure, which looks for the actual obstacle
    // before wording the message.
    writeWhole(path, bytes, [&path](const QString& detail) { return writeFailure(path, detail); });
}

// The checks run in order and the first obstacle found is returned: the folder exists and is a
// folder, the name is not a folder, anything at the name is a regular file, and on Unix a probe
// file takes a byte and at least 1 MiB stays free. An empty code means none of these checks found
// anything.
std::error_code writeObstacle(const QString& path) {
    std::error_code ec;
    const fs::path target = fs::absolute(toPath(path), ec);
    if (ec)
        return ec;
    const fs::path folder = target.parent_path();
    const fs::file_status status = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return ec; // a folder on the way that cannot be entered, or a file where a folder should be
    if (!fs::exists(status))
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (!fs::is_directory(status))
        return std::make_error_code(std::errc::not_a_directory);
    const fs::file_status existing = fs::status(target, ec);
    // Other errors from the target's status are ignored, since the file may simply not exist yet.
    if (ec == std::errc::filename_too_long)
        return ec;
    if (fs::is_directory(existing))
        return std::make_error_code(std::errc::is_a_directory);
    // Only a regular file is ever replaced: not a device, a pipe or a socket, nor a link to one or
    // to nothing.
    std::error_code linkError;
    // symlink_status sees the name itself, while existing follows it. A dangling link therefore
    // exists without being a regular file and is refused.
    if (fs::exists(fs::symlink_status(target, linkError)) && !fs::is_regular_file(existing))
        return std::make_error_code(std::errc::file_exists);
#ifdef Q_OS_UNIX
    // A new file beside the target, one byte written to the disk, removed again.
    std::string probe = (folder / ".korva-XXXXXX").native();
    // mkstemp replaces the XXXXXX in probe with the name it creates, so unlink removes that same
    // file.
    const int fd = ::mkstemp(probe.data());
    // A folder that takes no new files at all (a system folder such as /proc) says there is no such
    // file: it does not allow writing.
    if (fd < 0 && errno == ENOENT)
        return std::make_error_code(std::errc::permission_denied);
    if (fd < 0)
        return {errno, std::generic_category()};
    int error = 0;
    // fsync makes the disk accept the byte, so a failing or full disk shows up here and not only
    // during the real write.
    if (::write(fd, "k", 1) != 1 || ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (error != 0)
        return {error, std::generic_category()};
    // Too little room left for any file of the overview: the disk is as good as full.
    struct statvfs disk {};
    // f_bavail times f_frsize is the space left for unprivileged writers. A failing statvfs skips
    // this check.
    if (::statvfs(folder.c_str(), &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < 1024 * 1024)
        return std::make_error_code(std::errc::no_space_on_device);
#endif
    return {};
}

// Each known condition gets a message in Portuguese naming the folder. The system's detail appears
// only in the final, generic message, and EDQUOT counts as a full disk where the platform defines
// it.
QString writeFailure(const QString& path, std::error_code reason, const QString& detail) {
    std::error_code ec;
    const QString folder = quotedPath(toText(fs::absolute(toPath(path), ec).parent_path()));
    QString what;
    if (reason == std::errc::no_such_file_or_directory)
        what = QStringLiteral("a pasta %1 não existe; crie a pasta ou escolha outra").arg(folder);
    else if (reason == std::errc::not_a_directory)
        what = QStringLiteral("o caminho %1 passa por um arquivo onde deveria haver uma pasta; escolha outra "
                              "pasta")
                   .arg(folder);
    else if (reason == std::errc::is_a_directory)
        what = QStringLiteral("já existe uma pasta com este nome; escolha outro nome para o arquivo");
    else if (reason == std::errc::file_exists)
        what =
            QStringLiteral("o nome é de um arquivo especial do sistema (um dispositivo, um canal, um "
                           "soquete, ou um atalho que não leva a um arquivo comum), que não é substituído; "
                           "escolha outro nome para o arquivo");
    else if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted)
        what = QStringLiteral("não há permissão para gravar na pasta %1; escolha outra pasta ou peça a "
                              "permissão a quem administra o computador")
                   .arg(folder);
    else if (reason == std::errc::read_only_file_system)
        what = QStringLiteral("a pasta %1 está num disco que só permite leitura; escolha uma pasta em outro "
                              "disco")
                   .arg(folder);
#ifdef EDQUOT
    else if (reason == std::errc::no_space_on_device || reason.value() == EDQUOT)
#else
    else if (reason == std::errc::no_space_on_device)
#endif
        what = QStringLiteral("o disco está cheio; libere espaço ou escolha uma pasta em outro disco e tente "
                              "de novo");
    else if (reason == std::errc::filename_too_long)
        what = QStringLiteral("o nome do arquivo ou da pasta é longo demais; escolha um nome mais curto");
    else if (reason == std::errc::io_error)
        what = QStringLiteral("o disco falhou ao gravar; verifique o disco (ou o pen drive) e tente de novo");
    else if (reason == std::errc::device_or_resource_busy || reason == std::errc::text_file_busy)
        what = QStringLiteral("o arquivo está em uso por outro programa; feche-o e tente de novo");
    else if (reason == std::errc::too_many_files_open || reason == std::errc::too_many_files_open_in_system ||
             reason == std::errc::not_enough_memory)
        what =
            QStringLiteral("o sistema está sem recursos livres (memória ou arquivos abertos); feche outros "
                           "programas e tente de novo");
    else
        what =
            QStringLiteral("o sistema não deixou gravar o arquivo%1; verifique a pasta e o disco e tente de "
                           "novo")
                .arg(detail.isEmpty() ? QString() : QStringLiteral(" (detalhe: %1)").arg(detail));
    return QStringLiteral("Não foi possível gravar %1: %2").arg(quotedPath(path), what);
}

// When writeObstacle finds nothing, the detail text is searched for the system's message of four
// common conditions. Every match replaces the previous one, so the last in the list wins.
QString writeFailure(const QString& path, const QString& detail) {
    std::error_code reason = writeObstacle(path);
    if (!reason) {
        // Nothing in the way any more: the system's text may still tell a full or failing disk.
        for (const std::errc known : {std::errc::no_space_on_device, std::errc::io_error,
                                      std::errc::permission_denied, std::errc::read_only_file_system}) {
            const std::error_code code = std::make_error_code(known);
            if (detail.contains(QString::fromLocal8Bit(code.message()), Qt::CaseInsensitive))
                reason = code;
        }
    }
    return writeFailure(path, reason, detail);
}

} // namespace korva::panorama
