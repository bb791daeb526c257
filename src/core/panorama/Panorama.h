#pragma once

// The state overview of one survey cycle: every package under some folders read into one table,
// one row per municipality, with a summary per state and the files that need a look. The same
// engine serves the command korva-panorama and the window "Panorama estadual".

#include "core/package/Package.h"
#include "core/package/PrecisionFile.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <system_error>
#include <vector>

namespace korva::panorama {

// ---- File names

// A file name of this system as text and back, losing nothing: on systems that name files with
// bytes, each byte that is not part of valid UTF-8 becomes one of U+DC80 to U+DCFF, which no valid
// text holds, and encodeFileName gives that byte back. Paths read and listed keep the name they have
// on disk, even when it is not text.
QString decodeFileName(QByteArrayView native);
QByteArray encodeFileName(const QString& name);

// A path as a message shows it, with the system's separators: as it is when it is plain text on
// one line; otherwise quoted as a shell reads it, $'...', with escapes for line breaks and other
// control characters, invisible marks and bytes that are not text (see escapedText), so that each
// line of a message names exactly one file.
QString shownPath(const QString& path);
// The same between single quotes, for a message that quotes a name: 'NAME' or $'...'.
QString quotedPath(const QString& path);

// One municipality of the cycle: the package that counts for it and where it was found.
struct Row {
    Package package;
    QString path;        // the file's path as found under the folder given (see decodeFileName)
    qint64 modified = 0; // the file's modification time, nanoseconds since 1970
    // What its precision file beside it (NAME.precisao.csv) says of the municipal IIP and IB: their
    // 95 % intervals and whether the class is uncertain. None without one, or with one that does not
    // parse or does not carry the package's indices (listed as a problem).
    std::optional<package::MunicipalPrecision> precision;

    // The name the package carries, or the reference list's when the package left it empty.
    QString name() const;
};

// A file that needs a look.
struct Problem {
    enum class Kind {
        Refused,    // not a package as the program writes it, or a precision file that cannot be taken
        Superseded, // another file of the same municipality was modified later
        Skipped,    // a folder that could not be read, a link out of the folders read
    };
    Kind kind = Kind::Refused;
    QString path;
    QString reason;       // why it was refused or not read
    QString supersededBy; // the file that counts instead (the same text as its row's path)

    // The reason as shown: for a superseded file "substituído por PATH" (the path as shownPath
    // gives it).
    QString text() const;
};
QString kindText(Problem::Kind kind); // "Recusado", "Substituído", "Não lido"

struct Cycle {
    std::vector<Row> rows;         // IIP highest first, then by code
    std::vector<Problem> problems; // in path order
    qsizetype filesFound = 0;      // *.korva files met, good or not
};

// Reads every *.korva file under the folders (recursively, the extension in any case). Links are
// not followed: one that points inside the folders names a file read anyway, one that points out
// of them is listed as a problem. A folder that cannot be read is listed and skipped. When two
// files carry the same code the one modified last counts (on equal times the later path in byte
// order) and the other is listed as superseded. The precision file beside each package that counts
// is read when there is one; one that cannot be read, does not parse or carries other municipal
// indices than the package is listed as refused, and its package counts without it.
Cycle readFolders(const QStringList& folders);

// Orders rows as the table shows them: IIP highest first, then by code.
void sortRows(std::vector<Row>& rows);

// ---- Summary

struct Summary {
    QString scope; // allScope() or a state
    qsizetype municipalities = 0;
    std::array<qsizetype, 3> classes{};               // municipalities in the low, medium and high classes
    qsizetype withInterval = 0;                       // municipalities whose IIP has a 95 % interval
    qsizetype uncertain = 0;                          // ... whose class that interval makes uncertain
    const Row* highest = nullptr;                     // the highest IIP (on a tie the lowest code)
    std::array<qint64, kContainerTypes> containers{}; // positive containers per type
    qint64 containerTotal() const;

    // The share of a class among the municipalities, rounded to two decimals; of a container type
    // among the positive containers, rounded to one decimal. Both 0 over nothing.
    double classShare(int level) const;
    double containerShare(int type) const;
    QString classShare(int level, QChar separator) const;
    QString containerShare(int type, QChar separator) const;
};
QString allScope(); // "Todos"

// The summary of all the rows first, then one per state in alphabetical order.
std::vector<Summary> summarize(const std::vector<const Row*>& rows);
std::vector<Summary> summarize(const std::vector<Row>& rows);

// The summary as lines of text, one per scope.
QString summaryText(const std::vector<Summary>& summaries);

// The summary as a table, shared by the workbook and the window: one column per figure.
struct SummaryColumn {
    enum class Type { Text, Whole, TwoDecimals, OneDecimal };
    QString caption;
    Type type;
};
const std::vector<SummaryColumn>& summaryColumns();
// A figure: a number (qint64 or double, shares already rounded) or a text; invalid when missing
// (the highest IIP of no municipality).
QVariant summaryValue(const Summary& summary, int column);
QString summaryCellText(const Summary& summary, int column, QChar separator);

// ---- The table's columns, shared by the CSV file, the workbook and the window

struct Column {
    enum class Type { Whole, Text, OneDecimal, Class, MissingWhole, MissingOneDecimal };
    QString name;    // the CSV header
    QString caption; // the screen's column head
    Type type;
    QString tip = {}; // what the head means, where its caption is short
};
const std::vector<Column>& columns();
// A cell's value: a number (qint64 or double) or a text; an invalid QVariant when missing. The file
// is named as shownPath gives it.
QVariant cellValue(const Row& row, int column);
// A cell's text: one decimal for the indices with the separator given, digits for counts.
QString cellText(const Row& row, int column, QChar separator);

// The table as CSV: UTF-8 with a byte-order mark, ";" between fields, CR LF line ends, quoted
// where a field holds ";", a quote or a line end; indices with the decimal comma.
QByteArray csvBytes(const std::vector<Row>& rows);

// ---- Writing outputs

// Why an output may not be written at `path`: it lies inside one of the folders read (nothing is
// ever written there). Empty when it may.
QString outputRefusal(const QString& path, const QStringList& folders);
// Writes the file through a temporary file beside it, renamed when complete (replaceWhenComplete:
// only a regular file is ever replaced). Throws KorvaError with the reason, as writeFailure tells it.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// What keeps a file from being written at `path` now, found by doing what writing it does: its
// folder must exist and be a folder, take a new file and the bytes written to it, and have room
// left; the name must not be a folder's, nor anything else than a regular file's (a device, a pipe, a
// link to no regular file: file_exists). Empty when nothing does.
std::error_code writeObstacle(const QString& path);
// "Não foi possível gravar 'PATH': " and what happened, in Portuguese, with what to do about it.
// The system's own text (`detail`) is added only where the failure is none of those known.
QString writeFailure(const QString& path, std::error_code reason, const QString& detail = QString());
// The failure to write `path` as writeFailure tells it, its reason found by writeObstacle; `detail`
// is what the system or the library said when it failed.
QString writeFailure(const QString& path, const QString& detail);

} // namespace korva::panorama
