// The package file's bytes: 28 CR LF lines in Windows-1252, and the refusal of a character the
// code page cannot hold; the record's fields checked before it is written.

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/DataPackage.h"

#include <QtTest>

using namespace korva;

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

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

    // A record with an empty or unreadable field is refused, naming the first; the container figures
    // may be empty.
    void recordChecked_data() {
        QTest::addColumn<int>("field"); // 0-based, in the package's order
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: the record makes a package
        QTest::newRow("as built") << -1 << QString() << QString();
        QTest::newRow("container count empty") << 10 << "" << QString();
        QTest::newRow("container share empty") << 11 << "  " << QString();
        QTest::newRow("blanks around a number") << 2 << " 3,3 " << QString();
        QTest::newRow("municipality empty")
            << 0 << " "
            << "O campo 'Municipio' está vazio: preencha-o, ou gere os dados de novo com \"Gerar dados para "
               "ORV\", antes de gravar o pacote.";
        QTest::newRow("IIP empty") << 2 << ""
                                   << "O campo 'IIP' está vazio: preencha-o, ou gere os dados de novo com "
                                      "\"Gerar dados para ORV\", antes de gravar o pacote.";
        QTest::newRow("period empty") << 24 << ""
                                      << "O campo 'Periodo' está vazio: preencha-o, ou gere os dados "
                                         "de novo com \"Gerar dados para ORV\", antes de gravar o "
                                         "pacote.";
        QTest::newRow("code empty") << 25 << ""
                                    << "O campo 'CodMun' está vazio: preencha-o, ou gere os dados de "
                                       "novo com \"Gerar dados para ORV\", antes de gravar o pacote.";
        QTest::newRow("IIP unreadable") << 2 << "1,2,3"
                                        << "'1,2,3' não é um valor numérico válido para o campo 'IIP'";
        QTest::newRow("IB with the point") << 3 << "4.1"
                                           << "'4.1' não é um valor numérico válido para o campo 'IB'";
        QTest::newRow("exponent") << 5 << "1e2"
                                  << "'1e2' não é um valor numérico válido para o campo 'E<0,9_%'";
        QTest::newRow("class count with decimals")
            << 4 << "1,5"
            << "'1,5' não é um número inteiro válido para o campo 'E<0,9_N°'";
        QTest::newRow("negative container count") << 10 << "-4000"
                                                  << "'-4000' não serve para o campo 'A1_N°': contagens, "
                                                     "índices e percentuais não podem ser negativos.";
        QTest::newRow("negative IIP")
            << 2 << "-223,9"
            << "'-223,9' não serve para o campo 'IIP': contagens, índices e percentuais "
               "não podem ser negativos.";
        QTest::newRow("code with letters")
            << 25 << "35x9904"
            << "'35x9904' não é um número inteiro válido para o campo 'CodMun'";
    }
    void recordChecked() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QStringList texts{QStringLiteral("São José dos Campos"), QStringLiteral("SP"), QStringLiteral("3,3"),
                          QStringLiteral("4,1")};
        for (int i = 4; i < 24; ++i)
            texts << (i % 2 ? QStringLiteral("33,33") : QStringLiteral("1"));
        texts << QStringLiteral("Março de 2012") << QStringLiteral("3549904");
        if (field >= 0)
            texts[field] = text;
        QCOMPARE(output::packageProblem(texts), problem);
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
