#pragma once

// What importing the submissions read from the phones would do to the block rows already stored:
// the blocks it adds, the blocks it replaces (old and new counts), the submissions it refuses and
// why, and those it leaves alone because they were imported before. Nothing is stored here; the
// review carries exactly the rows to store, and it can be saved as a CSV.

#include "core/fieldform/Submissions.h"

#include <QByteArray>
#include <QList>

namespace korva::fieldform {

struct Replacement {
    Candidate submission; // submission.row is the row to store in place of `stored`
    BlockRow stored;
};

struct ImportReview {
    QList<Candidate> added;       // each row a block without a row yet: insert submission.row
    QList<Replacement> replaced;  // update the row of the same block to submission.row
    QList<Refusal> refused;       // never stored: those the reading refused, then those refused here
    QList<Replacement> unchanged; // submissions already stored (the same id, on the same block)
    bool changesNothing() const { return added.isEmpty() && replaced.isEmpty(); }
};

// The rules, for `read` against `stored` (the block rows as they are, one per block):
// - a submission whose id came earlier in this import is a repetition, refused; one whose id is
//   the Origem of a stored row was imported before and changes nothing (refused when that row is of
//   another block);
// - of the submissions of one block, the one of the latest date is taken and the earlier ones are
//   refused; two of that same latest date are taken as one when their counts agree, and all refused
//   when they differ (the import cannot tell which is right);
// - the submission taken adds the block, or replaces its row when that row was typed or imported
//   from a submission of an earlier date; a row imported from one of the same or a later date
//   stays, and the submission is refused.
// So importing the same files again changes nothing.
ImportReview reviewImport(const Submissions& read, const QList<BlockRow>& stored);

// The review in words, for the dialog that asks whether to import: how many submissions were read
// and what becomes of them, then one line per submission (at most `mostLines`, then how many more).
QString reviewSummary(const ImportReview& review);
QString reviewLines(const ImportReview& review, int mostLines = 2000);

// The review as a CSV (the program's CSV: UTF-8 with a byte-order mark, ";", CR LF): one line per
// submission, added, replaced, refused and already imported in this order, with the counts it brings
// and those of the row it replaces.
QByteArray reviewCsv(const ImportReview& review);

} // namespace korva::fieldform
