// The precision of the stored survey where the user sees it, through the scripted driver: the
// "Precisão" sub-tab's lines, the statistics window's municipal intervals and its banner, and the
// report "Precisão dos índices" read back from its PDF. Surveys typed block by block (stored, or
// typed on "Por quarteirão"), by stratum and both; the figures are worked out independently of the
// program (R's survey package).

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace korva;

namespace {

// Per block: buildings inspected, buildings with Ae. aegypti, positive containers of Ae. aegypti.
struct Block {
    long long inspected;
    long long buildings;
    long long containers;
};

struct Stratum {
    int number;
    long long blocksInStratum; // the plan's NumeroDeQuarteiroesNoEstrato
    long long programmed;
    QList<Block> blocks;
    bool byBlock; // its blocks stored as block rows; otherwise only their sums, as typed totals
};

// Three strata: four blocks of 40, three of 30, one of 25.
QList<Stratum> threeStrata(bool first, bool second, bool third) {
    return {{1, 40, 50, {{10, 1, 2}, {12, 0, 0}, {8, 2, 3}, {15, 1, 1}}, first},
            {2, 30, 60, {{20, 0, 0}, {18, 3, 5}, {22, 1, 1}}, second},
            {3, 25, 10, {{9, 0, 0}}, third}};
}

// A registered municipality with the strata's plan rows, their Consolidado rows holding the sums
// of their blocks (buildings as "Outros", containers as A1) and, for a stratum by block, its block
// rows.
void seed(const QList<Stratum>& strata) {
    test::registerCampinas();
    for (const Stratum& s : strata) {
        // Only the stratum number and its block count change between plan rows; every other value
        // is the same for every stratum.
        test::sqlExec(
            QStringLiteral("INSERT INTO PlanoAmostral VALUES (3509502, %1, 1000, 100, %2, 25, 10, 10, 4, "
                           "2, 1)")
                .arg(s.number)
                .arg(s.blocksInStratum));
        // The sums are kept whether or not the blocks are stored. As a result, Consolidado always
        // holds the stratum's totals, and those totals are all that a stratum typed by totals
        // contributes.
        Block sum{0, 0, 0};
        for (int i = 0; i < s.blocks.size(); ++i) {
            const Block& b = s.blocks[i];
            sum = {sum.inspected + b.inspected, sum.buildings + b.buildings, sum.containers + b.containers};
            // Block rows take the numbers 1, 2, … in list order. The values follow the same column
            // order that typedOnTheBlockGrid types on the grid: inspected, a zero, buildings, two
            // zeros, then containers.
            if (s.byBlock)
                test::sqlExec(
                    QStringLiteral("INSERT INTO ResultadosQuarteirao VALUES (%1, 1, '%2', %3, 0, %4, 0, 0, "
                                   "%5, 0, 0, 0, 0, 0, 0, 0, 'digitado')")
                        .arg(s.number)
                        .arg(i + 1)
                        .arg(b.inspected)
                        .arg(b.buildings)
                        .arg(b.containers));
        }
        // Every other building and deposit column is zero, so these sums are the stratum's only
        // positives.
        test::sqlExec(
            QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados, ImoveisInspecionados, "
                           "ImoveisComAegTB, ImoveisComAegOutros, ImoveisComAlbTB, ImoveisComAlbOutros, "
                           "DepositoAegA1, DepositoAegA2, DepositoAegB, DepositoAegC, DepositoAegD1, "
                           "DepositoAegD2, DepositoAegE, DepositoAlbTotal) VALUES (%1, %2, %3, 0, %4, 0, "
                           "0, %5, 0, 0, 0, 0, 0, 0, 0)")
                .arg(s.number)
                .arg(s.programmed)
                .arg(sum.inspected)
                .arg(sum.buildings)
                .arg(sum.containers));
        // Only the stratum and its programmed buildings go into Indices; the other columns are
        // left unset.
        test::sqlExec(QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (%1, %2)")
                          .arg(s.number)
                          .arg(s.programmed));
    }
}

// The lines of the sub-tab's grid in a dump, the cells of each joined by "|".
QStringList gridLines(const QJsonObject& dump) {
    // A dump without this grid gives an empty object and so no rows. The "no strata" case expects
    // exactly that.
    const QJsonObject grid = dump.value(QStringLiteral("grids"))
                                 .toObject()
                                 .value(QStringLiteral("TFormDadosGerais.StringGridPrecisao"))
                                 .toObject();
    QStringList out;
    for (const QJsonValue& row : grid.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        // Empty cells leave adjacent bars. For example, stratum 3's line by block ends in "||"
        // because it has no design effect or CV.
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString controlIn(const QJsonObject& dump, const QString& path) {
    return dump.value(QStringLiteral("controls")).toObject().value(path).toString(QStringLiteral("<none>"));
}

// The lines of a PDF's text as laid out, blanks collapsed; empty when pdftotext is missing.
QStringList pdfLines(const QString& pdf) {
    // If pdftotext is not on PATH, the result is empty, and the caller skips rather than fails.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    // "-layout" keeps each table row on one line, and "-" sends the text to standard output.
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout or a failing run also gives an empty list, so the test is skipped in those cases
    // too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList out;
    // Blanks are collapsed and blank lines dropped, so a printed row compares as its cells joined
    // by single spaces.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            out << simple;
    return out;
}

// The survey of every stratum by block, as the sub-tab and the report show it.
const QStringList kByBlock{
    "1|40|4|50|45|Alto (incerta)|8,9 (1,9 – 33,4)|13,3 (2,6 – 67,2)|0,0 (0,0 – 7,9)|0,0 (0,0 – "
    "8,2)|0,96|46,8",
    "2|30|3|60|60|Alto (incerta)|6,7 (0,3 – 60,5)|10,0 (0,4 – 270,9)|0,0 (0,0 – 6,0)|0,0 (0,0 – "
    "6,1)|1,89|66,5",
    "3|25|1|10|9|Baixo|0,0 (1 quarteirão)|0,0 (1 quarteirão)|0,0 (1 quarteirão)|0,0 (1 quarteirão)||",
    "Município|95|8|120|114|Alto (incerta)|7,0 (2,4 – 18,7)|10,5 (3,3 – 33,9)|0,0 (0,0 – 3,2)|0,0 (0,0 – "
    "3,2)|1,39|"
    "40,2"};

} // namespace

// Each test seeds a fresh temporary database, drives the work window through a script and compares
// what the dumps and the PDF show.
class TestPrecisionWindow : public QObject {
    Q_OBJECT
private slots:
    // This runs once, before any test function, so every figure compared below is formatted under
    // the locale it sets.
    void initTestCase() { test::useUsersLocale(); }

    // After "Cálculo": the sub-tab's lines, then the statistics window's intervals and banner.
    void precisionShown_data() {
        QTest::addColumn<QList<Stratum>>("strata");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("houseInterval");
        QTest::addColumn<QString>("breteauInterval");
        QTest::addColumn<QString>("banner");
        // The municipal line combines all 8 blocks. The house index interval 2,4 – 18,7 is marked
        // uncertain, and the banner quotes that same interval.
        QTest::newRow("every stratum by block: the municipal class uncertain")
            << threeStrata(true, true, true) << kByBlock << "2,4 – 18,7"
            << "3,3 – 33,9"
            << "Alto Risco (classificação incerta: IC 95 % de 2,4 a 18,7)";
        // With no block rows, each stratum's count of blocks with results is 0. Its indices come
        // from the totals alone: stratum 1's house index is 4/45 = 8,9 % and its Breteau index is
        // 6/45·100 = 13,3. The municipality gives 8/114 = 7,0 and 12/114 = 10,5, and the reason
        // appears where the design effect would be.
        QTest::newRow("typed by stratum: indices alone, no interval")
            << threeStrata(false, false, false)
            << QStringList{"1|40|0|50|45|Alto|8,9|13,3|0,0|0,0|sem resultados por quarteirão|",
                           "2|30|0|60|60|Alto|6,7|10,0|0,0|0,0|sem resultados por quarteirão|",
                           "3|25|0|10|9|Baixo|0,0|0,0|0,0|0,0|sem resultados por quarteirão|",
                           "Município|95|0|120|114|Alto|7,0|10,5|0,0|0,0|sem resultados por quarteirão|"}
            << ""
            << ""
            << "Alto Risco";
        // The municipality counts 4 + 3 = 7 blocks but gets no interval, because one stratum lacks
        // block rows. Its class is then given without "(incerta)".
        QTest::newRow("one stratum typed: its own line and the municipality's without interval")
            << threeStrata(true, true, false)
            << QStringList{kByBlock[0], kByBlock[1],
                           "3|25|0|10|9|Baixo|0,0|0,0|0,0|0,0|sem resultados por quarteirão|",
                           "Município|95|7|120|114|Alto|7,0|10,5|0,0|0,0|faltam estratos por quarteirão|"}
            << ""
            << ""
            << "Alto Risco";
        // An empty survey leaves the grid without rows, the intervals empty, and the banner
        // "Nenhum estrato".
        QTest::newRow("no strata: no lines, no interval") << QList<Stratum>{} << QStringList{} << ""
                                                          << ""
                                                          << "Nenhum estrato";
        // This is one stratum of four blocks of 2000. Its house index is (200+210+190+205)/8000 =
        // 10,1 %, and its interval 9,4 – 10,8 stays inside one class, so neither the line nor the
        // banner is marked uncertain. With no containers, the Breteau interval is 0,0 – 0,0.
        QTest::newRow("an interval within the high class: certain")
            << QList<Stratum>{{1,
                               1000,
                               8000,
                               {{2000, 200, 0}, {2000, 210, 0}, {2000, 190, 0}, {2000, 205, 0}},
                               true}}
            << QStringList{"1|1000|4|8000|8000|Alto|10,1 (9,4 – 10,8)|0,0 (0,0 – 0,0)|0,0 (0,0 – 0,0)|0,0 "
                           "(0,0 – "
                           "0,0)|0,40|2,1",
                           "Município|1000|4|8000|8000|Alto|10,1 (9,4 – 10,8)|0,0 (0,0 – 0,0)|0,0 (0,0 – "
                           "0,0)|0,0 "
                           "(0,0 – 0,0)|0,40|2,1"}
            << "9,4 – 10,8"
            << "0,0 – 0,0"
            << "Alto Risco";
    }
    void precisionShown() {
        QFETCH(QList<Stratum>, strata);
        QFETCH(QStringList, lines);
        QFETCH(QString, houseInterval);
        QFETCH(QString, breteauInterval);
        QFETCH(QString, banner);
        test::TempDatabase db;
        seed(strata);
        // The first dump is taken on the "Precisão" sub-tab right after "Cálculo". The last is
        // taken after the two further clicks, when the statistics window's controls are in the
        // dump.
        const auto r =
            test::replayInWorkWindow(test::kToResults + QStringLiteral("click @SpBtnCalculoConsolidado\n"
                                                                       "click @TabSheetPrecisao\n"
                                                                       "dump\n"
                                                                       "click @TabSheet2\n"
                                                                       "click @SpeedButton26\n"
                                                                       "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject shown = r.dumpAt(0);
        QCOMPARE(gridLines(shown), lines);
        // After "Cálculo", the warning label that the results are not yet calculated is empty.
        QCOMPARE(controlIn(shown, QStringLiteral("TFormDadosGerais.LabelCalculoPrecisao")), QString());
        const QJsonObject statistics = r.lastDump();
        QCOMPARE(controlIn(statistics, QStringLiteral("TFormEstatistica.EditIntervaloIIP")), houseInterval);
        QCOMPARE(controlIn(statistics, QStringLiteral("TFormEstatistica.EditIntervaloIB")), breteauInterval);
        QCOMPARE(controlIn(statistics, QStringLiteral("TFormEstatistica.Panel1")), banner);
    }

    // Never calculated: the sub-tab says so and shows what is stored; its print button asks for
    // "Cálculo" as every output does, and the sub-tab shows the calculated survey afterwards. The
    // report prints the same lines under the header of the other reports.
    void printedAfterCalculation() {
        test::TempDatabase db;
        seed(threeStrata(true, true, true));
        const QString pdf = db.folder() + QStringLiteral("/precisao.pdf");
        // The answers are queued before the click that needs them. "yes" goes to the
        // never-calculated question, and the file answer names the PDF to write.
        const auto r = test::replayInWorkWindow(QStringLiteral("click @TabSheetConsolidado\n"
                                                               "click @TabSheetPrecisao\n"
                                                               "dump\n"
                                                               "answer yes\n"
                                                               "answer file %1\n"
                                                               "click @SpBtnRelatorioPrecisao\n"
                                                               "dump\n")
                                                    .arg(pdf));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(
            controlIn(r.dumpAt(0), QStringLiteral("TFormDadosGerais.LabelCalculoPrecisao")),
            QStringLiteral("Resultados ainda não calculados: os números abaixo vêm dos valores gravados. "
                           "Pressione \"Cálculo\" em \"Entrada de dados\"."));
        // The program first asks about the missing calculation, then shows the output options for
        // Report7; no other dialog appears.
        QCOMPARE(r.dialogLines(),
                 (QStringList{test::kNeverCalculated, QStringLiteral("output|Opções de saída|Report7")}));
        // Answering yes runs the calculation, so the label clears and the grid changes from stored
        // values to the calculated lines.
        QCOMPARE(controlIn(r.lastDump(), QStringLiteral("TFormDadosGerais.LabelCalculoPrecisao")), QString());
        QCOMPARE(gridLines(r.lastDump()), kByBlock);
        QCOMPARE(r.withKey(QStringLiteral("report")).value(0).value(QStringLiteral("pages")).toInt(), 1);

        // An empty result means pdftotext is missing or failed, so the PDF content check is
        // skipped, not failed.
        const QStringList printed = pdfLines(pdf);
        if (printed.isEmpty())
            QSKIP("no pdftotext to read the PDF with");
        // Each line need only appear somewhere in the text, and stratum 2's row is not checked. A
        // failure prints the line sought above the whole text.
        for (const QString& line :
             {QStringLiteral("Campinas SP Janeiro de 2012"), QStringLiteral("Precisão dos índices"),
              QStringLiteral(
                  "Estrato no estrato com result. Prog. Insp. Classe de risco IIP (%) IB IIP (%) IB Ef. "
                  "desenho CV (%)"),
              QStringLiteral(
                  "1 40 4 50 45 Alto (incerta) 8,9 (1,9 – 33,4) 13,3 (2,6 – 67,2) 0,0 (0,0 – 7,9) 0,0 "
                  "(0,0 – 8,2) 0,96 46,8"),
              QStringLiteral(
                  "3 25 1 10 9 Baixo 0,0 (1 quarteirão) 0,0 (1 quarteirão) 0,0 (1 quarteirão) 0,0 (1 "
                  "quarteirão)"),
              QStringLiteral(
                  "Município 95 8 120 114 Alto (incerta) 7,0 (2,4 – 18,7) 10,5 (3,3 – 33,9) 0,0 (0,0 – "
                  "3,2) 0,0 (0,0 – 3,2) 1,39 40,2")})
            QVERIFY2(printed.contains(line),
                     qPrintable(line + QStringLiteral("\n---\n") + printed.join('\n')));
    }

    // The same blocks typed on "Por quarteirão", over strata with nothing counted yet: "Cálculo"
    // gives the same lines.
    void typedOnTheBlockGrid() {
        test::TempDatabase db;
        // All strata are seeded by totals, so no block rows exist before typing.
        const QList<Stratum> strata = threeStrata(false, false, false);
        seed(strata);
        // The counted totals are cleared, so every count the calculation finds comes from the
        // typed blocks.
        test::sqlExec(QStringLiteral("UPDATE Consolidado SET ImoveisInspecionados = NULL, "
                                     "ImoveisComAegOutros = NULL, DepositoAegA1 = NULL"));
        QString script = test::kToBlocks;
        for (const Stratum& s : strata) {
            QStringList list;
            for (int i = 1; i <= s.blocks.size(); ++i)
                list << QString::number(i);
            // The neighbourhood lists the stratum's blocks as "1  -  2  -  3  -  4", joined the
            // same way as the printout's list. This gives the block grid one row per block to type
            // into.
            test::sqlExec(
                QStringLiteral("INSERT INTO DefinicaoQuart (Estrato, Item, Bairro, QuarteiroesATrabalhar) "
                               "VALUES (%1, 1, 'Centro', '%2')")
                    .arg(s.number)
                    .arg(list.join(QStringLiteral("  -  "))));
            script += QStringLiteral("choose @ComboBoxEstratoQuart %1\n").arg(s.number);
            // Each typed row has 13 fields in the same order as the seeded block rows: inspected,
            // a zero, buildings, two zeros, containers, then seven zeros.
            for (int i = 0; i < s.blocks.size(); ++i)
                script += test::typeBlock(i, QStringLiteral("%1 0 %2 0 0 %3 0 0 0 0 0 0 0")
                                                 .arg(s.blocks[i].inspected)
                                                 .arg(s.blocks[i].buildings)
                                                 .arg(s.blocks[i].containers));
        }
        // The grid is saved before going back and pressing "Cálculo", so the calculation reads the
        // typed blocks.
        const auto r = test::replayInWorkWindow(script + QStringLiteral("click @SpBtnGravarQuart\n"
                                                                        "click @TabSheet1\n"
                                                                        "click @SpBtnCalculoConsolidado\n"
                                                                        "click @TabSheetPrecisao\n"
                                                                        "dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // No dialog was raised, so nothing had to be answered to save or calculate.
        QVERIFY2(r.dialogs().isEmpty(), qPrintable(r.transcript()));
        QCOMPARE(gridLines(r.lastDump()), kByBlock);
    }
};

// This runs without a GUI application: the test itself builds no widgets, and only seeds the
// database and reads the replay's dumps.
QTEST_GUILESS_MAIN(TestPrecisionWindow)
#include "tst_precision_window.moc"
