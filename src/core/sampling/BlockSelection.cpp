#include "core/sampling/BlockSelection.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace korva::sampling {

using num::fixed;
using num::parseFloat;
using num::parseInt;

QString toWork() {
    return QStringLiteral("Quarteirões a trabalhar");
}
QString notToWork() {
    return QStringLiteral("       Não levantar");
}

QStringList blocksOfList(const QString& list) {
    static const QRegularExpression between(QStringLiteral("\\s+-\\s+|[\\r\\n]+"));
    QStringList blocks;
    for (const QString& part : list.split(between)) {
        const QString block = part.trimmed();
        if (!block.isEmpty())
            blocks << block;
    }
    return blocks;
}

namespace {

const QString separator = QString::fromLatin1(kSeparator);

// No neighbourhood has anywhere near this many blocks to work; more means a wrong interval or count.
constexpr long double kMostPicks = 100000;

// The stratum's interval at five decimals. Every pick moves on by it, so it must be positive, and
// the picks from `start` to `blocks` must stay a list a field team can work.
long double checkedInterval(const QString& text, long double start, long double blocks) {
    const long double interval = parseFloat(fixed(parseFloat(text), 5));
    if (!(interval > 0))
        throw KorvaError(QStringLiteral("O intervalo de quarteirões do estrato (%1) não é positivo: calcule "
                                        "o estrato de novo no Plano amostral.")
                             .arg(text));
    if ((blocks - start) / interval > kMostPicks)
        throw KorvaError(QStringLiteral("A lista passaria de %1 quarteirões: confira o número de quarteirões "
                                        "do bairro e o intervalo do estrato (%2).")
                             .arg(static_cast<long long>(kMostPicks))
                             .arg(text));
    return interval;
}

// The usual path: the list starts at the carry (or at 1 when the plan has no start block).
void fromCarry(const PickInput& in, PickResult& out) {
    const QString start = parseFloat(in.startBlock) >= 1 ? in.carry : QStringLiteral("1");
    const int s = parseInt(start);
    out.list = start;
    const int b = parseInt(in.blocks);
    if (s > b) {
        out.observation = notToWork();
        out.list = QString();
        out.count = 0;
        return;
    }
    out.observation = toWork();
    const long double interval = checkedInterval(in.interval, parseFloat(*out.list), b);
    double q = static_cast<double>(parseFloat(*out.list));
    QString text = *out.list;
    int count = 0;
    while (b >= q) {
        q = static_cast<double>(interval + q);
        if (b >= q)
            text += separator + QString::number(static_cast<long long>(std::trunc(q)));
        ++count;
    }
    out.list = text;
    out.count = count;
    // The first position past this neighbourhood, counted from its end. Blocks are numbered from
    // 1: a position that rounds to 0 is block 1.
    const QString carry = fixed(static_cast<long double>(q) - b, 0);
    out.carry = carry == QLatin1String("0") ? QStringLiteral("1") : carry;
}

// A start typed into the list by hand: fractional positions keep their decimals, the carry stays.
void fromTypedStart(const PickInput& in, PickResult& out) {
    out.observation = toWork();
    const long double interval = checkedInterval(in.interval, parseFloat(in.list), parseFloat(in.blocks));
    double q = static_cast<double>(parseFloat(in.list));
    QString text = in.list;
    int count = 0;
    while (parseFloat(in.blocks) >= q) {
        q = static_cast<double>(interval + q);
        if (parseFloat(in.blocks) >= q)
            text += separator + num::general(q);
        ++count;
    }
    out.list = text;
    out.count = count;
}

} // namespace

void pickBlocks(const PickInput& in, PickResult& out) {
    if (in.list.isEmpty())
        fromCarry(in, out);
    else
        fromTypedStart(in, out);
}

QString carryAfter(const QString& interval, const QString& startBlock,
                   const QList<StoredNeighbourhood>& stored) {
    const QString work = toWork();
    auto calculated = [&](const StoredNeighbourhood& n) {
        return n.observation == work && !n.list.isEmpty();
    };
    if (std::none_of(stored.cbegin(), stored.cend(), calculated))
        return startBlock;
    // A calculated list starts at a carry, which is at most the interval rounded (and at least 1),
    // or at the start block.
    long double widest = 1;
    try {
        widest = std::max(widest, parseFloat(fixed(parseFloat(interval), 0)));
    } catch (const KorvaError&) {
        return startBlock; // no interval: no list can be told calculated
    }
    if (num::isValidInt(startBlock))
        widest = std::max<long double>(widest, parseInt(startBlock));
    for (auto n = stored.crbegin(); n != stored.crend(); ++n) {
        if (!calculated(*n))
            continue;
        const QString first = n->list.section(separator, 0, 0);
        if (!num::isValidInt(first) || parseInt(first) < 0 || parseInt(first) > widest)
            continue;
        PickResult again;
        try {
            pickBlocks({QStringLiteral("1"), first, n->blocks, interval, QString()}, again);
        } catch (const KorvaError&) {
            continue;
        }
        if (again.list == n->list && again.carry)
            return *again.carry;
    }
    return startBlock;
}

Tally tally(const QList<StoredNeighbourhood>& stored) {
    Tally t;
    for (const auto& n : stored) {
        if (n.observation.isEmpty())
            continue;
        ++t.neighbourhoods;
        if (num::isValidInt(n.blocks))
            t.blocks += parseInt(n.blocks);
    }
    return t;
}

} // namespace korva::sampling
