#pragma once

// The precision of a survey as it is shown and printed: a line per stratum, then the
// municipality's, each a text per column. The "Precisão" sub-tab and its report show these
// columns, in this order.

#include "core/survey/SurveyPrecision.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace korva::results {

struct PrecisionColumn {
    const char* name;    // the column's name, as a report's field names it
    const char* heading; // its heading on the sub-tab ("\n" between its lines); "aeg." and "alb."
                         // the species, the design effect and CV those of the IIP of Ae. aegypti
};

inline constexpr std::array<PrecisionColumn, 12> kPrecisionColumns{{
    {"Estrato", "Estrato"},
    {"QuarteiroesNoEstrato", "Quart. no\nestrato"},
    {"Quarteiroes", "Quart. com\nresultados"},
    {"ImoveisProgramados", "Imóveis\nprog."},
    {"ImoveisInspecionados", "Imóveis\ninsp."},
    {"Classe", "Classe de\nrisco"},
    {"IIPaeg", "IIP aeg. (%)\nIC 95 %"},
    {"IBaeg", "IB aeg.\nIC 95 %"},
    {"IIPalb", "IIP alb. (%)\nIC 95 %"},
    {"IBalb", "IB alb.\nIC 95 %"},
    {"EfeitoDesenho", "Efeito do\ndesenho"},
    {"CV", "CV do\nIIP (%)"},
}};

// The place of each column in a line.
enum PrecisionColumnIndex {
    kPrecisionStratum,
    kPrecisionBlocksInStratum,
    kPrecisionBlocks,
    kPrecisionProgrammed,
    kPrecisionInspected,
    kPrecisionClass,
    kPrecisionHouseAeg,
    kPrecisionBreteauAeg,
    kPrecisionHouseAlb,
    kPrecisionBreteauAlb,
    kPrecisionDesignEffect,
    kPrecisionVariation,
};

// What stands where a level's precision would be when it has none.
inline constexpr char kWithoutBlocks[] = "sem resultados por quarteirão";
// The municipality, when some strata (not all) have block results.
inline constexpr char kSomeWithoutBlocks[] = "faltam estratos por quarteirão";

// The lines of a survey: each stratum in its order, then "Município"; none for a survey without
// strata. An index shows with its interval ("3,3 (1,9 – 5,4)"), or, for a level of one block,
// "3,3 (1 quarteirão)" where its interval would be, or alone. The class is that of the IIP of Ae.
// aegypti ("Baixo", "Médio", "Alto"), "(incerta)" added when its interval reaches another class. A level
// without block results says so where its design effect would be (kWithoutBlocks, kSomeWithoutBlocks). The
// municipality's blocks in the strata are those of every stratum.
QList<QStringList> precisionLines(const SurveyPrecision& precision);

} // namespace korva::results
