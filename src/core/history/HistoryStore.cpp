/*
 * Reads the current survey's stored results and copies surveys into, and reads them back from, the
 * history tables Historico and HistoricoEstratos. Each function opens its own TableReader cursors
 * under the reader name kReader. A survey's strata are tied to its Historico row by the
 * Levantamento number. Rows are matched through the identification built from each Historico row.
 * currentSurvey chains readStoredResults, prepareArchive, findArchived and sameFigures to tell
 * whether the history already holds what an archive would store.
 */
#include "core/history/HistoryStore.h"

#include "core/store/Columns.h"
#include "core/store/Cursor.h"
#include "core/survey/BlockResults.h"

#include <algorithm>

namespace korva::history {

namespace {

using store::Cursor;

// This module reads tables with cursors of its own.
const QString kReader = QStringLiteral("DoHistorico");

// A stored row as the history's rows hold it: in the table's declared column order, the cursor's.
QList<QVariant> rowValues(const Cursor& cursor, int row) {
    QList<QVariant> out;
    out.reserve(cursor.columnCount());
    for (int c = 0; c < cursor.columnCount(); ++c)
        out << cursor.rowValue(row, c);
    return out;
}

// Builds an identification from a Historico row through historicoValue. A null code becomes 0,
// because QVariant::toLongLong gives 0 for a null value.
Identification identificationOf(const QList<QVariant>& historico) {
    Identification id;
    id.code = historicoValue(historico, col::CodigoMunicipio).toLongLong();
    id.municipality = historicoValue(historico, col::Municipio).toString();
    id.state = historicoValue(historico, col::UF).toString();
    id.year = historicoValue(historico, col::Ano).toString();
    id.period = historicoValue(historico, col::PeriodoDeExecucao).toString();
    return id;
}

} // namespace

StoredResults readStoredResults(store::Connection& connection) {
    StoredResults out;

    // An empty Cadastro leaves id unset and incompleteRegistration false, so callers can tell a
    // missing registration from an incomplete one.
    store::TableReader cadastro(connection, table::Cadastro, kReader);
    if (!cadastro.isEmpty()) {
        const QString municipality = cadastro.asText(col::Municipio);
        // A blank or whitespace-only name, or a null code, marks the registration incomplete and
        // forms no identification. For example, the name "  " with code 123 counts as incomplete.
        if (municipality.trimmed().isEmpty() || cadastro.isNull(col::CodigoMunicipio)) {
            out.incompleteRegistration = true;
        } else {
            Identification id;
            id.code = cadastro.asInteger(col::CodigoMunicipio);
            id.municipality = municipality;
            id.state = cadastro.asText(col::UF);
            id.year = cadastro.asText(col::Ano);
            id.period = cadastro.asText(col::PeriodoDeExecucao);
            out.id = id;
        }
    }

    // Assigning through the base-class reference replaces only the inherited StoredCalculation
    // part, so id and incompleteRegistration set above are kept.
    static_cast<results::StoredCalculation&>(out) = results::readStoredCalculation(connection);
    out.precision = results::storedPrecision(connection);
    return out;
}

QString ArchivedSurvey::date() const {
    return historicoValue(row, col::DataArquivamento).toString();
}

// Scans Historico in stored order and returns the first matching row, so a later row of the same
// survey is never reached.
std::optional<ArchivedSurvey> findArchived(store::Connection& connection, const Identification& id) {
    store::TableReader historico(connection, table::Historico, kReader);
    for (int r = 0; r < historico.rowCount(); ++r) {
        ArchivedSurvey found;
        found.row = rowValues(historico, r);
        if (!identificationOf(found.row).sameSurvey(id))
            continue;
        found.number = historicoValue(found.row, col::Levantamento).toLongLong();
        // The strata are read only after a match. A HistoricoEstratos row with a null Levantamento
        // is skipped rather than read as survey 0.
        store::TableReader estratos(connection, table::HistoricoEstratos, kReader);
        const int survey = estratos.columnIndex(col::Levantamento);
        for (int e = 0; e < estratos.rowCount(); ++e)
            if (!estratos.rowValue(e, survey).isNull() &&
                estratos.rowValue(e, survey).toLongLong() == found.number)
                found.strata << rowValues(estratos, e);
        return found;
    }
    return std::nullopt;
}

// A single pass finds both the highest survey number and the first row of the same survey.
long long storeArchive(store::Connection& connection, const Archive& archive, const QString& date) {
    store::TableReader historico(connection, table::Historico, kReader);
    const int surveyNumber = historico.columnIndex(col::Levantamento);
    int same = -1;
    long long highest = 0;
    for (int r = 0; r < historico.rowCount(); ++r) {
        const QList<QVariant> row = rowValues(historico, r);
        highest = std::max(highest, historicoValue(row, col::Levantamento).toLongLong());
        if (same < 0 && identificationOf(row).sameSurvey(archive.id))
            same = r;
    }
    // Example: with stored numbers 1, 4 and 2 and no match, the new survey is 5. A match on the
    // row numbered 4 keeps 4.
    const long long number = same >= 0 ? historico.rowValue(same, surveyNumber).toLongLong() : highest + 1;
    const QList<QVariant> row = historicoRow(archive, number, date);
    if (same >= 0) {
        // setRecNo counts from 1, hence the index plus one. The matching row is edited in place,
        // so its position and number stay.
        historico.setRecNo(same + 1);
        historico.edit();
    } else {
        historico.append();
    }
    // Each table column is filled by its name from the built row, one setValue per column.
    for (int c = 0; c < historico.columnCount(); ++c)
        historico.setValue(c, historicoValue(row, historico.column(c).name));
    historico.post();

    store::TableReader estratos(connection, table::HistoricoEstratos, kReader);
    const int stratumSurvey = estratos.columnIndex(col::Levantamento);
    // Old strata are deleted walking backwards, so removing row r only shifts rows already
    // visited. Rows with a null Levantamento are left alone.
    for (int r = estratos.rowCount() - 1; r >= 0; --r) {
        if (estratos.rowValue(r, stratumSurvey).isNull() ||
            estratos.rowValue(r, stratumSurvey).toLongLong() != number)
            continue;
        estratos.setRecNo(r + 1);
        estratos.remove();
    }
    // Each new stratum row is built by estratoRow with this survey's number. An archive with no
    // strata leaves the survey with none.
    for (const StratumRow& s : archive.strata) {
        const QList<QVariant> values = estratoRow(s, number);
        estratos.append();
        for (int c = 0; c < estratos.columnCount(); ++c)
            estratos.setValue(c, estratoValue(values, estratos.column(c).name));
        estratos.post();
    }
    return number;
}

// Deduplicates by code alone, keeping the name and state from the first Historico row of each
// code.
QList<Identification> archivedMunicipalities(store::Connection& connection) {
    store::TableReader historico(connection, table::Historico, kReader);
    QList<Identification> out;
    for (int r = 0; r < historico.rowCount(); ++r) {
        const Identification id = identificationOf(rowValues(historico, r));
        if (std::none_of(out.begin(), out.end(),
                         [&id](const Identification& m) { return m.code == id.code; }))
            out << id;
    }
    // Sorts with the locale's collation. The stable sort keeps first-seen order for equal places.
    std::stable_sort(out.begin(), out.end(), [](const Identification& a, const Identification& b) {
        return QString::localeAwareCompare(a.place(), b.place()) < 0;
    });
    return out;
}

// Collects rows into one bucket per position in `numbers`, then concatenates the buckets, so the
// output follows the given order and each survey's rows keep their stored order.
QList<QList<QVariant>> archivedStrata(store::Connection& connection, const QList<long long>& numbers) {
    store::TableReader estratos(connection, table::HistoricoEstratos, kReader);
    const int survey = estratos.columnIndex(col::Levantamento);
    QList<QList<QList<QVariant>>> ofSurvey(numbers.size());
    for (int r = 0; r < estratos.rowCount(); ++r) {
        const QVariant number = estratos.rowValue(r, survey);
        // indexOf returns the first position, so a number listed twice fills only its first
        // bucket. Null numbers and numbers not listed are dropped.
        const qsizetype at = number.isNull() ? -1 : numbers.indexOf(number.toLongLong());
        if (at >= 0)
            ofSurvey[at] << rowValues(estratos, r);
    }
    QList<QList<QVariant>> out;
    for (const auto& rows : ofSurvey)
        out += rows;
    return out;
}

// Without a prepared archive, archived stays empty and inHistory stays false.
CurrentSurvey currentSurvey(store::Connection& connection) {
    CurrentSurvey out;
    out.preparation = prepareArchive(readStoredResults(connection));
    if (const auto& archive = out.preparation.archive) {
        out.archived = findArchived(connection, archive->id);
        // True only when the same survey is in the history and sameFigures finds its stored row
        // and strata equal to the archive.
        out.inHistory = out.archived && sameFigures(out.archived->row, out.archived->strata, *archive);
    }
    return out;
}

} // namespace korva::history
