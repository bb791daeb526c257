// The survey history: the figures an archive keeps against the statistics and the package of the
// same survey, whether stored results are those of the last calculation, the rows it stores; the
// tables added to an older database and nothing else of it changed; and end to end through the
// scripted driver: three surveys archived and cleared, refusals, replacing, Limpar BD's offer,
// Excluir, the municipality shown, the workbook and the printout.

#include "core/history/History.h"
#include "core/history/HistoryStore.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/DataPackage.h"
#include "core/package/Package.h"
#include "core/store/Connection.h"
#include "core/store/DataModule.h"
#include "core/store/Schema.h"
#include "core/store/Transaction.h"
#include "core/survey/Statistics.h"
#include "fixture/BlockSurvey.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

using namespace korva;
using history::StoredResults;

namespace {

// Every table added after the first version of the store has exactly its declared columns.
void laterTablesHaveTheirColumns() {
    for (const korva::store::TableDef& t : korva::store::laterTables()) {
        QStringList names;
        for (const auto& c : t.columns)
            names << c.name;
        QCOMPARE(
            korva::test::sqlValue(
                QStringLiteral("SELECT group_concat(name, '|') FROM pragma_table_info('%1')").arg(t.name))
                .toString(),
            names.join(QLatin1Char('|')));
    }
}

using test::colouredCells;
using test::sheetCells;
using test::typeResults;

// ---- Stored results as a calculation leaves them, written out

results::StratumCounts counts(long long programmed, long long inspected, long long aegTB, long long aegOutros,
                              std::array<long long, results::kContainerTypes> containers) {
    results::StratumCounts c;
    c.programmed = programmed;
    c.inspected = inspected;
    c.aegTB = aegTB;
    c.aegOutros = aegOutros;
    c.containers = containers;
    return c;
}

// The mark of a stratum with at least as many positive containers as positive buildings.
const QString kOkMark = QStringLiteral("                 OK !");

// A Consolidado row with its completed columns: buildings with each species and containers.
history::StoredStratum stratum(int number, const results::StratumCounts& typed, qlonglong aegTotal,
                               qlonglong albTotal, qlonglong containerTotal) {
    return {QString::number(number), typed, aegTotal, albTotal, containerTotal, kOkMark};
}

// An Indices row: the buildings inspected, then the sixteen one-decimal percentages in the
// columns' order (aegypti TB, Outros, albopictus TB, Outros, loss, IIPaeg, IIPalb, IBaeg, IBalb,
// A1 … E).
history::StoredIndex index(int number, qlonglong programmed, qlonglong inspected, const char* percentages) {
    history::StoredIndex row;
    row.key = QString::number(number);
    row.stratum = qlonglong(number);
    row.programmed = programmed;
    row.calculated[0] = inspected;
    const QStringList v = QString::fromLatin1(percentages).split(QLatin1Char(' '));
    Q_ASSERT(v.size() == int(row.calculated.size()) - 1);
    for (int i = 0; i < v.size(); ++i)
        row.calculated[size_t(i) + 1] = v[i].toDouble();
    return row;
}

history::StoredTotals totals(qlonglong strata, qlonglong programmed, qlonglong inspected,
                             std::array<qlonglong, results::kContainerTypes> containers, qlonglong all) {
    history::StoredTotals t;
    t.strata = strata;
    t.programmed = programmed;
    t.inspected = inspected;
    for (int i = 0; i < results::kContainerTypes; ++i)
        t.containers[i] = containers[i];
    t.containerTotal = all;
    return t;
}

// The PercentuaisCriadouros texts, A1 … E.
std::array<QString, results::kContainerTypes> shares(const char* texts) {
    const QStringList v = QString::fromLatin1(texts).split(QLatin1Char(' '));
    Q_ASSERT(v.size() == results::kContainerTypes);
    std::array<QString, results::kContainerTypes> out;
    std::copy(v.begin(), v.end(), out.begin());
    return out;
}

// Registered as São José dos Campos.
StoredResults registered() {
    StoredResults s;
    s.id = history::Identification{3549904, QStringLiteral("São José dos Campos"), QStringLiteral("SP"),
                                   QStringLiteral("2012"), QStringLiteral("Março de 2012")};
    return s;
}

// The worked stratum alone, as "Cálculo" stores it: 9 positive buildings (1 TB, 8 others) and 11
// containers in 270 of 300 inspected. Its one-decimal percentages: 1/270 = 0.37 % gives 0.4, 8/270 =
// 2.96 % gives 3, the loss 30/300 = 10, 9/270 = 3.33 %, 11/270 = 4.07 %; of its 11 containers
// 2 = 18.18 %, 3 = 27.27 %, 4 = 36.36 %, 1 = 9.09 %.
StoredResults workedStratum() {
    StoredResults s = registered();
    s.consolidado = {stratum(1, counts(300, 270, 1, 8, {2, 3, 4, 0, 1, 0, 1}), 9, 0, 11)};
    s.indices = {index(1, 300, 270, "0.4 3 0 0 10 3.3 0 4.1 0 18.2 27.3 36.4 0 9.1 0 9.1")};
    s.totals = totals(1, 300, 270, {2, 3, 4, 0, 1, 0, 1}, 11);
    s.shares = shares("18,2 27,3 36,4 0,0 9,1 0,0 9,1");
    return s;
}

// The package example: the worked stratum, one with 3 positive buildings and 3 containers in all
// 431 (3/431 = 0.70 %; of its containers 2 = 66.67 %, 1 = 33.33 %), and one with nothing found in
// 401 of 400 (no loss when more were inspected). Of the 14 containers of the municipality
// 2 = 14.29 %, 5 = 35.71 %, 1 = 7.14 %.
StoredResults example() {
    StoredResults s = workedStratum();
    s.consolidado << stratum(2, counts(431, 431, 0, 3, {0, 2, 1, 0, 0, 0, 0}), 3, 0, 3)
                  << stratum(3, counts(400, 401, 0, 0, {}), 0, 0, 0);
    s.indices << index(2, 431, 431, "0 0.7 0 0 0 0.7 0 0.7 0 0 66.7 33.3 0 0 0 0")
              << index(3, 400, 401, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    s.totals = totals(3, 1131, 1102, {2, 5, 5, 0, 1, 0, 1}, 14);
    s.shares = shares("14,3 35,7 35,7 0,0 7,1 0,0 7,1");
    return s;
}

// A survey without strata after "Cálculo": the totals row of zeros and nothing else.
StoredResults noStrata() {
    StoredResults s = registered();
    s.totals = totals(0, 0, 0, {}, 0);
    return s;
}

// ---- Driver scripts

// A registered survey of four strata not yet typed.
void newSurvey(const QString& period) {
    test::registerSaoJose(period);
    test::addStrata({{1, 300}, {2, 431}, {3, 400}, {4, 200}});
}

const QString kStatisticsAndPackage = QStringLiteral(
    "click @SpBtnCalculoConsolidado\nclick @TabSheet2\nclick @SpeedButton26\nclick @SpeedButton29\n");
const QString kArchive = QStringLiteral("click @SpBtnHistorico\nclick TFormHistorico.SpBtnArquivar\n");
const QString kClear = QStringLiteral("click TFormPrincipal.SpeedButton1\n");

// Results of the four strata of the three surveys: (low, medium, high) differ from one to the next.
const QStringList kSurveys[] = {
    {QStringLiteral("270 1 8 0 2 12 - - - - - - 3"), QStringLiteral("431 - 3 - - - 5 - - - - - -"),
     QStringLiteral("401 - - - - - - - - - - - -"), QStringLiteral("200 - 20 - - 22 - - - - - - -")},
    {QStringLiteral("300 - 3 - - 4 - - - - - - -"), QStringLiteral("431 - - - - - - - - - - - -"),
     QStringLiteral("400 - - - - - - - - - - - -"), QStringLiteral("200 - 2 - - 3 - - - - - - -")},
    {QStringLiteral("300 5 15 - - 10 4 2 - 3 1 - -"), QStringLiteral("431 - 9 - - 12 - - - - - - -"),
     QStringLiteral("400 - 15 - - 15 - - - - - - -"), QStringLiteral("200 - 10 - - 13 - - - - - - -")},
};

QString typed(const QStringList& rows) {
    QString script = test::kToResults;
    for (int r = 0; r < rows.size(); ++r)
        script += typeResults(r, rows[r]);
    return script;
}

double number(const QString& text) {
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

QJsonObject row(const QJsonArray& rows, int i) {
    return rows.at(i).toObject();
}

// The size of a PNG picture, from its header (an empty size when the file is none).
QSize pngSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    auto number = [&head](int at) {
        return int(quint8(head[at])) << 24 | int(quint8(head[at + 1])) << 16 |
               int(quint8(head[at + 2])) << 8 | int(quint8(head[at + 3]));
    };
    return QSize(number(16), number(20));
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

    // ---- The figures kept

    // The municipal indices, the banner's class and the class counts and shares are those the
    // statistics window and the data package give for the same stored results.
    void summaryIsThatOfStatisticsAndPackage_data() {
        QTest::addColumn<QString>("indices");  // IIPaeg of the Indices rows ("null" for an empty one)
        QTest::addColumn<QString>("expected"); // iip ib situation | counts | shares
        QTest::newRow("one in each class") << "0.5 2.0 4.0"
                                           << "3,3 4,1 Médio Risco|1 1 1|33,33 33,33 33,33";
        QTest::newRow("bounds, one of four") << "0.9 1.0 3.9 4.0"
                                             << "3,3 4,1 Médio Risco|1 2 1|25,00 50,00 25,00";
        QTest::newRow("an uncalculated stratum is in no class")
            << "0.5 null 7"
            << "3,3 4,1 Médio Risco|1 0 1|33,33 0,00 33,33";
    }
    void summaryIsThatOfStatisticsAndPackage() {
        QFETCH(QString, indices);
        QFETCH(QString, expected);
        StoredResults s = workedStratum();
        s.indices.clear();
        for (const QString& iip : indices.split(QLatin1Char(' '))) {
            history::StoredIndex row;
            row.calculated[6] = iip == QLatin1String("null") ? QVariant() : QVariant(iip.toDouble());
            s.indices.append(row);
        }
        const history::Summary summary = history::summarize(s);
        const QStringList parts = expected.split(QLatin1Char('|'));
        QCOMPARE(QStringList({summary.iip, summary.ib, summary.situation}).join(QLatin1Char(' ')), parts[0]);
        QCOMPARE(QStringList(summary.classCounts.begin(), summary.classCounts.end()).join(QLatin1Char(' ')),
                 parts[1]);
        QCOMPARE(QStringList(summary.classShares.begin(), summary.classShares.end()).join(QLatin1Char(' ')),
                 parts[2]);

        // The same survey through the statistics window: the same texts (the package takes the
        // municipal summary itself).
        const results::Statistics statistics = results::computeStatistics({9, 11, 270, {}, {}});
        QVERIFY(statistics.risk);
        QCOMPARE(QStringList({statistics.iipMunicipal, statistics.ibMunicipal,
                              results::riskCaption(*statistics.risk)})
                     .join(QLatin1Char(' ')),
                 parts[0]);
        QCOMPARE(summary.strata, static_cast<int>(s.indices.size()));
    }

    // Containers from the totals row and the shares as stored; the strata by ascending number.
    void containersAndStrata() {
        StoredResults s = example();
        std::swap(s.indices[0], s.indices[2]);
        const history::Summary summary = history::summarize(s);
        QCOMPARE(summary.containers, (std::array<long long, 7>{2, 5, 5, 0, 1, 0, 1}));
        QCOMPARE(summary.containerTotal, 14LL);
        QCOMPARE(summary.containerShares[1], QStringLiteral("35,7"));
        QCOMPARE(summary.programmed, 1131LL);
        QCOMPARE(summary.inspected, 1102LL);
        const QList<history::StratumRow> strata = history::strataRows(s);
        QCOMPARE(strata.size(), 3);
        QCOMPARE(strata[0].stratum, 1LL);
        QCOMPARE(strata[0].iipAeg, 3.3);
        QCOMPARE(strata[0].ibAeg, 4.1);
        QCOMPARE(strata[2].inspected, 401LL);
    }

    // Results are current when "Cálculo" would write nothing different; strata pair by number.
    void calculationIsCurrent_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("current");
        QTest::newRow("as calculated") << 0 << true;
        QTest::newRow("index rows in another order") << 1 << true;
        QTest::newRow("a count typed afterwards") << 2 << false;
        QTest::newRow("a mark never written") << 3 << false;
        QTest::newRow("a stratum added afterwards") << 4 << false;
        QTest::newRow("an index changed by hand") << 5 << false;
        QTest::newRow("a share changed by hand") << 6 << false;
        QTest::newRow("never calculated") << 7 << false;
        QTest::newRow("a stratum without its index row") << 8 << false;
        QTest::newRow("no strata, calculated") << 9 << true;
    }
    void calculationIsCurrent() {
        QFETCH(int, change);
        QFETCH(bool, current);
        StoredResults s = example();
        switch (change) {
        case 1:
            std::reverse(s.indices.begin(), s.indices.end());
            break;
        case 2:
            s.consolidado[1].counts.aegOutros = 4;
            break;
        case 3:
            s.consolidado[2].critica = QVariant();
            break;
        case 4:
            s.consolidado.append({QStringLiteral("4"), counts(100, 0, 0, 0, {}), {}, {}, {}, {}});
            break;
        case 5:
            s.indices[0].calculated[6] = 3.4;
            break;
        case 6:
            (*s.shares)[0] = QStringLiteral("14,3 ");
            break;
        case 7:
            s.totals.reset();
            break;
        case 8:
            s.indices.removeAt(1);
            break;
        case 9:
            s = noStrata();
            break;
        }
        QCOMPARE(history::calculationIsCurrent(s), current);
    }

    void refusals_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<QString>("refusal"); // the start of the message
        QTest::newRow("never calculated") << 0 << false << "Os resultados deste levantamento ainda não foram";
        QTest::newRow("no strata") << 1 << false << "O levantamento atual não tem estratos";
        QTest::newRow("no registration") << 2 << true << "Não há município cadastrado";
        QTest::newRow("no municipality's code") << 3 << true << "O cadastro do município está incompleto";
        QTest::newRow("changed since") << 4 << true << "Os dados do consolidado mudaram";
    }
    void refusals() {
        QFETCH(int, change);
        QFETCH(bool, calculated);
        QFETCH(QString, refusal);
        StoredResults s = example();
        if (change == 0)
            s.totals.reset();
        if (change == 1)
            s = noStrata();
        if (change == 2 || change == 3)
            s.id.reset();
        s.incompleteRegistration = change == 3;
        if (change == 4)
            s.consolidado[0].counts.inspected = 280;
        const history::Preparation p = history::prepareArchive(s);
        QVERIFY(!p.archive);
        QCOMPARE(p.calculated, calculated);
        QVERIFY2(p.refusal.startsWith(refusal), qPrintable(p.refusal));
        QVERIFY(history::prepareArchive(example()).archive);
    }

    // The stored row compares equal to the archive whatever its number and date, and only then.
    void sameFigures() {
        const history::Archive archive = *history::prepareArchive(example()).archive;
        QList<QVariant> stored = history::historicoRow(archive, 7, QStringLiteral("31/03/2012"));
        QCOMPARE(stored.size(), store::findTable(QStringLiteral("Historico"))->columns.size());
        QCOMPARE(stored[10].toDouble(), 1.1); // IIP: 12 of 1102
        QList<QList<QVariant>> strata;
        for (const history::StratumRow& r : archive.strata)
            strata << history::estratoRow(r, 7);
        QVERIFY(history::sameFigures(stored, strata, archive));
        stored[13] = qlonglong(5); // another count of low strata
        QVERIFY(!history::sameFigures(stored, strata, archive));
        stored = history::historicoRow(archive, 7, QString());
        strata.last()[4] = 0.1;
        QVERIFY(!history::sameFigures(stored, strata, archive));
        strata.removeLast();
        QVERIFY(!history::sameFigures(stored, strata, archive));
    }

    void surveyLabels() {
        const QStringList labels =
            history::surveyLabels({{QStringLiteral("Março de 2012"), QStringLiteral("2012")},
                                   {QStringLiteral("Março"), QStringLiteral("2013")},
                                   {QStringLiteral(" 1º LIRAa "), QString()},
                                   {QString(), QStringLiteral("2014")},
                                   {QStringLiteral("Março"), QStringLiteral("2013")},
                                   {QString(), QString()}});
        QCOMPARE(labels, QStringList({QStringLiteral("Março de 2012"), QStringLiteral("Março 2013"),
                                      QStringLiteral("1º LIRAa"), QStringLiteral("2014"),
                                      QStringLiteral("Março 2013 (2)"), QStringLiteral("?")}));
    }

    // The trend's values stay inside the plot area, clear of the axes' labels and of each other:
    // the house index below its point and the Breteau index above, unless there is no room there.
    void valueLabelsKeepOffTheAxesAndEachOther_data() {
        QTest::addColumn<double>("iip"); // the points' heights above the bottom of the plot area
        QTest::addColumn<double>("ib");
        QTest::addColumn<QString>("sides"); // where each label lies against its point
        QTest::newRow("apart") << 80.0 << 160.0 << "below above";
        QTest::newRow("house index at zero") << 0.0 << 120.0 << "above above";
        QTest::newRow("both at zero: one above the other") << 0.0 << 0.0 << "above above";
        QTest::newRow("both close to zero") << 8.0 << 11.0 << "above above";
        QTest::newRow("Breteau index at the top") << 80.0 << 200.0 << "below below";
    }
    void valueLabelsKeepOffTheAxesAndEachOther() {
        QFETCH(double, iip);
        QFETCH(double, ib);
        QFETCH(QString, sides);
        const QRectF plot(40, 20, 600, 200);
        const QSizeF size(24, 13);
        // Each at the plot's left edge, where a label centred on its point would leave the plot.
        const QList<history::ValueLabel> labels{{QPointF(40, plot.bottom() - iip), size, false},
                                                {QPointF(40, plot.bottom() - ib), size, true}};
        const QList<QPointF> at = history::placeValueLabels(labels, plot);
        QCOMPARE(at.size(), 2);
        QStringList found;
        QList<QRectF> boxes;
        for (int i = 0; i < 2; ++i) {
            const QRectF box(at[i], size);
            QVERIFY2(plot.contains(box), qPrintable(QStringLiteral("label %1 leaves the plot area").arg(i)));
            found << (box.bottom() <= labels[i].point.y() ? QStringLiteral("above")
                                                          : QStringLiteral("below"));
            boxes << box;
        }
        QVERIFY(!boxes[0].intersects(boxes[1]));
        QCOMPARE(found.join(QLatin1Char(' ')), sides);
    }

    // A point with an error bar has its value level with it, on its side of the bar, clear of the
    // caps; where that leaves the plot area or covers a label placed before, above or below as any.
    void valueLabelsBesideTheirErrorBars() {
        const QRectF plot(40, 20, 600, 200);
        const QSizeF size(24, 13);
        const QList<history::ValueLabel> labels{{QPointF(300, 120), size, false, -1, 5},
                                                {QPointF(320, 120), size, true, 1, 5},
                                                {QPointF(630, 100), size, true, 1, 5},
                                                {QPointF(300, 120), size, false, 1, 5}};
        const QList<QPointF> at = history::placeValueLabels(labels, plot);
        QCOMPARE(at[0], QPointF(300 - 5 - 5 - 24, 120 - 6.5)); // left of its bar
        QCOMPARE(at[1], QPointF(320 + 5 + 5, 120 - 6.5));      // right of its bar
        QCOMPARE(at[2].y(), 100 - 5 - 13.0);                   // no room to the right: above
        QVERIFY(at[3].y() >= 120);                             // the place taken: below
        for (const QPointF& p : at)
            QVERIFY(plot.contains(QRectF(p, size)));
    }

    // ---- The store

    // A database made before the history gets its two tables and their index when it opens, in
    // the declared column order; nothing else of it changes.
    void olderDatabaseGainsTheHistory() {
        test::TempDatabase db;
        test::sqlExec(QStringLiteral("DROP TABLE Historico"));
        test::sqlExec(QStringLiteral("DROP TABLE HistoricoEstratos"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (1, 300)"));
        const QString others = QStringLiteral(
            "SELECT group_concat(type || ':' || name || ':' || ifnull(sql, ''), '|') FROM (SELECT * FROM "
            "sqlite_schema WHERE name NOT LIKE '%Historico%' ORDER BY name)");
        const QString before = test::sqlValue(others).toString();
        {
            store::TDataModule1 dm;
            QVERIFY(dm.ADOQueryHistorico->isOpen());
            QVERIFY(dm.ADOQueryHistorico->isEmpty());
        }
        QCOMPARE(test::sqlValue(others).toString(), before);
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM Consolidado")).toInt(), 1);
        laterTablesHaveTheirColumns();
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND "
                                               "name = 'IdxHistoricoEstratosLevantamento'"))
                     .toInt(),
                 1);
        // Its checks hold as the other tables' do.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::sqlExec(QStringLiteral("INSERT INTO Historico (UF) VALUES ('SPX')")));
    }

    // A store lacking one of the survey's tables is refused as before, and gains nothing; one whose
    // history lacks a column is refused, naming it.
    void incompleteStoresAreRefused() {
        {
            test::TempDatabase db;
            test::sqlExec(QStringLiteral("DROP TABLE ORV"));
            test::sqlExec(QStringLiteral("DROP TABLE Historico"));
            QString error;
            try {
                store::TDataModule1 dm;
            } catch (const KorvaError& e) {
                error = e.message();
            }
            QVERIFY2(error.contains(QStringLiteral("Falta: a tabela 'ORV'.")), qPrintable(error));
            QCOMPARE(
                test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'Historico'"))
                    .toInt(),
                0);
        }
        {
            test::TempDatabase db;
            test::sqlExec(QStringLiteral("ALTER TABLE HistoricoEstratos DROP COLUMN IBalb"));
            QString error;
            try {
                store::TDataModule1 dm;
            } catch (const KorvaError& e) {
                error = e.message();
            }
            QVERIFY2(error.contains(QStringLiteral("na tabela 'HistoricoEstratos', a coluna 'IBalb'")),
                     qPrintable(error));
        }
    }

    // A history made before the intervals gains their columns when it opens, at the end of each
    // table as a new history has them; its surveys stay as they were, without intervals.
    void olderHistoryGainsTheIntervalColumns() {
        test::TempDatabase db;
        const char* const added[][2] = {{"Historico", "IIPInf"},
                                        {"Historico", "IIPSup"},
                                        {"Historico", "IBInf"},
                                        {"Historico", "IBSup"},
                                        {"Historico", "Incerta"},
                                        {"HistoricoEstratos", "IIPaegInf"},
                                        {"HistoricoEstratos", "IIPaegSup"},
                                        {"HistoricoEstratos", "IBaegInf"},
                                        {"HistoricoEstratos", "IBaegSup"},
                                        {"HistoricoEstratos", "Incerta"}};
        for (const auto& [table, column] : added)
            test::sqlExec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                              .arg(QLatin1String(table), QLatin1String(column)));
        test::sqlExec(QStringLiteral(
            "INSERT INTO Historico (Levantamento, Municipio, IIP) VALUES (1, 'Campinas', 2.5)"));
        test::sqlExec(QStringLiteral(
            "INSERT INTO HistoricoEstratos (Levantamento, Estrato, IIPaeg) VALUES (1, 1, 2.5)"));
        {
            store::TDataModule1 dm;
            QVERIFY(dm.ADOQueryHistorico->isOpen());
        }
        laterTablesHaveTheirColumns();
        QCOMPARE(test::sqlValue(
                     QStringLiteral("SELECT Municipio || ':' || IIP || ':' || ifnull(IIPInf, 'nulo') || "
                                    "':' || ifnull(Incerta, 'nulo') FROM Historico"))
                     .toString(),
                 QStringLiteral("Campinas:2.5:nulo:nulo"));
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT ifnull(IBaegSup, 'nulo') FROM HistoricoEstratos"))
                     .toString(),
                 QStringLiteral("nulo"));
        // The new text column checks its length as the others do.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::sqlExec(QStringLiteral("UPDATE Historico SET Incerta = 'Talvez'")));
    }

    // Archiving the same survey again replaces its rows in place, keeping its number; another survey
    // is numbered after the highest.
    void storingReplacesTheSameSurvey() {
        test::TempDatabase db;
        store::Connection connection;
        connection.open(QString::fromLatin1(store::kDatabaseFileName));
        history::Archive archive = *history::prepareArchive(example()).archive;
        auto store = [&](const history::Archive& a) {
            connection.begin();
            const long long n = history::storeArchive(connection, a, QStringLiteral("01/04/2012"));
            connection.commit();
            return n;
        };
        QCOMPARE(store(archive), 1LL);
        history::Archive other = archive;
        other.id.period = QStringLiteral("Maio de 2012");
        other.strata.removeLast();
        QCOMPARE(store(other), 2LL);
        archive.summary.iip = QStringLiteral("9,9");
        archive.strata.removeFirst();
        QCOMPARE(store(archive), 1LL);
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT group_concat(Levantamento || ':' || IIP, ' ') FROM "
                                               "(SELECT * FROM Historico ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("1:9.9 2:1.1"));
        QCOMPARE(
            test::sqlValue(QStringLiteral("SELECT group_concat(Levantamento || ':' || Estrato, ' ') FROM "
                                          "(SELECT * FROM HistoricoEstratos ORDER BY Levantamento, Estrato)"))
                .toString(),
            QStringLiteral("1:2 1:3 2:1 2:2"));
        const auto found = history::findArchived(connection, archive.id);
        QVERIFY(found);
        QCOMPARE(found->number, 1LL);
        QVERIFY(history::sameFigures(found->row, found->strata, archive));
        connection.close();
    }

    // ---- End to end

    // Three surveys typed, calculated, archived and cleared one after the other (by the window's
    // button, by Limpar BD's offer, by the button again): three rows whose IIP, IB and class counts
    // are what the statistics window and the package showed; the list and the trend show them.
    void threeSurveysArchivedAndCleared() {
        test::TempDatabase db;
        const QString periods[] = {QStringLiteral("Março de 2012"), QStringLiteral("Maio de 2012"),
                                   QStringLiteral("Julho de 2012")};
        QList<QJsonObject> shown; // the dump after the statistics and the package of each survey
        for (int s = 0; s < 3; ++s) {
            newSurvey(periods[s]);
            QString script = typed(kSurveys[s]) + kStatisticsAndPackage;
            if (s != 1)
                script += kArchive;
            script += QStringLiteral("dump\nanswer yes\n") + kClear + QStringLiteral("dump\n");
            if (s == 2)
                script += QStringLiteral("screenshot TFormHistorico %1\n")
                              .arg(QDir::current().filePath(QStringLiteral("historico.png")));
            const auto r = test::replayInWorkWindow(script);
            QVERIFY2(r.clean(), qPrintable(r.transcript()));
            const auto dialogs = r.dialogs();
            QCOMPARE(dialogs.size(), 1);
            const QString question = dialogs[0]["text"].toString();
            if (s == 1)
                QVERIFY2(
                    question.contains(QStringLiteral("(São José dos Campos - SP, período \"Maio de 2012\" de "
                                                     "2012) ainda não estão no histórico de levantamentos.")),
                    qPrintable(question));
            else
                QVERIFY2(question.contains(QStringLiteral("já estão no histórico de levantamentos, que não é "
                                                          "apagado. Deseja continuar?")),
                         qPrintable(question));
            shown << r.dumpAt(0);
            // Cleared, the history kept.
            QCOMPARE(r.table(QStringLiteral("Consolidado")).size(), 0);
            QCOMPARE(r.table(QStringLiteral("Historico")).size(), s + 1);
            QCOMPARE(r.table(QStringLiteral("HistoricoEstratos")).size(), 4 * (s + 1));
        }
        // The window opens whole on a 1024×768 screen with a taskbar of 40 pixels, placed as the
        // program places its windows (its size centred on the work area) with a frame of 8 pixels at
        // the sides and the bottom and a title bar of 31.
        const QSize window = pngSize(QStringLiteral("historico.png"));
        QVERIFY2(window.width() > 0 && window.width() <= 1024 - 2 * 16 &&
                     window.height() <= 768 - 40 - 2 * 39,
                 qPrintable(QStringLiteral("%1×%2").arg(window.width()).arg(window.height())));

        const QJsonArray historico =
            test::replay(QStringLiteral("dump\n")).table(QStringLiteral("Historico"));
        QCOMPARE(historico.size(), 3);
        QStringList situations;
        for (int s = 0; s < 3; ++s) {
            const QJsonObject& dump = shown[s];
            const QJsonObject controls = dump.value(QStringLiteral("controls")).toObject();
            const QJsonObject orv = dump.value(QStringLiteral("tables"))["ORV"].toArray().first().toObject();
            const QJsonObject h = row(historico, s);
            const QString at = periods[s];
            QCOMPARE(h["PeriodoDeExecucao"].toString(), at);
            QCOMPARE(h["Levantamento"].toInt(), s + 1);
            QCOMPARE(h["IIP"].toDouble(), number(controls["TFormEstatistica.Edit1"].toString()));
            QCOMPARE(h["IB"].toDouble(), number(controls["TFormEstatistica.Edit6"].toString()));
            QCOMPARE(h["IIP"].toDouble(), orv["IIP"].toDouble());
            QCOMPARE(h["IB"].toDouble(), orv["IB"].toDouble());
            QCOMPARE(h["SituacaoMunicipio"].toString(), controls["TFormEstatistica.Panel1"].toString());
            const char* const classes[][3] = {{"EstratosBaixoRisco", "E<0,9_N°", "Edit11"},
                                              {"EstratosMedioRisco", "1<E<3,9_N°", "Edit12"},
                                              {"EstratosAltoRisco", "E>4_N°", "Edit13"}};
            const char* const shares[] = {"PercentBaixoRisco", "PercentMedioRisco", "PercentAltoRisco"};
            const char* const orvShares[] = {"E<0,9_%", "1<E<3,9_%", "E>4_%"};
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(h[QLatin1String(classes[k][0])].toInt(),
                         orv[QString::fromUtf8(classes[k][1])].toInt());
                QCOMPARE(
                    QString::number(h[QLatin1String(classes[k][0])].toInt()),
                    controls[QStringLiteral("TFormEstatistica.") + QLatin1String(classes[k][2])].toString());
                QCOMPARE(h[QLatin1String(shares[k])].toDouble(),
                         orv[QString::fromUtf8(orvShares[k])].toDouble());
            }
            QCOMPARE(h["DepositoA1"].toInt(), orv["A1_N°"].toInt());
            QCOMPARE(h["PercentDepA1"].toDouble(), orv["A1_%"].toDouble());
            QCOMPARE(h["TotalEstratos"].toInt(), 4);
            situations << h["SituacaoMunicipio"].toString();
        }
        // The three surveys differ, so each comparison above means something.
        QCOMPARE(situations, QStringList({QStringLiteral("Médio Risco"), QStringLiteral("Baixo Risco"),
                                          QStringLiteral("Alto Risco")}));

        // The window, once the next survey is registered: the list oldest first, the strata of the
        // survey chosen, and the trend of both indices over the three risk bands.
        newSurvey(QStringLiteral("Outubro de 2012"));
        const auto r = test::replay(QStringLiteral("click TFormPrincipal.SpBtnEntrar\n"
                                                   "click TFormDadosGerais.SpBtnHistorico\n"
                                                   "inspect TFormHistorico.DBGridHistorico\n"
                                                   "inspect TFormHistorico.DBGridEstratos\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QJsonArray list =
            r.inspected(QStringLiteral("TFormHistorico.DBGridHistorico"))["rows"].toArray();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].toArray()[1].toString(), periods[0]);
        QCOMPARE(list[2].toArray()[11].toString(), QStringLiteral("Alto Risco"));
        // The latest survey is chosen: its strata.
        const QJsonArray strata =
            r.inspected(QStringLiteral("TFormHistorico.DBGridEstratos"))["rows"].toArray();
        QCOMPARE(strata.size(), 4);
        QCOMPARE(strata[3].toArray()[3].toString(), QStringLiteral("5"));
        QCOMPARE(r.control(QStringLiteral("TFormHistorico.ComboBoxMunicipio")),
                 QStringLiteral("São José dos Campos - SP"));
        const QJsonObject dump = r.lastDump();
        const QJsonObject chart =
            dump.value(QStringLiteral("charts"))["TFormHistorico.ChartTendencia"].toObject();
        QCOMPARE(chart["categories"].toArray(), QJsonArray({periods[0], periods[1], periods[2]}));
        QMap<QString, QJsonObject> series;
        const QJsonArray all = chart["series"].toArray();
        for (const QJsonValue s : all)
            series[s["name"].toString()] = s.toObject();
        QCOMPARE(series["SerieIIP"]["points"].toArray().size(), 3);
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(series["SerieIIP"]["points"][s][1].toDouble(), row(historico, s)["IIP"].toDouble());
            QCOMPARE(series["SerieIB"]["points"][s][1].toDouble(), row(historico, s)["IB"].toDouble());
        }
        QCOMPARE(series["BandaBaixoRisco"]["band"].toArray(), QJsonArray({0, 0.9}));
        QCOMPARE(series["BandaMedioRisco"]["band"].toArray(), QJsonArray({1, 3.9}));
        QCOMPARE(series["BandaAltoRisco"]["band"][0].toDouble(), 4.0);
        QCOMPARE(series["BandaBaixoRisco"]["colour"].toString(), QStringLiteral("#008000"));
        QCOMPARE(series["BandaAltoRisco"]["colour"].toString(), QStringLiteral("#ff0000"));
    }

    // A survey typed block by block keeps its intervals, the municipality's and each stratum's (none
    // for a stratum of one block); an older survey has none. The trend draws an error bar per index for
    // the survey with intervals and none for the other; the list, the workbook and the printout carry
    // the bounds.
    void intervalsArchivedAndDrawnAsErrorBars() {
        test::TempDatabase db;
        test::sqlExec(QStringLiteral(
            "INSERT INTO Historico (Levantamento, CodigoMunicipio, Municipio, UF, Ano, PeriodoDeExecucao, "
            "TotalEstratos, IIP, IB, SituacaoMunicipio) VALUES (1, 3549904, 'São José dos Campos', 'SP', "
            "'2011', "
            "'Outubro de 2011', 3, 1.5, 2.0, 'Médio Risco')"));
        test::registerSaoJose();
        test::seedBlockSurvey();
        const QString documents = QDir::current().filePath(QStringLiteral("documentos"));
        const QString shot = QDir::current().filePath(QStringLiteral("intervalos.png"));
        const auto r = test::replayInWorkWindow(
            test::kToResults + QStringLiteral("click @SpBtnCalculoConsolidado\n") + kArchive +
            QStringLiteral("inspect TFormHistorico.DBGridHistorico\n"
                           "answer ok\nclick TFormHistorico.SpBtnExcel\n"
                           "answer ok\nclick TFormHistorico.SpBtnImprimir\n"
                           "screenshot TFormHistorico %1\ndump\n")
                .arg(shot));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));

        const QJsonArray historico = r.table(QStringLiteral("Historico"));
        QCOMPARE(historico.size(), 2);
        const QJsonObject older = row(historico, 0);
        const QJsonObject blocks = row(historico, 1);
        QCOMPARE(blocks["IIP"].toDouble(), 7.0);
        QCOMPARE(blocks["IB"].toDouble(), 10.5);
        QCOMPARE(blocks["SituacaoMunicipio"].toString(), QStringLiteral("Alto Risco"));
        const QStringList bounds{"IIPInf", "IIPSup", "IBInf", "IBSup"};
        QList<double> municipal;
        for (const QString& c : bounds) {
            municipal << blocks[c].toDouble();
            QVERIFY(older[c].isNull());
        }
        QCOMPARE(municipal, (QList<double>{2.4, 18.7, 3.3, 33.9}));
        QCOMPARE(blocks["Incerta"].toString(), QStringLiteral("Sim"));
        QVERIFY(older["Incerta"].isNull());
        const QJsonArray strata = r.table(QStringLiteral("HistoricoEstratos"));
        QCOMPARE(strata.size(), 3);
        QCOMPARE(row(strata, 0)["IIPaegInf"].toDouble(), 1.9);
        QCOMPARE(row(strata, 0)["IIPaegSup"].toDouble(), 33.4);
        QCOMPARE(row(strata, 0)["Incerta"].toString(), QStringLiteral("Sim"));
        QVERIFY(row(strata, 1)["IBaegSup"].toDouble() > row(strata, 1)["IBaeg"].toDouble());
        for (const char* c : {"IIPaegInf", "IIPaegSup", "IBaegInf", "IBaegSup", "Incerta"})
            QVERIFY2(row(strata, 2)[QLatin1String(c)].isNull(), c); // one block

        // The list: the bounds beside each index, and whether the class is uncertain.
        const QJsonArray list =
            r.inspected(QStringLiteral("TFormHistorico.DBGridHistorico"))["rows"].toArray();
        QCOMPARE(list.size(), 2);
        QStringList shown;
        for (int c = 5; c <= 12; ++c)
            shown << list[1].toArray()[c].toString();
        QCOMPARE(shown, (QStringList{"7", "2,4", "18,7", "10,5", "3,3", "33,9", "Alto Risco", "Sim"}));
        QCOMPARE(list[0].toArray()[6].toString(), QString());

        // The trend: one bar per index, from the lower to the upper bound, for the second survey only.
        const QJsonObject chart =
            r.lastDump().value(QStringLiteral("charts"))["TFormHistorico.ChartTendencia"].toObject();
        QMap<QString, QJsonArray> bars;
        QMap<QString, QJsonArray> lines;
        for (const QJsonValue s : chart["series"].toArray()) {
            if (s["name"].toString().startsWith(QLatin1String("Intervalo")))
                bars[s["name"].toString()].append(s["points"]);
            else
                lines[s["name"].toString()] = s["points"].toArray();
        }
        QCOMPARE(bars.keys(), (QStringList{"IntervaloIB", "IntervaloIIP"}));
        QCOMPARE(bars["IntervaloIIP"], QJsonArray({QJsonArray({QJsonArray({"Março de 2012", 2.4}),
                                                               QJsonArray({"Março de 2012", 18.7})})}));
        QCOMPARE(bars["IntervaloIB"], QJsonArray({QJsonArray({QJsonArray({"Março de 2012", 3.3}),
                                                              QJsonArray({"Março de 2012", 33.9})})}));
        QCOMPARE(lines["SerieIIP"],
                 QJsonArray({QJsonArray({"Outubro de 2011", 1.5}), QJsonArray({"Março de 2012", 7})}));

        // The workbook: the surveys' bounds and the strata's, empty where there are none.
        const QMap<QString, QString> surveysSheet =
            sheetCells(documents + "/Histórico São José dos Campos-SP.xlsx", 1);
        QCOMPARE(surveysSheet.value(QStringLiteral("K1")), QStringLiteral("IIP: limite inferior (IC 95 %)"));
        QStringList row3;
        for (const char* cell : {"J3", "K3", "L3", "M3", "N3", "O3", "P3", "Q3"})
            row3 << surveysSheet.value(QLatin1String(cell));
        QCOMPARE(row3, (QStringList{"7", "2.4", "18.7", "10.5", "3.3", "33.9", "Alto Risco", "Sim"}));
        QVERIFY(!surveysSheet.contains(QStringLiteral("K2")) && !surveysSheet.contains(QStringLiteral("Q2")));
        const QMap<QString, QString> strataSheet =
            sheetCells(documents + "/Histórico São José dos Campos-SP.xlsx", 2);
        QCOMPARE(strataSheet.value(QStringLiteral("I2")), QStringLiteral("1.9"));
        QCOMPARE(strataSheet.value(QStringLiteral("J2")), QStringLiteral("33.4"));
        QCOMPARE(strataSheet.value(QStringLiteral("N2")), QStringLiteral("Sim"));
        QVERIFY(!strataSheet.contains(QStringLiteral("I4")) && !strataSheet.contains(QStringLiteral("N4")));
        QVERIFY(QFile::exists(documents + QStringLiteral("/Histórico de levantamentos.pdf")));
    }

    // Not calculated, or changed since: refused with the reason, nothing stored. The same figures
    // again: said so. Other figures for the same survey: replaced only when the user agrees, in
    // place.
    void archivingRefusesAndReplaces() {
        test::TempDatabase db;
        newSurvey(QStringLiteral("Março de 2012"));
        const QString archive = QStringLiteral("click TFormHistorico.SpBtnArquivar\n");
        const auto r = test::replayInWorkWindow(
            QStringLiteral("click @SpBtnHistorico\nanswer ok\n") + archive + typed(kSurveys[0]) +
            QStringLiteral("click @SpBtnCalculoConsolidado\n") +
            typeResults(1, QStringLiteral("431 - 30 - - - - - - - - - -")) +
            QStringLiteral("click @SpBtnGravarConsolidado\nanswer ok\n") + archive +
            QStringLiteral("click @SpBtnCalculoConsolidado\n") + archive + QStringLiteral("answer ok\n") +
            archive + QStringLiteral("dump\n") +
            typeResults(1, QStringLiteral("431 - 3 - - - - - - - - - -")) +
            QStringLiteral("click @SpBtnCalculoConsolidado\nanswer no\n") + archive +
            QStringLiteral("dump\nanswer yes\n") + archive + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QStringList lines = r.dialogLines();
        QCOMPARE(lines.size(), 5);
        QVERIFY2(
            lines[0].startsWith(QStringLiteral("error|Erro|Os resultados deste levantamento ainda não foram "
                                               "calculados")),
            qPrintable(lines[0]));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("error|Erro|Os dados do consolidado mudaram depois do último "
                                               "cálculo")),
            qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(
                     QStringLiteral("information|Korva|O levantamento de São José dos Campos - SP, "
                                    "período \"Março de 2012\" de 2012 já está no histórico")),
                 qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith(
                     QStringLiteral("question|Atenção!|O histórico já tem o levantamento de São José "
                                    "dos Campos - SP")),
                 qPrintable(lines[3]));
        QCOMPARE(lines[3], lines[4]);
        const auto historicoAt = [&r](int n) {
            const QJsonObject dump = r.dumpAt(n);
            return dump["tables"]["Historico"].toArray();
        };
        const QJsonArray first = historicoAt(0);
        QCOMPARE(first.size(), 1);
        QCOMPARE(historicoAt(1), first); // declined
        const QJsonArray replaced = r.table(QStringLiteral("Historico"));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(row(replaced, 0)["Levantamento"].toInt(), 1);
        QVERIFY(row(replaced, 0)["IIP"].toDouble() < row(first, 0)["IIP"].toDouble());
        QCOMPARE(r.table(QStringLiteral("HistoricoEstratos")).size(), 4);
    }

    // Limpar BD's offer: Cancelar clears nothing and archives nothing; Não clears without archiving
    // and leaves the history as it was.
    void limparBdOffer() {
        test::TempDatabase db;
        newSurvey(QStringLiteral("Março de 2012"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Historico (Levantamento, CodigoMunicipio, Municipio, UF, Ano, "
                           "PeriodoDeExecucao, IIP, IB) VALUES (1, 3549904, 'São José dos Campos', 'SP', "
                           "'2011', 'Outubro de 2011', 2.1, 2.5)"));
        test::sqlExec(QStringLiteral("INSERT INTO HistoricoEstratos (Levantamento, Estrato) VALUES (1, 1)"));
        const auto r = test::replayInWorkWindow(
            typed(kSurveys[0]) + QStringLiteral("click @SpBtnCalculoConsolidado\nanswer cancel\n") + kClear +
            QStringLiteral("dump\nanswer no\n") + kClear + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const auto dialogs = r.dialogs();
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[0]["caption"].toString(), QStringLiteral("Atenção!"));
        QVERIFY(dialogs[0]["text"].toString().endsWith(QStringLiteral(
            "Sim: arquiva os resultados e apaga os dados. Não: apaga os dados sem arquivar. Cancelar: "
            "não apaga nada.")));
        const QJsonObject cancelled = r.dumpAt(0);
        QCOMPARE(cancelled["tables"]["Consolidado"].toArray().size(), 4);
        QCOMPARE(cancelled["tables"]["Historico"].toArray().size(), 1);
        QCOMPARE(r.table(QStringLiteral("Consolidado")).size(), 0);
        QCOMPARE(r.table(QStringLiteral("Cadastro")).size(), 0);
        QCOMPARE(r.table(QStringLiteral("Historico")).size(), 1);
        QCOMPARE(row(r.table(QStringLiteral("Historico")), 0)["PeriodoDeExecucao"].toString(),
                 QStringLiteral("Outubro de 2011"));
        QCOMPARE(r.table(QStringLiteral("HistoricoEstratos")).size(), 1);
    }

    // Archiving first and failing: the error is shown and nothing is cleared nor copied.
    void limparBdStopsWhenArchivingFails() {
        test::TempDatabase db;
        newSurvey(QStringLiteral("Março de 2012"));
        test::sqlExec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON HistoricoEstratos BEGIN SELECT "
                                     "RAISE(ABORT, 'disco cheio'); END"));
        const auto r =
            test::replayInWorkWindow(typed(kSurveys[0]) +
                                     QStringLiteral("click @SpBtnCalculoConsolidado\nanswer yes\nanswer "
                                                    "ok\n") +
                                     kClear + QStringLiteral("dump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QStringList lines = r.dialogLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith(QStringLiteral("error|Erro|O banco de dados recusou a alteração")),
                 qPrintable(lines[1]));
        QCOMPARE(r.dialogs()[1]["details"].toString(), QStringLiteral("disco cheio"));
        QCOMPARE(r.table(QStringLiteral("Historico")).size(), 0);
        QCOMPARE(r.table(QStringLiteral("Consolidado")).size(), 4);
        QCOMPARE(r.table(QStringLiteral("Cadastro")).size(), 1);
        QVERIFY(!QDir(db.folder()).exists(QStringLiteral("cópias de segurança")));
    }

    // The list shows one municipality at a time, the registered one first; Excluir asks and then
    // removes the survey with its strata; the workbook holds every survey of the list and their
    // strata; the printout goes to a PDF when there is no printer.
    void municipalitiesExcluirWorkbookAndPrintout() {
        test::TempDatabase db;
        test::registerMunicipality(3509502, QStringLiteral("Campinas"), QStringLiteral("SP"), 1,
                                   QStringLiteral("Maio"), QStringLiteral("2013"));
        const char* const surveys[] = {
            "(1, 3509502, 'Campinas', 'SP', '2012', 'Março', 4, 1.5, 2.0, 'Médio Risco')",
            "(2, 3549904, 'São José dos Campos', 'SP', '2012', 'Março', 4, 0.5, 0.7, 'Baixo Risco')",
            "(3, 3509502, 'Campinas', 'SP', '2012', 'Maio', 4, 4.5, 6.0, 'Alto Risco')",
            "(4, 3509502, 'Campinas', 'SP', '2011', 'Outubro', 4, 0.2, 0.2, 'Baixo Risco')"};
        for (const char* s : surveys)
            test::sqlExec(
                QStringLiteral("INSERT INTO Historico (Levantamento, CodigoMunicipio, Municipio, UF, Ano, "
                               "PeriodoDeExecucao, TotalEstratos, IIP, IB, SituacaoMunicipio) VALUES ") +
                QString::fromUtf8(s));
        for (int n = 1; n <= 4; ++n)
            for (int e = 1; e <= 2; ++e)
                test::sqlExec(
                    QStringLiteral("INSERT INTO HistoricoEstratos (Levantamento, Estrato, IIPaeg) VALUES "
                                   "(%1, %2, %3)")
                        .arg(n)
                        .arg(e)
                        .arg(n + e / 10.0));
        const QString pdf = QDir::current().filePath(QStringLiteral("documentos"));
        const auto r = test::replayInWorkWindow(QStringLiteral(
            "click @SpBtnHistorico\ninspect TFormHistorico.DBGridHistorico\n"
            "inspect TFormHistorico.ComboBoxMunicipio\n"
            "answer ok\nclick TFormHistorico.SpBtnExcel\n"
            "answer ok\nclick TFormHistorico.SpBtnImprimir\n"
            "select TFormHistorico.DBGridHistorico 1 0\nanswer no\nclick TFormHistorico.SpBtnExcluir\n"
            "answer yes\nclick TFormHistorico.SpBtnExcluir\ninspect TFormHistorico.DBGridHistorico\n"
            "choose TFormHistorico.ComboBoxMunicipio São José dos Campos - SP\n"
            "inspect TFormHistorico.DBGridHistorico\ndump\n"));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const auto rowsOf = [&](int nth) {
            QStringList out;
            for (const auto& row :
                 r.inspected(QStringLiteral("TFormHistorico.DBGridHistorico"), nth)["rows"].toArray())
                out << row.toArray()[0].toString() + QLatin1Char(' ') + row.toArray()[1].toString();
            return out;
        };
        // Campinas, the registered municipality, oldest first.
        QCOMPARE(rowsOf(0), QStringList({QStringLiteral("2011 Outubro"), QStringLiteral("2012 Março"),
                                         QStringLiteral("2012 Maio")}));
        QCOMPARE(r.inspected(QStringLiteral("TFormHistorico.ComboBoxMunicipio"))["items"].toArray(),
                 QJsonArray({QStringLiteral("Campinas - SP"), QStringLiteral("São José dos Campos - SP")}));
        QCOMPARE(rowsOf(1), QStringList({QStringLiteral("2011 Outubro"), QStringLiteral("2012 Maio")}));
        QCOMPARE(rowsOf(2), QStringList({QStringLiteral("2012 Março")}));
        QCOMPARE(r.table(QStringLiteral("Historico")).size(), 3);
        QCOMPARE(r.table(QStringLiteral("HistoricoEstratos")).size(), 6);
        for (const auto& s : r.table(QStringLiteral("HistoricoEstratos")))
            QVERIFY(s[QStringLiteral("Levantamento")].toInt() != 1);

        const QStringList lines = r.dialogLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0],
                 QStringLiteral("information|Korva|O arquivo será salvo como Histórico Campinas-SP na "
                                "pasta %1")
                     .arg(QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("documentos")))));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("information|Korva|Nenhuma impressora está configurada. O "
                                               "histórico foi gravado no arquivo")),
            qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("confirmation|Confirmação|Deletar este registro?"));
        QVERIFY(QFile::exists(pdf + QStringLiteral("/Histórico de levantamentos.pdf")));

        // The workbook, read back: the three surveys of Campinas as listed, and their six strata.
        const QString book = pdf + QStringLiteral("/Histórico Campinas-SP.xlsx");
        QCOMPARE(r.withKey(QStringLiteral("opened")).first()["opened"].toString(), book);
        const QMap<QString, QString> surveysSheet = sheetCells(book, 1);
        QCOMPARE(surveysSheet.value(QStringLiteral("A1")), QStringLiteral("Município"));
        QCOMPARE(surveysSheet.value(QStringLiteral("E2")), QStringLiteral("Outubro"));
        QCOMPARE(surveysSheet.value(QStringLiteral("E4")), QStringLiteral("Maio"));
        QCOMPARE(surveysSheet.value(QStringLiteral("J4")), QStringLiteral("4.5"));
        QCOMPARE(surveysSheet.value(QStringLiteral("P4")), QStringLiteral("Alto Risco"));
        QVERIFY(!surveysSheet.contains(QStringLiteral("A5")));
        const QMap<QString, QString> strataSheet = sheetCells(book, 2);
        // The strata in the order of their surveys in the list.
        QCOMPARE(strataSheet.value(QStringLiteral("D2")), QStringLiteral("Outubro"));
        QCOMPARE(strataSheet.value(QStringLiteral("H2")), QStringLiteral("4.1"));
        QCOMPARE(strataSheet.value(QStringLiteral("D7")), QStringLiteral("Maio"));
        QCOMPARE(strataSheet.value(QStringLiteral("H7")), QStringLiteral("3.2"));
        QVERIFY(!strataSheet.contains(QStringLiteral("A8")));
        // The situation cells in the colours of their classes, their texts readable on them.
        const auto coloured = colouredCells(book);
        QCOMPARE(coloured.size(), 3);
        for (const auto& [fill, text] : coloured)
            QVERIFY2(results::contrastRatio(fill, text) >= 4.5,
                     qPrintable(QStringLiteral("%1,%2,%3").arg(fill.red).arg(fill.green).arg(fill.blue)));
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
