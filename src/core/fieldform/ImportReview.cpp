/*
 * Sorts the submissions read from the phones into added, replaced, refused and already-imported
 * lists by comparing them with the stored block rows. It then renders that sorting as a count
 * summary, as display lines and as CSV. reviewImport builds the ImportReview; reviewSummary,
 * reviewLines and reviewCsv only read it, so they can be called in any order afterwards. Stored
 * rows are matched to submissions in two ways: by block key, and by the submission id that
 * importedFrom recovers from a row's Origem.
 */
#include "core/fieldform/ImportReview.h"

#include "core/files/Csv.h"

#include <QHash>
#include <algorithm>

namespace korva::fieldform {

namespace {

// Names a block by its block, item and stratum, for refusal reasons and display lines.
QString blockText(const BlockKey& key) {
    return QStringLiteral("quarteirão %1 do item %2 do estrato %3")
        .arg(key.block)
        .arg(key.item)
        .arg(key.stratum);
}

// Day/month/year, the form shown to the user; the Origem written by origemOf uses the ISO form
// instead.
QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Refusals made here keep the candidate itself, so the CSV can still show its block, date and
// counts.
Refusal refuse(const Candidate& c, const QString& reason) {
    return Refusal{c.where, c.instanceId, c, reason};
}

} // namespace

// Works in two passes. The first filters each candidate by id (repeats within this import, ids
// already stored) and groups the rest by block. The second picks one candidate per block and
// decides whether to add it, replace the stored row or refuse it.
ImportReview reviewImport(const Submissions& read, const QList<BlockRow>& stored) {
    ImportReview review;
    // Refusals from the reading come first, so they stay ahead of the ones decided here in the
    // refused list.
    review.refused = read.refused;

    // Row by block key, for deciding between adding and replacing; if two rows share a key, the
    // later one wins because insert overwrites.
    QHash<BlockKey, BlockRow> storedRows;
    // Rows whose Origem names a submission, keyed by that submission's id; typed rows have no
    // parsable Origem and are left out.
    QHash<QString, BlockRow> storedIds;
    for (const BlockRow& row : stored) {
        storedRows.insert(row.key, row);
        if (const auto from = importedFrom(row.origem))
            storedIds.insert(from->instanceId, row);
    }

    // First by id, then each block's submissions together, blocks in the order they first come.
    QHash<QString, QString> seen; // id -> where it came
    // Keys in the order of their first candidate, because QHash iteration does not keep input
    // order; the review's lists follow this order.
    QList<BlockKey> order;
    QHash<BlockKey, QList<Candidate>> byBlock;
    for (const Candidate& c : read.candidates) {
        // Only the first occurrence of an id goes on. For ids A, B, A, the second A is refused
        // with the place where the first A came, even if its block differs.
        if (const auto earlier = seen.constFind(c.instanceId); earlier != seen.cend()) {
            review.refused << refuse(
                c, QStringLiteral("submissão repetida: o mesmo identificador veio em %1").arg(*earlier));
            continue;
        }
        // Recorded before the stored-id check, so a second copy of an already imported id is
        // refused as a repetition rather than listed as unchanged twice.
        seen.insert(c.instanceId, c.where);
        // An id already in the store: on the same block the earlier import simply stays; on
        // another block the submission is refused rather than moving the row.
        if (const auto row = storedIds.constFind(c.instanceId); row != storedIds.cend()) {
            if (row->key == c.row.key)
                review.unchanged << Replacement{c, *row};
            else
                review.refused << refuse(c, QStringLiteral("submissão já importada para o %1 (%2)")
                                                .arg(blockText(row->key), row->origem));
            continue;
        }
        if (!byBlock.contains(c.row.key))
            order << c.row.key;
        byBlock[c.row.key] << c;
    }

    // Each list in byBlock is non-empty, because a key enters order only with its first candidate;
    // so max_element and last.first() below always have an element.
    for (const BlockKey& key : std::as_const(order)) {
        const QList<Candidate>& all = byBlock[key];
        // Compared as QDate, so submissions of the same day tie whatever their time.
        const QDate latest = std::max_element(all.cbegin(), all.cend(), [](const auto& a, const auto& b) {
                                 return a.date < b.date;
                             })->date;
        QList<Candidate> last;
        for (const Candidate& c : all)
            if (c.date == latest)
                last << c;
        // The first candidate of the latest day, in reading order, stands for the block. For days
        // 3, 5, 5, last holds the two of day 5 and the first of those is taken.
        const Candidate& taken = last.first();
        // Earlier-dated candidates are refused even when the block's latest ones then disagree and
        // the whole block is refused below.
        for (const Candidate& c : all) {
            if (c.date < latest)
                review.refused << refuse(
                    c, QStringLiteral("há submissão posterior do mesmo quarteirão (%1, de %2)")
                           .arg(taken.where, dayText(latest)));
        }
        // Agreement compares only the counts; agent and place may differ.
        const bool agree = std::all_of(last.cbegin(), last.cend(), [&taken](const Candidate& c) {
            return c.row.counts == taken.row.counts;
        });
        // When the same-day candidates disagree, every one of them is refused with all their
        // places listed, and the block goes into neither added nor replaced.
        if (!agree) {
            QStringList wheres;
            for (const Candidate& c : last)
                wheres << c.where;
            for (const Candidate& c : last)
                review.refused << refuse(
                    c, QStringLiteral("%1 submissões de %2 com números diferentes para este "
                                      "quarteirão (%3): importe só a que vale")
                           .arg(last.size())
                           .arg(dayText(latest), wheres.join(QStringLiteral("; "))));
            continue;
        }
        // Agreeing same-day candidates after the first are refused, so exactly one per block goes
        // on.
        for (qsizetype i = 1; i < last.size(); ++i)
            review.refused << refuse(
                last[i],
                QStringLiteral("os mesmos números de %1 para o mesmo quarteirão e dia").arg(taken.where));

        // From here only the block's stored row decides. A row without a parsable Origem (typed)
        // is always replaced.
        const auto row = storedRows.constFind(key);
        if (row == storedRows.cend()) {
            review.added << taken;
            continue;
        }
        const auto from = importedFrom(row->origem);
        // The same date counts as already stored. A row imported from day 5 makes a taken
        // candidate of day 5 refused; a candidate of day 6 replaces the row.
        if (from && from->date >= taken.date)
            review.refused << refuse(taken, QStringLiteral("o quarteirão já tem resultado de %1 (%2)")
                                                .arg(dayText(from->date), row->origem));
        else
            review.replaced << Replacement{taken, *row};
    }
    return review;
}

QString reviewSummary(const ImportReview& review) {
    // Equals the submissions read: each candidate and each reading refusal lands in exactly one of
    // the four lists.
    const qsizetype read =
        review.added.size() + review.replaced.size() + review.refused.size() + review.unchanged.size();
    QString text = QStringLiteral("Submissões lidas: %1\n"
                                  "Quarteirões a incluir: %2\n"
                                  "Quarteirões a substituir: %3\n"
                                  "Submissões recusadas (não serão gravadas): %4\n"
                                  "Já importadas antes (nada muda): %5")
                       .arg(read)
                       .arg(review.added.size())
                       .arg(review.replaced.size())
                       .arg(review.refused.size())
                       .arg(review.unchanged.size());
    return text;
}

// Lines go added, replaced, refused, then unchanged, and are cut to mostLines with a final line
// counting the rest.
QString reviewLines(const ImportReview& review, int mostLines) {
    QStringList lines;
    // A candidate as its block and day, plus the agent when one is given.
    const auto of = [](const Candidate& c) {
        QString text = QStringLiteral("%1, de %2").arg(blockText(c.row.key), dayText(c.date));
        if (!c.agent.isEmpty())
            text += QStringLiteral(" (%1)").arg(c.agent);
        return text;
    };
    for (const Candidate& c : review.added)
        lines << QStringLiteral("Incluir: %1 — %2").arg(of(c), c.where);
    for (const Replacement& r : review.replaced) {
        QStringList changes;
        // Lists only the counts that differ, each as its title with old → new.
        for (int i = 0; i < kCounts; ++i)
            if (r.stored.counts[i] != r.submission.row.counts[i])
                changes << QStringLiteral("%1 %2 → %3")
                               .arg(countTitle(i))
                               .arg(r.stored.counts[i])
                               .arg(r.submission.row.counts[i]);
        // A replacement with identical counts still replaces the row (its Origem changes), so the
        // line says the numbers are the same.
        if (changes.isEmpty())
            changes << QStringLiteral("os mesmos números");
        lines << QStringLiteral("Substituir: %1 — %2; antes: %3 — %4")
                     .arg(of(r.submission), changes.join(QStringLiteral("; ")), r.stored.origem,
                          r.submission.where);
    }
    for (const Refusal& r : review.refused)
        lines << QStringLiteral("Recusar: %1 — %2").arg(r.where, r.reason);
    for (const Replacement& r : review.unchanged)
        lines << QStringLiteral("Já importada: %1 — %2").arg(of(r.submission), r.submission.where);
    // With 2005 lines and mostLines 2000, 2000 are kept and one more line reports the 5 left out,
    // so the text holds at most mostLines + 1 lines.
    if (lines.size() > mostLines) {
        const qsizetype more = lines.size() - mostLines;
        lines.resize(mostLines);
        lines << QStringLiteral("… e mais %1: salve a lista para ver todas.").arg(more);
    }
    return lines.join(u'\n');
}

// Every line has as many fields as the header: ten fixed fields, the counts, the previous counts,
// then the previous Origem.
QByteArray reviewCsv(const ImportReview& review) {
    QStringList header{QStringLiteral("Acao"),       QStringLiteral("Estrato"), QStringLiteral("Item"),
                       QStringLiteral("Quarteirao"), QStringLiteral("Data"),    QStringLiteral("Agente"),
                       QStringLiteral("Submissao"),  QStringLiteral("Arquivo"), QStringLiteral("Motivo"),
                       QStringLiteral("Critica")};
    for (const char* field : kCountFields)
        header << QLatin1String(field);
    for (const char* field : kCountFields)
        header << QStringLiteral("Anterior") + QLatin1String(field);
    header << QStringLiteral("OrigemAnterior");

    QList<QStringList> lines;
    // Cells stay empty where a refusal has no candidate or a line has no previous row; only
    // replacements fill the previous columns.
    const auto line = [&lines](const QString& action, const Candidate* c, const QString& where,
                               const QString& id, const QString& reason, const BlockRow* previous) {
        QStringList fields{action};
        if (c)
            fields << QString::number(c->row.key.stratum) << QString::number(c->row.key.item)
                   << c->row.key.block << dayText(c->date) << c->agent;
        else
            fields << QString() << QString() << QString() << QString() << QString();
        // The submission id, its place, the reason, then the check flag set when the submission
        // was read.
        fields << id << where << reason << (c && c->verifique ? QStringLiteral("Verifique !") : QString());
        for (int i = 0; i < kCounts; ++i)
            fields << (c ? QString::number(c->row.counts[i]) : QString());
        for (int i = 0; i < kCounts; ++i)
            fields << (previous ? QString::number(previous->counts[i]) : QString());
        fields << (previous ? previous->origem : QString());
        lines << fields;
    };
    for (const Candidate& c : review.added)
        line(QStringLiteral("Incluir"), &c, c.where, c.instanceId, {}, nullptr);
    for (const Replacement& r : review.replaced)
        line(QStringLiteral("Substituir"), &r.submission, r.submission.where, r.submission.instanceId, {},
             &r.stored);
    // Reading refusals may carry no candidate (an unreadable file, a malformed row), which leaves
    // block, date and counts blank.
    for (const Refusal& r : review.refused)
        line(QStringLiteral("Recusar"), r.submission ? &*r.submission : nullptr, r.where, r.instanceId,
             r.reason, nullptr);
    // Unchanged lines give the stored Origem in the reason rather than in the previous columns.
    for (const Replacement& r : review.unchanged)
        line(QStringLiteral("Já importada"), &r.submission, r.submission.where, r.submission.instanceId,
             QStringLiteral("já está guardada (%1)").arg(r.stored.origem), nullptr);
    return csv::document(header, lines);
}

} // namespace korva::fieldform
