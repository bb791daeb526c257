/*
 * Estimates a ratio index and its 95 % interval from block counts, then turns that estimate into
 * texts and a class check. estimateIndex sums the blocks, derives the degrees of freedom and
 * computes the linearised variance. It then picks a bounded scale for the interval. estimateTexts
 * and uncertainClass only read the Estimate it returns.
 */
#include "core/survey/Precision.h"

#include "core/numbers/NumberText.h"
#include "core/survey/Consolidation.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace korva::results {

// The 0.975 quantile leaves 2.5 % in each tail; with 1 degree of freedom it is about 12.71.
double tQuantile95(int degrees) {
    const boost::math::students_t distribution(static_cast<double>(degrees));
    return boost::math::quantile(distribution, 0.975);
}

Estimate estimateIndex(const QList<StratumSample>& strata, IndexKind kind) {
    Estimate out;
    int strataWithBlocks = 0;
    for (const StratumSample& s : strata) {
        for (const BlockRatio& b : s.blocks) {
            out.inspected += b.inspected;
            out.positives += b.positives;
        }
        out.blocks += static_cast<int>(s.blocks.size());
        if (!s.blocks.isEmpty())
            ++strataWithBlocks;
    }
    // Example: strata of 3 and 2 blocks plus one with no blocks give 5 − 2 = 3 degrees.
    out.degrees = out.blocks - strataWithBlocks;
    if (out.inspected == 0)
        return out; // nothing inspected: an index of 0 that says nothing
    const long double r = static_cast<long double>(out.positives) / static_cast<long double>(out.inspected);
    out.ratio = static_cast<double>(r);

    // Linearised variance: z = a − r·m per block, its spread within each stratum, each stratum
    // weighed by its finite population correction; a stratum of one block adds nothing.
    const long double m2 = static_cast<long double>(out.inspected) * static_cast<long double>(out.inspected);
    long double v = 0;
    for (const StratumSample& s : strata) {
        const auto n = static_cast<long double>(s.blocks.size());
        if (s.blocks.size() < 2)
            continue;
        // f is the sampling fraction n/N only when the stratum's block total covers the blocks
        // taken; otherwise, as when N is 0, there is no correction. With N = n, f = 1 and the
        // stratum adds no variance.
        const long double f =
            s.blocksInStratum >= s.blocks.size() ? n / static_cast<long double>(s.blocksInStratum) : 0;
        long double mean = 0;
        for (const BlockRatio& b : s.blocks)
            mean += static_cast<long double>(b.positives) - r * static_cast<long double>(b.inspected);
        mean /= n;
        long double squares = 0;
        for (const BlockRatio& b : s.blocks) {
            const long double d =
                static_cast<long double>(b.positives) - r * static_cast<long double>(b.inspected) - mean;
            squares += d * d;
        }
        // With M the total inspected, each stratum adds (1 − f)·n/(n − 1)·Σ(z − z̄)²/M².
        v += (1 - f) * n / (n - 1) * squares / m2;
    }
    out.variance = static_cast<double>(v);
    // Without degrees of freedom the variance is kept but no interval is set.
    if (out.degrees < 1)
        return out;

    const long double t = tQuantile95(out.degrees);
    const long double m = static_cast<long double>(out.inspected);
    if (out.positives == 0) {
        // Nothing found: the bound at which finding nothing in M buildings has a chance of 2.5 %.
        out.lower = 0;
        // Example with M = 100: the house upper bound is 1 − 0.025^(1/100) ≈ 0.036 and the Breteau
        // one is −ln 0.025/100 ≈ 0.037. The design effect and variation stay empty.
        out.upper = kind == IndexKind::House ? static_cast<double>(1 - std::pow(0.025L, 1 / m))
                                             : static_cast<double>(-std::log(0.025L) / m);
        return out;
    }
    const long double se = std::sqrt(v);
    // No spread between blocks gives no interval, and a house ratio of 1 has no logit.
    if (se == 0 || (kind == IndexKind::House && r >= 1))
        return out;
    if (kind == IndexKind::House) {
        // On the logit scale, so that the interval stays between 0 and 1.
        const long double logit = std::log(r / (1 - r));
        // Delta method: the standard error on the logit scale is se/(r(1 − r)).
        const long double half = t * se / (r * (1 - r));
        const auto expit = [](long double x) { return 1 / (1 + std::exp(-x)); };
        out.lower = static_cast<double>(expit(logit - half));
        out.upper = static_cast<double>(expit(logit + half));
        // This compares the variance with r(1 − r)/M, the variance of a simple random sample of M
        // buildings.
        out.designEffect = static_cast<double>(v / (r * (1 - r) / m));
    } else {
        // On the log scale, so that the interval stays above 0.
        const long double half = t * se / r;
        out.lower = static_cast<double>(r * std::exp(-half));
        out.upper = static_cast<double>(r * std::exp(half));
    }
    // The coefficient of variation se/r is reached only on the two positive branches that set an
    // interval.
    out.variation = static_cast<double>(se / r);
    return out;
}

namespace {

QString percentText(const std::optional<double>& ratio) {
    return ratio ? num::fixed(100.0L * *ratio, 1) : QString();
}

std::optional<Risk> shownClass(double ratio) {
    // The bound is rounded to one decimal in percent first, so the class matches the bound as
    // shown.
    return riskClassOf(num::roundFixed(100.0L * ratio, 1));
}

} // namespace

QString EstimateTexts::withInterval() const {
    // An empty lower bound text means there is no interval.
    if (lower.isEmpty())
        return index;
    return QStringLiteral("%1 (%2 – %3)").arg(index, lower, upper);
}

EstimateTexts estimateTexts(const Estimate& e) {
    EstimateTexts out;
    // The index comes from the counts through percent1, not from ratio, so it equals the stored
    // one-decimal index.
    out.index = num::fixed(num::percent1(e.positives, e.inspected), 1);
    out.lower = percentText(e.lower);
    out.upper = percentText(e.upper);
    if (e.designEffect)
        out.designEffect = num::fixed(*e.designEffect, 2);
    out.variation = percentText(e.variation);
    return out;
}

std::optional<bool> uncertainClass(const Estimate& e) {
    if (!e.lower || !e.upper)
        return std::nullopt;
    // A missing class on one side and a class on the other also count as different.
    return shownClass(*e.lower) != shownClass(*e.upper);
}

} // namespace korva::results
