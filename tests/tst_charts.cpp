// The chart window through the scripted driver: titles, axes, series and their colours, points in
// ascending order of the stratum, the risk buttons narrowing every chart and the shared view,
// "Fechar" putting the view and the title back, charts following the view changed elsewhere, and
// printing without a printer. In the program itself: every stratum's name readable under the bars
// and the values over them never one over another, with 9, 24 and 72 strata, and an empty chart; the
// survey history's trend readable however high its indices.

#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "core/survey/Consolidation.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Forms.h"
#include "ui/history/TFormHistorico.h"
#include "ui/results/TFormGraficos.h"
#include "ui/shell/Application.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QScrollBar>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>
#include <memory>

using namespace korva;

namespace {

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
    QStringLiteral("click @TabSheetConsolidado\nclick @TabSheet2\nanswer no\nclick @SpeedButton27\n");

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

// The visible texts of one kind that the chart window draws on a chart, left to right.
QList<QGraphicsSimpleTextItem*> drawn(QChartView* view, const char* kind) {
    QList<QGraphicsSimpleTextItem*> out;
    for (QGraphicsItem* item : view->chart()->childItems())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            text && text->isVisible() && text->data(0).toString() == QLatin1String(kind))
            out << text;
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return out;
}

// The bars of one colour that a chart draws inside its plot area, left to right.
QList<QGraphicsRectItem*> bars(QChartView* view, const QColor& colour) {
    QList<QGraphicsRectItem*> out;
    const QRectF plot = view->chart()->plotArea();
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* bar = dynamic_cast<QGraphicsRectItem*>(item);
            bar && bar->isVisible() && bar->brush().color() == colour &&
            plot.contains(bar->sceneBoundingRect().center()))
            out << bar;
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return out;
}

// Two texts of a list drawn one over the other, if any.
QString overlapping(const QList<QGraphicsSimpleTextItem*>& texts) {
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype k = i + 1; k < texts.size(); ++k)
            if (texts[i]->sceneBoundingRect().intersects(texts[k]->sceneBoundingRect()))
                return texts[i]->text() + QStringLiteral(" / ") + texts[k]->text();
    return {};
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> db_;
    std::unique_ptr<Application> app_;
    ScriptedDialogs dialogs_;

    // The program's chart window over these strata (IIPaeg and IBaeg differing from one to the next).
    TFormGraficos& chartsOf(int strata, double a1 = 10.5, double b = 30) {
        QDir::setCurrent(db_->folder());
        test::sqlExec(QStringLiteral("DELETE FROM Indices"));
        for (int s = 1; s <= strata; ++s)
            test::sqlExec(
                QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados, IIPaeg, IBaeg, A1, B) "
                               "VALUES (%1, 100, %2, %3, %4, %5)")
                    .arg(s)
                    .arg((s * 37 % 97) / 10.0)
                    .arg((s * 53 % 131) / 10.0)
                    .arg(a1)
                    .arg(b));
        results::replaceStatement(*dm().ADOQueryIndices, results::allIndicesQuery());
        TFormGraficos& window = *forms().FormGraficos;
        window.show();
        QCoreApplication::processEvents();
        return window;
    }

private slots:
    void initTestCase() {
        db_ = std::make_unique<test::TempDatabase>();
        test::registerCampinas();
        Application::prepare(*qApp);
        num::setDecimalSeparator(QLatin1Char(','));
        setDialogs(&dialogs_);
        app_ = std::make_unique<Application>();
        dialogs_.failure = [](const QString& problem) { QFAIL(qPrintable(problem)); };
    }
    void cleanupTestCase() {
        app_.reset();
        setDialogs(nullptr);
        db_.reset();
    }

    // Every stratum's name whole under its bars, one beside the other: all of them while they fit,
    // then every second, third ... with every bar telling its stratum and value on hover; the values
    // over the bars never one over another.
    void strataReadable_data() {
        QTest::addColumn<int>("strata");
        QTest::addColumn<QString>("lastIip"); // the last stratum's, (n × 37 mod 97) ÷ 10
        QTest::newRow("9") << 9 << "4,2";     // 333 mod 97 = 42
        QTest::newRow("24") << 24 << "1,5";   // 888 mod 97 = 15
        QTest::newRow("72") << 72 << "4,5";   // 2664 mod 97 = 45
    }
    void strataReadable() {
        QFETCH(int, strata);
        QFETCH(QString, lastIip);
        TFormGraficos& window = chartsOf(strata);
        for (QChartView* view : {window.DBChart1, window.DBChart3, window.DBChart2}) {
            const QRectF plot = view->chart()->plotArea();
            // The strata the chart shows: all, or those the containers chart scrolled to.
            auto* axis = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).first());
            const int first = axis->categories().indexOf(axis->min());
            const int shown = axis->categories().indexOf(axis->max()) - first + 1;
            const QList<QGraphicsSimpleTextItem*> names = drawn(view, TFormGraficos::kStratumLabel);
            QVERIFY2(overlapping(names).isEmpty(), qPrintable(overlapping(names)));
            QVERIFY(drawn(view, TFormGraficos::kEmptyNotice).isEmpty());
            // The step between two names shown: 1 while all of them fit.
            const int step = names.size() > 1 ? names[1]->text().toInt() - names[0]->text().toInt() : 1;
            if (shown <= 24)
                QCOMPARE(step, 1);
            QCOMPARE(names.size(), (shown + step - 1) / step);
            for (qsizetype i = 0; i < names.size(); ++i) {
                QCOMPARE(names[i]->text(), QString::number(first + 1 + i * step)); // whole, never "…"
                QVERIFY(names[i]->sceneBoundingRect().top() >= plot.bottom());
            }
            // The name of a stratum stands under its bars.
            const qreal slot = plot.width() / shown;
            const QRectF last = names.last()->sceneBoundingRect();
            QVERIFY(std::abs(last.center().x() - (plot.left() + slot * ((names.size() - 1) * step + 0.5))) <
                    slot / 2);
        }
        // Every bar of the containers chart at least 3 pixels wide: with 72 strata it shows those that
        // fit, and its scroll bar moves along to the last.
        QCOMPARE(window.ScrollBarCriadouros->isVisible(), strata == 72);
        for (const int position : {0, window.ScrollBarCriadouros->maximum()}) {
            window.ScrollBarCriadouros->setValue(position);
            const QList<QGraphicsRectItem*> a1 = bars(window.DBChart2, QColor(255, 0, 0));
            QCOMPARE(a1.size(), strata == 72 ? window.ScrollBarCriadouros->pageStep() : strata);
            for (QGraphicsRectItem* bar : a1)
                QVERIFY2(bar->sceneBoundingRect().width() >= 3,
                         qPrintable(QString::number(bar->sceneBoundingRect().width())));
            const QList<QGraphicsSimpleTextItem*> names =
                drawn(window.DBChart2, TFormGraficos::kStratumLabel);
            if (position > 0)
                QCOMPARE(names.last()->text(), QString::number(strata));
        }
        for (QChartView* view : {window.DBChart1, window.DBChart3}) {
            const QList<QGraphicsSimpleTextItem*> values = drawn(view, TFormGraficos::kValueLabel);
            QVERIFY2(overlapping(values).isEmpty(), qPrintable(overlapping(values)));
            QVERIFY(!values.isEmpty());
            if (strata <= 9)
                QCOMPARE(values.size(), strata);
        }
        // With one decimal, as the statistics and reports write them.
        QCOMPARE(window.barText(0, strata - 1),
                 QStringLiteral("Estrato %1 - IIPaeg: %2").arg(strata).arg(lastIip));
        QCOMPARE(window.barText(4, 0), QStringLiteral("Estrato 1 - B: 30,0"));
        // Resting on a bar shows it.
        QBarSet* ib =
            qobject_cast<QBarSeries*>(window.DBChart3->chart()->series().first())->barSets().first();
        emit ib->hovered(true, 1);
        QCOMPARE(QToolTip::text(), QStringLiteral("Estrato 2 - IBaeg: 10,6")); // (2 × 53 mod 131) ÷ 10
        emit ib->hovered(false, 1);
    }

    // The values over the bars with one decimal, whole ones too ("4,0" beside "5,8"); the shares'
    // axis ends at 100 %, which no share passes.
    void valuesAndShares() {
        TFormGraficos& window = chartsOf(1, 100, 0);
        QStringList values;
        for (QChartView* view : {window.DBChart1, window.DBChart3})
            for (QGraphicsSimpleTextItem* value : drawn(view, TFormGraficos::kValueLabel))
                values << value->text();
        QCOMPARE(values, (QStringList{QStringLiteral("3,7"), QStringLiteral("5,3")}));
        test::sqlExec(QStringLiteral("UPDATE Indices SET IIPaeg = 4, IBaeg = 0"));
        results::replaceStatement(*dm().ADOQueryIndices, results::allIndicesQuery());
        values.clear();
        for (QChartView* view : {window.DBChart1, window.DBChart3})
            for (QGraphicsSimpleTextItem* value : drawn(view, TFormGraficos::kValueLabel))
                values << value->text();
        QCOMPARE(values, (QStringList{QStringLiteral("4,0"), QStringLiteral("0,0")}));
        const auto* shares = qobject_cast<QValueAxis*>(window.DBChart2->chart()->axes(Qt::Vertical).first());
        QCOMPARE(shares->max(), 100.0);
        window.hide();
    }

    // An empty chart says so, and draws no strata axis title over its own title.
    void emptyCharts() {
        TFormGraficos& window = chartsOf(0);
        for (QChartView* view : {window.DBChart1, window.DBChart3, window.DBChart2}) {
            const QList<QGraphicsSimpleTextItem*> notice = drawn(view, TFormGraficos::kEmptyNotice);
            QCOMPARE(notice.size(), 1);
            QCOMPARE(notice[0]->text(), QStringLiteral("Nenhum estrato"));
            QVERIFY(view->chart()->plotArea().contains(notice[0]->sceneBoundingRect()));
            QVERIFY(drawn(view, TFormGraficos::kStratumLabel).isEmpty());
            QVERIFY(drawn(view, TFormGraficos::kValueLabel).isEmpty());
            for (QAbstractAxis* axis : view->chart()->axes(Qt::Horizontal))
                QVERIFY(!axis->isTitleVisible());
        }
        // Strata again: the notice goes and the axis title comes back.
        chartsOf(2);
        QVERIFY(drawn(window.DBChart1, TFormGraficos::kEmptyNotice).isEmpty());
        QVERIFY(window.DBChart1->chart()->axes(Qt::Horizontal).first()->isTitleVisible());
        window.hide();
    }

    // The survey history's trend: however high an archived index, every tick of the value axis is
    // written whole (never "…"), at most seven of them, the axis ending on one; the values beside
    // the points with one decimal, as the statistics and reports write them.
    void historyTicksReadable_data() {
        QTest::addColumn<double>("ib");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("values");
        QTest::newRow("low") << 3.0 << "0 5 10 15"
                             << "3,0 4,0 5,8 12,5";
        QTest::newRow("95") << 95.0 << "0 20 40 60 80 100 120"
                            << "4,0 5,8 12,5 95,0";
        QTest::newRow("950") << 950.0 << "0 200 400 600 800 1000 1200"
                             << "4,0 5,8 12,5 950,0";
    }
    void historyTicksReadable() {
        QFETCH(double, ib);
        QFETCH(QString, ticks);
        QFETCH(QString, values);
        QDir::setCurrent(db_->folder());
        test::sqlExec(QStringLiteral("DELETE FROM Historico"));
        test::sqlExec(
            QStringLiteral(
                "INSERT INTO Historico (Levantamento, CodigoMunicipio, Municipio, UF, Ano, "
                "PeriodoDeExecucao, IIP, IB) VALUES (1, 3509502, 'Campinas', 'SP', '2012', 'Março', "
                "4, 12.5), (2, 3509502, 'Campinas', 'SP', '2012', 'Maio', 5.8, %1)")
                .arg(ib));
        TFormHistorico& window = *forms().FormHistorico;
        window.show();
        window.FormShow();
        QCoreApplication::processEvents();
        // The texts Qt Charts draws for the axes, bottom to top for the value axis.
        QList<QGraphicsTextItem*> labels;
        const QRectF plot = window.ChartTendencia->chart()->plotArea();
        for (QGraphicsItem* item : window.ChartTendencia->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && text->sceneBoundingRect().right() <= plot.left() + 1 &&
                text->sceneBoundingRect().width() < 60)
                labels << text;
        std::sort(labels.begin(), labels.end(),
                  [](auto* a, auto* b) { return a->sceneBoundingRect().y() > b->sceneBoundingRect().y(); });
        QStringList shown;
        for (QGraphicsTextItem* label : labels)
            if (label->toPlainText() != QLatin1String("IIP e IB")) // the axis title
                shown << label->toPlainText();
        QCOMPARE(shown.join(QLatin1Char(' ')), ticks);
        QStringList numbers;
        for (QGraphicsItem* item : window.ChartTendencia->chart()->childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible())
                numbers << text->text();
        std::sort(numbers.begin(), numbers.end(),
                  [](const QString& a, const QString& b) { return num::parseFloat(a) < num::parseFloat(b); });
        QCOMPARE(numbers.join(QLatin1Char(' ')), values);
        window.hide();
    }

    // The three charts as designed, their points from the view in ascending order of the stratum.
    void chartsOfTheView() {
        test::TempDatabase db;
        test::registerCampinas();
        addIndices({{3, 4.5, 6.1, 10}, {1, 0.9, 1.2, 50}, {2, 1.0, 0, 0}});
        const auto r = test::replayInWorkWindow(kOpenCharts + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonObject dump = r.lastDump();
        QCOMPARE(r.control(QStringLiteral("TFormGraficos.Label1")), QStringLiteral("Campinas - SP"));
        QCOMPARE(r.caption(QStringLiteral("TFormGraficos")),
                 QStringLiteral("Gráficos do Korva - resultados ainda não calculados"));
        // Results never calculated: the charts offered "Cálculo" first, as every output does.
        QCOMPARE(r.dialogLines(), QStringList{QStringLiteral(
                                      "question|Atenção!|Os resultados deste levantamento ainda não foram "
                                      "calculados.\nDeseja executar o \"Cálculo\" agora? Com \"Não\", "
                                      "segue-se com os valores gravados.")});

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
        test::registerCampinas();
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
        test::registerCampinas();
        addIndices({{1, 0.9, 0, 0}, {2, 1.0, 0, 0}, {3, 4.0, 0, 0}});
        const auto r = test::replayInWorkWindow(
            kOpenCharts +
            "click TFormGraficos.RadioButton2\nclick TFormGraficos.SpeedButton1\ninspect @DBGrid2\ndump\n"
            "answer no\nclick @SpeedButton27\nclick TFormGraficos.RadioButton2\ndump\n"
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
        test::registerCampinas();
        addIndices({{1, 2.5, 3, 0}});
        const auto r = test::replayInWorkWindow(
            kOpenCharts + "answer ok\nclick TFormGraficos.SpeedButton2\n"
                          "inspect TFormGraficos.RadioButton1\ninspect TFormGraficos.SpeedButton1\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // Named after the window, whose caption says the results were never calculated.
        const QString path = QDir::current().filePath(
            QStringLiteral("documentos/Gráficos do Korva - resultados ainda não calculados.pdf"));
        QCOMPARE(r.dialogLines().size(), 2);
        QCOMPARE(r.dialogLines().last(),
                 QStringLiteral("information|Korva|Nenhuma impressora está configurada. "
                                "Os gráficos foram gravados no arquivo \"%1\".")
                     .arg(path));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY(r.inspected(QStringLiteral("TFormGraficos.RadioButton1"))
                    .value(QStringLiteral("visible"))
                    .toBool());
        QVERIFY(r.inspected(QStringLiteral("TFormGraficos.SpeedButton1"))
                    .value(QStringLiteral("visible"))
                    .toBool());
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
