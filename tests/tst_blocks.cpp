// The "Definição de quarteirões" tab end to end through the scripted driver: the blocks picked
// neighbourhood by neighbourhood with the carry between them, a start typed by hand, the check of
// the stratum once every announced neighbourhood is in, the failures and what they leave behind,
// the block-definition records, and the viewer of a stratum's neighbourhoods.

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QJsonArray>
#include <QtTest>
#include <iterator>

using namespace korva;

namespace {

using test::cellText;
using test::gridRows;
using test::kDeleteQuestion;
using test::kNeighbourhoodsPrompt;
using test::kSaveQuestion;

const QString kToWork = QStringLiteral("Quarteirões a trabalhar");
const QString kNotToWork = QStringLiteral("       Não levantar");
const QString kMismatch = QStringLiteral(
    "information|Korva|Total de quarteirões a inspecionar no estrato é diferente do n° de quarteirões que "
    "comporão a amostra. Redigite os bairros com os respectivos números corretos de quarteirões");

// A new stratum of 10000 buildings in 400 blocks (interval 4,65116, 86 blocks to sample) with the
// neighbourhood count answered as given, saved, its start block pinned, and the block tab shown.
QString stratum(const QString& neighbourhoods, const QString& start,
                const QString& buildings = QStringLiteral("10000"),
                const QString& blocks = QStringLiteral("400")) {
    return QStringLiteral("click @TabSheetPlanoAmostral\nclick @SpBtnPlanAmostralNovo\n") +
           test::typeStratum(buildings, blocks, neighbourhoods) +
           QStringLiteral("click @SpBtnPlanAmostralGravar\n"
                          "set @DBEditQuartInicial %1\n"
                          "click @TabSheetDefQuart\n")
               .arg(start);
}

// A new neighbourhood typed and calculated.
QString neighbourhood(const QString& item, const QString& name, const QString& blocks) {
    return QStringLiteral("click @SpBtnDefQuartNovo\n"
                          "type @DBEditItem %1\n"
                          "type @DBEditBairro %2\n"
                          "type @DBEditQuart %3\n"
                          "click @SpBtnCalculoQuart\n")
        .arg(item, name, blocks);
}

using test::workWindowText;

// "control=text" of several controls of the work window, for one comparison.
QStringList texts(const QJsonObject& dump, const QStringList& controls) {
    QStringList out;
    for (const auto& c : controls)
        out << c + QLatin1Char('=') + workWindowText(dump, c);
    return out;
}

// The stored block definitions, one "Estrato/Bairro/Quarteirao/Observação/TotalQuartBairro/list"
// a row.
QStringList definitions(const QJsonObject& dump) {
    QStringList out;
    const QJsonArray table =
        dump.value(QStringLiteral("tables")).toObject().value(QStringLiteral("DefinicaoQuart")).toArray();
    for (const auto& row : table) {
        QStringList cells;
        for (const char* column :
             {"Estrato", "Bairro", "Quarteirao", "Observação", "TotalQuartBairro", "QuarteiroesATrabalhar"})
            cells << cellText(row[QString::fromUtf8(column)]);
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// What one calculation shows: the observation, the list, the count, the carry, the stratum total,
// the neighbourhoods counted and the running sum of the blocks typed.
const QStringList kShown{QStringLiteral("DBTextObs"),
                         QStringLiteral("DBMemoQuartATrab"),
                         QStringLiteral("DBEditTotalQuartBairro"),
                         QStringLiteral("EditAux2"),
                         QStringLiteral("EditTotQuartEstrato"),
                         QStringLiteral("Edit5"),
                         QStringLiteral("Edit3")};

struct Step {
    const char* name;
    const char* blocks;
    // Observation|list|count|carry|stratum total|Edit5|Edit3, as shown after the calculation.
    const char* shown;
};

struct Scenario {
    const char* title;
    const char* neighbourhoods; // announced at the prompt
    const char* start;
    QList<Step> steps;
};

const Scenario kScenarios[] = {
    {"worked example",
     "4",
     "3",
     {{"Centro", "20", "Quarteirões a trabalhar|3  -  7  -  12  -  16|4|2|4|1|20"},
      {"Vila", "3", "Quarteirões a trabalhar|2|1|4|5|2|23"},
      {"Jardim", "2", "       Não levantar||0|4|5|3|25"},
      // All four in, blocks typed (35) short of the stratum's 400 but the total (7) within the
      // 86 to sample: no message.
      {"Parque", "10", "Quarteirões a trabalhar|4  -  8|2|3|7|4|35"}}},
    // Blocks are numbered from 1: a neighbourhood ending less than half a block before the next
    // pick passes block 1 on, never 0.
    {"carry rounding to zero",
     "2",
     "1",
     {{"Centro", "10", "Quarteirões a trabalhar|1  -  5|2|1|2|1|10"},
      {"Vila", "8", "Quarteirões a trabalhar|1  -  5|2|2|4|2|18"}}},
};

} // namespace

class TestBlocks : public QObject {
    Q_OBJECT
private slots:
    // Each calculation picks from the carry with the stratum's interval, shows the list, the count
    // and the new carry, stores the row and totals the stratum.
    void picksCarryFromNeighbourhoodToNeighbourhood_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kScenarios)); ++i)
            QTest::newRow(kScenarios[i].title) << i;
    }
    void picksCarryFromNeighbourhoodToNeighbourhood() {
        QFETCH(int, index);
        const Scenario& s = kScenarios[index];
        test::TempDatabase db;
        test::registerCampinas();
        QString script =
            stratum(QStringLiteral("text ") + QLatin1String(s.neighbourhoods), QLatin1String(s.start));
        for (int i = 0; i < s.steps.size(); ++i)
            script += neighbourhood(QString::number(i + 1), QString::fromUtf8(s.steps[i].name),
                                    QLatin1String(s.steps[i].blocks)) +
                      QStringLiteral("dump\n");
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), QStringList{kNeighbourhoodsPrompt});

        QStringList stored;
        for (int i = 0; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            const QStringList wanted = QString::fromUtf8(step.shown).split(QLatin1Char('|'));
            QStringList expected;
            for (int c = 0; c < kShown.size(); ++c)
                expected << kShown[c] + QLatin1Char('=') + wanted[c];
            QCOMPARE(texts(r.dumpAt(i), kShown), expected);
            stored << QStringList{QStringLiteral("1"),
                                  QString::fromUtf8(step.name),
                                  QLatin1String(step.blocks),
                                  wanted[0],
                                  wanted[2],
                                  wanted[1]}
                          .join(QLatin1Char('/'));
            QCOMPARE(definitions(r.dumpAt(i)), stored);
        }
    }

    // Block work goes on across sessions. A database from before the neighbourhoods announced were
    // kept gets their column; the carry and the tally come from the stratum's stored
    // neighbourhoods, and the count, asked once as the stratum never had one, is kept with the
    // stratum: after a restart and a step to another stratum and back, the next neighbourhood
    // continues from the last and the stratum is checked against the plan.
    void blockWorkSurvivesARestart() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral("ALTER TABLE PlanoAmostral DROP COLUMN NumeroDeBairrosNoEstrato"));
        test::sqlExec(QStringLiteral(
            "INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3), "
            "(3509502, 2, 8100, 426, 300, 27, 79, 26.3, 3.79747, 2)"));
        test::sqlExec(QStringLiteral("INSERT INTO DefinicaoQuart VALUES (1, 1, 'Centro', '20', "
                                     "'Quarteirões a trabalhar', 4, '3  -  7  -  12  -  16')"));
        const QStringList working{QStringLiteral("EditAux2"), QStringLiteral("Edit4"),
                                  QStringLiteral("Edit5"), QStringLiteral("Edit3")};
        auto shown = [&](const QJsonObject& dump) { return texts(dump, working).join(QLatin1Char(' ')); };

        const auto first = test::replayInWorkWindow(
            QStringLiteral("click @TabSheetDefQuart\ndump\nanswer text 2\n") +
            neighbourhood(QStringLiteral("2"), QStringLiteral("Vila"), QStringLiteral("3")) +
            QStringLiteral("dump\n"));
        QVERIFY2(first.clean(), qPrintable(first.transcript()));
        QCOMPARE(first.dialogLines(), QStringList{kNeighbourhoodsPrompt});
        QCOMPARE(shown(first.dumpAt(0)), QStringLiteral("EditAux2=2 Edit4= Edit5=1 Edit3=20"));
        QCOMPARE(shown(first.dumpAt(1)), QStringLiteral("EditAux2=4 Edit4=2 Edit5=2 Edit3=23"));
        QCOMPARE(cellText(first.table(
                     QStringLiteral("PlanoAmostral"))[0][QStringLiteral("NumeroDeBairrosNoEstrato")]),
                 QStringLiteral("2"));
        QCOMPARE(cellText(first.table(
                     QStringLiteral("PlanoAmostral"))[1][QStringLiteral("NumeroDeBairrosNoEstrato")]),
                 QStringLiteral("-"));

        // 399 blocks from the carry 4 pick 85: 90 blocks to inspect, above the 86 to sample, and
        // 422 blocks typed for the stratum's 400. The list ends 0,35 past the last block: block 1.
        const auto second = test::replayInWorkWindow(
            QStringLiteral("click @TabSheetDefQuart\n"
                           "choose @ComboBoxEstratoDQ 2\n"
                           "choose @ComboBoxEstratoDQ 1\n"
                           "dump\n"
                           "answer ok\n") +
            neighbourhood(QStringLiteral("3"), QStringLiteral("Parque"), QStringLiteral("399")) +
            QStringLiteral("dump\n"));
        QVERIFY2(second.clean(), qPrintable(second.transcript()));
        QCOMPARE(second.dialogLines(), QStringList{kMismatch});
        QCOMPARE(shown(second.dumpAt(0)), QStringLiteral("EditAux2=4 Edit4=2 Edit5=2 Edit3=23"));
        QCOMPARE(shown(second.dumpAt(1)), QStringLiteral("EditAux2=1 Edit4=2 Edit5=3 Edit3=422"));
        QCOMPARE(workWindowText(second.dumpAt(1), QStringLiteral("EditTotQuartEstrato")),
                 QStringLiteral("90"));
        const QStringList stored = definitions(second.dumpAt(1));
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[1], QStringLiteral("1/Vila/3/") + kToWork + QStringLiteral("/1/2"));
        QVERIFY2(stored[2].startsWith(QStringLiteral("1/Parque/399/") + kToWork +
                                      QStringLiteral("/85/4  -  8  -  13  -  17  -  ")),
                 qPrintable(stored[2]));
    }

    // The count answered for a stratum already stored is kept with it at once; the figures computed
    // again on leaving its blocks are not kept, so the stored ones are shown again, and the block
    // definition that leaving started stays a new row: typed, it adds a neighbourhood.
    void countAnsweredOnAStoredStratum() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral("INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, "
                                     "21.5, 4.65116, 3, NULL)"));
        test::sqlExec(QStringLiteral("INSERT INTO DefinicaoQuart VALUES (1, 1, 'Centro', '20', "
                                     "'Quarteirões a trabalhar', 4, '3  -  7  -  12  -  16')"));
        const auto r = test::replayInWorkWindow(QStringLiteral("answer text 3\n"
                                                               "leave @DBEditNumQuartEstrato\n"
                                                               "inspect @DBEditQuartInicial\n"
                                                               "click @TabSheetDefQuart\n"
                                                               "type @DBEditItem 2\n"
                                                               "type @DBEditBairro Vila\n"
                                                               "type @DBEditQuart 3\n"
                                                               "click @SpBtnCalculoQuart\n"
                                                               "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), QStringList{kNeighbourhoodsPrompt});
        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBEditQuartInicial"))[QStringLiteral("text")]
                     .toString(),
                 QStringLiteral("3"));
        const QJsonObject plan = r.table(QStringLiteral("PlanoAmostral"))[0].toObject();
        QCOMPARE(cellText(plan[QStringLiteral("NumeroDeBairrosNoEstrato")]), QStringLiteral("3"));
        QCOMPARE(cellText(plan[QStringLiteral("QuartInicial")]), QStringLiteral("3"));
        QCOMPARE(definitions(r.lastDump()),
                 (QStringList{QStringLiteral("1/Centro/20/") + kToWork +
                                  QStringLiteral("/4/3  -  7  -  12  -  16"),
                              QStringLiteral("1/Vila/3/") + kToWork + QStringLiteral("/1/2")}));
        QCOMPARE(workWindowText(r.lastDump(), QStringLiteral("Edit4")), QStringLiteral("3"));
    }

    // Saving a stratum that is not the last leaves the plan on it: the block tab names it in its
    // heading and picks and stores its neighbourhoods with its own interval; the tab's list of
    // strata moves the work to another stratum.
    void neighbourhoodsGoToTheStratumWorkedOn() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral(
            "INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL), "
            "(3509502, 2, 8100, 426, 300, 27, 79, 26.3, 3.79747, 2, 1)"));
        const QString heading = QStringLiteral("inspect @LabelEstratoDQ\ninspect @ComboBoxEstratoDQ\n");
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @SpBtnPlanAmostralPR\n"
                           "type @DBEditNumImvEstrato 10000\n"
                           "leave @DBEditNumImvEstrato\n"
                           "type @DBEditNumQuartEstrato 400\n"
                           "answer text 2\n"
                           "leave @DBEditNumQuartEstrato\n"
                           "click @SpBtnPlanAmostralGravar\n"
                           "set @DBEditQuartInicial 3\n"
                           "click @TabSheetDefQuart\n") +
            heading + neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            QStringLiteral("choose @ComboBoxEstratoDQ 2\n") + heading +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Parque"), QStringLiteral("12")) +
            QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QStringList shown{QStringLiteral("Estrato 1  (intervalo de quarteirões 4,65116)"),
                                QStringLiteral("Estrato 2  (intervalo de quarteirões 3,79747)")};
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.LabelEstratoDQ"), i)[QStringLiteral("text")]
                         .toString(),
                     shown[i]);
            const QJsonObject list = r.inspected(QStringLiteral("TFormDadosGerais.ComboBoxEstratoDQ"), i);
            QCOMPARE(list[QStringLiteral("text")].toString(), QString::number(i + 1));
            QCOMPARE(list[QStringLiteral("items")].toArray().size(), 2);
        }
        QCOMPARE(definitions(r.lastDump()),
                 (QStringList{
                     QStringLiteral("1/Centro/20/") + kToWork + QStringLiteral("/4/3  -  7  -  12  -  16"),
                     QStringLiteral("2/Parque/12/") + kToWork + QStringLiteral("/3/2  -  5  -  9")}));
        QCOMPARE(workWindowText(r.lastDump(), QStringLiteral("DBEditEstratoPA")), QStringLiteral("2"));
    }

    // A second click right after a calculation finds the row stored and does nothing.
    void secondCalculationDoesNothing() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            QStringLiteral("dump\nclick @SpBtnCalculoQuart\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(workWindowText(r.dumpAt(0), QStringLiteral("Edit3")), QStringLiteral("20"));
        QCOMPARE(r.dumpAt(1), r.dumpAt(0));
    }

    // A start typed into the list keeps the positions' decimals and passes no carry on; any key in
    // the blocks box (Backspace too) clears the list, and the next calculation picks the same row
    // again from where the neighbourhoods before it left off, counting it once.
    void typedStartThenBlocksRetyped() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 3"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            QStringLiteral("click @SpBtnDefQuartNovo\n"
                           "type @DBEditItem 2\n"
                           "type @DBEditBairro Vila\n"
                           "type @DBEditQuart 20\n"
                           "type @DBMemoQuartATrab 3\n"
                           "click @SpBtnCalculoQuart\n"
                           "dump\n"
                           "type @DBEditQuart\n"
                           "inspect @DBMemoQuartATrab\n"
                           "type @DBEditQuart 20\n"
                           "click @SpBtnCalculoQuart\n"
                           "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QString centro =
            QStringLiteral("1/Centro/20/") + kToWork + QStringLiteral("/4/3  -  7  -  12  -  16");
        const QString typed = QStringLiteral("3  -  7,65116  -  12,30232  -  16,95348");
        QCOMPARE(
            texts(r.dumpAt(0), kShown),
            (QStringList{QStringLiteral("DBTextObs=") + kToWork, QStringLiteral("DBMemoQuartATrab=") + typed,
                         QStringLiteral("DBEditTotalQuartBairro=4"), QStringLiteral("EditAux2=2"),
                         QStringLiteral("EditTotQuartEstrato=8"), QStringLiteral("Edit5=2"),
                         QStringLiteral("Edit3=40")}));
        QCOMPARE(definitions(r.dumpAt(0)), (QStringList{centro, QStringLiteral("1/Vila/20/") + kToWork +
                                                                    QStringLiteral("/4/") + typed}));

        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBMemoQuartATrab"))[QStringLiteral("text")],
                 QJsonValue(QString()));
        // From the carry 2 that Centro passes on: 2, 6,65, 11,30, 15,95; the next, 20,60, is past
        // the 20 blocks and rounds to block 1 of the next neighbourhood.
        const QString picked = QStringLiteral("2  -  6  -  11  -  15");
        QCOMPARE(
            texts(r.dumpAt(1), kShown),
            (QStringList{QStringLiteral("DBTextObs=") + kToWork, QStringLiteral("DBMemoQuartATrab=") + picked,
                         QStringLiteral("DBEditTotalQuartBairro=4"), QStringLiteral("EditAux2=1"),
                         QStringLiteral("EditTotQuartEstrato=8"), QStringLiteral("Edit5=2"),
                         QStringLiteral("Edit3=40")}));
        QCOMPARE(definitions(r.dumpAt(1)), (QStringList{centro, QStringLiteral("1/Vila/20/") + kToWork +
                                                                    QStringLiteral("/4/") + picked}));
    }

    // A neighbourhood refused by the check and calculated again is checked again with the blocks
    // now stored: still too many blocks to sample, the message again; blocks that add up to the
    // stratum's, none.
    void retypedNeighbourhoodIsCheckedAgain() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("B1"), QStringLiteral("300")) +
            QStringLiteral("answer ok\n") +
            neighbourhood(QStringLiteral("2"), QStringLiteral("B2"), QStringLiteral("200")) +
            QStringLiteral("type @DBEditQuart 150\n"
                           "answer ok\n"
                           "click @SpBtnCalculoQuart\n"
                           "dump\n"
                           "type @DBEditQuart 100\n"
                           "click @SpBtnCalculoQuart\n"
                           "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), (QStringList{kNeighbourhoodsPrompt, kMismatch, kMismatch}));
        const QStringList counters{QStringLiteral("EditTotQuartEstrato"), QStringLiteral("Edit5"),
                                   QStringLiteral("Edit3")};
        // 150 blocks from the carry 1 pick 33, 100 pick 22, after the 64 of the first.
        QCOMPARE(texts(r.dumpAt(0), counters),
                 (QStringList{QStringLiteral("EditTotQuartEstrato=97"), QStringLiteral("Edit5=2"),
                              QStringLiteral("Edit3=450")}));
        QCOMPARE(texts(r.dumpAt(1), counters),
                 (QStringList{QStringLiteral("EditTotQuartEstrato=86"), QStringLiteral("Edit5=2"),
                              QStringLiteral("Edit3=400")}));
        QCOMPARE(definitions(r.dumpAt(1)).size(), 2);
    }

    // Every box takes at most what its column holds, so a slip of the finger cannot make the
    // program pick blocks for millions of blocks; a stratum with a negative interval stops the
    // calculation with a message instead of running forever.
    void boxesTakeWhatTheirColumnsHold() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(
            QStringLiteral("INSERT INTO PlanoAmostral VALUES (3509502, 1, -10, 5, 10, -1, -10, 100, "
                           "-1, 1, 2)"));
        const auto r = test::replayInWorkWindow(QStringLiteral("click @SpBtnPlanAmostralPR\n"
                                                               "click @TabSheetDefQuart\n"
                                                               "click @SpBtnDefQuartNovo\n"
                                                               "type @DBEditBairro %1\n"
                                                               "type @DBEditQuart 99999999\n"
                                                               "answer ok\n"
                                                               "click @SpBtnCalculoQuart\n"
                                                               "dump\n")
                                                    .arg(QString(40, QLatin1Char('b'))));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject d = r.lastDump();
        QCOMPARE(workWindowText(d, QStringLiteral("DBEditQuart")), QStringLiteral("99999"));
        QCOMPARE(workWindowText(d, QStringLiteral("DBEditBairro")), QString(35, QLatin1Char('b')));
        QCOMPARE(r.dialogLines(), QStringList{QStringLiteral(
                                      "error|Erro|O intervalo de quarteirões do estrato (-1) não é positivo: "
                                      "calcule o estrato de novo no Plano amostral.")});
        QVERIFY(r.table(QStringLiteral("DefinicaoQuart")).isEmpty());
    }

    // A stratum without block definitions: typing the blocks starts its first row.
    void typingBlocksStartsTheFirstRow() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
                                                QStringLiteral("type @DBEditQuart 20\n"
                                                               "type @DBEditBairro Centro\n"
                                                               "click @SpBtnCalculoQuart\n"
                                                               "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(definitions(r.dumpAt(0)), QStringList{QStringLiteral("1/Centro/20/") + kToWork +
                                                       QStringLiteral("/4/3  -  7  -  12  -  16")});
    }

    // "Novo item" on a row being changed asks whether to store it; either answer stores it and a
    // new row of the stratum follows. On a new row it asks nothing.
    void newItemAsksAboutAChangedRow_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << QStringLiteral("yes");
        QTest::newRow("no") << QStringLiteral("no");
    }
    void newItemAsksAboutAChangedRow() {
        QFETCH(QString, answer);
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            QStringLiteral("type @DBEditBairro Centro Velho\n"
                           "answer %1\n"
                           "click @SpBtnDefQuartNovo\n"
                           "dump\n"
                           "click @SpBtnDefQuartNovo\n"
                           "type @DBEditBairro Vila\n"
                           "click @SpBtnDefQuartGravar\n"
                           "dump\n")
                .arg(answer));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), (QStringList{kNeighbourhoodsPrompt, kSaveQuestion}));
        const QString centro =
            QStringLiteral("1/Centro Velho/20/") + kToWork + QStringLiteral("/4/3  -  7  -  12  -  16");
        QCOMPARE(definitions(r.dumpAt(0)), QStringList{centro});
        QCOMPARE(texts(r.dumpAt(0), {QStringLiteral("DBEditEstratoDQ"), QStringLiteral("DBEditBairro"),
                                     QStringLiteral("DBMemoQuartATrab")}),
                 (QStringList{QStringLiteral("DBEditEstratoDQ=1"), QStringLiteral("DBEditBairro="),
                              QStringLiteral("DBMemoQuartATrab=")}));
        QCOMPARE(definitions(r.dumpAt(1)), (QStringList{centro, QStringLiteral("1/Vila/-/-/-/-")}));
    }

    // Once every announced neighbourhood is in and the blocks typed miss the stratum's blocks, a
    // stratum total above the blocks to sample is refused and the last row is opened again. The
    // tally counts the stratum's calculated neighbourhoods and sums their blocks.
    void stratumCheckWhenAllNeighbourhoodsAreIn_data() {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("shown"); // EditTotQuartEstrato, Edit5, Edit3

        // 300 blocks from 3 pick 64, 200 from the carry 1 pick 43: 107 above the 86 to sample.
        QTest::newRow("total above the sample")
            << QStringLiteral("2") << QStringList{"300", "200"} << true << QStringList{"107", "2", "500"};
        QTest::newRow("total within the sample")
            << QStringLiteral("2") << QStringList{"20", "10"} << false << QStringList{"6", "2", "30"};
        QTest::newRow("blocks add up to the stratum's")
            << QStringLiteral("2") << QStringList{"200", "200"} << false << QStringList{"86", "2", "400"};
        QTest::newRow("not all neighbourhoods in yet")
            << QStringLiteral("3") << QStringList{"300", "200"} << false << QStringList{"107", "2", "500"};
    }
    void stratumCheckWhenAllNeighbourhoodsAreIn() {
        QFETCH(QString, announced);
        QFETCH(QStringList, blocks);
        QFETCH(bool, refused);
        QFETCH(QStringList, shown);
        test::TempDatabase db;
        test::registerCampinas();
        QString script = stratum(QStringLiteral("text ") + announced, QStringLiteral("3"));
        for (int i = 0; i < blocks.size(); ++i) {
            if (refused && i == blocks.size() - 1)
                script += QStringLiteral("answer ok\n");
            script += neighbourhood(QString::number(i + 1), QStringLiteral("B%1").arg(i + 1), blocks[i]);
        }
        // The last row is being edited again only when refused: then "Novo item" asks.
        script += QStringLiteral("dump\n");
        if (refused)
            script += QStringLiteral("answer no\n");
        script += QStringLiteral("click @SpBtnDefQuartNovo\n");
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QStringList expected{kNeighbourhoodsPrompt};
        if (refused)
            expected << kMismatch << kSaveQuestion;
        QCOMPARE(r.dialogLines(), expected);
        QCOMPARE(texts(r.dumpAt(0), {QStringLiteral("EditTotQuartEstrato"), QStringLiteral("Edit5"),
                                     QStringLiteral("Edit3")}),
                 (QStringList{QStringLiteral("EditTotQuartEstrato=") + shown[0],
                              QStringLiteral("Edit5=") + shown[1], QStringLiteral("Edit3=") + shown[2]}));
        QCOMPARE(definitions(r.dumpAt(0)).size(), blocks.size());
    }

    // A failing step shows the runtime's message and stops there, leaving what came before.
    void failuresStopAtTheFailingStep_data() {
        QTest::addColumn<QString>("prelude"); // up to the block tab
        QTest::addColumn<QString>("blocks");  // typed, if any
        QTest::addColumn<QString>("answers"); // to the dialogs of the calculation
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown"); // DBMemoQuartATrab, EditTotQuartEstrato, EditAux2, Edit5
        QTest::addColumn<int>("stored");

        const QString plan = stratum(QStringLiteral("text 2"), QStringLiteral("3"));
        const QString ok = QStringLiteral("answer ok\n");
        QTest::newRow("no blocks") << plan << QString() << ok
                                   << QStringLiteral("'' não é um número inteiro válido")
                                   << QStringList{"3", "0", "3", "0"} << 0;
        QTest::newRow("blocks not whole")
            << plan << QStringLiteral("2,5") << ok << QStringLiteral("'2,5' não é um número inteiro válido")
            << QStringList{"3", "0", "3", "0"} << 0;
        // The neighbourhood question cancelled on the plan and again when the calculation asks it:
        // the row is picked, stored and totalled first.
        QTest::newRow("neighbourhoods not given")
            << stratum(QStringLiteral("cancel"), QStringLiteral("3")) << QStringLiteral("20")
            << QStringLiteral("answer cancel\nanswer ok\n")
            << QStringLiteral("'' não é um número inteiro válido")
            << QStringList{"3  -  7  -  12  -  16", "4", "2", "1"} << 1;
    }
    void failuresStopAtTheFailingStep() {
        QFETCH(QString, prelude);
        QFETCH(QString, blocks);
        QFETCH(QString, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        QFETCH(int, stored);
        test::TempDatabase db;
        test::registerCampinas();
        QString script = prelude + QStringLiteral("click @SpBtnDefQuartNovo\ntype @DBEditBairro Centro\n");
        if (!blocks.isEmpty())
            script += QStringLiteral("type @DBEditQuart %1\n").arg(blocks);
        script += answers + QStringLiteral("click @SpBtnCalculoQuart\ndump\n");
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QStringList all = r.dialogLines();
        QVERIFY(!all.isEmpty());
        QCOMPARE(all.last(), QStringLiteral("error|Erro|") + message);
        QCOMPARE(
            texts(r.dumpAt(0), {QStringLiteral("DBMemoQuartATrab"), QStringLiteral("EditTotQuartEstrato"),
                                QStringLiteral("EditAux2"), QStringLiteral("Edit5")}),
            (QStringList{QStringLiteral("DBMemoQuartATrab=") + shown[0],
                         QStringLiteral("EditTotQuartEstrato=") + shown[1],
                         QStringLiteral("EditAux2=") + shown[2], QStringLiteral("Edit5=") + shown[3]}));
        QCOMPARE(definitions(r.dumpAt(0)).size(), stored);
    }

    // Browsing, deleting and storing rows leave the stratum total alone; showing the tab again
    // totals the stored rows, unless a row is being changed.
    void recordsAndTheStratumTotal() {
        test::TempDatabase db;
        test::registerCampinas();
        const QString buttons = QStringLiteral("inspect @SpBtnDefQuartPR\ninspect @SpBtnDefQuartRA\n"
                                               "inspect @SpBtnDefQuartProxR\ninspect @SpBtnDefQuartUR\n"
                                               "inspect @DBEditBairro\n");
        const QString again = QStringLiteral("click @TabSheetPlanoAmostral\nclick @TabSheetDefQuart\ndump\n");
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            neighbourhood(QStringLiteral("2"), QStringLiteral("Vila"), QStringLiteral("3")) +
            QStringLiteral("click @SpBtnDefQuartPR\n") + buttons +
            QStringLiteral("click @SpBtnDefQuartUR\n") + buttons +
            QStringLiteral("answer yes\nclick @SpBtnDefQuartExcluir\ndump\n"
                           "type @DBEditBairro Centro Novo\n") +
            again + QStringLiteral("click @SpBtnDefQuartGravar\n") + again);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), (QStringList{kNeighbourhoodsPrompt, kDeleteQuestion}));

        const QStringList names{QStringLiteral("SpBtnDefQuartPR"), QStringLiteral("SpBtnDefQuartRA"),
                                QStringLiteral("SpBtnDefQuartProxR"), QStringLiteral("SpBtnDefQuartUR")};
        const QStringList wanted{QStringLiteral("0011 Centro"), QStringLiteral("1100 Vila")};
        for (int i = 0; i < wanted.size(); ++i) {
            QString enabled;
            for (const auto& n : names)
                enabled += r.inspected(QStringLiteral("TFormDadosGerais.") + n, i)[QStringLiteral("enabled")]
                                   .toBool()
                               ? QLatin1Char('1')
                               : QLatin1Char('0');
            QCOMPARE(
                enabled + QLatin1Char(' ') +
                    r.inspected(QStringLiteral("TFormDadosGerais.DBEditBairro"), i)[QStringLiteral("text")]
                        .toString(),
                wanted[i]);
        }

        const QString centro = QStringLiteral("/20/") + kToWork + QStringLiteral("/4/3  -  7  -  12  -  16");
        const QStringList counters{QStringLiteral("EditTotQuartEstrato"), QStringLiteral("Edit5"),
                                   QStringLiteral("Edit3")};
        // Deleted: the total stays; the tally counts the neighbourhoods left.
        QCOMPARE(definitions(r.dumpAt(0)), QStringList{QStringLiteral("1/Centro") + centro});
        QCOMPARE(texts(r.dumpAt(0), counters),
                 (QStringList{QStringLiteral("EditTotQuartEstrato=5"), QStringLiteral("Edit5=1"),
                              QStringLiteral("Edit3=20")}));
        // Shown again while the row is being changed: not totalled.
        QCOMPARE(workWindowText(r.dumpAt(1), QStringLiteral("EditTotQuartEstrato")), QStringLiteral("5"));
        // Stored, shown again: totalled.
        QCOMPARE(definitions(r.dumpAt(2)), QStringList{QStringLiteral("1/Centro Novo") + centro});
        QCOMPARE(texts(r.dumpAt(2), counters),
                 (QStringList{QStringLiteral("EditTotQuartEstrato=4"), QStringLiteral("Edit5=1"),
                              QStringLiteral("Edit3=20")}));
    }

    // The viewer lists the neighbourhoods of the plan's current stratum and follows its navigator
    // and its list of strata; closed, the block tab shows the stratum the plan shows.
    // The viewer's stratum list follows the navigator; a click selects the cell clicked; a stratum
    // the plan no longer has still shows its neighbourhoods, and the next move follows the plan.
    void viewerShowsWhatItIsFor() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral(
            "INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, QuartInicial) VALUES (3509502, 1, 3), "
            "(3509502, 2, 2)"));
        test::sqlExec(QStringLiteral("INSERT INTO Consolidado (Estrato) VALUES (1), (2), (3)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO DefinicaoQuart (Estrato, Item, Bairro, QuarteiroesATrabalhar) VALUES "
                           "(1, 1, 'Centro', '3  -  7'), (1, 2, 'Vila', '2'), (2, 1, 'Parque', '5'), (3, 1, "
                           "'Taquaral', '1  -  9')"));
        const QString viewer = QStringLiteral("TFormVisualizarBairros.");
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @TabSheetDefQuart\n"
                           "click @SpeedButton2\n"
                           "click TFormVisualizarBairros.DBNavigator1.nbNext\n"
                           "inspect TFormVisualizarBairros.DBLookupComboBox1\n"
                           "choose TFormVisualizarBairros.DBLookupComboBox1 3\n"
                           "inspect TFormVisualizarBairros.DBText1\n"
                           "inspect TFormVisualizarBairros.DBGridVisualizarBairros\n"
                           "click TFormVisualizarBairros.DBNavigator1.nbFirst\n"
                           "inspect TFormVisualizarBairros.DBLookupComboBox1\n"
                           "select TFormVisualizarBairros.DBGridVisualizarBairros 1 1\n"
                           "inspect TFormVisualizarBairros.DBGridVisualizarBairros\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(
            r.inspected(viewer + QStringLiteral("DBLookupComboBox1"), 0)[QStringLiteral("text")].toString(),
            QStringLiteral("2"));
        QCOMPARE(r.inspected(viewer + QStringLiteral("DBText1"))[QStringLiteral("text")].toString(),
                 QStringLiteral("3"));
        QCOMPARE(
            gridRows(r.inspected(viewer + QStringLiteral("DBGridVisualizarBairros"), 0), QLatin1Char('|')),
            QStringList{QStringLiteral("Taquaral|1  -  9")});
        QCOMPARE(
            r.inspected(viewer + QStringLiteral("DBLookupComboBox1"), 1)[QStringLiteral("text")].toString(),
            QStringLiteral("1"));
        const QJsonObject grid = r.inspected(viewer + QStringLiteral("DBGridVisualizarBairros"), 1);
        QCOMPARE(gridRows(grid, QLatin1Char('|')),
                 (QStringList{QStringLiteral("Centro|3  -  7"), QStringLiteral("Vila|2")}));
        QCOMPARE(grid[QStringLiteral("text")].toString(), QStringLiteral("2")); // the cell clicked
    }

    // While the viewer shows the neighbourhoods of a stratum the plan no longer has, the block tab
    // picks none for it with another stratum's interval; choosing a stratum to work on goes back to
    // the plan's.
    void noPicksForAStratumOutOfThePlan() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral(
            "INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, 2)"));
        test::sqlExec(QStringLiteral("INSERT INTO Consolidado (Estrato) VALUES (1), (3)"));
        const QString newVila = QStringLiteral("click @SpBtnDefQuartNovo\n"
                                               "type @DBEditBairro Vila\n"
                                               "type @DBEditQuart 3\n"
                                               "click @SpBtnCalculoQuart\n");
        const auto r =
            test::replayInWorkWindow(QStringLiteral("click @TabSheetDefQuart\n"
                                                    "click @SpeedButton2\n"
                                                    "choose TFormVisualizarBairros.DBLookupComboBox1 3\n"
                                                    "answer ok\n") +
                                     newVila + QStringLiteral("dump\nchoose @ComboBoxEstratoDQ 1\n") +
                                     newVila + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), QStringList{QStringLiteral(
                                      "error|Erro|Os bairros mostrados são do estrato 3, que não está no "
                                      "plano amostral: feche a visualização dos bairros ou escolha o "
                                      "estrato a trabalhar.")});
        QVERIFY(definitions(r.dumpAt(0)).isEmpty());
        // The row typed there is stored as typed when the plan moves, as any pending row is.
        QCOMPARE(definitions(r.dumpAt(1)),
                 (QStringList{QStringLiteral("3/Vila/3/-/-/-"),
                              QStringLiteral("1/Vila/3/") + kToWork + QStringLiteral("/1/3")}));
    }

    void viewerFollowsTheStratum() {
        test::TempDatabase db;
        test::registerCampinas();
        const QString look = QStringLiteral("inspect TFormVisualizarBairros.DBText1\n"
                                            "inspect TFormVisualizarBairros.DBGridVisualizarBairros\n");
        const auto r = test::replayInWorkWindow(
            stratum(QStringLiteral("text 2"), QStringLiteral("3")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("20")) +
            neighbourhood(QStringLiteral("2"), QStringLiteral("Vila"), QStringLiteral("3")) +
            stratum(QStringLiteral("text 1"), QStringLiteral("2"), QStringLiteral("8100"),
                    QStringLiteral("300")) +
            neighbourhood(QStringLiteral("1"), QStringLiteral("Parque"), QStringLiteral("12")) +
            QStringLiteral("click @SpeedButton2\n") + look +
            QStringLiteral("inspect TFormVisualizarBairros.DBLookupComboBox1\n"
                           "click TFormVisualizarBairros.DBNavigator1.nbFirst\n") +
            look + QStringLiteral("click TFormVisualizarBairros.DBNavigator1.nbNext\n") + look +
            QStringLiteral("choose TFormVisualizarBairros.DBLookupComboBox1 1\n") + look +
            QStringLiteral("click TFormVisualizarBairros.SpeedButton1\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));

        const QStringList first{QStringLiteral("Centro|3  -  7  -  12  -  16"), QStringLiteral("Vila|2")};
        const QStringList second{QStringLiteral("Parque|2  -  5  -  9")};
        const QList<QPair<QString, QStringList>> wanted{
            {QStringLiteral("2"), second}, // opened on the stratum shown
            {QStringLiteral("1"), first},  // nbFirst
            {QStringLiteral("2"), second}, // nbNext
            {QStringLiteral("1"), first},  // chosen in the list
        };
        for (int i = 0; i < wanted.size(); ++i) {
            const QString step = QStringLiteral("step %1: ").arg(i);
            QCOMPARE(step + r.inspected(QStringLiteral("TFormVisualizarBairros.DBText1"),
                                        i)[QStringLiteral("text")]
                                .toString(),
                     step + wanted[i].first);
            QCOMPARE(
                gridRows(r.inspected(QStringLiteral("TFormVisualizarBairros.DBGridVisualizarBairros"), i),
                         QLatin1Char('|')),
                wanted[i].second);
        }
        QStringList strata;
        for (const auto& v :
             r.inspected(QStringLiteral("TFormVisualizarBairros.DBLookupComboBox1"))[QStringLiteral("items")]
                 .toArray())
            strata << v.toString();
        QCOMPARE(strata, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

        const QJsonObject closed = r.dumpAt(0);
        QVERIFY(!r.windowVisible(QStringLiteral("TFormVisualizarBairros")));
        QCOMPARE(workWindowText(closed, QStringLiteral("DBEditEstratoDQ")), QStringLiteral("1"));
        QVERIFY(workWindowText(closed, QStringLiteral("DBEditBairro")) == QLatin1String("Centro") ||
                workWindowText(closed, QStringLiteral("DBEditBairro")) == QLatin1String("Vila"));
        // Back on stratum 1, the carry is the one its stored neighbourhoods pass on.
        QCOMPARE(workWindowText(closed, QStringLiteral("EditAux2")), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TestBlocks)
#include "tst_blocks.moc"
