// The state overview's engine: a package read back field for field, one reason per refused file,
// a folder of mixed files into one table, the summary per state, the CSV file, the workbook and
// the command korva-panorama with its exit status.

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/panorama/Panorama.h"
#include "core/panorama/PanoramaWorkbook.h"
#include "fixture/Fixture.h"
#include "fixture/Packages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using namespace korva::panorama;

namespace {

using test::colouredCells;
using test::textsOf;
using test::workbookPart;

// A fixed time given to writePackage. Packages of the same municipality are told apart by it, and
// offsets such as addDays(-30) make the older ones that are superseded.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);

// The default valid package: one stratum in each class and 3, 0, 6, 1, 0, 0 and 2 positive
// containers, 12 in all. Its shares therefore read 25, 0, 50, 8,3, 0, 0 and 16,7.
test::SurveyFigures campinas() {
    return {QStringLiteral("Campinas"),
            QStringLiteral("SP"),
            QStringLiteral("3509502"),
            QStringLiteral("3,3"),
            QStringLiteral("4,1"),
            {1, 1, 1},
            std::array<int, 7>{3, 0, 6, 1, 0, 0, 2}};
}

// The package's lines 1-28 as texts (without line ends), to damage one of them.
QList<QByteArray> linesOf(const test::SurveyFigures& s) {
    // Splitting the written bytes on LF gives 29 pieces, the last one empty after the final line
    // end.
    QList<QByteArray> lines = output::packageBytes(test::packageTexts(s)).split('\n');
    // Dropping that empty piece leaves the 28 lines.
    lines.removeLast();
    // Each line loses its CR, so a test can replace one line's text whole.
    for (QByteArray& l : lines)
        l.chop(1);
    return lines;
}
// Reassembles the lines with CR LF, the last line ended too, as the writer does.
QByteArray joined(const QList<QByteArray>& lines) {
    return lines.join("\r\n") + "\r\n";
}

const QString kNoStrata = QStringLiteral(
    "linhas 7, 9 e 11: nenhum estrato nas três classes de risco; o levantamento não tem estratos ou os seus "
    "resultados não foram calculados: gere o pacote de novo depois do \"Cálculo\"");

// Returns "<read>" for a package that is read, so a row expecting a reason fails with a visible
// value rather than an empty one.
QString reasonFor(const QByteArray& bytes) {
    const PackageReading r = readPackage(bytes);
    return r.package ? QStringLiteral("<read>") : r.reason;
}

// exit stays -1 unless the process exits normally. errors holds standard error split into its
// non-empty lines.
struct CommandRun {
    int exit = -1;
    QString out;
    QStringList errors;
};

// Runs the built korva-panorama, whose path KORVA_PANORAMA gives, in the users' environment, and
// waits up to a minute.
CommandRun panoramaCommand(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(test::usersEnvironment());
    p.start(QStringLiteral(KORVA_PANORAMA), args);
    p.waitForFinished(60000);
    CommandRun run;
    // A crash leaves exit at -1, so no comparison against 0, 1 or 2 can pass by chance.
    run.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    // Standard error is read as UTF-8 and split by line, one problem per line as the command
    // prints them.
    run.errors = QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Runs a shell line (bash), for what only a shell shows: how it reads a quoted name.
int shell(const QString& line) {
    QProcess bash;
    bash.setProcessEnvironment(test::usersEnvironment());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    bash.waitForFinished(30000);
    return bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
}

} // namespace

// QtTest runs these slots in declaration order. Each slot that writes files uses its own
// QTemporaryDir.
class TestPanorama : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // In the users' locale, the C library's too: the workbook's numbers must not follow it.
        test::useUsersLocale();
        // The texts typed below use the decimal comma, while the workbook's stored numbers are
        // checked to use a point.
        num::setDecimalSeparator(QLatin1Char(','));
    }

    // ---- One package

    void packagesComeBackFieldForField_data() {
        // Selects the figures: 0 is Campinas as built, 1 a Rio survey without results, 2 Campinas
        // changed to São José dos Campos, 3 Campinas with other strata and containers.
        QTest::addColumn<int>("survey");
        // The package's 26 texts: shares of strata with two decimals, of containers with one, in the
        // general form ("33,33", "25").
        QTest::addColumn<QString>("texts");
        // One stratum in each class; 3, 0, 6, 1, 0, 0 and 2 of 12 containers (1/12 = 8.33 %,
        // 2/12 = 16.67 %).
        QTest::newRow("results by stratum")
            << 0
            << "Campinas|SP|3,3|4,1|1|33,33|1|33,33|1|33,33|3|25|0|0|6|50|1|8,3|0|0|0|0|2|16,7|"
               "Janeiro de 2024|3509502";
        // No container figures are given to test::survey, which leaves fields 10 to 23 empty.
        QTest::newRow("survey without results: empty container lines")
            << 1 << "Rio de Janeiro|RJ|0|0|1|100|0|0|0|0|||||||||||||||Janeiro de 2024|3304557";
        // 3 and 5 of 8 strata.
        QTest::newRow("accents and the euro sign in Windows-1252")
            << 2
            << "São José dos Campos|SP|12,5|4,1|0|0|3|37,5|5|62,5|3|25|0|0|6|50|1|8,3|0|0|0|0|2|16,7|"
               "Março a € junho|3549904";
        // 2 and 1 of 3 strata; 1 of 3 containers each of three types.
        QTest::newRow("two low strata of three, one of four")
            << 3
            << "Campinas|SP|3,3|4,1|2|66,67|0|0|1|33,33|1|33,3|1|33,3|1|33,3|0|0|0|0|0|0|0|0|"
               "Janeiro de 2024|3509502";
    }
    // Checks the writer's 26 texts first, then reads the written bytes back and checks that
    // textsOf rebuilds the same texts. A failure therefore points to either the writer or the
    // reader.
    void packagesComeBackFieldForField() {
        QFETCH(int, survey);
        QFETCH(QString, texts);
        test::SurveyFigures s = campinas();
        if (survey == 1) {
            s = test::survey(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"),
                             QStringLiteral("3304557"), QStringLiteral("0"), QStringLiteral("0"), {1, 0, 0});
        } else if (survey == 2) {
            // Strata 0, 3 and 5 of 8 give shares 0, 37,5 and 62,5.
            s.name = QStringLiteral("São José dos Campos");
            s.code = QStringLiteral("3549904");
            s.period = QStringLiteral("Março a € junho");
            s.iip = QStringLiteral("12,5");
            s.strata = {0, 3, 5};
        } else if (survey == 3) {
            // Strata 2, 0 and 1 of 3 give 66,67, 0 and 33,33. One container in each of three types
            // gives 33,3 each.
            s.strata = {2, 0, 1};
            s.containers = std::array<int, 7>{1, 1, 1, 0, 0, 0, 0};
        }
        // The writer's texts are compared before any reading.
        QCOMPARE(test::packageTexts(s).join(QLatin1Char('|')), texts);
        const PackageReading r = readPackage(output::packageBytes(test::packageTexts(s)));
        QVERIFY2(r.package, qPrintable(r.reason));
        // textsOf rebuilds the texts from the package read, so every count and share spelling must
        // survive the round trip.
        QCOMPARE(textsOf(*r.package).join(QLatin1Char('|')), texts);
    }

    // Numbers with either separator; line ends LF or CR LF, the last one optional; blanks around
    // numbers; counts written as whole decimals.
    void lenientWhereTheFileCarriesNoLocale() {
        // Each change below is one the reader accepts, though the writer never writes it.
        QList<QByteArray> lines = linesOf(campinas());
        lines[4] = "3.3";
        lines[5] = " 4,1 ";
        lines[6] = "1,0";
        lines[7] = "33.33";
        // Three endings are tried: LF without a final line end, LF with one, and CR LF.
        const QByteArray lf = lines.join("\n");
        for (const QByteArray& bytes : {lf, lf + "\n", joined(lines)}) {
            const PackageReading r = readPackage(bytes);
            QVERIFY2(r.package, qPrintable(r.reason));
            QCOMPARE(r.package->iip, 3.3);
            QCOMPARE(r.package->ib, 4.1);
            QCOMPARE(r.package->strata[0], qint64(1));
            QCOMPARE(r.package->strataShare[0], 33.33);
        }
        // The IIP may be exactly 100, the top of its range.
        lines[4] = "100";
        QVERIFY(readPackage(joined(lines)).package);
    }

    void refusedWithOneReason_data() {
        QTest::addColumn<int>("line"); // 1-based; 0 for the whole file
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("IIP not a number") << 5 << QByteArray("x") << "linha 5: 'x' não é um número";
        QTest::newRow("two separators") << 8 << QByteArray("1,2.3") << "linha 8: '1,2.3' não é um número";
        QTest::newRow("exponent") << 6 << QByteArray("1e3") << "linha 6: '1e3' não é um número";
        QTest::newRow("IB missing") << 6 << QByteArray() << "linha 6: vazia; falta o valor de IB";
        QTest::newRow("class count missing")
            << 7 << QByteArray() << "linha 7: vazia; falta o valor de E<0,9_N°";
        QTest::newRow("count not whole")
            << 7 << QByteArray("2,5") << "linha 7: '2,5' não é um número inteiro";
        QTest::newRow("negative count") << 13 << QByteArray("-1") << "linha 13: '-1' é negativo";
        QTest::newRow("negative share") << 14 << QByteArray("-0,5") << "linha 14: '-0,5' é negativo";
        // Twenty digits exceed a 64-bit count.
        QTest::newRow("huge count") << 15 << QByteArray("99999999999999999999")
                                    << "linha 15: '99999999999999999999' é grande demais";
        QTest::newRow("IIP above 100") << 5 << QByteArray("100,1") << "linha 5: '100,1' passa de 100";
        QTest::newRow("first line") << 1 << QByteArray("2") << "linha 1: '2' no lugar de '1'";
        QTest::newRow("second line") << 2 << QByteArray(" 26") << "linha 2: ' 26' no lugar de '26'";
        QTest::newRow("short code") << 28 << QByteArray("350950")
                                    << "linha 28: '350950' não é um código de município de 7 dígitos";
        // A seven-digit code must also be in the list of municipalities.
        QTest::newRow("code of no municipality")
            << 28 << QByteArray("9999999") << "linha 28: o código '9999999' não está na lista de municípios";
        QTest::newRow("state of another municipality")
            << 4 << QByteArray("RJ") << "linha 4: 'RJ' não é a UF do município 3509502 (Campinas - SP)";
        // 0x81 is one of the five bytes the code page leaves undefined.
        QTest::newRow("undefined byte")
            << 3 << QByteArray("Campi\x81nas") << "linha 3: o byte 0x81 não existe no Windows-1252";
        // The source is UTF-8, so this QByteArray holds the UTF-8 bytes of ç, which the reader
        // recognises as UTF-8.
        QTest::newRow("saved as UTF-8")
            << 27 << QByteArray("Março") << "linha 27: 'Março' está em UTF-8; o pacote é Windows-1252";
        // A CR and a vertical tab inside a line are shown escaped, so the reason stays on one
        // line.
        QTest::newRow("control characters escaped")
            << 5 << QByteArray("1\r2\x0b") << "linha 5: '1\\r2\\x0b' não é um número";
        // Sixty characters are quoted as their first forty and an ellipsis.
        QTest::newRow("long text cut in the reason")
            << 5 << QByteArray(60, 'x')
            << "linha 5: '" + QString(40, QLatin1Char('x')) + "…' não é um número";
    }
    // Damages one line of the valid Campinas package, numbered from 1, and compares the single
    // reason given.
    void refusedWithOneReason() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QList<QByteArray> lines = linesOf(campinas());
        lines[line - 1] = text;
        QCOMPARE(reasonFor(joined(lines)), reason);
    }

    void refusedForItsShape() {
        const QList<QByteArray> lines = linesOf(campinas());
        // Empty input has its own reason.
        QCOMPARE(reasonFor(QByteArray()), QStringLiteral("o arquivo está vazio"));
        // With 27 lines, the file ends a line early.
        QCOMPARE(reasonFor(joined(lines.mid(0, 27))),
                 QStringLiteral("o arquivo termina na linha 27; o pacote tem 28 linhas"));
        // A 29th line is refused, even an empty one.
        QCOMPARE(reasonFor(joined(lines) + "\r\n"),
                 QStringLiteral("linha 29: '' além das 28 linhas do pacote"));
        // One byte over kMaxBytes, 65537 bytes, is refused by its size.
        QCOMPARE(reasonFor(QByteArray(package::kMaxBytes + 1, 'x')),
                 QStringLiteral("o arquivo tem 65537 bytes; um pacote tem no máximo 65536 (64 KiB)"));
        // Binary bytes without a line end read as a single line, so the file is refused as too
        // short.
        QCOMPARE(reasonFor("PK\x03\x04\x14\x00\x06\x00"),
                 QStringLiteral("o arquivo termina na linha 1; o pacote tem 28 linhas"));
    }

    void riskClassesOfTheIndex() {
        using results::Risk;
        // riskBand puts an IIP below 1 in low, from 1 to below 4 in medium, and 4 and above in
        // high. The values 0.95 and 3.99 and the edges 1 and 4 pin both limits.
        const std::pair<double, Risk> cases[] = {{0, Risk::Low},       {0.95, Risk::Low}, {1, Risk::Medium},
                                                 {3.99, Risk::Medium}, {4, Risk::High},   {100, Risk::High}};
        for (const auto& [iip, level] : cases)
            QCOMPARE(results::riskBand(iip), level);
        // riskCaption gives the label that the summary and tables show.
        QCOMPARE(results::riskCaption(Risk::Medium), QStringLiteral("Médio Risco"));
    }

    // The text of a class cell reads on its colour: at least 4.5:1, where white on yellow gave 1.1:1
    // and white on red 4:1.
    void classColoursTakeReadableText() {
        const results::Rgb white{255, 255, 255};
        const results::Rgb black{0, 0, 0};
        // Black on white gives 21, the largest ratio the formula can give.
        QCOMPARE(results::contrastRatio(black, white), 21.0);
        // White on the medium fill stays below 1.1, so textColourOn must pick another colour
        // there.
        QVERIFY(results::contrastRatio(white, results::riskColour(results::Risk::Medium)) < 1.1);
        // Every class fill, with the text colour chosen for it, must reach 4.5:1.
        for (const results::Risk risk : {results::Risk::Low, results::Risk::Medium, results::Risk::High}) {
            const results::Rgb fill = results::riskColour(risk);
            QVERIFY2(results::contrastRatio(fill, results::textColourOn(fill)) >= 4.5,
                     qPrintable(results::riskCaption(risk)));
        }
    }

    // ---- A folder of mixed files

    void mixedFolderGivesTheTableAndOneReasonPerProblem() {
        // Builds one folder of packages, stale copies, damaged and foreign files and links. It
        // then checks the rows that count and the problems listed.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("ciclo"));
        test::SurveyFigures sp = campinas();
        test::writePackage(root + "/SP/campinas.korva", sp, kMonday);
        // An older package of the same municipality, with another IIP.
        test::SurveyFigures older = sp;
        // The same municipality, 30 days older and with another IIP. It is superseded by
        // SP/campinas.korva, so 9,9 never shows.
        older.iip = QStringLiteral("9,9");
        test::writePackage(root + "/antigos/campinas-velho.korva", older, kMonday.addDays(-30));
        // The same municipality at the very same time: the later path in byte order counts.
        test::SurveyFigures sjc =
            test::survey(QStringLiteral("São José dos Campos"), QStringLiteral("SP"),
                         QStringLiteral("3549904"), QStringLiteral("4"), QStringLiteral("5,2"), {0, 1, 1});
        // Two packages of one municipality at the same time. sjc-b wins over sjc-a by path order,
        // and its upper-case extension is still read.
        test::writePackage(root + "/SP/sjc-a.korva", sjc, kMonday);
        sjc.iip = QStringLiteral("4,5");
        test::writePackage(root + "/SP/sjc-b.KORVA", sjc, kMonday);
        // test::survey with only a name, state and code makes a package without strata, refused
        // with kNoStrata. The mixed-case extension is read too.
        test::writePackage(
            root + "/RJ/Rio de Janeiro-RJ.Korva",
            test::survey(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"), QStringLiteral("3304557")),
            kMonday);
        const test::SurveyFigures niteroi =
            test::survey(QStringLiteral("Niterói"), QStringLiteral("RJ"), QStringLiteral("3303302"),
                         QStringLiteral("4,5"), QStringLiteral("6"), {0, 0, 2});
        test::writePackage(root + "/RJ/niteroi.korva", niteroi, kMonday);
        // Damaged and foreign files, and files that are not packages at all.
        QList<QByteArray> damaged = linesOf(sp);
        damaged[4] = "x";
        test::writeBytes(root + "/RJ/danificado.korva", joined(damaged));
        test::writeBytes(root + "/estrangeiro.korva", "<html>not a package</html>\n");
        // Ten bytes over the limit gives 65546 bytes.
        test::writeBytes(root + "/grande.korva", QByteArray(package::kMaxBytes + 10, '1'));
        // A file without the .korva extension is neither counted nor listed.
        test::writeBytes(root + "/leiame.txt", "nothing to read");
        QVERIFY(QDir().mkpath(root + "/pasta.korva")); // a folder, whatever its name
        // A package inside the folder named like a package, a day older than RJ/niteroi.korva and
        // so superseded by it.
        test::writePackage(root + "/pasta.korva/dentro.korva", niteroi, kMonday.addDays(-1));
        // A link out of the folder is not followed; one inside names a file read anyway.
        test::writePackage(dir.filePath("fora/fora.korva"), sp, kMonday.addDays(1));
        QVERIFY(QFile::link(dir.filePath("fora"), root + "/link-fora"));
        // A link to a file inside the tree adds no row, no problem and nothing to filesFound.
        QVERIFY(QFile::link(root + "/SP/campinas.korva", root + "/link-dentro.korva"));

        // readFolders returns the rows that count, the problems and the number of package files
        // found.
        const Cycle cycle = readFolders({root});
        // Ten .korva files: the two links, the .txt file and the folder named .korva are not
        // counted.
        QCOMPARE(cycle.filesFound, qsizetype(10));
        QStringList rows;
        // QString::arg prints the IIP with a point whatever the separator setting, so 4.5 rather
        // than 4,5.
        for (const Row& r : cycle.rows)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.package.code)
                        .arg(r.name())
                        .arg(r.package.iip)
                        .arg(QDir(root).relativeFilePath(r.path));
        // Rows go highest IIP first: Niterói and São José dos Campos at 4.5, then Campinas at 3.3.
        QCOMPARE(rows, (QStringList{"3303302 Niterói 4.5 RJ/niteroi.korva",
                                    "3549904 São José dos Campos 4.5 SP/sjc-b.KORVA",
                                    "3509502 Campinas 3.3 SP/campinas.korva"}));
        // Paths are made relative and the root is stripped from each text, so the expected lines
        // hold no temporary path.
        QStringList problems;
        for (const Problem& p : cycle.problems)
            problems << QDir(root).relativeFilePath(p.path) + " | " + kindText(p.kind) + " | " +
                            p.text().replace(root + QLatin1Char('/'), QString());
        // Problems come in the byte order of their paths, upper-case folders before lower-case
        // names, each with its kind and one reason.
        QCOMPARE(
            problems,
            (QStringList{
                "RJ/Rio de Janeiro-RJ.Korva | Recusado | " + kNoStrata,
                "RJ/danificado.korva | Recusado | linha 5: 'x' não é um número",
                "SP/sjc-a.korva | Substituído | substituído por SP/sjc-b.KORVA",
                "antigos/campinas-velho.korva | Substituído | substituído por SP/campinas.korva",
                "estrangeiro.korva | Recusado | o arquivo termina na linha 1; o pacote tem 28 linhas",
                "grande.korva | Recusado | o arquivo tem 65546 bytes; um pacote tem no máximo 65536 (64 KiB)",
                "link-fora | Não lido | link para fora das pastas lidas; não seguido",
                "pasta.korva/dentro.korva | Substituído | substituído por RJ/niteroi.korva",
            }));
    }

    // A folder given twice, or inside another one given, is read once; a missing one is listed.
    void foldersGivenOverlapOrAreMissing() {
        QTemporaryDir dir;
        test::writePackage(dir.filePath("a/b/campinas.korva"), campinas(), kMonday);
        // "a", its subfolder "a/b" and "a/" with a trailing slash name overlapping trees, plus one
        // that does not exist.
        const Cycle cycle = readFolders(
            {dir.filePath("a"), dir.filePath("a/b"), dir.filePath("a/"), dir.filePath("nenhuma")});
        // One row: the overlapping folders neither read the package twice nor let it supersede
        // itself.
        QCOMPARE(cycle.rows.size(), size_t(1));
        QCOMPARE(cycle.rows[0].path, dir.filePath("a/b/campinas.korva"));
        // The missing folder is the only problem, listed by its own path.
        QCOMPARE(cycle.problems.size(), size_t(1));
        QCOMPARE(cycle.problems[0].path, dir.filePath("nenhuma"));
        QCOMPARE(cycle.problems[0].reason, QStringLiteral("pasta não encontrada"));
    }

    void unreadableFolderIsListedAndSkipped() {
        // A superuser could read the closed folder, so the failure cannot be made.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every folder");
        QTemporaryDir dir;
        test::writePackage(dir.filePath("ok/campinas.korva"), campinas(), kMonday);
        test::writePackage(
            dir.filePath("fechada/rio.korva"),
            test::survey(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"), QStringLiteral("3304557")));
        // With write permission only, the folder cannot be listed.
        QVERIFY(QFile::setPermissions(dir.filePath("fechada"), QFileDevice::WriteOwner));
        const Cycle cycle = readFolders({dir.path()});
        // Permissions are restored before any check, so a failed comparison still lets
        // QTemporaryDir remove the folder.
        QFile::setPermissions(dir.filePath("fechada"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Only Campinas counts; the Rio package inside the closed folder is not read and is not
        // listed by itself.
        QCOMPARE(cycle.rows.size(), size_t(1));
        QCOMPARE(cycle.problems.size(), size_t(1));
        QCOMPARE(cycle.problems[0].reason, QStringLiteral("pasta não lida: permissão negada"));
    }

    // A package of a survey without strata (or never calculated) says IIP 0 with no stratum in any
    // class: listed as a problem, never counted as low risk; an older package of the municipality
    // counts instead.
    void surveyWithoutStrataIsAProblem() {
        const test::SurveyFigures none =
            test::survey(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"), QStringLiteral("3304557"));
        // The test::survey defaults give no strata, so reading the package yields kNoStrata.
        QCOMPARE(reasonFor(output::packageBytes(test::packageTexts(none))), kNoStrata);

        QTemporaryDir dir;
        test::writePackage(dir.filePath("ciclo/rio.korva"), none, kMonday);
        test::writePackage(dir.filePath("ciclo/campinas.korva"), campinas(), kMonday);
        Cycle cycle = readFolders({dir.filePath("ciclo")});
        QCOMPARE(cycle.rows.size(), size_t(1));
        // Campinas alone is counted, as medium; the refused Rio package adds nothing to the low
        // class.
        QCOMPARE(summarize(cycle.rows)[0].classes, (std::array<qsizetype, 3>{0, 1, 0}));
        QCOMPARE(cycle.problems.size(), size_t(1));
        QCOMPARE(cycle.problems[0].kind, Problem::Kind::Refused);
        QCOMPARE(cycle.problems[0].path, dir.filePath("ciclo/rio.korva"));
        QCOMPARE(cycle.problems[0].text(), kNoStrata);

        // A Rio package with strata, 60 days older than the refused one.
        test::SurveyFigures older = none;
        older.iip = QStringLiteral("1,5");
        older.strata = {1, 1, 0};
        test::writePackage(dir.filePath("ciclo/rio-antigo.korva"), older, kMonday.addDays(-60));
        cycle = readFolders({dir.filePath("ciclo")});
        // The refused newer package does not supersede the older one. The older one now counts as
        // the second row, its IIP 1,5 being below Campinas' 3,3.
        QCOMPARE(cycle.rows.size(), size_t(2));
        QCOMPARE(cycle.rows[1].path, dir.filePath("ciclo/rio-antigo.korva"));
        // The refused package stays the only problem; the older package is not listed as
        // superseded.
        QCOMPARE(cycle.problems.size(), size_t(1));
    }

    // ---- Precision files beside the packages

    // NAME.precisao.csv beside a package that counts gives its municipal bounds and whether its class
    // is uncertain; without one the cells are empty. One that does not parse, or that carries other
    // municipal indices than its package, is a problem and the package counts without it; the
    // precision file of a superseded package is not read.
    void precisionFilesBesideThePackages() {
        // Builds a precision file: a UTF-8 BOM, the expected header joined by semicolons, then a
        // stratum row and a Municipio row. Both rows end in the municipal figures, and every line
        // ends in CR LF.
        const auto companion = [](const QByteArray& municipal) {
            return "\xEF\xBB\xBF" + package::precisionHeader().join(QLatin1Char(';')).toUtf8() + "\r\n" +
                   "Estrato;1;8;40;270;" + municipal + "\r\nMunicipio;;8;;270;" + municipal + "\r\n";
        };
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("ciclo"));
        // IIP 3,3 (1,9 – 5,4): medium or high.
        test::writePackage(in + "/campinas.korva", campinas(), kMonday);
        // Campinas' municipal IIP 3,3 with bounds 1,9 and 5,4, IB 4,1 with bounds 2,2 and 7,5, and
        // its class marked uncertain.
        test::writeBytes(in + "/campinas.precisao.csv",
                         companion("3,3;1,9;5,4;4,1;2,2;7,5;0,0;0,0;1,4;0,0;0,0;1,4;1,20;25,0;Médio;Sim"));
        test::SurveyFigures older = campinas();
        older.iip = QStringLiteral("1");
        test::writePackage(in + "/campinas-velho.korva", older, kMonday.addDays(-30));
        // Unparseable, yet never reported, because its package is superseded.
        test::writeBytes(in + "/campinas-velho.precisao.csv", "not read");
        // Typed by stratum: the indices without bounds.
        test::writePackage(in + "/niteroi.KORVA",
                           test::survey(QStringLiteral("Niterói"), QStringLiteral("RJ"),
                                        QStringLiteral("3303302"), QStringLiteral("4,5"), QStringLiteral("6"),
                                        {0, 0, 2}),
                           kMonday);
        // Niterói's figures without bounds: its row shows empty interval cells and no problem.
        test::writeBytes(in + "/niteroi.precisao.csv", companion("4,5;;;6,0;;;0,0;;;0,0;;;;;Alto;"));
        test::writePackage(in + "/sjc.korva",
                           test::survey(QStringLiteral("São José dos Campos"), QStringLiteral("SP"),
                                        QStringLiteral("3549904"), QStringLiteral("4"), QStringLiteral("5,2"),
                                        {0, 1, 1}),
                           kMonday);
        // A header that is not the expected one. It is listed, and its package counts without
        // intervals.
        test::writeBytes(in + "/sjc.precisao.csv", "a;b\r\n");
        // The IIP typed over in the package window before "Gerar": 0,8 in the package, 0,9 beside it.
        test::writePackage(in + "/rio.korva",
                           test::survey(QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"),
                                        QStringLiteral("3304557"), QStringLiteral("0,8"), QStringLiteral("1"),
                                        {1, 0, 0}),
                           kMonday);
        // The precision file says 0,9 where the package says 0,8, so it is taken for another
        // package's file and refused.
        test::writeBytes(in + "/rio.precisao.csv",
                         companion("0,9;0,3;2,1;1,0;0,4;2,5;0,0;0,0;1,4;0,0;0,0;1,4;1,20;25,0;Baixo;Sim"));
        // Brasiléia has no precision file at all: its cells are empty and no problem is listed.
        test::writePackage(in + "/brasileia.korva",
                           test::survey(QStringLiteral("Brasiléia"), QStringLiteral("AC"),
                                        QStringLiteral("1200104"), QStringLiteral("0,3"),
                                        QStringLiteral("0,3"), {2, 0, 0}),
                           kMonday);

        // The folder is read once; rows, problems, summary, CSV, workbook and command are all
        // checked against it.
        const Cycle cycle = readFolders({in});
        QStringList rows;
        for (const Row& r : cycle.rows) {
            QStringList cells{r.name()};
            // Columns 4 to 11 are IIP, IB, Classe, IIPInf, IIPSup, IBInf, IBSup and Incerta, in
            // the order of the CSV header.
            for (int c = 4; c <= 11; ++c)
                cells << cellText(r, c, QLatin1Char(','));
            // Cells are joined by blanks, so five empty cells leave five trailing blanks after the
            // class.
            rows << cells.join(QLatin1Char(' '));
        }
        // Rows go by IIP, highest first; only Campinas shows bounds and the uncertain mark.
        QCOMPARE(rows, (QStringList{
                           "Niterói 4,5 6,0 Alto Risco     ", "São José dos Campos 4,0 5,2 Alto Risco     ",
                           "Campinas 3,3 4,1 Médio Risco 1,9 5,4 2,2 7,5 Sim",
                           "Rio de Janeiro 0,8 1,0 Baixo Risco     ", "Brasiléia 0,3 0,3 Baixo Risco     "}));
        QStringList problems;
        // The text keeps its full path here, so the expected superseding path starts with in.
        for (const Problem& p : cycle.problems)
            problems << QDir(in).relativeFilePath(p.path) + " | " + kindText(p.kind) + " | " + p.text();
        QCOMPARE(
            problems,
            (QStringList{"campinas-velho.korva | Substituído | substituído por " + in + "/campinas.korva",
                         "rio.precisao.csv | Recusado | o IIP do município é 0,9 no arquivo de precisão e "
                         "0,8 no pacote; o arquivo não é deste pacote; o pacote conta sem os intervalos",
                         "sjc.precisao.csv | Recusado | linha 1 do arquivo de precisão: o cabeçalho não é o "
                         "esperado; o pacote conta sem os intervalos"}));

        // Counted: one uncertain class of the one municipality with an interval.
        const std::vector<Summary> s = summarize(cycle.rows);
        // Five municipalities count, including the two whose precision files were refused.
        QCOMPARE(s[0].municipalities, qsizetype(5));
        // Only Campinas carries an interval, and its class is the one uncertain.
        QCOMPARE(s[0].withInterval, qsizetype(1));
        QCOMPARE(s[0].uncertain, qsizetype(1));
        // Low 2 (Rio at 0,8 and Brasiléia at 0,3), medium 1, high 2. Two of five is 40,00%.
        QVERIFY2(summaryText(s).startsWith(QStringLiteral(
                     "Todos: 5 municípios; Baixo Risco 2 (40,00%); Médio Risco 1 (20,00%); Alto Risco 2 "
                     "(40,00%); classe incerta 1 (de 1 com intervalo);")),
                 qPrintable(summaryText(s)));

        // The CSV and the workbook carry them, empty cells where there are none.
        const QList<QByteArray> csv = csvBytes(cycle.rows).split('\n');
        QVERIFY2(csv[3].startsWith("3509502;Campinas;SP;Janeiro de 2024;3,3;4,1;M\xC3\xA9"
                                   "dio Risco;1,9;5,4;2,2;7,5;Sim;1;1;1;"),
                 csv[3].constData());
        // Rio de Janeiro has five empty cells, because its precision file was refused.
        QVERIFY2(
            csv[4].startsWith("3304557;Rio de Janeiro;RJ;Janeiro de 2024;0,8;1,0;Baixo Risco;;;;;;1;0;0;"),
            csv[4].constData());
        const QString xlsx = dir.filePath(QStringLiteral("panorama.xlsx"));
        writeWorkbook(xlsx, cycle);
        // Sheet 1 is Municípios, and row 1 holds the headers.
        const QMap<QString, QString> cells = test::sheetCells(xlsx, 1);
        // Row 4 is Campinas. Its bounds are stored as numbers with a point, whatever the users'
        // locale.
        QCOMPARE((QStringList{cells.value("H1"), cells.value("L1"), cells.value("H4"), cells.value("I4"),
                              cells.value("J4"), cells.value("K4"), cells.value("L4")}),
                 (QStringList{"IIPInf", "Incerta", "1.9", "5.4", "2.2", "7.5", "Sim"}));
        // Rio's row has no H or L cell at all: an empty value writes no cell.
        QVERIFY(!cells.contains(QStringLiteral("H5")) && !cells.contains(QStringLiteral("L5")));
        const QMap<QString, QString> states = test::sheetCells(xlsx, 2);
        QCOMPARE(
            (QStringList{states.value("I1"), states.value("J1"), states.value("I2"), states.value("J2")}),
            (QStringList{"Classe incerta", "Com intervalo", "1", "1"}));

        // The command lists the two precision files and still counts their packages.
        const CommandRun run = panoramaCommand({in});
        // Status 1: problems were found, but the table was still made.
        QCOMPARE(run.exit, 1);
        // Three lines of standard error, one per problem, the third being the sjc precision file
        // as in cycle.problems.
        QCOMPARE(run.errors.size(), 3);
        QVERIFY2(run.errors[2].startsWith(in + "/sjc.precisao.csv: linha 1 do arquivo de precisão"),
                 qPrintable(run.errors[2]));
        // The summary still counts all five packages.
        QVERIFY2(run.out.startsWith(QStringLiteral("Todos: 5 municípios;")), qPrintable(run.out));
    }

    // ---- Summary

    void summaryPerStateAndForAll() {
        // Builds a Row by hand with the fields this test sets: state, code, the name M followed by
        // the code, the IIP and the container counts.
        auto row = [](const char* state, int code, double iip, std::array<qint64, 7> containers) {
            Row r;
            r.package.state = QString::fromLatin1(state);
            r.package.code = code;
            r.package.municipality = QStringLiteral("M%1").arg(code);
            r.package.iip = iip;
            for (size_t k = 0; k < 7; ++k)
                r.package.containers[k] = containers[k];
            return r;
        };
        // SP has 0.5 low and two at 4.0 high, RJ has 1.0 medium, and AC has 0.9 low. Over all that
        // is 2 low, 1 medium and 2 high.
        std::vector<Row> rows{
            row("SP", 3509502, 0.5, {1, 0, 0, 0, 0, 0, 0}), row("SP", 3549904, 4.0, {0, 0, 2, 0, 0, 0, 0}),
            row("SP", 3500105, 4.0, {0, 0, 0, 0, 0, 0, 0}), row("RJ", 3304557, 1.0, {0, 0, 0, 0, 0, 0, 0}),
            row("AC", 1200013, 0.9, {0, 0, 0, 0, 0, 0, 0})};
        // Empty braces leave all seven container figures without a value, as for a survey never
        // totalled.
        rows[4].package.containers = {}; // a survey without results
        const std::vector<Summary> s = summarize(rows);
        // One summary for all, then one per state in alphabetical order: AC, RJ, SP.
        QCOMPARE(s.size(), size_t(4));
        QCOMPARE(s[0].scope, QStringLiteral("Todos"));
        QCOMPARE(s[1].scope, QStringLiteral("AC"));
        QCOMPARE(s[3].scope, QStringLiteral("SP"));
        QCOMPARE(s[0].municipalities, qsizetype(5));
        QCOMPARE(s[0].classes, (std::array<qsizetype, 3>{2, 1, 2}));
        // SP has 1 of 3 low, 33,33, and 2 of 3 high, 66,67, both with two decimals.
        QCOMPARE(s[3].classShare(0, QLatin1Char(',')), QStringLiteral("33,33"));
        QCOMPARE(s[3].classShare(2, QLatin1Char(',')), QStringLiteral("66,67"));
        // Equal highest indices: the lower code.
        QCOMPARE(s[3].highest->package.code, 3500105);
        // Containers are summed over the rows that have figures: 1 of A1 and 2 of B. AC's empty
        // figures add nothing.
        QCOMPARE(s[0].containerTotal(), qint64(3));
        // Container shares take one decimal: 1 of 3 is 33,3 and 2 of 3 is 66,7.
        QCOMPARE(s[0].containerShare(0, QLatin1Char(',')), QStringLiteral("33,3"));
        QCOMPARE(s[0].containerShare(2, QLatin1Char(',')), QStringLiteral("66,7"));
        // AC has a container total of 0, and its shares read 0,0.
        QCOMPARE(s[1].containerShare(0, QLatin1Char(',')), QStringLiteral("0,0"));
        QCOMPARE(
            summaryText(s).split(QLatin1Char('\n'))[1],
            QStringLiteral("AC: 1 município; Baixo Risco 1 (100,00%); Médio Risco 0 (0,00%); Alto Risco 0 "
                           "(0,00%); classe incerta 0 (de 0 com intervalo); maior IIP 0,9 em M1200013 - AC "
                           "(1200013); criadouros positivos 0: "
                           "A1 0 (0,0%), A2 0 (0,0%), B 0 (0,0%), C 0 (0,0%), D1 0 (0,0%), D2 0 (0,0%), E 0 "
                           "(0,0%)"));
        const std::vector<Summary> none = summarize(std::vector<Row>());
        QCOMPARE(none.size(), size_t(1));
        // Shares over zero municipalities read 0,00.
        QCOMPARE(none[0].classShare(1, QLatin1Char(',')), QStringLiteral("0,00"));
        QCOMPARE(summaryCellText(none[0], 8, QLatin1Char(',')), QStringLiteral("0")); // uncertain classes
        QVERIFY(!summaryValue(none[0], 10).isValid());                                // no highest IIP
    }

    // ---- CSV

    void csvWithBomSemicolonsCrLfAndDecimalCommas() {
        num::setDecimalSeparator(QLatin1Char('.')); // the file's comma does not follow the locale
        Row r;
        // The row comes from reading the Campinas package, so the CSV sees what the reader gives.
        r.package = *readPackage(output::packageBytes(test::packageTexts(campinas()))).package;
        // A semicolon and quotes in the name force quoting, with the inner quotes doubled.
        r.package.municipality = QStringLiteral("Campinas; \"Centro\"");
        // A CR inside a value is kept, inside quotes.
        r.package.period = QStringLiteral("Jan\r2024");
        r.path = QStringLiteral("/dados/ciclo 1/Campinas-SP.korva");
        Row empty;
        // A survey without results and with no name given. The expected line shows Rio de Janeiro,
        // IIP 0,0 and empty container cells.
        empty.package = *readPackage(output::packageBytes(test::packageTexts(test::survey(
                                         QString(), QStringLiteral("RJ"), QStringLiteral("3304557"),
                                         QStringLiteral("0"), QStringLiteral("0"), {1, 0, 0}))))
                             .package;
        empty.path = QStringLiteral("rio.korva");
        const QByteArray csv = csvBytes({r, empty});
        // Restored before the comparison, so a failure does not leave the point for later slots.
        num::setDecimalSeparator(QLatin1Char(','));
        // The expected bytes have a BOM, semicolons, CR LF and decimal commas, although the
        // separator was a point when the CSV was made.
        QCOMPARE(
            csv,
            QByteArray(
                "\xEF\xBB\xBF"
                "Codigo;Municipio;UF;Periodo;IIP;IB;Classe;IIPInf;IIPSup;IBInf;IBSup;Incerta;EstratosBaixo;"
                "EstratosMedio;EstratosAlto;A1;A2;B;C;D1;D2;E;Arquivo\r\n"
                "3509502;\"Campinas; \"\"Centro\"\"\";SP;\"Jan\r2024\";3,3;4,1;M\xC3\xA9"
                "dio Risco;;;;;;1;1;1;3;0;6;1;0;0;2;/dados/ciclo 1/Campinas-SP.korva\r\n"
                "3304557;Rio de Janeiro;RJ;Janeiro de 2024;0,0;0,0;Baixo "
                "Risco;;;;;;1;0;0;;;;;;;;rio.korva\r\n"));
    }

    // ---- Workbook

    void workbookHasItsThreeSheets() {
        // Builds a folder with a good package, a two-line file, a very long name and a low-risk
        // package, then checks the three sheets.
        QTemporaryDir dir;
        test::writePackage(dir.filePath("in/campinas.korva"), campinas(), kMonday);
        // Two lines only: refused, and listed on the Problemas sheet.
        test::writeBytes(dir.filePath("in/quebrado.korva"), "1\r\n26\r\n");
        // A name longer than a cell holds is cut, not a workbook lost.
        test::SurveyFigures longName =
            test::survey(QString(40000, QLatin1Char('n')), QStringLiteral("RJ"), QStringLiteral("3304557"),
                         QStringLiteral("4,5"), QStringLiteral("5"), {0, 0, 1});
        // A name of 40000 characters must still leave a workbook.
        test::writePackage(dir.filePath("in/longo.korva"), longName, kMonday);
        test::writePackage(dir.filePath("in/niteroi.korva"),
                           test::survey(QStringLiteral("Niterói"), QStringLiteral("RJ"),
                                        QStringLiteral("3303302"), QStringLiteral("0,5"),
                                        QStringLiteral("0,5"), {1, 0, 0}),
                           kMonday);
        const Cycle cycle = readFolders({dir.filePath("in")});
        const QString path = dir.filePath("Panorama.xlsx");
        writeWorkbook(path, cycle);
        // The three sheet names appear in the workbook part.
        const QString book = workbookPart(path, QStringLiteral("xl/workbook.xml"));
        QVERIFY2(book.contains(QStringLiteral("name=\"Municípios\"")) &&
                     book.contains(QStringLiteral("name=\"Estados\"")) &&
                     book.contains(QStringLiteral("name=\"Problemas\"")),
                 qPrintable(book));
        // Texts are stored as shared strings, among them headers, a class caption, a state-sheet
        // header, a problem kind and a reason.
        const QString strings = workbookPart(path, QStringLiteral("xl/sharedStrings.xml"));
        for (const char* s : {"Codigo", "Arquivo", "Campinas", "Médio Risco", "Todos", "% Alto Risco",
                              "Recusado", "o arquivo termina na linha 2; o pacote tem 28 linhas"})
            QVERIFY2(strings.contains(QString::fromUtf8(s)), s);
        // Numbers are numbers: the code, IIP 3.3 and the positive containers of type B.
        for (int s = 1; s <= 3; ++s)
            test::sheetCells(path, s); // every number one that a spreadsheet program reads
        // Sheet 1 holds Campinas' code, IIP 3.3 and its 6 positive containers of type B as numeric
        // values.
        const QString sheet = workbookPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        for (const char* cell : {"<c r=\"A2\"", "<v>3509502</v>", "<v>3.3</v>", "<v>6</v>"})
            QVERIFY2(sheet.contains(QLatin1String(cell)), cell);
        // The class cells are filled with their colours, green, yellow and red, their texts readable.
        QVERIFY(workbookPart(path, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("FFFFFF00")));
        const auto coloured = colouredCells(path);
        // Three class cells, one per row counted: Campinas medium, the long name high at 4,5 and
        // Niterói low at 0,5.
        QCOMPARE(coloured.size(), 3);
        for (const auto& [fill, text] : coloured)
            QVERIFY2(results::contrastRatio(fill, text) >= 4.5,
                     qPrintable(QStringLiteral("%1,%2,%3").arg(fill.red).arg(fill.green).arg(fill.blue)));
        // Only the workbook is left in the folder, with no temporary or hidden file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Panorama.xlsx"});
    }

    // Writing into a missing folder, or over a folder, throws KorvaError and leaves no file
    // behind.
    void workbookThatCannotBeWrittenLeavesNothing() {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(KorvaError, writeWorkbook(dir.filePath("nenhuma/Panorama.xlsx"), Cycle()));
        QVERIFY(QDir().mkdir(dir.filePath("ocupado.xlsx")));
        try {
            writeWorkbook(dir.filePath("ocupado.xlsx"), Cycle());
            QFAIL("written over a folder");
        } catch (const KorvaError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível gravar")),
                     qPrintable(e.message()));
        }
        // No file, hidden or not, remains in the temporary folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // ---- File names

    // Plain names are shown as they are; a name with a line break, another control character, an
    // invisible mark or a byte that is not UTF-8 is quoted as a shell reads it.
    void namesShownOnOneLine_data() {
        QTest::addColumn<QByteArray>("name"); // as the system holds it
        QTest::addColumn<QString>("shown");
        // Blanks, an apostrophe and accented letters need no quoting.
        QTest::newRow("plain, blanks and quotes as they are")
            << QByteArray("/dados/ciclo 1/Olho d'Água-MG.korva") << "/dados/ciclo 1/Olho d'Água-MG.korva";
        // A valid four-byte UTF-8 sequence is shown as its character.
        QTest::newRow("emoji") << QByteArray("/d/\xF0\x9F\xA6\x9F.korva") << "/d/🦟.korva";
        // A line break turns the whole name into the $'...' form with \n.
        QTest::newRow("line break") << QByteArray("/d/a\nb.korva") << "$'/d/a\\nb.korva'";
        // Inside $'...', a quote and a backslash are escaped.
        QTest::newRow("tab, quote and backslash") << QByteArray("/d/it's\t\\x") << "$'/d/it\\'s\\t\\\\x'";
        QTest::newRow("other control characters") << QByteArray("/d/\x1B[31m\x7F") << "$'/d/\\x1b[31m\\x7f'";
        // A byte that is not valid UTF-8 is shown as \xe9, yet encodeFileName still gives it back.
        QTest::newRow("Latin-1 byte") << QByteArray("/d/lat\xE9n.korva") << "$'/d/lat\\xe9n.korva'";
        // A lead byte cut short and an overlong sequence are each escaped byte by byte.
        QTest::newRow("truncated and overlong sequences")
            << QByteArray("/d/\xC3-\xC0\xAF") << "$'/d/\\xc3-\\xc0\\xaf'";
        // An encoded surrogate is not valid UTF-8, so its three bytes are escaped.
        QTest::newRow("a surrogate encoded") << QByteArray("/d/\xED\xA0\x80") << "$'/d/\\xed\\xa0\\x80'";
        // A real U+FFFD stays a character while the invalid 0xFF is escaped, so decoding must tell
        // the two apart.
        QTest::newRow("a replacement character that is really there")
            << QByteArray("/d/\xEF\xBF\xBD\xFF") << "$'/d/\uFFFD\\xff'";
        QTest::newRow("line separator and a direction mark") << QByteArray("/d/a\xE2\x80\xA8"
                                                                           "b\xE2\x80\xAE")
                                                             << "$'/d/a\\u2028b\\u202e'";
        // A plain name that starts with $' is quoted itself, so it is not taken for an already
        // quoted form.
        QTest::newRow("a plain name that looks quoted") << QByteArray("$'x'") << "$'$\\'x\\''";
    }
    void namesShownOnOneLine() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        // decodeFileName turns the system's bytes into a QString that encodeFileName turns back
        // byte for byte.
        const QString text = decodeFileName(name);
        QCOMPARE(encodeFileName(text), name); // nothing of the name lost
        QCOMPARE(shownPath(text), shown);
        // The shell reads the quoted form back as the very name.
        if (shown.startsWith(QLatin1String("$'"))) {
            QTemporaryDir dir;
            const QString out = dir.filePath(QStringLiteral("nome"));
            // bash expands the quoted form, and printf writes the resulting name to a file.
            QCOMPARE(shell(QStringLiteral("printf %s %1 > %2").arg(shown, out)), 0);
            QFile read(out);
            QVERIFY(read.open(QIODevice::ReadOnly));
            // The bytes bash produced equal the name the system holds.
            QCOMPARE(read.readAll(), name);
        }
    }

    // Files of odd names in a folder: each problem on one line of standard error, naming its file so
    // that a shell finds it; the workbook names them the same way.
    void oddFileNamesStayOnOneLineAndNameTheirFile() {
        // Writes names that are not plain UTF-8 through fopen, then checks the command's lines,
        // the folder reading and the workbook.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("ciclo"));
        test::writePackage(root + "/campinas.korva", campinas(), kMonday);
        test::writeBytes(root + "/Olho d'Água.korva", "x");
        // QFile::encodeName keeps the root's bytes; 0xE9 on its own is not UTF-8.
        const QByteArray latin1 = QFile::encodeName(root) + "/lat\xE9n.korva";
        // A line break inside the name.
        const QByteArray broken = QFile::encodeName(root) + "/nome\nquebrado.korva";
        // The temporary folder cannot remove a name that is not UTF-8 itself.
        const auto remove = qScopeGuard([&] {
            ::unlink(latin1.constData());
            ::unlink(broken.constData());
        });
        // The Latin-1 name gets a valid Campinas package, and the broken name gets a file of two
        // lines.
        for (const auto& [name, bytes] :
             {std::pair{latin1, output::packageBytes(test::packageTexts(campinas()))},
              std::pair{broken, QByteArray("1\r\n26\r\n")}}) {
            // fopen takes the raw bytes, so the name reaches the system unchanged.
            std::FILE* f = std::fopen(name.constData(), "wb");
            QVERIFY(f);
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
            std::fclose(f);
        }
        const QString xlsx = dir.filePath(QStringLiteral("panorama.xlsx"));
        const CommandRun run = panoramaCommand({QStringLiteral("--xlsx"), xlsx, root});
        // Status 1: there are problems, but the table was made.
        QCOMPARE(run.exit, 1);
        // The forms the command and the workbook print for the two names, quoted as bash reads
        // them.
        const QString shownLatin1 = "$'" + root + "/lat\\xe9n.korva'";
        const QString shownBroken = "$'" + root + "/nome\\nquebrado.korva'";
        // In path order: the apostrophe name is shown plain, campinas.korva is superseded by the
        // Latin-1 copy, and the broken name stays on one line.
        QCOMPARE(
            run.errors,
            (QStringList{root + "/Olho d'Água.korva: o arquivo termina na linha 1; o pacote tem 28 linhas",
                         root + "/campinas.korva: substituído por " + shownLatin1,
                         shownBroken + ": o arquivo termina na linha 2; o pacote tem 28 linhas"}));
        // bash finds each file from the form shown.
        for (const QString& shown : {shownLatin1, shownBroken})
            QCOMPARE(shell(QStringLiteral("test -f ") + shown), 0);

        const Cycle cycle = readFolders({root});
        // The row counted is the Latin-1 copy, and its path encodes back to the raw bytes.
        QCOMPARE(encodeFileName(cycle.rows.at(0).path), latin1);
        // Column W of sheet 1, Arquivo, shows the quoted form.
        QCOMPARE(test::sheetCells(xlsx, 1).value(QStringLiteral("W2")), shownLatin1);
        const QMap<QString, QString> problems = test::sheetCells(xlsx, 3);
        // Sheet 3 is Problemas: column A holds the file and column C the reason.
        QCOMPARE(problems.value(QStringLiteral("A3")), root + "/campinas.korva");
        QCOMPARE(problems.value(QStringLiteral("C3")), "substituído por " + shownLatin1);
        QCOMPARE(problems.value(QStringLiteral("A4")), shownBroken);
    }

    // ---- The command

    void commandPrintsWritesAndTellsByItsStatus() {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("ciclo"));
        test::writePackage(in + "/campinas.korva", campinas(), kMonday);
        const QString csv = dir.filePath("saida/panorama.csv");
        const QString xlsx = dir.filePath("saida/panorama.xlsx");
        QVERIFY(QDir().mkpath(dir.filePath("saida")));

        // Both outputs and one good package give status 0 and nothing on standard error.
        CommandRun run = panoramaCommand({QStringLiteral("--csv"), csv, QStringLiteral("--xlsx"), xlsx, in});
        QCOMPARE(run.exit, 0);
        QVERIFY(run.errors.isEmpty());
        QVERIFY2(run.out.startsWith(QStringLiteral("Todos: 1 município; Baixo Risco 0 (0,00%); Médio Risco 1 "
                                                   "(100,00%);")),
                 qPrintable(run.out));
        // The per-state line follows on its own line.
        QVERIFY(run.out.contains(QStringLiteral("\nSP: 1 município;")));
        QVERIFY(QFile(csv).size() > 0 && QFile(xlsx).size() > 0);
        // The outputs went to saida; the folder read gets nothing.
        QCOMPARE(QDir(in).entryList(QDir::Files), QStringList{"campinas.korva"}); // nothing written there
        // The numbers of every sheet are numbers, in the users' locale too.
        for (int sheet = 1; sheet <= 3; ++sheet)
            test::sheetCells(xlsx, sheet);
        // E2 of sheet 1 is Campinas' IIP, stored with a point in the users' locale too.
        QCOMPARE(test::sheetCells(xlsx).value(QStringLiteral("E2")), QStringLiteral("3.3"));

        // A damaged and a superseded file: status 1, one line each, the outputs still hold the good row.
        test::SurveyFigures older = campinas();
        older.iip = QStringLiteral("7");
        // A week older than campinas.korva, so superseded.
        test::writePackage(in + "/velho.korva", older, kMonday.addDays(-7));
        // LF line ends and only two lines: refused.
        test::writeBytes(in + "/ruim.korva", "1\n26\n");
        run = panoramaCommand({QStringLiteral("--csv"), csv, in});
        QCOMPARE(run.exit, 1);
        // One line per problem, in path order.
        QCOMPARE(run.errors,
                 (QStringList{in + "/ruim.korva: o arquivo termina na linha 2; o pacote tem 28 linhas",
                              in + "/velho.korva: substituído por " + in + "/campinas.korva"}));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Two line ends: the header and the Campinas row alone.
        QCOMPARE(f.readAll().count("\r\n"), 2);

        // Usage errors, no package, outputs that cannot be written: status 2 with the reason.
        QCOMPARE(panoramaCommand({}).exit, 2);
        // An option without its value is a usage error.
        QCOMPARE(panoramaCommand({QStringLiteral("--csv")}).exit, 2);
        // So is an unknown option.
        QCOMPARE(panoramaCommand({QStringLiteral("--pdf"), csv, in}).exit, 2);
        QVERIFY(QDir().mkpath(dir.filePath("vazia")));
        // An existing folder without packages gives status 2.
        run = panoramaCommand({dir.filePath("vazia")});
        QCOMPARE(run.exit, 2);
        QVERIFY2(run.errors.join('\n').contains(QStringLiteral("nenhum pacote .korva encontrado")),
                 qPrintable(run.errors.join('\n')));
        // An output inside a folder being read is refused, and its subfolder is never created.
        run = panoramaCommand({QStringLiteral("--csv"), in + "/sub/p.csv", in});
        QCOMPARE(run.exit, 2);
        QVERIFY(run.errors.join('\n').contains(QStringLiteral("nada é gravado nas pastas lidas")));
        QVERIFY(!QFileInfo::exists(in + "/sub"));
        // A missing output folder gives status 2, the last line starting with the program name and
        // the failure.
        run = panoramaCommand({QStringLiteral("--xlsx"), dir.filePath("nenhuma/p.xlsx"), in});
        QCOMPARE(run.exit, 2);
        QVERIFY(run.errors.last().startsWith(QStringLiteral("korva-panorama: Não foi possível gravar")));
    }

    // An output that cannot be written: what happened and what to do, in Portuguese, never the
    // system's English.
    void outputFailuresToldInPortuguese() {
        // Builds each kind of path that cannot be written and checks the line the command prints
        // for it.
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("ciclo"));
        test::writePackage(in + "/campinas.korva", campinas(), kMonday);
        const QString missing = dir.filePath(QStringLiteral("nenhuma"));
        const QString folderNamed = dir.filePath(QStringLiteral("ocupado.csv"));
        QVERIFY(QDir().mkpath(folderNamed));
        const QString file = dir.filePath(QStringLiteral("arquivo"));
        test::writeBytes(file, "x");
        const QString closed = dir.filePath(QStringLiteral("fechada"));
        QVERIFY(QDir().mkpath(closed));
        // Read and search permission only, no write.
        QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // What a device or standard output is to the writer: a pipe, named or through a link.
        const QString pipe = dir.filePath(QStringLiteral("canal"));
        // mkfifo makes a named pipe, which the command must leave in place.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
        const QString link = dir.filePath(QStringLiteral("saida.xlsx"));
        // A link to the pipe is refused as special too.
        QVERIFY(QFile::link(pipe, link));
        const QString special =
            QStringLiteral("o nome é de um arquivo especial do sistema (um dispositivo, um "
                           "canal, um soquete, ou um atalho que não leva a um arquivo "
                           "comum), que não é substituído; escolha outro nome para o arquivo");
        // %1 takes the path given to the option.
        const QString head = QStringLiteral("korva-panorama: Não foi possível gravar '%1': ");
        QList<std::pair<QStringList, QString>> cases{
            {{QStringLiteral("--xlsx"), missing + "/p.xlsx"},
             head.arg(missing + "/p.xlsx") + "a pasta '" + missing +
                 "' não existe; crie a pasta ou escolha outra"},
            {{QStringLiteral("--csv"), missing + "/p.csv"},
             head.arg(missing + "/p.csv") + "a pasta '" + missing +
                 "' não existe; crie a pasta ou escolha outra"},
            {{QStringLiteral("--csv"), folderNamed},
             head.arg(folderNamed) + "já existe uma pasta com este nome; escolha outro nome para o arquivo"},
            {{QStringLiteral("--xlsx"), file + "/p.xlsx"},
             head.arg(file + "/p.xlsx") + "o caminho '" + file +
                 "' passa por um arquivo onde deveria haver uma pasta; escolha outra pasta"},
            {{QStringLiteral("--csv"), pipe}, head.arg(pipe) + special},
            {{QStringLiteral("--xlsx"), link}, head.arg(link) + special}};
        // This case is added only where /proc exists.
        if (QFileInfo(QStringLiteral("/proc")).isDir()) // a folder that takes no new files
            cases.append({{QStringLiteral("--xlsx"), QStringLiteral("/proc/p.xlsx")},
                          head.arg(QStringLiteral("/proc/p.xlsx")) +
                              "não há permissão para gravar na pasta '/proc'; escolha outra pasta ou peça a "
                              "permissão a quem administra o computador"});
        if (::geteuid() != 0) // the superuser writes in every folder
            cases.append({{QStringLiteral("--csv"), closed + "/p.csv"},
                          head.arg(closed + "/p.csv") + "não há permissão para gravar na pasta '" + closed +
                              "'; escolha outra pasta ou peça a permissão a quem administra o computador"});
        // Each case has the read folder appended, and the last line of standard error must be the
        // failure.
        for (const auto& [args, line] : cases) {
            const CommandRun run = panoramaCommand(args + QStringList{in});
            QCOMPARE(run.exit, 2);
            QCOMPARE(run.errors.last(), line);
        }
        // Write permission is given back so QTemporaryDir can remove the folder.
        QFile::setPermissions(closed,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The pipe is still a pipe, not replaced by a regular file.
        QVERIFY(QFileInfo(pipe).isSymLink() == false && !QFileInfo(pipe).isFile() && QFileInfo::exists(pipe));
        // The link is still a link.
        QVERIFY(QFileInfo(link).isSymLink());
        // The name filter ".*" lists only hidden names, so this proves no temporary file was left
        // by a failed write.
        QCOMPARE(QDir(dir.path())
                     .entryList({QStringLiteral(".*")},
                                QDir::Hidden | QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList()); // nothing left beside

        // Failures the machine cannot cause here, told the same way; an unknown one keeps the
        // system's text as a detail.
        const QString p = QStringLiteral("/dados/p.csv");
        const QString start = QStringLiteral("Não foi possível gravar '/dados/p.csv': ");
        // Each known error code maps to its own advice. The permission and read-only messages name
        // the folder of the path, /dados.
        const std::pair<std::errc, QString> known[] = {
            {std::errc::no_space_on_device,
             "o disco está cheio; libere espaço ou escolha uma pasta em outro disco e tente de novo"},
            {std::errc::permission_denied,
             "não há permissão para gravar na pasta '/dados'; escolha outra pasta ou "
             "peça a permissão a quem administra o computador"},
            {std::errc::read_only_file_system,
             "a pasta '/dados' está num disco que só permite leitura; escolha uma pasta em outro disco"},
            {std::errc::io_error,
             "o disco falhou ao gravar; verifique o disco (ou o pen drive) e tente de novo"},
            {std::errc::protocol_error, "o sistema não deixou gravar o arquivo (detalhe: Protocol error); "
                                        "verifique a pasta e o disco e tente de novo"}};
        // writeFailure builds the message from the path, the error code and the system's text.
        // Only protocol_error, which is not a known code, shows that text as a detail.
        for (const auto& [code, text] : known)
            QCOMPARE(writeFailure(p, std::make_error_code(code), QStringLiteral("Protocol error")),
                     start + text);
    }
};

QTEST_GUILESS_MAIN(TestPanorama)
#include "tst_panorama.moc"
