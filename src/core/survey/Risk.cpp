/*
 * Keeps the three risk classes in one table and derives everything else from it: the lookups by
 * index, the captions, the SQL filters and the text colours. `riskClass` indexes the table by the
 * enum's integer value, so the table must stay in `Risk` order (Low, Medium, High). `riskClassOf`
 * leaves the gaps between classes unclassified, while `riskBand` closes them. `riskQuery` appends
 * the table's bounds to `allIndicesQuery`.
 */
#include "core/survey/Risk.h"

#include "core/store/Columns.h"

#include <algorithm>
#include <cmath>

namespace korva::results {

namespace {

// Order matters. `riskClass` indexes this array by `static_cast<int>(risk)`, and `riskBand` relies
// on the lower bounds rising. High has no upper bound, so every value of 4 or more matches it.
const RiskClass kClasses[] = {
    {Risk::Low,
     0,
     0.9,
     "Baixo Risco",
     "Baixo",
     {0, 128, 0},
     {0, 255, 0},
     "0% =< IIP <= 0,9%",
     "0% =< IB <= 0,9%",
     "Estratos com baixo risco",
     "Estratos com 0%=<IIP<=0.9%"},
    {Risk::Medium,
     1,
     3.9,
     "Médio Risco",
     "Médio",
     {255, 255, 0},
     {255, 255, 0},
     "1% =< IIP <= 3,9%",
     "1% =< IB <= 3,9%",
     "Estratos com médio risco",
     "Estratos com 1%=<IIP<=3.9%"},
    {Risk::High,
     4,
     std::nullopt,
     "Alto Risco",
     "Alto",
     {255, 0, 0},
     {255, 0, 0},
     "IIP >= 4%",
     "IB >= 4%",
     "Estratos com alto risco",
     "Estratos com IIP>=4%"},
};

// Converts an 8-bit channel to linear light with the sRGB transfer curve: 0 gives 0, 255 gives 1.
double linearLight(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weighted sum of the linear channels: black gives 0 and white gives 1.
double luminance(const Rgb& c) {
    return 0.2126 * linearLight(c.red) + 0.7152 * linearLight(c.green) + 0.0722 * linearLight(c.blue);
}

// A bound as the statements write it: "0.9", "4".
QString sqlNumber(double value) {
    // Uses 15 significant digits in 'g' format with no trailing zeros, so 0.9 gives "0.9" and 4
    // gives "4". `QString::number` always writes a point, whatever the locale.
    return QString::number(value, 'g', 15);
}

} // namespace

const RiskClass& riskClass(Risk risk) {
    return kClasses[static_cast<int>(risk)];
}

std::optional<Risk> riskClassOf(long double index) {
    // Narrowing to double first makes the comparison use the same precision as the stored bounds.
    const double x = static_cast<double>(index);
    for (const RiskClass& c : kClasses)
        if (x >= c.lower && (!c.upper || x <= *c.upper))
            return c.risk;
    // Reached for values in a gap (0.95, 3.95) and for negative values.
    return std::nullopt;
}

Risk riskBand(double index) {
    // Starting at Low keeps every index below 1, negatives included, in Low. The loop keeps the
    // last class whose lower bound is reached: 3.95 gives Medium and 4 gives High.
    Risk band = Risk::Low;
    for (const RiskClass& c : kClasses)
        if (index >= c.lower)
            band = c.risk;
    return band;
}

QString riskCaption(Risk risk) {
    return QString::fromUtf8(riskClass(risk).caption);
}

const QString& allIndicesQuery() {
    // Built once, on first use, as a function-local static.
    static const QString sql = QStringLiteral("Select * from %1").arg(table::Indices);
    return sql;
}

QString riskQuery(Risk risk, RiskIndex index) {
    const RiskClass& c = riskClass(risk);
    const QString column = QString::fromUtf8(index == RiskIndex::House ? col::IIPaeg : col::IBaeg);
    // For Medium by house index this gives "... where IIPaeg>=1 and IIPaeg<=3.9". High gets only
    // the lower bound.
    QString sql = allIndicesQuery() + QStringLiteral(" where %1>=%2").arg(column, sqlNumber(c.lower));
    if (c.upper)
        sql += QStringLiteral(" and %1<=%2").arg(column, sqlNumber(*c.upper));
    return sql;
}

double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 (same luminance) to 21 (white against black: 1.05 ÷ 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb textColourOn(const Rgb& fill) {
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    // A tie goes to black. For red {255,0,0}, the ratio against black is about 5.25 and against
    // white about 4.0, so black is chosen.
    return contrastRatio(fill, black) >= contrastRatio(fill, white) ? black : white;
}

} // namespace korva::results
