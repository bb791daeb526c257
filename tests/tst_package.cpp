// The package file's bytes: 28 CR LF lines in Windows-1252, and the refusal of a character the
// code page cannot hold.

#include "common/KorvaError.h"
#include "common/NumberText.h"
#include "output/DataPackage.h"

#include <QtTest>

using namespace korva;

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

    // The computed part of the summary from the stored figures: municipal indices with one decimal,
    // class counts and their shares of all strata with two.
    void record_data() {
        QTest::addColumn<QList<long long>>("sums"); // positive buildings, positive containers, inspected
        QTest::addColumn<QList<int>>("classes");    // low, medium, high, all strata
        QTest::addColumn<QString>("expected");      // IIP IB, then count/share per class
        QTest::newRow("one stratum in each class") << QList<long long>{9, 11, 270} << QList<int>{1, 1, 1, 3}
                                                   << "3,3 4,1 | 1 33,33 | 1 33,33 | 1 33,33";
        QTest::newRow("two low of three") << QList<long long>{1, 1, 400} << QList<int>{2, 0, 1, 3}
                                          << "0,3 0,3 | 2 66,67 | 0 0,00 | 1 33,33";
        QTest::newRow("one of four") << QList<long long>{0, 0, 100} << QList<int>{1, 2, 1, 4}
                                     << "0,0 0,0 | 1 25,00 | 2 50,00 | 1 25,00";
        QTest::newRow("nothing inspected, no strata")
            << QList<long long>{5, 7, 0} << QList<int>{0, 0, 0, 0} << "0 0 | 0 0 | 0 0 | 0 0";
        QTest::newRow("a half rounds away from zero") << QList<long long>{1, 3, 8} << QList<int>{1, 0, 7, 8}
                                                      << "12,5 37,5 | 1 12,50 | 0 0,00 | 7 87,50";
    }
    void record() {
        QFETCH(QList<long long>, sums);
        QFETCH(QList<int>, classes);
        QFETCH(QString, expected);
        output::PackageFigures f;
        f.positiveBuildings = sums[0];
        f.positiveContainers = sums[1];
        f.inspected = sums[2];
        f.classCounts = {classes[0], classes[1], classes[2]};
        f.strata = classes[3];
        const output::PackageRecord r = output::packageRecord(f);
        QStringList parts{r.iip + QLatin1Char(' ') + r.ib};
        for (size_t i = 0; i < 3; ++i)
            parts << r.classCounts[i] + QLatin1Char(' ') + r.classShares[i];
        QCOMPARE(parts.join(QStringLiteral(" | ")), expected);
    }

    void twentyEightLinesInWindows1252() {
        QStringList texts{QStringLiteral("São José dos Campos"), QStringLiteral("SP"), QStringLiteral("3,3"),
                          QStringLiteral("4,1")};
        for (int i = 4; i < 24; ++i)
            texts << (i % 2 ? QString() : QString::number(i));
        texts << QStringLiteral("Março a € junho") << QStringLiteral("3549904");
        const QByteArray bytes = output::packageBytes(texts);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 29); // 28 lines and what follows the last line end
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 28; ++i)
            QVERIFY(lines[i].endsWith('\r'));
        QCOMPARE(lines[0], QByteArray("1\r"));
        QCOMPARE(lines[1], QByteArray("26\r"));
        QCOMPARE(lines[2], QByteArray("S\xe3o Jos\xe9 dos Campos\r"));
        QCOMPARE(lines[6], QByteArray("4\r"));
        QCOMPARE(lines[7], QByteArray("\r")); // an empty value is an empty line
        QCOMPARE(lines[26], QByteArray("Mar\xe7o a \x80 junho\r"));
        QCOMPARE(lines[27], QByteArray("3549904\r"));
        QCOMPARE(output::packageFileName(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ")),
                 QStringLiteral("Rio de Janeiro-RJ.korva"));
    }

    void characterOutsideTheCodePageNamesItsField() {
        QStringList texts(26);
        texts[24] = QStringLiteral("Łódź 2012");
        try {
            output::packageBytes(texts);
            QFAIL("no error");
        } catch (const KorvaError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("'Periodo'")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("'Ł'")), qPrintable(e.message()));
        }
        texts[24] = QStringLiteral("Chuva 🌧");
        QVERIFY_THROWS_EXCEPTION(KorvaError, output::packageBytes(texts));
        QVERIFY_THROWS_EXCEPTION(KorvaError, output::packageBytes(QStringList(25)));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
