// The package file's bytes: 28 CR LF lines in Windows-1252, and the refusal of a character the
// code page cannot hold; the record's fields checked before it is written, refused whenever the
// state overview would refuse the package; a package read back field for field; the code page.

#include "core/files/Windows1252.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/DataPackage.h"
#include "core/package/Package.h"
#include "core/package/PackageFormat.h"
#include "core/store/Schema.h"

#include <QtTest>

using namespace korva;

namespace {

// A record as built for São José dos Campos: one stratum in each class, every container figure.
QStringList builtRecord() {
    // Fields 0 to 3 are the municipality, the state, the IIP and the IB. Both numbers parse under
    // the decimal comma that initTestCase sets.
    QStringList texts{QStringLiteral("São José dos Campos"), QStringLiteral("SP"), QStringLiteral("3,3"),
                      QStringLiteral("4,1")};
    // Fields 4 to 23 alternate a count and a share. An even index gets "1" and an odd one "33,33",
    // so field 10, the first container count, holds "1" and field 11 holds "33,33".
    for (int i = 4; i < 24; ++i)
        texts << (i % 2 ? QStringLiteral("33,33") : QStringLiteral("1"));
    // The period and the code close the record at fields 24 and 25. That makes 26 texts in all,
    // the count readBackFieldForField checks against package::kFields.
    texts << QStringLiteral("Março de 2012") << QStringLiteral("3549904");
    return texts;
}

// The package as the reader gives it back, in the order of the fields: texts, whole numbers and
// numbers; an invalid value for an empty container figure.
QVariantList fieldsOf(const panorama::Package& p) {
    // The four leading texts come first so that index i of the list lines up with field i of the
    // record. readBackFieldForField relies on this when it walks both lists with one counter.
    QVariantList out{p.municipality, p.state, p.iip, p.ib};
    // Fields 4 to 9: each class's stratum count, wrapped with QVariant::fromValue so it keeps its
    // own type, followed by its share.
    for (size_t k = 0; k < 3; ++k)
        out << QVariant::fromValue(p.strata[k]) << p.strataShare[k];
    // Fields 10 to 23: a container figure without a value becomes an invalid QVariant. That is the
    // same value readBackFieldForField expects when readValue finds the text Empty.
    for (size_t k = 0; k < 7; ++k)
        out << (p.containers[k] ? QVariant::fromValue(*p.containers[k]) : QVariant())
            << (p.containerShare[k] ? QVariant(*p.containerShare[k]) : QVariant());
    // The period and the code close the list at indices 24 and 25.
    out << p.period << p.code;
    return out;
}

// Texts typed into fields: the field (0-based) and its text.
using Typed = QList<QPair<int, QString>>;

} // namespace

// QtTest runs the private slots in the order they are declared, initTestCase first. Each _data
// slot feeds the slot of the same name.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    // Every number text below spells decimals with a comma. Under this setting the IB row "4.1" in
    // recordChecked is refused rather than read as 4.1.
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

    // Traces the bytes: two header lines, "1" and "26", then the 26 values one per line, each
    // ended by CR LF.
    void twentyEightLinesInWindows1252() {
        QStringList texts{QStringLiteral("São José dos Campos"), QStringLiteral("SP"), QStringLiteral("3,3"),
                          QStringLiteral("4,1")};
        // An odd index gets an empty value and an even one its own number. So field 4 writes "4"
        // and field 5 an empty line, which lines[6] and lines[7] check.
        for (int i = 4; i < 24; ++i)
            texts << (i % 2 ? QString() : QString::number(i));
        texts << QStringLiteral("Março a € junho") << QStringLiteral("3549904");
        // The writer takes empty values without complaint; refusing empty fields is left to
        // packageProblem.
        const QByteArray bytes = output::packageBytes(texts);
        // Splitting on LF alone leaves the CR at the end of each piece, which is how every line
        // proves its CR LF ending.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 29); // 28 lines and what follows the last line end
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 28; ++i)
            QVERIFY(lines[i].endsWith('\r'));
        // Field i sits at lines[i + 2], after the two header lines.
        QCOMPARE(lines[0], QByteArray("1\r"));
        QCOMPARE(lines[1], QByteArray("26\r"));
        // Windows-1252 writes ã and é as the single bytes 0xE3 and 0xE9, not as UTF-8 pairs.
        QCOMPARE(lines[2], QByteArray("S\xe3o Jos\xe9 dos Campos\r"));
        QCOMPARE(lines[6], QByteArray("4\r"));
        QCOMPARE(lines[7], QByteArray("\r")); // an empty value is an empty line
        // The euro sign is the single byte 0x80 in Windows-1252.
        QCOMPARE(lines[26], QByteArray("Mar\xe7o a \x80 junho\r"));
        QCOMPARE(lines[27], QByteArray("3549904\r"));
        // The file name joins the municipality and the state with a hyphen and adds the .korva
        // extension.
        QCOMPARE(output::packageFileName(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ")),
                 QStringLiteral("Rio de Janeiro-RJ.korva"));
    }

    void characterOutsideTheCodePageNamesItsField() {
        // Twenty-six empty values, which the first test shows the writer accepts, so only the
        // period set below can make it throw.
        QStringList texts(26);
        texts[24] = QStringLiteral("Łódź 2012");
        try {
            output::packageBytes(texts);
            QFAIL("no error");
        } catch (const KorvaError& e) {
            // The message names the field by its column name and quotes the character it cannot
            // encode.
            QVERIFY2(e.message().contains(QStringLiteral("'Periodo'")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("'Ł'")), qPrintable(e.message()));
        }
        // A character outside the Basic Multilingual Plane, two UTF-16 units, is refused too.
        texts[24] = QStringLiteral("Chuva 🌧");
        QVERIFY_THROWS_EXCEPTION(KorvaError, output::packageBytes(texts));
        // A list of 25 values, one short of a record, is refused as well.
        QVERIFY_THROWS_EXCEPTION(KorvaError, output::packageBytes(QStringList(25)));
    }

    // A record with an empty or unreadable field is refused, naming the first; the container figures
    // may be empty.
    void recordChecked_data() {
        QTest::addColumn<int>("field"); // 0-based, in the package's order
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: the record makes a package
        // Field -1 leaves the record as built, which must make a package.
        QTest::newRow("as built") << -1 << QString() << QString();
        // Field 10 is the count of container type A1 and field 11 its share. Both may be empty,
        // and a share of blanks alone counts as empty.
        QTest::newRow("container count empty") << 10 << "" << QString();
        QTest::newRow("container share empty") << 11 << "  " << QString();
        // Blanks around a number are trimmed before it is read, so " 3,3 " is accepted.
        QTest::newRow("blanks around a number") << 2 << " 3,3 " << QString();
        // A municipality of one blank is empty too. Emptiness gets its own message, which tells
        // how to generate the data again.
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
        // With the comma as separator, a second comma makes the text unreadable.
        QTest::newRow("IIP unreadable") << 2 << "1,2,3"
                                        << "'1,2,3' não é um valor numérico válido para o campo 'IIP'";
        // The point is not taken as a decimal separator here, because initTestCase set the comma.
        QTest::newRow("IB with the point") << 3 << "4.1"
                                           << "'4.1' não é um valor numérico válido para o campo 'IB'";
        QTest::newRow("exponent") << 5 << "1e2"
                                  << "'1e2' não é um valor numérico válido para o campo 'E<0,9_%'";
        // Class counts are whole: "1,5" is a readable number but not an integer, so it gets the
        // integer message, not the numeric one.
        QTest::newRow("class count with decimals")
            << 4 << "1,5"
            << "'1,5' não é um número inteiro válido para o campo 'E<0,9_N°'";
        // A negative figure is readable but refused with its own message, which names the rule.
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
        // A long text typed is quoted by its first 40 characters.
        QTest::newRow("long negative count")
            << 10 << "-" + QString(60, QLatin1Char('4'))
            << "'-" + QString(39, QLatin1Char('4')) +
                   "…' não serve para o campo 'A1_N°': contagens, índices e percentuais não podem ser "
                   "negativos.";
        // The quote keeps the first 40 characters and adds an ellipsis: "1," and 38 fives make 40.
        QTest::newRow("long count with decimals")
            << 4 << "1," + QString(60, QLatin1Char('5'))
            << "'1," + QString(38, QLatin1Char('5')) +
                   "…' não é um número inteiro válido para o campo 'E<0,9_N°'";
        // Sixty x's are quoted as their first forty.
        QTest::newRow("long share unreadable")
            << 5 << QString(60, QLatin1Char('x'))
            << "'" + QString(40, QLatin1Char('x')) +
                   "…' não é um valor numérico válido para o campo 'E<0,9_%'";
    }

    // Starts from the valid record, so only the field changed by the row can be at fault. It then
    // compares packageProblem's text, which is empty when the record makes a package.
    void recordChecked() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QStringList texts = builtRecord();
        // A field of -1 marks the row that changes nothing.
        if (field >= 0)
            texts[field] = text;
        QCOMPARE(output::packageProblem(texts), problem);
    }

    // "Gerar" refuses every package the state overview would refuse, naming the first field at
    // fault, and keeps taking what the overview reads.
    void refusedWhereTheOverviewRefuses_data() {
        // Each row types one or more (field, text) pairs over the valid record.
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("problem"); // empty: both take the package
        // An IIP above 100 is refused with the maximum named. The top value 100 itself is accepted
        // in a later row.
        QTest::newRow("more positive buildings than inspected")
            << Typed{{2, "669,5"}} << "'669,5' não serve para o campo 'IIP': o valor máximo é 100.";
        // Twenty digits hold more than a 64-bit count can.
        QTest::newRow("count beyond what a number holds")
            << Typed{{10, "99999999999999999999"}}
            << "'99999999999999999999' é grande demais para o campo 'A1_N°'";
        // A 1 followed by 400 zeros exceeds the largest double. The quote keeps "1" and 39 zeros,
        // 40 characters.
        QTest::newRow("share beyond any number")
            << Typed{{5, "1" + QString(400, QLatin1Char('0'))}}
            << "'1" + QString(39, QLatin1Char('0')) + "…' é grande demais para o campo 'E<0,9_%'";
        // A no-break space is not trimmed as an ordinary blank is, so "5" followed by it is not an
        // integer.
        QTest::newRow("a blank the overview does not skip")
            << Typed{{12, QStringLiteral("5\u00A0")}}
            << QStringLiteral("'5\u00A0' não é um número inteiro válido para o campo 'A2_N°'");
        QTest::newRow("code of six digits")
            << Typed{{25, "354990"}}
            << "'354990' não serve para o campo 'CodMun': o código de um município tem 7 dígitos.";
        QTest::newRow("code of no municipality")
            << Typed{{25, "9999999"}}
            << "'9999999' não serve para o campo 'CodMun': nenhum município da lista tem este código.";
        QTest::newRow("state of another municipality")
            << Typed{{1, "RJ"}}
            << "'RJ' não serve para o campo 'UF': o município 3549904 (São José dos Campos) é de SP.";
        // Fields 4, 6 and 8 are the three class counts. All zero means no stratum in any class,
        // which is refused even though each value alone is valid.
        QTest::newRow("no stratum in any class")
            << Typed{{4, "0"}, {6, "0"}, {8, "0"}}
            << "Os campos 'E<0,9_N°', '1<E<3,9_N°' e 'E>4_N°' estão em 0: nenhum estrato está numa classe "
               "de risco. Calcule os resultados com \"Cálculo\" e gere os dados de novo com \"Gerar "
               "dados para ORV\" antes de gravar o pacote.";
        // The two characters Ã and § encode in Windows-1252 to a byte pair that also forms one
        // UTF-8 character. The reader could therefore take the file for UTF-8, so the writer
        // refuses it.
        QTest::newRow("a text garbled from UTF-8, that the overview would take for UTF-8")
            << Typed{{24, "MarÃ§o de 2012"}}
            << "O campo 'Periodo' contém 'Ã§', que no arquivo do pacote (Windows-1252) seria lido como um "
               "caractere em UTF-8; corrija o texto e gere de novo.";
        QTest::newRow("a line break")
            << Typed{{0, "São José\ndos Campos"}}
            << "O campo 'Municipio' contém uma quebra de linha, que o arquivo do pacote não comporta; "
               "corrija o texto e gere de novo.";
        // U+0081 is at one of the five positions Windows-1252 leaves undefined, which
        // windows1252BothWays counts.
        QTest::newRow("a byte the code page leaves undefined")
            << Typed{{24, QStringLiteral("Março\u0081")}}
            << QStringLiteral("O campo 'Periodo' contém o caractere '\u0081', que o arquivo do pacote "
                              "(Windows-1252) não comporta; corrija o texto e gere de novo.");
        // Field 13, the share of A2, carries 70002 characters. That alone pushes the package past
        // kMaxBytes, 65536.
        QTest::newRow("larger than a package")
            << Typed{{13, "0," + QString(70000, QLatin1Char('0'))}}
            << "O pacote teria 70163 bytes; um pacote tem no máximo 65536 (64 KiB): encurte o campo 'A2_%'.";
        // Every value sits at a limit yet is accepted: IIP exactly 100, a count of 2^53, and tabs
        // and blanks around values, the code included.
        QTest::newRow("the largest IIP, the largest count, blanks and tabs")
            << Typed{{2, "100"}, {10, "9007199254740992"}, {3, " \t4,1\t"}, {1, " SP"}, {25, "3549904 "}}
            << QString();
        // Accented letters, the ordinal sign, the en dash and the euro sign all exist in
        // Windows-1252. The state and the code change together so they still agree.
        QTest::newRow("accents, the euro sign and an ordinal")
            << Typed{{0, "Niterói"}, {1, "RJ"}, {25, "3303302"}, {24, "2º ciclo – € Março"}} << QString();
    }
    // Checks that writer and reader agree. A record packageProblem accepts must encode and be read
    // back. A record it refuses must either fail to encode or be refused by readPackage.
    void refusedWhereTheOverviewRefuses() {
        QFETCH(Typed, typed);
        QFETCH(QString, problem);
        QStringList texts = builtRecord();
        for (const auto& [field, text] : typed)
            texts[field] = text;
        QCOMPARE(output::packageProblem(texts), problem);
        QByteArray bytes;
        try {
            bytes = output::packageBytes(texts);
        } catch (const KorvaError&) {
            QVERIFY(!problem.isEmpty()); // a character the file cannot hold is never written
            return;
        }
        const panorama::PackageReading read = panorama::readPackage(bytes);
        // The reader accepts the bytes exactly when packageProblem found nothing; otherwise the
        // reader's reason is printed.
        QVERIFY2(read.package.has_value() == problem.isEmpty(), qPrintable(read.reason));
    }

    // A package written comes back field for field: each text as typed, each number the value that
    // the writer's rule reads from its text, each empty container figure missing.
    void readBackFieldForField_data() {
        // Each row gives the 26 field texts.
        QTest::addColumn<QStringList>("texts");
        // The 26 texts between bars.
        const auto texts = [](const char* bars) { return QString::fromUtf8(bars).split(QLatin1Char('|')); };
        QTest::newRow("survey with results")
            << texts("São José dos Campos|SP|1,3|1,4|2|50|2|50|0|0|2|13,3|4|26,7|5|33,3|0|0|1|6,7|0|0|3|20|"
                     "Março de 2012|3549904");
        // Fields 10 to 23 are empty: the container figures of a survey never totalled.
        QTest::newRow("containers never totalled")
            << texts("Rio de Janeiro|RJ|0|0|1|100|0|0|0|0|||||||||||||||Janeiro de 2024|3304557");
        // " 12,5" keeps its blank in the text, but the number read back from it is 12.5.
        QTest::newRow("names with accents, blanks around a number")
            << texts("São João da Boa Vista|SP| 12,5|37,5|1|12,5|0|0|7|87,5|1|100|0|0|0|0|0|0|0|0|0|0|0|0|"
                     "Março a junho – 2º ciclo €|3549102");
    }
    // Rebuilds, for each field, what the reader should return, using the writer's own readValue
    // rule on the text. It then compares both type and value.
    void readBackFieldForField() {
        QFETCH(QStringList, texts);
        QCOMPARE(texts.size(), package::kFields);
        QCOMPARE(output::packageProblem(texts), QString());
        const panorama::PackageReading read = panorama::readPackage(output::packageBytes(texts));
        QVERIFY2(read.package, qPrintable(read.reason));
        const QVariantList back = fieldsOf(*read.package);
        for (int i = 0; i < package::kFields; ++i) {
            const package::Field& field = package::field(i);
            // Text fields come back exactly as typed.
            QVariant expected = texts[i];
            // A code comes back as the int value of its text.
            if (field.kind == package::Kind::Code) {
                expected = texts[i].toInt();
            } else if (field.kind == package::Kind::Count || field.kind == package::Kind::Number) {
                // Spelling::Written reads the text as the writer's rule does, so the expected
                // value follows the same rule as the file.
                const package::Value v = package::readValue(field, texts[i], package::Spelling::Written);
                // An empty container figure reads as Empty and must come back as an invalid
                // QVariant. Counts must come back as qint64 and other numbers as double.
                if (v.status == package::Value::Empty)
                    expected = QVariant();
                else if (field.kind == package::Kind::Count)
                    expected = QVariant::fromValue(static_cast<qint64>(v.value));
                else
                    expected = v.value;
            }
            // Comparing metaType as well as value rejects a count returned as a double, or a
            // number returned as text, with the same value.
            QVERIFY2(back[i].metaType() == expected.metaType() && back[i] == expected,
                     qPrintable(field.column + ": " + back[i].toString() + " != " + expected.toString()));
        }
    }

    // Each field is a column of the ORV table, of the type its kind needs; the text columns have a
    // length the build checks against.
    void fieldsAreTheOrvColumns() {
        // The package fields are tied to the ORV table of the store schema, one column per field
        // and no more.
        const store::TableDef* orv = store::findTable(QStringLiteral("ORV"));
        QVERIFY(orv);
        QCOMPARE(orv->columns.size(), package::kFields);
        for (const package::Field& field : package::fields()) {
            const auto column =
                std::find_if(orv->columns.begin(), orv->columns.end(),
                             [&](const store::ColumnDef& c) { return c.name == field.column; });
            QVERIFY2(column != orv->columns.end(), qPrintable(field.column));
            // Count maps to Integer, Number to Floating, and any other kind, text or code, to
            // Text.
            const store::ColumnType type = field.kind == package::Kind::Count    ? store::ColumnType::Integer
                                           : field.kind == package::Kind::Number ? store::ColumnType::Floating
                                                                                 : store::ColumnType::Text;
            QVERIFY2(column->type == type, qPrintable(field.column));
            // A length is given for text columns and for no others.
            QVERIFY2((field.length > 0) == (type == store::ColumnType::Text), qPrintable(field.column));
        }
    }

    // The code page: every byte it defines decodes to a character that encodes back to that byte;
    // the five it leaves undefined decode to U+FFFD, which nothing encodes to.
    void windows1252BothWays() {
        // Each of the 256 bytes is decoded on its own and checked.
        int undefined = 0;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString c = windows1252::decode(QByteArrayView(&byte, 1));
            // An undefined byte decodes to U+FFFD and is not encoded back.
            if (!windows1252::defined(static_cast<unsigned char>(b))) {
                ++undefined;
                QCOMPARE(c, QString(QChar(0xFFFD)));
                continue;
            }
            // A defined byte decodes to a character that encode turns back into that same single
            // byte.
            QCOMPARE(windows1252::encode(c, QStringLiteral("x")), QByteArray(1, byte));
        }
        // Exactly five bytes are undefined.
        QCOMPARE(undefined, 5);
        // The range 0x80 to 0x9F holds printable characters in this code page, such as the euro
        // sign, Š and Ÿ.
        QCOMPARE(windows1252::decode("\x80\x8a\x9f\xe7"), QStringLiteral("€ŠŸç"));
        // The C1 controls the code page replaces, and characters beyond it, are refused whole.
        QCOMPARE(windows1252::firstUnencodable(QStringLiteral("a\u0080")), QStringLiteral("\u0080"));
        // The emoji, two UTF-16 units, is returned whole, not half of it.
        QCOMPARE(windows1252::firstUnencodable(QStringLiteral("Chuva 🌧!")), QStringLiteral("🌧"));
        // The en dash and the closing curly quote are in the code page, so nothing is returned.
        QCOMPARE(windows1252::firstUnencodable(QStringLiteral("São José € – ”")), QString());
    }
};

// Runs without a GUI. The moc file is included because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
