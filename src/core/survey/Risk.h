#pragma once

// The risk classes of the Ae. aegypti house index and Breteau index, and everything said about
// them, in one table: their bounds, their captions, their colours and the statements that select
// the strata of each class. The index views, the statistics, the charts, the package, the history
// and the state overview all take them from here.

#include <QString>
#include <array>
#include <optional>

namespace korva::results {

enum class Risk { Low, Medium, High };
inline constexpr std::array<Risk, 3> kRisks{Risk::Low, Risk::Medium, Risk::High};

struct Rgb {
    int red;
    int green;
    int blue;
};

struct RiskClass {
    Risk risk;
    // Bounds, inclusive: from 0 to 0.9, from 1 to 3.9, from 4 (no upper bound).
    double lower;
    std::optional<double> upper;
    const char* caption;      // "Baixo Risco": the statistics banner, the history, the overview
    const char* shortCaption; // "Baixo": the package window's legend, the overview's chart
    Rgb colour;               // green, yellow, red: the banner and every coloured cell
    Rgb legendColour;         // the package window's legend: lime green, yellow, red
    const char* houseFilter;  // the filter of the house index: "0% =< IIP <= 0,9%"
    const char* breteauFilter;
    const char* chartChoice; // the chart window's radio button: "Estratos com baixo risco"
    const char* chartTitle;  // and the title it gives the house index chart
};
const RiskClass& riskClass(Risk risk);

// The class of a stored index (one decimal): bounds compared exactly as the stored indices are
// (double precision), so a shown 0,9 is low. An index between two classes (above 0,9 and below 1,
// above 3,9 and below 4) has none.
std::optional<Risk> riskClassOf(long double index);
// The class of any index, the gaps closed: below 1 low, from 1 to below 4 medium, from 4 high.
Risk riskBand(double index);

QString riskCaption(Risk risk);
inline Rgb riskColour(Risk risk) {
    return riskClass(risk).colour;
}

// The index a filter selects by.
enum class RiskIndex { House, Breteau };
// "Select * from Indices": every stratum in the shared index view.
const QString& allIndicesQuery();
// "Select * from Indices where IIPaeg>=0 and IIPaeg<=0.9", and so on.
QString riskQuery(Risk risk, RiskIndex index = RiskIndex::House);

// Colours: the contrast of two colours (1 to 21), and black or white, whichever reads better on a
// fill.
double contrastRatio(const Rgb& a, const Rgb& b);
Rgb textColourOn(const Rgb& fill);

} // namespace korva::results
