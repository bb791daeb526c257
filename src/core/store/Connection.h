#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QSqlError;

namespace korva::store {

// One connection to the database file. The file must exist: it is never created here.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Opens the file in the rollback-journal mode with synchronous=FULL, so the file alone holds
    // every stored row and survives a crash or a power cut. Any valid SQLite file opens, whatever
    // journal mode it was left in. Throws KorvaError: a file that is not a database or fails the
    // integrity check is called damaged; any other failure (in use, read-only folder, full disk)
    // says what happened and what to do. The database layer's own words go into the details.
    void open(const QString& fileName);
    void close();
    bool isOpen() const;
    // Waits for the integrity check that open() started and throws KorvaError when the file is
    // damaged, with the check's report as details. damage() gives that report, or nothing for an
    // intact file.
    void confirmIntact();
    std::optional<QString> damage();
    QSqlDatabase database() const;
    // Runs one statement that returns no rows; throws on failure (see storeError()).
    void exec(const QString& sql);
    // Runs a query whose columns are all integers and hands each row's values (NULL read as 0) to
    // `row`, straight from SQLite: for scans of many rows, where a cursor's values would cost more
    // than the reading. Throws on failure (see storeError()).
    void forEachIntegerRow(const QString& sql, const std::function<void(const long long* values)>& row);
    // Runs one statement, prepared once, for each of `rows`: its values (integers or texts; a null
    // one as NULL) bound in order, straight through SQLite. For storing many rows in the caller's
    // transaction. Throws on the first failure (see storeError()).
    void execForEach(const QString& sql, const QList<QList<QVariant>>& rows);
    // The database file, with its folder.
    QString fileName() const { return fileName_; }
    // Writes a consistent copy of the whole database into a new file `path`; throws on failure.
    void copyTo(const QString& path);

    // Transactions (see Transaction.h for the guard that handlers use).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // The database layer's own reason for a failure, without the phrases Qt appends.
    static QString reason(const QSqlError& error);

private:
    struct IntegrityCheck {
        std::thread thread;
        QStringList rows;
        QString error;
        bool damaged = false;
    };
    void startIntegrityCheck();

    std::unique_ptr<IntegrityCheck> check_;
    QString connectionName_;
    QString fileName_;
    bool inTransaction_ = false;
};

} // namespace korva::store
