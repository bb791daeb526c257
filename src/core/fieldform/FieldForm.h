#pragma once

// The field form of a survey: an ODK XForm (XForms 1.0 with the ODK extensions, as ODK Collect,
// KoBoToolbox, Enketo and ODK Web Forms read it) made from the plan, with which a field team
// records one block's results on a phone. The stratum, the neighbourhood and the block are chosen
// from the plan's lists, each list filtered by the choice before it; then come the thirteen counts
// of a block row, the agent and the date.

#include "core/store/Columns.h"
#include "core/survey/Consolidation.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <compare>

namespace korva::fieldform {

// The counts of a block row, in this order everywhere: the columns of Consolidado that the survey
// staff type (buildings inspected, buildings with each species by category, the containers of each
// type with Ae. aegypti, the containers with Ae. albopictus). They are the form's field names too.
inline constexpr int kCounts = results::kEnteredCounts;
inline constexpr const std::array<const char*, kCounts>& kCountFields = results::kEnteredCountColumns;
enum Count {
    Inspected,
    AegTB,
    AegOutros,
    AlbTB,
    AlbOutros,
    AegA1, // the seven container types with Ae. aegypti: AegA1 + 0 … AegA1 + 6
    AlbContainers = 12,
};
inline constexpr int kAegContainerTypes = 7;
using BlockCounts = std::array<int, kCounts>;
// What a count is, in words of the results grid: "Imóveis TB com Ae. aegypti", "Recipientes do tipo
// A1 com Ae. aegypti" …
QString countTitle(int count);

// The other fields of a submission, by name.
inline constexpr char kSurveyField[] = "Levantamento"; // the form id, repeated in the data
inline constexpr char kVersionField[] = "Versao";      // the form version, repeated in the data
inline constexpr const char* kStratumField = col::Estrato;
inline constexpr const char* kItemField = col::Item; // the neighbourhood, by its item number
inline constexpr const char* kBlockField = col::Quarteirao;
inline constexpr char kAgentField[] = "Agente";
inline constexpr char kDateField[] = "Data";

// A block of the plan: where a block row belongs.
struct BlockKey {
    int stratum = 0;
    int item = 0;  // the neighbourhood's Item
    QString block; // the block as listed in the neighbourhood's QuarteiroesATrabalhar
    auto operator<=>(const BlockKey&) const = default;
};
inline size_t qHash(const BlockKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.stratum, key.item, key.block);
}

// The plan as the form needs it.
struct PlanNeighbourhood {
    int item = 0;
    QString name;      // Bairro
    QString blockList; // QuarteiroesATrabalhar as stored: empty for a neighbourhood not to be surveyed
};
struct PlanStratum {
    int stratum = 0;
    QList<PlanNeighbourhood> neighbourhoods; // in stored order
};
struct FieldPlan {
    QString municipality;
    QString state;
    long long code = 0; // the municipality's code
    QString period;
    QList<PlanStratum> strata; // in stored order
};

// The blocks of the plan in list order, each once, with the neighbourhood's name: what the form
// offers. Neighbourhoods and strata without blocks are left out. Throws KorvaError when the plan has
// no block at all, or when a stratum number, or an item within a stratum, is repeated (the choices
// would not tell them apart).
struct PlanBlock {
    BlockKey key;
    QString neighbourhood;
};
QList<PlanBlock> planBlocks(const FieldPlan& plan);

// The form's id: the survey's, "korva-<code>-<period>", the same for every plan of the survey.
QString formId(const FieldPlan& plan);
// The form's version: a short hash of the form's own text, so it changes whenever the plan (or the
// form's layout) changes and stays the same otherwise.
QString formVersion(const FieldPlan& plan);
// "levantamento-<code>-<period>.xml", the period made safe for a file name.
QString formFileName(const FieldPlan& plan);

// The XForm of the plan (UTF-8). Throws KorvaError as planBlocks().
QByteArray xform(const FieldPlan& plan);

// A block as the form's choice value (a value holds no blanks and nothing XML must escape), and
// back; blockOfChoice(choiceOfBlock(b)) == b for every block text.
QString choiceOfBlock(const QString& block);
QString blockOfChoice(const QString& value);

} // namespace korva::fieldform
