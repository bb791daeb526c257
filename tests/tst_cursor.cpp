// The table cursor: navigation, states, finishing of pending rows, columns, master links,
// query statements and the refusal of values the column types cannot hold.

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "fixture/Fixture.h"

#include <QtTest>
#include <memory>

using namespace korva;
using namespace korva::store;

// Each test slot gets a fresh temporary database and data module from init, and cleanup discards
// both, so no rows carry over between tests.
class TestCursor : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> db;
    // Declared after db, and cleanup resets it first, so the module is always destroyed while its
    // database still exists.
    std::unique_ptr<TDataModule1> dm;

    // Consolidado rows with Estrato 1..n.
    void addStrata(int n) {
        for (int i = 1; i <= n; ++i) {
            dm->ADOTableConsolidado->append();
            dm->ADOTableConsolidado->setInteger("Estrato", i);
            // Each row is posted on its own, so rowCount grows by exactly n; n of zero or less
            // adds nothing.
            dm->ADOTableConsolidado->post();
        }
    }
    // Returns the KorvaError message, or an empty string when f throws nothing; other exception
    // types pass through. Callers treat an empty result as "no error".
    static QString errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const KorvaError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void init() {
        // Set before the module is built, so texts such as "12,5" parse as 12.5 and "1.5" is
        // refused in the integer cases below.
        num::setDecimalSeparator(QLatin1Char(','));
        db = std::make_unique<test::TempDatabase>();
        dm = std::make_unique<TDataModule1>();
    }
    void cleanup() {
        dm.reset();
        db.reset();
    }

    void navigationAndEnds() {
        Cursor* c = dm->ADOTableConsolidado;
        QVERIFY(c->isEmpty());
        // An empty cursor reports both ends at once.
        QVERIFY(c->bof() && c->eof());
        addStrata(3);
        QCOMPARE(c->rowCount(), 3);
        c->first();
        QVERIFY(c->bof());
        QCOMPARE(c->asInteger("Estrato"), 1LL);
        // Moving back from the first row keeps row 1 current and bof set.
        c->prior();
        QVERIFY(c->bof());
        QCOMPARE(c->asInteger("Estrato"), 1LL);
        c->next();
        QVERIFY(!c->bof() && !c->eof());
        // After first and one next the number is 2.
        QCOMPARE(c->recNo(), 2);
        c->next();
        QVERIFY(!c->eof());
        c->next();
        // eof turns on only after a next past the last row, and row 3 stays current, as the next
        // check shows.
        QVERIFY(c->eof());
        QCOMPARE(c->asInteger("Estrato"), 3LL);
        c->last();
        QVERIFY(c->eof());
        // Re-reading keeps the position.
        c->prior();
        // The row is added behind the cursor; refresh reads 4 rows but stays on the second row
        // (Estrato 2), where prior left it.
        test::sqlExec("INSERT INTO Consolidado (Estrato) VALUES (9)");
        c->refresh();
        QCOMPARE(c->rowCount(), 4);
        QCOMPARE(c->asInteger("Estrato"), 2LL);
        c->close();
        QVERIFY(!c->isOpen());
        // Reopening starts again at the first row.
        c->open();
        QCOMPARE(c->asInteger("Estrato"), 1LL);
    }

    void statesAndPendingRows() {
        Cursor* c = dm->ADOTableNecessidades;
        QCOMPARE(c->state(), Cursor::State::Browse);
        // Post with nothing pending is an error; edit on an empty cursor starts a new row.
        QVERIFY(!errorOf([&] { c->post(); }).isEmpty());
        c->edit();
        QCOMPARE(c->state(), Cursor::State::Insert);
        // With the comma separator, "12,5" is stored as 12.5.
        c->setText("RendImoveisHomenDia", "12,5");
        c->post();
        QCOMPARE(c->state(), Cursor::State::Browse);
        QCOMPARE(test::sqlValue("SELECT RendImoveisHomenDia FROM Necessidades").toDouble(), 12.5);
        c->edit();
        QCOMPARE(c->state(), Cursor::State::Edit);
        // Empty text stores NULL rather than zero.
        c->setText("RendImoveisHomenDia", "");
        c->post();
        QVERIFY(test::sqlValue("SELECT RendImoveisHomenDia IS NULL FROM Necessidades").toBool());
        // Delete with a new row pending abandons that row only.
        c->append();
        c->remove();
        QCOMPARE(c->state(), Cursor::State::Browse);
        QCOMPARE(c->rowCount(), 1);
        // Removes the one stored row; a third remove on the now empty cursor must fail.
        c->remove();
        QVERIFY(c->isEmpty());
        QVERIFY(!errorOf([&] { c->remove(); }).isEmpty());
    }

    void finishingStoresChangedAndDropsUnchanged() {
        Cursor* c = dm->ADOTableConsolidado;
        addStrata(2);
        c->append(); // unchanged: abandoned by the move
        c->first();
        QCOMPARE(c->rowCount(), 2);
        c->append();
        c->setInteger("Estrato", 7); // changed: stored by the move
        c->first();
        QCOMPARE(c->rowCount(), 3);
        // Exactly one row with Estrato 7 shows that the move stored it once.
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM Consolidado WHERE Estrato = 7").toInt(), 1);
        c->edit();
        c->setInteger("ImoveisProgramados", 431);
        c->refresh(); // finishing too
        QCOMPARE(test::sqlValue("SELECT ImoveisProgramados FROM Consolidado WHERE Estrato = 1").toInt(), 431);
        c->edit();
        c->append(); // starting a row finishes the unchanged edit
        QCOMPARE(c->state(), Cursor::State::Insert);
    }

    void columnsByNameAndPosition() {
        Cursor* plan = dm->ADOTablePlanoAmostral;
        // Position lookups are pinned to known column names, so a change in column order fails
        // here.
        QCOMPARE(plan->column(6).name, QStringLiteral("QuartQueComporaoAmostra"));
        QCOMPARE(dm->ADOTableConsolidado->column(16).name, QStringLiteral("DepositoAegTotal"));
        QCOMPARE(dm->ADOQueryIndices->column(10).name, QStringLiteral("IBaeg"));
        Cursor* perc = dm->ADOQueryPercCriadouros;
        perc->edit();
        // Position 0 writes PercentDepA1, which reads back from the database as the string "12,5".
        perc->setText(0, "12,5");
        perc->post();
        QCOMPARE(test::sqlValue("SELECT PercentDepA1 FROM PercentuaisCriadouros").toString(),
                 QStringLiteral("12,5"));

        Cursor* idx = dm->ADOQueryIndices;
        idx->append();
        // An integer written by position reads back as 1.0 through asFloat.
        idx->setInteger(0, 1);
        idx->setText(10, "4,25");
        idx->setFloat("IIPaeg", 2.5L);
        idx->setInteger("IIPalb", 3);
        idx->post();
        QCOMPARE(idx->asText(10), QStringLiteral("4,25"));
        QCOMPARE(idx->asText("IIPaeg"), QStringLiteral("2,5"));
        QCOMPARE(idx->asInteger("IIPaeg"), 2LL); // halves to even
        QCOMPARE(idx->asInteger(10), 4LL);
        QCOMPARE(static_cast<double>(idx->asFloat(0)), 1.0);
        QCOMPARE(idx->asText("A1"), QString()); // null reads as empty / 0
        QCOMPARE(idx->asInteger("A1"), 0LL);
        idx->edit();
        idx->clear("IIPaeg");
        idx->post();
        QVERIFY(idx->isNull("IIPaeg"));
        // An out-of-range position and an unknown name both raise a KorvaError.
        QVERIFY(!errorOf([&] { idx->asText(19); }).isEmpty());
        QVERIFY(!errorOf([&] { idx->asText("NoSuchColumn"); }).isEmpty());
    }

    // Each row gives a Cadastro column, the typed text and the expected message; an empty message
    // only requires that some error is raised.
    void refusedValuesStoreNothing_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("integer out of range") << "TotalDeImoveisNoMunicipio"
                                              << "3000000000"
                                              << "'3000000000' não é um número inteiro válido";
        QTest::newRow("integer with decimals") << "TotalDeImoveisNoMunicipio"
                                               << "12,5"
                                               << "'12,5' não é um número inteiro válido";
        // Two letters fit UF, three do not; only the refusal is checked, not its wording.
        QTest::newRow("text too long") << "UF"
                                       << "SPX"
                                       << "";
        // In a comma locale the point is no decimal separator, so "1.5" is no integer.
        QTest::newRow("point in a comma locale") << "CodigoMunicipio"
                                                 << "1.5"
                                                 << "'1.5' não é um número inteiro válido";
        // A message quotes at most 40 characters of what was typed.
        QTest::newRow("10,000 digits")
            << "TotalDeImoveisNoMunicipio" << QString(10000, QLatin1Char('7'))
            << "'" + QString(40, QLatin1Char('7')) + "…' não é um número inteiro válido";
        QTest::newRow("10,000 letters") << "Municipio" << QString(10000, QLatin1Char('a'))
                                        << "O texto '" + QString(40, QLatin1Char('a')) +
                                               "…' tem 10000 caracteres, mais do que os 35 aceitos pelo "
                                               "campo 'Municipio'; nada foi gravado.";
        // The typed %1..%4 appear verbatim in the message, so they are not substituted. Nine
        // two-character tokens plus eight spaces give 26 characters, one over 25 and under 40, so
        // the text is not cut.
        QTest::newRow("placeholders typed")
            << "PeriodoDeExecucao"
            << "%1 %2 %3 %4 %1 %2 %3 %4 %1"
            << "O texto '%1 %2 %3 %4 %1 %2 %3 %4 %1' tem 26 caracteres, mais do que "
               "os 25 aceitos pelo campo 'PeriodoDeExecucao'; nada foi gravado.";
    }
    void refusedValuesStoreNothing() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Cursor* c = dm->ADOTableCadastro;
        // On the empty table edit starts a new row; UF is set first so a refused value must leave
        // the earlier value intact.
        c->edit();
        c->setText("UF", "SP");
        const QString error = errorOf([&] { c->setText(column, text); });
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error, message);
        // A refusal keeps the pending row, which can still be posted.
        QCOMPARE(c->state(), Cursor::State::Insert);
        c->post();
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM Cadastro").toInt(), 1);
        const QVariant stored = test::sqlValue(QStringLiteral("SELECT \"%1\" FROM Cadastro").arg(column));
        // Only UF holds a value: "SP" survives a refused "SPX", and every other refused column
        // stays NULL, read as empty.
        QCOMPARE(stored.toString(), column == "UF" ? QStringLiteral("SP") : QString());
        c->edit();
        // 1LL << 31 is 2147483648, one past the limit, and is refused through setInteger as well
        // as through text.
        QVERIFY(!errorOf([&] { c->setInteger("TotalDeImoveisNoMunicipio", 1LL << 31); }).isEmpty());
        c->setInteger("TotalDeImoveisNoMunicipio", (1LL << 31) - 1);
        c->post();
    }

    // A floating column holds a double: a text beyond its range is no number for it, not infinity.
    void floatingBeyondItsRange() {
        Cursor* c = dm->ADOTableNecessidades;
        c->edit();
        // 1e400 is beyond the largest double (about 1.8e308) and is refused; 1e300 fits and is
        // stored exactly.
        QCOMPARE(errorOf([&] { c->setText("HorasDeTrabalho", "1e400"); }),
                 QStringLiteral("'1e400' não é um valor numérico válido para o campo 'HorasDeTrabalho'"));
        c->setText("HorasDeTrabalho", "1e300");
        c->post();
        QCOMPARE(test::sqlValue("SELECT HorasDeTrabalho FROM Necessidades").toDouble(), 1e300);
    }

    void databaseErrorKeepsPendingRow() {
        // This SQLite trigger aborts every insert into Consolidado with the text 'recusado'.
        test::sqlExec(
            "CREATE TRIGGER refuse BEFORE INSERT ON Consolidado BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        Cursor* c = dm->ADOTableConsolidado;
        c->append();
        c->setInteger("Estrato", 5);
        try {
            c->post();
            QFAIL("no error");
        } catch (const KorvaError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("O banco de dados recusou a alteração")),
                     qPrintable(e.message()));
            // The database's own text goes into details, while the message carries the fixed
            // Portuguese wording.
            QCOMPARE(e.details(), QStringLiteral("recusado"));
        }
        // The failed post leaves the row pending with its values, so it can be posted again once
        // the trigger is dropped.
        QCOMPARE(c->state(), Cursor::State::Insert);
        QCOMPARE(c->asInteger("Estrato"), 5LL);
        test::sqlExec("DROP TRIGGER refuse");
        c->post();
        QCOMPARE(c->rowCount(), 1);
    }

    void queryStatementReplaced() {
        Cursor* idx = dm->ADOQueryIndices;
        QCOMPARE(idx->statement(), QStringLiteral("Select * from Indices"));
        // Of 0.5, 2.0, 4.0 and 0.9, the filter <= 0.9 keeps 0.5 and 0.9, hence 2 rows.
        for (double iip : {0.5, 2.0, 4.0, 0.9}) {
            idx->append();
            idx->setFloat("IIPaeg", iip);
            idx->post();
        }
        // The statement is replaced while closed and takes effect on the next open.
        idx->close();
        idx->setStatement("Select * from Indices where IIPaeg<=0.9");
        idx->open();
        QCOMPARE(idx->rowCount(), 2);
        // Still updatable through the filtered statement.
        idx->last();
        idx->edit();
        idx->setInteger("Estrato", 4);
        idx->post();
        // The last filtered row is 0.9, and its edit reaches the Indices table.
        QCOMPARE(test::sqlValue("SELECT Estrato FROM Indices WHERE IIPaeg = 0.9").toInt(), 4);
        idx->close();
        // The count statement still yields 4, since the rows edited above remain; edit is refused
        // on this aggregate result.
        idx->setStatement("Select Count(*) as N from Indices");
        idx->open();
        QCOMPARE(idx->asInteger("N"), 4LL);
        QVERIFY(!errorOf([&] { idx->edit(); }).isEmpty());
    }

    void masterLinksBothWays() {
        Cursor* cad = dm->ADOTableCadastro;
        Cursor* plan = dm->ADOTablePlanoAmostral;
        Cursor* def = dm->ADOTableDefQuart;
        // Editing the empty Cadastro starts a new row, whose code new plan rows then take.
        cad->edit();
        cad->setInteger("CodigoMunicipio", 3509502);
        cad->post();
        // New plan rows carry the municipality's code; new block rows the current stratum.
        for (int s = 1; s <= 3; ++s) {
            plan->append();
            plan->setInteger("Estrato", s);
            plan->post();
            // Stratum s gets s block rows, so strata 1, 2 and 3 hold 1, 2 and 3 rows.
            for (int item = 1; item <= s; ++item) {
                def->append();
                def->setInteger("Item", item);
                def->post();
            }
        }
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM PlanoAmostral WHERE CodigoMunicipio = 3509502").toInt(),
                 3);
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM DefinicaoQuart WHERE Estrato = 3").toInt(), 3);
        // The detail shows only the rows of the current plan row's stratum: 1 for stratum 1, 2 for
        // stratum 2.
        plan->first();
        QCOMPARE(def->rowCount(), 1);
        plan->next();
        QCOMPARE(def->rowCount(), 2);
        def->first();
        while (!def->eof()) {
            QCOMPARE(def->asInteger("Estrato"), 2LL);
            def->next();
        }
        // A master makes its detail finish first: the changed detail row is stored before the move.
        def->append();
        def->setInteger("Item", 9);
        // Moving from stratum 2 to 3 stores Item 9 with Estrato 2; the detail then shows stratum
        // 3's three rows.
        plan->next();
        QCOMPARE(test::sqlValue("SELECT Estrato FROM DefinicaoQuart WHERE Item = 9").toInt(), 2);
        QCOMPARE(def->rowCount(), 3);
        // An unfilled new detail row is dropped when the master row is stored.
        plan->edit();
        plan->setInteger("NumeroDeImoveisNoEstrato", 100);
        // An inserted detail row with nothing set is dropped, leaving three rows and Browse state.
        def->insert();
        plan->post();
        QCOMPARE(def->state(), Cursor::State::Browse);
        QCOMPARE(def->rowCount(), 3);
        // Writing the link column re-links the detail; a new master row with no rows yet shows none.
        plan->append();
        // Setting the link column on the pending master row re-links the detail at once, before
        // any post.
        plan->setInteger("Estrato", 4);
        QCOMPARE(def->rowCount(), 0);
        def->append();
        QCOMPARE(def->asInteger("Estrato"), 4LL);

        // States and municipalities.
        Cursor* uf = dm->ADOTableEstados;
        Cursor* mun = dm->ADOTableMunicipios;
        uf->first();
        // Steps through the states until SP is current.
        while (uf->asText("Estado") != QLatin1String("SP"))
            uf->next();
        // The seeded data links 645 municipalities to SP.
        QCOMPARE(mun->rowCount(), 645);
        QCOMPARE(mun->asText("UF"), QStringLiteral("SP"));
        // XX has no municipalities; after refresh it is the last row, and its detail is empty.
        test::sqlExec("INSERT INTO EstadosDoBrasil (Estado) VALUES ('XX')");
        uf->refresh();
        uf->last();
        QCOMPARE(uf->asText("Estado"), QStringLiteral("XX"));
        QCOMPARE(mun->rowCount(), 0);
    }
};

// A main without a GUI runs each private slot in turn, with init before and cleanup after each
// one.
QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
