#include "core/history/HistoryStore.h"

#include "core/store/Cursor.h"

#include <algorithm>

namespace korva::history {

namespace {

using store::Cursor;

// A cursor of this module's own over a whole table, as stored.
class TableReader : public Cursor {
public:
    TableReader(store::Connection& connection, const QString& table)
        : Cursor(connection, table + QStringLiteral("DoHistorico")) {
        setTableName(table);
        open();
    }
};

QList<QVariant> rowValues(const Cursor& cursor, int row) {
    QList<QVariant> out;
    out.reserve(cursor.columnCount());
    for (int c = 0; c < cursor.columnCount(); ++c)
        out << cursor.rowValue(row, c);
    return out;
}

Identification identificationOf(const QList<QVariant>& historico) {
    Identification id;
    id.code = historico.value(1).toLongLong();
    id.municipality = historico.value(2).toString();
    id.state = historico.value(3).toString();
    id.year = historico.value(4).toString();
    id.period = historico.value(5).toString();
    return id;
}

} // namespace

StoredResults readStoredResults(store::Connection& connection) {
    StoredResults out;

    TableReader cadastro(connection, QStringLiteral("Cadastro"));
    if (!cadastro.isEmpty()) {
        const QString municipality = cadastro.asText("Municipio");
        if (municipality.trimmed().isEmpty() || cadastro.isNull("CodigoMunicipio")) {
            out.incompleteRegistration = true;
        } else {
            Identification id;
            id.code = cadastro.asInteger("CodigoMunicipio");
            id.municipality = municipality;
            id.state = cadastro.asText("UF");
            id.year = cadastro.asText("Ano");
            id.period = cadastro.asText("PeriodoDeExecucao");
            out.id = id;
        }
    }

    static_cast<results::StoredCalculation&>(out) = results::readStoredCalculation(connection);
    return out;
}

QString ArchivedSurvey::date() const {
    return row.value(6).toString();
}

std::optional<ArchivedSurvey> findArchived(store::Connection& connection, const Identification& id) {
    TableReader historico(connection, QStringLiteral("Historico"));
    for (int r = 0; r < historico.rowCount(); ++r) {
        ArchivedSurvey found;
        found.row = rowValues(historico, r);
        if (!identificationOf(found.row).sameSurvey(id))
            continue;
        found.number = found.row.value(0).toLongLong();
        TableReader estratos(connection, QStringLiteral("HistoricoEstratos"));
        for (int e = 0; e < estratos.rowCount(); ++e)
            if (!estratos.rowValue(e, 0).isNull() && estratos.rowValue(e, 0).toLongLong() == found.number)
                found.strata << rowValues(estratos, e);
        return found;
    }
    return std::nullopt;
}

long long storeArchive(store::Connection& connection, const Archive& archive, const QString& date) {
    TableReader historico(connection, QStringLiteral("Historico"));
    int same = -1;
    long long highest = 0;
    for (int r = 0; r < historico.rowCount(); ++r) {
        const QList<QVariant> row = rowValues(historico, r);
        highest = std::max(highest, row.value(0).toLongLong());
        if (same < 0 && identificationOf(row).sameSurvey(archive.id))
            same = r;
    }
    const long long number = same >= 0 ? historico.rowValue(same, 0).toLongLong() : highest + 1;
    const QList<QVariant> row = historicoRow(archive, number, date);
    if (same >= 0) {
        historico.setRecNo(same + 1);
        historico.edit();
    } else {
        historico.append();
    }
    for (int c = 0; c < row.size(); ++c)
        historico.setValue(c, row[c]);
    historico.post();

    TableReader estratos(connection, QStringLiteral("HistoricoEstratos"));
    for (int r = estratos.rowCount() - 1; r >= 0; --r) {
        if (estratos.rowValue(r, 0).isNull() || estratos.rowValue(r, 0).toLongLong() != number)
            continue;
        estratos.setRecNo(r + 1);
        estratos.remove();
    }
    for (const StratumRow& s : archive.strata) {
        const QList<QVariant> values = estratoRow(s, number);
        estratos.append();
        for (int c = 0; c < values.size(); ++c)
            estratos.setValue(c, values[c]);
        estratos.post();
    }
    return number;
}

QList<Identification> archivedMunicipalities(store::Connection& connection) {
    TableReader historico(connection, QStringLiteral("Historico"));
    QList<Identification> out;
    for (int r = 0; r < historico.rowCount(); ++r) {
        const Identification id = identificationOf(rowValues(historico, r));
        if (std::none_of(out.begin(), out.end(),
                         [&id](const Identification& m) { return m.code == id.code; }))
            out << id;
    }
    std::stable_sort(out.begin(), out.end(), [](const Identification& a, const Identification& b) {
        return QString::localeAwareCompare(a.place(), b.place()) < 0;
    });
    return out;
}

QList<QList<QVariant>> archivedStrata(store::Connection& connection, const QList<long long>& numbers) {
    TableReader estratos(connection, QStringLiteral("HistoricoEstratos"));
    QList<QList<QList<QVariant>>> ofSurvey(numbers.size());
    for (int r = 0; r < estratos.rowCount(); ++r) {
        const QVariant number = estratos.rowValue(r, 0);
        const qsizetype at = number.isNull() ? -1 : numbers.indexOf(number.toLongLong());
        if (at >= 0)
            ofSurvey[at] << rowValues(estratos, r);
    }
    QList<QList<QVariant>> out;
    for (const auto& rows : ofSurvey)
        out += rows;
    return out;
}

CurrentSurvey currentSurvey(store::Connection& connection) {
    CurrentSurvey out;
    out.preparation = prepareArchive(readStoredResults(connection));
    if (const auto& archive = out.preparation.archive) {
        out.archived = findArchived(connection, archive->id);
        out.inHistory = out.archived && sameFigures(out.archived->row, out.archived->strata, *archive);
    }
    return out;
}

} // namespace korva::history
