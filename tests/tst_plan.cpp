// The "Plano amostral" tab end to end through the scripted driver: the worked strata typed as a
// user types them, the failures of the computation and what they leave behind, and the stratum
// records (numbering, storing by a move, saving into the needs boxes and the results tables,
// deleting and browsing).

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QJsonArray>
#include <QLocale>
#include <QtTest>
#include <iterator>

using namespace korva;

namespace {

using test::cellText;
using test::kDeleteQuestion;
using test::kEmptyNumber;
using test::kNeighbourhoodsPrompt;
using test::kSaveQuestion;
using test::kZeroDivide;
using test::typeStratum;

// The dialog line recorded when the runtime reports an invalid floating-point operation, written
// as kind, caption and text joined by "|" like the other expected dialog lines; the "zero
// buildings and blocks" row expects it second, after the zero-division message.
const QString kInvalidOperation = QStringLiteral("error|Erro|Operação de ponto flutuante inválida");
using test::workWindowText;

// Digs the rows of one table out of a dump's "tables" object; a table absent from the dump yields
// an empty array through Qt's JSON accessors, so the isEmpty() checks on "Necessidades" pass
// whether the table is missing or has no rows.
QJsonArray rows(const QJsonObject& dump, const QString& table) {
    return dump.value(QStringLiteral("tables")).toObject().value(table).toArray();
}

// "Estrato:ImoveisProgramados" of every results row, in stored order.
QString programmed(const QJsonArray& table) {
    // Each row becomes "Estrato:ImoveisProgramados", joined by single spaces, e.g. "1:100 3:300
    // 2:200". The rows keep the order the dump gives them, which lets the in-place tests see that
    // an updated row kept its position.
    QStringList out;
    for (const auto& row : table)
        out << cellText(row[QStringLiteral("Estrato")]) + QLatin1Char(':') +
                   cellText(row[QStringLiteral("ImoveisProgramados")]);
    return out.join(QLatin1Char(' '));
}

// "Municipality/Estrato/buildings/sample size" of every stored stratum.
QString strata(const QJsonArray& plan) {
    // Each row becomes "code/stratum/buildings/sample size", joined by spaces; the expected
    // strings in these tests write a cell with nothing stored as "-", e.g. "3509502/1/-/-" for a
    // stratum stored empty.
    QStringList out;
    for (const auto& row : plan)
        out << QStringList{cellText(row[QStringLiteral("CodigoMunicipio")]),
                           cellText(row[QStringLiteral("Estrato")]),
                           cellText(row[QStringLiteral("NumeroDeImoveisNoEstrato")]),
                           cellText(row[QStringLiteral("TamanhoDaAmostra")])}
                   .join(QLatin1Char('/'));
    return out.join(QLatin1Char(' '));
}

// A number typed with a decimal comma, the way the table stores it.
QString stored(const char* shown) {
    // Turns a shown number into the text the stored column is expected to hold: "25,00" becomes
    // "25.00", then 25.0, printed with up to 12 significant digits as "25"; "21,5" gives "21.5"
    // and "4,65116" gives "4.65116". Trailing zeros of the display are dropped.
    return QString::number(QString::fromLatin1(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                           'g', 12);
}

// One stratum of the worked table: the two texts typed into the buildings and blocks boxes, the
// ten box texts expected once both boxes have been left, and the bound on the randomly chosen
// start block.
struct WorkedStratum {
    // Typed into DBEditNumImvEstrato and expected unchanged in the stored
    // NumeroDeImoveisNoEstrato.
    const char* n;
    // Typed into DBEditNumQuartEstrato and expected unchanged in the stored
    // NumeroDeQuarteiroesNoEstrato.
    const char* q;
    // EditAux1, sample size, Edit7, Edit10, Edit11, Edit12, estimate, blocks to sample, percentage
    // sampled and interval, as shown.
    const char* shown;
    int m; // the start block lies in 1 .. m
};

// The rows' numbers hang together. For 10000/400: 450/(450/10000+1) = 430.6 gives the sample size
// 431; 10000/400 = 25,00, rounded to 25, with a difference of 0,00; 431/25·5 = 86.2 gives 86
// blocks; 86/400 = 21,5 %; 400/86 = 4,65116, which rounds to the start-block bound 5. The 8099 and
// 8100 rows straddle the switch of the first box from 250 to 450. In the last row 12499/1000 =
// 12,499 shows as "12,50", rounds to 12 and leaves −0,50.
const WorkedStratum kWorked[] = {
    {"10000", "400", "450 431 5 25,00 25 0,00 25 86 21,5 4,65116", 5},
    {"8100", "300", "450 426 5 27,00 27 0,00 27 79 26,3 3,79747", 4},
    {"8099", "300", "250 243 2 27,00 27 0,00 27 18 6,0 16,66667", 17},
    {"3000", "150", "250 231 2 20,00 20 0,00 20 23 15,3 6,52174", 7},
    {"500", "40", "250 167 2 12,50 13 0,50 13 26 65,0 1,53846", 2},
    {"12499", "1000", "450 434 5 12,50 12 -0,50 14 155 15,5 6,45161", 6},
};

} // namespace

// All the state the slots share is worked_. It is recorded once, so the data-driven workedStratum
// rows read that run and never open a window of their own.
class TestPlan : public QObject {
    Q_OBJECT

    test::ReplayRun worked_; // the six worked strata typed one after the other and saved

private slots:
    // The database lives only for this method. Everything later reads the recorded run and not the
    // store, so the six strata are typed in one session and their numbers, results rows and needs
    // figures build up across them.
    void initTestCase() {
        test::TempDatabase db;
        test::registerCampinas();
        QString script;
        // Each stratum queues the neighbourhood answer i+2 before leaving the blocks box, which
        // asks for it; stratum 1 therefore has 2 neighbourhoods and stratum 6 has 7. The first
        // arg() fills %1 and %2, and the second fills the %3 that is left. Each stratum produces
        // two inspections and two dumps, read back by index.
        for (int i = 0; i < static_cast<int>(std::size(kWorked)); ++i) {
            const auto& w = kWorked[i];
            // After each stratum is computed: a dump; after it is saved: another.
            script += QStringLiteral("click @SpBtnPlanAmostralNovo\n"
                                     "type @DBEditNumImvEstrato %1\n"
                                     "leave @DBEditNumImvEstrato\n"
                                     "inspect @DBEditNumQuartEstrato\n"
                                     "type @DBEditNumQuartEstrato %2\n"
                                     "answer text %3\n"
                                     "leave @DBEditNumQuartEstrato\n"
                                     "inspect @DBEditEstratoPA\n"
                                     "dump\n"
                                     "click @SpBtnPlanAmostralGravar\n"
                                     "dump\n")
                          .arg(QLatin1String(w.n), QLatin1String(w.q))
                          .arg(i + 2);
        }
        // If the run is not clean, every data row of workedStratum fails and shows this
        // transcript.
        worked_ = test::replayInWorkWindow(script);
    }

    // One row per worked stratum, named by its typed buildings and blocks, e.g. "10000/400", and
    // carrying its index into kWorked.
    void workedStratum_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kWorked)); ++i)
            QTest::addRow("%s/%s", kWorked[i].n, kWorked[i].q) << i;
    }
    void workedStratum() {
        QFETCH(int, index);
        // Checked in every row, because all rows depend on the single shared run.
        QVERIFY2(worked_.clean(), qPrintable(worked_.transcript()));
        const WorkedStratum& w = kWorked[index];
        // Ten texts, in the same order as the boxes list below.
        const QStringList expected = QString::fromLatin1(w.shown).split(QLatin1Char(' '));
        // The dumps alternate: the one after leaving the blocks box for stratum i sits at 2i, and
        // the one after "Gravar" at 2i+1.
        const QJsonObject computed = worked_.dumpAt(2 * index);
        const QJsonObject saved = worked_.dumpAt(2 * index + 1);
        // Strata are numbered from 1 in the order they were created, and each is saved before the
        // next "Novo", so the index plus one is its number.
        const QString number = QString::number(index + 1);

        const QStringList boxes{QStringLiteral("EditAux1"),
                                QStringLiteral("DBEditTamanhoAmostra"),
                                QStringLiteral("Edit7"),
                                QStringLiteral("Edit10"),
                                QStringLiteral("Edit11"),
                                QStringLiteral("Edit12"),
                                QStringLiteral("DBEditEstimativaImvQuart"),
                                QStringLiteral("DBEditQuartQueComporaoAmostra"),
                                QStringLiteral("DBEditPercQuartAmostrados"),
                                QStringLiteral("DBEditIntervaloQuart")};
        QStringList actual;
        for (const auto& b : boxes)
            actual << workWindowText(computed, b);
        QCOMPARE(actual, expected);
        // The stratum box already shows the number before saving.
        QCOMPARE(workWindowText(computed, QStringLiteral("DBEditEstratoPA")), number);
        // Edit4 shows the neighbourhood answer queued for this stratum, i+2.
        QCOMPARE(workWindowText(computed, QStringLiteral("Edit4")), QString::number(index + 2));
        QCOMPARE(workWindowText(computed, QStringLiteral("Edit3")), QStringLiteral("0"));
        QCOMPARE(workWindowText(computed, QStringLiteral("Edit5")), QStringLiteral("0"));

        // The start block is random, so only its range is checked: 1 up to m, the interval
        // rounded, e.g. 4,65116 → 5. Its text must be a whole number.
        bool ok = false;
        const int start = workWindowText(computed, QStringLiteral("DBEditQuartInicial")).toInt(&ok);
        QVERIFY2(ok && start >= 1 && start <= w.m, qPrintable(QStringLiteral("start block %1").arg(start)));
        // EditAux2 carries the same start block as DBEditQuartInicial.
        QCOMPARE(workWindowText(computed, QStringLiteral("EditAux2")), QString::number(start));

        // Leaving the buildings goes on to the blocks; leaving the blocks back to the stratum.
        QVERIFY(worked_
                    .inspected(QStringLiteral("TFormDadosGerais.") + QStringLiteral("DBEditNumQuartEstrato"),
                               index)[QStringLiteral("focus")]
                    .toBool());
        // The index-th inspection of the stratum box comes after leaving the blocks box, where
        // focus returns.
        QVERIFY(worked_
                    .inspected(QStringLiteral("TFormDadosGerais.") + QStringLiteral("DBEditEstratoPA"),
                               index)[QStringLiteral("focus")]
                    .toBool());

        // The stored stratum.
        const QJsonArray plan = rows(saved, QStringLiteral("PlanoAmostral"));
        // Every earlier stratum is still stored, so after saving stratum index+1 the plan holds
        // exactly index+1 rows.
        QCOMPARE(plan.size(), index + 1);
        // Rows are expected in creation order, so this stratum's row sits at its own index.
        const QJsonObject row = plan[index].toObject();
        const QStringList columns{QStringLiteral("CodigoMunicipio"),
                                  QStringLiteral("Estrato"),
                                  QStringLiteral("NumeroDeImoveisNoEstrato"),
                                  QStringLiteral("TamanhoDaAmostra"),
                                  QStringLiteral("NumeroDeQuarteiroesNoEstrato"),
                                  QStringLiteral("EstimativaDeImoveisPorQuart"),
                                  QStringLiteral("QuartQueComporaoAmostra"),
                                  QStringLiteral("PercentualDeQuartAmostrado"),
                                  QStringLiteral("IntervaloDeQuart"),
                                  QStringLiteral("QuartInicial"),
                                  QStringLiteral("NumeroDeBairrosNoEstrato")};
        // The estimate, the percentage and the interval go through stored() because the table
        // keeps them as numbers, e.g. "4,65116" → "4.65116"; the sample size and the blocks to
        // sample are stored as shown. The neighbourhoods are the queued answer, index+2, and the
        // code is the registered municipality's.
        const QStringList values{QStringLiteral("3509502"),
                                 number,
                                 QString::fromLatin1(w.n),
                                 expected[1],
                                 QString::fromLatin1(w.q),
                                 stored(qPrintable(expected[6])),
                                 expected[7],
                                 stored(qPrintable(expected[8])),
                                 stored(qPrintable(expected[9])),
                                 QString::number(start),
                                 QString::number(index + 2)};
        // Each entry is "column=value", so a failed comparison names the column that differs
        // rather than a bare position.
        QStringList storedRow;
        QStringList expectedRow;
        for (int c = 0; c < columns.size(); ++c) {
            storedRow << columns[c] + QLatin1Char('=') + cellText(row[columns[c]]);
            expectedRow << columns[c] + QLatin1Char('=') + values[c];
        }
        QCOMPARE(storedRow, expectedRow);

        // Saving feeds the needs boxes with every stratum so far, and one results pair.
        QStringList results;
        // Running total of the sample sizes of strata 1 through index; for index 1 it is 431 + 426
        // = 857, with results "1:431 2:426".
        long long sum = 0;
        for (int i = 0; i <= index; ++i) {
            // The second word of the shown texts is the sample size.
            const QString size = QString::fromLatin1(kWorked[i].shown).section(QLatin1Char(' '), 1, 1);
            results << QStringLiteral("%1:%2").arg(i + 1).arg(size);
            sum += size.toLongLong();
        }
        // Both results tables gain one row per saved stratum, in save order, carrying its sample
        // size as the programmed buildings.
        QCOMPARE(programmed(rows(saved, QStringLiteral("Consolidado"))), results.join(QLatin1Char(' ')));
        QCOMPARE(programmed(rows(saved, QStringLiteral("Indices"))), results.join(QLatin1Char(' ')));
        // DBEdit1 counts the strata and DBEdit2 holds the summed sample sizes.
        QCOMPARE(workWindowText(saved, QStringLiteral("DBEdit1")), number);
        QCOMPARE(workWindowText(saved, QStringLiteral("DBEdit2")), QString::number(sum));
        QCOMPARE(workWindowText(saved, QStringLiteral("DBEditEstratoPA")), number);
        // Saving fills the needs boxes but writes no "Necessidades" row.
        QVERIFY(rows(saved, QStringLiteral("Necessidades")).isEmpty());
    }

    // A failing step shows the runtime's message and stops there: what came before stays written,
    // nothing after it is written and the neighbourhood question is not asked.
    void failuresStopAtTheFailingStep_data() {
        // The script runs after a new stratum has been started; shownDialogs lists every dialog in
        // the order shown, with an empty list meaning none.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("shownDialogs");
        // Only the controls named here are checked, each by its text in the final dump.
        QTest::addColumn<QStringList>("texts"); // control=text after the script
        // Empty means no focus check; only the first row names a control.
        QTest::addColumn<QString>("focused");
        // DBEditEstratoDQ, on the block-definition tab, shows the stratum once a block-definition
        // row is started for it.

        QTest::newRow("no buildings: nothing computed")
            << QStringLiteral("leave @DBEditNumImvEstrato\n") << QStringList()
            << QStringList{QStringLiteral("EditAux1="), QStringLiteral("DBEditTamanhoAmostra=")}
            << QStringLiteral("DBEditNumQuartEstrato");
        // A typed 0 already sets EditAux1 to 250, the value for small strata, and then the
        // sample-size division by zero fails. The sample size stays empty and no stratum number
        // reaches the block-definition tab.
        QTest::newRow("zero buildings")
            << QStringLiteral("type @DBEditNumImvEstrato 0\n"
                              "answer ok\n"
                              "leave @DBEditNumImvEstrato\n")
            << QStringList{kZeroDivide}
            << QStringList{QStringLiteral("EditAux1=250"), QStringLiteral("DBEditTamanhoAmostra="),
                           QStringLiteral("DBEditEstratoDQ=")}
            << QString();
        // Leaving the blocks box reads the empty buildings box and stops with the empty-number
        // message. By then the block-definition row has been started, so DBEditEstratoDQ shows 1,
        // while every block figure after it stays empty.
        QTest::newRow("no buildings, blocks given")
            << QStringLiteral("leave @DBEditNumImvEstrato\n"
                              "type @DBEditNumQuartEstrato 400\n"
                              "answer ok\n"
                              "leave @DBEditNumQuartEstrato\n")
            << QStringList{kEmptyNumber}
            << QStringList{QStringLiteral("DBEditEstratoDQ=1"),
                           QStringLiteral("Edit7="),
                           QStringLiteral("Edit10="),
                           QStringLiteral("DBEditEstimativaImvQuart="),
                           QStringLiteral("DBEditQuartInicial="),
                           QStringLiteral("Edit4="),
                           QStringLiteral("Edit3=0")}
            << QString();
        // 100 buildings give 250/(250/100+1) = 71.4, so 71, and Edit7 is 2. Dividing the buildings
        // by 0 blocks then fails, so Edit10 and everything after it stay empty.
        QTest::newRow("zero blocks") << QStringLiteral("type @DBEditNumImvEstrato 100\n"
                                                       "leave @DBEditNumImvEstrato\n"
                                                       "type @DBEditNumQuartEstrato 0\n"
                                                       "answer ok\n"
                                                       "leave @DBEditNumQuartEstrato\n")
                                     << QStringList{kZeroDivide}
                                     << QStringList{QStringLiteral("DBEditTamanhoAmostra=71"),
                                                    QStringLiteral("Edit7=2"),
                                                    QStringLiteral("Edit10="),
                                                    QStringLiteral("DBEditEstimativaImvQuart="),
                                                    QStringLiteral("Edit4="),
                                                    QStringLiteral("Edit3=0")}
                                     << QString();
        // Both failures appear in order: the zero division while leaving the buildings box, then
        // the invalid operation while leaving the blocks box. Edit7 is still set before the second
        // one.
        QTest::newRow("zero buildings and blocks")
            << QStringLiteral("type @DBEditNumImvEstrato 0\n"
                              "answer ok\n"
                              "leave @DBEditNumImvEstrato\n"
                              "type @DBEditNumQuartEstrato 0\n"
                              "answer ok\n"
                              "leave @DBEditNumQuartEstrato\n")
            << QStringList{kZeroDivide, kInvalidOperation}
            << QStringList{QStringLiteral("EditAux1=250"), QStringLiteral("Edit7=2"),
                           QStringLiteral("Edit10="), QStringLiteral("Edit4=")}
            << QString();
        // The buildings are set without the box ever being left: no sample size to divide.
        QTest::newRow("sample size never computed")
            << QStringLiteral("type @DBEditNumQuartEstrato 400\n"
                              "set @DBEditNumImvEstrato 10000\n"
                              "answer ok\n"
                              "leave @DBEditNumQuartEstrato\n")
            << QStringList{kEmptyNumber}
            << QStringList{QStringLiteral("EditAux1="),
                           QStringLiteral("Edit7=5"),
                           QStringLiteral("Edit10=25,00"),
                           QStringLiteral("Edit11=25"),
                           QStringLiteral("Edit12=0,00"),
                           QStringLiteral("DBEditEstimativaImvQuart=25"),
                           QStringLiteral("DBEditQuartQueComporaoAmostra="),
                           QStringLiteral("DBEditIntervaloQuart="),
                           QStringLiteral("DBEditQuartInicial="),
                           QStringLiteral("Edit4=")}
            << QString();
        // No blocks: nothing computed, but the question is asked on every exit; a cancelled
        // answer empties the earlier one.
        QTest::newRow("no blocks still asks") << QStringLiteral("type @DBEditNumImvEstrato 10000\n"
                                                                "leave @DBEditNumImvEstrato\n"
                                                                "answer text 3\n"
                                                                "leave @DBEditNumQuartEstrato\n"
                                                                "answer cancel\n"
                                                                "leave @DBEditNumQuartEstrato\n")
                                              << QStringList{kNeighbourhoodsPrompt, kNeighbourhoodsPrompt}
                                              << QStringList{QStringLiteral("DBEditTamanhoAmostra=431"),
                                                             QStringLiteral("DBEditEstratoDQ=1"),
                                                             QStringLiteral("Edit7="),
                                                             QStringLiteral("DBEditEstimativaImvQuart="),
                                                             QStringLiteral("DBEditQuartInicial="),
                                                             QStringLiteral("Edit4="),
                                                             QStringLiteral("Edit3=0"),
                                                             QStringLiteral("Edit5=0")}
                                              << QString();
    }
    // Each row starts a fresh stratum in a fresh database, runs its script, optionally inspects
    // the control that should hold the focus, and ends with one dump that all text checks read.
    void failuresStopAtTheFailingStep() {
        QFETCH(QString, script);
        QFETCH(QStringList, shownDialogs);
        QFETCH(QStringList, texts);
        QFETCH(QString, focused);
        test::TempDatabase db;
        test::registerCampinas();
        // "Novo" first, so a stratum row exists for the script to act on.
        QString full = QStringLiteral("click @SpBtnPlanAmostralNovo\n") + script;
        // The inspection comes before the dump, so it records the focus left by the script itself.
        if (!focused.isEmpty())
            full += QStringLiteral("inspect @%1\n").arg(focused);
        const auto r = test::replayInWorkWindow(full + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // Compares the full dialog list, so an extra dialog, such as the neighbourhood question
        // after a failure, fails the row.
        QCOMPARE(r.dialogLines(), shownDialogs);
        QStringList actual;
        // The control name is the part before "=" and the rebuilt entry is set beside the expected
        // one, so a mismatch shows which box differs.
        for (const auto& t : texts) {
            const QString control = t.section(QLatin1Char('='), 0, 0);
            actual << control + QLatin1Char('=') + workWindowText(r.lastDump(), control);
        }
        QCOMPARE(actual, texts);
        // Checked only for the rows that name a control.
        if (!focused.isEmpty())
            QVERIFY(
                r.inspected(QStringLiteral("TFormDadosGerais.") + focused)[QStringLiteral("focus")].toBool());
    }

    // Deleting removes only the stratum: its results rows and the needs figures stay, and the next
    // number follows the last stratum left.
    void deletingAStratum_data() {
        // navigate reaches the stratum to delete, answer replies to the delete question, remaining
        // lists the stratum numbers left, and next is the number "Novo" offers afterwards.
        QTest::addColumn<QString>("navigate");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("next");
        // From the last stratum, 3: strata 1 and 2 are left, and the next number, 3, follows the
        // highest one left.
        QTest::newRow("last") << QStringLiteral("click @SpBtnPlanAmostralUR") << QStringLiteral("yes")
                              << QStringLiteral("1 2") << QStringLiteral("3");
        // First, then next, reaches stratum 2. Deleting it leaves 1 and 3, and the next number is
        // 4, after the highest left, not the gap.
        QTest::newRow("middle") << QStringLiteral("click @SpBtnPlanAmostralPR\nclick @SpBtnPlanAmostralProxR")
                                << QStringLiteral("yes") << QStringLiteral("1 3") << QStringLiteral("4");
        // Answering no deletes nothing, so the plan still ends at 3 and "Novo" offers 4.
        QTest::newRow("refused") << QStringLiteral("click @SpBtnPlanAmostralUR") << QStringLiteral("no")
                                 << QStringLiteral("1 2 3") << QStringLiteral("4");
    }
    // Seeds three strata with their results rows and a needs row, then checks that deleting
    // touches only "PlanoAmostral".
    void deletingAStratum() {
        QFETCH(QString, navigate);
        QFETCH(QString, answer);
        QFETCH(QString, remaining);
        QFETCH(QString, next);
        test::TempDatabase db;
        test::registerCampinas();
        // Sample sizes 100, 200 and 300, matching the programmed buildings and the needs sum
        // seeded below.
        test::sqlExec(QStringLiteral("INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, TamanhoDaAmostra) "
                                     "VALUES (3509502, 1, 100), (3509502, 2, 200), (3509502, 3, 300)"));
        test::sqlExec(QStringLiteral(
            "INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (1, 100), (2, 200), (3, 300)"));
        test::sqlExec(QStringLiteral(
            "INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (1, 100), (2, 200), (3, 300)"));
        // 3 strata and 100+200+300 = 600, the figures the needs row must still hold afterwards.
        test::sqlExec(QStringLiteral(
            "INSERT INTO Necessidades (QuantEstratosALevantar, SomaDosImoveisATrabalhar) VALUES (3, 600)"));
        // The answer is queued before "Excluir", since each queued answer serves the next dialog
        // shown. "Novo" afterwards reveals the number that comes next.
        const auto r = test::replayInWorkWindow(navigate + QStringLiteral("\nanswer %1\n"
                                                                          "click @SpBtnPlanAmostralExcluir\n"
                                                                          "click @SpBtnPlanAmostralNovo\n"
                                                                          "dump\n")
                                                               .arg(answer));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // Exactly one dialog, the delete question, whether it is answered yes or no.
        QCOMPARE(r.dialogLines(), QStringList{kDeleteQuestion});
        QStringList left;
        for (const auto& row : r.table(QStringLiteral("PlanoAmostral")))
            left << cellText(row[QStringLiteral("Estrato")]);
        QCOMPARE(left.join(QLatin1Char(' ')), remaining);
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEditEstratoPA")), next);
        // The results rows of a deleted stratum are kept.
        QCOMPARE(programmed(r.table(QStringLiteral("Consolidado"))), QStringLiteral("1:100 2:200 3:300"));
        QCOMPARE(programmed(r.table(QStringLiteral("Indices"))), QStringLiteral("1:100 2:200 3:300"));
        // The needs row keeps its count and sum even when a stratum is gone.
        const QJsonArray needs = r.table(QStringLiteral("Necessidades"));
        QCOMPARE(needs.size(), 1);
        QCOMPARE(cellText(needs[0][QStringLiteral("QuantEstratosALevantar")]), QStringLiteral("3"));
        QCOMPARE(cellText(needs[0][QStringLiteral("SomaDosImoveisATrabalhar")]), QStringLiteral("600"));
    }

    // The number of neighbourhoods is a whole number of at least 1: another answer is refused, saying
    // so, and asked again; the next good one is kept with the stratum.
    void neighbourhoodCountMustBeWhole_data() {
        // Each row supplies one answer that the neighbourhood question must refuse.
        QTest::addColumn<QString>("answer");
        QTest::newRow("negative") << "-3";
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "abc";
        QTest::newRow("not whole") << "2,5";
    }
    // The stratum's answer string queues three replies: the bad answer, "ok" for the refusal
    // notice, then the good answer 4.
    void neighbourhoodCountMustBeWhole() {
        QFETCH(QString, answer);
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @SpBtnPlanAmostralNovo\n") +
            typeStratum(QStringLiteral("10000"), QStringLiteral("400"),
                        QStringLiteral("text ") + answer + QStringLiteral("\nanswer ok\nanswer text 4")) +
            QStringLiteral("click @SpBtnPlanAmostralGravar\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // The refusal quotes the answer exactly as typed and sits between the two prompts; there
        // is no third prompt once 4 is accepted.
        QCOMPARE(
            r.dialogLines(),
            (QStringList{test::kNeighbourhoodsPrompt,
                         "information|Korva|'" + answer +
                             "' não serve: o número de bairros deve ser um número inteiro de pelo menos 1.",
                         test::kNeighbourhoodsPrompt}));
        // Only the accepted answer reaches Edit4 and the stored row; the refused one leaves no
        // trace.
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.Edit4")), QStringLiteral("4"));
        QCOMPARE(
            cellText(r.table(QStringLiteral("PlanoAmostral"))[0][QStringLiteral("NumeroDeBairrosNoEstrato")]),
            QStringLiteral("4"));
    }

    // A new stratum left by "Novo Estrato" or a browse button instead of "Gravar" is stored with
    // what it holds, and feeds neither the needs boxes nor the results tables.
    void newStratumStoredByAMove_data() {
        // script is run before the dump; stored is the plan through strata(); shown is the stratum
        // number displayed after the move.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("announced"); // Edit4: the neighbourhoods of the stratum shown
        // Every dialog, in order; none when nothing is typed.
        QTest::addColumn<QStringList>("shownDialogs");
        const QString full =
            typeStratum(QStringLiteral("10000"), QStringLiteral("400"), QStringLiteral("text 2"));
        // "Gravar" first, on an empty plan, does nothing.
        QTest::newRow("new stratum twice")
            << QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                              "click @SpBtnPlanAmostralNovo\n"
                              "click @SpBtnPlanAmostralNovo\n")
            << QStringLiteral("3509502/1/-/-") << QStringLiteral("2") << QString() << QStringList();
        // The second "Novo" stores stratum 1 with its 10000 buildings and sample size 431 and
        // moves on to number 2. Edit4 is empty for the fresh stratum.
        QTest::newRow("new stratum after a full one")
            << QStringLiteral("click @SpBtnPlanAmostralNovo\n") + full +
                   QStringLiteral("click @SpBtnPlanAmostralNovo\n")
            << QStringLiteral("3509502/1/10000/431") << QStringLiteral("2") << QString()
            << QStringList{kNeighbourhoodsPrompt};
        // Going back to the first stratum stores it, and stays on it: Edit4 shows the 2
        // neighbourhoods it was given.
        QTest::newRow("browsed away") << QStringLiteral("click @SpBtnPlanAmostralNovo\n") + full +
                                             QStringLiteral("click @SpBtnPlanAmostralPR\n")
                                      << QStringLiteral("3509502/1/10000/431") << QStringLiteral("1")
                                      << QStringLiteral("2") << QStringList{kNeighbourhoodsPrompt};
    }
    // Beyond the rows' own values, every move must leave the needs boxes empty and write nothing
    // to the results tables or the needs row.
    void newStratumStoredByAMove() {
        QFETCH(QString, script);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, announced);
        QFETCH(QStringList, shownDialogs);
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(script + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), shownDialogs);
        QCOMPARE(strata(r.table(QStringLiteral("PlanoAmostral"))), stored);
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEditEstratoPA")), shown);
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.Edit4")), announced);
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEdit1")), QString());
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEdit2")), QString());
        QVERIFY(r.table(QStringLiteral("Consolidado")).isEmpty());
        QVERIFY(r.table(QStringLiteral("Indices")).isEmpty());
        QVERIFY(r.table(QStringLiteral("Necessidades")).isEmpty());
    }

    // A stored stratum changed and then left is stored by the move, whatever the answer to the
    // question "Novo Estrato" asks; browsing asks nothing.
    void changedStratumStoredByAMove_data() {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QStringList>("shownDialogs");
        QTest::addColumn<QString>("shown");
        // The window opens on stratum 1, which is retyped. "Novo" asks the save question, and
        // stratum 1 is stored whatever the reply; the next number offered is 3, after the stored
        // 2.
        QTest::newRow("new stratum, yes")
            << QStringLiteral("answer yes\nclick @SpBtnPlanAmostralNovo")
            << QStringList{kNeighbourhoodsPrompt, kSaveQuestion} << QStringLiteral("3");
        // A no still stores the changed stratum, with the same plan as the yes row.
        QTest::newRow("new stratum, no")
            << QStringLiteral("answer no\nclick @SpBtnPlanAmostralNovo")
            << QStringList{kNeighbourhoodsPrompt, kSaveQuestion} << QStringLiteral("3");
        // Moving to the next stratum asks no save question, stores stratum 1 and shows 2.
        QTest::newRow("next") << QStringLiteral("click @SpBtnPlanAmostralProxR")
                              << QStringList{kNeighbourhoodsPrompt} << QStringLiteral("2");
    }
    // 9000 buildings give 450/(450/9000+1) = 428.57, rounded to 429, in place of the seeded
    // 5000/100.
    void changedStratumStoredByAMove() {
        QFETCH(QString, move);
        QFETCH(QStringList, shownDialogs);
        QFETCH(QString, shown);
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(
            QStringLiteral("INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, NumeroDeImoveisNoEstrato, "
                           "TamanhoDaAmostra) VALUES (3509502, 1, 5000, 100), (3509502, 2, 6000, 200)"));
        const auto r = test::replayInWorkWindow(
            typeStratum(QStringLiteral("9000"), QStringLiteral("300"), QStringLiteral("text 1")) + move +
            QStringLiteral("\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), shownDialogs);
        // Only stratum 1 changes; stratum 2 keeps its seeded values.
        QCOMPARE(strata(r.table(QStringLiteral("PlanoAmostral"))),
                 QStringLiteral("3509502/1/9000/429 3509502/2/6000/200"));
        // The blocks typed for stratum 1 are stored with it.
        QCOMPARE(cellText(r.table(
                     QStringLiteral("PlanoAmostral"))[0][QStringLiteral("NumeroDeQuarteiroesNoEstrato")]),
                 QStringLiteral("300"));
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEditEstratoPA")), shown);
        // A move writes no results row.
        QVERIFY(r.table(QStringLiteral("Consolidado")).isEmpty());
    }

    // Saving a stratum that already has results rows updates them in place, each table's row found
    // by its stratum number (the two tables need not hold their rows in the same order, nor the
    // same strata); a stratum without a row in a table gets one. The needs boxes count every
    // stratum and sum their sample sizes; the plan stays on the stratum saved.
    void savingUpdatesTheResultsRowsInPlace() {
        // Five stored strata; the two results tables hold rows in different orders and for
        // different strata, to check that updates find rows by stratum number.
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(
            QStringLiteral("INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, TamanhoDaAmostra) VALUES "
                           "(3509502, 1, 100), (3509502, 2, 200), (3509502, 3, 300), (3509502, 4, 400), "
                           "(3509502, 5, 500)"));
        // Saved earlier out of order; stratum 5 never saved.
        test::sqlExec(QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (1, 100), "
                                     "(3, 300), (2, 200), (4, 400)"));
        // "Indices" has no row for strata 2 or 5, unlike "Consolidado", which lacks only 5.
        test::sqlExec(QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (3, 300), (1, "
                                     "100), (4, 400)"));
        // First, next and next reach stratum 3.
        const QString toThird = QStringLiteral("click @SpBtnPlanAmostralPR\n"
                                               "click @SpBtnPlanAmostralProxR\n"
                                               "click @SpBtnPlanAmostralProxR\n");
        // The first dump follows "Gravar" on the unchanged stratum 1. Stratum 3 is then saved as
        // 8100/300 (426) and again as 3000/150 (231). Last, stratum 5 is saved as 500/40 (167).
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                           "dump\n") +
            toThird + typeStratum(QStringLiteral("8100"), QStringLiteral("300"), QStringLiteral("text 1")) +
            QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                           "dump\n") +
            toThird + typeStratum(QStringLiteral("3000"), QStringLiteral("150"), QStringLiteral("text 1")) +
            QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                           "dump\n"
                           "click @SpBtnPlanAmostralUR\n") +
            typeStratum(QStringLiteral("500"), QStringLiteral("40"), QStringLiteral("text 1")) +
            QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                           "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));

        // The expected state at each dump, labelled by the step it follows.
        const struct {
            const char* after;
            const char* results;
            const char* indices;
            const char* count;
            const char* sum;
            const char* shown;
        } expected[] = {
            {"saving a row not changed", "1:100 3:300 2:200 4:400", "3:300 1:100 4:400", "", "", "1"},
            {"stratum 3 saved", "1:100 3:426 2:200 4:400", "3:426 1:100 4:400", "5", "1626", "3"},
            {"stratum 3 saved again", "1:100 3:231 2:200 4:400", "3:231 1:100 4:400", "5", "1431", "3"},
            {"stratum 5 saved", "1:100 3:231 2:200 4:400 5:167", "3:231 1:100 4:400 5:167", "5", "1098", "5"},
        };
        // dumpAt(i) is the i-th dump of the run, taken after the i-th save.
        for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
            const auto& e = expected[i];
            const QJsonObject d = r.dumpAt(i);
            // The label is set on both sides of each comparison, so a failure names the step. The
            // sums check the needs boxes: 100+200+426+400+500 = 1626, then 1431 with 231, and then
            // 1098 with 167 for stratum 5. The first save leaves both boxes empty.
            const QString where = QString::fromLatin1(e.after);
            QCOMPARE(where + QLatin1Char(' ') + programmed(rows(d, QStringLiteral("Consolidado"))),
                     where + QLatin1Char(' ') + QLatin1String(e.results));
            QCOMPARE(where + QLatin1Char(' ') + programmed(rows(d, QStringLiteral("Indices"))),
                     where + QLatin1Char(' ') + QLatin1String(e.indices));
            QCOMPARE(where + QLatin1Char(' ') + workWindowText(d, QStringLiteral("DBEdit1")),
                     where + QLatin1Char(' ') + QLatin1String(e.count));
            QCOMPARE(where + QLatin1Char(' ') + workWindowText(d, QStringLiteral("DBEdit2")),
                     where + QLatin1Char(' ') + QLatin1String(e.sum));
            QCOMPARE(where + QLatin1Char(' ') + workWindowText(d, QStringLiteral("DBEditEstratoPA")),
                     where + QLatin1Char(' ') + QLatin1String(e.shown));
            // Saving fills the boxes but no "Necessidades" row.
            QVERIFY(rows(d, QStringLiteral("Necessidades")).isEmpty());
        }
        // Strata never retyped keep "-" for buildings. Stratum 3 ends with its last typed values
        // and stratum 5 with 500/167.
        QCOMPARE(strata(r.table(QStringLiteral("PlanoAmostral"))),
                 QStringLiteral("3509502/1/-/100 3509502/2/-/200 3509502/3/3000/231 3509502/4/-/400 "
                                "3509502/5/500/167"));
    }

    // A stratum and its result rows are stored together or not at all: when one step is refused,
    // nothing is stored, the error is shown and the stratum stays pending for another try.
    void aRefusedSaveStoresNothing() {
        // A table rule on "Indices" refuses every insert, so each save reaches a refused step.
        test::TempDatabase db;
        test::registerCampinas();
        // The trigger's message, 'disco cheio', is what the error dialog must carry as its
        // details.
        test::sqlExec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON Indices BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
        // An "ok" is queued before each "Gravar" for the error dialog it brings. The dump sits
        // between the two tries, and the second try shows that the stratum is still pending.
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @SpBtnPlanAmostralNovo\n") +
            typeStratum(QStringLiteral("10000"), QStringLiteral("400"), QStringLiteral("text 2")) +
            QStringLiteral("answer ok\n"
                           "click @SpBtnPlanAmostralGravar\n"
                           "dump\n"
                           "answer ok\n"
                           "click @SpBtnPlanAmostralGravar\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QStringList dialogs = r.dialogLines();
        // Three dialogs: the neighbourhood question, then one refusal for each of the two tries.
        QCOMPARE(dialogs.size(), 3);
        // The store's refusal in Portuguese, its own words as the details.
        const QString refused = QStringLiteral(
            "error|Erro|O banco de dados recusou a alteração (um valor não cabe na coluna ou não é do tipo "
            "dela, ou uma regra do arquivo a impede); corrija o valor e tente de novo.");
        QCOMPARE(dialogs[1], refused);
        QCOMPARE(dialogs[2], refused);
        // The dialog's text is fixed Portuguese, and the store's own message travels in its
        // details.
        QCOMPARE(r.dialogs()[1]["details"].toString(), QStringLiteral("disco cheio"));
        // No table keeps anything, not even one written before "Indices" in the same save.
        for (const char* table : {"PlanoAmostral", "Consolidado", "Indices", "Necessidades"})
            QVERIFY2(r.table(QLatin1String(table)).isEmpty(), table);
        // The single dump, taken after the first refused save, still shows stratum 1 as typed: its
        // 10000 buildings and the worked interval 4,65116. The needs boxes stay empty.
        const QJsonObject d = r.lastDump();
        QCOMPARE(workWindowText(d, QStringLiteral("DBEditEstratoPA")), QStringLiteral("1"));
        QCOMPARE(workWindowText(d, QStringLiteral("DBEditNumImvEstrato")), QStringLiteral("10000"));
        QCOMPARE(workWindowText(d, QStringLiteral("DBEditIntervaloQuart")), QStringLiteral("4,65116"));
        QCOMPARE(workWindowText(d, QStringLiteral("DBEdit1")), QString());
        QCOMPARE(workWindowText(d, QStringLiteral("DBEdit2")), QString());
    }

    // The browse buttons enable and disable each other by where the move ended; the carry of the
    // block selection is the start block of the stratum shown (none has neighbourhoods), from the
    // moment the window opens.
    void browsing() {
        // Three strata whose start blocks are 3, 3 and 7, so the mirror in EditAux2 changes only
        // when the stratum changes to or from 3.
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(
            QStringLiteral("INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, QuartInicial) VALUES "
                           "(3509502, 1, 3), (3509502, 2, 3), (3509502, 3, 7)"));
        // One entry per step. enabled gives the four buttons as 1 or 0, in the order of the
        // buttons list below; mirror is the text expected in EditAux2.
        const struct {
            const char* click; // nothing: the window as it opens
            const char* shown;
            const char* enabled; // first, prior, next, last
            const char* mirror;
        } steps[] = {
            // clang-format off
            {"",      "1", "1111", "3"},
            {"ProxR", "2", "1111", "3"}, // the same start block shown: only the move updates the mirror
            {"ProxR", "3", "1111", "7"}, // reached the last row, not past it
            {"ProxR", "3", "1100", "7"},
            {"RA",    "2", "1111", "3"},
            {"RA",    "1", "1111", "3"},
            {"RA",    "1", "0011", "3"},
            {"UR",    "3", "1100", "7"},
            {"PR",    "1", "0011", "3"},
            // clang-format on
        };
        // The same order as each enabled string: first, prior, next, last.
        const QStringList buttons{
            QStringLiteral("SpBtnPlanAmostralPR"), QStringLiteral("SpBtnPlanAmostralRA"),
            QStringLiteral("SpBtnPlanAmostralProxR"), QStringLiteral("SpBtnPlanAmostralUR")};
        // For every step: its click, if any, then one inspection of each button, the stratum box
        // and EditAux2. The i-th inspection of a control therefore belongs to step i.
        QString script;
        for (const auto& s : steps) {
            // An empty click inspects the window as it opened.
            if (*s.click)
                script += QStringLiteral("click @SpBtnPlanAmostral%1\n").arg(QLatin1String(s.click));
            for (const auto& b : buttons)
                script += QStringLiteral("inspect @%1\n").arg(b);
            script += QStringLiteral("inspect @DBEditEstratoPA\ninspect @EditAux2\n");
        }
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // Browsing shows no dialog.
        QVERIFY(r.dialogs().isEmpty());
        for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
            const auto& s = steps[i];
            QString enabled;
            // E.g. "1100": first and prior enabled, next and last disabled, as after trying to
            // move past the last row.
            for (const auto& b : buttons)
                enabled += r.inspected(QStringLiteral("TFormDadosGerais.") + b, i)[QStringLiteral("enabled")]
                                   .toBool()
                               ? QLatin1Char('1')
                               : QLatin1Char('0');
            // Stratum, buttons and mirror are joined with spaces, e.g. "3 1100 7", and compared
            // with a step prefix, so a failure names the step and its click.
            const QString actual =
                QStringList{
                    r.inspected(QStringLiteral("TFormDadosGerais.") + QStringLiteral("DBEditEstratoPA"),
                                i)[QStringLiteral("text")]
                        .toString(),
                    enabled,
                    r.inspected(QStringLiteral("TFormDadosGerais.") + QStringLiteral("EditAux2"),
                                i)[QStringLiteral("text")]
                        .toString()}
                    .join(QLatin1Char(' '));
            const QString wanted =
                QStringList{QLatin1String(s.shown), QLatin1String(s.enabled), QLatin1String(s.mirror)}.join(
                    QLatin1Char(' '));
            const QString step = QStringLiteral("step %1 (%2): ").arg(i).arg(QLatin1String(s.click));
            QCOMPARE(step + actual, step + wanted);
        }
    }

    // A city of over three million buildings: 400 strata typed and saved one by one.
    void fourHundredStrata() {
        // Numbers the 400 strata 1 to 400 through "Novo", each typed, given 5 neighbourhoods and
        // saved, with one dump at the end.
        test::TempDatabase db;
        test::registerCampinas();
        QString script;
        long long sum = 0;
        for (int i = 0; i < 400; ++i) {
            // Buildings from 8000 to 11990 in steps of 10; blocks from 300 to 699.
            const int buildings = 8000 + 10 * i;
            script +=
                QStringLiteral("click @SpBtnPlanAmostralNovo\n") +
                typeStratum(QString::number(buildings), QString::number(300 + i), QStringLiteral("text 5")) +
                QStringLiteral("click @SpBtnPlanAmostralGravar\n");
            // The same threshold as the worked strata: the first ten (8000 to 8090) use 250, from
            // 8100 on 450. E.g. 8000 gives 250/(250/8000+1) = 242.4, so 242; 8100 gives 426.
            const long double a = buildings >= 8100 ? 450 : 250;
            // Computed in long double and rounded half away from zero by llround, the sum that
            // DBEdit2 must show after the last save.
            sum += std::llround(static_cast<double>(a / (a / buildings + 1)));
        }
        script += QStringLiteral("dump\n");
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // Each save adds one row to the plan and to each results table.
        QCOMPARE(r.table(QStringLiteral("PlanoAmostral")).size(), 400);
        QCOMPARE(r.table(QStringLiteral("Consolidado")).size(), 400);
        QCOMPARE(r.table(QStringLiteral("Indices")).size(), 400);
        // The needs boxes count all 400 strata and sum all their sample sizes.
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEdit1")), QStringLiteral("400"));
        QCOMPARE(r.control(QStringLiteral("TFormDadosGerais.DBEdit2")), QString::number(sum));
    }
};

// Runs under a QCoreApplication; this process creates no widget directly.
QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
