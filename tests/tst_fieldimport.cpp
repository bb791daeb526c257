// The field form through the program: "Formulário de campo" saves the survey's form, ODK's own
// engine fills it as the phones would, "Importar resultados de campo" reviews and stores what they
// sent, and "Cálculo" then gives exactly the figures of the same counts typed by stratum. Importing
// again changes nothing; a cancelled import and files that are no submissions store nothing.

#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace korva;

namespace {

using test::kToBlocks;
// Script steps for the replay driver; each ends in a newline, so they can be added straight onto
// other steps to build one script.
const QString kCalculate = QStringLiteral("click @SpBtnCalculoConsolidado\n");
const QString kImport = QStringLiteral("click @SpBtnImportarCampo\n");

// What the phones must be offered, and the blocks the agents fill: stratum 1's three blocks sum to
// the worked stratum of the calculation (270 inspected …), stratum 2's one block is its totals.
const char kJob[] = R"json({
  "strata": [["1", "Estrato 1"], ["2", "Estrato 2"]],
  "neighbourhoods": {"1": [["1", "Centro"], ["2", "Cambuí"]], "2": [["1", "Parque"]]},
  "blocks": {"1 1": [["3", "3"], ["7", "7"]], "1 2": [["2", "2"]], "2 1": [["4", "4"]]},
  "fills": [
    {"folder": "levantamento_1", "Agente": "Maria", "Data": "2026-03-10", "Estrato": "1", "Item": "1",
     "Quarteirao": "3", "verifique": false, "counts": [100, 1, 3, 0, 1, 1, 1, 2, 0, 0, 0, 1, 1]},
    {"folder": "levantamento_2", "Agente": "Maria", "Data": "2026-03-10", "Estrato": "1", "Item": "1",
     "Quarteirao": "7", "verifique": false, "counts": [90, 0, 3, 0, 0, 1, 1, 1, 0, 1, 0, 0, 2]},
    {"folder": "levantamento_3", "Agente": "João", "Data": "2026-03-11", "Estrato": "1", "Item": "2",
     "Quarteirao": "2", "verifique": false, "counts": [80, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0]},
    {"folder": "levantamento_4", "Agente": "João", "Data": "2026-03-11", "Estrato": "2", "Item": "1",
     "Quarteirao": "4", "verifique": true, "counts": [431, 2, 3, 1, 0, 0, 1, 1, 0, 0, 0, 2, 1]}
  ]
})json";

// The job with each fill's counts named by their fields.
QByteArray job() {
    // These thirteen names must stay in the same order as the numbers in each fill's "counts"
    // array in kJob: the i-th number is given the i-th name.
    static const char* const fields[] = {"ImoveisInspecionados", "ImoveisComAegTB",     "ImoveisComAegOutros",
                                         "ImoveisComAlbTB",      "ImoveisComAlbOutros", "DepositoAegA1",
                                         "DepositoAegA2",        "DepositoAegB",        "DepositoAegC",
                                         "DepositoAegD1",        "DepositoAegD2",       "DepositoAegE",
                                         "DepositoAlbTotal"};
    // The job is rewritten as text rather than parsed, so the rest of kJob reaches the fill
    // exactly as written.
    QString text = QString::fromUtf8(kJob);
    for (qsizetype at = text.indexOf(QLatin1String("\"counts\": [")); at >= 0;
         at = text.indexOf(QLatin1String("\"counts\": ["), at + 1)) {
        // The searched text `"counts": [` is eleven characters long, so at + 10 is the index of
        // its bracket, and close is the first closing bracket after it.
        const qsizetype open = at + 10, close = text.indexOf(u']', open);
        // The split relies on the ", " spacing used in kJob; for example "100, 1, 3, …" gives
        // {"100", "1", "3", …}.
        const QStringList values = text.mid(open + 1, close - open - 1).split(QStringLiteral(", "));
        QStringList named;
        for (int i = 0; i < values.size(); ++i)
            named << QStringLiteral("\"%1\": %2").arg(QLatin1String(fields[i]), values[i]);
        // Replaces everything from the opening to the closing bracket with an object, e.g.
        // {"ImoveisInspecionados": 100, "ImoveisComAegTB": 1, …}; the next search then cannot find
        // this fill again.
        text.replace(open, close - open + 1, u'{' + named.join(QStringLiteral(", ")) + u'}');
    }
    // UTF-8 keeps non-ASCII names such as "João" and "Cambuí" intact for the fill.
    return text.toUtf8();
}

// The dialogs of a run whose kind is `kind`.
QList<QJsonObject> dialogsOf(const test::ReplayRun& r, const QString& kind) {
    // Keeps the run's recorded order, so index 0 is the first dialog of that kind.
    QList<QJsonObject> out;
    for (const QJsonObject& d : r.dialogs())
        if (d[QStringLiteral("kind")].toString() == kind)
            out << d;
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates any missing parent folders first, so rows such as "vazia/leia-me.txt" can be written
    // into a fresh database folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestFieldImport : public QObject {
    Q_OBJECT
private slots:
    void roundTripGivesTheFiguresTypedByStratum() {
        test::TempDatabase byPhone;
        test::planTwoStrataWithBlocks();
        const QString form = byPhone.folder() + QStringLiteral("/formulario.xml");
        // The answers come before the click, since they reply to the dialogs that the click
        // raises: the file to save the form to, then the confirmation.
        const auto saved = test::replayInWorkWindow(kToBlocks + "answer file " + form +
                                                    "\nanswer ok\nclick @SpBtnFormularioCampo\n");
        QVERIFY2(saved.clean(), qPrintable(saved.transcript()));
        // The first information dialog must report where the form was saved.
        QVERIFY2(dialogsOf(saved, QStringLiteral("information"))
                     .value(0)[QStringLiteral("text")]
                     .toString()
                     .startsWith(QStringLiteral("Formulário de campo gravado em")),
                 qPrintable(saved.transcript()));

        const QString phone = byPhone.folder() + QStringLiteral("/celular");
        writeFile(byPhone.folder() + QStringLiteral("/job.json"), job());
        // Any std::exception raised while filling becomes a test failure carrying its message.
        try {
            test::fillInOdksEngine(form, byPhone.folder() + QStringLiteral("/job.json"), phone);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }

        // Cancelled at the review: nothing stored. Then imported, its list saved, and calculated.
        const QString list = byPhone.folder() + QStringLiteral("/lista.csv");
        // Picks the submissions-folder source and then the phone's folder; used for each of the
        // three imports below.
        const QString fromPhone = "answer button Pasta de submissões\nanswer file " + phone + u'\n';
        // Three passes: the first import is cancelled and dumped (dump 0); the second saves its
        // list, imports, calculates and dumps (dump 1); block 0 is then retyped with 101 inspected
        // and saved, and the third import is closed and dumped (dump 2).
        const auto r = test::replayInWorkWindow(
            kToBlocks + fromPhone + "answer button Cancelar\n" + kImport + "dump\n" + fromPhone +
            "answer button Salvar lista\nanswer file " + list + "\nanswer button Importar\nanswer ok\n" +
            kImport + test::kToResults + kCalculate + "dump\n" + kToBlocks +
            test::typeBlock(0, QStringLiteral("101 - - - - - - - - - - - -")) + "click @SpBtnGravarQuart\n" +
            fromPhone + "answer button Fechar\n" + kImport + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        // The cancelled review must leave the block table empty.
        QVERIFY(r.dumpAt(0)[QStringLiteral("tables")][QStringLiteral("ResultadosQuarteirao")]
                    .toArray()
                    .isEmpty());

        const QList<QJsonObject> reviews = dialogsOf(r, QStringLiteral("choice"));
        QCOMPARE(reviews.size(), 7); // source, review; source, review, review; source, review
        // reviews[1] belongs to the cancelled first pass, so these figures are shown before
        // anything is stored.
        const QString review = reviews[1][QStringLiteral("text")].toString();
        QVERIFY2(
            review.startsWith(QStringLiteral("Submissões lidas: 4\nQuarteirões a incluir: 4\nQuarteirões a "
                                             "substituir: 0\nSubmissões recusadas (não serão gravadas): 0")),
            qPrintable(review));
        QCOMPARE(reviews[1][QStringLiteral("buttons")].toString(),
                 QStringLiteral("Importar | Salvar lista | Cancelar"));
        QVERIFY(reviews[1][QStringLiteral("details")].toString().startsWith(
            QStringLiteral("Incluir: quarteirão 3 do item 1 do estrato 1, de 10/03/2026 (Maria)")));
        // reviews[6] is the third pass, in which all four submissions, the hand-corrected one
        // included, count as already imported.
        const QString again = reviews[6][QStringLiteral("text")].toString();
        QVERIFY2(again.contains(QStringLiteral("Já importadas antes (nada muda): 4")) &&
                     again.contains(QStringLiteral("Nada a importar")),
                 qPrintable(again));
        // The first information dialog of the run is the one confirming the second pass's import.
        QCOMPARE(dialogsOf(r, QStringLiteral("information")).value(0)[QStringLiteral("text")].toString(),
                 QStringLiteral("Importação concluída: 4 quarteirões incluídos e 0 quarteirões substituídos. "
                                "Pressione \"Cálculo\" para os índices."));
        QFile saved2(list);
        QVERIFY(saved2.open(QIODevice::ReadOnly));
        // The list must start with the UTF-8 byte order mark, followed by a header of
        // semicolon-separated columns.
        QVERIFY(saved2.readAll().startsWith("\xEF\xBB\xBF"
                                            "Acao;Estrato;Item;Quarteirao;"));

        // Each block row says which submission it came from; a block corrected by hand keeps its
        // correction when the same submissions come again.
        const QJsonArray rows = r.table(QStringLiteral("ResultadosQuarteirao"));
        // The hand-typed 101 survives the third import, and its origin marks it as typed over an
        // imported row.
        QCOMPARE(rows[0][QStringLiteral("ImoveisInspecionados")].toInt(), 101);
        QVERIFY(rows[0][QStringLiteral("Origem")].toString().startsWith(QStringLiteral("digitado sobre ")));
        // Importing again adds no rows: the four blocks stay four.
        QCOMPARE(rows.size(), 4);
        for (const QJsonValue& row : rows)
            QVERIFY2(row[QStringLiteral("Origem")].toString().contains(QStringLiteral(", submissão uuid:")),
                     qPrintable(row[QStringLiteral("Origem")].toString()));

        // A second database with the same plan, where the stratum totals are typed by hand.
        // Stratum 1 is the column sums of its three fills, e.g. 100 + 90 + 80 = 270 inspected and
        // 3 + 3 + 2 = 8 for the third count. Stratum 2 is its single fill unchanged.
        test::TempDatabase byStratum;
        test::planTwoStrataWithBlocks();
        const auto typed = test::replayInWorkWindow(
            test::kToResults + test::typeResults(0, QStringLiteral("270 1 8 0 2 2 3 4 0 1 0 1 3")) +
            test::typeResults(1, QStringLiteral("431 2 3 1 0 0 1 1 0 0 0 2 1")) + kCalculate + "dump\n");
        QVERIFY2(typed.clean(), qPrintable(typed.transcript()));
        // Dump 1 comes after the calculation but before the 101 correction, so its figures come
        // from the imported counts alone.
        const QJsonObject imported = r.dumpAt(1);
        QCOMPARE(imported[QStringLiteral("tables")][QStringLiteral("ResultadosQuarteirao")][0]
                         [QStringLiteral("ImoveisInspecionados")]
                             .toInt(),
                 100);
        // All four calculated tables must match the typed-by-stratum run exactly.
        for (const char* table : {"Consolidado", "Indices", "TotaisDoConsolidado", "PercentuaisCriadouros"})
            QCOMPARE(imported[QStringLiteral("tables")][QLatin1String(table)].toArray(),
                     typed.table(QLatin1String(table)));
    }

    // A form that cannot be made says why, and no file is written.
    void formRefused_data() {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("message");
        // Clearing the blocks to work leaves a plan that has strata but no block for the form.
        QTest::newRow("no block drawn") << "UPDATE DefinicaoQuart SET QuarteiroesATrabalhar = NULL"
                                        << "O plano não tem nenhum quarteirão a trabalhar";
    }
    void formRefused() {
        QFETCH(QString, seed);
        QFETCH(QString, message);
        test::TempDatabase db;
        test::planTwoStrataWithBlocks();
        // The seed runs after the plan is made, so it changes that plan rather than being
        // overwritten by it.
        test::sqlExec(seed);
        const auto r = test::replayInWorkWindow(kToBlocks + "answer ok\nclick @SpBtnFormularioCampo\n");
        QVERIFY2(r.clean(true), qPrintable(r.transcript()));
        const QList<QJsonObject> errors = dialogsOf(r, QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0][QStringLiteral("text")].toString().startsWith(message),
                 qPrintable(errors[0][QStringLiteral("text")].toString()));
        // No save dialog appears, so the refusal comes before any file name is asked for.
        QVERIFY(dialogsOf(r, QStringLiteral("save")).isEmpty());
    }

    // What is not a submission of the form says so, and nothing is stored.
    void badFilesStoreNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        // The %1 in this message is filled in with the database folder at run time.
        QTest::newRow("empty folder") << "vazia/leia-me.txt" << QByteArray("nada") << "Pasta de submissões"
                                      << "A pasta %1/vazia não tem nenhum arquivo .xml de submissão.";
        QTest::newRow("other XML") << "outra/nota.xml" << QByteArray("<nota><de>Ana</de></nota>")
                                   << "Pasta de submissões"
                                   << "O arquivo outra/nota.xml não pode ser importado: não é uma submissão "
                                      "do formulário de campo do Korva.";
        QTest::newRow("CSV of something else")
            << "outra.csv" << QByteArray("Nome;Idade\r\nAna;30\r\n") << "Arquivo CSV"
            << "O arquivo outra.csv não é uma exportação em CSV do formulário de campo: faltam as colunas";
    }
    void badFilesStoreNothing() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, source);
        QFETCH(QString, message);
        test::TempDatabase db;
        test::planTwoStrataWithBlocks();
        writeFile(db.folder() + u'/' + file, bytes);
        // The first path component is what the file dialog answers with: "vazia/leia-me.txt" gives
        // the folder "<db>/vazia", while "outra.csv" has no slash and gives the file itself.
        const QString path = db.folder() + u'/' + file.section(u'/', 0, 0);
        const auto r = test::replayInWorkWindow(kToBlocks + "answer button " + source + "\nanswer file " +
                                                path + "\nanswer ok\n" + kImport + "dump\n");
        QVERIFY2(r.clean(true), qPrintable(r.transcript()));
        const QList<QJsonObject> errors = dialogsOf(r, QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        // Only messages containing %1 get the database folder inserted; the others are compared as
        // written.
        const QString expected = message.contains(QLatin1String("%1")) ? message.arg(db.folder()) : message;
        QVERIFY2(errors[0][QStringLiteral("text")].toString().startsWith(expected),
                 qPrintable(errors[0][QStringLiteral("text")].toString()));
        // Every bad source must leave the block table empty.
        QVERIFY(r.table(QStringLiteral("ResultadosQuarteirao")).isEmpty());
    }

    // A list that cannot be saved (its folder is gone) says so and the review stays open: the list
    // can still be saved elsewhere.
    void reviewListThatCannotBeSavedKeepsTheReview() {
        test::TempDatabase db;
        test::planTwoStrataWithBlocks();
        // An XML file cut off partway through, so the review has a submission it cannot read.
        writeFile(db.folder() + QStringLiteral("/celular/quebrada.xml"),
                  "<levantamento id=\"korva-3509502-janeiro-de-2012\"><local>");
        const QString missing = db.folder() + QStringLiteral("/nao-existe/lista.csv");
        const QString list = db.folder() + QStringLiteral("/lista.csv");
        // After the save to the missing folder fails, "ok" closes the error and the review is
        // shown again. The second save succeeds, the review comes back once more, and "Fechar"
        // closes it without importing.
        const auto r =
            test::replayInWorkWindow(kToBlocks + "answer button Pasta de submissões\nanswer file " +
                                     db.folder() + "/celular\nanswer button Salvar lista\nanswer file " +
                                     missing + "\nanswer ok\nanswer button Salvar lista\nanswer file " +
                                     list + "\nanswer button Fechar\n" + kImport + "dump\n");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const QList<QJsonObject> errors = dialogsOf(r, QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0][QStringLiteral("text")].toString().startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(missing)),
                 qPrintable(errors[0][QStringLiteral("text")].toString()));
        // Four choices: the source, then the review before each save and once more after the
        // second one.
        QCOMPARE(dialogsOf(r, QStringLiteral("choice")).size(), 4); // source, review three times
        QVERIFY(QFile::exists(list));
        // Closing the review stores nothing, even though the list was saved.
        QVERIFY(r.table(QStringLiteral("ResultadosQuarteirao")).isEmpty());
    }
};

// Creates a QCoreApplication rather than a QApplication, then runs every test slot of
// TestFieldImport.
QTEST_GUILESS_MAIN(TestFieldImport)
#include "tst_fieldimport.moc"
