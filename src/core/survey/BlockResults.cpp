/*
 * Reads, checks, stores and removes the field results of each block (stratum, item, block, the
 * entered counts and their origin), and groups or sums them per stratum for the consolidated
 * figures. Stratum numbers are read as integers, but the grouped results are keyed by their
 * decimal text so they line up with the per-stratum rows read elsewhere. storeBlockResults
 * validates every row before it writes any, then writes them all in one transaction. blockLines
 * merges one stratum's stored rows with the neighbourhoods' listed blocks to build the lines shown
 * for entry.
 */
#include "core/survey/BlockResults.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/Connection.h"
#include "core/store/Cursor.h"
#include "core/store/Schema.h"
#include "core/store/Transaction.h"

namespace korva::results {

namespace {

// This module reads tables with cursors of its own.
const QString kReader = QStringLiteral("Quarteiroes");

// A block's place in the table: its stratum, item and block, as one key.
struct BlockKey {
    // Equality covers all three fields, so the same block name under another item or stratum is a
    // different key.
    long long stratum;
    long long item;
    QString block;
    bool operator==(const BlockKey&) const = default;
};
// The hash combines the same three fields that operator== compares, as QHash requires.
size_t qHash(const BlockKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.stratum, k.item, k.block);
}

// The stored rows of each block, as a cursor over the table shows them (0-based).
QHash<BlockKey, int> rowsOfBlocks(const store::Cursor& blocks) {
    const int stratum = blocks.columnIndex(col::Estrato);
    const int item = blocks.columnIndex(col::Item);
    const int block = blocks.columnIndex(col::Quarteirao);
    QHash<BlockKey, int> out;
    // The rows are walked from last to first, so an earlier row overwrites a later one with the
    // same key. For example, duplicates at rows 2 and 5 leave 2.
    for (int row = blocks.rowCount() - 1; row >= 0; --row) // the first row of a key wins
        out.insert({blocks.rowValue(row, stratum).toLongLong(), blocks.rowValue(row, item).toLongLong(),
                    blocks.rowText(row, block)},
                   row);
    return out;
}

} // namespace

QString blockName(const BlockResult& row) {
    return QStringLiteral("estrato %1, item %2, quarteirão %3")
        .arg(row.stratum)
        .arg(row.item)
        .arg(num::excerpt(row.block));
}

// Returns the first problem found, or an empty string when the row is acceptable. Negative counts
// are checked before the positives limit.
QString blockProblem(const BlockResult& row) {
    for (int i = 0; i < kEnteredCounts; ++i)
        if (enteredCount(row.counts, i) < 0)
            return QStringLiteral(
                       "O quarteirão (%1) tem %2 em '%3': contagens de imóveis e de recipientes não "
                       "podem ser negativas.")
                .arg(blockName(row))
                .arg(enteredCount(row.counts, i))
                .arg(QString::fromUtf8(enteredCountColumns()[i]));
    const StratumCounts& c = row.counts;
    // Each species adds its two container groups. For example, aegTB 3 + aegOutros 2 = 5 positives
    // against 4 inspected is refused.
    const std::pair<const char*, long long> positives[] = {{"Ae. aegypti", c.aegTB + c.aegOutros},
                                                           {"Ae. albopictus", c.albTB + c.albOutros}};
    for (const auto& [species, n] : positives)
        if (n > c.inspected)
            return QStringLiteral("O quarteirão (%1) tem %2 imóveis com %3 (TB + Outros) e %4 inspecionados: "
                                  "os imóveis com larvas não podem passar dos inspecionados.")
                .arg(blockName(row))
                .arg(n)
                .arg(QLatin1String(species))
                .arg(c.inspected);
    return {};
}

// Marks an origin as typed over whatever it was before, without stacking marks on repeated calls.
QString typedOrigin(const QString& stored) {
    const QString typed = QString::fromUtf8(kTypedOrigin);
    const QString over = typed + QStringLiteral(" sobre ");
    // Empty becomes the bare typed mark, and an origin already typed or already prefixed stays as
    // it is. Any other origin X becomes the typed mark, then " sobre ", then X.
    if (stored.isEmpty() || stored == typed || stored.startsWith(over))
        return stored.isEmpty() ? typed : stored;
    return over + stored;
}

// Reads the cursor's current row by column name; readBlockResults reads every row by index
// instead.
BlockResult readBlockResult(const store::Cursor& cursor) {
    BlockResult r;
    r.stratum = cursor.asInteger(col::Estrato);
    r.item = cursor.asInteger(col::Item);
    r.block = cursor.asText(col::Quarteirao);
    r.counts = readEnteredCounts(cursor);
    r.origin = cursor.asText(col::Origem);
    return r;
}

QList<BlockResult> readBlockResults(store::Connection& connection) {
    store::TableReader blocks(connection, QString::fromUtf8(table::ResultadosQuarteirao), kReader);
    const int stratum = blocks.columnIndex(col::Estrato);
    const int item = blocks.columnIndex(col::Item);
    const int block = blocks.columnIndex(col::Quarteirao);
    const int origin = blocks.columnIndex(col::Origem);
    // Column places are looked up once before the loop, so each row is read by index; rows come
    // out in the cursor's order.
    const EnteredCountReader counts(blocks);
    QList<BlockResult> out;
    out.reserve(blocks.rowCount());
    for (int row = 0; row < blocks.rowCount(); ++row)
        out.append({blocks.rowInteger(row, stratum), blocks.rowInteger(row, item), blocks.rowText(row, block),
                    counts.read(row), blocks.rowText(row, origin)});
    return out;
}

namespace {

// The block rows' counts grouped by stratum (the stratum's number as its key), each group in
// stored order.
template <class Rows> QHash<QString, QList<StratumCounts>> groupedByStratum(const Rows& rows) {
    // Rows are first grouped by the integer number and only then converted to text keys, so each
    // stratum gets one group.
    QHash<long long, QList<StratumCounts>> byNumber;
    for (const auto& [stratum, counts] : rows)
        byNumber[stratum].append(counts);
    QHash<QString, QList<StratumCounts>> out;
    out.reserve(byNumber.size());
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

} // namespace

QHash<QString, QList<StratumCounts>> blocksOfStrata(const QList<BlockResult>& rows) {
    QList<std::pair<long long, StratumCounts>> counts;
    counts.reserve(rows.size());
    for (const BlockResult& r : rows)
        counts.append({r.stratum, r.counts});
    return groupedByStratum(counts);
}

QHash<QString, StratumCounts> storedBlockSums(store::Connection& connection) {
    // Only the stratum and the counts of each row, read straight from the store and added up here.
    QStringList columns{store::quoted(QString::fromUtf8(col::Estrato))};
    for (const char* c : enteredCountColumns())
        columns << store::quoted(QString::fromUtf8(c));
    QHash<long long, StratumCounts> byNumber;
    // The callback's array follows the select list. v[0] is the stratum and v[1 + i] is the i-th
    // entered count, so the columns list must keep that order.
    connection.forEachIntegerRow(QStringLiteral("SELECT %1 FROM %2")
                                     .arg(columns.join(QLatin1String(", ")),
                                          store::quoted(QString::fromUtf8(table::ResultadosQuarteirao))),
                                 [&byNumber](const long long* v) {
                                     // A stratum without rows never gets an entry; operator[]
                                     // starts a new stratum's sum from a default StratumCounts.
                                     StratumCounts& sum = byNumber[v[0]];
                                     for (int i = 0; i < kEnteredCounts; ++i)
                                         enteredCount(sum, i) += v[1 + i];
                                 });
    QHash<QString, StratumCounts> out;
    out.reserve(byNumber.size());
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

// The keys are the stratum numbers written in decimal, the same form that blocksOfStrata and
// storedBlockSums use.
QSet<QString> strataWithBlockResults(store::Connection& connection) {
    store::Cursor strata(connection, QStringLiteral("EstratosComQuarteiroes"));
    strata.setStatement(
        QStringLiteral("SELECT DISTINCT %1 FROM %2")
            .arg(QString::fromUtf8(col::Estrato), QString::fromUtf8(table::ResultadosQuarteirao)));
    strata.open();
    QSet<QString> out;
    for (int row = 0; row < strata.rowCount(); ++row)
        out.insert(QString::number(strata.rowInteger(row, 0)));
    return out;
}

void storeBlockResults(store::Connection& connection, const QList<BlockResult>& rows) {
    const store::TableDef& def = *store::findTable(QString::fromUtf8(table::ResultadosQuarteirao));
    const store::ColumnDef& blockColumn = def.columns[def.columnIndex(QString::fromUtf8(col::Quarteirao))];
    // Every row is checked, for its counts and for the block text's length against the column
    // size, before anything is written, so one bad row throws and leaves the store unchanged.
    for (const BlockResult& r : rows) {
        if (const QString problem = blockProblem(r); !problem.isEmpty())
            throw KorvaError(problem);
        store::checkLength(blockColumn, r.block);
    }
    // An empty list writes nothing and opens no transaction.
    if (rows.isEmpty())
        return;

    // One statement, prepared once: a block's row is added, or replaces the row of the same block.
    QStringList columns{store::quoted(QString::fromUtf8(col::Estrato)),
                        store::quoted(QString::fromUtf8(col::Item)),
                        store::quoted(QString::fromUtf8(col::Quarteirao))};
    QStringList updates;
    for (const char* name : enteredCountColumns())
        columns << store::quoted(QString::fromUtf8(name));
    columns << store::quoted(QString::fromUtf8(col::Origem));
    // Columns from index 3 on (the counts and the origin) are overwritten on conflict. The first
    // three form the conflict target, so the statement needs a unique index over stratum, item and
    // block.
    for (qsizetype i = 3; i < columns.size(); ++i)
        updates << QStringLiteral("%1 = excluded.%1").arg(columns[i]);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
            .arg(store::quoted(QString::fromUtf8(table::ResultadosQuarteirao)),
                 columns.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                 columns.mid(0, 3).join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));

    QList<QList<QVariant>> values;
    values.reserve(rows.size());
    for (const BlockResult& r : rows) {
        // The values follow the order of the columns list, with one placeholder each.
        QList<QVariant> v{r.stratum, r.item, r.block};
        for (int i = 0; i < kEnteredCounts; ++i)
            v << enteredCount(r.counts, i);
        v << r.origin;
        values << v;
    }
    // No cursors are remembered. If execForEach throws, leaving the scope rolls back every row of
    // the batch.
    store::Transaction transaction(connection, {});
    connection.execForEach(sql, values);
    transaction.commit();
}

bool removeBlockResult(store::Connection& connection, long long stratum, long long item,
                       const QString& block) {
    store::TableReader blocks(connection, QString::fromUtf8(table::ResultadosQuarteirao), kReader);
    // Where a key is stored twice, only its first row is found and removed.
    const int row = rowsOfBlocks(blocks).value({stratum, item, block}, -1);
    if (row < 0)
        return false;
    // The cursor's record numbers start at 1 while rowsOfBlocks counts from 0.
    blocks.setRecNo(row + 1);
    blocks.remove();
    return true;
}

QList<BlockLine> blockLines(const QList<ListedNeighbourhood>& neighbourhoods,
                            const QList<BlockResult>& storedOfStratum) {
    // The rows are all of one stratum, so the stratum part of the key is fixed at 0.
    QHash<BlockKey, BlockResult> stored;
    for (const BlockResult& r : storedOfStratum)
        stored.insert({0, r.item, r.block}, r);
    QList<BlockLine> out;
    QSet<BlockKey> shown;
    const auto add = [&](long long item, const QString& name, const QString& block, bool listed) {
        const BlockKey key{0, item, block};
        if (shown.contains(key))
            return;
        shown.insert(key);
        BlockLine line{item, name, block, listed, std::nullopt};
        if (const auto found = stored.constFind(key); found != stored.cend())
            line.stored = *found;
        out.append(line);
    };
    // For each neighbourhood, its listed blocks come first, then its stored blocks that were not
    // listed. For example, item 2 listing A and B with stored (2,B), (2,C) and (7,D) gives A, B
    // with its stored row, C unlisted, and D last with no name.
    for (const ListedNeighbourhood& n : neighbourhoods) {
        for (const QString& block : n.blocks)
            add(n.item, n.name, block, true);
        for (const BlockResult& r : storedOfStratum)
            if (r.item == n.item)
                add(r.item, n.name, r.block, false);
    }
    // Stored rows whose item matches no neighbourhood come last with an empty name; the shown set
    // keeps each key to one line.
    for (const BlockResult& r : storedOfStratum)
        add(r.item, QString(), r.block, false);
    return out;
}

QList<StratumBlocks> storedStrataWithBlocks(store::Connection& connection) {
    // The plan's blocks per stratum (the first plan row of a number counts).
    QHash<QString, long long> blocksInStratum;
    store::TableReader plan(connection, QString::fromUtf8(table::PlanoAmostral), kReader);
    plan.first();
    // The plan is walked with first and next, so asText and asInteger read the current row. A
    // stratum that appears again keeps its first value.
    for (int i = 0; i < plan.rowCount(); ++i) {
        const QString key = plan.asText(col::Estrato);
        if (!blocksInStratum.contains(key))
            blocksInStratum.insert(key, plan.asInteger(col::NumeroDeQuarteiroesNoEstrato));
        plan.next();
    }
    const QHash<QString, QList<StratumCounts>> blocks = blocksOfStrata(readBlockResults(connection));
    QList<StratumBlocks> out;
    store::TableReader consolidado(connection, QString::fromUtf8(table::Consolidado), kReader);
    consolidado.first();
    for (int i = 0; i < consolidado.rowCount(); ++i) {
        const QString key = consolidado.asText(col::Estrato);
        // A stratum missing from the plan gets 0 blocks, and one without stored block rows gets an
        // empty list.
        out.append({key, blocksInStratum.value(key), readCounts(consolidado), blocks.value(key)});
        consolidado.next();
    }
    return out;
}

// Recomputes the precision from what the store holds now, consolidated rows and block results
// together.
SurveyPrecision storedPrecision(store::Connection& connection) {
    return surveyPrecision(storedStrataWithBlocks(connection));
}

} // namespace korva::results
