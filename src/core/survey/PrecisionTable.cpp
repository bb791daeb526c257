/*
 * Builds the precision table's text lines: one per stratum, then a final Município line. Each line
 * holds the block counts, the buildings, the risk class and the four indices, plus the design
 * effect and variation of the aegypti house index.
 */
#include "core/survey/PrecisionTable.h"

#include "core/survey/Risk.h"

namespace korva::results {

namespace {

QString indexText(const Estimate& estimate, const LevelPrecision& level) {
    const EstimateTexts texts = estimateTexts(estimate);
    // A single estimable block gets a note in place of an interval.
    if (level.estimable && level.blocks == 1)
        return QStringLiteral("%1 (1 quarteirão)").arg(texts.index);
    return level.estimable ? texts.withInterval() : texts.index;
}

QStringList line(const LevelPrecision& level, bool stratum, long long blocksInStratum) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(kPrecisionColumns.size()));
    QString risk;
    if (level.risk)
        risk = QString::fromUtf8(riskClass(*level.risk).shortCaption);
    if (level.uncertain.value_or(false))
        risk += QStringLiteral(" (incerta)");
    QString designEffect;
    QString variation;
    if (level.estimable) {
        const EstimateTexts house = estimateTexts(level.houseAeg);
        designEffect = house.designEffect;
        variation = house.variation;
    } else {
        // When no estimate can be made, the design effect column carries a note instead:
        // kWithoutBlocks for a stratum or for a municipality without blocks, kSomeWithoutBlocks
        // otherwise.
        designEffect = QString::fromUtf8(stratum || level.blocks == 0 ? kWithoutBlocks : kSomeWithoutBlocks);
    }
    out << (stratum ? level.key : QStringLiteral("Município")) << QString::number(blocksInStratum)
        << QString::number(level.blocks) << QString::number(level.programmed)
        << QString::number(level.inspected) << risk << indexText(level.houseAeg, level)
        << indexText(level.breteauAeg, level) << indexText(level.houseAlb, level)
        << indexText(level.breteauAlb, level) << designEffect << variation;
    return out;
}

} // namespace

QList<QStringList> precisionLines(const SurveyPrecision& precision) {
    QList<QStringList> out;
    // With no strata there are no lines at all, not even the Município line.
    if (precision.strata.isEmpty())
        return out;
    long long blocksInStrata = 0;
    for (const LevelPrecision& s : precision.strata) {
        out.append(line(s, true, s.blocksInStratum));
        // The Município line's count of blocks in strata is the sum of these counts over all
        // strata.
        blocksInStrata += s.blocksInStratum;
    }
    out.append(line(precision.municipality, false, blocksInStrata));
    return out;
}

} // namespace korva::results
