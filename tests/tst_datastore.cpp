// The database file and the data module: tables and columns as declared, the reference
// lists, the builder's refusal to touch an existing file, and start-up failures.

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/store/DataModule.h"
#include "core/store/DatabaseBuilder.h"
#include "core/store/Schema.h"
#include "core/store/StoreError.h"
#include "core/store/StoreLock.h"
#include "fixture/Fixture.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Handler.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace korva;
using namespace korva::store;

class TestDataStore : public QObject {
    Q_OBJECT
private slots:
    // Each table must appear in the file with exactly the declared columns in the declared order.
    // The names are joined with '|' on both sides, so a column that is added, dropped, renamed or
    // moved, in either the declarations or the file, changes the string and fails the comparison.
    void tablesHaveTheirColumnsInOrder() {
        test::TempDatabase db;
        // The eleven tables of the survey, the two of the survey history and the block results.
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 14);
        for (const TableDef& t : tables() + laterTables()) {
            QStringList names;
            for (const auto& c : t.columns)
                names << c.name;
            const QString actual =
                test::sqlValue(QStringLiteral("SELECT group_concat(name, '|') FROM pragma_table_info(%1)")
                                   .arg(QStringLiteral("'%1'").arg(t.name)))
                    .toString();
            QCOMPARE(actual, names.join('|'));
        }
    }

    void referenceLists() {
        test::TempDatabase db;
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM EstadosDoBrasil").toInt(), 27);
        // The row count and the count of distinct codes are both 5570, so no municipality code
        // appears twice.
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\"").toInt(), 5570);
        QCOMPARE(test::sqlValue("SELECT COUNT(DISTINCT CodigoMunicipio) FROM \"MunicípiosDoBrasil\"").toInt(),
                 5570);
        QCOMPARE(
            test::sqlValue("SELECT CodigoMunicipio FROM \"MunicípiosDoBrasil\" WHERE Municipio = 'Campinas'")
                .toString(),
            QStringLiteral("3509502"));
        // One query checks three rules on every row at once: a 7-character code, a name of at most
        // 35 characters, and a state present in EstadosDoBrasil. Any row that breaks any of them
        // makes the count nonzero.
        QCOMPARE(test::sqlValue(
                     "SELECT COUNT(*) FROM \"MunicípiosDoBrasil\" WHERE length(CodigoMunicipio) <> 7 OR "
                     "length(Municipio) > 35 OR UF NOT IN (SELECT Estado FROM EstadosDoBrasil)")
                     .toInt(),
                 0);
        // Alphabetical within the state, accents sorting with their letters.
        QCOMPARE(
            test::sqlValue(
                "SELECT group_concat(Municipio, '|') FROM (SELECT Municipio FROM \"MunicípiosDoBrasil\" "
                "WHERE UF = 'MT' AND Municipio LIKE '%gua Boa' OR Municipio = 'Acorizal' ORDER BY rowid)")
                .toString(),
            QStringLiteral("Acorizal|Água Boa"));
    }

    void builderRefusesAnExistingFile() {
        test::TempDatabase db;
        // This row is added before the builder runs. The final count of 1 shows that the refused
        // call neither rebuilt nor emptied the existing file.
        test::sqlExec("INSERT INTO Consolidado (Estrato) VALUES (1)");
        QString error;
        // createDatabase must throw here. If it returned normally, error would stay empty and the
        // contains check below would fail.
        try {
            createDatabase(db.folder());
        } catch (const KorvaError& e) {
            error = e.message();
        }
        QVERIFY(error.contains(QStringLiteral("já existe")));
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM Consolidado").toInt(), 1);
    }

    // Several builders at once on one folder: exactly one builds the file, the others say it exists
    // and leave nothing behind.
    void buildersAtOnce() {
        // With false the folder starts without the database file, so all six builder processes
        // race to create it.
        test::TempDatabase db(false);
        QList<QProcess*> runs;
        for (int i = 0; i < 6; ++i) {
            auto* p = new QProcess(this);
            p->start(test::mkdbProgram(), {db.folder()});
            runs << p;
        }
        int built = 0;
        for (QProcess* p : runs) {
            // Each builder gets up to 60 seconds. Standard output and standard error are joined so
            // the refusal text is found on either stream.
            QVERIFY(p->waitForFinished(60000));
            const QString said = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
            // Exit code 0 marks the process that built the file. Every other process must have
            // reported that the file already exists.
            if (p->exitCode() == 0)
                ++built;
            else
                QVERIFY2(said.contains(QStringLiteral("já existe")), qPrintable(said));
            delete p;
        }
        QCOMPARE(built, 1);
        // Hidden files are listed too, so a partial or journal file left by a losing builder would
        // show up beside the database and fail the comparison.
        QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Korva2012Municipios.mdb")});
        // The full municipality list in the surviving file shows that the winner's build
        // completed, not only that some file appeared.
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\"").toInt(), 5570);
    }

    // Partial files whose writer died go; one still being written stays, and so does every other
    // file, however it is named.
    void abandonedPartialFilesGo() {
        QTemporaryDir dir;
        const QDir d(dir.path());
        // Creates an empty file with the given name. The QVERIFY inside the lambda returns only
        // from the lambda, so a failed open is reported but the loop carries on.
        const auto make = [&d](const QString& name) {
            QFile f(d.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        // Every name in this list is expected to be removed by the three cleanup calls below. The
        // list includes partials of a.xlsx and b.korva, the .novo- form for the database file, and
        // the -journal companions.
        const QStringList gone{".a.xlsx.parcial-AbC123",
                               ".a.xlsx.parcial-AbC123-journal",
                               ".a.xlsx.Zx81Qw",
                               "Korva2012Municipios.mdb.novo-77-1f2e",
                               "Korva2012Municipios.mdb.novo-77-1f2e-journal",
                               ".b.korva.parcial-9kLm0p"};
        // Every name in this list must survive. Each one differs from a removed name in some
        // respect: no leading dot, a different case, a shorter suffix, or text after -journal.
        const QStringList kept{"a.xlsx",
                               "a.xlsx.backup",
                               "a.xlsx.Backup",
                               ".config",
                               "notas.parcial-abcdef",
                               ".x.parcial-abc",
                               ".c.pdf.parcial-Qw12er-journal.old",
                               "b.korva"};
        for (const QString& name : gone + kept)
            make(name);
        // Returns the reason unchanged, so any error PartialFile raises carries exactly the text
        // it was given.
        const auto failure = [](const QString& reason) { return reason; };
        // This partial's writer is still alive, so the cleanup calls must leave it in place even
        // though its name has the same form as the removed ones.
        PartialFile live(d.filePath(QStringLiteral("a.xlsx")), failure);
        const QString liveName = QFileInfo(live.path()).fileName();
        QVERIFY(liveName.startsWith(QStringLiteral(".a.xlsx.parcial-")));

        // Cleanup runs three times: for a.xlsx, for the database name, and with no name. The
        // expected listing is the kept names plus the live partial.
        removeAbandonedPartials(dir.path(), QStringLiteral("a.xlsx"));
        removeAbandonedPartials(dir.path(), QStringLiteral("Korva2012Municipios.mdb"));
        removeAbandonedPartials(dir.path());
        QStringList expected = kept;
        expected << liveName;
        expected.sort();
        QStringList present = d.entryList(QDir::Files | QDir::Hidden);
        present.sort();
        QCOMPARE(present, expected);

        // Put in place it becomes the file; without replacing, an existing file is refused; a partial
        // file never put in place goes with its owner.
        QVERIFY(live.putInPlace());
        {
            // putInPlace(false) refuses because b.korva already exists. The partial is still
            // present while refused is in scope.
            PartialFile refused(d.filePath(QStringLiteral("b.korva")), failure);
            QVERIFY(!refused.putInPlace(false));
            QVERIFY(QFile::exists(refused.path()));
        }
        // By now live has become a.xlsx and the refused partial went away when its owner left
        // scope. The folder therefore holds exactly the kept names; a.xlsx is already among them.
        present = d.entryList(QDir::Files | QDir::Hidden);
        present.sort();
        QStringList others = kept;
        others.sort();
        QCOMPARE(present, others);
        // The reason, in Portuguese.
        try {
            // The folder "nenhuma" does not exist, so the constructor itself throws, before any
            // writing starts.
            PartialFile nowhere(d.filePath(QStringLiteral("nenhuma/x.xlsx")), failure);
            QFAIL("no error");
        } catch (const KorvaError& e) {
            QCOMPARE(e.message(), QStringLiteral("a pasta não existe"));
        }
    }

    // Only a regular file is ever replaced: a pipe (what a device or standard output is to the
    // writer), a link to one or to nothing and a folder are refused with the reason in Portuguese and
    // stay as they were; through a link to a regular file, that file is replaced and the link kept. A
    // folder that takes no new files says so, not that it is missing.
    void onlyRegularFilesAreReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: written
        // One shared reason covers both the pipe and a link to a pipe. The check goes by what the
        // name finally refers to.
        const QString special =
            QStringLiteral("o nome é de um arquivo especial do sistema (um dispositivo, um "
                           "canal ou um soquete), que não é substituído; escolha outro nome");
        QTest::newRow("pipe") << "pipe" << special;
        QTest::newRow("link to a pipe") << "link to pipe" << special;
        QTest::newRow("link to nothing") << "dangling link"
                                         << "o nome é um atalho para um arquivo que não existe, e não é "
                                            "substituído; escolha outro nome";
        QTest::newRow("folder") << "folder"
                                << "já existe uma pasta com esse nome";
        // An empty reason marks the one row that is expected to write successfully, through the
        // link.
        QTest::newRow("link to a file") << "link to file" << QString();
    }
    void onlyRegularFilesAreReplaced() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QDir d(dir.path());
        const QString target = d.filePath(QStringLiteral("saida.csv"));
        const QString pipe = d.filePath(QStringLiteral("canal"));
        const QString file = d.filePath(QStringLiteral("arquivo.csv"));
        // Every row creates the pipe first. Only the pipe row renames it onto the target; the
        // others keep it beside the target under its own name.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
        QFile old(file);
        // The regular file starts as "velho" (5 bytes). Its content at the end shows whether the
        // write went through the link or not.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("velho") == 5);
        old.close();
        if (kind == QLatin1String("pipe"))
            QVERIFY(QFile::rename(pipe, target));
        else if (kind == QLatin1String("folder"))
            QVERIFY(d.mkdir(QStringLiteral("saida.csv")));
        else
            QVERIFY(QFile::link(kind == QLatin1String("link to pipe")   ? pipe
                                : kind == QLatin1String("link to file") ? file
                                                                        : d.filePath(QStringLiteral("nada")),
                                target));
        // Returns a pair. lstat tells whether the path itself is a link; stat follows the link and
        // gives the type it names, or 0 when it names nothing. For example, a dangling link gives
        // (true, 0) and a link to a file gives (true, S_IFREG).
        const auto stateOf = [](const QString& path) {
            struct stat own {};
            struct stat named {};
            const bool link = ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
            const int type =
                ::stat(QFile::encodeName(path).constData(), &named) == 0 ? named.st_mode & S_IFMT : 0;
            return std::pair{link, type};
        };
        const auto before = stateOf(target);
        try {
            // replaceWhenComplete hands the callback a partial path to write into. The callback
            // writes "novo" (4 bytes); the partial is then expected to take the target's place
            // only when the target is allowed to be replaced.
            replaceWhenComplete(
                target,
                [](const QString& partial) {
                    QFile f(partial);
                    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("novo") == 4);
                },
                [](const QString& why) { return why; });
            // Reaching this line means nothing was thrown, which only the link-to-file row
            // expects.
            QVERIFY2(reason.isEmpty(), "written");
        } catch (const KorvaError& e) {
            QCOMPARE(e.message(), reason);
        }
        // The target keeps its kind in every row. For the link-to-file row this shows the link
        // itself stayed a link while the file behind it was replaced.
        QCOMPARE(stateOf(target), before);
        // The pipe row leaves saida.csv and arquivo.csv, 2 entries. Every other row also keeps
        // canal, 3 entries. Any leftover partial would raise the count.
        QCOMPARE(
            d.entryList(QDir::Hidden | QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot).size(),
            kind == QLatin1String("pipe") ? 2 : 3); // nothing left beside
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), reason.isEmpty() ? QByteArray("novo") : QByteArray("velho"));

        // /proc is a folder that exists but takes no new files. The message must say that writing
        // is not allowed, not that the folder is missing. This check runs only where /proc is
        // present.
        if (QFileInfo(QStringLiteral("/proc")).isDir()) {
            try {
                PartialFile nowhere(QStringLiteral("/proc/x.xlsx"), [](const QString& why) { return why; });
                QFAIL("made in /proc");
            } catch (const KorvaError& e) {
                QCOMPARE(e.message(), QStringLiteral("a pasta não permite gravar"));
            }
        }
    }

    void dataModuleOpensEveryCursor() {
        test::TempDatabase db;
        TDataModule1 dm;
        // The cursors are counted and then checked one by one. The object name in the failure
        // message shows which cursor did not open.
        QCOMPARE(dm.cursors().size(), 13); // one per table, the reference lists and the history included
        for (Cursor* c : dm.cursors())
            QVERIFY2(c->isOpen(), qPrintable(c->objectName()));
        QCOMPARE(dm.ADOQueryIndices->statement(), QStringLiteral("Select * from Indices"));
        QCOMPARE(dm.DataSourcePlanoAmostral->cursor(), dm.ADOTablePlanoAmostral);
        QCOMPARE(dm.ADOTablePlanoAmostral->master(), dm.ADOTableCadastro);
        QCOMPARE(dm.ADOTableDefQuart->master(), dm.ADOTablePlanoAmostral);
        QCOMPARE(dm.ADOTableMunicipios->master(), dm.ADOTableEstados);
        // The municipalities cursor is filtered through its master link to the current state's
        // rows, and the states cursor starts on its first row.
        QCOMPARE(dm.ADOTableMunicipios->rowCount(), 22); // AC, the first state
        QCOMPARE(dm.ADOQueryORV->column(4).name, QStringLiteral("E<0,9_N°"));
        // The column names carry '<', ',' and '°', so this checks that editing and posting through
        // such names reaches the stored row, read back directly with SQL.
        dm.ADOQueryORV->edit();
        dm.ADOQueryORV->setInteger("E<0,9_N°", 3);
        dm.ADOQueryORV->setFloat("1<E<3,9_%", 33.3L);
        dm.ADOQueryORV->post();
        QCOMPARE(test::sqlValue("SELECT \"E<0,9_N°\" FROM ORV").toInt(), 3);
    }

    // The file alone holds every stored row at every moment: a user who copies only the .mdb while
    // the program runs (or after it was killed) has the whole survey.
    void storedRowsAreInTheFileAlone() {
        test::TempDatabase db;
        TDataModule1 dm;
        // In rollback-journal (delete) mode, each commit is written to the main file before it
        // completes. In WAL mode, committed rows could still sit in a separate -wal file.
        QCOMPARE(test::sqlValue("SELECT journal_mode FROM pragma_journal_mode").toString(),
                 QStringLiteral("delete"));
        dm.ADOTableConsolidado->append();
        dm.ADOTableConsolidado->setInteger("Estrato", 7);
        dm.ADOTableConsolidado->post();
        QTemporaryDir copy;
        // Only the .mdb is copied, while the data module is still open, as a user copying the file
        // would do.
        QVERIFY(QFile::copy(db.file(), copy.filePath(QStringLiteral("Korva2012Municipios.mdb"))));
        QVERIFY(!QFile::exists(db.file() + QStringLiteral("-wal")));
        // test::sqlValue reads the database in the current folder, so switching to the copy's
        // folder makes the query read the copy. The original folder is restored afterwards.
        QDir::setCurrent(copy.path());
        QCOMPARE(test::sqlValue("SELECT Estrato FROM Consolidado").toInt(), 7);
        QDir::setCurrent(db.folder());
    }

    // One program works one store: a second data module on the same file is refused, in Portuguese,
    // saying where the store is open, and touches nothing; once the first ends, the store opens again.
    void oneProgramPerStore() {
        test::TempDatabase db;
        QFile file(db.file());
        QByteArray before;
        // The lock file's path is taken before the first module opens, so its existence can be
        // checked both while the module is open and after it is destroyed.
        const QString lockFile = StoreLock::lockFileOf(db.file());
        {
            TDataModule1 first;
            QVERIFY(QFile::exists(lockFile));
            // These bytes are captured before the second module tries to open. The comparison
            // below proves the refused attempt wrote nothing to the file.
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
            file.close();
            QString error;
            try {
                TDataModule1 second;
            } catch (const KorvaError& e) {
                error = e.message();
            }
            QVERIFY2(
                error.startsWith(QStringLiteral("O banco de dados 'Korva2012Municipios.mdb' da pasta '")),
                qPrintable(error));
            // Both modules run in this test process, so the message must name this process's own
            // pid.
            QVERIFY2(
                error.contains(QStringLiteral("já está aberto em outro Korva (neste computador, processo %1)")
                                   .arg(QCoreApplication::applicationPid())),
                qPrintable(error));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == before);
            file.close();
            QVERIFY(!QFile::exists(db.file() + QStringLiteral("-journal")));
        }
        // Destroying the first module removes its lock file, so a new module can open the store
        // again.
        QVERIFY(!QFile::exists(lockFile));
        TDataModule1 again;
        QVERIFY(again.ADOTableCadastro->isOpen());
    }

    // A file left in any journal mode opens, and is switched to the rollback journal.
    void anyJournalModeOpens_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("wal") << "WAL";
        QTest::newRow("delete") << "DELETE";
        QTest::newRow("truncate") << "TRUNCATE";
    }
    void anyJournalModeOpens() {
        QFETCH(QString, mode);
        test::TempDatabase db;
        // The journal mode is set through the test connection before the module opens. The module
        // must open the file anyway and leave it in delete mode.
        test::sqlExec(QStringLiteral("PRAGMA journal_mode=%1").arg(mode));
        TDataModule1 dm;
        QVERIFY(dm.ADOTableCadastro->isOpen());
        QCOMPARE(test::sqlValue("SELECT journal_mode FROM pragma_journal_mode").toString(),
                 QStringLiteral("delete"));
    }

    // Start-up failures say what is wrong, in Portuguese, on one line: a damaged file is called
    // damaged; a store of another shape names what it lacks. The database layer's own words (and the
    // integrity check's report) go only into the details.
    void startUpFailuresSayWhy_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("details");
        // In the details column, "*" means any non-empty details. An empty value checks nothing,
        // since every string contains the empty string.
        QTest::newRow("missing file")
            << "missing" << QStringList{"não existe", "Korva2012Municipios.mdb"} << QString();
        QTest::newRow("text file") << "text" << QStringList{"danificado", "cópia de segurança"}
                                   << "file is not a database";
        QTest::newRow("truncated") << "truncate" << QStringList{"danificado"} << "*";
        QTest::newRow("pages overwritten") << "overwrite" << QStringList{"danificado"} << "*";
        // For these rows the damage column holds SQL that is run as-is against the built file.
        QTest::newRow("missing table")
            << "DROP TABLE ORV" << QStringList{"Falta", "a tabela 'ORV'", "não é do Korva"} << QString();
        QTest::newRow("missing column")
            << "ALTER TABLE Consolidado DROP COLUMN Critica"
            << QStringList{"Falta", "na tabela 'Consolidado', a coluna 'Critica'"} << QString();
        QTest::newRow("a folder by that name") << "folder" << QStringList{"não é um arquivo"} << QString();
    }
    void startUpFailuresSayWhy() {
        QFETCH(QString, damage);
        QFETCH(QStringList, expected);
        QFETCH(QString, details);
        // A built file is wanted except for the missing, text and folder rows. Those start without
        // a database file; the text row then writes its own file.
        test::TempDatabase db(damage != QLatin1String("missing") && damage != QLatin1String("text") &&
                              damage != QLatin1String("folder"));
        QFile f(db.file());
        if (damage == QLatin1String("text")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The sentence is repeated 200 times so the file is long enough to be read as a
            // database and rejected by its content, not by its size.
            f.write(QByteArray("este arquivo não é um banco de dados, apenas texto qualquer").repeated(200));
        } else if (damage == QLatin1String("truncate")) {
            // Cutting the file to a third of its size keeps the header but loses the later pages.
            QVERIFY(f.resize(f.size() / 3));
        } else if (damage == QLatin1String("overwrite")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Starting at byte 8192 and stepping 28672 bytes, 600 bytes are overwritten 100 bytes
            // into each step. For example, the first write covers bytes 8292 to 8891. Writing
            // stops 4096 bytes before the end.
            for (qint64 at = 8192; at < f.size() - 4096; at += 4096 * 7) {
                f.seek(at + 100);
                f.write(QByteArray(600, '\xA5'));
            }
        } else if (damage == QLatin1String("folder")) {
            QVERIFY(QDir(db.folder()).mkdir(QStringLiteral("Korva2012Municipios.mdb")));
        } else if (damage != QLatin1String("missing")) {
            test::sqlExec(damage);
        }
        f.close();
        QString error;
        QString said;
        try {
            TDataModule1 dm;
        } catch (const KorvaError& e) {
            error = e.message();
            said = e.details();
        }
        for (const QString& part : expected)
            QVERIFY2(error.contains(part), qPrintable(error));
        QVERIFY2(!error.contains(QLatin1Char('\n')), qPrintable(error));
        // These English words, and the Portuguese phrase "obter a linha", must stay out of the
        // one-line message. The database layer's own wording belongs only in the details.
        for (const char* english : {"database", "file is", "malformed", "fetch", "obter a linha"})
            QVERIFY2(!error.contains(QLatin1String(english)), qPrintable(error));
        if (details == QLatin1String("*"))
            QVERIFY2(!said.isEmpty(), qPrintable(error));
        else
            QVERIFY2(said.contains(details), qPrintable(said));
        if (damage == QLatin1String("missing"))
            QVERIFY(!QFile::exists(db.file())); // never created by opening
    }

    // A file another program holds locked is not called damaged: it is in use, and the database
    // layer's words are the details.
    void lockedFileIsNotCalledDamaged() {
        test::TempDatabase db;
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(db.file());
        QVERIFY(other.open());
        // In delete mode, the exclusive transaction below keeps other connections from reading the
        // file while it is held.
        QSqlQuery(other).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO Consolidado (Estrato) VALUES (1)")));
        // The error starts with an empty message, so a module that opened without throwing fails
        // the checks below.
        KorvaError error(QString{});
        try {
            TDataModule1 dm;
        } catch (const KorvaError& e) {
            error = e;
        }
        // Rolling back drops the inserted row and releases the lock. The handle is cleared before
        // removeDatabase, so no copy of the connection is still in use when it is removed.
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QVERIFY2(
            error.message().contains(QStringLiteral("em uso por outro programa; tente de novo em instantes")),
            qPrintable(error.message()));
        QVERIFY2(!error.message().contains(QStringLiteral("danificado")), qPrintable(error.message()));
        QCOMPARE(error.details(), QStringLiteral("database is locked"));
    }

    // Each kind of store fault has its own Portuguese sentence, saying what to do.
    void storeFaultsInPortuguese_data() {
        // Each row's name states what its code means. The codes are the database layer's primary
        // result codes; the extended row puts 1 in the second byte.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("busy") << 5 << "em uso por outro programa; tente de novo em instantes";
        QTest::newRow("locked") << 6 << "em uso por outro programa";
        QTest::newRow("read-only") << 8 << "A pasta não permite gravar";
        // 8 | (1 << 8) is 264. Masking with 0xff gives 8 again, so the extended code must get the
        // same sentence as the plain read-only code.
        QTest::newRow("read-only, extended code") << (8 | (1 << 8)) << "A pasta não permite gravar";
        QTest::newRow("disk full") << 13 << "O disco está cheio; libere espaço";
        QTest::newRow("malformed") << 11 << "O arquivo está danificado";
        QTest::newRow("not a database") << 26 << "O arquivo está danificado";
        QTest::newRow("i/o error") << 10 << "O disco falhou ao ler ou gravar";
        QTest::newRow("cannot open") << 14 << "não pôde ser aberto";
        QTest::newRow("constraint") << 19 << "recusou a alteração";
        QTest::newRow("any other") << 1 << "não aceitou a operação";
        QTest::newRow("no code") << -1 << "não aceitou a operação";
    }
    void storeFaultsInPortuguese() {
        QFETCH(int, code);
        QFETCH(QString, sentence);
        QVERIFY2(explanation(code & 0xff).contains(sentence), qPrintable(explanation(code)));
        // The code travels as the native error text. Code -1 leaves that text empty, as an error
        // that carries no code would.
        const QSqlError e(QStringLiteral("driver"), QStringLiteral("attempt to write"),
                          QSqlError::StatementError, code < 0 ? QString() : QString::number(code));
        // An empty native code gives -1. Otherwise primaryCode keeps only the low byte, so 264
        // gives 8.
        QCOMPARE(primaryCode(e), code < 0 ? -1 : (code & 0xff));
        // The message is the lead sentence, a space, then the explanation for the code. The
        // database's own text goes only into details.
        const KorvaError shown = storeError(e, QStringLiteral("Não foi possível gravar."));
        QCOMPARE(shown.message(), QStringLiteral("Não foi possível gravar. ") + explanation(primaryCode(e)));
        QCOMPARE(shown.details(), QStringLiteral("attempt to write"));
    }

    // Mid-work, a store fault stops the action with the Portuguese sentence in the error box and the
    // database layer's words in its details; the pending row stays pending.
    void storeFaultsMidWork_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("details");
        QTest::newRow("in use") << "locked"
                                << "em uso por outro programa"
                                << "database is locked";
        QTest::newRow("read-only") << "readonly"
                                   << "A pasta não permite gravar"
                                   << "attempt to write a readonly database";
        QTest::newRow("disk full") << "full"
                                   << "O disco está cheio"
                                   << "database or disk is full";
    }
    void storeFaultsMidWork() {
        QFETCH(QString, fault);
        QFETCH(QString, sentence);
        QFETCH(QString, details);
        test::TempDatabase db;
        // The scripted dialogs take the place of real message boxes. They record each box shown
        // and answer it from the queue.
        ScriptedDialogs dialogs;
        setDialogs(&dialogs);
        // The second connection is registered for every row but opened only for the locked row.
        // Cleanup can then remove it the same way in all rows.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        {
            TDataModule1 dm;
            Connection& c = *dm.ADOConnection1;
            // The faults made on purpose: another program's lock (not waited for here), a connection
            // that may not write, a file that may not grow.
            if (fault == QLatin1String("locked")) {
                // With no busy wait, the other connection's exclusive lock fails the write at once
                // instead of stalling the test.
                c.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
                other.setDatabaseName(db.file());
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            } else if (fault == QLatin1String("readonly")) {
                // query_only makes every write on the module's connection fail as if the database
                // were read-only.
                c.exec(QStringLiteral("PRAGMA query_only = 1"));
            } else {
                // Capping the page count at the file's current size stops it from growing. The
                // 2000 rows of 30-character text below need more pages, so a post fails with a
                // full-disk error.
                c.exec(QStringLiteral("PRAGMA max_page_count = %1")
                           .arg(test::sqlValue(QStringLiteral("PRAGMA page_count")).toInt()));
            }
            // One "ok" is queued for the single error box the failing post is expected to raise.
            dialogs.queue(QStringLiteral("ok"));
            // runHandler returns false when the action inside stops on an error. This loop stops
            // at the first failing post.
            const bool done = runHandler([&dm] {
                Cursor& results = *dm.ADOTableConsolidado;
                for (int stratum = 1; stratum <= 2000; ++stratum) {
                    results.append();
                    results.setText("Critica", QString(30, QLatin1Char('x')));
                    results.setInteger("Estrato", stratum);
                    results.post();
                }
            });
            QVERIFY(!done);
            // The failed post leaves the row pending in the cursor rather than dropping it.
            QVERIFY(dm.ADOTableConsolidado->isEditing());
            QCOMPARE(dialogs.shown().size(), 1);
            const ScriptedDialogs::Shown& box = dialogs.shown().first();
            QCOMPARE(box.kind, QStringLiteral("error"));
            QVERIFY2(box.text.contains(sentence), qPrintable(box.text));
            QCOMPARE(box.details, details);
            // The exclusive lock is released while the module is still alive, before the
            // connection is closed and removed below.
            if (other.isOpen())
                QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        setDialogs(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
