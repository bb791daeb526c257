// The field results of each block over a store: the lines of a stratum's block grid (the lists'
// blocks, those added, those of items no neighbourhood has), storing block rows all or nothing,
// "Cálculo" giving a stratum with block rows their sums while a stratum typed as totals keeps them,
// whether the stored results are current after a block row changes, and an older database gaining
// the table. Then the sub-tab "Por quarteirão" through the scripted driver: blocks typed there give
// exactly the figures of the same counts typed by stratum, and a row it refuses stores nothing.

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "core/store/Schema.h"
#include "core/survey/BlockResults.h"
#include "core/survey/Calculation.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QJsonArray>
#include <QtTest>

using namespace korva;
using namespace korva::results;

Q_DECLARE_METATYPE(korva::results::ListedNeighbourhood)
Q_DECLARE_METATYPE(korva::results::BlockResult)

namespace {

// A block row of stratum 1 from "item block inspected aegTB aegOutros albTB albOutros A1 A2 B C D1
// D2 E albContainers".
BlockResult block(const char* text, const QString& origin = QString::fromUtf8(kTypedOrigin)) {
    const QStringList v = QString::fromUtf8(text).split(QLatin1Char(' '));
    Q_ASSERT(v.size() == 2 + kEnteredCounts);
    BlockResult r;
    r.stratum = 1;
    r.item = v[0].toLongLong();
    r.block = v[1];
    for (int i = 0; i < kEnteredCounts; ++i)
        enteredCount(r.counts, i) = v[2 + i].toLongLong();
    r.origin = origin;
    return r;
}

// The worked stratum of the consolidated calculation (300 programmed, 270 inspected, 1 + 8
// buildings with Ae. aegypti, 2 with Ae. albopictus, containers 2 3 4 0 1 0 1 and 3) in three
// blocks, one of them added to the lists.
const QList<BlockResult> kWorkedBlocks{block("1 3 100 1 3 0 1 1 1 2 0 0 0 1 1"),
                                       block("1 7 90 0 3 0 0 1 1 1 0 1 0 0 2"),
                                       block("2 5 80 0 2 0 1 0 1 1 0 0 0 0 0")};

// Every stored block row: "stratum item block inspected aegTB ... albContainers origin".
QStringList storedBlocks(store::Connection& connection) {
    QStringList out;
    for (const BlockResult& r : readBlockResults(connection)) {
        QStringList cells{QString::number(r.stratum), QString::number(r.item), r.block};
        for (int i = 0; i < kEnteredCounts; ++i)
            cells << QString::number(enteredCount(r.counts, i));
        out << (cells + QStringList{r.origin}).join(QLatin1Char(' '));
    }
    return out;
}

QVariant stored(const char* table, int stratum, const char* column) {
    return test::sqlValue(QStringLiteral("SELECT \"%1\" FROM %2 WHERE Estrato = %3")
                              .arg(QLatin1String(column), QLatin1String(table))
                              .arg(stratum));
}

// The thirteen counts of a Consolidado row, space-separated.
QString consolidadoCounts(int stratum) {
    QStringList out;
    for (const char* column : enteredCountColumns())
        out << stored("Consolidado", stratum, column).toString();
    return out.join(QLatin1Char(' '));
}

// ---- Through the window

using test::kToBlocks;
using test::kToResults;
using test::typeBlock;
using test::typeResults;

const QString kCalculate = QStringLiteral("click @SpBtnCalculoConsolidado\n");

// The stored block rows of a dump, "stratum item block inspected aegTB ... albContainers origin".
QStringList dumpedBlocks(const test::ReplayRun& r) {
    QStringList out;
    for (const QJsonValue& row : r.table(QStringLiteral("ResultadosQuarteirao"))) {
        QStringList cells;
        for (const char* column : {"Estrato", "Item", "Quarteirao"})
            cells << test::cellText(row[QLatin1String(column)]);
        for (const char* column : enteredCountColumns())
            cells << test::cellText(row[QLatin1String(column)]);
        out << (cells + QStringList{row[QStringLiteral("Origem")].toString()}).join(QLatin1Char(' '));
    }
    return out;
}

// The stratum 2 of the consolidated calculation's worked municipality, typed as totals.
const QString kStratumTwo = QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1");

} // namespace

class TestBlockResults : public QObject {
    Q_OBJECT
private slots:
    void init() { num::setDecimalSeparator(QLatin1Char(',')); }

    // The grid's lines: "item|neighbourhood|block|L (listed) or A (added)|S when stored".
    void blockLines_data() {
        QTest::addColumn<QList<ListedNeighbourhood>>("neighbourhoods");
        QTest::addColumn<QList<BlockResult>>("rows");
        QTest::addColumn<QStringList>("lines");
        const QList<ListedNeighbourhood> lists{{1, QStringLiteral("Centro"), {"3", "7", "12", "16"}},
                                               {2, QStringLiteral("Cambuí"), {"2"}},
                                               {3, QStringLiteral("Taquaral"), {}}};
        QTest::newRow("every block of every list, in list order")
            << lists << QList<BlockResult>{}
            << QStringList{"1|Centro|3|L|", "1|Centro|7|L|", "1|Centro|12|L|", "1|Centro|16|L|",
                           "2|Cambuí|2|L|"};
        // Stored rows meet their blocks by item and block; those the lists lack follow their
        // neighbourhood's list, and those of an item no neighbourhood has come last.
        QTest::newRow("stored, added and orphaned blocks")
            << lists
            << QList<BlockResult>{block("9 1 1 0 0 0 0 0 0 0 0 0 0 0 0"),
                                  block("1 7 5 0 0 0 0 0 0 0 0 0 0 0 0"),
                                  block("2 5 1 0 0 0 0 0 0 0 0 0 0 0 0"),
                                  block("1 21 1 0 0 0 0 0 0 0 0 0 0 0 0")}
            << QStringList{"1|Centro|3|L|",   "1|Centro|7|L|S", "1|Centro|12|L|", "1|Centro|16|L|",
                           "1|Centro|21|A|S", "2|Cambuí|2|L|",  "2|Cambuí|5|A|S", "9||1|A|S"};
        // One row per (item, block): a list naming a block twice, and two neighbourhoods sharing
        // an item, show each block once, under the first that lists it.
        QTest::newRow("a block named twice, an item shared")
            << QList<ListedNeighbourhood>{{1, QStringLiteral("A"), {"3", "3", "7"}},
                                          {1, QStringLiteral("B"), {"7", "8"}}}
            << QList<BlockResult>{} << QStringList{"1|A|3|L|", "1|A|7|L|", "1|B|8|L|"};
    }
    void blockLines() {
        QFETCH(QList<ListedNeighbourhood>, neighbourhoods);
        QFETCH(QList<BlockResult>, rows);
        QFETCH(QStringList, lines);
        QStringList shown;
        for (const BlockLine& l : results::blockLines(neighbourhoods, rows))
            shown << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(l.item)
                         .arg(l.neighbourhood, l.block, l.listed ? QStringLiteral("L") : QStringLiteral("A"),
                              l.stored ? QStringLiteral("S") : QString());
        QCOMPARE(shown, lines);
    }

    // Rows are stored by their block: a block stored again replaces its row (counts and origin);
    // removing one leaves the others.
    void blockRowsStoredByTheirBlock() {
        test::TempDatabase db;
        store::TDataModule1 d;
        storeBlockResults(*d.ADOConnection1, kWorkedBlocks);
        storeBlockResults(*d.ADOConnection1,
                          {block("1 7 95 1 0 0 0 1 0 0 0 0 0 0 0", QStringLiteral("form.csv:4"))});
        QCOMPARE(storedBlocks(*d.ADOConnection1), (QStringList{"1 1 3 100 1 3 0 1 1 1 2 0 0 0 1 1 digitado",
                                                               "1 1 7 95 1 0 0 0 1 0 0 0 0 0 0 0 form.csv:4",
                                                               "1 2 5 80 0 2 0 1 0 1 1 0 0 0 0 0 digitado"}));
        QVERIFY(removeBlockResult(*d.ADOConnection1, 1, 1, QStringLiteral("3")));
        QVERIFY(!removeBlockResult(*d.ADOConnection1, 1, 2, QStringLiteral("3")));
        QCOMPARE(storedBlocks(*d.ADOConnection1).size(), 2);
        QCOMPARE(strataWithBlockResults(*d.ADOConnection1), QSet<QString>{QStringLiteral("1")});
    }

    // A list with one row that cannot be stored stores none of it, and says which block.
    void refusedRowStoresNothing_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("Ae. aegypti above inspected")
            << "1 12 5 3 3 0 0 0 0 0 0 0 0 0 0"
            << "O quarteirão (estrato 1, item 1, quarteirão 12) tem 6 imóveis com Ae. aegypti";
        QTest::newRow("Ae. albopictus above inspected")
            << "1 12 5 0 0 4 2 0 0 0 0 0 0 0 0"
            << "O quarteirão (estrato 1, item 1, quarteirão 12) tem 6 imóveis com Ae. albopictus";
        QTest::newRow("negative count")
            << "1 12 5 0 0 0 0 0 0 -1 0 0 0 0 0"
            << "O quarteirão (estrato 1, item 1, quarteirão 12) tem -1 em 'DepositoAegB'";
        QTest::newRow("block longer than its column") << "1 12345678901 5 0 0 0 0 0 0 0 0 0 0 0 0"
                                                      << "O texto '12345678901' tem 11 caracteres";
    }
    void refusedRowStoresNothing() {
        QFETCH(QString, row);
        QFETCH(QString, message);
        test::TempDatabase db;
        store::TDataModule1 d;
        try {
            storeBlockResults(*d.ADOConnection1, {kWorkedBlocks[0], block(row.toUtf8().constData())});
            QFAIL("the row was stored");
        } catch (const KorvaError& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        QVERIFY(storedBlocks(*d.ADOConnection1).isEmpty());
    }

    // "Cálculo" gives the stratum with block rows their sums as its counts, and the figures of those
    // counts; the stratum typed as totals keeps them. A block row changed, added or removed
    // afterwards makes the stored results stale until "Cálculo" runs again.
    void calculationTakesTheSumsOfTheBlocks() {
        test::TempDatabase db;
        test::addStrata({{1, 300}, {2, 431}});
        test::sqlExec(QStringLiteral(
            "UPDATE Consolidado SET ImoveisInspecionados = 999, ImoveisComAegTB = 7 WHERE Estrato = 1"));
        test::sqlExec(
            QStringLiteral("UPDATE Consolidado SET ImoveisInspecionados = 431, ImoveisComAegTB = 2, "
                           "ImoveisComAegOutros = 3, ImoveisComAlbTB = 1, ImoveisComAlbOutros = 0, "
                           "DepositoAegA1 = 0, DepositoAegA2 = 1, DepositoAegB = 1, DepositoAegC = 0, "
                           "DepositoAegD1 = 0, DepositoAegD2 = 0, DepositoAegE = 2, DepositoAlbTotal = 1 "
                           "WHERE Estrato = 2"));
        store::TDataModule1 d;
        storeBlockResults(*d.ADOConnection1, kWorkedBlocks);
        const auto state = [&d] { return calculationState(readStoredCalculation(*d.ADOConnection1)); };
        calculate(d);
        QCOMPARE(consolidadoCounts(1), QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3"));
        QCOMPARE(consolidadoCounts(2), QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1"));
        QStringList indices;
        for (int stratum : {1, 2}) {
            QStringList values;
            for (const char* column : kCalculatedIndexColumns)
                values << stored("Indices", stratum, column).toString();
            indices << values.join(QLatin1Char(' '));
        }
        QCOMPARE(indices, (QStringList{"270 0.4 3 0 0.7 10 3.3 0.7 4.1 1.1 18.2 27.3 36.4 0 9.1 0 9.1",
                                       "431 0.5 0.7 0.2 0 0 1.2 0.2 0.9 0.2 0 25 25 0 0 0 50"}));
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT TotalImoveisInspecionados FROM TotaisDoConsolidado"))
                     .toInt(),
                 701);
        QCOMPARE(state(), CalculationState::Current);

        const QString changes[] = {
            QStringLiteral("UPDATE ResultadosQuarteirao SET DepositoAegC = 1 WHERE Quarteirao = '7'"),
            QStringLiteral(
                "INSERT INTO ResultadosQuarteirao (Estrato, Item, Quarteirao, ImoveisInspecionados) "
                "VALUES (2, 1, '4', 12)"),
            QStringLiteral("DELETE FROM ResultadosQuarteirao WHERE Quarteirao = '3'"),
        };
        for (const QString& change : changes) {
            test::sqlExec(change);
            QCOMPARE(state(), CalculationState::ChangedSince);
            calculate(d);
            QCOMPARE(state(), CalculationState::Current);
        }
        // Stratum 2 now counts its one block.
        QCOMPARE(consolidadoCounts(2), QStringLiteral("12 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(consolidadoCounts(1), QStringLiteral("170 0 5 0 1 1 2 2 1 1 0 0 2"));
    }

    // Blocks whose sum a Consolidado count cannot hold stop "Cálculo" with the stratum and the
    // column named; nothing of it is stored, the sums of the other strata neither.
    void sumsBeyondACountStoreNothing() {
        test::TempDatabase db;
        test::addStrata({{1, 300}, {2, 431}});
        store::TDataModule1 d;
        QList<BlockResult> rows{block("1 3 100 1 3 0 1 1 1 2 0 0 0 1 1")};
        for (const char* number : {"4", "5"}) {
            BlockResult big = block("1 0 2000000000 0 0 0 0 0 0 0 0 0 0 0 0");
            big.stratum = 2;
            big.block = QLatin1String(number);
            rows << big;
        }
        storeBlockResults(*d.ADOConnection1, rows);
        try {
            calculate(d);
            QFAIL("the calculation stored sums beyond a count");
        } catch (const KorvaError& e) {
            QCOMPARE(e.message(), QStringLiteral("Os quarteirões do estrato 2 somam 4000000000 em "
                                                 "'ImoveisInspecionados', mais do que o consolidado comporta "
                                                 "(2147483647); nada foi gravado."));
        }
        QVERIFY(stored("Consolidado", 1, "ImoveisInspecionados").isNull());
        QVERIFY(stored("Consolidado", 2, "ImoveisInspecionados").isNull());
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM TotaisDoConsolidado")).toInt(), 0);
    }

    // A database made before the block results gets the table with its columns and its unique
    // index on the block when it opens; nothing else changes.
    void olderDatabaseGainsTheTable() {
        test::TempDatabase db;
        test::sqlExec(QStringLiteral("DROP TABLE ResultadosQuarteirao"));
        test::addStrata({{1, 300}});
        { store::TDataModule1 d; }
        const store::TableDef* table = store::findTable(QStringLiteral("ResultadosQuarteirao"));
        QStringList names;
        for (const auto& c : table->columns)
            names << c.name;
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT group_concat(name, '|') FROM "
                                               "pragma_table_info('ResultadosQuarteirao')"))
                     .toString(),
                 names.join(QLatin1Char('|')));
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM Consolidado")).toInt(), 1);
        test::sqlExec(QStringLiteral(
            "INSERT INTO ResultadosQuarteirao (Estrato, Item, Quarteirao) VALUES (1, 1, '3')"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::sqlExec(QStringLiteral(
                                                         "INSERT INTO ResultadosQuarteirao (Estrato, Item, "
                                                         "Quarteirao) VALUES (1, 1, '3')")));
    }

    // The worked stratum typed block by block (block 2 of Cambuí left without results, block 5 of
    // Cambuí added), stratum 2 typed as totals: "Cálculo" writes the blocks' sums as the counts of
    // stratum 1 and every table holds exactly what the same counts typed by stratum give. The
    // counts of stratum 1 in the results grid are then read-only and say why; the precision sees
    // the three blocks.
    void typedByBlockGivesTheFiguresTypedByStratum() {
        const QString blocks =
            kToBlocks + typeBlock(0, QStringLiteral("100 1 3 0 1 1 1 2 0 0 0 1 1")) +
            typeBlock(1, QStringLiteral("90 0 3 0 0 1 1 1 0 1 0 0 2")) +
            "choose @ComboBoxBairroQuart 2 - Cambuí\ntype @EditQuarteiraoNovo 5\nclick "
            "@SpBtnAcrescentarQuart\n" +
            typeBlock(3, QStringLiteral("80 0 2 0 1 0 1 1 0 0 0 0 0")) +
            "click @SpBtnGravarQuart\ninspect @GridQuarteiroes\ninspect @LabelSituacaoQuart\n";
        test::TempDatabase byBlock;
        test::planTwoStrataWithBlocks();
        const auto r = test::replayInWorkWindow(
            blocks + kToResults + typeResults(1, kStratumTwo) + kCalculate +
            "select @DBGrid1 0 2\ntype @DBGrid1 5\ninspect @DBGrid1\nselect @DBGrid1 1 2\ninspect "
            "@DBGrid1\nclick @TabSheetPrecisao\ndump\n");
        QVERIFY2(r.clean(true), qPrintable(r.transcript()));
        QVERIFY2(r.dialogs().isEmpty(), qPrintable(r.transcript()));

        // The grid: the lists' blocks, then the added one saying so; the rows typed are stored.
        const QStringList grid =
            test::gridRows(r.inspected(QStringLiteral("TFormDadosGerais.GridQuarteiroes")), QLatin1Char('|'));
        QCOMPARE(grid, (QStringList{
                           "1|Centro|3|100|1|3|0|1|1|1|2|0|0|0|1|1|digitado|",
                           "1|Centro|7|90|0|3|0|0|1|1|1|0|1|0|0|2|digitado|", "2|Cambuí|2|||||||||||||||",
                           "2|Cambuí|5|80|0|2|0|1|0|1|1|0|0|0|0|0|digitado|Fora da lista: sorteado de novo "
                           "no campo"}));
        QCOMPARE(
            r.inspected(QStringLiteral("TFormDadosGerais.LabelSituacaoQuart"))[QStringLiteral("text")]
                .toString(),
            QStringLiteral("4 quarteirões, 3 com resultados. O \"Cálculo\" grava as somas dos quarteirões "
                           "como contagens do estrato."));
        QCOMPARE(dumpedBlocks(r), (QStringList{"1 1 3 100 1 3 0 1 1 1 2 0 0 0 1 1 digitado",
                                               "1 1 7 90 0 3 0 0 1 1 1 0 1 0 0 2 digitado",
                                               "1 2 5 80 0 2 0 1 0 1 1 0 0 0 0 0 digitado"}));

        // Stratum 1's counts are not typed into, and its cell says why; stratum 2's are.
        QCOMPARE(r.withKey(QStringLiteral("refused")).size(), 1);
        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid1"), 0)[QStringLiteral("cellToolTip")]
                     .toString(),
                 QStringLiteral("As contagens do estrato 1 vêm dos seus quarteirões, digitados em \"Por "
                                "quarteirão\": o \"Cálculo\" grava aqui as somas deles."));
        QVERIFY(!r.inspected(QStringLiteral("TFormDadosGerais.DBGrid1"), 1)
                     .contains(QStringLiteral("cellToolTip")));
        const QJsonArray precision =
            r.lastDump()[QStringLiteral("grids")][QStringLiteral("TFormDadosGerais.StringGridPrecisao")]
                        [QStringLiteral("rows")]
                            .toArray();
        QCOMPARE(precision[0][2].toString(), QStringLiteral("3"));
        QCOMPARE(precision[1][10].toString(), QStringLiteral("sem resultados por quarteirão"));

        test::TempDatabase byStratum;
        test::planTwoStrataWithBlocks();
        const auto typed = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            typeResults(1, kStratumTwo) + kCalculate + "dump\n");
        QVERIFY2(typed.clean(), qPrintable(typed.transcript()));
        for (const char* table : {"Consolidado", "Indices", "TotaisDoConsolidado", "PercentuaisCriadouros"})
            QCOMPARE(r.table(QLatin1String(table)), typed.table(QLatin1String(table)));
        QCOMPARE(r.table(QStringLiteral("Consolidado"))[0][QStringLiteral("ImoveisInspecionados")].toInt(),
                 270);
        QCOMPARE(r.table(QStringLiteral("Consolidado"))[1][QStringLiteral("ImoveisInspecionados")].toInt(),
                 431);
    }

    // A row that cannot be a block's counts is refused when it is stored (on leaving the row,
    // "Gravar", choosing another stratum or leaving the sub-tab) with a message naming the block;
    // nothing of it is stored, and a block stored before keeps its row. Letters and the minus sign
    // are not typed at all.
    void windowRefusesABadRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("stored");
        const QString seeded = QStringLiteral("1 1 3 10 1 0 0 0 0 0 0 0 0 0 0 0 digitado");
        const QString gravar = QStringLiteral("click @SpBtnGravarQuart\n");
        const QString block7 = QStringLiteral("O quarteirão (estrato 1, item 1, quarteirão 7) tem ");
        const QString block3 = QStringLiteral("O quarteirão (estrato 1, item 1, quarteirão 3) tem ");
        const QString aboveInspected =
            QStringLiteral(" inspecionados: os imóveis com larvas não podem passar dos inspecionados.");
        QTest::newRow("letters and minus sign are not typed")
            << 1 << "1a2 x-1 - - - - - - - - - - -" << gravar << ""
            << QStringList{seeded, "1 1 7 12 1 0 0 0 0 0 0 0 0 0 0 0 digitado"};
        QTest::newRow("beyond a count's column, Gravar")
            << 1 << "99999999999 - - - - - - - - - - - -" << gravar
            << "error|Erro|" + block7 +
                   "'99999999999' em 'Imóveis / Insp.': uma contagem é um número inteiro de 0 a 2147483647. "
                   "Nada dele foi gravado."
            << QStringList{seeded};
        QTest::newRow("Ae. aegypti above inspected in a stored block, leaving the row")
            << 0 << "2 2 1 - - - - - - - - - -"
            << "select @GridQuarteiroes 2 3\n"
            << "error|Erro|" + block3 + "3 imóveis com Ae. aegypti (TB + Outros) e 2" + aboveInspected
            << QStringList{seeded};
        QTest::newRow("Ae. albopictus above inspected, choosing another stratum")
            << 1 << "3 - - 2 2 - - - - - - - -"
            << "choose @ComboBoxEstratoQuart 2\n"
            << "error|Erro|" + block7 + "4 imóveis com Ae. albopictus (TB + Outros) e 3" + aboveInspected
            << QStringList{seeded};
        QTest::newRow("nothing inspected, leaving the sub-tab")
            << 1 << "- 1 - - - - - - - - - - -"
            << "click @TabSheet2\n"
            << "error|Erro|" + block7 + "1 imóveis com Ae. aegypti (TB + Outros) e 0" + aboveInspected
            << QStringList{seeded};
    }
    void windowRefusesABadRow() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(QString, error);
        QFETCH(QStringList, stored);
        test::TempDatabase db;
        test::planTwoStrataWithBlocks();
        test::sqlExec(
            QStringLiteral("INSERT INTO ResultadosQuarteirao VALUES (1, 1, '3', 10, 1, 0, 0, 0, 0, 0, 0, "
                           "0, 0, 0, 0, 0, 'digitado')"));
        const auto r =
            test::replayInWorkWindow(kToBlocks + typeBlock(row, typed) +
                                     (error.isEmpty() ? QString() : QStringLiteral("answer ok\n")) + then +
                                     "inspect @ComboBoxEstratoQuart\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(dumpedBlocks(r), stored);
        // A refused row keeps its stratum chosen.
        if (!error.isEmpty())
            QCOMPARE(
                r.inspected(QStringLiteral("TFormDadosGerais.ComboBoxEstratoQuart"))[QStringLiteral("text")]
                    .toString(),
                QStringLiteral("1"));
    }

    // "Excluir" removes a block's stored row once confirmed; a block without results says so.
    void deletingABlock() {
        test::TempDatabase db;
        test::planTwoStrataWithBlocks();
        test::sqlExec(
            QStringLiteral("INSERT INTO ResultadosQuarteirao VALUES (1, 1, '3', 10, 1, 0, 0, 0, 0, 0, 0, "
                           "0, 0, 0, 0, 0, 'digitado')"));
        const auto r = test::replayInWorkWindow(
            kToBlocks + "select @GridQuarteiroes 1 3\nanswer ok\nclick @SpBtnExcluirQuart\n" +
            "select @GridQuarteiroes 0 3\nanswer no\nclick @SpBtnExcluirQuart\ndump\n" +
            "answer yes\nclick @SpBtnExcluirQuart\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(
            r.dialogLines(),
            (QStringList{"information|Korva|O quarteirão 7 do bairro de item 1 não tem resultados a excluir.",
                         test::kDeleteQuestion, test::kDeleteQuestion}));
        QCOMPARE(
            r.dumpAt(0)[QStringLiteral("tables")][QStringLiteral("ResultadosQuarteirao")].toArray().size(),
            1);
        QVERIFY(r.table(QStringLiteral("ResultadosQuarteirao")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBlockResults)
#include "tst_blockresults.moc"
