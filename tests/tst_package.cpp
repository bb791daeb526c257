// The package file's bytes: 28 CR LF lines in Windows-1252, and the refusal of a character the
// code page cannot hold.

#include "common/KorvaError.h"
#include "output/DataPackage.h"

#include <QtTest>

using namespace korva;

class TestPackage : public QObject {
    Q_OBJECT
private slots:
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
