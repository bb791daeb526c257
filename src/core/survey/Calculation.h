#pragma once

// "Cálculo" over the store, and what the store holds of its results: the rows it completes and
// writes, read from the tables themselves, and whether they are those the counts stored now give.

#include "core/store/Columns.h"
#include "core/survey/Consolidation.h"
#include "core/survey/Survey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace korva::store {
class Connection;
class TDataModule1;
} // namespace korva::store

namespace korva::results {

// The consolidated calculation through the data module's cursors, in one transaction: the counts
// are read again from the file first (after a grid edit still pending is stored), so the results
// are those of the counts stored, whatever the windows loaded earlier. A stratum with block rows
// (ResultadosQuarteirao) first gets their sums as its counts; one without keeps its typed totals. Each
// stratum's indices go into the Indices row of the same stratum over the whole table, whatever risk filter
// narrows the shared index view (a stratum without one gets one); the view then shows what it showed before,
// reloaded. A negative count stops it, naming the stratum and the column; nothing is stored then.
void calculate(store::TDataModule1& d);

// ---- The stored results

// One Consolidado row: the typed counts (an empty count is 0) and the columns the calculation
// completes, as stored (null when never written).
struct StoredStratum {
    QString key; // Estrato as text; empty when it has none
    StratumCounts counts;
    QVariant aegTotal;
    QVariant albTotal;
    QVariant containerTotal;
    QVariant critica;
};

// The columns of an Indices row that the calculation writes, in this order.
inline constexpr std::array<const char*, 17> kCalculatedIndexColumns{col::ImoveisInspecionados,
                                                                     col::ImoveisComAegTB,
                                                                     col::ImoveisComAegOutros,
                                                                     col::ImoveisComAlbTB,
                                                                     col::ImoveisComAlbOutros,
                                                                     col::PerdaNaAmostra,
                                                                     col::IIPaeg,
                                                                     col::IIPalb,
                                                                     col::IBaeg,
                                                                     col::IBalb,
                                                                     col::A1,
                                                                     col::A2,
                                                                     col::B,
                                                                     col::C,
                                                                     col::D1,
                                                                     col::D2,
                                                                     col::E};

// One Indices row as stored.
struct StoredIndex {
    QString key; // Estrato as text
    QVariant stratum;
    QVariant programmed;
    std::array<QVariant, kCalculatedIndexColumns.size()> calculated;
    QVariant column(const char* name) const;
};

// The TotaisDoConsolidado row as stored.
struct StoredTotals {
    QVariant strata;
    QVariant programmed;
    QVariant inspected;
    std::array<QVariant, kContainerTypes> containers;
    QVariant containerTotal;
};

struct StoredCalculation {
    QList<StoredStratum> consolidado; // stored order
    // The sums of the block rows of each stratum that has some, by its key.
    QHash<QString, StratumCounts> blockSums;
    std::optional<StoredTotals> totals; // none before the first calculation
    // The PercentuaisCriadouros texts; none without its row.
    std::optional<std::array<QString, kContainerTypes>> shares;
    QList<StoredIndex> indices; // every Indices row, stored order
};

// What the tables hold, read with cursors of this module's own: what the windows' cursors show (a
// risk filter, an edit still pending) does not change it.
StoredCalculation readStoredCalculation(store::Connection& connection);

// Whether "Cálculo" has run since the counts last changed: pressing it now would write exactly
// what is stored (the block sums of the strata with block rows, every completed Consolidado column, the
// totals row, the Indices row of every stratum and the container shares).
bool calculationIsCurrent(const StoredCalculation& stored);

// What the municipality's figures rest on, from what the tables hold (the completed counts of
// every stratum, the totals row and the house index of every Indices row), and those figures.
SummaryInput summaryInput(const StoredCalculation& stored);
MunicipalSummary summarize(const StoredCalculation& stored);

enum class CalculationState {
    Current,         // the results are those of the stored counts
    NeverCalculated, // "Cálculo" never ran (no totals row)
    ChangedSince,    // counts (or results) changed after the last calculation
};
CalculationState calculationState(const StoredCalculation& stored);

} // namespace korva::results
