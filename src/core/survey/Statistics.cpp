/*
 * Turns the municipal sums and the per-stratum index lists into the statistics window's texts,
 * each with one decimal. `dispersion` derives each figure from the text of the one before it,
 * parsed back. `computeStatistics` takes the municipal indices and the risk class from
 * `summarize`.
 */
#include "core/survey/Statistics.h"

#include "core/survey/Survey.h"

#include "core/numbers/NumberText.h"

#include <cmath>

namespace korva::results {

namespace {

const QString kZero = QStringLiteral("0");

QString oneDecimal(long double value) {
    return num::fixed(value, 1);
}

} // namespace

Dispersion dispersion(const QList<double>& values) {
    Dispersion out;
    const auto n = static_cast<long double>(values.size());
    double s1 = 0;
    double s2 = 0;
    for (double x : values) {
        s1 += x;
        s2 += x * x;
    }
    // An empty list gives a mean of "0". The variance needs at least two values and uses the
    // sample formula (n − 1) over the running sums.
    out.mean = values.isEmpty() ? kZero : oneDecimal(static_cast<long double>(s1) / n);
    out.variance =
        values.size() < 2
            ? kZero
            : oneDecimal((static_cast<long double>(s2) - static_cast<long double>(s1) * s1 / n) / (n - 1));
    // Read back from what is shown.
    const long double variance = num::parseFloat(out.variance);
    // The variance is parsed back from its text, so 0.04 (shown as "0,0") parses to 0 and the
    // deviation becomes "0".
    out.deviation = variance > 0 ? oneDecimal(std::sqrt(variance)) : kZero;
    const long double mean = num::parseFloat(out.mean);
    // The coefficient of variation is the shown deviation over the shown mean, in percent: a mean
    // of "2,0" and a deviation of "1,5" give "75,0". A zero mean gives "0".
    out.variation = mean != 0 ? oneDecimal(num::parseFloat(out.deviation) / mean * 100) : kZero;
    return out;
}

Statistics computeStatistics(const StatisticsInput& in) {
    // `houseIndices` is left empty because only `iip`, `ib` and `situation` of the summary are
    // used here.
    const MunicipalSummary municipal =
        summarize({in.positiveBuildings, in.positiveContainers, in.inspected, {}});
    Statistics out;
    out.iipMunicipal = municipal.iip;
    out.iip = dispersion(in.iip);
    out.risk = municipal.situation;
    out.ibMunicipal = municipal.ib;
    out.ib = dispersion(in.ib);
    return out;
}

} // namespace korva::results
