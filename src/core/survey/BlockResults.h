#pragma once

// The field results typed (or collected on phones) block by block: the rows of ResultadosQuarteirao,
// one per block of a neighbourhood. A stratum with block rows gets its Consolidado counts as their
// sums ("Cálculo" writes them before it calculates); the blocks also tell how sure each index is.

#include "core/survey/Consolidation.h"
#include "core/survey/SurveyPrecision.h"

#include <QHash>
#include <QList>
#include <QString>

namespace korva::store {
class Connection;
class Cursor;
} // namespace korva::store

namespace korva::results {

// Where a block row came from when it was typed in the program.
inline constexpr char kTypedOrigin[] = "digitado";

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

// Every block row, in stored order, read with a cursor of this module's own.
QList<BlockResult> readBlockResults(store::Connection& connection);
// The current row of a cursor over ResultadosQuarteirao.
BlockResult readBlockResult(const store::Cursor& cursor);

// The block rows of each stratum, by its key (the stratum's number as text).
QHash<QString, QList<StratumCounts>> blocksOfStrata(const QList<BlockResult>& rows);

// The survey as its precision sees it: every Consolidado stratum (stored order) with its plan's
// number of blocks, its stored counts and its block rows.
QList<StratumBlocks> storedStrataWithBlocks(store::Connection& connection);
SurveyPrecision storedPrecision(store::Connection& connection);

} // namespace korva::results
