#pragma once

// The field form and the import of what the phones collected, against the stored survey: the plan
// the form is made from, the block rows an import is reviewed against, and the storing of a review.

#include "core/fieldform/ImportReview.h"
#include "core/survey/BlockResults.h"

#include <QList>

namespace korva::store {
class Connection;
} // namespace korva::store

namespace korva::fieldform {

// The plan as stored: the municipality, state, code and period of Cadastro, and the neighbourhoods
// of DefinicaoQuart grouped by stratum, strata and neighbourhoods in stored order.
FieldPlan storedFieldPlan(store::Connection& connection);

// A block row of the store as the import sees it, and back.
BlockRow blockRowOf(const results::BlockResult& stored);
results::BlockResult blockResultOf(const BlockRow& row);

// The block rows stored, in stored order.
QList<BlockRow> storedBlockRows(store::Connection& connection);

// The rows a review stores: the blocks it adds, then those it replaces.
QList<results::BlockResult> rowsToStore(const ImportReview& review);

// Stores what the review adds and replaces, all in one transaction, or nothing (KorvaError).
void storeImport(store::Connection& connection, const ImportReview& review);

} // namespace korva::fieldform
