// The "Consolidado" tab end to end through the scripted driver: field results typed into the
// results grid of a whole municipality and the calculation's rows, its pairing by stratum under a
// risk filter, all-or-nothing failures, the grid's refusal of what a count cannot hold, "Gravar",
// the risk filters and their counters, the statistics window, the outputs of results not
// calculated or older than the counts, and the look of the marked cells.

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

using namespace korva;

namespace {

using test::addStrata;
using test::kChangedSince;
using test::kNeverCalculated;
using test::kToResults;
using test::typeResults;

const QString kCalculate = QStringLiteral("click @SpBtnCalculoConsolidado\n");

// The listed columns of every row, "a b c" per row, rows joined by " | ".
QString columns(const QJsonArray& rows, const QStringList& names) {
    QStringList out;
    for (const auto& row : rows) {
        QStringList cells;
        for (const QString& n : names) {
            const QJsonValue v = row.toObject().value(n);
            cells << (v.isString() ? v.toString().trimmed() : test::cellText(v));
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

const QStringList kCompleted{QStringLiteral("Estrato"), QStringLiteral("ImoveisComAegTotal"),
                             QStringLiteral("ImoveisComAlbTotal"), QStringLiteral("DepositoAegTotal"),
                             QStringLiteral("Critica")};
const QStringList kIndexColumns{QStringLiteral("Estrato"),
                                QStringLiteral("ImoveisProgramados"),
                                QStringLiteral("ImoveisInspecionados"),
                                QStringLiteral("ImoveisComAegTB"),
                                QStringLiteral("ImoveisComAegOutros"),
                                QStringLiteral("ImoveisComAlbTB"),
                                QStringLiteral("ImoveisComAlbOutros"),
                                QStringLiteral("PerdaNaAmostra"),
                                QStringLiteral("IIPaeg"),
                                QStringLiteral("IIPalb"),
                                QStringLiteral("IBaeg"),
                                QStringLiteral("IBalb"),
                                QStringLiteral("A1"),
                                QStringLiteral("A2"),
                                QStringLiteral("B"),
                                QStringLiteral("C"),
                                QStringLiteral("D1"),
                                QStringLiteral("D2"),
                                QStringLiteral("E")};

const QStringList kTotalsColumns{QStringLiteral("TotalEstratos"),
                                 QStringLiteral("TotalImoveisProgramados"),
                                 QStringLiteral("TotalImoveisInspecionados"),
                                 QStringLiteral("TotalDepositoA1"),
                                 QStringLiteral("TotalDepositoA2"),
                                 QStringLiteral("TotalDepositoB"),
                                 QStringLiteral("TotalDepositoC"),
                                 QStringLiteral("TotalDepositoD1"),
                                 QStringLiteral("TotalDepositoD2"),
                                 QStringLiteral("TotalDepositoE"),
                                 QStringLiteral("TotalDepositos")};
const QStringList kSharesColumns{QStringLiteral("PercentDepA1"), QStringLiteral("PercentDepA2"),
                                 QStringLiteral("PercentDepB"),  QStringLiteral("PercentDepC"),
                                 QStringLiteral("PercentDepD1"), QStringLiteral("PercentDepD2"),
                                 QStringLiteral("PercentDepE")};

// The texts of a control of the work window in the last dump.
QString shown(const test::ReplayRun& r, const QString& control) {
    return test::workWindowText(r.lastDump(), control);
}

// Six strata whose indices (IIPaeg, IBaeg) lie at the bounds of the classes and beyond:
// (0, 4), (0.9, 0.9), (1, 1), (3.9, 3.9), (4, 0), (7.5, 12).
void addIndicesAtTheBounds() {
    const std::pair<const char*, const char*> indices[] = {{"0", "4"},     {"0.9", "0.9"}, {"1", "1"},
                                                           {"3.9", "3.9"}, {"4", "0"},     {"7.5", "12"}};
    int stratum = 0;
    for (const auto& [iip, ib] : indices)
        test::sqlExec(QStringLiteral("INSERT INTO Indices (Estrato, IIPaeg, IBaeg) VALUES (%1, %2, %3)")
                          .arg(++stratum)
                          .arg(QLatin1String(iip), QLatin1String(ib)));
}

// The municipality of the tests: the worked stratum, one with fewer containers than positive
// buildings, one with more buildings inspected than programmed and one with nothing entered.
const QString kMunicipality = typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
                              typeResults(1, QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1")) +
                              typeResults(2, QStringLiteral("401 - - - - - - - - - - - -"));

} // namespace

class TestConsolidado : public QObject {
    Q_OBJECT

private slots:
    // A whole municipality typed through the grid gives the worked figures; a second "Cálculo"
    // changes nothing.
    void municipalityTypedAndCalculated() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}, {2, 431}, {3, 400}, {4, 200}});
        const auto r =
            test::replayInWorkWindow(kToResults + kMunicipality + kCalculate + "dump\n" + kCalculate +
                                     "dump\nclick @TabSheet2\nclick @SpeedButton26\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QVERIFY2(r.dialogs().isEmpty(), qPrintable(r.transcript()));

        const QJsonObject first = r.dumpAt(0);
        const auto table = [&](const QString& name) {
            return first.value(QStringLiteral("tables")).toObject().value(name).toArray();
        };
        QCOMPARE(columns(table(QStringLiteral("Consolidado")), kCompleted),
                 QStringLiteral("1 9 2 11 OK ! | 2 5 1 4 Verifique ! | 3 0 0 0 OK ! | 4 0 0 0 OK !"));
        // The marks keep their exact blanks.
        const QJsonArray consolidado = table(QStringLiteral("Consolidado"));
        QCOMPARE(consolidado[0].toObject().value(QStringLiteral("Critica")).toString(),
                 QStringLiteral("                 OK !"));
        QCOMPARE(consolidado[1].toObject().value(QStringLiteral("Critica")).toString(),
                 QStringLiteral("              Verifique !"));
        QCOMPARE(columns(table(QStringLiteral("TotaisDoConsolidado")), kTotalsColumns),
                 QStringLiteral("4 1331 1102 2 4 5 0 1 0 3 15"));
        const QStringList indices =
            columns(table(QStringLiteral("Indices")), kIndexColumns).split(QStringLiteral(" | "));
        QCOMPARE(indices.value(0),
                 QStringLiteral("1 300 270 0.4 3 0 0.7 10 3.3 0.7 4.1 1.1 18.2 27.3 36.4 0 9.1 0 9.1"));
        QCOMPARE(indices.value(1),
                 QStringLiteral("2 431 431 0.5 0.7 0.2 0 0 1.2 0.2 0.9 0.2 0 25 25 0 0 0 50"));
        QCOMPARE(indices.value(2), QStringLiteral("3 400 401 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(indices.value(3), QStringLiteral("4 200 0 0 0 0 0 100 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(columns(table(QStringLiteral("PercentuaisCriadouros")), kSharesColumns),
                 QStringLiteral("13,3 26,7 33,3 0,0 6,7 0,0 20,0"));

        // The boxes of both sub-tabs show the stored totals and shares.
        QCOMPARE(test::workWindowText(first, QStringLiteral("DBEditTotalEstratos")), QStringLiteral("4"));
        QCOMPARE(test::workWindowText(first, QStringLiteral("DBEditTotalImoveisInspecionados")),
                 QStringLiteral("1102"));
        QCOMPARE(test::workWindowText(first, QStringLiteral("DBEditTotalDepositos")), QStringLiteral("15"));
        QCOMPARE(test::workWindowText(first, QStringLiteral("DBEditPercentDepA1")), QStringLiteral("13,3"));

        // Running it again rewrites the same values.
        QCOMPARE(r.dumpAt(1).value(QStringLiteral("tables")), first.value(QStringLiteral("tables")));

        // The statistics of the same municipality.
        const QJsonObject controls = r.lastDump().value(QStringLiteral("controls")).toObject();
        QStringList boxes;
        for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit11", "Edit12", "Edit13",
                                "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Panel1"})
            boxes << controls.value(QStringLiteral("TFormEstatistica.") + QLatin1String(box)).toString();
        QCOMPARE(boxes.join(QLatin1Char('/')),
                 QStringLiteral("1,3/1,1/2,4/1,5/136,4/2/2/0/1,4/1,3/3,8/1,9/146,2/Médio Risco"));
        QCOMPARE(r.lastDump()
                     .value(QStringLiteral("colours"))
                     .toObject()
                     .value(QStringLiteral("TFormEstatistica.Panel1"))
                     .toString(),
                 QStringLiteral("#ffff00"));
        QVERIFY(r.windowVisible(QStringLiteral("TFormEstatistica")));
    }

    // From the stratum save to the indices: the results grid shows the saved stratum at once.
    void fromTheStratumSave() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(
            "click @SpBtnPlanAmostralNovo\ntype @DBEditNumImvEstrato 10000\nleave @DBEditNumImvEstrato\n"
            "type @DBEditNumQuartEstrato 400\nanswer text 2\nleave @DBEditNumQuartEstrato\n"
            "click @SpBtnPlanAmostralGravar\n" +
            kToResults + "inspect @DBGrid1\n" +
            typeResults(0, QStringLiteral("400 1 2 0 0 3 0 0 0 0 0 0 0")) + kCalculate + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(test::gridRows(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid1")), QLatin1Char(' '))
                     .value(0)
                     .section(QLatin1Char(' '), 0, 1),
                 QStringLiteral("1 431"));
        QCOMPARE(columns(r.table(QStringLiteral("Consolidado")), kCompleted), QStringLiteral("1 3 0 3 OK !"));
        QCOMPARE(columns(r.table(QStringLiteral("Indices")), kIndexColumns),
                 QStringLiteral("1 431 400 0.3 0.5 0 0 7.2 0.8 0 0.8 0 100 0 0 0 0 0 0"));
    }

    // Each stratum's indices land in the Indices row of the same stratum: the rows stand in
    // another order, one is missing, and a risk filter narrows the shared view during "Cálculo".
    void pairedByStratumUnderAFilter() {
        test::TempDatabase db;
        test::registerCampinas();
        for (const auto& [stratum, programmed] : {std::pair{1, 300}, std::pair{2, 431}, std::pair{3, 400}})
            test::sqlExec(
                QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (%1, %2)")
                    .arg(stratum)
                    .arg(programmed));
        // Stratum 3 first, stratum 1 high risk from an earlier calculation, no row for stratum 2.
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados, IIPaeg) VALUES (3, 400, 0)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados, IIPaeg) VALUES (1, 300, 7.5)"));
        const auto r = test::replayInWorkWindow(
            kToResults + "click @TabSheet2\nchoose @ComboBox1 IIP >= 4%\nclick @TabSheet1\n" + kMunicipality +
            kCalculate + "click @TabSheet2\ninspect @DBGrid2\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(columns(r.table(QStringLiteral("Indices")), kIndexColumns),
                 QStringLiteral("3 400 401 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 | "
                                "1 300 270 0.4 3 0 0.7 10 3.3 0.7 4.1 1.1 18.2 27.3 36.4 0 9.1 0 9.1 | "
                                "2 431 431 0.5 0.7 0.2 0 0 1.2 0.2 0.9 0.2 0 25 25 0 0 0 50"));
        // The view keeps its filter and shows the recalculated rows: stratum 1 is no longer high.
        QCOMPARE(test::gridRows(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2")), QLatin1Char(' ')),
                 QStringList());
        QCOMPARE(shown(r, QStringLiteral("ComboBox1")), QStringLiteral("IIP >= 4%"));
    }

    // A failure stores nothing of the calculation: a sum beyond what a count column holds.
    void failureStoresNothing() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}, {2, 431}});
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            typeResults(1, QStringLiteral("100 - - - - 2000000000 2000000000 - - - - - -")) + "answer ok\n" +
            kCalculate + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), QStringList{QStringLiteral(
                                      "error|Erro|O valor 4000000000 está fora do intervalo do campo "
                                      "'DepositoAegTotal' (inteiro de -2147483648 a 2147483647); nada foi "
                                      "gravado.")});
        QCOMPARE(columns(r.table(QStringLiteral("Consolidado")), kCompleted),
                 QStringLiteral("1 - - - - | 2 - - - -"));
        QVERIFY(r.table(QStringLiteral("TotaisDoConsolidado")).isEmpty());
        QCOMPARE(columns(r.table(QStringLiteral("Indices")), {QStringLiteral("IIPaeg")}),
                 QStringLiteral("- | -"));
        QVERIFY(r.table(QStringLiteral("PercentuaisCriadouros")).isEmpty());
    }

    // A count cell takes only a whole number that is not negative: anything else is refused with
    // the conversion message and nothing is stored; a valid count reaches the row when the row
    // changes or a button stores it.
    void cellsTakeWholeNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        const QString moveRow = QStringLiteral("select @DBGrid1 1 2\n");
        const QString gravar = QStringLiteral("click @SpBtnGravarConsolidado\n");
        QTest::newRow("count, moving row") << "270" << moveRow << ""
                                           << "270";
        QTest::newRow("count, Gravar") << "270" << gravar << ""
                                       << "270";
        QTest::newRow("count, Cálculo") << "270" << kCalculate << ""
                                        << "270";
        QTest::newRow("letters are not typed") << "abc" << moveRow << ""
                                               << "-";
        QTest::newRow("signs misplaced, moving row")
            << "2+7" << moveRow << "error|Erro|'2+7' não é um número inteiro válido"
            << "-";
        QTest::newRow("signs misplaced, Gravar")
            << "2+7" << gravar << "error|Erro|'2+7' não é um número inteiro válido"
            << "-";
        // A count is never negative: the minus sign is not typed.
        QTest::newRow("minus sign is not typed") << "-4000" << kCalculate << ""
                                                 << "4000";
        QTest::newRow("huge number, Cálculo")
            << "99999999999" << kCalculate << "error|Erro|'99999999999' não é um número inteiro válido"
            << "-";
        QTest::newRow("emptied") << "" << moveRow << ""
                                 << "-";
    }
    void cellsTakeWholeNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}, {2, 431}});
        const auto r = test::replayInWorkWindow(
            kToResults + "select @DBGrid1 0 2\ntype @DBGrid1 " + typed + "\n" +
            (error.isEmpty() ? QString() : QStringLiteral("answer ok\n")) + then + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(test::cellText(r.table(QStringLiteral("Consolidado"))[0].toObject().value(
                     QStringLiteral("ImoveisInspecionados"))),
                 stored);
        if (!error.isEmpty())
            QVERIFY(r.table(QStringLiteral("TotaisDoConsolidado")).isEmpty());
    }

    // "Gravar" stores the pending totals row too, and with nothing pending does nothing.
    // A stratum's number is its key in both results tables: the grids show it but take no typing.
    void stratumNumberIsNotTyped() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}});
        const auto r = test::replayInWorkWindow(
            kToResults + "select @DBGrid1 0 0\ntype @DBGrid1 7\nclick @TabSheet2\n"
                         "select @DBGrid2 0 0\ntype @DBGrid2 7\nclick @TabSheet1\ndump\n");
        QCOMPARE(r.withKey(QStringLiteral("refused")).size(), 2);
        QCOMPARE(r.table(QStringLiteral("Consolidado"))[0][QStringLiteral("Estrato")].toInt(), 1);
        QCOMPARE(r.table(QStringLiteral("Indices"))[0][QStringLiteral("Estrato")].toInt(), 1);
    }

    void gravar() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}});
        const auto r =
            test::replayInWorkWindow(kToResults + "click @SpBtnGravarConsolidado\ndump\n" + kCalculate +
                                     "type @DBEditTotalEstratos 9\nclick @SpBtnGravarConsolidado\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QVERIFY(r.dialogs().isEmpty());
        QVERIFY(r.dumpAt(0)
                    .value(QStringLiteral("tables"))
                    .toObject()
                    .value(QStringLiteral("TotaisDoConsolidado"))
                    .toArray()
                    .isEmpty());
        QCOMPARE(test::cellText(r.table(QStringLiteral("TotaisDoConsolidado"))[0].toObject().value(
                     QStringLiteral("TotalEstratos"))),
                 QStringLiteral("9"));
    }

    // The filters: the exact bounds of each class, the counters, and the two combos not combining.
    void riskFilters() {
        test::TempDatabase db;
        test::registerCampinas();
        addIndicesAtTheBounds();
        QString script = kToResults + "click @TabSheet2\ninspect @ComboBox1\ndump\n";
        const char* items[] = {"0% =< IIP <= 0,9%", "1% =< IIP <= 3,9%", "IIP >= 4%", "Todos os registros"};
        for (const char* item : items)
            script += QStringLiteral("choose @ComboBox1 %1\ninspect @DBGrid2\ninspect @Edit1\n")
                          .arg(QLatin1String(item));
        const char* ibItems[] = {"0% =< IB <= 0,9%", "1% =< IB <= 3,9%", "IB >= 4%"};
        for (const char* item : ibItems)
            script += QStringLiteral("choose @ComboBox2 %1\ninspect @DBGrid2\ninspect @Edit2\n")
                          .arg(QLatin1String(item));
        script +=
            "choose @ComboBox1 IIP >= 4%\nchoose @ComboBox2 Todos os registros\ninspect @DBGrid2\ndump\n";
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));

        // Until an item is chosen the combos show their prompt.
        QCOMPARE(test::workWindowText(r.dumpAt(0), QStringLiteral("ComboBox1")),
                 QStringLiteral("Selecionar uma consulta"));
        QCOMPARE(test::workWindowText(r.dumpAt(0), QStringLiteral("ComboBox2")),
                 QStringLiteral("Selecionar uma consulta"));
        QStringList items1;
        for (const auto& item : r.inspected(QStringLiteral("TFormDadosGerais.ComboBox1"))
                                    .value(QStringLiteral("items"))
                                    .toArray())
            items1 << item.toString();
        QCOMPARE(items1,
                 QStringList({QStringLiteral("0% =< IIP <= 0,9%"), QStringLiteral("1% =< IIP <= 3,9%"),
                              QStringLiteral("IIP >= 4%"), QStringLiteral("Todos os registros")}));

        const auto strata = [&](int nth) {
            QStringList out;
            for (const QString& row : test::gridRows(
                     r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2"), nth), QLatin1Char(' ')))
                out << row.section(QLatin1Char(' '), 0, 0);
            return out.join(QLatin1Char(','));
        };
        const auto counter = [&](const char* box, int nth) {
            return r.inspected(QStringLiteral("TFormDadosGerais.") + QLatin1String(box), nth)
                .value(QStringLiteral("text"))
                .toString();
        };
        QCOMPARE(strata(0), QStringLiteral("1,2"));
        QCOMPARE(counter("Edit1", 0), QStringLiteral("2"));
        QCOMPARE(strata(1), QStringLiteral("3,4"));
        QCOMPARE(counter("Edit1", 1), QStringLiteral("2"));
        QCOMPARE(strata(2), QStringLiteral("5,6"));
        QCOMPARE(counter("Edit1", 2), QStringLiteral("2"));
        QCOMPARE(strata(3), QStringLiteral("1,2,3,4,5,6"));
        QCOMPARE(counter("Edit1", 3), QStringLiteral("6"));
        QCOMPARE(strata(4), QStringLiteral("2,5"));
        QCOMPARE(counter("Edit2", 0), QStringLiteral("2"));
        QCOMPARE(strata(5), QStringLiteral("3,4"));
        QCOMPARE(counter("Edit2", 1), QStringLiteral("2"));
        QCOMPARE(strata(6), QStringLiteral("1,6"));
        QCOMPARE(counter("Edit2", 2), QStringLiteral("2"));
        // The later choice replaces the view, and only it is shown in force.
        QCOMPARE(strata(7), QStringLiteral("1,2,3,4,5,6"));
        QCOMPARE(shown(r, QStringLiteral("ComboBox1")), QStringLiteral("Selecionar uma consulta"));
        QCOMPARE(shown(r, QStringLiteral("Edit1")), QString());
        QCOMPARE(shown(r, QStringLiteral("ComboBox2")), QStringLiteral("Todos os registros"));
        QCOMPARE(shown(r, QStringLiteral("Edit2")), QStringLiteral("6"));
        QCOMPARE(shown(r, QStringLiteral("LabelFiltro")),
                 QStringLiteral("Filtro em vigor: nenhum (6 estratos)"));
    }

    // One filter in force at a time, whoever set it: the combo whose item it is shows it with its
    // count, the other its prompt, and the grid's caption names it.
    void oneFilterInForce_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown"); // ComboBox1 | Edit1 | ComboBox2 | Edit2 | caption
        const QString prompt = QStringLiteral("Selecionar uma consulta");
        QTest::newRow("IB after IIP")
            << "choose @ComboBox1 IIP >= 4%\nchoose @ComboBox2 0% =< IB <= 0,9%\n"
            << prompt + "||0% =< IB <= 0,9%|2|Filtro em vigor: 0% =< IB <= 0,9% (2 estratos)";
        QTest::newRow("IIP after IB")
            << "choose @ComboBox2 IB >= 4%\nchoose @ComboBox1 IIP >= 4%\n"
            << "IIP >= 4%|2|" + prompt + "||Filtro em vigor: IIP >= 4% (2 estratos)";
        QTest::newRow("statistics put every stratum back")
            << "choose @ComboBox1 IIP >= 4%\nanswer no\nclick @SpeedButton26\n"
            << prompt + "||" + prompt + "||Filtro em vigor: nenhum (6 estratos)";
        QTest::newRow("a chart's risk button")
            << "choose @ComboBox2 IB >= 4%\nanswer no\nclick @SpeedButton27\nclick "
               "TFormGraficos.RadioButton2\n"
            << "1% =< IIP <= 3,9%|2|" + prompt + "||Filtro em vigor: 1% =< IIP <= 3,9% (2 estratos)";
        QTest::newRow("one stratum")
            << "choose @ComboBox2 IB >= 4%\nchoose @ComboBox2 1% =< IB <= 3,9%\n"
            << prompt + "||1% =< IB <= 3,9%|2|Filtro em vigor: 1% =< IB <= 3,9% (2 estratos)";
    }
    void oneFilterInForce() {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        test::TempDatabase db;
        test::registerCampinas();
        addIndicesAtTheBounds();
        const auto r = test::replayInWorkWindow(kToResults + "click @TabSheet2\n" + script + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QStringList texts;
        for (const char* control : {"ComboBox1", "Edit1", "ComboBox2", "Edit2", "LabelFiltro"})
            texts << ::shown(r, QLatin1String(control));
        QCOMPARE(texts.join(QLatin1Char('|')), shown);
    }

    void filtersWithoutStrata() {
        test::TempDatabase db;
        test::registerCampinas();
        QString script = kToResults + "click @TabSheet2\n";
        for (const char* item : {"0% =< IIP <= 0,9%", "1% =< IIP <= 3,9%", "IIP >= 4%", "Todos os registros"})
            script += QStringLiteral("choose @ComboBox1 %1\ninspect @Edit1\n").arg(QLatin1String(item));
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.Edit1"), i)
                         .value(QStringLiteral("text"))
                         .toString(),
                     QStringLiteral("0"));
    }

    // The statistics of the worked example, under a risk filter: mean and variance of the
    // filtered strata, counts of all, and the view put back to all strata.
    void statistics_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed"); // typed into the index grid, not yet stored
        QTest::addColumn<QString>("boxes"); // Edit1..5, Edit11..13, Edit6..10, banner
        QTest::addColumn<QString>("colour");
        QTest::newRow("all strata") << QString() << QString()
                                    << "0,9/1,7/2,3/1,5/88,2/1/2/0/1,2/2,0/4,0/2,0/100,0/Baixo Risco"
                                    << "#008000";
        QTest::newRow("medium strata") << "1% =< IIP <= 3,9%" << QString()
                                       << "0,9/2,3/2,4/1,5/65,2/1/2/0/1,2/3,0/2,0/1,4/46,7/Baixo Risco"
                                       << "#008000";
        // A value still being typed counts in the means and in the class counts alike.
        QTest::newRow("value being typed") << QString() << "select @DBGrid2 2 8\ntype @DBGrid2 10\n"
                                           << "0,9/4,9/21,0/4,6/93,9/0/2/1/1,2/2,0/4,0/2,0/100,0/Baixo Risco"
                                           << "#008000";
    }
    void statistics() {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, boxes);
        QFETCH(QString, colour);
        test::TempDatabase db;
        test::registerCampinas();
        // Municipal figures from the stored totals: 9 positive buildings and 12 containers of 1000.
        test::sqlExec(
            QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisComAegTotal, DepositoAegTotal) VALUES "
                           "(1, 4, 5), (2, 3, 3), (3, 2, 4)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO TotaisDoConsolidado (TotalImoveisInspecionados) VALUES (1000)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices (Estrato, IIPaeg, IBaeg) VALUES (1, 1.2, 4), (2, 3.4, 2), "
                           "(3, 0.5, 0)"));
        QString script = kToResults + "click @TabSheet2\n";
        if (!filter.isEmpty())
            script += QStringLiteral("choose @ComboBox1 %1\n").arg(filter);
        script += typed;
        // The stored totals are not those of the stored counts: the statistics go on with them.
        script += "answer no\nclick @SpeedButton26\ninspect @DBGrid2\ndump\nclick "
                  "TFormEstatistica.SpeedButton1\nwindows\n";
        const auto r = test::replayInWorkWindow(script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject controls = r.lastDump().value(QStringLiteral("controls")).toObject();
        QStringList shownBoxes;
        for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit11", "Edit12", "Edit13",
                                "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Panel1"})
            shownBoxes << controls.value(QStringLiteral("TFormEstatistica.") + QLatin1String(box)).toString();
        QCOMPARE(shownBoxes.join(QLatin1Char('/')), boxes);
        QCOMPARE(r.dialogLines(), QStringList{kChangedSince});
        QCOMPARE(test::windowCaption(r.lastDump(), QStringLiteral("TFormEstatistica")),
                 QStringLiteral(
                     "Dados estatísticos - resultados do último cálculo, anteriores às mudanças dos dados"));
        QCOMPARE(r.lastDump()
                     .value(QStringLiteral("colours"))
                     .toObject()
                     .value(QStringLiteral("TFormEstatistica.Panel1"))
                     .toString(),
                 colour);
        // Afterwards the index grid shows every stratum; "Fechar" hides the window.
        QCOMPARE(
            test::gridRows(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2")), QLatin1Char(' ')).size(),
            3);
        const QJsonArray visible =
            r.withKey(QStringLiteral("windows")).last().value(QStringLiteral("windows")).toArray();
        QVERIFY(!visible.contains(QStringLiteral("TFormEstatistica")));
    }

    void statisticsWithoutStrata() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(kToResults +
                                                "click @TabSheet2\nanswer no\nclick @SpeedButton26\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject controls = r.lastDump().value(QStringLiteral("controls")).toObject();
        QStringList shownBoxes;
        for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit11", "Edit12", "Edit13",
                                "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Panel1"})
            shownBoxes << controls.value(QStringLiteral("TFormEstatistica.") + QLatin1String(box)).toString();
        // No strata, no risk class: the banner (and the statistics report) says so, uncoloured.
        QCOMPARE(shownBoxes.join(QLatin1Char('/')),
                 QStringLiteral("0/0/0/0/0/0/0/0/0/0/0/0/0/Nenhum estrato"));
        QCOMPARE(r.lastDump()
                     .value(QStringLiteral("colours"))
                     .toObject()
                     .value(QStringLiteral("TFormEstatistica.Panel1"))
                     .toString(),
                 QStringLiteral("#c0dcc0"));
    }

    // Counts changed after "Cálculo": the statistics, the charts and the index report ask first; "Sim"
    // calculates and they show the new figures, "Não" the stored ones, the caption saying so; once
    // calculated, the charts open without asking and draw the new figures.
    void outputsOfCountsChangedSince() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}});
        const QString pdf = db.folder() + QStringLiteral("/indices.pdf");
        // The Ae. aegypti "Outros" count of the stratum typed again.
        const auto changeCount = [](const char* outros) {
            return QStringLiteral(
                       "click @TabSheet1\nselect @DBGrid1 0 4\ntype @DBGrid1 %1\nclick @TabSheet2\n")
                .arg(QLatin1String(outros));
        };
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) + kCalculate +
            "click @TabSheet2\nclick @SpeedButton26\ndump\n" + changeCount("19") +
            "answer yes\nclick @SpeedButton26\ndump\n" + changeCount("27") +
            "answer no\nclick @SpeedButton26\ndump\n" + "answer no\nclick @SpeedButton27\ndump\n" +
            "answer yes\nanswer file " + pdf + "\nclick @SpeedButton1\nclick @SpeedButton27\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), (QStringList{kChangedSince, kChangedSince, kChangedSince, kChangedSince,
                                               QStringLiteral("output|Opções de saída|Report4")}));
        const auto iip = [&](int dump) {
            return r.dumpAt(dump)
                .value(QStringLiteral("controls"))
                .toObject()
                .value(QStringLiteral("TFormEstatistica.Edit1"))
                .toString();
        };
        const QString plain = QStringLiteral("Dados estatísticos");
        QCOMPARE(iip(0), QStringLiteral("3,3"));
        QCOMPARE(test::windowCaption(r.dumpAt(0), QStringLiteral("TFormEstatistica")), plain);
        QCOMPARE(iip(1), QStringLiteral("7,4")); // 20 of 270
        QCOMPARE(test::windowCaption(r.dumpAt(1), QStringLiteral("TFormEstatistica")), plain);
        QCOMPARE(iip(2), QStringLiteral("7,4")); // 28 of 270, not recalculated
        QCOMPARE(test::windowCaption(r.dumpAt(2), QStringLiteral("TFormEstatistica")),
                 QStringLiteral(
                     "Dados estatísticos - resultados do último cálculo, anteriores às mudanças dos dados"));
        // "Sim" before the report: the indices it prints are those of the counts.
        QCOMPARE(columns(r.dumpAt(2)
                             .value(QStringLiteral("tables"))
                             .toObject()
                             .value(QStringLiteral("Indices"))
                             .toArray(),
                         {QStringLiteral("IIPaeg")}),
                 QStringLiteral("7.4"));
        QCOMPARE(columns(r.table(QStringLiteral("Indices")), {QStringLiteral("IIPaeg")}),
                 QStringLiteral("10.4"));
        QCOMPARE(r.withKey(QStringLiteral("report")).size(), 1);
        // The charts: "Não" draws the stored figures, the caption saying so; after "Cálculo" they
        // follow, and open without asking.
        const auto charted = [&](int dump) {
            const QJsonObject chart =
                r.dumpAt(dump)[QStringLiteral("charts")][QStringLiteral("TFormGraficos.DBChart1")].toObject();
            return chart[QStringLiteral("series")][0][QStringLiteral("points")][0][1].toDouble();
        };
        QCOMPARE(test::windowCaption(r.dumpAt(3), QStringLiteral("TFormGraficos")),
                 QStringLiteral(
                     "Gráficos do Korva - resultados do último cálculo, anteriores às mudanças dos dados"));
        QCOMPARE(charted(3), 7.4);
        QCOMPARE(test::windowCaption(r.dumpAt(4), QStringLiteral("TFormGraficos")),
                 QStringLiteral("Gráficos do Korva"));
        QCOMPARE(charted(4), 10.4);
    }

    // The buttons that show other windows.
    void windowsShown() {
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replayInWorkWindow(kToResults +
                                                "click @SpeedButton30\nclick @TabSheet2\n"
                                                "answer no\nclick @SpeedButton27\nanswer no\nanswer cancel\n"
                                                "click @SpeedButton1\nanswer no\nanswer ok\n"
                                                "click @SpeedButton28\nwindows\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonArray visible =
            r.withKey(QStringLiteral("windows")).last().value(QStringLiteral("windows")).toArray();
        QVERIFY(visible.contains(QStringLiteral("TFormVisualizarBairros")));
        QVERIFY(visible.contains(QStringLiteral("TFormGraficos")));
        // Each asks for "Cálculo" first (the charts too); the report's output dialog and the spreadsheet's
        // message, which names the folder and says the results were never calculated.
        QCOMPARE(
            r.dialogLines(),
            (QStringList{
                kNeverCalculated, kNeverCalculated, QStringLiteral("output|Opções de saída|Report4"),
                kNeverCalculated,
                QStringLiteral("information|Korva|O arquivo sera salvo como Campinas-SP na pasta "
                               "%1\nAtenção: resultados ainda não calculados.")
                    .arg(QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("documentos"))))}));
    }

    // The marked cells as drawn: the Verifique mark in bold red, the three computed columns teal;
    // the same words with one blank fewer are not marked.
    void markedCells() {
        test::TempDatabase db;
        test::registerCampinas();
        addStrata({{1, 300}, {2, 431}});
        const QString base = db.folder() + QStringLiteral("/indices.png");
        const QString image = db.folder() + QStringLiteral("/entrada.png");
        const QString unmarked = db.folder() + QStringLiteral("/unmarked.png");
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(1, QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1")) + kCalculate +
            "select @DBGrid1 0 0\nscreenshot TFormDadosGerais " + image +
            "\nclick @TabSheet2\nscreenshot TFormDadosGerais " + base + "\nclick @TabSheet1\n" +
            "select @DBGrid1 1 17\ntype @DBGrid1              Verifique !\nselect @DBGrid1 0 0\n"
            "screenshot TFormDadosGerais " +
            unmarked + "\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const auto count = [](const QString& file, QRgb colour) {
            const QImage picture(file);
            int n = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    n += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
            return n;
        };
        const QRgb red = qRgb(255, 0, 0);
        const QRgb teal = qRgb(0, 128, 128);
        // Against the index sub-tab, which marks nothing; two rows of three teal cells.
        QVERIFY(count(image, teal) - count(base, teal) > 2000);
        QVERIFY(count(image, red) - count(base, red) > 20);
        QCOMPARE(
            r.table(QStringLiteral("Consolidado"))[1].toObject().value(QStringLiteral("Critica")).toString(),
            QString(13, QLatin1Char(' ')) + QStringLiteral("Verifique !"));
        QCOMPARE(count(unmarked, red), count(base, red));
    }
};

QTEST_GUILESS_MAIN(TestConsolidado)
#include "tst_consolidado.moc"
