#pragma once

// Systematic choice of the blocks to work in one neighbourhood, continuing the count from
// where the previous neighbourhood of the stratum left off (the carry).

#include <QList>
#include <QString>
#include <optional>

namespace korva::sampling {

inline constexpr const char* kSeparator = "  -  ";
QString toWork();    // "Quarteirões a trabalhar"
QString notToWork(); // "       Não levantar"

// The blocks of a list as it is stored (QuarteiroesATrabalhar), in list order, each as written:
// the numbers between the separators. The list of a neighbourhood not to be surveyed is empty. A
// list changed by hand is read the same when its hyphens keep a blank on each side or its numbers
// were put on lines of their own.
QStringList blocksOfList(const QString& list);

struct PickInput {
    QString startBlock; // the plan's start block (DBEditQuartInicial)
    QString carry;      // EditAux2
    QString blocks;     // blocks of the neighbourhood (DBEditQuart)
    QString interval;   // the plan's interval (DBEditIntervaloQuart)
    QString list;       // the list field as it stands: empty for the usual path
};

// What the calculation wrote, in step order; unset means untouched.
struct PickResult {
    std::optional<QString> list;        // QuarteiroesATrabalhar
    std::optional<QString> observation; // Observação
    std::optional<QString> carry;       // EditAux2
    std::optional<int> count;           // TotalQuartBairro
};

// Fills `out` step by step; throws KorvaError (the runtime's message) at the failing step. The
// list is started only from a carry that is a whole number, so nothing else is ever stored as a
// list of blocks.
void pickBlocks(const PickInput& in, PickResult& out);

// A neighbourhood of the stratum as stored, in stored order.
struct StoredNeighbourhood {
    QString blocks;      // Quarteirao
    QString observation; // Observação: empty until calculated
    QString list;        // QuarteiroesATrabalhar
};

// Where the next neighbourhood of a stratum starts: the carry passed on by the last of `stored`
// whose list is the one the usual path gives from its own first block, at this interval; the
// start block when none is. A neighbourhood not to be surveyed, a start typed by hand (its picks
// keep their decimals, or it starts beyond any carry the interval allows) and a list changed by
// hand pass nothing on. Never throws.
QString carryAfter(const QString& interval, const QString& startBlock,
                   const QList<StoredNeighbourhood>& stored);

// The neighbourhoods of a stratum calculated so far and the sum of their blocks (a count that is
// not a whole number adds nothing), to check against the plan.
struct Tally {
    int neighbourhoods = 0;
    long long blocks = 0;
};
Tally tally(const QList<StoredNeighbourhood>& stored);

} // namespace korva::sampling
