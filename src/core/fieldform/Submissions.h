#pragma once

// What the phones collected with the field form, read back: either a folder of submissions as
// the phones keep them (one XML file each, in sub-folders as ODK Collect stores them, or as copied
// from a server) or the CSV that ODK Central and KoBoToolbox export for the form (one row per
// submission). Each submission becomes a candidate block row, or is refused with its reason.
// Memory stays bounded whatever the files: a submission file, a line of a CSV and the number of
// submissions all have a ceiling, and no file is ever read whole beyond them.

#include "core/fieldform/FieldForm.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace korva::fieldform {

// A block row: what the block results table keeps of a block.
struct BlockRow {
    BlockKey key;
    BlockCounts counts{};
    QString origem; // Origem: where an import took it from ("digitado" when typed)
};

// A submission that passed every check of its own: its block row and what it says of itself.
struct Candidate {
    BlockRow row;           // row.origem from origemOf()
    QDate date;             // the day of the visit
    QString agent;          // the agent's name, as typed
    QString instanceId;     // "uuid:…"
    QString where;          // the file (for a CSV: the file and the line)
    bool verifique = false; // fewer Ae. aegypti containers than buildings with Ae. aegypti
};

// A submission that cannot be taken, and why, in Portuguese.
struct Refusal {
    QString where;
    QString instanceId;                  // when known
    std::optional<Candidate> submission; // when it was read whole (refused by the review)
    QString reason;
};

struct Submissions {
    QList<Candidate> candidates; // in reading order: files by path, CSV rows in order
    QList<Refusal> refused;
};

// The ceilings.
inline constexpr qint64 kMostSubmissionBytes = 1 << 20; // a submission file (one is about 2 KB)
inline constexpr qint64 kMostCsvLineBytes = 64 << 10;   // a line of a CSV export
inline constexpr int kMostSubmissions = 200000;         // files or rows in one import
inline constexpr int kMostTextLength = 200;             // the agent's name, a submission's id

// Reads a folder (every .xml file under it), a .csv export or one .xml submission, for the form of
// `plan`. Each submission is checked against the plan: the form's id (the survey) and version (the
// plan), the block, every count a whole number within the column's range, buildings with each
// species (TB + Outros) at most the buildings inspected, the date, the id. Throws KorvaError, with
// a message for the user and nothing read, when the path holds no submission of the field form at
// all (an empty folder, XML files of something else, a CSV with other columns), or when a ceiling
// is passed.
Submissions readSubmissions(const QString& path, const FieldPlan& plan);

// The Origem of an imported block row: "<where>, submissão <id>, <yyyy-MM-dd>" (the where part
// shortened from its start when long), and what it tells back; nothing for any other text ("digitado").
QString origemOf(const QString& where, const QString& instanceId, const QDate& date);
struct ImportedFrom {
    QString instanceId;
    QDate date;
};
std::optional<ImportedFrom> importedFrom(const QString& origem);

} // namespace korva::fieldform
