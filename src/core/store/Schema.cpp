#include "core/store/Schema.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Connection.h"
#include "core/store/StoreError.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace korva::store {

namespace {

ColumnDef integer(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Integer};
}
ColumnDef floating(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Floating};
}
ColumnDef text(const char* name, int size) {
    return {QString::fromUtf8(name), ColumnType::Text, size};
}
ColumnDef memo(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Memo};
}

QList<TableDef> makeTables() {
    QList<TableDef> t;
    t.append({"DefinicaoQuart",
              {integer("Estrato"), integer("Item"), text("Bairro", 35), text("Quarteirao", 5),
               text("Observação", 72), integer("TotalQuartBairro"), memo("QuarteiroesATrabalhar")}});
    // The number of neighbourhoods announced for a stratum came after the ten declared columns.
    t.append({"PlanoAmostral",
              {integer("CodigoMunicipio"), integer("Estrato"), integer("NumeroDeImoveisNoEstrato"),
               floating("TamanhoDaAmostra"), integer("NumeroDeQuarteiroesNoEstrato"),
               floating("EstimativaDeImoveisPorQuart"), integer("QuartQueComporaoAmostra"),
               floating("PercentualDeQuartAmostrado"), floating("IntervaloDeQuart"), integer("QuartInicial"),
               integer("NumeroDeBairrosNoEstrato")}});
    // The year is kept as the text chosen in the list ("2010" ... "2016").
    t.append({"Cadastro",
              {integer("CodigoMunicipio"), text("Municipio", 35), text("UF", 2),
               integer("TotalDeImoveisNoMunicipio"), text("PeriodoDeExecucao", 25), text("Ano", 4)}});
    t.append(
        {"Necessidades",
         {floating("QuantEstratosALevantar"), floating("SomaDosImoveisATrabalhar"),
          floating("RendImoveisHomenDia"), floating("ExameLarvaHoraTecnico"), floating("MediaLarvasTubito"),
          floating("HorasDeTrabalho"), floating("DiasPrevistos"), floating("ServidoresNecessarios"),
          floating("Supervisores"), floating("RendTubitosHoraTecnico"), floating("TubitosDiasTecnicos"),
          floating("TecnicosNecessarios"), floating("BolDiarioCampoLab"), floating("NumTubitos")}});
    t.append({"Consolidado",
              {integer("Estrato"), integer("ImoveisProgramados"), integer("ImoveisInspecionados"),
               integer("ImoveisComAegTB"), integer("ImoveisComAegOutros"), integer("ImoveisComAegTotal"),
               integer("ImoveisComAlbTB"), integer("ImoveisComAlbOutros"), integer("ImoveisComAlbTotal"),
               integer("DepositoAegA1"), integer("DepositoAegA2"), integer("DepositoAegB"),
               integer("DepositoAegC"), integer("DepositoAegD1"), integer("DepositoAegD2"),
               integer("DepositoAegE"), integer("DepositoAegTotal"), text("Critica", 30),
               integer("DepositoAlbTotal")}});
    t.append({"TotaisDoConsolidado",
              {integer("TotalEstratos"), integer("TotalImoveisProgramados"),
               integer("TotalImoveisInspecionados"), integer("TotalDepositoA1"), integer("TotalDepositoA2"),
               integer("TotalDepositoB"), integer("TotalDepositoC"), integer("TotalDepositoD1"),
               integer("TotalDepositoD2"), integer("TotalDepositoE"), integer("TotalDepositos")}});
    t.append({"Indices",
              {integer("Estrato"), integer("ImoveisProgramados"), integer("ImoveisInspecionados"),
               floating("ImoveisComAegTB"), floating("ImoveisComAegOutros"), floating("ImoveisComAlbTB"),
               floating("ImoveisComAlbOutros"), floating("PerdaNaAmostra"), floating("IIPaeg"),
               floating("IIPalb"), floating("IBaeg"), floating("IBalb"), floating("A1"), floating("A2"),
               floating("B"), floating("C"), floating("D1"), floating("D2"), floating("E")}});
    // Written as one-decimal texts and only shown, so the texts are kept as written ("10,0").
    t.append({"PercentuaisCriadouros",
              {text("PercentDepA1", 20), text("PercentDepA2", 20), text("PercentDepB", 20),
               text("PercentDepC", 20), text("PercentDepD1", 20), text("PercentDepD2", 20),
               text("PercentDepE", 20)}});
    t.append(
        {"ORV", {text("Municipio", 32), text("UF", 2),       floating("IIP"),       floating("IB"),
                 integer("E<0,9_N°"),   floating("E<0,9_%"), integer("1<E<3,9_N°"), floating("1<E<3,9_%"),
                 integer("E>4_N°"),     floating("E>4_%"),   integer("A1_N°"),      integer("A2_N°"),
                 integer("B_N°"),       integer("C_N°"),     integer("D1_N°"),      integer("D2_N°"),
                 integer("E_N°"),       floating("A1_%"),    floating("A2_%"),      floating("B_%"),
                 floating("C_%"),       floating("D1_%"),    floating("D2_%"),      floating("E_%"),
                 text("Periodo", 25),   text("CodMun", 7)}});
    t.append({"EstadosDoBrasil", {text("Estado", 2), text("Nome", 40), text("CodigoUF", 2)}});
    t.append({"MunicípiosDoBrasil", {text("UF", 2), text("Municipio", 35), text("CodigoMunicipio", 7)}});
    return t;
}

QList<TableDef> makeHistoryTables() {
    QList<TableDef> t;
    // One row per archived survey: its identification, when it was archived, and the municipal
    // figures as the statistics and the data package give them. The date is kept as shown
    // ("31/03/2012"); the situation is the caption of the municipality's risk class.
    t.append({"Historico",
              {integer("Levantamento"),
               integer("CodigoMunicipio"),
               text("Municipio", 35),
               text("UF", 2),
               text("Ano", 4),
               text("PeriodoDeExecucao", 25),
               text("DataArquivamento", 10),
               integer("TotalEstratos"),
               integer("ImoveisProgramados"),
               integer("ImoveisInspecionados"),
               floating("IIP"),
               floating("IB"),
               text("SituacaoMunicipio", 11),
               integer("EstratosBaixoRisco"),
               floating("PercentBaixoRisco"),
               integer("EstratosMedioRisco"),
               floating("PercentMedioRisco"),
               integer("EstratosAltoRisco"),
               floating("PercentAltoRisco"),
               integer("DepositoA1"),
               integer("DepositoA2"),
               integer("DepositoB"),
               integer("DepositoC"),
               integer("DepositoD1"),
               integer("DepositoD2"),
               integer("DepositoE"),
               integer("TotalDepositos"),
               floating("PercentDepA1"),
               floating("PercentDepA2"),
               floating("PercentDepB"),
               floating("PercentDepC"),
               floating("PercentDepD1"),
               floating("PercentDepD2"),
               floating("PercentDepE")}});
    t.append({"HistoricoEstratos",
              {integer("Levantamento"), integer("Estrato"), integer("ImoveisProgramados"),
               integer("ImoveisInspecionados"), floating("IIPaeg"), floating("IBaeg"), floating("IIPalb"),
               floating("IBalb")}});
    return t;
}

// Columns added to a table after its first version, each named "table.column": a store made before
// them gets them when it opens.
bool isLaterColumn(const TableDef& table, const ColumnDef& column) {
    static const QSet<QString> later{QStringLiteral("planoamostral.numerodebairrosnoestrato")};
    return later.contains((table.name + QLatin1Char('.') + column.name).toLower());
}

// Every table's columns (lower case), in one statement.
QHash<QString, QSet<QString>> presentColumns(Connection& connection) {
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
        const QSet<QString> columns = present.value(t.name.toLower());
        if (columns.isEmpty()) {
            missing << QStringLiteral("a tabela '%1'").arg(t.name);
            continue;
        }
        QStringList lacking;
        for (const auto& c : t.columns)
            if (!columns.contains(c.name.toLower()) && !isLaterColumn(t, c))
                lacking << QStringLiteral("'%1'").arg(c.name);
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
    static const QList<TableDef> all = makeTables();
    return all;
}

const QList<TableDef>& historyTables() {
    static const QList<TableDef> all = makeHistoryTables();
    return all;
}

const TableDef* findTable(const QString& name) {
    for (const QList<TableDef>* list : {&tables(), &historyTables()})
        for (const auto& t : *list)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

QStringList historyIndexSql() {
    return {QStringLiteral(
        "CREATE INDEX IdxHistoricoEstratosLevantamento ON \"HistoricoEstratos\" (\"Levantamento\")")};
}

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
        return name + QStringLiteral(" INTEGER CHECK (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN "
                                     "-2147483648 AND 2147483647))")
                          .arg(name);
    case ColumnType::Floating:
        return name +
               QStringLiteral(" REAL CHECK (%1 IS NULL OR typeof(%1) IN ('real', 'integer'))").arg(name);
    case ColumnType::Text:
        return name + QStringLiteral(" TEXT CHECK (%1 IS NULL OR length(%1) <= %2)").arg(name).arg(c.size);
    case ColumnType::Memo:
        break;
    }
    return name + QStringLiteral(" TEXT");
}

} // namespace

QString createTableSql(const TableDef& table) {
    QStringList cols;
    for (const auto& c : table.columns)
        cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), cols.join(QStringLiteral(", ")));
}

void verifySchema(Connection& connection) {
    refuseIncomplete(missingParts(presentColumns(connection), tables()));
}

bool addHistoryTables(Connection& connection, const std::function<void()>& beforeWriting) {
    QHash<QString, QSet<QString>> present = presentColumns(connection);
    QList<TableDef> absent;
    for (const auto& t : historyTables())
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
            for (const QString& sql : historyIndexSql())
                for (const auto& t : absent)
                    if (sql.contains(quoted(t.name)))
                        connection.exec(sql);
            connection.commit();
        } catch (const KorvaError& e) {
            connection.rollback();
            throw KorvaError(
                QStringLiteral("Não foi possível acrescentar o histórico de levantamentos ao banco de dados "
                               "'%1'. %2")
                    .arg(QString::fromLatin1(kDatabaseFileName), e.message()),
                e.details());
        }
        present = presentColumns(connection);
    }
    refuseIncomplete(missingParts(present, historyTables()));
    return !absent.isEmpty();
}

bool addLaterColumns(Connection& connection, const std::function<void()>& beforeWriting) {
    const QHash<QString, QSet<QString>> present = presentColumns(connection);
    QStringList statements;
    for (const auto& t : tables())
        for (const auto& c : t.columns)
            if (isLaterColumn(t, c) && !present.value(t.name.toLower()).contains(c.name.toLower()))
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
        connection.rollback();
        throw KorvaError(QStringLiteral("Não foi possível atualizar as tabelas do banco de dados '%1': %2")
                             .arg(QString::fromLatin1(kDatabaseFileName), e.message()));
    }
    return true;
}

} // namespace korva::store
