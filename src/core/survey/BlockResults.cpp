#include "core/survey/BlockResults.h"

#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/Cursor.h"

namespace korva::results {

namespace {

// A cursor of this module's own over a whole table, as stored.
class TableReader : public store::Cursor {
public:
    TableReader(store::Connection& connection, const QString& table)
        : Cursor(connection, table + QStringLiteral("Quarteiroes")) {
        setTableName(table);
        open();
    }
};

QString blockName(const BlockResult& row) {
    return QStringLiteral("estrato %1, item %2, quarteirão %3")
        .arg(row.stratum)
        .arg(row.item)
        .arg(num::excerpt(row.block));
}

} // namespace

QString blockProblem(const BlockResult& row) {
    for (int i = 0; i < kEnteredCounts; ++i)
        if (enteredCount(row.counts, i) < 0)
            return QStringLiteral(
                       "O quarteirão (%1) tem %2 em '%3': contagens de imóveis e de recipientes não "
                       "podem ser negativas.")
                .arg(blockName(row))
                .arg(enteredCount(row.counts, i))
                .arg(QString::fromUtf8(enteredCountColumns()[i]));
    const StratumCounts& c = row.counts;
    const std::pair<const char*, long long> positives[] = {{"Ae. aegypti", c.aegTB + c.aegOutros},
                                                           {"Ae. albopictus", c.albTB + c.albOutros}};
    for (const auto& [species, n] : positives)
        if (n > c.inspected)
            return QStringLiteral("O quarteirão (%1) tem %2 imóveis com %3 (TB + Outros) e %4 inspecionados: "
                                  "os imóveis com larvas não podem passar dos inspecionados.")
                .arg(blockName(row))
                .arg(n)
                .arg(QLatin1String(species))
                .arg(c.inspected);
    return {};
}

BlockResult readBlockResult(const store::Cursor& cursor) {
    BlockResult r;
    r.stratum = cursor.asInteger(col::Estrato);
    r.item = cursor.asInteger(col::Item);
    r.block = cursor.asText(col::Quarteirao);
    r.counts = readEnteredCounts(cursor);
    r.origin = cursor.asText(col::Origem);
    return r;
}

QList<BlockResult> readBlockResults(store::Connection& connection) {
    TableReader blocks(connection, QString::fromUtf8(table::ResultadosQuarteirao));
    QList<BlockResult> out;
    out.reserve(blocks.rowCount());
    blocks.first();
    for (int i = 0; i < blocks.rowCount(); ++i) {
        out.append(readBlockResult(blocks));
        blocks.next();
    }
    return out;
}

QHash<QString, QList<StratumCounts>> blocksOfStrata(const QList<BlockResult>& rows) {
    QHash<QString, QList<StratumCounts>> out;
    for (const BlockResult& r : rows)
        out[QString::number(r.stratum)].append(r.counts);
    return out;
}

QList<StratumBlocks> storedStrataWithBlocks(store::Connection& connection) {
    // The plan's blocks per stratum (the first plan row of a number counts).
    QHash<QString, long long> blocksInStratum;
    TableReader plan(connection, QString::fromUtf8(table::PlanoAmostral));
    plan.first();
    for (int i = 0; i < plan.rowCount(); ++i) {
        const QString key = plan.asText(col::Estrato);
        if (!blocksInStratum.contains(key))
            blocksInStratum.insert(key, plan.asInteger(col::NumeroDeQuarteiroesNoEstrato));
        plan.next();
    }
    const QHash<QString, QList<StratumCounts>> blocks = blocksOfStrata(readBlockResults(connection));
    QList<StratumBlocks> out;
    TableReader consolidado(connection, QString::fromUtf8(table::Consolidado));
    consolidado.first();
    for (int i = 0; i < consolidado.rowCount(); ++i) {
        const QString key = consolidado.asText(col::Estrato);
        out.append({key, blocksInStratum.value(key), readCounts(consolidado), blocks.value(key)});
        consolidado.next();
    }
    return out;
}

SurveyPrecision storedPrecision(store::Connection& connection) {
    return surveyPrecision(storedStrataWithBlocks(connection));
}

} // namespace korva::results
