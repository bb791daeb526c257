/*
 * `consolidate` completes each entered stratum, adds it to the totals and then takes the container
 * shares from those totals. `summarize` formats the municipal indices, classifies the municipal
 * IIP and counts the strata in each class.
 */
#include "core/survey/Survey.h"

#include "core/numbers/NumberText.h"

namespace korva::results {

SurveyResults consolidate(const QList<EnteredStratum>& strata) {
    SurveyResults out;
    out.strata.reserve(strata.size());
    for (const EnteredStratum& s : strata) {
        // The completion is computed once and used both in the stratum's results and in the
        // totals.
        StratumResults r{s.key, s.counts, completeStratum(s.counts), stratumIndices(s.counts)};
        out.totals.add(r.counts, r.completion);
        out.strata.append(r);
    }
    // The shares are taken after the loop, from the totals of all strata.
    out.containerShares = containerShareTexts(out.totals);
    return out;
}

MunicipalSummary summarize(const SummaryInput& input) {
    MunicipalSummary out;
    out.iip = municipalIndexText(input.positiveBuildings, input.inspected);
    out.ib = municipalIndexText(input.positiveContainers, input.inspected);
    // The class comes from the index as shown, parsed back: "0,9" is Low, and a shown value in a
    // gap has no class.
    out.situation = riskClassOf(num::parseFloat(out.iip));
    out.strata = static_cast<int>(input.houseIndices.size());
    // Strata with no index, or with one in a gap, count in `strata` but in no class, so the shares
    // can add up to less than 100.
    for (const std::optional<double>& iip : input.houseIndices)
        if (iip)
            if (const auto risk = riskClassOf(*iip))
                ++out.classCounts[static_cast<size_t>(*risk)];
    // Each share is count ÷ strata × 100; for example, 2 of 8 strata gives 25. With no strata
    // every share is "0", which avoids a division by zero.
    for (size_t i = 0; i < out.classShares.size(); ++i)
        out.classShares[i] = out.strata == 0
                                 ? QStringLiteral("0")
                                 : num::format("%1f", static_cast<long double>(out.classCounts[i]) /
                                                          static_cast<long double>(out.strata) * 100);
    return out;
}

} // namespace korva::results
