#pragma once

// The survey's results as one model. `consolidate` turns the counts entered for each stratum into
// every figure the consolidated calculation stores (each stratum completed with its indices, the
// municipal totals, the container shares); `summarize` gives the municipality's figures every
// output shows (the municipal house and Breteau indices, the risk situation, the strata in each
// class and their shares). Plain functions: Calculation.h reads and writes them in the tables.

#include "core/survey/Consolidation.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace korva::results {

// The counts entered for one stratum, and its key in the results tables (its number as text).
struct EnteredStratum {
    QString key;
    StratumCounts counts;
};

struct StratumResults {
    QString key;
    StratumCounts counts;
    StratumCompletion completion; // the columns of its Consolidado row the calculation writes
    StratumIndices indices;       // its Indices row
};

struct SurveyResults {
    QList<StratumResults> strata;                         // in the order entered
    ConsolidatedTotals totals;                            // the TotaisDoConsolidado row
    std::array<QString, kContainerTypes> containerShares; // the PercentuaisCriadouros row
};
SurveyResults consolidate(const QList<EnteredStratum>& strata);

// What the municipal figures rest on, as stored by the calculation.
struct SummaryInput {
    long long positiveBuildings = 0;  // sum of ImoveisComAegTotal over every stratum
    long long positiveContainers = 0; // sum of DepositoAegTotal over every stratum
    long long inspected = 0;          // TotalImoveisInspecionados (0 without the totals row)
    // The house index of every Indices row; none where the row has none (it is in no class).
    QList<std::optional<double>> houseIndices;
};

struct MunicipalSummary {
    QString iip; // "3,3"; "0" when nothing was inspected
    QString ib;
    std::optional<Risk> situation; // the class of the municipal IIP as shown; none between classes
    int strata = 0;                // every Indices row: what the class shares are of
    std::array<int, 3> classCounts{};
    // Each class's share of all strata, (n ÷ N) × 100 with two decimals ("%1f"); "0" without strata.
    std::array<QString, 3> classShares;
};
MunicipalSummary summarize(const SummaryInput& input);

} // namespace korva::results
