/*
 * Reads the survey plan and the block results from the store, and converts between stored block
 * results and the form's block rows. storedFieldPlan takes the municipality from the first
 * Cadastro row and groups the DefinicaoQuart rows into strata in order of first appearance.
 * blockRowOf and blockResultOf copy the key, the entered counts and the origin field by field.
 * storeImport writes the added and the replaced rows of a review in one call, and writes nothing
 * when the review changes nothing.
 */
#include "core/fieldform/FieldStore.h"

#include "core/store/Columns.h"
#include "core/store/Cursor.h"

namespace korva::fieldform {

namespace {

// This module reads tables with cursors of its own.
const QString kReader = QStringLiteral("DoFormulario");

} // namespace

FieldPlan storedFieldPlan(store::Connection& connection) {
    FieldPlan plan;
    store::TableReader cadastro(connection, QString::fromUtf8(table::Cadastro), kReader);
    // With no Cadastro row, the municipality, state and period stay empty and the code stays 0.
    if (!cadastro.isEmpty()) {
        cadastro.first();
        plan.municipality = cadastro.asText(col::Municipio);
        plan.state = cadastro.asText(col::UF);
        plan.code = cadastro.asInteger(col::CodigoMunicipio);
        plan.period = cadastro.asText(col::PeriodoDeExecucao);
    }
    store::TableReader def(connection, QString::fromUtf8(table::DefinicaoQuart), kReader);
    const int estrato = def.columnIndex(col::Estrato);
    const int item = def.columnIndex(col::Item);
    const int bairro = def.columnIndex(col::Bairro);
    const int list = def.columnIndex(col::QuarteiroesATrabalhar);
    // Rows of one stratum need not be adjacent: each row joins the stratum first seen with its
    // number, and neighbourhoods keep their row order.
    for (int row = 0; row < def.rowCount(); ++row) {
        const int stratum = def.rowValue(row, estrato).toInt();
        auto s = std::find_if(plan.strata.begin(), plan.strata.end(),
                              [stratum](const PlanStratum& p) { return p.stratum == stratum; });
        if (s == plan.strata.end()) {
            plan.strata.append(PlanStratum{stratum, {}});
            // Taken again after append, which may have moved the list's storage.
            s = plan.strata.end() - 1;
        }
        s->neighbourhoods.append(
            {def.rowValue(row, item).toInt(), def.rowText(row, bairro), def.rowText(row, list)});
    }
    return plan;
}

BlockRow blockRowOf(const results::BlockResult& stored) {
    BlockRow row;
    row.key = {static_cast<int>(stored.stratum), static_cast<int>(stored.item), stored.block};
    for (int i = 0; i < kCounts; ++i)
        row.counts[i] = static_cast<int>(results::enteredCount(stored.counts, i));
    row.origem = stored.origin;
    return row;
}

results::BlockResult blockResultOf(const BlockRow& row) {
    results::BlockResult out;
    out.stratum = row.key.stratum;
    out.item = row.key.item;
    out.block = row.key.block;
    for (int i = 0; i < kCounts; ++i)
        results::enteredCount(out.counts, i) = row.counts[i];
    out.origin = row.origem;
    return out;
}

QList<BlockRow> storedBlockRows(store::Connection& connection) {
    QList<BlockRow> out;
    for (const results::BlockResult& stored : results::readBlockResults(connection))
        out << blockRowOf(stored);
    return out;
}

QList<results::BlockResult> rowsToStore(const ImportReview& review) {
    QList<results::BlockResult> rows;
    // Added rows come before replacements, and both go to the store in one call.
    rows.reserve(review.added.size() + review.replaced.size());
    for (const Candidate& c : review.added)
        rows << blockResultOf(c.row);
    for (const Replacement& r : review.replaced)
        rows << blockResultOf(r.submission.row);
    return rows;
}

void storeImport(store::Connection& connection, const ImportReview& review) {
    if (!review.changesNothing())
        results::storeBlockResults(connection, rowsToStore(review));
}

} // namespace korva::fieldform
