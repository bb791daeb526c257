/*
 * Creates a new SQLite store file. createDatabase checks the folder, refuses a file that is
 * already there, and clears partial files left by runs that were killed. build() then writes into
 * a partial file: every first-version and later table, their indexes and the state and
 * municipality lists read from embedded tab-separated resources, all in one transaction. The
 * partial file is renamed into place only when nothing is already at that path. The connection
 * name "korva-builder" is shared between build and the cleanup in createDatabase.
 */
#include "core/store/DatabaseBuilder.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/Schema.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

// Resources of a static library are registered by hand, outside any namespace.
static void initReferenceLists() {
    Q_INIT_RESOURCE(reference);
}

namespace korva::store {

namespace {

// Each non-empty line becomes one row of its tab-separated fields, so "XX\tName\t00" gives three
// fields. Blank lines, including a trailing one, give no row.
QList<QStringList> readList(const QString& resource) {
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw KorvaError(QStringLiteral("Lista de referência ausente: %1").arg(resource));
    QList<QStringList> rows;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

void run(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql))
        throw storeError(q.lastError());
}

// One INSERT with `columns` markers is prepared, for example 3 gives "VALUES (?,?,?)", and run
// again for each row. A row with another field count stops the whole build, because nothing is
// committed before every row is in.
void fill(QSqlDatabase& db, const QString& table, const QList<QStringList>& rows, int columns) {
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    if (!q.prepare(
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(table), marks.join(QLatin1Char(',')))))
        throw storeError(q.lastError());
    for (const auto& row : rows) {
        if (row.size() != columns)
            throw KorvaError(
                QStringLiteral("Linha inválida na lista de %1: %2").arg(table, row.join(QLatin1Char(' '))));
        for (int i = 0; i < columns; ++i)
            q.bindValue(i, row[i]);
        if (!q.exec())
            throw storeError(q.lastError());
    }
}

void build(const QString& path, BuildSummary& summary) {
    const QString name = QStringLiteral("korva-builder");
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw storeError(db.lastError());
        QSqlQuery q(db);
        // In DELETE journal mode the rollback journal is removed after each transaction, so the
        // finished store is a single file.
        run(q, QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!db.transaction())
            throw storeError(db.lastError());
        // Both lists are created here, so a new store passes verifySchema and gets nothing from
        // addLaterTables or addLaterColumns.
        for (const QList<TableDef>* list : {&tables(), &laterTables()})
            for (const auto& t : *list)
                run(q, createTableSql(t));
        // These index the detail columns of the master links set in TDataModule1::createCursors.
        run(q, QStringLiteral("CREATE INDEX IdxMunicipiosUF ON %1 (%2)")
                   .arg(quoted(table::MunicipiosDoBrasil), quoted(col::UF)));
        run(q, QStringLiteral("CREATE INDEX IdxPlanoAmostralMunicipio ON %1 (%2)")
                   .arg(quoted(table::PlanoAmostral), quoted(col::CodigoMunicipio)));
        run(q, QStringLiteral("CREATE INDEX IdxDefinicaoQuartEstrato ON %1 (%2)")
                   .arg(quoted(table::DefinicaoQuart), quoted(col::Estrato)));
        for (const QString& sql : laterIndexSql())
            run(q, sql);
        const auto states = readList(QStringLiteral(":/reference/estados.tsv"));
        const auto municipalities = readList(QStringLiteral(":/reference/municipios.tsv"));
        fill(db, table::EstadosDoBrasil, states, 3);
        fill(db, table::MunicipiosDoBrasil, municipalities, 3);
        if (!db.commit())
            throw storeError(db.lastError());
        q.finish();
        db.close();
        // The counts are filled only after the commit has succeeded.
        summary.states = static_cast<int>(states.size());
        summary.municipalities = static_cast<int>(municipalities.size());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

BuildSummary createDatabase(const QString& folder) {
    initReferenceLists();
    // An empty folder means the current folder.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        throw KorvaError(QStringLiteral("A pasta '%1' não existe.").arg(QDir::toNativeSeparators(folder)));
    BuildSummary summary;
    summary.path = dir.absoluteFilePath(QString::fromLatin1(kDatabaseFileName));
    // This check only gives an early refusal; putInPlace below is what keeps an existing file from
    // being replaced.
    if (QFileInfo::exists(summary.path))
        throw KorvaError(QStringLiteral("O arquivo '%1' já existe; nada foi alterado.")
                             .arg(QDir::toNativeSeparators(summary.path)));
    // Built under a name of this run's own and then renamed, which never replaces an existing
    // file: of several runs at once on one folder, exactly one puts its file in place. What an
    // earlier run that was killed left there goes first.
    removeAbandonedPartials(dir.absolutePath(), QString::fromLatin1(kDatabaseFileName));
    const auto failure = [&summary](const QString& reason) {
        return QStringLiteral("Não foi possível criar o arquivo '%1': %2.")
            .arg(QDir::toNativeSeparators(summary.path), reason);
    };
    PartialFile partial(summary.path, failure);
    try {
        build(partial.path(), summary);
    } catch (...) {
        // When build throws, its own removeDatabase is skipped; removing the name here lets a
        // later call add "korva-builder" again.
        QSqlDatabase::removeDatabase(QStringLiteral("korva-builder"));
        throw;
    }
    // A false result is reported as the file already existing, with the same message as above.
    if (!partial.putInPlace(false))
        throw KorvaError(QStringLiteral("O arquivo '%1' já existe; nada foi alterado.")
                             .arg(QDir::toNativeSeparators(summary.path)));
    return summary;
}

} // namespace korva::store
