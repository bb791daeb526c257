// The data package and the spreadsheet export end to end through the scripted driver: the package
// of a whole municipality byte for byte, the risk classes and their shares, results not calculated
// or older than the counts, a survey without strata, hand corrections, the single row, refusals and
// failures that write nothing or open no window; the workbook's cells read back from the .xlsx, and
// failures that leave no half-written file.

#include "core/numbers/KorvaError.h"
#include "core/survey/IndexWorkbook.h"
#include "fixture/BlockSurvey.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

using namespace korva;

namespace {

using test::addStrata;
using test::kChangedSince;
using test::kNeverCalculated;
using test::kToResults;
using test::sheetCells;
using test::typeResults;

// Index rows as a calculation leaves them: stratum and house index (other columns as given).
void addIndices(const QList<std::pair<int, QString>>& rows) {
    for (const auto& [stratum, iip] : rows)
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados, IIPaeg) VALUES (%1, 100, %2)")
                .arg(stratum)
                .arg(iip));
}

const QString kBuild = QStringLiteral("click @SpeedButton29\n");
// The build of results never calculated (or older than the counts), going on with what is stored.
const QString kBuildAsStored = QStringLiteral("answer no\nclick @SpeedButton29\n");

// Strata with nothing typed yet: their Consolidado rows.
void addConsolidado(int strata) {
    for (int stratum = 1; stratum <= strata; ++stratum)
        test::sqlExec(QStringLiteral("INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (%1, 100)")
                          .arg(stratum));
}

// "Gerar" answered with a file of the current folder.
QString gerar(const QString& file) {
    return QStringLiteral("answer file %1\nclick TFormORV.SpeedButton1\n")
        .arg(QDir::current().filePath(file));
}

QByteArray readFile(const QString& name) {
    QFile f(QDir::current().filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The package the rules give for these 26 texts (all Windows-1252 here: Latin-1 bytes).
QByteArray package(const QStringList& values) {
    QByteArray out = "1\r\n26\r\n";
    for (const QString& v : values)
        out += v.toLatin1() + "\r\n";
    return out;
}

// A precision file of these lines under its header: UTF-8 with a byte-order mark, CR LF.
QByteArray precisionFile(const QList<const char*>& lines) {
    QByteArray out = "\xEF\xBB\xBF"
                     "Nivel;Estrato;Quarteiroes;QuarteiroesNoEstrato;ImoveisInspecionados;IIPaeg;IIPaegInf;"
                     "IIPaegSup;IBaeg;IBaegInf;IBaegSup;IIPalb;IIPalbInf;IIPalbSup;IBalb;IBalbInf;IBalbSup;"
                     "EfeitoDesenho;CV;Classe;Incerta\r\n";
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

// Every name in the current folder, hidden ones (a partial file) included.
QStringList namesHere() {
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString orvBox(const test::ReplayRun& r, int n) {
    return r.control(QStringLiteral("TFormORV.DBEdit%1").arg(n));
}

// The 26 boxes of the package window as the last dump shows them.
QStringList orvBoxes(const test::ReplayRun& r) {
    QStringList out;
    for (int n = 1; n <= 26; ++n)
        out << orvBox(r, n);
    return out;
}

// ---- Reading a workbook back

// Columns A to S of one row, blank for a cell without a value.
QString sheetRow(const QMap<QString, QString>& cells, int row) {
    QStringList out;
    for (char c = 'A'; c <= 'S'; ++c)
        out << cells.value(QStringLiteral("%1%2").arg(QLatin1Char(c)).arg(row));
    return out.join(QLatin1Char(' ')).trimmed();
}

} // namespace

class TestOrv : public QObject {
    Q_OBJECT

private slots:
    // A municipality typed and calculated through the results grid, then "Gerar dados para ORV"
    // and "Gerar": the window, the single row and the file, byte for byte.
    void municipalityPackage() {
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}, {2, 431}, {3, 400}, {4, 200}});
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            typeResults(1, QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1")) +
            typeResults(2, QStringLiteral("401 - - - - - - - - - - - -")) +
            "click @SpBtnCalculoConsolidado\n" + kBuild + gerar(QStringLiteral("pacote.korva")) + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(),
                 QStringList{QStringLiteral("save|Salvar dados para a ORV|São José dos Campos-SP.korva")});
        QVERIFY(r.windowVisible(QStringLiteral("TFormORV")));
        // IIP 14 of 1102 inspected, IB 15 of 1102; strata 3,3 and 1,2 medium, two at 0 low; the
        // container totals and shares as the results sub-tabs show them.
        const QStringList expected{QStringLiteral("São José dos Campos"),
                                   "SP",
                                   "1,3",
                                   "1,4",
                                   "2",
                                   "50",
                                   "2",
                                   "50",
                                   "0",
                                   "0",
                                   "2",
                                   "13,3",
                                   "4",
                                   "26,7",
                                   "5",
                                   "33,3",
                                   "0",
                                   "0",
                                   "1",
                                   "6,7",
                                   "0",
                                   "0",
                                   "3",
                                   "20",
                                   QStringLiteral("Março de 2012"),
                                   "3549904"};
        QCOMPARE(orvBoxes(r), expected);
        QCOMPARE(readFile(QStringLiteral("pacote.korva")), package(expected));
        // Beside it, its precision file: typed by stratum, the indices without any interval (and no
        // plan rows here: no blocks in any stratum).
        QCOMPARE(readFile(QStringLiteral("pacote.precisao.csv")),
                 precisionFile({"Estrato;1;0;0;270;3,3;;;4,1;;;0,7;;;1,1;;;;;Médio;",
                                "Estrato;2;0;0;431;1,2;;;0,9;;;0,2;;;0,2;;;;;Médio;",
                                "Estrato;3;0;0;401;0,0;;;0,0;;;0,0;;;0,0;;;;;Baixo;",
                                "Estrato;4;0;0;0;0,0;;;0,0;;;0,0;;;0,0;;;;;Baixo;",
                                "Municipio;;0;;1102;1,3;;;1,4;;;0,3;;;0,4;;;;;Médio;"}));
        const QJsonArray orv = r.table(QStringLiteral("ORV"));
        QCOMPARE(orv.size(), 1);
        QCOMPARE(orv[0].toObject().value(QStringLiteral("IIP")).toDouble(), 1.3);
        QCOMPARE(orv[0].toObject().value(QStringLiteral("E<0,9_%")).toDouble(), 50.0);
        QCOMPARE(orv[0].toObject().value(QStringLiteral("CodMun")).toString(), QStringLiteral("3549904"));
    }

    // A survey typed block by block: the package as ever, and beside it the precision of each
    // stratum and of the municipality (the worked survey's figures).
    void precisionOfASurveyByBlock() {
        test::TempDatabase db;
        test::registerSaoJose();
        test::seedBlockSurvey();
        const auto r =
            test::replayInWorkWindow(kToResults + "click @SpBtnCalculoConsolidado\n" + kBuild +
                                     gerar(QStringLiteral("São José dos Campos-SP.korva")) + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(orvBox(r, 3), QStringLiteral("7"));
        QCOMPARE(readFile(QStringLiteral("São José dos Campos-SP.korva")), package(orvBoxes(r)));
        const QList<QByteArray> lines =
            readFile(QStringLiteral("São José dos Campos-SP.precisao.csv")).split('\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines[1].startsWith("Estrato;1;4;40;45;8,9;1,9;33,4;13,3;"), lines[1].constData());
        QVERIFY2(lines[1].endsWith(";Alto;Sim\r"), lines[1].constData());
        QVERIFY2(lines[2].startsWith("Estrato;2;3;30;60;6,7;"), lines[2].constData());
        QCOMPARE(lines[3], QByteArray("Estrato;3;1;25;9;0,0;;;0,0;;;0,0;;;0,0;;;;;Baixo;\r"));
        QCOMPARE(lines[4], QByteArray("Municipio;;8;;114;7,0;2,4;18,7;10,5;3,3;33,9;0,0;0,0;3,2;0,0;0,0;3,2;"
                                      "1,39;40,2;Alto;Sim\r"));
    }

    // The package and its precision file are written together or not at all: a precision file that
    // cannot be made stops both, an older package staying as it was and nothing half-written left.
    // One that cannot take its place after the package has (an older one that may not be replaced)
    // is an error that says the package was written and the older precision file is not its own.
    void packageAndPrecisionTogether() {
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}});
        const QString packagePath = QDir::current().filePath(QStringLiteral("pacote.korva"));
        const QString precisionPath = QDir::current().filePath(QStringLiteral("pacote.precisao.csv"));
        writeFile(packagePath, "older package\r\n");
        QVERIFY(QDir::current().mkdir(QStringLiteral("pacote.precisao.csv")));
        const QStringList before = namesHere();
        const QString calculated = kToResults +
                                   typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
                                   "click @SpBtnCalculoConsolidado\n" + kBuild;
        const QString failingGerar =
            QStringLiteral("answer file %1\nanswer ok\nclick TFormORV.SpeedButton1\n").arg(packagePath);
        auto r = test::replayInWorkWindow(calculated + failingGerar);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines().value(1),
                 QStringLiteral(
                     "error|Erro|Não foi possível gravar o arquivo \"%1\": já existe uma pasta com esse "
                     "nome. O pacote \"%2\" também não foi gravado: o pacote e o seu arquivo de "
                     "precisão são gravados juntos.")
                     .arg(precisionPath, packagePath));
        QCOMPARE(namesHere(), before);
        QCOMPARE(readFile(QStringLiteral("pacote.korva")), QByteArray("older package\r\n"));

        // An older precision file that may not be replaced (immutable: only the superuser can say so).
        QVERIFY(QDir::current().rmdir(QStringLiteral("pacote.precisao.csv")));
        writeFile(precisionPath, "older precision\r\n");
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), precisionPath}) != 0)
            QSKIP("no immutable files here (chattr needs the superuser and a file system that has them)");
        r = test::replayInWorkWindow(calculated + failingGerar);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), precisionPath});
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QString error = r.dialogLines().value(1);
        QVERIFY2(
            error.startsWith(
                QStringLiteral("error|Erro|O pacote \"%1\" foi gravado, mas o arquivo de precisão "
                               "\"%2\" não: ")
                    .arg(packagePath, precisionPath)) &&
                error.endsWith(QStringLiteral(" O arquivo de precisão anterior continua lá e não é deste "
                                              "pacote: apague-o antes de enviar o pacote. Gere o pacote de "
                                              "novo para gravar os dois.")),
            qPrintable(error));
        QCOMPARE(readFile(QStringLiteral("pacote.korva")).left(8), QByteArray("1\r\n26\r\nS"));
        QCOMPARE(readFile(QStringLiteral("pacote.precisao.csv")), QByteArray("older precision\r\n"));
        QCOMPARE(namesHere(),
                 (QStringList{"Korva2012Municipios.mdb", "pacote.korva", "pacote.precisao.csv"}));
    }

    // The classes of the house index, bounds inclusive, and their two-decimal shares.
    void riskClasses_data() {
        QTest::addColumn<QString>("indices");
        QTest::addColumn<QString>("expected"); // count share, low medium high
        QTest::newRow("one in each") << "0.5 2.0 4.0"
                                     << "1 33,33 1 33,33 1 33,33";
        QTest::newRow("two low of three") << "0 0.9 5"
                                          << "2 66,67 0 0 1 33,33";
        QTest::newRow("bounds, one of four") << "0.9 1.0 3.9 4.0"
                                             << "1 25 2 50 1 25";
        QTest::newRow("no strata") << ""
                                   << "0 0 0 0 0 0";
    }
    void riskClasses() {
        QFETCH(QString, indices);
        QFETCH(QString, expected);
        test::TempDatabase db;
        test::registerSaoJose();
        int stratum = 0;
        for (const QString& iip : indices.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            addIndices({{++stratum, iip}});
        const auto r = test::replayInWorkWindow(kBuildAsStored + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QStringList shown;
        for (int n = 5; n <= 10; ++n)
            shown << orvBox(r, n);
        QCOMPARE(shown.join(QLatin1Char(' ')), expected);
    }

    // A survey without strata: the build says its results were never calculated and, going on with
    // what is stored, says so in the caption; "Gerar" refuses it and writes nothing.
    void surveyWithoutStrata() {
        test::TempDatabase db;
        test::registerSaoJose();
        const auto r =
            test::replayInWorkWindow(kBuildAsStored + "answer ok\n" + "click TFormORV.SpeedButton1\ndump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(),
                 (QStringList{
                     kNeverCalculated,
                     QStringLiteral("error|Erro|O levantamento não tem estratos: não há dados para enviar "
                                    "à ORV. Grave os estratos no \"Plano amostral\", digite os "
                                    "resultados no \"Consolidado\" e pressione \"Cálculo\" antes de "
                                    "gerar o pacote.")}));
        QCOMPARE(r.caption(QStringLiteral("TFormORV")),
                 QStringLiteral("Geração de dados para Vael-ORV - resultados ainda não calculados"));
        QCOMPARE(QDir::current().entryList({QStringLiteral("*.korva")}, QDir::Files), QStringList());
    }

    // Counts changed after "Cálculo": "Sim" calculates first and the package carries the new IIP;
    // "Não" carries the former one and the caption says so.
    void countsChangedSinceTheCalculation_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("iip");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Sim") << "yes"
                             << "7,4"
                             << "Geração de dados para Vael-ORV";
        QTest::newRow("Não")
            << "no"
            << "3,3"
            << "Geração de dados para Vael-ORV - resultados do último cálculo, anteriores às "
               "mudanças dos dados";
    }
    void countsChangedSinceTheCalculation() {
        QFETCH(QString, answer);
        QFETCH(QString, iip);
        QFETCH(QString, caption);
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}});
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            "click @SpBtnCalculoConsolidado\n" + kBuild + "inspect TFormORV.DBEdit3\n" +
            typeResults(0, QStringLiteral("- - 19 - - - - - - - - - -")) + "answer " + answer + "\n" +
            kBuild + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), QStringList{kChangedSince});
        QCOMPARE(r.inspected(QStringLiteral("TFormORV.DBEdit3")).value(QStringLiteral("text")).toString(),
                 QStringLiteral("3,3"));
        QCOMPARE(orvBox(r, 3), iip);
        QCOMPARE(r.caption(QStringLiteral("TFormORV")), caption);
    }

    // "Gerar" refuses a record with an empty or unreadable field, naming the first, and writes
    // nothing; an empty container share is written as an empty line.
    void gerarChecksTheRecord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("IIP emptied") << "type TFormORV.DBEdit3\n"
                                     << "O campo 'IIP' está vazio: preencha-o, ou gere os dados de novo com "
                                        "\"Gerar dados para ORV\", antes de gravar o pacote.";
        QTest::newRow("negative count") << "type TFormORV.DBEdit11 -4000\n"
                                        << "'-4000' não serve para o campo 'A1_N°': contagens, índices e "
                                           "percentuais não podem ser negativos.";
        QTest::newRow("unreadable share")
            << "type TFormORV.DBEdit8 1,2,3\n"
            << "'1,2,3' não é um valor numérico válido para o campo '1<E<3,9_%'";
        QTest::newRow("code emptied, municipality too")
            << "type TFormORV.DBEdit26\ntype TFormORV.DBEdit1\n"
            << "O campo 'Municipio' está vazio: preencha-o, ou gere os dados de novo com \"Gerar dados para "
               "ORV\", antes de gravar o pacote.";
        QTest::newRow("container share emptied") << "type TFormORV.DBEdit12\n" << QString();
        // What the state overview would refuse.
        QTest::newRow("IIP above 100") << "type TFormORV.DBEdit3 669,5\n"
                                       << "'669,5' não serve para o campo 'IIP': o valor máximo é 100.";
        QTest::newRow("count too large") << "type TFormORV.DBEdit11 99999999999999999999\n"
                                         << "'99999999999999999999' é grande demais para o campo 'A1_N°'";
        // A long typed text quoted by its first 40 characters.
        QTest::newRow("long negative count")
            << "type TFormORV.DBEdit13 -" + QString(60, QLatin1Char('7')) + "\n"
            << "'-" + QString(39, QLatin1Char('7')) +
                   "…' não serve para o campo 'A2_N°': contagens, índices e percentuais não podem ser "
                   "negativos.";
    }
    void gerarChecksTheRecord() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}});
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            "click @SpBtnCalculoConsolidado\n" + kBuild + typed +
            (error.isEmpty() ? gerar(QStringLiteral("a.korva"))
                             : QStringLiteral("answer ok\nclick TFormORV.SpeedButton1\n")));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QString file = QDir::current().filePath(QStringLiteral("a.korva"));
        if (error.isEmpty()) {
            QCOMPARE(readFile(QStringLiteral("a.korva")).split('\n').value(13), QByteArray("\r"));
        } else {
            QCOMPARE(r.dialogLines(), QStringList{QStringLiteral("error|Erro|") + error});
            QVERIFY(!QFile::exists(file));
        }
    }

    // A correction typed into the window goes into the file although the row keeps the computed
    // value; "Imprimir" stores it; the next build discards it (one that no column could hold too)
    // and leaves exactly one row. The build also puts the whole index view back under a risk filter.
    void handCorrectionAndRebuild() {
        test::TempDatabase db;
        test::registerSaoJose();
        addConsolidado(3);
        addIndices({{1, "0.5"}, {2, "7.5"}, {3, "8"}});
        const auto r = test::replayInWorkWindow(
            "click @TabSheetConsolidado\nclick @TabSheet2\nchoose @ComboBox1 IIP >= 4%\ninspect @DBGrid2\n" +
            kBuildAsStored + "inspect @DBGrid2\ntype TFormORV.DBEdit10 99,5\n" +
            gerar(QStringLiteral("a.korva")) + "dump\nanswer file " +
            QDir::current().filePath(QStringLiteral("orv.pdf")) + "\nclick TFormORV.SpeedButton2\ndump\n" +
            kBuildAsStored + "type TFormORV.DBEdit9 99999999999\n" + kBuildAsStored + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2"), 0).value("rows").toArray().size(),
                 2);
        QCOMPARE(r.inspected(QStringLiteral("TFormDadosGerais.DBGrid2"), 1).value("rows").toArray().size(),
                 3);
        QCOMPARE(readFile(QStringLiteral("a.korva")).split('\n').value(11), QByteArray("99,5\r"));
        const auto highShare = [&](int dump) {
            return r.dumpAt(dump)
                .value(QStringLiteral("tables"))
                .toObject()
                .value(QStringLiteral("ORV"))
                .toArray()[0]
                .toObject()
                .value(QStringLiteral("E>4_%"))
                .toDouble();
        };
        QCOMPARE(highShare(0), 66.67);
        QCOMPARE(highShare(1), 99.5); // printing stored the correction
        QCOMPARE(r.withKey(QStringLiteral("report")).size(), 1);
        QCOMPARE(highShare(2), 66.67);
        QCOMPARE(r.table(QStringLiteral("ORV")).size(), 1);
        QCOMPARE(orvBox(r, 10), QStringLiteral("66,67"));
    }

    // Cancelling writes nothing and shows nothing; a character the code page lacks stops "Gerar"
    // before the dialog, naming the field and the character; a file that cannot be written is an
    // error. An older package is left as it was every time.
    void nothingWritten_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("dialogs");
        const QString save = QStringLiteral("save|Salvar dados para a ORV|São José dos Campos-SP.korva");
        QTest::newRow("cancel") << "answer cancel\nclick TFormORV.SpeedButton1\n" << QStringList{save};
        QTest::newRow("outside Windows-1252")
            << "type TFormORV.DBEdit25 Łódź 2012\nanswer ok\nclick TFormORV.SpeedButton1\n"
            << QStringList{
                   QStringLiteral("error|Erro|O campo 'Periodo' contém o caractere 'Ł', que o arquivo do "
                                  "pacote (Windows-1252) não comporta; corrija o texto e gere de novo.")};
        QTest::newRow("no such folder")
            << "answer file /nonexistent-korva/x.korva\nanswer ok\nclick TFormORV.SpeedButton1\n"
            << QStringList{save, QStringLiteral("error|Erro|Não foi possível gravar o arquivo "
                                                "\"/nonexistent-korva/x.korva\"")};
    }
    void nothingWritten() {
        QFETCH(QString, script);
        QFETCH(QStringList, dialogs);
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}});
        QFile old(QDir::current().filePath(QStringLiteral("São José dos Campos-SP.korva")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older package\r\n");
        old.close();
        const QStringList before = QDir::current().entryList(QDir::Files);
        const auto r =
            test::replayInWorkWindow(kToResults + "click @SpBtnCalculoConsolidado\n" + kBuild + script);
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QStringList shown = r.dialogLines();
        // The platform's reason follows the path.
        if (shown.size() == 2)
            shown[1] = shown[1].section(QStringLiteral(":"), 0, 0);
        QCOMPARE(shown, dialogs);
        QCOMPARE(QDir::current().entryList(QDir::Files), before);
        QCOMPARE(readFile(QStringLiteral("São José dos Campos-SP.korva")), QByteArray("older package\r\n"));
    }

    // A build that fails stores nothing and leaves no window open: the former row stays, and the
    // error names the value.
    void failedBuildKeepsTheFormerRow() {
        test::TempDatabase db;
        test::registerSaoJose();
        addStrata({{1, 300}});
        const auto r = test::replayInWorkWindow(
            kToResults + typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            "click @SpBtnCalculoConsolidado\n" + kBuild +
            "dump\nclick @TabSheet2\ntype @DBEditPercentDepA1 1,2,3\n"
            "answer ok\n" +
            kBuild + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(),
                 QStringList{QStringLiteral(
                     "error|Erro|'1,2,3' não é um valor numérico válido para o campo 'A1_%'")});
        QCOMPARE(
            r.table(QStringLiteral("ORV")),
            r.dumpAt(0).value(QStringLiteral("tables")).toObject().value(QStringLiteral("ORV")).toArray());
        QCOMPARE(orvBox(r, 12), QStringLiteral("18,2"));
        QVERIFY(r.dumpAt(0).value(QStringLiteral("windows")).toObject().contains(QStringLiteral("TFormORV")));
        QVERIFY(!r.windowVisible(QStringLiteral("TFormORV")));
    }

    // A registered name longer than the package's column is not cut: the build stops, stores nothing
    // and opens no window.
    void nameLongerThanTheColumn() {
        test::TempDatabase db;
        test::registerMunicipality(1234567, QString(35, QLatin1Char('x')), QStringLiteral("SP"), 1000,
                                   QStringLiteral("Março de 2012"));
        const auto r = test::replayInWorkWindow("answer no\nanswer ok\n" + kBuild + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(),
                 (QStringList{kNeverCalculated,
                              QStringLiteral("error|Erro|O texto '%1' não cabe no campo 'Municipio' (até 32 "
                                             "caracteres); nada foi gravado.")
                                  .arg(QString(35, QLatin1Char('x')))}));
        QVERIFY(r.table(QStringLiteral("ORV")).isEmpty());
        QVERIFY(!r.windowVisible(QStringLiteral("TFormORV")));
    }

    // ---- Spreadsheet

    // The rows the index grid shows, from row 12, under the heading; a null as 0; the message
    // first, naming the folder and, for indices never calculated, saying so; the workbook saved in
    // the documents folder, replacing an older one, and opened.
    void workbook() {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("no unzip to open the workbook with");
        test::TempDatabase db;
        test::registerMunicipality(3304557, QStringLiteral("Rio de Janeiro"), QStringLiteral("RJ"), 2000000,
                                   QStringLiteral("Março de 2012"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices VALUES (1, 300, 270, 0.4, 3, 0, 0.7, 10, 3.3, 0.7, 4.1, "
                           "1.1, 18.2, 27.3, 36.4, 0, 9.1, 0, 9.1)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Indices VALUES (2, 431, 431, 0.5, 0.7, 0.2, 0, NULL, 4.2, 0.2, "
                           "0.9, 0.2, 0, 25, 25, 0, 0, 0, 50)"));
        test::sqlExec(QStringLiteral("INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (3, 400)"));
        const QString path = QDir::current().filePath(QStringLiteral("documentos/Rio de Janeiro-RJ.xlsx"));
        QDir().mkpath(QDir::current().filePath(QStringLiteral("documentos")));
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();

        const QString message =
            QStringLiteral("information|Korva|O arquivo sera salvo como Rio de Janeiro-RJ na pasta %1\n"
                           "Atenção: resultados ainda não calculados.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).path()));
        auto r = test::replayInWorkWindow("click @TabSheetConsolidado\nclick @TabSheet2\nchoose @ComboBox1 "
                                          "IIP >= 4%\nanswer no\nanswer ok\n"
                                          "click @SpeedButton28\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines(), (QStringList{kNeverCalculated, message}));
        QCOMPARE(r.withKey(QStringLiteral("opened")).value(0).value(QStringLiteral("opened")).toString(),
                 path);
        auto cells = sheetCells(path);
        QCOMPARE(cells.value(QStringLiteral("D6")), QStringLiteral("Rio de Janeiro"));
        QCOMPARE(cells.value(QStringLiteral("D7")), QStringLiteral("RJ"));
        QCOMPARE(cells.value(QStringLiteral("D8")), QStringLiteral("Março de 2012"));
        QCOMPARE(cells.value(QStringLiteral("C6")), QStringLiteral("Município:"));
        QCOMPARE(sheetRow(cells, 11),
                 QStringLiteral("TB Outros TB Outros  aeg alb aeg alb A1 A2 B C D1 D2 E"));
        QCOMPARE(sheetRow(cells, 12),
                 QStringLiteral("2 431 431 0.5 0.7 0.2 0 0 4.2 0.2 0.9 0.2 0 25 25 0 0 0 50"));
        QCOMPARE(sheetRow(cells, 13), QString());

        r = test::replayInWorkWindow(
            "click @TabSheetConsolidado\nclick @TabSheet2\nanswer no\nanswer ok\nclick @SpeedButton28\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        cells = sheetCells(path);
        QCOMPARE(sheetRow(cells, 12),
                 QStringLiteral("1 300 270 0.4 3 0 0.7 10 3.3 0.7 4.1 1.1 18.2 27.3 36.4 0 9.1 0 9.1"));
        QCOMPARE(sheetRow(cells, 13).section(QLatin1Char(' '), 0, 1), QStringLiteral("2 431"));
        QCOMPARE(sheetRow(cells, 14), QStringLiteral("3 400 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(sheetRow(cells, 15), QString());
        QCOMPARE(sheetRow(cells, 9), QStringLiteral("Estrato Imóveis      Indicadores"));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Rio de Janeiro-RJ.xlsx")});
        // Readable by others, as any new file of the user's.
        QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    }

    // A workbook that cannot be put in place is an error, and nothing half-written is left; a
    // documents folder that cannot be made stops the export after the message.
    void workbookFailures() {
        test::TempDatabase db;
        const QDir here = QDir::current();
        here.mkdir(QStringLiteral("taken.xlsx"));
        output::IndexSheet sheet{QStringLiteral("Rio"), QStringLiteral("RJ"), QString(), {{1, 2, 3}}};
        QVERIFY_THROWS_EXCEPTION(KorvaError,
                                 output::writeIndexSheet(here.filePath(QStringLiteral("taken.xlsx")), sheet));
        QVERIFY_THROWS_EXCEPTION(
            KorvaError, output::writeIndexSheet(here.filePath(QStringLiteral("none/x.xlsx")), sheet));
        QVERIFY(QFileInfo(here.filePath(QStringLiteral("taken.xlsx"))).isDir());
        QCOMPARE(here.entryList(QStringList{QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden),
                 QStringList());

        test::registerSaoJose();
        QFile blocker(here.filePath(QStringLiteral("documentos")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto r = test::replayInWorkWindow("click @TabSheetConsolidado\nclick @TabSheet2\nanswer "
                                                "no\nanswer ok\nanswer ok\nclick @SpeedButton28\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.dialogLines().value(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("information"));
        QCOMPARE(r.dialogLines().value(2).section(QLatin1Char('|'), 0, 1), QStringLiteral("error|Erro"));
        QVERIFY(r.withKey(QStringLiteral("opened")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrv)
#include "tst_orv.moc"
