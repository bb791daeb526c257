#pragma once

// How sure an index is. The survey draws city blocks within strata, so an index is a ratio of two
// sums over the blocks taken (buildings with larvae, or positive containers, over buildings
// inspected), and its precision follows from how the blocks of each stratum differ: the
// linearised variance of a ratio, blocks as sampling units within strata, with the finite
// population correction of each stratum. Plain functions over the counts of the blocks.

#include <QList>
#include <QString>
#include <optional>

namespace korva::results {

// One block's counts: buildings inspected and the positives counted (buildings with the species,
// or positive containers).
struct BlockRatio {
    long long inspected = 0;
    long long positives = 0;
};

// The blocks of one stratum with results, and the blocks the stratum has in all (its plan's
// NumeroDeQuarteiroesNoEstrato).
struct StratumSample {
    long long blocksInStratum = 0;
    QList<BlockRatio> blocks;
};

// The house index is a proportion of buildings; the Breteau index counts containers per
// building and has no upper bound.
enum class IndexKind { House, Breteau };

struct Estimate {
    double ratio = 0;        // Σ positives ÷ Σ inspected; 0 when nothing was inspected
    long long positives = 0; // Σ positives over the blocks taken
    long long inspected = 0; // Σ inspected over the blocks taken
    int blocks = 0;          // blocks with results
    int degrees = 0;         // degrees of freedom: blocks − strata with blocks
    double variance = 0;     // of the ratio
    // The 95 % interval, as ratios; none where it cannot be estimated (no degrees of freedom,
    // nothing inspected, or no spread between blocks of a positive index).
    std::optional<double> lower;
    std::optional<double> upper;
    // The design effect (house index only) and the coefficient of variation, where the index is
    // positive and has an interval.
    std::optional<double> designEffect;
    std::optional<double> variation;
};

// The index over the strata given (one stratum for a stratum's own figures, every stratum for
// the municipality's).
Estimate estimateIndex(const QList<StratumSample>& strata, IndexKind kind);

// An estimate as it is shown: the index and its bounds in percent with one decimal (the index the
// one-decimal percentage every index is), the design effect with two decimals, the coefficient of
// variation in percent with one decimal; empty where there is none.
struct EstimateTexts {
    QString index;
    QString lower;
    QString upper;
    QString designEffect;
    QString variation;
    // "3,3 (1,9 – 5,4)", or the index alone without an interval.
    QString withInterval() const;
};
EstimateTexts estimateTexts(const Estimate& estimate);

// Whether the risk class of a house index is uncertain: its interval's bounds, as shown, fall in
// different classes. None without an interval.
std::optional<bool> uncertainClass(const Estimate& estimate);

// The two-sided 95 % quantile of Student's t for the degrees of freedom (at least 1).
double tQuantile95(int degrees);

} // namespace korva::results
