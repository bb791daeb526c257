// The database file and the data module: tables and columns as declared, the reference
// lists, the builder's refusal to touch an existing file, and start-up failures.

#include "common/KorvaError.h"
#include "fixture/Fixture.h"
#include "store/DataModule.h"
#include "store/DatabaseBuilder.h"
#include "store/Schema.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace korva;
using namespace korva::store;

class TestDataStore : public QObject {
    Q_OBJECT
private slots:
    void tablesHaveTheirColumnsInOrder() {
        test::TempDatabase db;
        // The eleven tables of the survey and the two of the survey history.
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 13);
        for (const TableDef& t : tables() + historyTables()) {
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
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\"").toInt(), 5570);
        QCOMPARE(test::sqlValue("SELECT COUNT(DISTINCT CodigoMunicipio) FROM \"MunicípiosDoBrasil\"").toInt(),
                 5570);
        QCOMPARE(
            test::sqlValue("SELECT CodigoMunicipio FROM \"MunicípiosDoBrasil\" WHERE Municipio = 'Campinas'")
                .toString(),
            QStringLiteral("3509502"));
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
        test::sqlExec("INSERT INTO Consolidado (Estrato) VALUES (1)");
        QString error;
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
        test::TempDatabase db(false);
        QList<QProcess*> runs;
        for (int i = 0; i < 6; ++i) {
            auto* p = new QProcess(this);
            p->start(test::mkdbProgram(), {db.folder()});
            runs << p;
        }
        int built = 0;
        for (QProcess* p : runs) {
            QVERIFY(p->waitForFinished(60000));
            const QString said = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
            if (p->exitCode() == 0)
                ++built;
            else
                QVERIFY2(said.contains(QStringLiteral("já existe")), qPrintable(said));
            delete p;
        }
        QCOMPARE(built, 1);
        QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Korva2012Municipios.mdb")});
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\"").toInt(), 5570);
    }

    void dataModuleOpensEveryCursor() {
        test::TempDatabase db;
        TDataModule1 dm;
        QCOMPARE(dm.cursors().size(), 13); // one per table, the reference lists and the history included
        for (Cursor* c : dm.cursors())
            QVERIFY2(c->isOpen(), qPrintable(c->objectName()));
        QCOMPARE(dm.ADOQueryIndices->statement(), QStringLiteral("Select * from Indices"));
        QCOMPARE(dm.DataSourcePlanoAmostral->cursor(), dm.ADOTablePlanoAmostral);
        QCOMPARE(dm.ADOTablePlanoAmostral->master(), dm.ADOTableCadastro);
        QCOMPARE(dm.ADOTableDefQuart->master(), dm.ADOTablePlanoAmostral);
        QCOMPARE(dm.ADOTableMunicipios->master(), dm.ADOTableEstados);
        QCOMPARE(dm.ADOTableMunicipios->rowCount(), 22); // AC, the first state
        QCOMPARE(dm.ADOQueryORV->column(4).name, QStringLiteral("E<0,9_N°"));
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
        QCOMPARE(test::sqlValue("SELECT journal_mode FROM pragma_journal_mode").toString(),
                 QStringLiteral("delete"));
        dm.ADOTableConsolidado->append();
        dm.ADOTableConsolidado->setInteger("Estrato", 7);
        dm.ADOTableConsolidado->post();
        QTemporaryDir copy;
        QVERIFY(QFile::copy(db.file(), copy.filePath(QStringLiteral("Korva2012Municipios.mdb"))));
        QVERIFY(!QFile::exists(db.file() + QStringLiteral("-wal")));
        QDir::setCurrent(copy.path());
        QCOMPARE(test::sqlValue("SELECT Estrato FROM Consolidado").toInt(), 7);
        QDir::setCurrent(db.folder());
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
        test::sqlExec(QStringLiteral("PRAGMA journal_mode=%1").arg(mode));
        TDataModule1 dm;
        QVERIFY(dm.ADOTableCadastro->isOpen());
        QCOMPARE(test::sqlValue("SELECT journal_mode FROM pragma_journal_mode").toString(),
                 QStringLiteral("delete"));
    }

    // Start-up failures say what is wrong: a damaged file is called damaged and says why; a store
    // of another shape names what it lacks; Qt's own appended phrases are left out.
    void startUpFailuresSayWhy_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing file") << "missing" << QStringList{"não existe", "Korva2012Municipios.mdb"};
        QTest::newRow("text file") << "text" << QStringList{"danificado", "file is not a database"};
        QTest::newRow("truncated") << "truncate" << QStringList{"danificado", ": "};
        QTest::newRow("pages overwritten") << "overwrite" << QStringList{"danificado", ": "};
        QTest::newRow("missing table")
            << "DROP TABLE ORV" << QStringList{"Falta", "a tabela 'ORV'", "não é do Korva"};
        QTest::newRow("missing column")
            << "ALTER TABLE Consolidado DROP COLUMN Critica"
            << QStringList{"Falta", "na tabela 'Consolidado', a coluna 'Critica'"};
        QTest::newRow("a folder by that name") << "folder" << QStringList{"não é um arquivo"};
    }
    void startUpFailuresSayWhy() {
        QFETCH(QString, damage);
        QFETCH(QStringList, expected);
        test::TempDatabase db(damage != QLatin1String("missing") && damage != QLatin1String("text") &&
                              damage != QLatin1String("folder"));
        QFile f(db.file());
        if (damage == QLatin1String("text")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("este arquivo não é um banco de dados, apenas texto qualquer").repeated(200));
        } else if (damage == QLatin1String("truncate")) {
            QVERIFY(f.resize(f.size() / 3));
        } else if (damage == QLatin1String("overwrite")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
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
        try {
            TDataModule1 dm;
        } catch (const KorvaError& e) {
            error = e.message();
        }
        for (const QString& part : expected)
            QVERIFY2(error.contains(part), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("obter a linha")) && !error.contains(QStringLiteral("fetch")),
                 qPrintable(error));
        if (damage == QLatin1String("missing"))
            QVERIFY(!QFile::exists(db.file())); // never created by opening
    }

    // A file another program holds locked is not called damaged: the layer's reason is shown.
    void lockedFileIsNotCalledDamaged() {
        test::TempDatabase db;
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(db.file());
        QVERIFY(other.open());
        QSqlQuery(other).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO Consolidado (Estrato) VALUES (1)")));
        QString error;
        try {
            TDataModule1 dm;
        } catch (const KorvaError& e) {
            error = e.message();
        }
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("danificado")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
