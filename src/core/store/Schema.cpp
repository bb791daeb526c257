/*
 * Declares the layout of every store table and turns it into SQL. tables() lists the first-version
 * tables and laterTables() lists the tables a store may lack; both are built once. verifySchema,
 * addLaterTables and addLaterColumns all compare these lists with one read of the store's table
 * and column names, lower-cased, so the names are matched without regard to case. Columns named in
 * isLaterColumn may be missing from an older store and are added when it opens; any other missing
 * part refuses the store. The same column SQL, with its type and range checks, is used for new
 * tables and for added columns.
 */
#include "core/store/Schema.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/Connection.h"
#include "core/store/StoreError.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <utility>

namespace korva::store {

namespace {

ColumnDef integer(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Integer};
}
ColumnDef floating(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Floating};
}
// The size becomes the character limit of the column's CHECK; the other helpers leave the size at
// its default.
ColumnDef text(const char* name, int size) {
    return {QString::fromUtf8(name), ColumnType::Text, size};
}
// A memo is plain TEXT with no length limit.
ColumnDef memo(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Memo};
}

// The order of columns here is the order in which CREATE TABLE declares them.
QList<TableDef> makeTables() {
    QList<TableDef> t;
    t.append({table::DefinicaoQuart,
              {integer(col::Estrato), integer(col::Item), text(col::Bairro, 35), text(col::Quarteirao, 5),
               text(col::Observacao, 72), integer(col::TotalQuartBairro), memo(col::QuarteiroesATrabalhar)}});
    // The number of neighbourhoods announced for a stratum came after the ten declared columns.
    t.append({table::PlanoAmostral,
              {integer(col::CodigoMunicipio), integer(col::Estrato), integer(col::NumeroDeImoveisNoEstrato),
               floating(col::TamanhoDaAmostra), integer(col::NumeroDeQuarteiroesNoEstrato),
               floating(col::EstimativaDeImoveisPorQuart), integer(col::QuartQueComporaoAmostra),
               floating(col::PercentualDeQuartAmostrado), floating(col::IntervaloDeQuart),
               integer(col::QuartInicial), integer(col::NumeroDeBairrosNoEstrato)}});
    // The year is kept as the text chosen in the list ("2010" ... "2016").
    t.append(
        {table::Cadastro,
         {integer(col::CodigoMunicipio), text(col::Municipio, 35), text(col::UF, 2),
          integer(col::TotalDeImoveisNoMunicipio), text(col::PeriodoDeExecucao, 25), text(col::Ano, 4)}});
    t.append(
        {table::Necessidades,
         {floating(col::QuantEstratosALevantar), floating(col::SomaDosImoveisATrabalhar),
          floating(col::RendImoveisHomenDia), floating(col::ExameLarvaHoraTecnico),
          floating(col::MediaLarvasTubito), floating(col::HorasDeTrabalho), floating(col::DiasPrevistos),
          floating(col::ServidoresNecessarios), floating(col::Supervisores),
          floating(col::RendTubitosHoraTecnico), floating(col::TubitosDiasTecnicos),
          floating(col::TecnicosNecessarios), floating(col::BolDiarioCampoLab), floating(col::NumTubitos)}});
    t.append(
        {table::Consolidado,
         {integer(col::Estrato), integer(col::ImoveisProgramados), integer(col::ImoveisInspecionados),
          integer(col::ImoveisComAegTB), integer(col::ImoveisComAegOutros), integer(col::ImoveisComAegTotal),
          integer(col::ImoveisComAlbTB), integer(col::ImoveisComAlbOutros), integer(col::ImoveisComAlbTotal),
          integer(col::DepositoAegA1), integer(col::DepositoAegA2), integer(col::DepositoAegB),
          integer(col::DepositoAegC), integer(col::DepositoAegD1), integer(col::DepositoAegD2),
          integer(col::DepositoAegE), integer(col::DepositoAegTotal), text(col::Critica, 30),
          integer(col::DepositoAlbTotal)}});
    t.append({table::TotaisDoConsolidado,
              {integer(col::TotalEstratos), integer(col::TotalImoveisProgramados),
               integer(col::TotalImoveisInspecionados), integer(col::TotalDepositoA1),
               integer(col::TotalDepositoA2), integer(col::TotalDepositoB), integer(col::TotalDepositoC),
               integer(col::TotalDepositoD1), integer(col::TotalDepositoD2), integer(col::TotalDepositoE),
               integer(col::TotalDepositos)}});
    t.append({table::Indices,
              {integer(col::Estrato), integer(col::ImoveisProgramados), integer(col::ImoveisInspecionados),
               floating(col::ImoveisComAegTB), floating(col::ImoveisComAegOutros),
               floating(col::ImoveisComAlbTB), floating(col::ImoveisComAlbOutros),
               floating(col::PerdaNaAmostra), floating(col::IIPaeg), floating(col::IIPalb),
               floating(col::IBaeg), floating(col::IBalb), floating(col::A1), floating(col::A2),
               floating(col::B), floating(col::C), floating(col::D1), floating(col::D2), floating(col::E)}});
    // Written as one-decimal texts and only shown, so the texts are kept as written ("10,0").
    t.append({table::PercentuaisCriadouros,
              {text(col::PercentDepA1, 20), text(col::PercentDepA2, 20), text(col::PercentDepB, 20),
               text(col::PercentDepC, 20), text(col::PercentDepD1, 20), text(col::PercentDepD2, 20),
               text(col::PercentDepE, 20)}});
    t.append({table::ORV,
              {text(col::Municipio, 32),
               text(col::UF, 2),
               floating(col::IIP),
               floating(col::IB),
               integer(col::OrvEstratosBaixoRisco),
               floating(col::OrvPercentBaixoRisco),
               integer(col::OrvEstratosMedioRisco),
               floating(col::OrvPercentMedioRisco),
               integer(col::OrvEstratosAltoRisco),
               floating(col::OrvPercentAltoRisco),
               integer(col::OrvDepositoA1),
               integer(col::OrvDepositoA2),
               integer(col::OrvDepositoB),
               integer(col::OrvDepositoC),
               integer(col::OrvDepositoD1),
               integer(col::OrvDepositoD2),
               integer(col::OrvDepositoE),
               floating(col::OrvPercentDepA1),
               floating(col::OrvPercentDepA2),
               floating(col::OrvPercentDepB),
               floating(col::OrvPercentDepC),
               floating(col::OrvPercentDepD1),
               floating(col::OrvPercentDepD2),
               floating(col::OrvPercentDepE),
               text(col::Periodo, 25),
               text(col::CodMun, 7)}});
    // Each reference table has exactly three columns, matching the three fields per line that the
    // builder's fill requires.
    t.append({table::EstadosDoBrasil, {text(col::Estado, 2), text(col::Nome, 40), text(col::CodigoUF, 2)}});
    t.append({table::MunicipiosDoBrasil,
              {text(col::UF, 2), text(col::Municipio, 35), text(col::CodigoMunicipio, 7)}});
    return t;
}

// Tables that a store made before them may lack: addLaterTables creates the ones that are absent.
QList<TableDef> makeLaterTables() {
    QList<TableDef> t;
    // One row per archived survey: its identification, when it was archived, and the municipal
    // figures as the statistics and the data package give them. The date is kept as shown
    // ("31/03/2012"); the situation is the caption of the municipality's risk class.
    t.append(
        {table::Historico,
         {integer(col::Levantamento), integer(col::CodigoMunicipio), text(col::Municipio, 35),
          text(col::UF, 2), text(col::Ano, 4), text(col::PeriodoDeExecucao, 25),
          text(col::DataArquivamento, 10), integer(col::TotalEstratos), integer(col::ImoveisProgramados),
          integer(col::ImoveisInspecionados), floating(col::IIP), floating(col::IB),
          text(col::SituacaoMunicipio, 11), integer(col::EstratosBaixoRisco),
          floating(col::PercentBaixoRisco), integer(col::EstratosMedioRisco),
          floating(col::PercentMedioRisco), integer(col::EstratosAltoRisco), floating(col::PercentAltoRisco),
          integer(col::DepositoA1), integer(col::DepositoA2), integer(col::DepositoB),
          integer(col::DepositoC), integer(col::DepositoD1), integer(col::DepositoD2),
          integer(col::DepositoE), integer(col::TotalDepositos), floating(col::PercentDepA1),
          floating(col::PercentDepA2), floating(col::PercentDepB), floating(col::PercentDepC),
          floating(col::PercentDepD1), floating(col::PercentDepD2), floating(col::PercentDepE),
          // Added later: the 95 % intervals of the municipal indices, and the class's certainty.
          floating(col::IIPInf), floating(col::IIPSup), floating(col::IBInf), floating(col::IBSup),
          text(col::Incerta, 3)}});
    t.append({table::HistoricoEstratos,
              {integer(col::Levantamento), integer(col::Estrato), integer(col::ImoveisProgramados),
               integer(col::ImoveisInspecionados), floating(col::IIPaeg), floating(col::IBaeg),
               floating(col::IIPalb), floating(col::IBalb),
               // Added later: the stratum's intervals and the certainty of its class.
               floating(col::IIPaegInf), floating(col::IIPaegSup), floating(col::IBaegInf),
               floating(col::IBaegSup), text(col::Incerta, 3)}});
    // One row per block of a neighbourhood with field results: the stratum, the neighbourhood's item,
    // the block as its list names it, the counts entered as in Consolidado, and where they came from
    // ("digitado", or the file and submission of an import). A stratum with block rows gets its
    // Consolidado counts as their sums.
    t.append(
        {table::ResultadosQuarteirao,
         {integer(col::Estrato), integer(col::Item), text(col::Quarteirao, 10),
          integer(col::ImoveisInspecionados), integer(col::ImoveisComAegTB),
          integer(col::ImoveisComAegOutros), integer(col::ImoveisComAlbTB), integer(col::ImoveisComAlbOutros),
          integer(col::DepositoAegA1), integer(col::DepositoAegA2), integer(col::DepositoAegB),
          integer(col::DepositoAegC), integer(col::DepositoAegD1), integer(col::DepositoAegD2),
          integer(col::DepositoAegE), integer(col::DepositoAlbTotal), memo(col::Origem)}});
    return t;
}

// Columns added to a table after its first version (table, column): a store made before them gets
// them when it opens.
bool isLaterColumn(const TableDef& def, const ColumnDef& column) {
    // A column added to an existing table needs an entry here; without one, verifySchema or
    // addLaterTables refuses every store made before the column existed.
    static const std::pair<const char*, const char*> later[] = {
        {table::PlanoAmostral, col::NumeroDeBairrosNoEstrato},
        {table::Historico, col::IIPInf},
        {table::Historico, col::IIPSup},
        {table::Historico, col::IBInf},
        {table::Historico, col::IBSup},
        {table::Historico, col::Incerta},
        {table::HistoricoEstratos, col::IIPaegInf},
        {table::HistoricoEstratos, col::IIPaegSup},
        {table::HistoricoEstratos, col::IBaegInf},
        {table::HistoricoEstratos, col::IBaegSup},
        {table::HistoricoEstratos, col::Incerta}};
    // Linear scan; both the table and the column are compared without regard to case.
    return std::any_of(std::begin(later), std::end(later), [&](const auto& l) {
        return def.name.compare(QString::fromUtf8(l.first), Qt::CaseInsensitive) == 0 &&
               column.name.compare(QString::fromUtf8(l.second), Qt::CaseInsensitive) == 0;
    });
}

// Every table's columns (lower case), in one statement.
QHash<QString, QSet<QString>> presentColumns(Connection& connection) {
    // Keyed by lower-case table name; a table that is not in the store has no key at all.
    QHash<QString, QSet<QString>> present;
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT lower(m.name), lower(p.name) FROM sqlite_schema AS m, "
                               "pragma_table_info(m.name) AS p WHERE m.type = 'table'")))
        throw storeError(q.lastError());
    while (q.next())
        present[q.value(0).toString()].insert(q.value(1).toString());
    return present;
}

// What a store lacks of these tables, one text per table.
QStringList missingParts(const QHash<QString, QSet<QString>>& present, const QList<TableDef>& wanted) {
    QStringList missing;
    for (const auto& t : wanted) {
        // An absent table gives an empty set and is reported as a whole table, not column by
        // column.
        const QSet<QString> columns = present.value(t.name.toLower());
        if (columns.isEmpty()) {
            missing << QStringLiteral("a tabela '%1'").arg(t.name);
            continue;
        }
        QStringList lacking;
        for (const auto& c : t.columns)
            if (!columns.contains(c.name.toLower()) && !isLaterColumn(t, c))
                lacking << QStringLiteral("'%1'").arg(c.name);
        // For example, two columns give "na tabela 'T', as colunas 'a', 'b'"; the texts for all
        // the tables are joined with "; " by refuseIncomplete.
        if (!lacking.isEmpty())
            missing << QStringLiteral("na tabela '%1', %2 %3")
                           .arg(t.name,
                                lacking.size() == 1 ? QStringLiteral("a coluna")
                                                    : QStringLiteral("as colunas"),
                                lacking.join(QStringLiteral(", ")));
    }
    return missing;
}

void refuseIncomplete(const QStringList& missing) {
    if (!missing.isEmpty())
        throw KorvaError(
            QStringLiteral("O banco de dados '%1' não é do Korva ou está incompleto. Falta: %2.")
                .arg(QString::fromLatin1(kDatabaseFileName), missing.join(QStringLiteral("; "))));
}

} // namespace

const QList<TableDef>& tables() {
    // A function-local static is built once on first use and lives to the end of the program, so
    // the pointers findTable returns stay valid.
    static const QList<TableDef> all = makeTables();
    return all;
}

const QList<TableDef>& laterTables() {
    static const QList<TableDef> all = makeLaterTables();
    return all;
}

// The comparison ignores case; an unknown column throws KorvaError naming the table and the
// column.
int TableDef::columnIndex(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    throw KorvaError(QStringLiteral("%1: campo '%2' não encontrado").arg(name, column));
}

// First-version tables are searched before later ones; the result is null when neither list has
// the name.
const TableDef* findTable(const QString& name) {
    for (const QList<TableDef>* list : {&tables(), &laterTables()})
        for (const auto& t : *list)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

// Both indexes belong to later tables, so addLaterTables creates them together with their tables.
QStringList laterIndexSql() {
    return {QStringLiteral("CREATE INDEX IdxHistoricoEstratosLevantamento ON %1 (%2)")
                .arg(quoted(table::HistoricoEstratos), quoted(col::Levantamento)),
            // One row per block of a neighbourhood.
            QStringLiteral("CREATE UNIQUE INDEX IdxResultadosQuarteiraoBloco ON %1 (%2, %3, %4)")
                .arg(quoted(table::ResultadosQuarteirao), quoted(col::Estrato), quoted(col::Item),
                     quoted(col::Quarteirao))};
}

// Inner double quotes are doubled, so a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

QString columnSql(const ColumnDef& c) {
    const QString name = quoted(c.name);
    switch (c.type) {
    case ColumnType::Integer:
        // NULL passes; otherwise only a true integer from -2147483648 to 2147483647 passes, so
        // 2147483648 and 1.5 are both rejected.
        return name + QStringLiteral(" INTEGER CHECK (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN "
                                     "-2147483648 AND 2147483647))")
                          .arg(name);
    case ColumnType::Floating:
        // Integers pass as well as reals, so a whole number written to a floating column is
        // accepted.
        return name +
               QStringLiteral(" REAL CHECK (%1 IS NULL OR typeof(%1) IN ('real', 'integer'))").arg(name);
    case ColumnType::Text:
        // The first arg fills every %1 with the name and the second fills %2 with the size; for a
        // size of 2, "ABC" is rejected.
        return name + QStringLiteral(" TEXT CHECK (%1 IS NULL OR length(%1) <= %2)").arg(name).arg(c.size);
    case ColumnType::Memo:
        break;
    }
    // Memo columns fall through the switch to plain TEXT.
    return name + QStringLiteral(" TEXT");
}

} // namespace

QString createTableSql(const TableDef& table) {
    QStringList cols;
    for (const auto& c : table.columns)
        cols << columnSql(c);
    // For example: CREATE TABLE "T" ("a" INTEGER CHECK (...), "b" TEXT).
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), cols.join(QStringLiteral(", ")));
}

void verifySchema(Connection& connection) {
    // Only the first-version tables are checked here; the later ones are checked by
    // addLaterTables.
    refuseIncomplete(missingParts(presentColumns(connection), tables()));
}

// Returns true only when it created tables. beforeWriting runs once, and only when there is
// something to create.
bool addLaterTables(Connection& connection, const std::function<void()>& beforeWriting) {
    QHash<QString, QSet<QString>> present = presentColumns(connection);
    QList<TableDef> absent;
    for (const auto& t : laterTables())
        if (!present.contains(t.name.toLower()))
            absent << t;
    if (!absent.isEmpty()) {
        if (beforeWriting)
            beforeWriting();
        try {
            connection.begin();
            for (const auto& t : absent)
                connection.exec(createTableSql(t));
            // An index whose table was already there is left as it is.
            for (const QString& sql : laterIndexSql())
                for (const auto& t : absent)
                    if (sql.contains(quoted(t.name)))
                        connection.exec(sql);
            connection.commit();
        } catch (const KorvaError& e) {
            connection.rollback();
            throw KorvaError(
                QStringLiteral("Não foi possível acrescentar as tabelas novas (histórico de levantamentos, "
                               "resultados por quarteirão) ao banco de dados '%1'. %2")
                    .arg(QString::fromLatin1(kDatabaseFileName), e.message()),
                e.details());
        }
        // Re-read so that the check below sees the tables just created.
        present = presentColumns(connection);
    }
    // This runs even when nothing was created, so an existing later table that lacks a non-later
    // column still refuses the store.
    refuseIncomplete(missingParts(present, laterTables()));
    return !absent.isEmpty();
}

bool addLaterColumns(Connection& connection, const std::function<void()>& beforeWriting) {
    const QHash<QString, QSet<QString>> present = presentColumns(connection);
    QStringList statements;
    // Only tables already in the store are altered. For a missing later column this gives ALTER
    // TABLE <table> ADD COLUMN <the same definition columnSql gives in CREATE TABLE>.
    for (const QList<TableDef>* list : {&tables(), &laterTables()})
        for (const auto& t : *list)
            for (const auto& c : t.columns)
                if (isLaterColumn(t, c) && present.contains(t.name.toLower()) &&
                    !present.value(t.name.toLower()).contains(c.name.toLower()))
                    statements
                        << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(t.name), columnSql(c));
    if (statements.isEmpty())
        return false;
    if (beforeWriting)
        beforeWriting();
    try {
        connection.begin();
        for (const QString& sql : statements)
            connection.exec(sql);
        connection.commit();
    } catch (const KorvaError& e) {
        // All the ALTER statements are rolled back together, so a store never keeps only part of
        // the new columns.
        connection.rollback();
        throw KorvaError(QStringLiteral("Não foi possível atualizar as tabelas do banco de dados '%1': %2")
                             .arg(QString::fromLatin1(kDatabaseFileName), e.message()));
    }
    return true;
}

} // namespace korva::store
