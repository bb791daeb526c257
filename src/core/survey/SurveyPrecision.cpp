/*
 * Builds the precision of each stratum and of the municipality. `levelOf` sums a level's counts
 * and makes four estimates, one per species and index. It uses either the block-based
 * `estimateIndex`, which gives an interval, or a plain ratio of the Consolidado totals.
 * `surveyPrecision` calls it once per stratum, then once over all strata together; the
 * municipality uses the block path only when every stratum has blocks. Each `Positives` function
 * chooses the count that an index divides by the inspected buildings.
 */
#include "core/survey/SurveyPrecision.h"

#include "core/numbers/NumberText.h"

namespace korva::results {

namespace {

// The index of one species over the strata given, per block: inspected, then the positives.
using Positives = long long (*)(const StratumCounts&);

// The house-index positives for Ae. aegypti: buildings found positive in TB plus those in Outros.
long long aegBuildings(const StratumCounts& c) {
    return c.aegTB + c.aegOutros;
}
// The Breteau positives for Ae. aegypti: every container type added up.
long long aegContainers(const StratumCounts& c) {
    long long sum = 0;
    for (long long n : c.containers)
        sum += n;
    return sum;
}
long long albBuildings(const StratumCounts& c) {
    return c.albTB + c.albOutros;
}
long long albContainers(const StratumCounts& c) {
    return c.albContainers;
}

// Each stratum becomes one sample: its total block count plus an (inspected, positives) pair per
// block with results.
Estimate estimateOf(const QList<const StratumBlocks*>& strata, Positives positives, IndexKind kind) {
    QList<StratumSample> samples;
    for (const StratumBlocks* s : strata) {
        StratumSample sample{s->blocksInStratum, {}};
        for (const StratumCounts& b : s->blocks)
            sample.blocks.append({b.inspected, positives(b)});
        samples.append(sample);
    }
    return estimateIndex(samples, kind);
}

// The index alone, of counts without blocks: no interval.
Estimate pointEstimate(const QList<const StratumBlocks*>& strata, Positives positives) {
    // When nothing is inspected, `ratio` keeps its default value.
    Estimate e;
    for (const StratumBlocks* s : strata) {
        e.positives += positives(s->counts);
        e.inspected += s->counts.inspected;
    }
    if (e.inspected > 0)
        e.ratio = static_cast<double>(static_cast<long double>(e.positives) /
                                      static_cast<long double>(e.inspected));
    return e;
}

LevelPrecision levelOf(const QList<const StratumBlocks*>& strata, bool withBlocks) {
    LevelPrecision out;
    out.estimable = withBlocks;
    for (const StratumBlocks* s : strata) {
        // `blocks` counts the blocks with results. `programmed` and `inspected` come from the
        // Consolidado counts, not from the blocks.
        out.blocks += static_cast<int>(s->blocks.size());
        out.programmed += s->counts.programmed;
        out.inspected += s->counts.inspected;
    }
    // Chooses the estimation path once per level, for all four indices.
    const auto estimate = [&](Positives positives, IndexKind kind) {
        return withBlocks ? estimateOf(strata, positives, kind) : pointEstimate(strata, positives);
    };
    out.houseAeg = estimate(aegBuildings, IndexKind::House);
    out.breteauAeg = estimate(aegContainers, IndexKind::Breteau);
    out.houseAlb = estimate(albBuildings, IndexKind::House);
    out.breteauAlb = estimate(albContainers, IndexKind::Breteau);
    // The class is taken from the Ae. aegypti house index recomputed from the estimate's counts by
    // `num::percent1`, not from the estimate's `ratio`.
    out.risk = riskClassOf(num::percent1(out.houseAeg.positives, out.houseAeg.inspected));
    out.uncertain = uncertainClass(out.houseAeg);
    return out;
}

} // namespace

StratumCounts sumOfBlocks(const QList<StratumCounts>& blocks) {
    StratumCounts sum;
    // Adds the counts field by field; an empty list gives a default `StratumCounts`.
    for (const StratumCounts& b : blocks) {
        sum.inspected += b.inspected;
        sum.aegTB += b.aegTB;
        sum.aegOutros += b.aegOutros;
        sum.albTB += b.albTB;
        sum.albOutros += b.albOutros;
        for (int i = 0; i < kContainerTypes; ++i)
            sum.containers[i] += b.containers[i];
        sum.albContainers += b.albContainers;
    }
    return sum;
}

SurveyPrecision surveyPrecision(const QList<StratumBlocks>& strata) {
    SurveyPrecision out;
    QList<const StratumBlocks*> all;
    // Starts false when there are no strata, so an empty survey's municipality is not estimable.
    // It also turns false at the first stratum without blocks.
    bool everyStratum = !strata.isEmpty();
    for (const StratumBlocks& s : strata) {
        // A stratum is estimable exactly when it has block results; it is passed as a one-element
        // list.
        LevelPrecision level = levelOf({&s}, !s.blocks.isEmpty());
        level.key = s.key;
        level.blocksInStratum = s.blocksInStratum;
        out.strata.append(level);
        // These pointers refer to elements of `strata`, which is not modified during the call.
        all.append(&s);
        everyStratum = everyStratum && level.estimable;
    }
    // The municipality keeps an empty key and a `blocksInStratum` of 0.
    out.municipality = levelOf(all, everyStratum);
    return out;
}

} // namespace korva::results
