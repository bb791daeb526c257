// The precision of the indices: ratio, linearised variance over blocks within strata, degrees of
// freedom, the 95 % intervals, design effect, coefficient of variation, their texts and the
// uncertain risk class. Expected figures worked out independently of the program.

#include "core/numbers/NumberText.h"
#include "core/package/PrecisionFile.h"
#include "core/survey/Precision.h"
#include "core/survey/SurveyPrecision.h"

#include <QtTest>
#include <cmath>

using namespace korva;
using namespace korva::results;

namespace {

// Three strata: four blocks of 40, three of 30, one of 25. Per block: buildings inspected,
// buildings with Ae. aegypti, positive containers.
struct Block {
    // Buildings inspected in the block; this is the denominator of both indices, so the
    // municipality's 114 is the sum of all eight values.
    long long inspected;
    // Buildings found with Ae. aegypti; sample() uses these as the numerators when asked for the
    // house index. They sum to 4, 4 and 0 per stratum, 8 in all.
    long long buildings;
    // Positive containers; sample() uses these as the numerators for the Breteau index. They sum
    // to 6, 6 and 0 per stratum, 12 in all.
    long long containers;
};
// Strata hold 4, 3 and 1 blocks. Totals are 45, 60 and 9 inspected, which gives the 8/114 and
// 12/114 ratios expected below. The single block of the third stratum is the "lonely stratum" that
// adds no degrees of freedom.
const QList<QList<Block>> kBlocks{
    {{10, 1, 2}, {12, 0, 0}, {8, 2, 3}, {15, 1, 1}}, {{20, 0, 0}, {18, 3, 5}, {22, 1, 1}}, {{9, 0, 0}}};
// Indexed in step with kBlocks, so both lists must keep the same length and order.
const QList<long long> kBlocksInStratum{40, 30, 25};

// Builds one stratum's sample: its total block count, then one (inspected, numerator) pair per
// block. The flag picks containers for the Breteau index or buildings for the house index.
StratumSample sample(const QList<Block>& blocks, long long inStratum, bool containers) {
    StratumSample s{inStratum, {}};
    for (const Block& b : blocks)
        s.blocks.append({b.inspected, containers ? b.containers : b.buildings});
    return s;
}

// The whole municipality as three stratum samples, in kBlocks order.
QList<StratumSample> survey(bool containers) {
    QList<StratumSample> out;
    for (int h = 0; h < kBlocks.size(); ++h)
        out.append(sample(kBlocks[h], kBlocksInStratum[h], containers));
    return out;
}

// The same survey as the results of its blocks (buildings with Ae. aegypti as "Outros", containers
// as type A1), each stratum's counts their sums.
QList<StratumBlocks> surveyByBlock() {
    // Each stratum is named by its 1-based position as text. That is why the third stratum's file
    // row reads "Estrato;3".
    QList<StratumBlocks> strata;
    for (int h = 0; h < kBlocks.size(); ++h) {
        StratumBlocks s{QString::number(h + 1), kBlocksInStratum[h], {}, {}};
        for (const Block& b : kBlocks[h]) {
            StratumCounts c;
            c.inspected = b.inspected;
            c.aegOutros = b.buildings;
            c.containers[0] = b.containers;
            s.blocks.append(c);
        }
        // Stratum totals are the block sums, for example 45 inspected, 4 buildings and 6
        // containers for the first. The tests below clear blocks or overwrite counts to mimic a
        // stratum typed as totals.
        s.counts = sumOfBlocks(s.blocks);
        strata.append(s);
    }
    return strata;
}

// Ratios compared to ten significant digits (the expected values carry ten decimals).
bool near(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

// Renders an absent figure as "-" in failure messages, and a present one with ten decimals.
QString optionalText(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 10) : QStringLiteral("-");
}

} // namespace

class TestPrecision : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test slot. It makes every expected text and file field below use a
    // comma, as in "7,0" and "1,39".
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

    // The kind is stored as an int and cast back to IndexKind in estimates().
    void estimates_data() {
        QTest::addColumn<QList<StratumSample>>("strata");
        QTest::addColumn<int>("kind");
        // ratio, standard error, degrees, lower, upper, design effect, coefficient of variation
        QTest::addColumn<QList<double>>("expected"); // NaN where there is none
        // NaN marks a figure that must be absent; estimates() tests it with isnan, since NaN never
        // compares equal.
        const double none = std::nan("");
        // Degrees are 8 blocks − 3 strata = 5. The ratio ± t·SE would give a negative lower bound,
        // so the bounds are asymmetric. They match a logit-scale interval: 0,0702 ±
        // 2,5706·0,02821/(0,0702·0,9298). Design effect 1,39 = 0,02821² / (0,0702·0,9298/114), and
        // the coefficient of variation is 0,02821/0,0702 = 0,402.
        QTest::newRow("municipality, house index: blocks − strata degrees, a lonely stratum adds nothing")
            << survey(false) << int(IndexKind::House)
            << QList<double>{8.0 / 114,    0.028210782642613882, 5,           0.0242362268,
                             0.1865442471, 1.3904294935,         0.4020036527};
        // The bounds are 0,10526 divided and multiplied by exp(2,5706·0,4549) ≈ 3,22, giving
        // 0,0327 and 0,3389. Here 0,4549 = SE/ratio is also the coefficient of variation.
        QTest::newRow("municipality, Breteau index on the log scale, no design effect")
            << survey(true) << int(IndexKind::Breteau)
            << QList<double>{12.0 / 114, 0.047882524382823435, 5, 0.0326925420, 0.3389253853,
                             none,       0.4548839816};
        // Four blocks give 3 degrees. The variance carries the correction 1 − 4/40 = 0,9.
        QTest::newRow("one stratum alone: n − 1 degrees")
            << QList<StratumSample>{sample(kBlocks[0], 40, false)} << int(IndexKind::House)
            << QList<double>{4.0 / 45,     0.04161530441985278, 3,           0.0186593953,
                             0.3335915124, 0.9622764228,        0.4681721747};
        // With 3 blocks in the stratum the 0,9 factor is dropped: 0,04162² / 0,9 = 0,04387², the
        // larger error here.
        QTest::newRow("more blocks taken than the stratum has: no finite population correction")
            << QList<StratumSample>{sample(kBlocks[0], 3, false)} << int(IndexKind::House)
            << QList<double>{4.0 / 45,     0.04386638249600229, 3,           0.0171067577,
                             0.3535368500, 1.0691960253,        0.4934968031};
        // Four of four blocks taken makes the correction 1 − 4/4 = 0. The variance is zero, so the
        // bounds, design effect and variation are all absent.
        QTest::newRow("every block of the stratum taken: no sampling error, no interval")
            << QList<StratumSample>{sample(kBlocks[0], 4, false)} << int(IndexKind::House)
            << QList<double>{4.0 / 45, 0, 3, none, none, none, none};
        // The third stratum's single block (9 inspected, 0 found) has 0 degrees. Unlike the
        // nothing-found rows, not even the zero bounds are given.
        QTest::newRow("one block: no degrees of freedom")
            << QList<StratumSample>{sample(kBlocks[2], 25, false)} << int(IndexKind::House)
            << QList<double>{0, 0, 0, none, none, none, none};
        // M = 22 buildings inspected over 2 blocks (1 degree). 1 − 0,025^(1/22) = 0,15437 is the
        // upper bound; the lower bound is 0 even though the variance is 0.
        QTest::newRow("nothing found, house index: [0; 1 − 0,025^(1/M)]")
            << QList<StratumSample>{{40, {{10, 0}, {12, 0}}}} << int(IndexKind::House)
            << QList<double>{0, 0, 1, 0, 0.15437251281557463, none, none};
        // −ln(0,025)/22 = 3,6889/22 = 0,16768, the Poisson-style bound for containers.
        QTest::newRow("nothing found, Breteau index: [0; −ln(0,025)/M]")
            << QList<StratumSample>{{40, {{10, 0}, {12, 0}}}} << int(IndexKind::Breteau)
            << QList<double>{0, 0, 1, 0, 0.16767633882336075, none, none};
        // Both blocks give 1/10 = 2/20 = 0,1, so the residuals and variance vanish. A nonzero
        // ratio with no spread gets no interval, unlike the zero case.
        QTest::newRow("the same ratio in every block: no spread, no interval")
            << QList<StratumSample>{{40, {{10, 1}, {20, 2}}}} << int(IndexKind::House)
            << QList<double>{0.1, 0, 1, none, none, none, none};
        // M = 0 would divide by zero in the nothing-found bounds; here the ratio is reported as 0
        // with no interval.
        QTest::newRow("nothing inspected")
            << QList<StratumSample>{{40, {{0, 0}, {0, 0}}}} << int(IndexKind::House)
            << QList<double>{0, 0, 1, none, none, none, none};
    }
    // The standard error is checked through sqrt(variance) and the degrees exactly. The four
    // optional figures are checked in column order 3–6: NaN demands an empty optional, anything
    // else a present value within near().
    void estimates() {
        QFETCH(QList<StratumSample>, strata);
        QFETCH(int, kind);
        QFETCH(QList<double>, expected);
        const Estimate e = estimateIndex(strata, IndexKind(kind));
        QVERIFY2(near(e.ratio, expected[0]), qPrintable(QString::number(e.ratio, 'g', 17)));
        QVERIFY2(near(std::sqrt(e.variance), expected[1]),
                 qPrintable(QString::number(std::sqrt(e.variance), 'g', 17)));
        QCOMPARE(e.degrees, int(expected[2]));
        const std::optional<double> actual[] = {e.lower, e.upper, e.designEffect, e.variation};
        for (int i = 0; i < 4; ++i) {
            const double want = expected[3 + i];
            const QString message = QStringLiteral("figure %1: %2, expected %3")
                                        .arg(3 + i)
                                        .arg(optionalText(actual[i]), QString::number(want, 'f', 10));
            QVERIFY2(std::isnan(want) ? !actual[i] : actual[i] && near(*actual[i], want),
                     qPrintable(message));
        }
    }

    // Two-sided 95 % Student t quantiles. Degree 5 gives the 2,5706 used above, and 11600 degrees
    // approach the normal 1,96.
    void tQuantiles() {
        QVERIFY(std::fabs(tQuantile95(1) - 12.7062047362) < 1e-9);
        QVERIFY(std::fabs(tQuantile95(5) - 2.5705818356) < 1e-9);
        QVERIFY(std::fabs(tQuantile95(30) - 2.0422724563) < 1e-9);
        QVERIFY(std::fabs(tQuantile95(11600) - 1.9601685117) < 1e-9);
    }

    // Texts are percentages with one decimal, 0,0702 → 7,0 with bounds 2,4 and 18,7. The design
    // effect takes two decimals and the variation is a percentage, 0,402 → 40,2.
    void textsAndUncertainClass() {
        const Estimate house = estimateIndex(survey(false), IndexKind::House);
        const EstimateTexts t = estimateTexts(house);
        QCOMPARE(t.withInterval(), QStringLiteral("7,0 (2,4 – 18,7)"));
        QCOMPARE(t.designEffect, QStringLiteral("1,39"));
        QCOMPARE(t.variation, QStringLiteral("40,2"));
        QCOMPARE(uncertainClass(house), std::optional<bool>(true)); // 2,4 is medium, 18,7 high

        const Estimate breteau = estimateIndex(survey(true), IndexKind::Breteau);
        QCOMPARE(estimateTexts(breteau).withInterval(), QStringLiteral("10,5 (3,3 – 33,9)"));
        // A Breteau estimate has no design effect, so its text is empty rather than a figure.
        QCOMPARE(estimateTexts(breteau).designEffect, QString());

        // Without an interval: the index alone, and no class uncertainty to tell.
        const Estimate lonely = estimateIndex({StratumSample{30, {{18, 3}}}}, IndexKind::House);
        QCOMPARE(estimateTexts(lonely).withInterval(), QStringLiteral("16,7"));
        QCOMPARE(uncertainClass(lonely), std::nullopt);
    }

    // A survey: each stratum's figures from its own blocks, the municipality's over every stratum; a
    // stratum typed as totals has its index but no interval, and then neither has the municipality.
    void surveyOfStrata() {
        QList<StratumBlocks> strata = surveyByBlock();
        SurveyPrecision p = surveyPrecision(strata);
        QCOMPARE(p.municipality.blocks, 8);
        QCOMPARE(p.municipality.inspected, 114);
        QVERIFY(p.municipality.estimable);
        QCOMPARE(estimateTexts(p.municipality.houseAeg).withInterval(), QStringLiteral("7,0 (2,4 – 18,7)"));
        QCOMPARE(estimateTexts(p.municipality.breteauAeg).withInterval(),
                 QStringLiteral("10,5 (3,3 – 33,9)"));
        QCOMPARE(p.municipality.risk, std::optional<Risk>(Risk::High));
        QCOMPARE(p.municipality.uncertain, std::optional<bool>(true));
        QCOMPARE(estimateTexts(p.strata[0].houseAeg).withInterval(), QStringLiteral("8,9 (1,9 – 33,4)"));
        QCOMPARE(p.strata[2].blocks, 1); // one block: its index alone
        QCOMPARE(estimateTexts(p.strata[2].houseAeg).withInterval(), QStringLiteral("0,0"));
        QCOMPARE(p.strata[2].uncertain, std::nullopt);

        // The third stratum typed as totals: 2 of 30 buildings positive.
        strata[2].blocks.clear();
        strata[2].counts = StratumCounts{};
        strata[2].counts.inspected = 30;
        strata[2].counts.aegTB = 2;
        p = surveyPrecision(strata);
        QVERIFY(!p.strata[2].estimable);
        QCOMPARE(estimateTexts(p.strata[2].houseAeg).withInterval(), QStringLiteral("6,7"));
        // One typed stratum is enough to make the municipality not estimable, though its index is
        // still given.
        QVERIFY(!p.municipality.estimable);
        QCOMPARE(p.municipality.inspected, 135); // 105 from blocks, 30 typed
        QCOMPARE(estimateTexts(p.municipality.houseAeg).withInterval(), QStringLiteral("7,4")); // 10 of 135
    }

    // The companion file: a row per stratum then the municipality's, empty where nothing can be
    // estimated; the overview reads the municipality's bounds and class back.
    void companionFile() {
        QList<StratumBlocks> strata = surveyByBlock();
        const QByteArray bytes = package::precisionBytes(surveyPrecision(strata));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6); // header, three strata, the municipality, and the last line's end
        QCOMPARE(lines[0], package::precisionHeader().join(QLatin1Char(';')));
        // The one-block stratum keeps its indices and risk class, but its bound, design-effect,
        // variation and uncertainty fields are empty.
        QCOMPARE(lines[3], QStringLiteral("Estrato;3;1;25;9;0,0;;;0,0;;;0,0;;;0,0;;;;;Baixo;"));
        QCOMPARE(lines[4],
                 QStringLiteral("Municipio;;8;;114;7,0;2,4;18,7;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;"
                                "1,39;40,2;Alto;Sim"));
        QCOMPARE(lines[5], QString());
        const package::PrecisionReading read = package::readPrecision(bytes);
        QVERIFY2(read.precision, qPrintable(read.reason));
        // Values come back as doubles parsed from the comma texts.
        QCOMPARE(read.precision->iip, 7.0);
        QCOMPARE(read.precision->iipLower, std::optional<double>(2.4));
        QCOMPARE(read.precision->iipUpper, std::optional<double>(18.7));
        QCOMPARE(read.precision->ib, 10.5);
        QCOMPARE(read.precision->ibLower, std::optional<double>(3.3));
        QCOMPARE(read.precision->ibUpper, std::optional<double>(33.9));
        QCOMPARE(read.precision->uncertain, std::optional<bool>(true));

        // A stratum typed as totals: its row and the municipality's say nothing of precision.
        strata[1].blocks.clear();
        const QStringList typed = QString::fromUtf8(package::precisionBytes(surveyPrecision(strata)).mid(3))
                                      .split(QStringLiteral("\r\n"));
        QCOMPARE(typed[2], QStringLiteral("Estrato;2;0;30;60;6,7;;;10,0;;;0,0;;;0,0;;;;;Alto;"));
        QCOMPARE(typed[4], QStringLiteral("Municipio;;0;;114;7,0;;;10,5;;;0,0;;;0,0;;;;;Alto;"));
        // Rejoining the split lines rebuilds the bytes without the byte order mark dropped by
        // mid(3). The reader must therefore accept a file without one.
        const package::PrecisionReading typedRead =
            package::readPrecision(typed.join(QStringLiteral("\r\n")).toUtf8());
        QVERIFY2(typedRead.precision, qPrintable(typedRead.reason));
        QCOMPARE(typedRead.precision->iipLower, std::nullopt);
        QCOMPARE(typedRead.precision->ibUpper, std::nullopt);
        QCOMPARE(typedRead.precision->uncertain, std::nullopt);
    }

    void companionThatDoesNotParse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Every case after the first starts with a valid header, so each one reaches the check it
        // names.
        const QByteArray header = package::precisionHeader().join(QLatin1Char(';')).toUtf8() + "\r\n";
        QTest::newRow("another file")
            << QByteArray("a;b\r\n") << "linha 1 do arquivo de precisão: o cabeçalho não é o esperado";
        QTest::newRow("no municipality")
            << header << "o arquivo de precisão não termina na linha do município";
        // The municipality line has 3 fields where the header has 21.
        QTest::newRow("a short line") << header + "Municipio;;8\r\n"
                                      << "linha 2 do arquivo de precisão: 3 campos; são 21";
        // "2.4" uses a point, which does not parse under the comma separator.
        QTest::newRow("bounds with a point")
            << header + "Municipio;;8;;114;7,0;2.4;18,7;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;1,39;40,2;Alto;"
                        "Sim\r\n"
            << "linha 2 do arquivo de precisão: os limites ou \"Incerta\" do município não se leem";
        // A single message covers unreadable bounds and inconsistent bounds or "Incerta".
        const QString bad =
            "linha 2 do arquivo de precisão: os limites ou \"Incerta\" do município não se leem";
        QTest::newRow("no municipal IIP")
            << header +
                   "Municipio;;8;;114;;2,4;18,7;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;1,39;40,2;Alto;Sim\r\n"
            << "linha 2 do arquivo de precisão: o IIP ou o IB do município não se leem";
        // A lower bound without an upper one is rejected.
        QTest::newRow("a lower bound alone")
            << header +
                   "Municipio;;8;;114;7,0;2,4;;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;1,39;40,2;Alto;Sim\r\n"
            << bad;
        // A Breteau lower bound of 11,0 lies above its index of 10,5.
        QTest::newRow("Breteau bounds that leave out the index")
            << header + "Municipio;;8;;114;7,0;2,4;18,7;10,5;11,0;33,9;0,0;0,0;3,2;0,0;0,0;3,2;1,39;40,2;"
                        "Alto;Sim\r\n"
            << bad;
        // "Sim" is given while both intervals are empty.
        QTest::newRow("uncertain without an interval")
            << header + "Municipio;;0;;114;7,0;;;10,5;;;0,0;;;0,0;;;;;Alto;Sim\r\n"
            << bad;
        QTest::newRow("uncertain neither Sim nor Não")
            << header +
                   "Municipio;;8;;114;7,0;2,4;18,7;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;1,39;40,2;Alto;S\r\n"
            << bad;
        // Without CR LF the format reason is reported, even though "Nivel" is not the header
        // either.
        QTest::newRow("lines ended by LF alone")
            << QByteArray("Nivel\n")
            << "o arquivo de precisão não é um CSV (UTF-8, \";\", linhas terminadas em CR LF)";
    }
    void companionThatDoesNotParse() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const package::PrecisionReading read = package::readPrecision(bytes);
        QVERIFY(!read.precision);
        QCOMPARE(read.reason, reason);
    }

    void uncertainOnlyWhenTheBoundsCrossAClass_data() {
        QTest::addColumn<QList<BlockRatio>>("blocks");
        QTest::addColumn<bool>("uncertain");
        // 2000 buildings a block, small spread: the interval stays inside one class.
        QTest::newRow("all within the high class")
            << QList<BlockRatio>{{2000, 200}, {2000, 210}, {2000, 190}, {2000, 205}} << false;
        // The upper bound 1 − 0,025^(1/6000) ≈ 0,06 % shows as 0,1 with one decimal.
        QTest::newRow("nothing found in many buildings: 0 to 0,1, low")
            << QList<BlockRatio>{{2000, 0}, {2000, 0}, {2000, 0}} << false;
        // 16 of 400 is 4 %, and the blocks range from 1 to 7 %.
        QTest::newRow("the bounds cross from medium to high")
            << QList<BlockRatio>{{100, 1}, {100, 6}, {100, 2}, {100, 7}} << true;
    }
    void uncertainOnlyWhenTheBoundsCrossAClass() {
        QFETCH(QList<BlockRatio>, blocks);
        QFETCH(bool, uncertain);
        // A single stratum of 1000 blocks holding the row's blocks; the correction is close to 1.
        const Estimate e = estimateIndex({{1000, blocks}}, IndexKind::House);
        QCOMPARE(uncertainClass(e), std::optional<bool>(uncertain));
    }
};

// Runs the slots with a core application only. The moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_GUILESS_MAIN(TestPrecision)
#include "tst_precision.moc"
