// The consolidated results as pure functions: one stratum's completion and indices with the
// worked stratum and its edge cases, the municipal totals and shares, the municipal indices, the
// risk classes and the statistics with their read-back order and fallbacks. Then "Cálculo" over a
// store: counts read from the file, negative counts refused, and whether the stored results are
// current.

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "core/survey/Calculation.h"
#include "core/survey/Consolidation.h"
#include "core/survey/Statistics.h"
#include "core/survey/Survey.h"
#include "fixture/Fixture.h"

#include <QtTest>

using namespace korva;
using namespace korva::results;

namespace {

// "P I aegTB aegOutros albTB albOutros A1 A2 B C D1 D2 E albContainers"
StratumCounts counts(const char* text) {
    // Splits the fourteen space-separated fields in the order shown above and converts each with
    // toLongLong. A field that is not a number becomes 0, so a typo in a data row reads as a zero
    // count rather than failing.
    const QStringList v = QString::fromLatin1(text).split(QLatin1Char(' '));
    // This only checks the field count in debug builds; a short row in a release build would index
    // past the end of the list.
    Q_ASSERT(v.size() == 14);
    StratumCounts c;
    c.programmed = v[0].toLongLong();
    c.inspected = v[1].toLongLong();
    c.aegTB = v[2].toLongLong();
    c.aegOutros = v[3].toLongLong();
    c.albTB = v[4].toLongLong();
    c.albOutros = v[5].toLongLong();
    // The container types take the fields from index 6 on, which leaves index 13 for the
    // albopictus containers read below.
    for (int i = 0; i < kContainerTypes; ++i)
        c.containers[i] = v[6 + i].toLongLong();
    c.albContainers = v[13].toLongLong();
    return c;
}

// "aegTotal albTotal containerTotal OK|Verifique"
QString completionText(const StratumCompletion& d) {
    // The two marks carry leading blanks, so they are turned into short words to keep the expected
    // rows readable. Any other mark is passed through verbatim, so an unexpected one shows up in
    // the failure message.
    QString mark = d.critica == okMark()          ? QStringLiteral("OK")
                   : d.critica == verifiqueMark() ? QStringLiteral("Verifique")
                                                  : d.critica;
    return QStringLiteral("%1 %2 %3 %4").arg(d.aegTotal).arg(d.albTotal).arg(d.containerTotal).arg(mark);
}

// Every Indices value as stored, in column order: TB Outros TB Outros loss IIPaeg IIPalb IBaeg
// IBalb A1 A2 B C D1 D2 E.
QString indicesText(const StratumIndices& x) {
    QStringList out;
    for (double v :
         {x.aegTB, x.aegOutros, x.albTB, x.albOutros, x.loss, x.iipAeg, x.iipAlb, x.ibAeg, x.ibAlb})
        out << QString::number(v, 'g', QLocale::FloatingPointShortest);
    for (double v : x.types)
        out << QString::number(v, 'g', QLocale::FloatingPointShortest);
    return out.join(QLatin1Char(' '));
}

QString dispersionText(const Dispersion& d) {
    // The Dispersion fields are already formatted texts, so they carry the comma separator chosen
    // in init().
    return QStringList{d.mean, d.variance, d.deviation, d.variation}.join(QLatin1Char(' '));
}

// A column of the stored row of one stratum.
QVariant stored(const char* table, int stratum, const char* column) {
    // The column name is double-quoted and the table name is inserted bare. Both come only from
    // fixed names in this file.
    return test::sqlValue(QStringLiteral("SELECT \"%1\" FROM %2 WHERE Estrato = %3")
                              .arg(QLatin1String(column), QLatin1String(table))
                              .arg(stratum));
}

} // namespace

class TestResults : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each expected text below that contains a decimal is
    // written with a comma.
    void init() { num::setDecimalSeparator(QLatin1Char(',')); }

    void marksKeepTheirBlanks() {
        // Both the blanks and the lengths are fixed: 21 characters for OK and 25 for Verifique.
        QCOMPARE(okMark(), QStringLiteral("                 OK !"));
        QCOMPARE(okMark().size(), 21);
        QCOMPARE(verifiqueMark(), QStringLiteral("              Verifique !"));
        QCOMPARE(verifiqueMark().size(), 25);
    }

    void stratum_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("indices");
        auto row = [](const char* name, const char* entered, const char* completion, const char* indices) {
            QTest::newRow(name) << QString::fromLatin1(entered) << QString::fromLatin1(completion)
                                << QString::fromLatin1(indices);
        };
        // A worked trace: aeg total is 1+8 = 9, alb total is 0+2 = 2, and the containers sum to
        // 2+3+4+0+1+0+1 = 11. The index IIPaeg is 9/270 = 3.3, IBaeg is 11/270 = 4.07, which gives
        // 4.1, and the loss is (300-270)/300 = 10. Each type share is taken of the 11 containers,
        // for example B = 4/11 = 36.4.
        row("worked stratum", "300 270 1 8 0 2 2 3 4 0 1 0 1 3", "9 2 11 OK",
            "0.4 3 0 0.7 10 3.3 0.7 4.1 1.1 18.2 27.3 36.4 0 9.1 0 9.1");
        // With inspected at 0 every index is 0 instead of a division by zero, while the loss is
        // the full 100.
        row("nothing entered yet", "300 0 0 0 0 0 0 0 0 0 0 0 0 0", "0 0 0 OK",
            "0 0 0 0 100 0 0 0 0 0 0 0 0 0 0 0");
        // When nothing is programmed, the loss denominator is zero and the loss is also 0.
        row("nothing programmed nor entered", "0 0 0 0 0 0 0 0 0 0 0 0 0 0", "0 0 0 OK",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
        row("all inspected", "400 400 1 0 0 0 1 0 0 0 0 0 0 0", "1 0 1 OK",
            "0.3 0 0 0 0 0.3 0 0.3 0 100 0 0 0 0 0 0");
        // Inspecting more than programmed would give a negative loss (-6.7), but the stored loss
        // is 0.
        row("more inspected than programmed", "300 320 0 0 0 0 0 0 0 0 0 0 0 0", "0 0 0 OK",
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
        row("containers equal to buildings", "8 8 1 1 0 0 0 0 2 0 0 0 0 0", "2 0 2 OK",
            "12.5 12.5 0 0 0 25 0 25 0 0 0 100 0 0 0 0");
        // Two aegypti buildings but only one container is the only row here marked Verifique.
        // Equal counts, as in the row above, are OK.
        row("one container fewer than buildings", "8 8 1 1 0 0 0 0 1 0 0 0 0 0", "2 0 1 Verifique",
            "12.5 12.5 0 0 0 25 0 12.5 0 0 0 100 0 0 0 0");
        row("halves and thirds", "3 3 2 0 0 0 1 1 1 0 0 0 0 0", "2 0 3 OK",
            "66.7 0 0 0 0 66.7 0 100 0 33.3 33.3 33.3 0 0 0 0");
        // Albopictus containers with no albopictus building still give OK. The IBalb is 3/100 = 3.
        row("albopictus containers without buildings", "100 100 0 0 0 0 0 0 0 0 0 0 0 3", "0 0 0 OK",
            "0 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0");
        // Negative counts are accepted: the same magnitude with a minus sign.
        row("negative count", "8 8 -1 0 0 0 0 0 0 0 0 0 0 0", "-1 0 0 OK",
            "-12.5 0 0 0 0 -12.5 0 0 0 0 0 0 0 0 0 0");
        // With no inspected buildings the building indices are 0, but the type shares are still
        // taken of the container total of 3, giving 1/3 = 33.3 each.
        row("counts without inspected buildings", "10 0 2 1 1 0 1 1 1 0 0 0 0 2", "3 1 3 OK",
            "0 0 0 0 100 0 0 0 0 33.3 33.3 33.3 0 0 0 0");
    }
    void stratum() {
        QFETCH(QString, entered);
        QFETCH(QString, completion);
        QFETCH(QString, indices);
        const StratumCounts c = counts(entered.toLatin1().constData());
        QCOMPARE(completionText(completeStratum(c)), completion);
        QCOMPARE(indicesText(stratumIndices(c)), indices);
    }

    // The stored value is the one-decimal percentage exactly: halves away from zero.
    void percentages_data() {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("1/400") << 1LL << 400LL << 0.3;
        // 249/2000 is 12.45 in decimal, and it must come out as 12.5. This checks that the half is
        // decided on the exact fraction, not on the nearest binary double.
        QTest::newRow("249/2000") << 249LL << 2000LL << 12.5;
        QTest::newRow("1/8") << 1LL << 8LL << 12.5;
        QTest::newRow("2/3") << 2LL << 3LL << 66.7;
        QTest::newRow("-1/400") << -1LL << 400LL << -0.3;
        QTest::newRow("1/-8") << 1LL << -8LL << -12.5;
        QTest::newRow("-1/-8") << -1LL << -8LL << 12.5;
        // A zero denominator yields 0 rather than infinity or NaN.
        QTest::newRow("zero denominator") << 5LL << 0LL << 0.0;
        // Checks that the numerator times 100 does not overflow, since the counts are 64-bit.
        QTest::newRow("large") << 2147483647LL << 3LL << 71582788233.3;
    }
    void percentages() {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(double, expected);
        QCOMPARE(percent(a, b), expected);
    }

    void totalsAndShares() {
        ConsolidatedTotals t;
        // The second stratum adds 1 B container and 1 E container, making 2, so the combined
        // container total is 11+2 = 13.
        for (const char* s : {"300 270 1 8 0 2 2 3 4 0 1 0 1 3", "100 90 0 1 0 0 0 0 1 0 0 0 1 0"}) {
            const StratumCounts c = counts(s);
            t.add(c, completeStratum(c));
        }
        QCOMPARE(t.strata, 2LL);
        QCOMPARE(t.programmed, 400LL);
        QCOMPARE(t.inspected, 360LL);
        QCOMPARE(t.containerTotal, 13LL);
        // Index 2 is type B (4+1) and index 6 is type E (1+1), following the column order of
        // counts().
        QCOMPARE(t.containers[2], 5LL);
        QCOMPARE(t.containers[6], 2LL);
        const auto shares = containerShareTexts(t);
        // Each share is one type of the 13: A1 2/13 = 15.4, A2 3/13 = 23.1, B 5/13 = 38.5, D1 1/13
        // = 7.7, E 2/13 = 15.4. Zero counts show "0,0" when the total is nonzero.
        QCOMPARE(QStringList(shares.begin(), shares.end()).join(QLatin1Char(' ')),
                 QStringLiteral("15,4 23,1 38,5 0,0 7,7 0,0 15,4"));

        // No containers anywhere: "0" each, not a division.
        ConsolidatedTotals none;
        const StratumCounts c = counts("300 270 0 0 0 0 0 0 0 0 0 0 0 0");
        none.add(c, completeStratum(c));
        const auto zeros = containerShareTexts(none);
        QCOMPARE(QStringList(zeros.begin(), zeros.end()).join(QLatin1Char(' ')),
                 QStringLiteral("0 0 0 0 0 0 0"));
    }

    void municipalIndex_data() {
        QTest::addColumn<qlonglong>("positives");
        QTest::addColumn<qlonglong>("inspected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IIP 9 of 270") << 9LL << 270LL << QStringLiteral("3,3");
        QTest::newRow("IB 11 of 270") << 11LL << 270LL << QStringLiteral("4,1");
        QTest::newRow("nothing found") << 0LL << 270LL << QStringLiteral("0,0");
        // A zero denominator shows a bare "0" instead of "0,0", unlike a zero numerator in the row
        // above.
        QTest::newRow("nothing inspected") << 5LL << 0LL << QStringLiteral("0");
        QTest::newRow("half") << 1LL << 400LL << QStringLiteral("0,3");
        // There is no cap at 100: 3/2 gives 150,0.
        QTest::newRow("over 100") << 3LL << 2LL << QStringLiteral("150,0");
    }
    void municipalIndex() {
        QFETCH(qlonglong, positives);
        QFETCH(qlonglong, inspected);
        QFETCH(QString, expected);
        QCOMPARE(municipalIndexText(positives, inspected), expected);
    }

    // The municipality's summary from the stored figures: municipal indices with one decimal, the
    // strata in each class of the house index and their shares of all strata with two.
    void summary_data() {
        QTest::addColumn<QList<long long>>("sums"); // positive buildings, positive containers, inspected
        QTest::addColumn<QList<double>>("indices"); // the house index of every stratum; -1: none
        QTest::addColumn<QString>("expected");      // IIP IB, then count/share per class
        QTest::newRow("one stratum in each class")
            << QList<long long>{9, 11, 270} << QList<double>{0.9, 1.0, 4.0}
            << "3,3 4,1 | 1 33,33 | 1 33,33 | 1 33,33";
        QTest::newRow("two low of three") << QList<long long>{1, 1, 400} << QList<double>{0, 0.5, 12.2}
                                          << "0,3 0,3 | 2 66,67 | 0 0,00 | 1 33,33";
        QTest::newRow("one of four") << QList<long long>{0, 0, 100} << QList<double>{0.3, 3.9, 1.0, 4.0}
                                     << "0,0 0,0 | 1 25,00 | 2 50,00 | 1 25,00";
        QTest::newRow("nothing inspected, no strata")
            << QList<long long>{5, 7, 0} << QList<double>{} << "0 0 | 0 0 | 0 0 | 0 0";
        QTest::newRow("a stratum without an index, one between two classes: in no class, yet counted")
            << QList<long long>{9, 11, 270} << QList<double>{-1, 0.95, 2.0}
            << "3,3 4,1 | 0 0,00 | 1 33,33 | 0 0,00";
        QTest::newRow("a half rounds away from zero")
            << QList<long long>{1, 3, 8} << QList<double>{0.2, 4, 5, 6, 7, 8, 9, 100}
            << "12,5 37,5 | 1 12,50 | 0 0,00 | 7 87,50";
    }
    void summary() {
        QFETCH(QList<long long>, sums);
        QFETCH(QList<double>, indices);
        QFETCH(QString, expected);
        // The stratum house indices start empty and are filled from the data row. The three sums
        // are positive buildings, positive containers and inspected.
        results::SummaryInput input{sums[0], sums[1], sums[2], {}};
        for (double iip : indices)
            input.houseIndices.append(iip < 0 ? std::nullopt : std::optional<double>(iip));
        const results::MunicipalSummary r = results::summarize(input);
        QStringList parts{r.iip + QLatin1Char(' ') + r.ib};
        // The classes are read in the order Low, Medium, High, matching indices 0, 1 and 2 of
        // riskClassOf.
        for (size_t i = 0; i < 3; ++i)
            parts << QString::number(r.classCounts[i]) + QLatin1Char(' ') + r.classShares[i];
        QCOMPARE(parts.join(QStringLiteral(" | ")), expected);
    }

    void riskClasses_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("expected"); // -1 none
        // The classes cover 0 to 0.9, 1.0 to 3.9, and 4.0 up. Values that fall between one-decimal
        // bounds, such as 0.95 and 3.95, or are negative get no class.
        const std::pair<const char*, int> cases[] = {{"0", 0},     {"0,0", 0},  {"0,9", 0},   {"0,95", -1},
                                                     {"1,0", 1},   {"3,9", 1},  {"3,95", -1}, {"4,0", 2},
                                                     {"150,0", 2}, {"-0,1", -1}};
        for (const auto& [shown, expected] : cases)
            QTest::newRow(shown) << QString::fromLatin1(shown) << expected;
    }
    void riskClasses() {
        QFETCH(QString, shown);
        QFETCH(int, expected);
        const auto risk = riskClassOf(num::parseFloat(shown));
        QCOMPARE(risk ? static_cast<int>(*risk) : -1, expected);
        // A stored index (a double) falls in the same class as its text.
        const auto stored = riskClassOf(static_cast<double>(num::parseFloat(shown)));
        QCOMPARE(stored ? static_cast<int>(*stored) : -1, expected);
    }

    void riskLook() {
        QCOMPARE(riskCaption(Risk::Low), QStringLiteral("Baixo Risco"));
        QCOMPARE(riskCaption(Risk::Medium), QStringLiteral("Médio Risco"));
        QCOMPARE(riskCaption(Risk::High), QStringLiteral("Alto Risco"));
        const Rgb green = riskColour(Risk::Low);
        const Rgb yellow = riskColour(Risk::Medium);
        const Rgb red = riskColour(Risk::High);
        // Components are compared as a list so that a failure prints all three at once.
        QCOMPARE(QList<int>({green.red, green.green, green.blue}), QList<int>({0, 128, 0}));
        QCOMPARE(QList<int>({yellow.red, yellow.green, yellow.blue}), QList<int>({255, 255, 0}));
        QCOMPARE(QList<int>({red.red, red.green, red.blue}), QList<int>({255, 0, 0}));
    }

    void dispersions_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("expected"); // mean variance deviation variation
        // The mean is 5.1/3 = 1.7. The variance divides by n-1: (0.25+2.89+1.44)/2 = 2.29, which
        // shows as 2,3. The deviation is 1,5, and the variation 88,2 equals 1.5/1.7 of the shown
        // values; the true values would give about 89,0.
        QTest::newRow("worked example") << QList<double>{1.2, 3.4, 0.5} << QStringLiteral("1,7 2,3 1,5 88,2");
        QTest::newRow("no rows") << QList<double>{} << QStringLiteral("0 0 0 0");
        // A single value gives a bare "0" for the variance and deviation, so there is no division
        // by n-1 = 0.
        QTest::newRow("one stratum") << QList<double>{2.5} << QStringLiteral("2,5 0 0 0,0");
        QTest::newRow("one Breteau 4.0") << QList<double>{4.0} << QStringLiteral("4,0 0 0 0,0");
        // A true variance of 0.04 shows 0,0: the deviation is then "0", not 0,2.
        QTest::newRow("variance shown 0,0")
            << QList<double>{1.0, 1.2, 1.4, 1.0, 1.2, 1.4} << QStringLiteral("1,2 0,0 0 0,0");
        // With a mean of 0 the variation is a bare "0" instead of a division by zero. The variance
        // is (1+1)/1 = 2,0.
        QTest::newRow("zero mean") << QList<double>{-1.0, 1.0} << QStringLiteral("0,0 2,0 1,4 0");
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << QStringLiteral("0,0 0,0 0 0");
    }
    void dispersions() {
        QFETCH(QList<double>, values);
        QFETCH(QString, expected);
        QCOMPARE(dispersionText(dispersion(values)), expected);
    }

    void statistics() {
        StatisticsInput in;
        in.positiveBuildings = 9;
        in.positiveContainers = 11;
        in.inspected = 270;
        in.iip = {1.2, 3.4, 0.5};
        in.ib = {4.0};
        // The risk is taken from the municipal IIP, 9/270 = 3,3, which is Medium, not from the
        // stratum dispersion.
        const Statistics s = computeStatistics(in);
        QCOMPARE(s.iipMunicipal, QStringLiteral("3,3"));
        QCOMPARE(dispersionText(s.iip), QStringLiteral("1,7 2,3 1,5 88,2"));
        QCOMPARE(s.risk, std::optional<Risk>(Risk::Medium));
        QCOMPARE(s.ibMunicipal, QStringLiteral("4,1"));
        QCOMPARE(dispersionText(s.ib), QStringLiteral("4,0 0 0 0,0"));

        // No strata and no totals: zeros everywhere, and a municipal IIP of 0 is low risk.
        const Statistics empty = computeStatistics({});
        QCOMPARE(empty.iipMunicipal, QStringLiteral("0"));
        QCOMPARE(dispersionText(empty.iip), QStringLiteral("0 0 0 0"));
        QCOMPARE(empty.risk, std::optional<Risk>(Risk::Low));
        QCOMPARE(empty.ibMunicipal, QStringLiteral("0"));
        QCOMPARE(dispersionText(empty.ib), QStringLiteral("0 0 0 0"));
    }

    // The banner classifies the municipal IIP as shown.
    void bannerBounds_data() {
        QTest::addColumn<qlonglong>("positives");
        QTest::addColumn<int>("expected");
        QTest::newRow("0,9") << 9LL << 0;
        QTest::newRow("1,0") << 10LL << 1;
        QTest::newRow("3,9") << 39LL << 1;
        QTest::newRow("4,0") << 40LL << 2;
        QTest::newRow("0,95 shown 1,0") << 95LL << 1; // 9.5 of 1000 is 0,95: shown rounded
    }
    void bannerBounds() {
        QFETCH(qlonglong, positives);
        QFETCH(int, expected);
        StatisticsInput in;
        in.positiveBuildings = positives;
        // Every row inspects 1000 buildings, so positives/10 is the index: 9 gives 0,9 and 40
        // gives 4,0. The 95 row uses 10000 to reach 0.95 exactly.
        in.inspected = positives == 95 ? 10000 : 1000;
        const Statistics s = computeStatistics(in);
        // Every shown municipal IIP in these rows must get a class.
        QVERIFY(s.risk);
        QCOMPARE(static_cast<int>(*s.risk), expected);
    }

    // "Cálculo" takes the counts as the file holds them when it runs (another program may have stored
    // newer ones since this one loaded the rows), after storing a count still pending in the grid.
    void calculationReadsTheStoredCounts() {
        test::TempDatabase db;
        test::addStrata({{1, 300}, {2, 431}});
        store::TDataModule1 d;
        test::sqlExec(
            QStringLiteral("UPDATE Consolidado SET ImoveisInspecionados = 270, ImoveisComAegOutros = 9, "
                           "DepositoAegA1 = 11 WHERE Estrato = 1"));
        // The record number is 1-based: record 2 is stratum 2, while rowValue(0) below reads
        // stratum 1.
        d.ADOTableConsolidado->setRecNo(2);
        d.ADOTableConsolidado->edit();
        d.ADOTableConsolidado->setInteger("ImoveisInspecionados", 400);
        d.ADOTableConsolidado->setInteger("ImoveisComAegTB", 4);
        // The stratum 2 result checked below, 4/400 = 1.0, only holds if the unposted grid edit
        // reached the file before the counts were read.
        calculate(d);
        // Stratum 1 gives 9/270 = 3.3 and 11/270 = 4.1, both from counts written behind the data
        // module's back.
        QCOMPARE(stored("Indices", 1, "IIPaeg").toDouble(), 3.3);
        QCOMPARE(stored("Indices", 1, "IBaeg").toDouble(), 4.1);
        QCOMPARE(stored("Indices", 2, "IIPaeg").toDouble(), 1.0);
        // The total is 270 from stratum 1 plus 400 from stratum 2.
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT TotalImoveisInspecionados FROM TotaisDoConsolidado"))
                     .toInt(),
                 670);
        // The window's cursor shows what was stored.
        QCOMPARE(d.ADOTableConsolidado
                     ->rowValue(0, d.ADOTableConsolidado->columnIndex(QStringLiteral("ImoveisInspecionados")))
                     .toInt(),
                 270);
        QCOMPARE(calculationState(readStoredCalculation(*d.ADOConnection1)), CalculationState::Current);
    }

    // Counts of buildings and containers are never negative: a stored one stops "Cálculo", naming the
    // stratum and the column, and nothing of the calculation is stored.
    void negativeCountStopsTheCalculation_data() {
        QTest::addColumn<QString>("column");
        QTest::newRow("inspected") << "ImoveisInspecionados";
        QTest::newRow("container type") << "DepositoAegB";
        QTest::newRow("albopictus containers") << "DepositoAlbTotal";
    }
    void negativeCountStopsTheCalculation() {
        QFETCH(QString, column);
        test::TempDatabase db;
        test::addStrata({{1, 300}, {2, 431}});
        // Only stratum 2 gets the negative value, so stratum 1, which comes first, is valid.
        test::sqlExec(QStringLiteral("UPDATE Consolidado SET %1 = -4000 WHERE Estrato = 2").arg(column));
        store::TDataModule1 d;
        try {
            calculate(d);
            // Reached only if calculate returns without throwing.
            QFAIL("a negative count was accepted");
        } catch (const KorvaError& e) {
            // On a mismatch the actual message is printed. Only the prefix is fixed, so any text
            // after the quoted column name is free.
            QVERIFY2(e.message().startsWith(QStringLiteral("O estrato 2 tem -4000 em '%1'").arg(column)),
                     qPrintable(e.message()));
        }
        // The absence of any totals row, Critica or index for the valid stratum 1 shows that
        // nothing is written for any stratum when one count is negative.
        QVERIFY(test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM TotaisDoConsolidado")).toInt() == 0);
        QVERIFY(stored("Consolidado", 1, "Critica").isNull());
        QVERIFY(stored("Indices", 1, "IIPaeg").isNull());
    }

    // Whether the stored results are those of the stored counts: never calculated, current, then
    // changed by a count, by an index typed over its computed value, or by a stratum added.
    void calculationStateOfTheStore() {
        test::TempDatabase db;
        test::addStrata({{1, 300}, {2, 431}});
        store::TDataModule1 d;
        // Reads the stored state through the connection on each call, so it sees the direct SQL
        // changes made below.
        const auto state = [&d] { return calculationState(readStoredCalculation(*d.ADOConnection1)); };
        QCOMPARE(state(), CalculationState::NeverCalculated);
        calculate(d);
        QCOMPARE(state(), CalculationState::Current);
        const QString changes[] = {
            QStringLiteral("UPDATE Consolidado SET ImoveisComAegTB = 1 WHERE Estrato = 2"),
            QStringLiteral("UPDATE Indices SET IIPaeg = 2.5 WHERE Estrato = 1"),
            QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (3, 10)"),
        };
        for (const QString& change : changes) {
            test::sqlExec(change);
            QCOMPARE(state(), CalculationState::ChangedSince);
            calculate(d);
            QCOMPARE(state(), CalculationState::Current);
        }
    }
};

// Runs the tests under QCoreApplication, which needs no display.
QTEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"
