#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korva::store {

class Connection;

enum class ColumnType { Integer, Floating, Text, Memo };

struct ColumnDef {
    QString name;
    ColumnType type;
    int size = 0; // maximum characters of a Text column
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    // The place of a column among `columns`, its name compared as the store compares names (case
    // ignored); throws KorvaError for a column the table does not have.
    int columnIndex(const QString& column) const;
};

// The database file's name; it is always looked up in the current folder.
inline constexpr const char* kDatabaseFileName = "Korva2012Municipios.mdb";

// Every table of the database file, working tables first (in the order "Limpar BD" empties
// them), then the two reference lists.
const QList<TableDef>& tables();
// Tables that came after the ones above, kept apart from them: a database made before them gets
// them when it opens. The history of archived surveys (`Historico`, one row per survey;
// `HistoricoEstratos`, one row per stratum of one, linked by `Levantamento`), which "Limpar BD"
// leaves alone; and the field results of each block (`ResultadosQuarteirao`), which "Limpar BD"
// empties with the survey.
const QList<TableDef>& laterTables();
// Any table of either list.
const TableDef* findTable(const QString& name);

// Names quoted for SQL (column names hold characters such as '<', ',' and '°').
QString quoted(const QString& identifier);
QString createTableSql(const TableDef& table);

// Statements creating the indexes of the tables added later.
QStringList laterIndexSql();

// Refuses a store that lacks a table or a column the program uses, naming everything missing.
// Further tables and columns are free. The history tables, and the columns a table gained after
// its first version, are not asked for here.
void verifySchema(Connection& connection);

// Adds to a store the columns its tables gained after their first version (the neighbourhoods
// announced for a stratum, the intervals of an archived survey), in one transaction; `beforeWriting` runs
// first, only when something is to be added. True when columns were added.
bool addLaterColumns(Connection& connection, const std::function<void()>& beforeWriting = {});

// Adds the tables added later that a store lacks, with their indexes, in one transaction; nothing else
// of the store changes. `beforeWriting` runs first, only when something is to be added (the store's
// integrity is confirmed before it is written). Then refuses, as verifySchema does, a store whose
// history table lacks a column. True when tables were added.
bool addLaterTables(Connection& connection, const std::function<void()>& beforeWriting = {});

} // namespace korva::store
