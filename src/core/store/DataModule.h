#pragma once

#include "core/store/Connection.h"
#include "core/store/Cursor.h"
#include "core/store/DataSource.h"
#include "core/store/StoreLock.h"

#include <QList>
#include <QObject>
#include <memory>
#include <optional>

namespace korva::store {

// The owner of all database access: the connection, one cursor per table and one data
// source per cursor, all opened when the module is created.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    // Opens Korva2012Municipios.mdb in the current folder, holding its lock (see StoreLock) for its
    // lifetime; throws KorvaError when another program works the store, when the file or one of its
    // tables cannot be opened, or when the file is damaged. With `laterIntegrity` the integrity check goes on
    // beside the caller's work and ADOConnection1->confirmIntact() gives its verdict.
    explicit TDataModule1(QObject* parent = nullptr, bool laterIntegrity = false);
    ~TDataModule1() override;

    Connection* ADOConnection1;

    Cursor* ADOTableCadastro;
    Cursor* ADOTablePlanoAmostral;
    Cursor* ADOTableDefQuart;
    Cursor* ADOTableNecessidades;
    Cursor* ADOTableConsolidado;
    Cursor* ADOTableTotalConsolidado;
    Cursor* ADOQueryIndices;
    Cursor* ADOQueryPercCriadouros;
    Cursor* ADOQueryORV;
    Cursor* ADOTableEstados;
    Cursor* ADOTableMunicipios;
    Cursor* ADOQueryHistorico;
    Cursor* ADOTableHistoricoEstratos;

    DataSource* DataSourceCadastro;
    DataSource* DataSourcePlanoAmostral;
    DataSource* DataSourceDefQuart;
    DataSource* DataSourceNecessidades;
    DataSource* DataSourceConsolidado;
    DataSource* DataSourceTotalConsolidado;
    DataSource* DataSourceIndices;
    DataSource* DataSourcePercCriadouros;
    DataSource* DataSourceORV;
    DataSource* DataSourceEstados;
    DataSource* DataSourceMunicipios;
    DataSource* DataSourceHistorico;
    DataSource* DataSourceHistoricoEstratos;

    // The statement of ADOQueryHistorico: every archived survey, or those of one municipality
    // (by its code), oldest first.
    static QString historyStatement(std::optional<long long> municipality = std::nullopt);

    // Every cursor, in creation order.
    const QList<Cursor*>& cursors() const { return cursors_; }
    Cursor* cursor(const QString& objectName) const;

private:
    void createCursors();
    void dropCursors();
    Cursor* makeTable(const QString& name, const QString& table, DataSource*& source,
                      const QString& sourceName);
    Cursor* makeQuery(const QString& name, const QString& sql, DataSource*& source,
                      const QString& sourceName);
    QList<Cursor*> cursors_;
    std::unique_ptr<StoreLock> lock_;
};

} // namespace korva::store
