/*
 * Runs the survey calculation and tells whether its stored results still match the stored counts.
 * calculate() works inside one transaction: it posts pending edits, writes each stratum's block
 * sums over its Consolidado counts, rereads Consolidado, refuses negative counts and hands the
 * counts to consolidate(). It then writes the completed Consolidado columns, the totals row, one
 * Indices row per stratum and the container shares. readStoredCalculation() reads those tables
 * back with cursors named kReader, and calculationIsCurrent() recomputes from that snapshot,
 * pairing Indices rows with strata exactly as calculate() does, so the two must change together.
 */
#include "core/survey/Calculation.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/Cursor.h"
#include "core/store/DataModule.h"
#include "core/store/Transaction.h"
#include "core/survey/BlockResults.h"

#include <QHash>
#include <cstdint>

namespace korva::results {

namespace {

using store::Cursor;

// The stratum's key in the results tables: its number as text (empty when it has none).
QString stratumKey(const Cursor& cursor, int row, int column) {
    return cursor.rowText(row, column);
}

// Counts of buildings and containers are never negative: a negative one stops the calculation.
void requireCounts(const StratumCounts& counts, const QString& stratum) {
    // Builds the message from the column name and its value; a stratum with an empty key is named
    // "sem número".
    const auto refuse = [&stratum](const char* column, long long value) {
        throw KorvaError(QStringLiteral("O estrato %1 tem %2 em '%3': contagens de imóveis e de recipientes "
                                        "não podem ser negativas. Corrija a contagem e calcule de novo; "
                                        "nada foi gravado.")
                             .arg(stratum.isEmpty() ? QStringLiteral("sem número") : stratum)
                             .arg(value)
                             .arg(QLatin1String(column)));
    };
    // ImoveisProgramados is checked before the entered counts, so only the first negative value
    // found, in this order, is reported.
    if (counts.programmed < 0)
        refuse(col::ImoveisProgramados, counts.programmed);
    for (int i = 0; i < kEnteredCounts; ++i)
        if (enteredCount(counts, i) < 0)
            refuse(enteredCountColumns()[i], enteredCount(counts, i));
}

// Compares only the kEnteredCounts entered counts; programmed is ignored, so a stratum whose block
// sums differ only there counts as unchanged.
bool sameEnteredCounts(const StratumCounts& a, const StratumCounts& b) {
    for (int i = 0; i < kEnteredCounts; ++i)
        if (enteredCount(a, i) != enteredCount(b, i))
            return false;
    return true;
}

// The values of an Indices row the calculation writes, in kCalculatedIndexColumns' order.
std::array<double, kCalculatedIndexColumns.size() - 1> indexValues(const StratumIndices& x) {
    // Sixteen values whose order must match kCalculatedIndexColumns from its second entry on; its
    // first entry is the inspected count, which IndexColumns::write() sets as an integer.
    return {x.aegTB, x.aegOutros, x.albTB,    x.albOutros, x.loss,     x.iipAeg,   x.iipAlb,   x.ibAeg,
            x.ibAlb, x.types[0],  x.types[1], x.types[2],  x.types[3], x.types[4], x.types[5], x.types[6]};
}

// The Indices columns the calculation writes (kCalculatedIndexColumns), found once for every row.
class IndexColumns {
public:
    // Looks up every calculated column once per cursor, so write() costs no name lookups per
    // stratum.
    explicit IndexColumns(const Cursor& indices) {
        for (size_t i = 0; i < columns_.size(); ++i)
            columns_[i] = indices.columnIndex(QLatin1String(kCalculatedIndexColumns[i]));
    }

    // The Indices row of one stratum receives its indices.
    void write(Cursor& indices, const StratumResults& s) const {
        // columns_[0] takes the inspected count and columns_[i + 1] takes indexValues()[i], so the
        // arrays stay offset by one.
        indices.setInteger(columns_[0], s.counts.inspected);
        const auto values = indexValues(s.indices);
        for (size_t i = 0; i < values.size(); ++i)
            indices.setFloat(columns_[i + 1], values[i]);
    }

private:
    std::array<int, kCalculatedIndexColumns.size()> columns_;
};

// A stored whole number equal to the one the calculation writes (an empty column never is).
bool storedAs(const QVariant& stored, long long expected) {
    // A null column is never equal, even to zero, so a stratum never calculated reads as changed.
    return !stored.isNull() && stored.toLongLong() == expected;
}

bool storedAs(const QVariant& stored, double expected) {
    // Exact equality with no tolerance: any stored value that differs from the freshly computed
    // double, however slightly, makes the calculation read as changed.
    return !stored.isNull() && stored.toDouble() == expected;
}

// This module reads tables with cursors of its own.
const QString kReader = QStringLiteral("Armazenado");

// A stratum with block rows gets their sums as its counts (rows already holding them are left
// alone), written through a cursor of this module's own: the shared one reads them afterwards.
void writeBlockSums(store::Connection& connection, const QHash<QString, StratumCounts>& sums) {
    // With no block rows anywhere no cursor is opened.
    if (sums.isEmpty())
        return;
    store::TableReader consolidado(connection, table::Consolidado, kReader);
    const int estrato = consolidado.columnIndex(col::Estrato);
    const EnteredCountReader counts(consolidado);
    for (int row = 0; row < consolidado.rowCount(); ++row) {
        const QString key = stratumKey(consolidado, row, estrato);
        const auto found = sums.constFind(key);
        // Strata without block rows, and rows already holding the sums, are skipped. Example:
        // blocks of stratum "3" inspected 40 and 35, Consolidado holds 70, so the row is rewritten
        // with 75.
        if (found == sums.cend() || sameEnteredCounts(counts.read(row), *found))
            continue;
        // setRecNo() is 1-based, hence row + 1.
        consolidado.setRecNo(row + 1);
        consolidado.edit();
        for (int i = 0; i < kEnteredCounts; ++i) {
            const long long sum = enteredCount(*found, i);
            // The sums are long long but the column holds 32-bit integers; a larger sum throws
            // before commit() is reached.
            if (sum > INT32_MAX)
                throw KorvaError(
                    QStringLiteral("Os quarteirões do estrato %1 somam %2 em '%3', mais do que o "
                                   "consolidado comporta (2147483647); nada foi gravado.")
                        .arg(key)
                        .arg(sum)
                        .arg(QLatin1String(enteredCountColumns()[i])));
            consolidado.setInteger(counts.column(i), sum);
        }
        consolidado.post();
    }
}

} // namespace

// ---- The calculation

void calculate(store::TDataModule1& d) {
    Cursor* consolidado = d.ADOTableConsolidado;
    Cursor* totals = d.ADOTableTotalConsolidado;
    Cursor* view = d.ADOQueryIndices;
    Cursor* shares = d.ADOQueryPercCriadouros;
    // Every write below, including writeBlockSums() on its own cursor, happens inside this
    // transaction, and an exception anywhere leaves commit() at the end unreached.
    store::Transaction transaction(*d.ADOConnection1, {consolidado, totals, view, shares});

    // What was typed last is stored first: the grid's pending row and a pending index row. Then the
    // rows are read again as the file holds them: another program may have stored newer counts.
    const int shownRow = consolidado->recNo();
    // Moving off the current row posts the grid's pending edit, and finish() does the same for the
    // index view, so typed values are stored before anything is read.
    consolidado->first();
    view->finish();
    // A stratum with block rows counts what its blocks add up to.
    writeBlockSums(*d.ADOConnection1, storedBlockSums(*d.ADOConnection1));
    // The shared cursor is refreshed so it sees the block sums written through writeBlockSums()'
    // own cursor and any rows another program stored.
    consolidado->refresh();
    consolidado->first();
    for (Cursor* single : {totals, shares})
        if (single->isOpen())
            single->refresh();

    // The counts entered for each stratum, as stored, and every figure they give.
    const int n = consolidado->rowCount();
    const int estrato = consolidado->columnIndex(col::Estrato);
    const int programmedColumn = consolidado->columnIndex(col::ImoveisProgramados);
    const EnteredCountReader enteredCounts(*consolidado);
    QList<EnteredStratum> entered;
    // The raw values are kept, nulls included, so an Indices row added below copies Estrato and
    // ImoveisProgramados exactly as Consolidado holds them.
    QList<std::pair<QVariant, QVariant>> numbers; // each stratum's Estrato and ImoveisProgramados
    entered.reserve(n);
    numbers.reserve(n);
    for (int i = 0; i < n; ++i) {
        StratumCounts counts = enteredCounts.read(i);
        counts.programmed = consolidado->rowInteger(i, programmedColumn);
        entered.append({stratumKey(*consolidado, i, estrato), counts});
        // Checked row by row, so the first stratum in stored order with a negative count stops the
        // calculation before anything is written below.
        requireCounts(entered.last().counts, entered.last().key);
        numbers.append({consolidado->rowValue(i, estrato), consolidado->rowValue(i, programmedColumn)});
    }
    const SurveyResults results = consolidate(entered);

    // Each Consolidado row completed, and the totals.
    const int aegTotal = consolidado->columnIndex(col::ImoveisComAegTotal);
    const int albTotal = consolidado->columnIndex(col::ImoveisComAlbTotal);
    const int containerTotal = consolidado->columnIndex(col::DepositoAegTotal);
    const int critica = consolidado->columnIndex(col::Critica);
    // Writing row by row from the first relies on results.strata following the order of entered,
    // which is the stored row order.
    consolidado->first();
    for (const StratumResults& s : results.strata) {
        consolidado->edit();
        consolidado->setInteger(aegTotal, s.completion.aegTotal);
        consolidado->setInteger(albTotal, s.completion.albTotal);
        consolidado->setInteger(containerTotal, s.completion.containerTotal);
        consolidado->setText(critica, s.completion.critica);
        consolidado->post();
        consolidado->next();
    }
    const ConsolidatedTotals& sums = results.totals;
    totals->edit();
    // TotalEstratos is the number of Consolidado rows, duplicate stratum numbers included.
    totals->setInteger(col::TotalEstratos, n);
    totals->setInteger(col::TotalImoveisProgramados, sums.programmed);
    totals->setInteger(col::TotalImoveisInspecionados, sums.inspected);
    for (int i = 0; i < kContainerTypes; ++i)
        totals->setInteger(QLatin1String(kTotalContainers[i]), sums.containers[i]);
    totals->setInteger(col::TotalDepositos, sums.containerTotal);
    totals->post();

    // The indices of each stratum, in the Indices row of the same stratum.
    if (n > 0) {
        Cursor indices(*d.ADOConnection1, QStringLiteral("IndicesDoCalculo"));
        indices.setTableName(table::Indices);
        indices.open();
        const int indicesEstrato = indices.columnIndex(col::Estrato);
        const IndexColumns indexColumns(indices);
        // Indices rows are grouped by stratum key and used first come first served. Example: keys
        // 1, 2, 1 give "1" rows 0 and 2, so two Consolidado rows numbered 1 take rows 0 and 2, and
        // a third appends a row.
        QHash<QString, QList<int>> rowsOfStratum;
        for (int row = 0; row < indices.rowCount(); ++row)
            rowsOfStratum[stratumKey(indices, row, indicesEstrato)].append(row);
        for (qsizetype i = 0; i < results.strata.size(); ++i) {
            const StratumResults& s = results.strata[i];
            // operator[] adds an empty list for a stratum with no Indices row, which sends it to
            // append().
            QList<int>& free = rowsOfStratum[s.key];
            if (free.isEmpty()) {
                indices.append();
                indices.setValue(indicesEstrato, numbers[i].first);
                indices.setValue(indices.columnIndex(col::ImoveisProgramados), numbers[i].second);
            } else {
                // Existing rows are edited in place, so columns other than the calculated ones
                // keep their values.
                indices.setRecNo(free.takeFirst() + 1);
                indices.edit();
            }
            indexColumns.write(indices, s);
            indices.post();
        }

        shares->edit();
        for (int i = 0; i < kContainerTypes; ++i)
            shares->setText(QLatin1String(kPercentContainers[i]), results.containerShares[i]);
        shares->post();
    }

    if (view->isOpen())
        view->refresh();
    // The row shown before the calculation is restored only when it still exists; a recNo of zero
    // or less restores nothing.
    if (shownRow > 0 && shownRow <= consolidado->rowCount())
        consolidado->setRecNo(shownRow);
    transaction.commit();
}

// ---- The stored results

QVariant StoredIndex::column(const char* name) const {
    // Linear search by name; a name outside kCalculatedIndexColumns gives an empty QVariant, which
    // callers see as null.
    for (size_t i = 0; i < kCalculatedIndexColumns.size(); ++i)
        if (qstrcmp(kCalculatedIndexColumns[i], name) == 0)
            return calculated[i];
    return {};
}

StoredCalculation readStoredCalculation(store::Connection& connection) {
    StoredCalculation out;

    store::TableReader consolidado(connection, table::Consolidado, kReader);
    const int estrato = consolidado.columnIndex(col::Estrato);
    consolidado.first();
    // The key comes from rowText() by row number while readCounts() reads the cursor's current
    // row, so the next() at the end of the loop keeps the two on the same row.
    for (int row = 0; row < consolidado.rowCount(); ++row) {
        StoredStratum s;
        s.key = consolidado.rowText(row, estrato);
        s.counts = readCounts(consolidado);
        s.aegTotal = consolidado.value(col::ImoveisComAegTotal);
        s.albTotal = consolidado.value(col::ImoveisComAlbTotal);
        s.containerTotal = consolidado.value(col::DepositoAegTotal);
        s.critica = consolidado.value(col::Critica);
        out.consolidado.append(s);
        consolidado.next();
    }

    // Block sums are taken from the same connection so calculationIsCurrent() can tell whether
    // calculate() would rewrite any counts.
    out.blockSums = storedBlockSums(connection);

    store::TableReader totals(connection, table::TotaisDoConsolidado, kReader);
    // An empty totals table leaves out.totals unset, which calculationState() reports as never
    // calculated.
    if (!totals.isEmpty()) {
        StoredTotals t;
        t.strata = totals.value(col::TotalEstratos);
        t.programmed = totals.value(col::TotalImoveisProgramados);
        t.inspected = totals.value(col::TotalImoveisInspecionados);
        for (int i = 0; i < kContainerTypes; ++i)
            t.containers[i] = totals.value(QLatin1String(kTotalContainers[i]));
        t.containerTotal = totals.value(col::TotalDepositos);
        out.totals = t;
    }

    store::TableReader shares(connection, table::PercentuaisCriadouros, kReader);
    if (!shares.isEmpty()) {
        std::array<QString, kContainerTypes> texts;
        for (int i = 0; i < kContainerTypes; ++i)
            texts[i] = shares.asText(QLatin1String(kPercentContainers[i]));
        out.shares = texts;
    }

    store::TableReader indices(connection, table::Indices, kReader);
    const int indexStratum = indices.columnIndex(col::Estrato);
    const int programmed = indices.columnIndex(col::ImoveisProgramados);
    // Values stay raw QVariants, nulls included, so storedAs() can tell an empty column from a
    // zero.
    std::array<int, kCalculatedIndexColumns.size()> calculated{};
    for (size_t i = 0; i < calculated.size(); ++i)
        calculated[i] = indices.columnIndex(QLatin1String(kCalculatedIndexColumns[i]));
    for (int row = 0; row < indices.rowCount(); ++row) {
        StoredIndex x;
        x.key = indices.rowText(row, indexStratum);
        x.stratum = indices.rowValue(row, indexStratum);
        x.programmed = indices.rowValue(row, programmed);
        for (size_t i = 0; i < calculated.size(); ++i)
            x.calculated[i] = indices.rowValue(row, calculated[i]);
        out.indices.append(x);
    }
    return out;
}

bool calculationIsCurrent(const StoredCalculation& stored) {
    // Without a totals row nothing was ever calculated, so nothing can be current.
    if (!stored.totals)
        return false;
    // A stratum with block rows: "Cálculo" would write their sums as its counts.
    for (const StoredStratum& s : stored.consolidado)
        if (const auto sums = stored.blockSums.constFind(s.key);
            sums != stored.blockSums.cend() && !sameEnteredCounts(s.counts, *sums))
            return false;
    // What "Cálculo" would store now, compared with what is stored.
    QList<EnteredStratum> entered;
    for (const StoredStratum& s : stored.consolidado)
        entered.append({s.key, s.counts});
    const SurveyResults expected = consolidate(entered);

    // Compared index by index: stored.consolidado and expected.strata have the same length and
    // order because entered was built from the first.
    for (qsizetype i = 0; i < expected.strata.size(); ++i) {
        const StratumCompletion& done = expected.strata[i].completion;
        const StoredStratum& s = stored.consolidado[i];
        if (!storedAs(s.aegTotal, done.aegTotal) || !storedAs(s.albTotal, done.albTotal) ||
            !storedAs(s.containerTotal, done.containerTotal) || s.critica.isNull() ||
            s.critica.toString() != done.critica)
            return false;
    }
    const StoredTotals& t = *stored.totals;
    const ConsolidatedTotals& sums = expected.totals;
    // The stored stratum count must equal the number of Consolidado rows, as calculate() writes n.
    if (!storedAs(t.strata, static_cast<long long>(stored.consolidado.size())) ||
        !storedAs(t.programmed, sums.programmed) || !storedAs(t.inspected, sums.inspected) ||
        !storedAs(t.containerTotal, sums.containerTotal))
        return false;
    for (int i = 0; i < kContainerTypes; ++i)
        if (!storedAs(t.containers[i], sums.containers[i]))
            return false;
    if (expected.strata.isEmpty())
        return true; // the calculation writes nothing else then

    // The Indices row of each stratum, paired by its number as the calculation pairs them.
    QHash<QString, QList<int>> rowsOfStratum;
    for (int row = 0; row < stored.indices.size(); ++row)
        rowsOfStratum[stored.indices[row].key].append(row);
    for (const StratumResults& s : expected.strata) {
        QList<int>& free = rowsOfStratum[s.key];
        // A stratum with no remaining Indices row means calculate() would append one, so the
        // stored results are incomplete.
        if (free.isEmpty())
            return false; // the calculation would add the stratum's row
        const StoredIndex& row = stored.indices[free.takeFirst()];
        if (!storedAs(row.calculated[0], s.counts.inspected))
            return false;
        const auto values = indexValues(s.indices);
        for (size_t i = 0; i < values.size(); ++i)
            if (!storedAs(row.calculated[i + 1], values[i]))
                return false;
    }
    // The shares must have been stored and must equal the computed texts exactly.
    return stored.shares && *stored.shares == expected.containerShares;
}

SummaryInput summaryInput(const StoredCalculation& stored) {
    SummaryInput input;
    for (const StoredStratum& s : stored.consolidado) {
        // A null column converts to 0, so strata never completed add nothing to the positive
        // counts.
        input.positiveBuildings += s.aegTotal.toLongLong();
        input.positiveContainers += s.containerTotal.toLongLong();
    }
    if (stored.totals)
        input.inspected = stored.totals->inspected.toLongLong();
    // One entry per stored Indices row in stored order, including rows whose stratum is no longer
    // in Consolidado; a null IIPaeg becomes nullopt rather than 0.
    for (const StoredIndex& row : stored.indices) {
        const QVariant iip = row.column(col::IIPaeg);
        input.houseIndices.append(iip.isNull() ? std::nullopt : std::optional<double>(iip.toDouble()));
    }
    return input;
}

MunicipalSummary summarize(const StoredCalculation& stored) {
    return summarize(summaryInput(stored));
}

CalculationState calculationState(const StoredCalculation& stored) {
    if (!stored.totals)
        return CalculationState::NeverCalculated;
    // With a totals row present, the state is Current only when every comparison in
    // calculationIsCurrent() holds.
    return calculationIsCurrent(stored) ? CalculationState::Current : CalculationState::ChangedSince;
}

} // namespace korva::results
