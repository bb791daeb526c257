#pragma once

// The precision of a whole survey: for each stratum and for the municipality, the house and
// Breteau indices of both species with their 95 % intervals, from the results typed (or collected)
// block by block. A stratum without block results keeps its typed totals and has no interval; the
// municipality has intervals only when every stratum has block results.

#include "core/survey/Consolidation.h"
#include "core/survey/Precision.h"

#include <QList>
#include <QString>
#include <optional>

namespace korva::results {

// One stratum as the survey knows it: its key (the number as text), the blocks it has in all (the
// plan's NumeroDeQuarteiroesNoEstrato), its counts as its Consolidado row holds them (typed, or
// the sums of its blocks), and the counts of each block with results (none: typed as totals).
struct StratumBlocks {
    QString key;
    long long blocksInStratum = 0;
    StratumCounts counts;
    QList<StratumCounts> blocks;
};

// The counts of a stratum's blocks added up: what its Consolidado row holds when it has blocks.
StratumCounts sumOfBlocks(const QList<StratumCounts>& blocks);

// Each index is the one the consolidated calculation gives (from the counts of the Consolidado
// rows); its interval, design effect and coefficient of variation come from the blocks, where the
// stratum (or, for the municipality, every stratum) has them.
struct LevelPrecision {
    QString key;                   // the stratum's number; empty for the municipality
    int blocks = 0;                // blocks with results
    long long blocksInStratum = 0; // 0 for the municipality
    long long programmed = 0;
    long long inspected = 0;
    bool estimable = false; // it has block results (the municipality: every stratum has)
    Estimate houseAeg;
    Estimate breteauAeg;
    Estimate houseAlb;
    Estimate breteauAlb;
    // The class of the house index of Ae. aegypti, from the index as shown; uncertain when its
    // interval's bounds fall in different classes (none without an interval).
    std::optional<Risk> risk;
    std::optional<bool> uncertain;
};

struct SurveyPrecision {
    QList<LevelPrecision> strata; // in the order given
    LevelPrecision municipality;
};
SurveyPrecision surveyPrecision(const QList<StratumBlocks>& strata);

} // namespace korva::results
