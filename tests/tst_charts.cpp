// The chart window through the scripted driver: titles, axes, series and their colours, points in
// ascending order of the stratum, the risk buttons narrowing every chart and the shared view,
// "Fechar" putting the view and the title back, charts following the view changed elsewhere, and
// printing without a printer.

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

using namespace korva;

namespace {

const QString kCampinas = QStringLiteral(
    "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 350000, 'Janeiro de 2012', '2012')");

// Index rows in the stored order given: stratum, IIPaeg, IBaeg, A1.
void addIndices(const QList<std::tuple<int, double, double, double>>& rows) {
    for (const auto& [stratum, iip, ib, a1] : rows)
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados, IIPaeg, IBaeg, A1, E) VALUES "
                           "(%1, 100, %2, %3, %4, 0)")
                .arg(stratum)
                .arg(iip)
                .arg(ib)
                .arg(a1));
}

const QString kOpenCharts =
    QStringLiteral("click @TabSheetConsolidado\nclick @TabSheet2\nclick @SpeedButton27\n");

QJsonObject chart(const QJsonObject& dump, const QString& name) {
    return dump.value(QStringLiteral("charts"))
        .toObject()
        .value(QStringLiteral("TFormGraficos.") + name)
        .toObject();
}

QJsonObject series(const QJsonObject& chart, int n) {
    return chart.value(QStringLiteral("series")).toArray().at(n).toObject();
}

// A series' points as "x:y x:y".
QString points(const QJsonObject& series) {
    QStringList out;
    for (const auto& p : series.value(QStringLiteral("points")).toArray())
        out << p.toArray().at(0).toString() + QLatin1Char(':') +
                   QString::number(p.toArray().at(1).toDouble());
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    // The three charts as designed, their points from the view in ascending order of the stratum.
    void chartsOfTheView() {
        test::TempDatabase db;
        test::sqlExec(kCampinas);
        addIndices({{3, 4.5, 6.1, 10}, {1, 0.9, 1.2, 50}, {2, 1.0, 0, 0}});
        const auto r = test::replayInWorkWindow(kOpenCharts + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject dump = r.lastDump();
        QCOMPARE(r.control(QStringLiteral("TFormGraficos.Label1")), QStringLiteral("Campinas - SP"));
        QCOMPARE(dump.value(QStringLiteral("windows"))
                     .toObject()
                     .value(QStringLiteral("TFormGraficos"))
                     .toObject()
                     .value(QStringLiteral("caption"))
                     .toString(),
                 QStringLiteral("Gráficos do Korva"));

        const QJsonObject iip = chart(dump, QStringLiteral("DBChart1"));
        QCOMPARE(iip.value(QStringLiteral("title")).toString(),
                 QStringLiteral(
                     "Índice de infestação predial (IIP) para Ae.aegypti em cada estrato do Município "));
        QCOMPARE(
            iip.value(QStringLiteral("axes")).toArray(),
            (QJsonArray{QStringLiteral("Estratos"), QStringLiteral("Índice de infestação predial (IIP)")}));
        QCOMPARE(iip.value(QStringLiteral("legend")).toObject().value(QStringLiteral("visible")).toBool(),
                 false);
        QCOMPARE(series(iip, 0).value(QStringLiteral("name")).toString(), QStringLiteral("Series1"));
        QVERIFY(
            series(iip, 0).value(QStringLiteral("colour")).toString().endsWith(QLatin1String("/#004040")));
        QVERIFY(series(iip, 0).value(QStringLiteral("labels")).toBool());
        QCOMPARE(points(series(iip, 0)), QStringLiteral("1:0.9 2:1 3:4.5"));

        const QJsonObject ib = chart(dump, QStringLiteral("DBChart3"));
        QCOMPARE(ib.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Índice de Breteau (IB) para Ae.aegypti em cada estrato do Município"));
        QCOMPARE(ib.value(QStringLiteral("axes")).toArray().at(1).toString(),
                 QStringLiteral("Índice de Breteau (IB)"));
        QCOMPARE(series(ib, 0).value(QStringLiteral("name")).toString(), QStringLiteral("Series9"));
        QVERIFY(series(ib, 0).value(QStringLiteral("colour")).toString().contains(QLatin1String("#0080c0")));
        QCOMPARE(series(ib, 0).value(QStringLiteral("outline")).toBool(), false);
        QVERIFY(series(ib, 0).value(QStringLiteral("labels")).toBool());
        QCOMPARE(points(series(ib, 0)), QStringLiteral("1:1.2 2:0 3:6.1"));

        const QJsonObject types = chart(dump, QStringLiteral("DBChart2"));
        QCOMPARE(types.value(QStringLiteral("title")).toString(),
                 QString(26, QLatin1Char(' ')) +
                     QStringLiteral(
                         "Frequência percentual de criadouros positivos para Ae.aegypti em cada estrato "
                         "do Município"));
        QCOMPARE(types.value(QStringLiteral("axes")).toArray().at(1).toString(),
                 QStringLiteral("Frequência % "));
        QCOMPARE(types.value(QStringLiteral("legend")).toObject(),
                 (QJsonObject{{QStringLiteral("visible"), true},
                              {QStringLiteral("title"), QStringLiteral("Criadouros")}}));
        QStringList titles;
        QStringList colours;
        for (int i = 0; i < 7; ++i) {
            titles << series(types, i).value(QStringLiteral("name")).toString() + QLatin1Char('=') +
                          series(types, i).value(QStringLiteral("title")).toString();
            colours << series(types, i).value(QStringLiteral("colour")).toString();
            QVERIFY(!series(types, i).value(QStringLiteral("labels")).toBool());
        }
        QCOMPARE(titles.join(QLatin1Char(' ')),
                 QStringLiteral("Series2=A1 Series3=A2 Series4=B Series5=C Series6=D1 Series7=D2 Series8=E"));
        QCOMPARE(QSet<QString>(colours.begin(), colours.end()).size(), 7);
        QCOMPARE(points(series(types, 0)), QStringLiteral("1:50 2:0 3:10"));
        QCOMPARE(points(series(types, 6)), QStringLiteral("1:0 2:0 3:0"));
    }

    // Each button narrows all three charts and the shared view to its class (bounds inclusive); only
    // the first chart's title changes.
    void riskButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("strata");
        QTest::newRow("low") << "RadioButton1"
                             << "Estratos com 0%=<IIP<=0.9%"
                             << "1";
        QTest::newRow("medium") << "RadioButton2"
                                << "Estratos com 1%=<IIP<=3.9%"
                                << "2 3";
        QTest::newRow("high, none") << "RadioButton3"
                                    << "Estratos com IIP>=4%"
                                    << "";
    }
    void riskButtons() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, strata);
        test::TempDatabase db;
        test::sqlExec(kCampinas);
        addIndices({{1, 0.9, 0, 0}, {2, 1.0, 0, 0}, {3, 3.9, 0, 0}});
        const auto r = test::replayInWorkWindow(kOpenCharts + "click TFormGraficos." + button +
                                                "\ninspect @DBGrid2\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject dump = r.lastDump();
        QCOMPARE(chart(dump, QStringLiteral("DBChart1")).value(QStringLiteral("title")).toString(), title);
        QCOMPARE(chart(dump, QStringLiteral("DBChart3")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Índice de Breteau (IB) para Ae.aegypti em cada estrato do Município"));
        for (const QString& name :
             {QStringLiteral("DBChart1"), QStringLiteral("DBChart3"), QStringLiteral("DBChart2")}) {
            QStringList categories;
            for (const auto& c : chart(dump, name).value(QStringLiteral("categories")).toArray())
                categories << c.toString();
            QCOMPARE(categories.join(QLatin1Char(' ')), strata);
        }
        QStringList grid;
        for (const auto& row :
             r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2")).value(QStringLiteral("rows")).toArray())
            grid << row.toArray().at(0).toString();
        QCOMPARE(grid.join(QLatin1Char(' ')), strata);
    }

    // "Fechar" puts every stratum back (the index grid shows them) and the shorter title; choosing
    // the same button again does not filter again; the open charts follow a filter chosen on the
    // "Índices" sub-tab.
    void closeAndFollow() {
        test::TempDatabase db;
        test::sqlExec(kCampinas);
        addIndices({{1, 0.9, 0, 0}, {2, 1.0, 0, 0}, {3, 4.0, 0, 0}});
        const auto r = test::replayInWorkWindow(
            kOpenCharts +
            "click TFormGraficos.RadioButton2\nclick TFormGraficos.SpeedButton1\ninspect @DBGrid2\ndump\n"
            "click @SpeedButton27\nclick TFormGraficos.RadioButton2\ndump\n"
            "choose @ComboBox1 IIP >= 4%\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2"))
                     .value(QStringLiteral("rows"))
                     .toArray()
                     .size(),
                 3);
        QVERIFY(!r.dumpAt(0)
                     .value(QStringLiteral("windows"))
                     .toObject()
                     .value(QStringLiteral("TFormGraficos"))
                     .toObject()
                     .value(QStringLiteral("visible"))
                     .toBool());
        QCOMPARE(chart(r.dumpAt(0), QStringLiteral("DBChart1")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Índice de infestação predial (IIP) em cada estrato do Município"));
        // The medium button stayed chosen: clicking it again changes nothing.
        QCOMPARE(points(series(chart(r.dumpAt(1), QStringLiteral("DBChart1")), 0)),
                 QStringLiteral("1:0.9 2:1 3:4"));
        QCOMPARE(chart(r.dumpAt(1), QStringLiteral("DBChart1")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Índice de infestação predial (IIP) em cada estrato do Município"));
        QCOMPARE(points(series(chart(r.dumpAt(2), QStringLiteral("DBChart1")), 0)), QStringLiteral("3:4"));
    }

    // Without a printer the window's image goes to a PDF in the documents folder and the user is
    // told where; the five controls are back afterwards.
    void printWithoutPrinter() {
        test::TempDatabase db;
        test::sqlExec(kCampinas);
        addIndices({{1, 2.5, 3, 0}});
        const auto r = test::replayInWorkWindow(
            kOpenCharts + "answer ok\nclick TFormGraficos.SpeedButton2\n"
                          "inspect TFormGraficos.RadioButton1\ninspect TFormGraficos.SpeedButton1\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QString path = QDir::current().filePath(QStringLiteral("documentos/Gráficos do Korva.pdf"));
        QCOMPARE(r.dialogLines(),
                 QStringList{QStringLiteral("information|Korva|Nenhuma impressora está configurada. "
                                            "Os gráficos foram gravados no arquivo \"%1\".")
                                 .arg(path)});
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY(r.inspected(QStringLiteral("TFormGraficos.RadioButton1"))
                    .value(QStringLiteral("visible"))
                    .toBool());
        QVERIFY(r.inspected(QStringLiteral("TFormGraficos.SpeedButton1"))
                    .value(QStringLiteral("visible"))
                    .toBool());
    }
};

QTEST_GUILESS_MAIN(TestCharts)
#include "tst_charts.moc"
