/*
 * Computes a stratum's sample plan: each value is stored in `out` as fixed-decimal text, and later
 * steps read their numbers back from that text, so each rounding carries forward. drawStartBlock
 * gets its randomness from the caller.
 */
#include "core/sampling/SamplePlan.h"

#include "core/numbers/NumberText.h"

namespace korva::sampling {

using num::divide;
using num::fixed;
using num::parseFloat;

void computeSampleSize(const QString& buildings, SampleSize& out) {
    const long double n = parseFloat(buildings);
    out.baseValue = n >= 8100 ? QStringLiteral("450") : QStringLiteral("250");
    const long double a = parseFloat(*out.baseValue);
    // With 1000 buildings the base is 250 and the size is 250 / (250/1000 + 1) = 200, stored as
    // "200".
    out.sampleSize = fixed(divide(a, divide(a, n) + 1), 0);
}

void computeBlockParameters(const QString& buildings, const QString& blocks, const QString& sampleSize,
                            BlockParameters& out) {
    const long double n = parseFloat(buildings);
    out.divisor = n >= 8100 ? QStringLiteral("5") : QStringLiteral("2");
    long double q = parseFloat(blocks);
    out.ratio2 = fixed(divide(n, q), 2);
    out.ratio0 = fixed(divide(parseFloat(buildings), parseFloat(blocks)), 0);
    // A negative difference means ratio0 was rounded down, so the estimate rounds ratio2 plus one
    // instead: 1000 buildings over 300 blocks give "3.33", "3" and estimate "4".
    out.difference = fixed(parseFloat(*out.ratio0) - parseFloat(*out.ratio2), 2);
    // N / Q rounded to two decimals, then up to a whole number.
    out.estimate = parseFloat(*out.difference) >= 0 ? *out.ratio0 : fixed(parseFloat(*out.ratio2) + 1, 0);

    const long double t = parseFloat(sampleSize);
    const long double e = parseFloat(*out.estimate);
    const long double k = parseFloat(*out.divisor);
    out.blocksToSample = fixed(divide(t, divide(e, k)), 0);

    const long double b = parseFloat(*out.blocksToSample);
    q = parseFloat(blocks);
    out.percentSampled = fixed(divide(b * 100, q), 1);
    out.interval = fixed(divide(q, b), 5);
    out.startBlockRange = num::parseInt(fixed(parseFloat(*out.interval), 0));
}

QString drawStartBlock(int m, const std::function<int(int)>& below) {
    // below(2) is always drawn, after r1 when m > 0, so a seeded sequence advances in that order.
    const int r1 = m > 0 ? below(m) : 0;
    const int r2 = below(2);
    const int s = r1 + r2;
    return s == 0 ? QStringLiteral("1") : QString::number(s);
}

} // namespace korva::sampling
