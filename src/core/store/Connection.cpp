/*
 * Opens one SQLite file through Qt's QSQLITE driver, under a connection name that differs for each
 * Connection. It refuses to create a missing file, forces the rollback journal with full syncs and
 * proves the file writable before returning. open() then starts a read-only integrity check on a
 * second thread, and close(), damage() and confirmIntact() join that thread before its shared
 * result is read. For bulk reads and writes, forEachIntegerRow() and execForEach() drive the
 * sqlite3 handle under Qt's connection directly. begin(), commit() and rollback() keep
 * inTransaction_ in step with the one transaction the connection may hold.
 */
#include "core/store/Connection.h"

#include "core/numbers/KorvaError.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>
#include <vector>

namespace korva::store {

namespace {

// Pre-incremented, so the first Connection registers as korva-1 and no two Connections share a
// name in Qt's connection registry.
int nextConnectionId = 0;

// SQLite's primary result codes that mean the file itself is bad.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Only a corrupt or not-a-database code means damage; busy, read-only or full-disk failures are
// reported as plain failures to open.
bool meansDamaged(const QSqlError& e) {
    const int code = primaryCode(e);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

KorvaError damagedFile(const QString& name, const QString& why) {
    return KorvaError(
        QStringLiteral("O arquivo '%1' está danificado ou não é um banco de dados do Korva; use "
                       "uma cópia de segurança.")
            .arg(name),
        why);
}

} // namespace

Connection::Connection(QObject* parent)
    : QObject(parent), connectionName_(QStringLiteral("korva-%1").arg(++nextConnectionId)) {}

// close() joins a running integrity check first: destroying a joinable std::thread would terminate
// the program.
Connection::~Connection() {
    close();
}

QString Connection::reason(const QSqlError& error) {
    return layerReason(error);
}

void Connection::open(const QString& fileName) {
    // Closing first joins any earlier check, so check_ can be replaced later without destroying a
    // running thread.
    close();
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!info.exists())
        throw KorvaError(
            QStringLiteral(
                "Não foi possível abrir o banco de dados: o arquivo '%1' não existe na pasta '%2'.")
                .arg(name, folder));
    if (!info.isFile())
        throw KorvaError(
            QStringLiteral("Não foi possível abrir o banco de dados: '%1' na pasta '%2' não é um arquivo.")
                .arg(name, folder));
    fileName_ = info.absoluteFilePath();

    auto failure = [&](const QSqlError& error) {
        return storeError(
            error,
            QStringLiteral("Não foi possível abrir o banco de dados '%1' na pasta '%2'.").arg(name, folder));
    };

    // Registered under this Connection's own name; every failure path below unregisters it again
    // so a later open() can reuse the name.
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // mode=rw: an existing file only, never a new empty one.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    // The path is URL-encoded so a '?' or '#' in a folder name is not read as part of the URI; the
    // busy timeout waits up to 5000 ms for another process's lock.
    db.setDatabaseName(QUrl::fromLocalFile(fileName_).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The local handle is dropped before removeDatabase(), which warns and keeps the
        // connection while any QSqlDatabase copy still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw failure(error);
    }
    try {
        // Each statement is finished before the next: a statement still open would keep a read
        // transaction that forbids changing the journal mode. Returns the first column of every
        // row; on failure, the layer's error.
        QSqlError error;
        // `error` is written only on failure, so it must be read before the next failing run()
        // overwrites it.
        auto run = [&](const QString& sql, QStringList* rows = nullptr) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(sql)) {
                error = q.lastError();
                return false;
            }
            while (rows && q.next())
                *rows << q.value(0).toString();
            return true;
        };
        auto opening = [&](const QString& sql) {
            if (!run(sql))
                throw meansDamaged(error) ? damagedFile(name, reason(error)) : failure(error);
        };
        // A file left in WAL or another journal mode is switched back to a single rollback-journal
        // file here.
        opening(QStringLiteral("PRAGMA journal_mode=DELETE"));
        opening(QStringLiteral("PRAGMA synchronous=FULL"));
        // The program writes: find out now, with the layer's reason, when it cannot (a read-only
        // file or folder, a full disk). The probe leaves nothing behind.
        opening(QStringLiteral("BEGIN IMMEDIATE"));
        const bool writable = run(QStringLiteral("CREATE TABLE korva_probe (x)"));
        // Copied before ROLLBACK, whose own failure would overwrite `error`.
        const QSqlError probeError = error;
        run(QStringLiteral("ROLLBACK"));
        if (!writable)
            throw storeError(probeError,
                             QStringLiteral("O banco de dados '%1' não pode ser gravado na pasta '%2'.")
                                 .arg(name, folder));
    } catch (...) {
        // Drops this scope's handle so close() can unregister the connection; the exception then
        // reaches the caller unchanged.
        db = QSqlDatabase();
        close();
        throw;
    }
    // Started only after every step above passed, so a throwing open() leaves no check running.
    startIntegrityCheck();
}

// The integrity check reads the whole file: it runs on a connection of its own on a second thread
// while the windows are built, and confirmIntact() waits for its answer.
void Connection::startIntegrityCheck() {
    const QString uri =
        QUrl::fromLocalFile(fileName_).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    const QString name = connectionName_ + QStringLiteral("-check");
    check_ = std::make_unique<IntegrityCheck>();
    IntegrityCheck& result = *check_;
    // The thread writes only into the heap IntegrityCheck owned by check_; the reference stays
    // valid because check_ is replaced or destroyed only after a join.
    result.thread = std::thread([uri, name, &result] {
        {
            // The check's connection is added, used and removed inside this thread, separate from
            // the main connection.
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
            db.setDatabaseName(uri);
            if (!db.open()) {
                result.error = reason(db.lastError());
            } else {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // quick_check(5) reports at most five problems; an intact file gives the single
                // row "ok".
                if (q.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
                    while (q.next())
                        result.rows << q.value(0).toString();
                } else {
                    result.error = reason(q.lastError());
                    // Only a corrupt or not-a-database code marks the file damaged; another error,
                    // such as a busy file, is kept as text but damage() does not report it.
                    result.damaged = meansDamaged(q.lastError());
                }
            }
        }
        // Runs after the inner scope has destroyed the handle and the query, so the connection is
        // no longer in use.
        QSqlDatabase::removeDatabase(name);
    });
}

// Returns nothing when no check was started, when the check answered exactly one "ok" row, or when
// it failed for a reason other than damage. Otherwise it returns the damage reason, or the
// reported rows joined by newlines, or a fixed message when no row came back.
std::optional<QString> Connection::damage() {
    if (!check_)
        return std::nullopt;
    if (check_->thread.joinable())
        check_->thread.join();
    if (check_->damaged)
        return check_->error;
    if (check_->error.isEmpty() && check_->rows != QStringList{QStringLiteral("ok")})
        return check_->rows.isEmpty() ? QStringLiteral("a verificação de integridade não respondeu")
                                      : check_->rows.join(QLatin1Char('\n'));
    return std::nullopt;
}

void Connection::confirmIntact() {
    if (const auto why = damage())
        throw damagedFile(QFileInfo(fileName_).fileName(), *why);
}

// Returns early once the name is unregistered, so the destructor may follow an explicit close();
// check_ is kept, so damage() still reports the last check.
void Connection::close() {
    if (check_ && check_->thread.joinable())
        check_->thread.join();
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        // open=false fetches the handle without reopening the file; the scope ends before
        // removeDatabase().
        auto db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    inTransaction_ = false;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(connectionName_, false);
}

void Connection::exec(const QString& sql) {
    QSqlQuery q(database());
    if (!q.exec(sql))
        throw storeError(q.lastError());
}

namespace {

// The SQLite connection under Qt's, and its last failure as the store reports failures.
sqlite3* sqliteOf(const QSqlDatabase& database) {
    const QVariant handle = database.driver()->handle();
    // The driver's handle is a QVariant holding the sqlite3 pointer; an invalid or null handle
    // becomes a connection error.
    sqlite3* db = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    if (!db)
        throw storeError(
            QSqlError(QString(), QStringLiteral("a conexão não está aberta"), QSqlError::ConnectionError));
    return db;
}
KorvaError sqliteFailure(sqlite3* db) {
    // sqlite3_errmsg and the extended code describe the last failed call on db, so this must run
    // before any other call on that handle.
    return storeError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                QString::number(sqlite3_extended_errcode(db))));
}
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
// The deleter finalizes the statement on every exit, a throw included; text after the first
// statement in `sql` is not run.
Statement prepared(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        throw sqliteFailure(db);
    return Statement(statement, sqlite3_finalize);
}

} // namespace

void Connection::forEachIntegerRow(const QString& sql,
                                   const std::function<void(const long long* values)>& row) {
    sqlite3* db = sqliteOf(database());
    const Statement statement = prepared(db, sql);
    const int columns = sqlite3_column_count(statement.get());
    // One buffer reused for every row: the pointer given to `row` is valid only during that call.
    std::vector<long long> values(static_cast<size_t>(columns));
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            values[static_cast<size_t>(c)] = sqlite3_column_int64(statement.get(), c);
        row(values.data());
    }
    // Any ending other than SQLITE_DONE, such as a busy lock, throws after the rows already handed
    // to `row`.
    if (step != SQLITE_DONE)
        throw sqliteFailure(db);
}

void Connection::execForEach(const QString& sql, const QList<QList<QVariant>>& rows) {
    sqlite3* db = sqliteOf(database());
    const Statement statement = prepared(db, sql);
    for (const QList<QVariant>& values : rows) {
        // Reset lets the one compiled statement run again; it keeps earlier bindings, so each row
        // should supply every parameter.
        sqlite3_reset(statement.get());
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            int bound;
            if (v.isNull())
                bound = sqlite3_bind_null(statement.get(), i + 1);
            else if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, because `text` is destroyed at the
                // end of this branch.
                bound = sqlite3_bind_text(statement.get(), i + 1, text.constData(),
                                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
            } else
                bound = sqlite3_bind_int64(statement.get(), i + 1, v.toLongLong());
            if (bound != SQLITE_OK)
                throw sqliteFailure(db);
        }
        // No transaction is opened here: a failure on one row throws with the earlier rows already
        // written in the caller's transaction.
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            throw sqliteFailure(db);
    }
}

void Connection::copyTo(const QString& path) {
    QSqlQuery q(database());
    // The target path is bound as a value, so quotes in it need no escaping; VACUUM INTO fails
    // when the target exists and is not empty.
    if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
        throw storeError(q.lastError());
    q.addBindValue(path);
    if (!q.exec())
        throw storeError(q.lastError());
}

void Connection::begin() {
    if (inTransaction_)
        throw KorvaError(QStringLiteral("Já existe uma transação em andamento."));
    // IMMEDIATE takes the write lock now, waiting up to the busy timeout, so a conflict shows at
    // begin() rather than midway through the writes.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    inTransaction_ = true;
}

void Connection::commit() {
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT may leave the transaction open; rolling back also clears inTransaction_
        // so a later begin() is allowed.
        rollback();
        throw;
    }
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_)
        return;
    // Cleared before the statement, so the flag is off even when ROLLBACK fails; its error is not
    // reported.
    inTransaction_ = false;
    QSqlQuery q(database());
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace korva::store
