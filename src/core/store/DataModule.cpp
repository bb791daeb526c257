/*
 * Builds the program's single store access. The constructor takes the store lock, opens the
 * connection, checks the schema, adds missing later tables and columns, creates every cursor with
 * its data source, and only then returns; any failure undoes the cursors and closes the connection
 * before the error goes on. Cursors are kept in creation order, which puts each master before its
 * details, so opening runs forward through that list and deleting runs backward. historyStatement
 * builds the SQL of the survey history query and can be used without a module.
 */
#include "core/store/DataModule.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"

#include <QFileInfo>

namespace korva::store {

TDataModule1::TDataModule1(QObject* parent, bool laterIntegrity) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule1"));
    ADOConnection1 = new Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    const QString file = QString::fromLatin1(kDatabaseFileName);
    // One program works one store: a second one says where the store is open and leaves it alone.
    if (QFileInfo(file).isFile())
        lock_ = std::make_unique<StoreLock>(file);
    try {
        ADOConnection1->open(file);
        try {
            // The first-version tables are checked before anything is added, so a file that is not
            // a Korva store is refused without being written to.
            verifySchema(*ADOConnection1);
            // A store made before the survey history existed gets its tables, once its integrity
            // is confirmed.
            addLaterTables(*ADOConnection1, [this] { ADOConnection1->confirmIntact(); });
            // addLaterTables and addLaterColumns call the callback only when they have something
            // to write, so a current store is never held up by the integrity check here.
            addLaterColumns(*ADOConnection1, [this] { ADOConnection1->confirmIntact(); });
            createCursors();
        } catch (const KorvaError&) {
            // A damaged file fails in many ways: say it is damaged, and why.
            ADOConnection1->confirmIntact();
            // Reached only when confirmIntact() returns, that is, when the integrity check found
            // nothing that explains the failure; the schema error goes on as it was.
            throw;
        }
        if (!laterIntegrity)
            ADOConnection1->confirmIntact();
    } catch (...) {
        // Deletes whatever cursors were made before the failure and closes the connection; the
        // destructor will not run for a constructor that throws.
        dropCursors();
        throw;
    }
}

void TDataModule1::createCursors() {

    // Each make call appends its cursor to cursors_, so this order is the opening order and,
    // reversed, the deleting order; a detail must be made after its master.
    ADOTableCadastro = makeTable(QStringLiteral("ADOTableCadastro"), table::Cadastro, DataSourceCadastro,
                                 QStringLiteral("DataSourceCadastro"));
    ADOTablePlanoAmostral = makeTable(QStringLiteral("ADOTablePlanoAmostral"), table::PlanoAmostral,
                                      DataSourcePlanoAmostral, QStringLiteral("DataSourcePlanoAmostral"));
    ADOTableDefQuart = makeTable(QStringLiteral("ADOTableDefQuart"), table::DefinicaoQuart,
                                 DataSourceDefQuart, QStringLiteral("DataSourceDefQuart"));
    ADOTableNecessidades = makeTable(QStringLiteral("ADOTableNecessidades"), table::Necessidades,
                                     DataSourceNecessidades, QStringLiteral("DataSourceNecessidades"));
    ADOTableConsolidado = makeTable(QStringLiteral("ADOTableConsolidado"), table::Consolidado,
                                    DataSourceConsolidado, QStringLiteral("DataSourceConsolidado"));
    ADOTableTotalConsolidado =
        makeTable(QStringLiteral("ADOTableTotalConsolidado"), table::TotaisDoConsolidado,
                  DataSourceTotalConsolidado, QStringLiteral("DataSourceTotalConsolidado"));
    // These statements have the "Select * from <table>" form, so the cursors stay writable
    // although they are made as queries.
    ADOQueryIndices =
        makeQuery(QStringLiteral("ADOQueryIndices"), QStringLiteral("Select * from %1").arg(table::Indices),
                  DataSourceIndices, QStringLiteral("DataSourceIndices"));
    ADOQueryPercCriadouros = makeQuery(QStringLiteral("ADOQueryPercCriadouros"),
                                       QStringLiteral("Select * from %1;").arg(table::PercentuaisCriadouros),
                                       DataSourcePercCriadouros, QStringLiteral("DataSourcePercCriadouros"));
    ADOQueryORV = makeQuery(QStringLiteral("ADOQueryORV"), QStringLiteral("Select * from %1").arg(table::ORV),
                            DataSourceORV, QStringLiteral("DataSourceORV"));
    ADOTableEstados = makeTable(QStringLiteral("ADOTableEstados"), table::EstadosDoBrasil, DataSourceEstados,
                                QStringLiteral("DataSourceEstados"));
    ADOTableMunicipios = makeTable(QStringLiteral("ADOTableMunicipios"), table::MunicipiosDoBrasil,
                                   DataSourceMunicipios, QStringLiteral("DataSourceMunicipios"));

    // The archived surveys, oldest first, and the strata of the one chosen.
    ADOQueryHistorico = makeQuery(QStringLiteral("ADOQueryHistorico"), historyStatement(),
                                  DataSourceHistorico, QStringLiteral("DataSourceHistorico"));
    ADOTableHistoricoEstratos =
        makeTable(QStringLiteral("ADOTableHistoricoEstratos"), table::HistoricoEstratos,
                  DataSourceHistoricoEstratos, QStringLiteral("DataSourceHistoricoEstratos"));

    // Master links are set before the loop below opens anything. For example, ADOTableMunicipios
    // shows the rows whose UF equals the Estado of ADOTableEstados' current row.
    ADOTablePlanoAmostral->setMaster(ADOTableCadastro, col::CodigoMunicipio, col::CodigoMunicipio);
    ADOTableDefQuart->setMaster(ADOTablePlanoAmostral, col::Estrato, col::Estrato);
    ADOTableMunicipios->setMaster(ADOTableEstados, col::Estado, col::UF);
    ADOTableHistoricoEstratos->setMaster(ADOQueryHistorico, col::Levantamento, col::Levantamento);

    for (Cursor* c : cursors_)
        c->open();
}

TDataModule1::~TDataModule1() {
    dropCursors();
    // The lock is released only after the cursors and the connection are gone.
    lock_.reset();
}

void TDataModule1::dropCursors() {
    // Cursors hold prepared statements of the connection: they go first, details before masters.
    for (auto it = cursors_.rbegin(); it != cursors_.rend(); ++it)
        delete *it;
    // The list is emptied so that no pointer to a deleted cursor stays in it.
    cursors_.clear();
    ADOConnection1->close();
}

Cursor* TDataModule1::makeTable(const QString& name, const QString& table, DataSource*& source,
                                const QString& sourceName) {
    auto* c = new Cursor(*ADOConnection1, name, this);
    c->setTableName(table);
    // source refers to the member pointer, so one call fills both the cursor and its DataSource
    // member.
    source = new DataSource(c, sourceName, this);
    cursors_.append(c);
    return c;
}

Cursor* TDataModule1::makeQuery(const QString& name, const QString& sql, DataSource*& source,
                                const QString& sourceName) {
    auto* c = new Cursor(*ADOConnection1, name, this);
    c->setStatement(sql);
    source = new DataSource(c, sourceName, this);
    cursors_.append(c);
    return c;
}

QString TDataModule1::historyStatement(std::optional<long long> municipality) {
    // Surveys of one year in the order they were first archived (a replaced survey keeps its place).
    const QString order = QStringLiteral(" order by %1, %2").arg(col::Ano, col::Levantamento);
    if (!municipality)
        return QStringLiteral("Select * from %1").arg(table::Historico) + order;
    // With a code of 1234567 this gives "Select * from <Historico> where <CodigoMunicipio> =
    // 1234567 order by <Ano>, <Levantamento>". The code goes into the text as a number, so no
    // quoting is needed.
    return QStringLiteral("Select * from %1 where %2 = %3")
               .arg(table::Historico, col::CodigoMunicipio, QString::number(*municipality)) +
           order;
}

Cursor* TDataModule1::cursor(const QString& objectName) const {
    // The first cursor with that object name is returned; null when no cursor has it.
    for (Cursor* c : cursors_)
        if (c->objectName() == objectName)
            return c;
    return nullptr;
}

} // namespace korva::store
