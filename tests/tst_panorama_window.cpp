// The window "Panorama estadual": a folder read into the table, the filters with their counter,
// the summary and the chart of the rows in view, sorting by a column, the problems, the workbook
// through the save dialog; end to end from the main window through the scripted driver, and the
// packages of surveys entered through the driver read back field for field.

#include "core/package/PrecisionFile.h"
#include "fixture/Fixture.h"
#include "fixture/Packages.h"
#include "fixture/Replay.h"
#include "testing/ScriptedDialogs.h"
#include "ui/panorama/TFormPanorama.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/common/Controls.h"

using namespace korva;

namespace {

const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);

// The largest window that opens whole on a 1024×768 screen with a taskbar of 40 pixels, placed as
// the program places its windows (its size centred on the work area) with a frame of 8 pixels at the
// sides and the bottom and a title bar of 31.
const QSize kFits(1024 - 2 * 16, 768 - 40 - 2 * 39);

// Six municipalities of three states; a survey without strata, a damaged file, a name with a
// line break.
void writeCycle(const QString& folder) {
    using test::survey;
    const test::SurveyFigures surveys[] = {
        survey("Campinas", "SP", "3509502", "3,3", "4,1", {1, 1, 1}, std::array<int, 7>{3, 0, 6, 1, 0, 0, 2}),
        survey("São José dos Campos", "SP", "3549904", "5", "6,5", {0, 1, 2},
               std::array<int, 7>{0, 1, 4, 0, 0, 0, 0}),
        survey("Rio de Janeiro", "RJ", "3304557", "0", "0", {1, 0, 0}),
        survey("Niterói", "RJ", "3303302", "0,8", "1", {3, 0, 0}, std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}),
        survey("Acrelândia", "AC", "1200013", "1,2", "1,5", {1, 2, 0},
               std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}),
        survey("Brasiléia", "AC", "1200104", "0,3", "0,3", {2, 0, 0},
               std::array<int, 7>{0, 0, 0, 0, 0, 0, 0}),
    };
    for (const test::SurveyFigures& s : surveys)
        test::writePackage(folder + QStringLiteral("/%1/%2-%1.korva").arg(s.state, s.name), s, kMonday);
    // Campinas's precision file beside its package: IIP 3,3 (1,9 – 5,4), an uncertain class.
    test::writeBytes(folder + "/SP/Campinas-SP.precisao.csv",
                     "\xEF\xBB\xBF" + package::precisionHeader().join(QLatin1Char(';')).toUtf8() +
                         "\r\nMunicipio;;8;;270;3,3;1,9;5,4;4,1;2,2;7,5;0,0;0,0;1,4;0,0;0,0;1,4;1,20;25,0;"
                         "Médio;Sim\r\n");
    test::writePackage(folder + "/RJ/Maricá-RJ.korva", survey("Maricá", "RJ", "3302700"), kMonday);
    test::writeBytes(folder + "/RJ/corrompido.korva", "1\r\n26\r\nCampinas\r\n");
    test::writeBytes(folder + "/RJ/nome\nquebrado.korva", "");
}

QStringList column(QAbstractItemModel* model, int c) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

QStringList rowOf(QTableWidget* grid, int r) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestPanoramaWindow : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs;

    QStringList shownDialogs() {
        QStringList out;
        for (const auto& s : dialogs.shown())
            out << s.kind + QLatin1Char('|') + s.text;
        dialogs.clearShown();
        return out;
    }

private slots:
    void initTestCase() {
        num::setDecimalSeparator(QLatin1Char(','));
        setDialogs(&dialogs);
    }

    void aFolderReadFilteredAndSorted() {
        QTemporaryDir dir;
        writeCycle(dir.filePath("ciclo"));
        TFormPanorama w;
        w.show();
        dialogs.queue(QStringLiteral("file ") + dir.filePath("ciclo"));
        w.SpBtnAbrirPasta->click();
        QCOMPARE(shownDialogs(), QStringList{"folder|" + QDir::homePath()});

        QAbstractItemModel* grid = w.GridMunicipios->model();
        QCOMPARE(column(grid, 1), (QStringList{"São José dos Campos", "Campinas", "Acrelândia", "Niterói",
                                               "Brasiléia", "Rio de Janeiro"}));
        QCOMPARE(column(grid, 4), (QStringList{"5,0", "3,3", "1,2", "0,8", "0,3", "0,0"}));
        // The bounds and the uncertain class where a precision file lies beside the package.
        QCOMPARE(column(grid, 7), (QStringList{"", "1,9", "", "", "", ""}));
        QCOMPARE(column(grid, 11), (QStringList{"", "Sim", "", "", "", ""}));
        QCOMPARE(w.LabelContador->text(), QStringLiteral("6 de 6 municípios"));
        QCOMPARE(w.ComboBoxUF->count(), 4); // Todas, AC, RJ, SP
        // The class cell in its colour, red, yellow, green, its text readable on it.
        QCOMPARE(grid->index(0, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(grid->index(1, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        QCOMPARE(grid->index(5, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
        for (const int r : {0, 1, 5}) {
            const QColor fill = grid->index(r, 6).data(Qt::BackgroundRole).value<QColor>();
            const QColor text = grid->index(r, 6).data(Qt::ForegroundRole).value<QColor>();
            QVERIFY2(results::contrastRatio({fill.red(), fill.green(), fill.blue()},
                                            {text.red(), text.green(), text.blue()}) >= 4.5,
                     qPrintable(grid->index(r, 6).data().toString()));
        }
        // The survey without strata, the damaged file and the odd name, each on one line.
        QCOMPARE(w.GridProblemas->rowCount(), 3);
        QCOMPARE(
            rowOf(w.GridProblemas, 0),
            (QStringList{dir.filePath("ciclo/RJ/Maricá-RJ.korva"), "Recusado",
                         "linhas 7, 9 e 11: nenhum estrato nas três classes de risco; o levantamento não "
                         "tem estratos ou os seus resultados não foram calculados: gere o pacote de novo "
                         "depois do \"Cálculo\""}));
        QCOMPARE(rowOf(w.GridProblemas, 1),
                 (QStringList{dir.filePath("ciclo/RJ/corrompido.korva"), "Recusado",
                              "o arquivo termina na linha 3; o pacote tem 28 linhas"}));
        QCOMPARE(rowOf(w.GridProblemas, 2),
                 (QStringList{"$'" + dir.filePath("ciclo/RJ/nome\\nquebrado.korva'"), "Recusado",
                              "o arquivo está vazio"}));
        QCOMPARE(w.LabelProblemas->text(), QStringLiteral("Arquivos com problemas: 3"));

        // One state: the counter, the summary and the chart follow the rows in view.
        w.ComboBoxUF->setCurrentText(QStringLiteral("SP"));
        QCOMPARE(w.LabelContador->text(), QStringLiteral("2 de 6 municípios"));
        QCOMPARE(w.GridResumo->rowCount(), 2);
        QCOMPARE(rowOf(w.GridResumo, 1).mid(0, 13),
                 (QStringList{"SP", "2", "0", "0,00", "1", "50,00", "1", "50,00", "1", "1", "5,0",
                              "São José dos Campos - SP", "3549904"}));
        // Positive containers of SP: A1 3, A2 1, B 10, C 1, E 2 of 17.
        QCOMPARE(rowOf(w.GridResumo, 1).mid(13),
                 (QStringList{"3", "17,6", "1", "5,9", "10", "58,8", "1", "5,9", "0", "0,0", "0", "0,0", "2",
                              "11,8", "17"}));
        auto* series = static_cast<QStackedBarSeries*>(w.ChartClasses->chart()->series().at(0));
        auto* states = static_cast<QBarCategoryAxis*>(w.ChartClasses->chart()->axes(Qt::Horizontal).at(0));
        QCOMPARE(states->categories(), QStringList{"SP"});
        QCOMPARE(series->barSets().at(2)->at(0), 1.0); // one municipality at high risk

        // And one class across the states.
        w.ComboBoxUF->setCurrentIndex(0);
        w.ComboBoxClasse->setCurrentText(QStringLiteral("Baixo Risco"));
        QCOMPARE(w.LabelContador->text(), QStringLiteral("3 de 6 municípios"));
        QCOMPARE(column(grid, 2), (QStringList{"RJ", "AC", "RJ"}));
        QCOMPARE(rowOf(w.GridResumo, 0).mid(0, 4), (QStringList{"Todos", "3", "3", "100,00"}));
        series = static_cast<QStackedBarSeries*>(w.ChartClasses->chart()->series().at(0));
        states = static_cast<QBarCategoryAxis*>(w.ChartClasses->chart()->axes(Qt::Horizontal).at(0));
        QCOMPARE(states->categories(), (QStringList{"AC", "RJ"}));
        QCOMPARE(series->barSets().at(0)->at(1), 2.0);

        // Sorting by a column head: names in alphabetical order, then back by the index.
        w.ComboBoxClasse->setCurrentIndex(0);
        QHeaderView* head = w.GridMunicipios->horizontalHeader();
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                          QPoint(head->sectionViewportPosition(1) + 10, head->height() / 2));
        QCOMPARE(column(grid, 1).first(), QStringLiteral("Acrelândia"));
        QCOMPARE(column(grid, 1).last(), QStringLiteral("São José dos Campos"));
        w.GridMunicipios->sortByColumn(6, Qt::DescendingOrder);
        QCOMPARE(column(grid, 6).first(), QStringLiteral("Alto Risco"));
        QCOMPARE(column(grid, 6).last(), QStringLiteral("Baixo Risco"));
        w.GridMunicipios->sortByColumn(15, Qt::DescendingOrder); // A1, an empty count last
        QCOMPARE(column(grid, 15).first(), QStringLiteral("3"));
        QCOMPARE(column(grid, 15).last(), QString());
        w.GridMunicipios->sortByColumn(11, Qt::DescendingOrder); // uncertain, the empty ones last
        QCOMPARE(column(grid, 11).first(), QStringLiteral("Sim"));
        QCOMPARE(column(grid, 11).last(), QString());
    }

    void workbookThroughTheSaveDialog() {
        QTemporaryDir dir;
        writeCycle(dir.filePath("ciclo"));
        TFormPanorama w;
        w.show();
        // Nothing read yet.
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnExcel->click();
        QCOMPARE(shownDialogs(), QStringList{"information|Abra primeiro uma pasta com os pacotes do ciclo."});
        w.openFolder(dir.filePath("ciclo"));

        // A name without an extension takes ".xlsx".
        dialogs.queue(QStringLiteral("file ") + dir.filePath("saida"));
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnExcel->click();
        QCOMPARE(shownDialogs(),
                 (QStringList{"save|" + dir.filePath("Panorama ciclo.xlsx"),
                              "information|Planilha gravada em '" + dir.filePath("saida.xlsx") + "'."}));
        QVERIFY(QFileInfo(dir.filePath("saida.xlsx")).size() > 0);

        // Never into the folder read; cancelling writes nothing.
        dialogs.queue(QStringLiteral("file ") + dir.filePath("ciclo/SP/p.xlsx"));
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnExcel->click();
        const QStringList refused = shownDialogs();
        QCOMPARE(refused.size(), 2);
        QVERIFY2(refused[1].startsWith(QStringLiteral("error|A planilha não foi gravada:")) &&
                     refused[1].contains(QStringLiteral("nada é gravado nas pastas lidas")),
                 qPrintable(refused[1]));
        QVERIFY(!QFileInfo::exists(dir.filePath("ciclo/SP/p.xlsx")));
        dialogs.queue(QStringLiteral("cancel"));
        w.SpBtnExcel->click();
        QCOMPARE(shownDialogs().size(), 1);

        // A name of something that is not a file (a device, standard output: here a pipe) is neither
        // replaced nor given ".xlsx": it is refused, in Portuguese.
        const QString pipe = dir.filePath("canal");
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
        dialogs.queue(QStringLiteral("file ") + pipe);
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnExcel->click();
        const QStringList special = shownDialogs();
        QCOMPARE(special.size(), 2);
        QVERIFY2(special[1].startsWith("error|Não foi possível gravar '" + pipe +
                                       "': o nome é de um arquivo especial do sistema"),
                 qPrintable(special[1]));
        QVERIFY(!QFileInfo::exists(pipe + ".xlsx"));
        QVERIFY(QFileInfo::exists(pipe) && !QFileInfo(pipe).isFile());
    }

    // A cancelled dialog and a folder without packages leave the table as it was.
    void nothingReadKeepsWhatIsShown() {
        QTemporaryDir dir;
        writeCycle(dir.filePath("ciclo"));
        QVERIFY(QDir().mkpath(dir.filePath("vazia")));
        TFormPanorama w;
        w.show();
        w.openFolder(dir.filePath("ciclo"));
        dialogs.queue(QStringLiteral("cancel"));
        w.SpBtnAbrirPasta->click();
        QCOMPARE(shownDialogs(), QStringList{"folder|" + dir.filePath("ciclo")});
        dialogs.queue(QStringLiteral("file ") + dir.filePath("vazia"));
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnAbrirPasta->click();
        QCOMPARE(shownDialogs().last(),
                 QStringLiteral("information|Nenhum pacote .korva foi encontrado em '%1'.")
                     .arg(dir.filePath("vazia")));
        dialogs.queue(QStringLiteral("file ") + dir.filePath("nenhuma"));
        dialogs.queue(QStringLiteral("ok"));
        w.SpBtnAbrirPasta->click();
        QCOMPARE(shownDialogs().last(),
                 QStringLiteral("information|Nenhum pacote .korva foi encontrado em '%1'.\n%1: "
                                "pasta não encontrada")
                     .arg(dir.filePath("nenhuma")));
        QCOMPARE(w.GridMunicipios->model()->rowCount(), 6);
        QVERIFY(w.LabelPasta->text().startsWith(dir.filePath("ciclo")));
    }

    // From the main window's button, through the driver, with a few hundred packages.
    void endToEndFromTheMainWindow() {
        test::TempDatabase db;
        QTemporaryDir dir;
        const QString folder = dir.filePath("nacional");
        // Every municipality of three states.
        QFile list(QStringLiteral(":/reference/municipios.tsv"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        int written = 0;
        for (const QByteArray& line : list.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() != 3 || (f[0] != "SE" && f[0] != "RR" && f[0] != "AL"))
                continue;
            const int n = ++written;
            const QString iip = num::general(n % 67 / 10.0L);
            test::writePackage(folder + QStringLiteral("/%1/%2.korva").arg(QString::fromUtf8(f[0])).arg(n),
                               test::survey(QString::fromUtf8(f[1]), QString::fromUtf8(f[0]),
                                            QString::fromUtf8(f[2]), iip, iip, {n % 3, n % 2, 1 + n % 4},
                                            std::array<int, 7>{n % 5, n % 3, n % 7, 1, 0, n % 2, 0}));
        }
        QCOMPARE(written, 192); // 75 + 15 + 102
        const QString shot = dir.filePath("panorama.png");
        const auto r = test::replay(QStringLiteral("click TFormPrincipal.SpBtnPanorama\n"
                                                   "answer file %1\n"
                                                   "click TFormPanorama.SpBtnAbrirPasta\n"
                                                   "choose TFormPanorama.ComboBoxUF SE\n"
                                                   "inspect TFormPanorama.LabelContador\n"
                                                   "choose TFormPanorama.ComboBoxUF Todas\n"
                                                   "screenshot TFormPanorama %2\n"
                                                   "answer file %3\n"
                                                   "answer ok\n"
                                                   "click TFormPanorama.SpBtnExcel\n"
                                                   "dump\n")
                                        .arg(folder, shot, dir.filePath("nacional.xlsx")));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QVERIFY(r.windowVisible(QStringLiteral("TFormPanorama")));
        QCOMPARE(r.caption(QStringLiteral("TFormPanorama")), QStringLiteral("Panorama estadual"));
        QCOMPARE(r.inspected(QStringLiteral("TFormPanorama.LabelContador"))
                     .value(QStringLiteral("text"))
                     .toString(),
                 QStringLiteral("75 de 192 municípios"));
        QCOMPARE(r.control(QStringLiteral("TFormPanorama.LabelContador")),
                 QStringLiteral("192 de 192 municípios"));
        QCOMPARE(r.dialogLines().first(), QStringLiteral("folder|Abrir pasta|") + QDir::homePath());
        QVERIFY(QFileInfo(dir.filePath("nacional.xlsx")).size() > 0);
        QVERIFY(!QImage(shot).isNull());
        QVERIFY(QImage(shot).width() <= kFits.width() && QImage(shot).height() <= kFits.height());
    }

    // The window opens whole on a 1024×768 screen, with the room its layout needs.
    void fitsA1024x768Screen() {
        TFormPanorama w;
        w.show();
        QVERIFY2(w.width() <= kFits.width() && w.height() <= kFits.height(),
                 qPrintable(QStringLiteral("%1×%2").arg(w.width()).arg(w.height())));
        QVERIFY(w.minimumSizeHint().width() <= w.width() && w.minimumSizeHint().height() <= w.height());
    }

    // The packages of surveys entered through the driver come back field for field. The package is
    // written by the ORV window's "Gerar"; until that window is built this test says so and skips.
    void packagesOfSurveysEnteredThroughTheDriver() {
        test::TempDatabase db;
        test::registerCampinas();
        test::addStrata({{1, 100}, {2, 100}, {3, 100}});
        // Inspected, aegypti TB/others, albopictus TB/others, A1 … E, albopictus containers per stratum.
        QString script = test::kToResults +
                         test::typeResults(0, QStringLiteral("90 1 0 0 0 1 0 0 0 0 0 0 0")) +
                         test::typeResults(1, QStringLiteral("90 2 1 0 0 0 2 1 0 0 0 1 0")) +
                         test::typeResults(2, QStringLiteral("90 5 0 0 0 2 0 3 0 0 1 0 0"));
        QTemporaryDir dir;
        const QString package = dir.filePath("Campinas-SP.korva");
        script += QStringLiteral("click @SpBtnCalculoConsolidado\nclick @SpeedButton29\n"
                                 "answer file %1\nclick TFormORV.SpeedButton1\ndump\n")
                      .arg(package);
        const auto r = test::replayInWorkWindow(script);
        const QString transcript = r.transcript();
        if (transcript.contains(QStringLiteral("ainda não está disponível")) ||
            transcript.contains(QStringLiteral("controle desconhecido: TFormORV.SpeedButton1")))
            QSKIP("the ORV window's \"Gerar\" is not built on this branch yet");
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QFile f(package);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const panorama::PackageReading read = panorama::readPackage(f.readAll());
        QVERIFY2(read.package, qPrintable(read.reason));
        QStringList shown;
        for (int i = 1; i <= 26; ++i)
            shown << r.control(QStringLiteral("TFormORV.DBEdit%1").arg(i));
        QCOMPARE(test::textsOf(*read.package), shown);
    }
};

QTEST_MAIN(TestPanoramaWindow)
#include "tst_panorama_window.moc"
