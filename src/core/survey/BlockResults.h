#pragma once

// The field results typed (or collected on phones) block by block: the rows of ResultadosQuarteirao,
// one per block of a neighbourhood. A stratum with block rows gets its Consolidado counts as their
// sums ("Cálculo" writes them before it calculates); the blocks also tell how sure each index is.

#include "core/survey/Consolidation.h"
#include "core/survey/SurveyPrecision.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::store {
class Connection;
class Cursor;
} // namespace korva::store

namespace korva::results {

// Where a block row came from when it was typed in the program.
inline constexpr char kTypedOrigin[] = "digitado";
// The Origem of counts typed over a stored row whose Origem was `stored`: "digitado", followed by
// where the stored row was imported from when it was ("digitado sobre <origem>"), so that importing
// the same submission again leaves the correction as it is.
QString typedOrigin(const QString& stored);

struct BlockResult {
    long long stratum = 0;
    long long item = 0;   // the neighbourhood's item in DefinicaoQuart
    QString block;        // the block as its neighbourhood's list names it
    StratumCounts counts; // the thirteen entered counts (programmed unused)
    QString origin;
};

// Why a block row cannot be stored, naming the block; empty when it can: counts are never
// negative, and the buildings with each species (TB + Outros) are at most those inspected.
QString blockProblem(const BlockResult& row);
// The block as the messages name it: "estrato 1, item 2, quarteirão 12".
QString blockName(const BlockResult& row);

// Stores block rows, all or nothing, in one transaction: each replaces the stored row of its block
// (stratum, item, block) or is added. A row that blockProblem() refuses stops it before anything is
// written (KorvaError with the problem), and so does a row the table refuses (a block named by more
// than its column holds); nothing is stored then.
void storeBlockResults(store::Connection& connection, const QList<BlockResult>& rows);
// Removes the stored row of one block; nothing when it has none. True when a row went.
bool removeBlockResult(store::Connection& connection, long long stratum, long long item,
                       const QString& block);

// Every block row, in stored order, read with a cursor of this module's own.
QList<BlockResult> readBlockResults(store::Connection& connection);
// The current row of a cursor over ResultadosQuarteirao.
BlockResult readBlockResult(const store::Cursor& cursor);

// The block rows of each stratum, by its key (the stratum's number as text).
QHash<QString, QList<StratumCounts>> blocksOfStrata(const QList<BlockResult>& rows);
// The sums of each stratum's block rows in the store, by its key: the counts "Cálculo" gives its
// Consolidado row.
QHash<QString, StratumCounts> storedBlockSums(store::Connection& connection);
// The keys of the strata that have block rows in the store.
QSet<QString> strataWithBlockResults(store::Connection& connection);

// ---- The blocks of a stratum, as its grid shows them

// A neighbourhood of a stratum as its block definition lists it: its item, its name and the blocks
// of its list, in list order.
struct ListedNeighbourhood {
    long long item = 0;
    QString name;
    QStringList blocks;
};

// One block of a stratum: a block of a neighbourhood's list, or one not in the lists (drawn again
// in the field, or of a neighbourhood no longer defined), with its stored row when it has one.
struct BlockLine {
    long long item = 0;
    QString neighbourhood; // empty when no neighbourhood of the stratum has the item
    QString block;
    bool listed = true;
    std::optional<BlockResult> stored;
};

// Every block of a stratum: each neighbourhood in its order, the blocks of its list in list order
// and then its stored blocks that the list lacks, in stored order; last the stored blocks of items
// no neighbourhood has. A block is one line per (item, block): a list that names a block twice, or
// two neighbourhoods with the same item, give it once, under the first.
QList<BlockLine> blockLines(const QList<ListedNeighbourhood>& neighbourhoods,
                            const QList<BlockResult>& storedOfStratum);

// The survey as its precision sees it: every Consolidado stratum (stored order) with its plan's
// number of blocks, its stored counts and its block rows.
QList<StratumBlocks> storedStrataWithBlocks(store::Connection& connection);
SurveyPrecision storedPrecision(store::Connection& connection);

} // namespace korva::results
