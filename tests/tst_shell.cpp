// The shell windows end to end through the scripted driver: main window, registration, the work
// window's header and toolbar, clearing the database, credits, help and start-up without a database.

#include "core/store/DataModule.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;

namespace {

// The period of the registration stored by these tests, the one kRegister types.
const QString kPeriod = QStringLiteral("01/03 a 15/03");

// The first registration as a user types it.
const QString kRegister = QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
choose TFormCadastro.DBComboBox1 2012
choose TFormCadastro.DBLookupComboBoxUF SP
choose TFormCadastro.DBLookupComboBoxMun Campinas
type TFormCadastro.DBEditTotalImvMun 350000
type TFormCadastro.DBEditPeriodoExec 01/03 a 15/03
)");

// The nine tables fillSurvey fills, each with at least one row once it has run. The "Limpar BD"
// tests treat them as one unit: all of them emptied, or all of them kept. The reference lists
// EstadosDoBrasil and MunicípiosDoBrasil are not in this list, and
// limparBdEmptiesEveryWorkingTable expects them to keep their 27 and 5570 rows.
const QStringList kWorkingTables{QStringLiteral("DefinicaoQuart"),
                                 QStringLiteral("PlanoAmostral"),
                                 QStringLiteral("Cadastro"),
                                 QStringLiteral("Necessidades"),
                                 QStringLiteral("Consolidado"),
                                 QStringLiteral("TotaisDoConsolidado"),
                                 QStringLiteral("Indices"),
                                 QStringLiteral("PercentuaisCriadouros"),
                                 QStringLiteral("ORV")};

// A survey under way: registration, two strata with block definitions of three strata, needs,
// consolidated figures, indices, shares and the data package.
void fillSurvey() {
    // The registration goes first so the plan rows below can use the same CodigoMunicipio,
    // 3509502, that firstStartRegistersAndOpensTheWorkWindow expects for Campinas. DefinicaoQuart
    // gets a row for stratum 3 and Indices gets three rows while PlanoAmostral has only strata 1
    // and 2, so some rows belong to no planned stratum; limparBdEmptiesEveryWorkingTable relies on
    // those rows too.
    test::registerCampinas(kPeriod);
    // Each statement runs on its own through test::sqlExec. The literals are decoded as UTF-8 so
    // accented names such as 'Cambuí' reach the table intact.
    for (const char* sql : {
             "INSERT INTO PlanoAmostral (CodigoMunicipio, Estrato, NumeroDeImoveisNoEstrato) VALUES "
             "(3509502, 1, 9000), (3509502, 2, 8000)",
             "INSERT INTO DefinicaoQuart (Estrato, Item, Bairro, Quarteirao) VALUES (1, 1, 'Centro', '1'), "
             "(1, 2, 'Centro', '2'), (2, 1, 'Cambuí', '7'), (3, 1, 'Taquaral', '9')",
             "INSERT INTO Necessidades (QuantEstratosALevantar) VALUES (2)",
             "INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (1, 450), (2, 450)",
             "INSERT INTO TotaisDoConsolidado (TotalEstratos) VALUES (2)",
             "INSERT INTO Indices (Estrato, IIPaeg) VALUES (1, 1.5), (2, 4.2), (3, 0.3)",
             "INSERT INTO PercentuaisCriadouros (PercentDepA1) VALUES ('10,0')",
             "INSERT INTO ORV (Municipio, UF) VALUES ('Campinas', 'SP')",
         })
        test::sqlExec(QString::fromUtf8(sql));
}

// Counts rows straight from the database file rather than from what the program reported, so a
// check can compare the two. The name is quoted because table names such as MunicípiosDoBrasil
// carry accents. After a test changes the current directory and puts a copy there under the
// database's name, this reads that copy instead.
int rowsIn(const QString& table) {
    return test::sqlValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
}

// Gives back the Cadastro row only when the run reports exactly one. With zero or several rows it
// gives back an empty object, so a comparison against an expected row fails rather than silently
// matching one of many rows.
QJsonObject cadastroRow(const test::ReplayRun& run) {
    const QJsonArray rows = run.table(QStringLiteral("Cadastro"));
    return rows.size() == 1 ? rows.first().toObject() : QJsonObject();
}

// Reads the "items" array of an inspect record as strings. A record without that key yields an
// empty list, because QJsonObject::value gives an undefined value and toArray then gives an empty
// array.
QStringList items(const QJsonObject& inspectedBox) {
    QStringList out;
    for (const auto& v : inspectedBox.value(QStringLiteral("items")).toArray())
        out << v.toString();
    return out;
}

} // namespace

// Each slot builds its own test::TempDatabase, seeds it where needed, and replays a script of user
// steps: click, choose, type, set, answer, inspect, dump, windows, close and screenshot. An
// "answer" line always comes before the step that raises its dialog, so answers are queued ahead
// of time. The checks then read the records the run produced: dumps, window lists, refusals and
// dialogs.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    // The label shows the municipality and the state joined by " - ". With nothing registered both
    // sides are blank, which leaves " - " alone.
    void mainWindowShowsTheRegisteredMunicipality_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty database") << false << QStringLiteral(" - ");
        QTest::newRow("registered") << true << QStringLiteral("Campinas - SP");
    }
    // The script only dumps, so the label is read exactly as start-up fills it from the stored
    // registration.
    void mainWindowShowsTheRegisteredMunicipality() {
        QFETCH(bool, registered);
        QFETCH(QString, label);
        test::TempDatabase db;
        if (registered)
            test::registerCampinas(kPeriod);
        const auto run = test::replay(QStringLiteral("dump"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), label);
        // The caption stays the same whether or not a municipality is registered.
        QCOMPARE(run.caption(QStringLiteral("TFormPrincipal")), QStringLiteral("Korva - Vexdalin"));
    }

    void firstStartRegistersAndOpensTheWorkWindow() {
        test::TempDatabase db;
        // The first "windows" record is taken before anything is clicked. The inspect runs while
        // SP is chosen, and the second "windows" record is taken right after Gravar. Fechar and
        // then Entrar follow, and the final dump shows the work window.
        const auto run = test::replay(QStringLiteral("windows\n") + kRegister + QStringLiteral(R"(
inspect TFormCadastro.DBLookupComboBoxMun
click TFormCadastro.SpBtnGravarCad
windows
click TFormCadastro.SpBtnSairCad
click TFormPrincipal.SpBtnEntrar
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.transcript()));
        // Exactly two window records exist; the first one was taken at start-up, when only the
        // main window was open.
        const auto windows = run.withKey(QStringLiteral("windows"));
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]["windows"].toArray(), QJsonArray({QStringLiteral("TFormPrincipal")}));
        // Gravar keeps the registration open.
        QCOMPARE(windows[1]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormCadastro")}));

        // The municipality list offers exactly the chosen state's municipalities.
        const QStringList offered = items(run.inspected(QStringLiteral("TFormCadastro.DBLookupComboBoxMun")));
        // Matching the count of SP rows in MunicípiosDoBrasil shows the list is neither cut short
        // nor mixed with other states. Niterói is the other-state entry the later tests choose
        // under RJ.
        QCOMPARE(offered.size(),
                 test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\" WHERE UF = 'SP'").toInt());
        QVERIFY(offered.contains(QStringLiteral("Campinas")));
        QVERIFY(!offered.contains(QStringLiteral("Niterói")));

        // The script never types the code, so 3509502 comes from the chosen municipality. The year
        // is stored as the text "2012", while the total is stored as a number.
        QCOMPARE(cadastroRow(run), QJsonObject({{"CodigoMunicipio", 3509502},
                                                {"Municipio", "Campinas"},
                                                {"UF", "SP"},
                                                {"TotalDeImoveisNoMunicipio", 350000},
                                                {"PeriodoDeExecucao", "01/03 a 15/03"},
                                                {"Ano", "2012"}}));
        // Gravar alone updates the main window's label; the window is still open at that point.
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QStringLiteral("Campinas - SP"));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBEditCodMun")), QStringLiteral("3509502"));
        // Fechar after Gravar only closes; Entrar then opens the work window.
        QVERIFY(!run.windowVisible(QStringLiteral("TFormCadastro")));
        // The header is filled from the stored row: municipality, state and period as typed in
        // kRegister.
        QVERIFY(run.windowVisible(QStringLiteral("TFormDadosGerais")));
        QCOMPARE(run.caption(QStringLiteral("TFormDadosGerais")), QStringLiteral("Dados gerais"));
        QCOMPARE(run.control(QStringLiteral("TFormDadosGerais.DBTextMunicipio")), QStringLiteral("Campinas"));
        QCOMPARE(run.control(QStringLiteral("TFormDadosGerais.DBTextUF")), QStringLiteral("SP"));
        QCOMPARE(run.control(QStringLiteral("TFormDadosGerais.DBTextPeriodo")),
                 QStringLiteral("01/03 a 15/03"));
    }

    // Fechar: with nothing pending it only closes; with a pending row it stores it, closes and
    // opens the work window without touching the main window's label.
    void fecharStoresOnlyWhatIsPending_data() {
        // Each row is a script that ends with the registration window open, the number of Cadastro
        // rows expected once Fechar has run, whether the work window must then be visible, and the
        // label the main window must show.
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("workWindow");
        QTest::addColumn<QString>("label");
        // With the row already stored, Fechar opens no work window. The label reads "Campinas -
        // SP" because of Gravar, not because of Fechar.
        QTest::newRow("after Gravar") << kRegister + QStringLiteral("click TFormCadastro.SpBtnGravarCad\n")
                                      << 1 << false << QStringLiteral("Campinas - SP");
        QTest::newRow("row pending") << kRegister << 1 << true << QStringLiteral(" - ");
        // Entrar on an empty database opens the registration; closing it with nothing typed stores
        // no row and opens nothing.
        QTest::newRow("nothing typed")
            << QStringLiteral("click TFormPrincipal.SpBtnEntrar\n") << 0 << false << QStringLiteral(" - ");
    }
    void fecharStoresOnlyWhatIsPending() {
        QFETCH(QString, script);
        QFETCH(int, rows);
        QFETCH(bool, workWindow);
        QFETCH(QString, label);
        test::TempDatabase db;
        // Every script gets Fechar and a dump appended, so all the checks see the state after the
        // window was closed.
        const auto run = test::replay(script + QStringLiteral("click TFormCadastro.SpBtnSairCad\ndump\n"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.table(QStringLiteral("Cadastro")).size(), rows);
        if (rows)
            QCOMPARE(cadastroRow(run)["Municipio"].toString(), QStringLiteral("Campinas"));
        QVERIFY(!run.windowVisible(QStringLiteral("TFormCadastro")));
        QCOMPARE(run.windowVisible(QStringLiteral("TFormDadosGerais")), workWindow);
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), label);
    }

    // Disabled while the state list shows nothing, on show too; choosing a state starts the row.
    void municipalityListNeedsAState() {
        test::TempDatabase db;
        // Order matters here. The municipality box is inspected before any state is chosen (record
        // 0), and choosing Campinas then is refused. After SP is chosen it is inspected again
        // (record 1). Fechar stores the pending row, and reopening through Editar Cadastro gives
        // record 2.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
inspect TFormCadastro.DBLookupComboBoxMun
choose TFormCadastro.DBLookupComboBoxMun Campinas
choose TFormCadastro.DBLookupComboBoxUF SP
inspect TFormCadastro.DBLookupComboBoxMun
choose TFormCadastro.DBLookupComboBoxMun Campinas
click TFormCadastro.SpBtnSairCad
dump
click TFormDadosGerais.SpBtnEditarCadastro
inspect TFormCadastro.DBLookupComboBoxMun
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const QString mun = QStringLiteral("TFormCadastro.DBLookupComboBoxMun");
        // inspected(control, n) takes the nth inspect record of that control, counting from 0.
        QCOMPARE(run.inspected(mun, 0)["enabled"].toBool(), false);
        const auto refused = run.withKey(QStringLiteral("refused"));
        // Only the choice made while the box was disabled is refused, and the refusal names a
        // disabled control as the reason.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0]["reason"].toString(), QStringLiteral("controle desabilitado"));
        QCOMPARE(run.inspected(mun, 1)["enabled"].toBool(), true);
        QCOMPARE(cadastroRow(run)["UF"].toString(), QStringLiteral("SP"));
        QVERIFY(run.windowVisible(QStringLiteral("TFormDadosGerais")));
        // The box is enabled as soon as the window is shown, because the stored row already has a
        // state.
        QCOMPARE(run.inspected(mun, 2)["enabled"].toBool(), true);
    }

    // Limpar clears what the user chose and typed but the year; the row is neither stored nor
    // removed. A registration left without a municipality is not stored: Gravar says what is
    // missing and the row stays pending, to be completed.
    void limparKeepsTheYear() {
        test::TempDatabase db;
        // The year is retyped as 2009, and then Limpar runs. The first Gravar is refused because
        // both UF and municipality are missing. After RJ is chosen, Fechar is refused because the
        // municipality is still missing, and the windows record shows the registration still open.
        // Only once Niterói is chosen does Gravar store the row.
        const auto run = test::replay(kRegister + QStringLiteral(R"(
type TFormCadastro.DBComboBox1 2009
click TFormCadastro.SpBtnLimpar
inspect TFormCadastro.DBLookupComboBoxMun
dump
answer ok
click TFormCadastro.SpBtnGravarCad
choose TFormCadastro.DBLookupComboBoxUF RJ
answer ok
click TFormCadastro.SpBtnSairCad
windows
choose TFormCadastro.DBLookupComboBoxMun Niterói
click TFormCadastro.SpBtnGravarCad
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto dumps = run.withKey(QStringLiteral("dump"));
        QCOMPARE(dumps.size(), 2);
        // kRegister never pressed Gravar, so after Limpar the table is still empty; dumps[0] is
        // the dump taken straight after Limpar.
        QCOMPARE(dumps[0]["dump"]["tables"]["Cadastro"].toArray().size(), 0);
        const QJsonObject controls = dumps[0]["dump"]["controls"].toObject();
        // Every box that Limpar clears, both choices and typed text, must read empty; the failing
        // box is named in the message.
        for (const char* box : {"DBLookupComboBoxUF", "DBLookupComboBoxMun", "DBEditMun", "DBEditCodMun",
                                "DBEditTotalImvMun", "DBEditPeriodoExec"})
            QVERIFY2(controls[QStringLiteral("TFormCadastro.") + QLatin1String(box)].toString().isEmpty(),
                     box);
        QCOMPARE(controls["TFormCadastro.DBComboBox1"].toString(), QStringLiteral("2009"));
        QCOMPARE(run.inspected(QStringLiteral("TFormCadastro.DBLookupComboBoxMun"))["enabled"].toBool(),
                 false);
        // Two information dialogs in order: the first Gravar misses both fields, and the Fechar
        // after RJ misses only the municipality.
        QCOMPARE(run.dialogLines(),
                 QStringList({QStringLiteral("information|Korva|O cadastro não foi gravado: escolha a UF e "
                                             "o município."),
                              QStringLiteral("information|Korva|O cadastro não foi gravado: escolha o "
                                             "município.")}));
        // Fechar refused too: the window stays open, the work window is not shown.
        QCOMPARE(run.withKey(QStringLiteral("windows"))[0]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormCadastro")}));
        const QJsonObject row = cadastroRow(run);
        QCOMPARE(row["Ano"].toString(), QStringLiteral("2009"));
        QCOMPARE(row["Municipio"].toString(), QStringLiteral("Niterói"));
        QCOMPARE(row["CodigoMunicipio"].toInt(), 3303302);
        // The total is never retyped after Limpar, so it is stored as null even though the row has
        // a year and a municipality.
        QVERIFY(row["TotalDeImoveisNoMunicipio"].isNull());
    }

    // Registered means stored: "Entrar" keeps opening the registration while a new registration is
    // only being typed, and an empty registration is never stored.
    void entrarNeedsAStoredRegistration() {
        test::TempDatabase db;
        fillSurvey();
        // Limpar BD empties the surveyed database. A registration with only SP chosen is closed
        // unsaved, so the next Entrar must open the registration again (windows record 0). A
        // second Limpar BD is followed by a full registration that Fechar stores. Editar Cadastro,
        // then Limpar, then Fechar must close the window this time, because a stored registration
        // exists to fall back on.
        const auto run = test::replay(QStringLiteral(R"(
answer yes
click TFormPrincipal.SpeedButton1
click TFormPrincipal.SpBtnEntrar
choose TFormCadastro.DBLookupComboBoxUF SP
close TFormCadastro
click TFormPrincipal.SpBtnEntrar
windows
close TFormCadastro
answer yes
click TFormPrincipal.SpeedButton1
)") + kRegister + QStringLiteral(R"(
click TFormCadastro.SpBtnSairCad
click TFormDadosGerais.SpBtnEditarCadastro
click TFormCadastro.SpBtnLimpar
answer ok
click TFormCadastro.SpBtnSairCad
windows
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto windows = run.withKey(QStringLiteral("windows"));
        QCOMPARE(windows[0]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormCadastro")}));
        // The second windows record shows the registration closed, unlike the refusal in
        // limparKeepsTheYear, where no stored row existed.
        QVERIFY(!windows[1]["windows"].toArray().contains(QStringLiteral("TFormCadastro")));
        QVERIFY(run.dialogLines().last().contains(QStringLiteral("O cadastro não foi gravado")));
        // The stored Campinas row survives the cleared edit as the only row.
        QCOMPARE(run.table(QStringLiteral("Cadastro")).size(), 1);
        QCOMPARE(cadastroRow(run)["Municipio"].toString(), QStringLiteral("Campinas"));
    }

    // "Limpar" then "Fechar" on a stored registration: nothing is stored, and "Fechar" abandons the
    // half-cleared edit as closing the window does, so the work window shows the stored registration
    // and its strata again, and so does the registration window when it opens next.
    void fecharAbandonsAClearedRegistration() {
        test::TempDatabase db;
        fillSurvey();
        // Limpar runs on the stored registration, and Fechar is answered with ok. The windows
        // record, the inspect and dump 0 capture the work window after closing; Editar Cadastro
        // then reopens the registration before the last dump.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
click TFormCadastro.SpBtnLimpar
answer ok
click TFormCadastro.SpBtnSairCad
windows
inspect TFormDadosGerais.DBEditEstratoPA
dump
click TFormDadosGerais.SpBtnEditarCadastro
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        // A single dialog, and it names the stored registration that stays in force.
        QCOMPARE(
            run.dialogLines(),
            QStringList{QStringLiteral("information|Korva|O cadastro não foi gravado: faltou escolher a UF e "
                                       "o município. Continua valendo o cadastro gravado, Campinas - SP.")});
        QCOMPARE(run.withKey(QStringLiteral("windows"))[0]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormDadosGerais")}));
        // dumpAt(0) is the dump taken right after Fechar, before the registration window is
        // reopened.
        const QJsonObject closed = run.dumpAt(0);
        QCOMPARE(test::workWindowText(closed, QStringLiteral("DBTextMunicipio")), QStringLiteral("Campinas"));
        QCOMPARE(test::workWindowText(closed, QStringLiteral("DBTextUF")), QStringLiteral("SP"));
        QCOMPARE(test::workWindowText(closed, QStringLiteral("DBTextPeriodo")),
                 QStringLiteral("01/03 a 15/03"));
        // The stratum box shows 1, the first stratum fillSurvey stored, so the work window's
        // strata are back as well.
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.DBEditEstratoPA"))["text"].toString(),
                 QStringLiteral("1"));
        QCOMPARE(closed["tables"]["Cadastro"].toArray().size(), 1);
        QCOMPARE(closed["tables"]["Cadastro"][0]["Municipio"].toString(), QStringLiteral("Campinas"));
        // These controls are read after Editar Cadastro reopened the window, so the stored values
        // have to be back in its boxes.
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBEditMun")), QStringLiteral("Campinas"));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBLookupComboBoxUF")), QStringLiteral("SP"));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBEditCodMun")), QStringLiteral("3509502"));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBEditPeriodoExec")),
                 QStringLiteral("01/03 a 15/03"));
    }

    // While the header names no municipality (a registration emptied and refused by "Gravar", the
    // registration window still open; or none registered) the outputs refuse and say why: the
    // package row, the workbook, the index report and the charts' printout stay as they were and no
    // file is written.
    // Closing the registration window brings the stored registration back.
    void outputsRefuseABlankHeader() {
        test::TempDatabase db;
        fillSurvey();
        // Four queued answers close the four error dialogs. The clicks try, in order, the package
        // row, the workbook, the index report and the charts' printout.
        const QString outputs = QStringLiteral(R"(
answer ok
answer ok
answer ok
answer ok
click TFormDadosGerais.SpeedButton29
click TFormDadosGerais.SpeedButton28
click TFormDadosGerais.SpeedButton1
click TFormGraficos.SpeedButton2
)");
        // The charts are opened from the consolidated tab with their "Cálculo" offer answered no.
        // Limpar followed by a refused Gravar leaves the header blank with the registration window
        // still open; the outputs are tried there. After dump 0 the window is closed and dump 1 is
        // taken. Limpar BD then leaves no registration at all, and the outputs are tried again.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.TabSheetConsolidado
click TFormDadosGerais.TabSheet2
answer no
click TFormDadosGerais.SpeedButton27
click TFormDadosGerais.SpBtnEditarCadastro
click TFormCadastro.SpBtnLimpar
answer ok
click TFormCadastro.SpBtnGravarCad
)") + outputs + QStringLiteral(R"(
dump
close TFormCadastro
dump
answer yes
click TFormPrincipal.SpeedButton1
)") + outputs);
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const QString editing =
            QStringLiteral("error|Erro|O cabeçalho não mostra o município: o cadastro está sendo refeito na "
                           "janela \"Cadastro de Municípios\". Escolha a UF e o município e grave, ou feche "
                           "aquela janela para voltar ao cadastro gravado.");
        const QString none =
            QStringLiteral("error|Erro|Nenhum município está cadastrado: cadastre o município em \"Editar "
                           "Cadastro\" antes de gerar relatórios, planilhas ou dados.");
        const QStringList lines = run.dialogLines();
        QCOMPARE(lines.size(), 11); // "Cálculo" offered by the charts, "Gravar" refused, "Limpar BD"
        // The 11 lines are: 0 the "Cálculo" offer, 1 the refused Gravar, 2 to 5 the four "editing"
        // errors, 6 the Limpar BD question, and 7 to 10 the four "none" errors.
        QCOMPARE(lines.mid(2, 4), QStringList({editing, editing, editing, editing}));
        QCOMPARE(lines.mid(7, 4), QStringList({none, none, none, none}));
        const QJsonObject blank = run.dumpAt(0);
        QCOMPARE(test::workWindowText(blank, QStringLiteral("DBTextMunicipio")), QString());
        // The package row in ORV still holds the Campinas values fillSurvey wrote, so the refused
        // package save did not touch it.
        QCOMPARE(blank["tables"]["ORV"].toArray().size(), 1);
        QCOMPARE(blank["tables"]["ORV"][0]["Municipio"].toString(), QStringLiteral("Campinas"));
        // Closing the registration window puts Campinas back in the header, which dump 1 shows.
        QCOMPARE(test::workWindowText(run.dumpAt(1), QStringLiteral("DBTextMunicipio")),
                 QStringLiteral("Campinas"));
        // No document or report record appears and no "documentos" folder is created, so no
        // refused output wrote a file.
        QVERIFY(run.withKey(QStringLiteral("document")).isEmpty());
        QVERIFY(run.withKey(QStringLiteral("report")).isEmpty());
        QVERIFY(!QDir(db.folder()).exists(QStringLiteral("documentos")));
    }

    // The database serves one municipality at a time: registering another municipality carries the
    // strata along, so they stay visible and counted.
    void anotherMunicipalityCarriesTheStrata() {
        test::TempDatabase db;
        fillSurvey();
        // The state and municipality are changed and stored with Gravar; the stratum box is then
        // inspected in the work window.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
choose TFormCadastro.DBLookupComboBoxUF RJ
choose TFormCadastro.DBLookupComboBoxMun Niterói
click TFormCadastro.SpBtnGravarCad
inspect TFormDadosGerais.DBEditEstratoPA
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const QJsonArray plan = run.table(QStringLiteral("PlanoAmostral"));
        // Both plan rows now carry Niterói's code 3303302 in place of Campinas's 3509502.
        QCOMPARE(plan.size(), 2);
        for (const auto& row : plan)
            QCOMPARE(row[QStringLiteral("CodigoMunicipio")].toInt(), 3303302);
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.DBEditEstratoPA"))["text"].toString(),
                 QStringLiteral("1"));
    }

    void limparOnAStoredRowStoresNothing() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        // Gravar on the unchanged stored row, then Limpar and Gravar again, then Fechar: none of
        // these may change the stored row.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
click TFormCadastro.SpBtnGravarCad
click TFormCadastro.SpBtnLimpar
click TFormCadastro.SpBtnGravarCad
click TFormCadastro.SpBtnSairCad
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.table(QStringLiteral("Cadastro")).size(), 1);
        QCOMPARE(cadastroRow(run)["Municipio"].toString(), QStringLiteral("Campinas"));
        // The total is still 350000 and the year box still shows 2012, so Limpar left the year
        // alone and stored nothing.
        QCOMPARE(cadastroRow(run)["TotalDeImoveisNoMunicipio"].toInt(), 350000);
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBComboBox1")), QStringLiteral("2012"));
    }

    // Another state offers its municipalities; the stored name and code stay until another
    // municipality is chosen, and the table keeps its single row.
    void changingTheStateKeepsNameAndCodeUntilAMunicipalityIsChosen() {
        test::TempDatabase db;
        // After the first Gravar, RJ is chosen and the list is inspected; Gravar and dump 0
        // follow. Only then is Niterói chosen and stored, followed by the last dump.
        const auto run = test::replay(kRegister + QStringLiteral(R"(
click TFormCadastro.SpBtnGravarCad
choose TFormCadastro.DBLookupComboBoxUF RJ
inspect TFormCadastro.DBLookupComboBoxMun
click TFormCadastro.SpBtnGravarCad
dump
choose TFormCadastro.DBLookupComboBoxMun Niterói
click TFormCadastro.SpBtnGravarCad
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const QStringList offered = items(run.inspected(QStringLiteral("TFormCadastro.DBLookupComboBoxMun")));
        QVERIFY(offered.contains(QStringLiteral("Niterói")));
        QVERIFY(!offered.contains(QStringLiteral("Campinas")));

        const auto dumps = run.withKey(QStringLiteral("dump"));
        QCOMPARE(dumps.size(), 2);
        // Dump 0 holds the state-only change: UF is RJ while the name and code are still
        // Campinas's.
        const QJsonArray first = dumps[0]["dump"]["tables"]["Cadastro"].toArray();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0]["UF"].toString(), QStringLiteral("RJ"));
        QCOMPARE(first[0]["Municipio"].toString(), QStringLiteral("Campinas"));
        QCOMPARE(first[0]["CodigoMunicipio"].toInt(), 3509502);

        QCOMPARE(run.table(QStringLiteral("Cadastro")).size(), 1);
        QCOMPARE(cadastroRow(run)["Municipio"].toString(), QStringLiteral("Niterói"));
        QCOMPARE(cadastroRow(run)["CodigoMunicipio"].toInt(), 3303302);
        // Once Niterói is stored, the label follows both new values.
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QStringLiteral("Niterói - RJ"));
    }

    void totalMustBeAWholeNumber() {
        test::TempDatabase db;
        // "set" places 12,5 in the box. The first Gravar must fail with an error that quotes the
        // value, and dump 0 must show nothing stored. Typing 12x5 then leaves 125 in the box,
        // because the letter is refused, and the second Gravar stores it.
        const auto run = test::replay(kRegister + QStringLiteral(R"(
set TFormCadastro.DBEditTotalImvMun 12,5
answer ok
click TFormCadastro.SpBtnGravarCad
dump
type TFormCadastro.DBEditTotalImvMun 12x5
click TFormCadastro.SpBtnGravarCad
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto dialogs = run.dialogs();
        // Only one dialog appears in the whole run, which shows the second Gravar went through
        // without an error.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0]["kind"].toString(), QStringLiteral("error"));
        QVERIFY2(dialogs[0]["text"].toString().contains(QStringLiteral("12,5")),
                 qPrintable(run.transcript()));
        const auto dumps = run.withKey(QStringLiteral("dump"));
        QCOMPARE(dumps[0]["dump"]["tables"]["Cadastro"].toArray().size(), 0);
        // Still pending: corrected, it is stored (letters typed into the box are refused).
        QCOMPARE(cadastroRow(run)["TotalDeImoveisNoMunicipio"].toInt(), 125);
        QCOMPARE(cadastroRow(run)["Municipio"].toString(), QStringLiteral("Campinas"));
    }

    // Editar Cadastro puts the row into editing: the header follows each choice at once and
    // Fechar stores the row and returns to the work window.
    void editarCadastroRoundTrip() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        // SpeedButton3 closes the work window, and the windows record shows only the main window
        // left. The header is inspected before anything is stored, so it must already show the new
        // choices; Fechar stores them afterwards, and the period typed as well.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpeedButton3
windows
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
choose TFormCadastro.DBLookupComboBoxUF RJ
choose TFormCadastro.DBLookupComboBoxMun Niterói
inspect TFormDadosGerais.DBTextMunicipio
inspect TFormDadosGerais.DBTextUF
type TFormCadastro.DBEditPeriodoExec 02/05 a 20/05
click TFormCadastro.SpBtnSairCad
dump
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.withKey(QStringLiteral("windows"))[0]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal")}));
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.DBTextMunicipio"))["text"].toString(),
                 QStringLiteral("Niterói"));
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.DBTextUF"))["text"].toString(),
                 QStringLiteral("RJ"));
        // The edit replaced the values in the one Cadastro row rather than adding a second row.
        QCOMPARE(run.table(QStringLiteral("Cadastro")).size(), 1);
        const QJsonObject row = cadastroRow(run);
        QCOMPARE(row["Municipio"].toString(), QStringLiteral("Niterói"));
        QCOMPARE(row["CodigoMunicipio"].toInt(), 3303302);
        QCOMPARE(row["PeriodoDeExecucao"].toString(), QStringLiteral("02/05 a 20/05"));
        QVERIFY(!run.windowVisible(QStringLiteral("TFormCadastro")));
        QVERIFY(run.windowVisible(QStringLiteral("TFormDadosGerais")));
        QCOMPARE(run.control(QStringLiteral("TFormDadosGerais.DBTextPeriodo")),
                 QStringLiteral("02/05 a 20/05"));
    }

    void limparBdAnsweredNoKeepsEverything() {
        test::TempDatabase db;
        fillSurvey();
        // Answering no to the Limpar BD question must leave everything as fillSurvey left it.
        const auto run = test::replay(QStringLiteral("answer no\nclick TFormPrincipal.SpeedButton1\ndump\n"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto dialogs = run.dialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0]["kind"].toString(), QStringLiteral("question"));
        QCOMPARE(dialogs[0]["caption"].toString(), QStringLiteral("Atenção!"));
        // The survey's results were calculated once and its counts changed since: they cannot go into
        // the survey history as they are, and the question says so.
        QCOMPARE(
            dialogs[0]["text"].toString(),
            QStringLiteral("Todos os dados do levantamento serão apagados. Antes, uma cópia do banco de "
                           "dados será guardada na pasta \"cópias de segurança\", ao lado dele.\n\nOs "
                           "resultados calculados deste levantamento não estão no histórico de "
                           "levantamentos e não podem ser arquivados agora. Os dados do consolidado "
                           "mudaram depois do último cálculo: pressione \"Cálculo\" na aba \"Consolidado\" "
                           "antes de arquivar, para que o histórico guarde os resultados dos dados "
                           "atuais.\n\nDeseja continuar?"));
        // With the answer no, no backup folder is made either; the question's text says the copy
        // is made only before deleting.
        QVERIFY(!QDir(db.folder()).exists(QStringLiteral("cópias de segurança")));
        // The counts include the stratum 3 block row and the stratum 3 index row that no plan row
        // refers to.
        QCOMPARE(run.table(QStringLiteral("DefinicaoQuart")).size(), 4);
        QCOMPARE(run.table(QStringLiteral("Indices")).size(), 3);
        for (const QString& t : kWorkingTables)
            QVERIFY2(!run.table(t).isEmpty(), qPrintable(t));
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QStringLiteral("Campinas - SP"));
    }

    // Every row of the working tables goes, also those no cursor shows at the moment (blocks of
    // other strata, every index row); the reference lists stay.
    void limparBdEmptiesEveryWorkingTable() {
        test::TempDatabase db;
        fillSurvey();
        // Entrar opens the work window before Limpar BD, so the program has the tables open while
        // it deletes. The dump shows what the program reports afterwards, and the final Entrar and
        // windows record show where it goes next.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
answer yes
click TFormPrincipal.SpeedButton1
dump
click TFormPrincipal.SpBtnEntrar
windows
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.dialogs().size(), 1);
        for (const QString& t : kWorkingTables) {
            // Each table is checked twice: empty in the dump and empty in the file.
            QVERIFY2(run.table(t).isEmpty(), qPrintable(t + QLatin1Char('\n') + run.transcript()));
            QCOMPARE(rowsIn(t), 0);
        }
        QCOMPARE(rowsIn(QStringLiteral("EstadosDoBrasil")), 27);
        QCOMPARE(rowsIn(QStringLiteral("MunicípiosDoBrasil")), 5570);
        // The survey as it was is kept in a copy beside the database.
        const QDir copies(db.folder() + QStringLiteral("/cópias de segurança"));
        // Exactly one copy matches the database's name followed by a space and anything ending in
        // ".mdb".
        const QStringList copy = copies.entryList({QStringLiteral("Korva2012Municipios *.mdb")}, QDir::Files);
        QCOMPARE(copy.size(), 1);
        // The copy is renamed to the database's name in the current directory so rowsIn reads it;
        // it must still hold all 3 index rows and all 4 block rows.
        QDir::setCurrent(copies.path());
        QFile::rename(copy[0], QStringLiteral("Korva2012Municipios.mdb"));
        QCOMPARE(rowsIn(QStringLiteral("Indices")), 3);
        QCOMPARE(rowsIn(QStringLiteral("DefinicaoQuart")), 4);
        // The current directory goes back to the test database so later reads see that file again.
        QDir::setCurrent(db.folder());
        // The label is empty after clearing, not " - ", and so are the three header fields.
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QString());
        for (const char* header : {"DBTextMunicipio", "DBTextUF", "DBTextPeriodo"})
            QVERIFY2(run.control(QStringLiteral("TFormDadosGerais.") + QLatin1String(header)).isEmpty(),
                     header);
        // With no registration left, Entrar opens the registration window.
        QVERIFY(run.withKey(QStringLiteral("windows"))
                    .last()["windows"]
                    .toArray()
                    .contains(QStringLiteral("TFormCadastro")));
    }

    // The survey history opens from the main window, also when no municipality is registered.
    // There is no survey to archive then, and "Arquivar" says so.
    void historyOpensFromTheMainWindow() {
        test::TempDatabase db;
        fillSurvey();
        // Limpar BD first removes the registration, so the history window opens and Arquivar is
        // tried with nothing registered; the ok answers its error.
        const auto run = test::replay(QStringLiteral(R"(
answer yes
click TFormPrincipal.SpeedButton1
click TFormPrincipal.SpBtnHistorico
windows
answer ok
click TFormHistorico.SpBtnArquivar
)"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // Two dialogs: the Limpar BD question and the Arquivar error.
        QCOMPARE(run.dialogs().size(), 2);
        QCOMPARE(run.withKey(QStringLiteral("windows")).last()["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormHistorico")}));
        QCOMPARE(run.dialogLines().last(),
                 QStringLiteral("error|Erro|Não há levantamento atual para arquivar: nenhum município está "
                                "cadastrado e não há estratos nem resultados."));
    }

    // Killed at any moment of "Limpar BD" (a power cut, a forced close), the store holds the survey
    // whole or nothing of it: never the registration gone and the results kept.
    void limparBdKilledIsAllOrNothing() {
        int killed = 0;
        // Each pass kills the program at the nth unlink whose path contains the database's journal
        // name, for nth from 1 to 12. A run that is not killed must end clean.
        for (int nth = 1; nth <= 12; ++nth) {
            test::TempDatabase db;
            fillSurvey();
            const auto run =
                test::replay(QStringLiteral("answer yes\nclick TFormPrincipal.SpeedButton1\n"), {},
                             test::killAt(QStringLiteral("unlink"), nth,
                                          QStringLiteral("/Korva2012Municipios.mdb-journal")));
            // An exit code of -1 marks a killed run, which is the same value the builder lambda
            // further down returns for an abnormal exit.
            killed += run.exitCode == -1;
            QVERIFY2(run.exitCode == -1 || run.clean(), qPrintable(run.transcript()));
            int emptied = 0;
            for (const QString& t : kWorkingTables)
                emptied += rowsIn(t) == 0;
            // For example, a kill after 4 of the 9 tables had been emptied would give emptied = 4
            // and fail; only 0 or 9 pass.
            QVERIFY2(emptied == 0 || emptied == kWorkingTables.size(),
                     qPrintable(QStringLiteral("killed at unlink %1: %2 of %3 tables emptied")
                                    .arg(nth)
                                    .arg(emptied)
                                    .arg(kWorkingTables.size())));
        }
        // At least one nth must really have killed the program, or the loop would have tested
        // nothing.
        QVERIFY(killed > 0);
    }

    // Killed while the backup is written, "Limpar BD" leaves no damaged copy under a backup's name
    // and clears nothing; the next start removes what the copy left, and the next "Limpar BD" keeps a
    // copy that opens alone with the whole survey.
    void backupKilledLeavesNoDamagedCopy_data() {
        QTest::addColumn<int>("nth");
        // Kills at the 1st, 3rd, 10th and 40th write into the backup folder, covering the start,
        // early and later parts of the copy.
        for (int nth : {1, 3, 10, 40})
            QTest::addRow("write %d", nth) << nth;
    }
    void backupKilledLeavesNoDamagedCopy() {
        QFETCH(int, nth);
        test::TempDatabase db;
        fillSurvey();
        const QString clear = QStringLiteral("answer yes\nclick TFormPrincipal.SpeedButton1\n");
        const auto killed = test::replay(
            clear, {}, test::killAt(QStringLiteral("write"), nth, QStringLiteral("cópias de segurança")));
        // The first run must be killed before it clears anything: every working table still has
        // rows and no ".mdb" file is left in the backup folder.
        QCOMPARE(killed.exitCode, -1);
        for (const QString& t : kWorkingTables)
            QVERIFY2(rowsIn(t) > 0, qPrintable(t));
        const QDir copies(db.folder() + QStringLiteral("/cópias de segurança"));
        QCOMPARE(copies.entryList({QStringLiteral("*.mdb")}, QDir::Files), QStringList());

        // A plain start must leave the backup folder without any file, hidden files included.
        const auto started = test::replay(QStringLiteral("windows\n"));
        QVERIFY2(started.clean(), qPrintable(started.transcript()));
        QCOMPARE(copies.entryList(QDir::Files | QDir::Hidden), QStringList());

        // An unkilled Limpar BD then leaves exactly one copy, named as in
        // limparBdEmptiesEveryWorkingTable.
        const auto cleared = test::replay(clear);
        QVERIFY2(cleared.clean(), qPrintable(cleared.transcript()));
        const QStringList kept = copies.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept[0].startsWith(QStringLiteral("Korva2012Municipios ")) &&
                     kept[0].endsWith(QStringLiteral(".mdb")),
                 qPrintable(kept[0]));
        // The copy alone, in a folder of its own.
        QTemporaryDir alone;
        // The copy is moved into a temporary folder on its own, under the database's name, so it
        // is read without any file that sat beside it.
        QVERIFY(
            QFile::copy(copies.filePath(kept[0]), alone.filePath(QStringLiteral("Korva2012Municipios.mdb"))));
        QDir::setCurrent(alone.path());
        // The integrity check must answer "ok", and the copy must hold the survey's 3 index rows
        // and 4 block rows.
        QCOMPARE(test::sqlValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(rowsIn(QStringLiteral("Indices")), 3);
        QCOMPARE(rowsIn(QStringLiteral("DefinicaoQuart")), 4);
        QDir::setCurrent(db.folder());
    }

    // A workbook export or a package save killed while written or before it is renamed leaves no file
    // under its name, and what it left under its partial name goes at the next write to the same
    // place (or the next start).
    void interruptedWritesLeaveNothingBehind_data() {
        // Each row names the call to kill at and which occurrence of it, the target file relative
        // to the database folder, and the script that writes the target.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("script");
        // Both outputs start from the consolidated tab with "Cálculo" pressed, on the one stratum
        // the test adds.
        const QString start =
            QStringLiteral("click TFormPrincipal.SpBtnEntrar\nclick TFormDadosGerais.TabSheetConsolidado\n"
                           "click TFormDadosGerais.SpBtnCalculoConsolidado\n");
        const QString workbook =
            start +
            QStringLiteral(
                "click TFormDadosGerais.TabSheet2\nanswer ok\nclick TFormDadosGerais.SpeedButton28\n");
        // "answer file %1" gives the save dialog its path, and %1 is filled in with the target's
        // absolute path at run time.
        const QString package =
            start + QStringLiteral("click TFormDadosGerais.SpeedButton29\nanswer file %1\n"
                                   "click TFormORV.SpeedButton1\n");
        // The workbook is killed at its second write while being written, and at its first rename
        // before the rename happens; the package at its first write and its first rename.
        QTest::newRow("workbook while written") << "write" << 2 << "documentos/Campinas-SP.xlsx" << workbook;
        QTest::newRow("workbook before renamed")
            << "rename" << 1 << "documentos/Campinas-SP.xlsx" << workbook;
        QTest::newRow("package while written") << "write" << 1 << "pacote.korva" << package;
        QTest::newRow("package before renamed") << "rename" << 1 << "pacote.korva" << package;
    }
    void interruptedWritesLeaveNothingBehind() {
        QFETCH(QString, call);
        QFETCH(int, nth);
        QFETCH(QString, file);
        QFETCH(QString, script);
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        // A single stratum of 300 gives "Cálculo" something to work on.
        test::addStrata({{1, 300}});
        const QFileInfo target(QDir(db.folder()).filePath(file));
        const QString run =
            script.contains(QStringLiteral("%1")) ? script.arg(target.absoluteFilePath()) : script;
        // A package is written with its precision file beside it: both or neither.
        const bool isPackage = target.suffix() == QLatin1String("korva");
        // The precision file is named from the package's base name: "pacote.korva" gives
        // "pacote.precisao.csv".
        const QFileInfo precision(target.absoluteDir().filePath(target.completeBaseName() + ".precisao.csv"));
        // Everything in the target's folder but the target (and a package's precision file), the
        // database and its lock.
        const auto leftovers = [&] {
            // Everything left over in the target's folder. For the workbook that folder is
            // "documentos", where the database names removed below are simply absent.
            QStringList out = target.absoluteDir().entryList(QDir::Files | QDir::Hidden);
            out.removeAll(target.fileName());
            if (isPackage)
                out.removeAll(precision.fileName());
            out.removeAll(QStringLiteral("Korva2012Municipios.mdb"));
            out.removeAll(QStringLiteral(".Korva2012Municipios.mdb.em-uso"));
            return out;
        };
        // The kill matches the target's name followed by a dot, for example "pacote.korva.", so it
        // hits the partial file rather than the finished one.
        const auto kill = test::killAt(call, nth, target.fileName() + QLatin1Char('.'));
        QCOMPARE(test::replay(run, {}, kill).exitCode, -1);
        // Neither the target nor the precision file may exist after the kill, yet the partial file
        // must be there, so the next steps have something to remove.
        QVERIFY(!target.exists());
        QVERIFY(!precision.exists());
        QVERIFY(!leftovers().isEmpty());
        // An unkilled run of the same script must write the target (and, for a package, its
        // precision file) and remove the earlier partial file.
        const auto again = test::replay(run);
        QVERIFY2(again.clean(), qPrintable(again.transcript()));
        QVERIFY(QFileInfo::exists(target.absoluteFilePath()));
        QCOMPARE(QFileInfo::exists(precision.absoluteFilePath()), isPackage);
        QCOMPARE(leftovers(), QStringList());

        // A second kill leaves a partial file beside the finished target; this time a bare start
        // has to remove it.
        QCOMPARE(test::replay(run, {}, kill).exitCode, -1);
        QVERIFY(!leftovers().isEmpty());
        const auto started = test::replay(QStringLiteral("windows\n"));
        QVERIFY2(started.clean(), qPrintable(started.transcript()));
        QCOMPARE(leftovers(), QStringList());
    }

    void limparBdOnAnEmptyDatabaseEmptiesTheLabel() {
        test::TempDatabase db;
        // Limpar BD on a database with nothing registered still asks the question once and answers
        // yes without an error.
        const auto run =
            test::replay(QStringLiteral("answer yes\nclick TFormPrincipal.SpeedButton1\ndump\n"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        QCOMPARE(run.dialogs().size(), 1);
        // The label becomes empty, not " - ", and the municipality list keeps all 5570 rows.
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QString());
        QCOMPARE(rowsIn(QStringLiteral("MunicípiosDoBrasil")), 5570);
    }

    // "Limpar BD" is all or nothing: a table refusing the removal leaves every table as it was, on
    // screen too, and the label keeps its text; the error says why in Portuguese.
    void limparBdIsAllOrNothing() {
        test::TempDatabase db;
        fillSurvey();
        // A trigger that aborts every delete from Consolidado, with the message "recusado", makes
        // one table refuse partway through the clearing.
        test::sqlExec(QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON Consolidado BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
        // The yes answers the Limpar BD question and the ok closes the error that follows. The
        // stratum inspect and the dump show what is left afterwards.
        const auto run = test::replay(
            QStringLiteral("click TFormPrincipal.SpBtnEntrar\nanswer yes\nanswer ok\nclick "
                           "TFormPrincipal.SpeedButton1\ninspect TFormDadosGerais.DBEditEstratoPA\ndump\n"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto dialogs = run.dialogs();
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[1]["kind"].toString(), QStringLiteral("error"));
        QVERIFY2(
            dialogs[1]["text"].toString().contains(QStringLiteral("O banco de dados recusou a alteração")),
            qPrintable(run.transcript()));
        // The database's own message appears as the error's details, while the text is the
        // program's Portuguese sentence.
        QCOMPARE(dialogs[1]["details"].toString(), QStringLiteral("recusado"));
        // The counts fillSurvey and registerCampinas produced; each must hold both in the dump and
        // in the file.
        const QMap<QString, int> expected{{QStringLiteral("DefinicaoQuart"), 4},
                                          {QStringLiteral("PlanoAmostral"), 2},
                                          {QStringLiteral("Cadastro"), 1},
                                          {QStringLiteral("Necessidades"), 1},
                                          {QStringLiteral("Consolidado"), 2},
                                          {QStringLiteral("TotaisDoConsolidado"), 1},
                                          {QStringLiteral("Indices"), 3},
                                          {QStringLiteral("PercentuaisCriadouros"), 1},
                                          {QStringLiteral("ORV"), 1}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(run.table(it.key()).size() == it.value() && rowsIn(it.key()) == it.value(),
                     qPrintable(it.key() + QLatin1Char('\n') + run.transcript()));
        QCOMPARE(run.control(QStringLiteral("TFormPrincipal.Label5")), QStringLiteral("Campinas - SP"));
        QCOMPARE(run.control(QStringLiteral("TFormDadosGerais.DBTextMunicipio")), QStringLiteral("Campinas"));
        // The work window still shows Campinas and stratum 1, so the screen was not cleared
        // either.
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.DBEditEstratoPA"))["text"].toString(),
                 QStringLiteral("1"));
    }

    void creditosIsModal() {
        test::TempDatabase db;
        // Label4 opens the credits. While they are open, Entrar and Encerrar are refused and the
        // program does not end. OK closes the credits, and Entrar then opens the registration on
        // the empty database.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.Label4
windows
click TFormPrincipal.SpBtnEntrar
click TFormPrincipal.SpBtnEncerrar
click TCreditos.OKButton
windows
click TFormPrincipal.SpBtnEntrar
windows
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto windows = run.withKey(QStringLiteral("windows"));
        QCOMPARE(windows.size(), 3);
        // The first windows record names the credits as the open modal window.
        QCOMPARE(windows[0]["modal"].toString(), QStringLiteral("TCreditos"));
        QVERIFY(windows[0]["windows"].toArray().contains(QStringLiteral("TCreditos")));
        const auto refused = run.withKey(QStringLiteral("refused"));
        QCOMPARE(refused.size(), 2);
        for (const auto& r : refused)
            QCOMPARE(r["reason"].toString(), QStringLiteral("janela modal aberta: TCreditos"));
        // Once the credits are closed no modal window is reported and only the main window
        // remains.
        QVERIFY(windows[1]["modal"].isNull());
        QCOMPARE(windows[1]["windows"].toArray(), QJsonArray({QStringLiteral("TFormPrincipal")}));
        QCOMPARE(windows[2]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormCadastro")}));
    }

    void encerrarEndsTheProgram() {
        test::TempDatabase db;
        // The dump and the Entrar after Encerrar must produce no records, since the program has
        // already ended.
        const auto run = test::replay(
            QStringLiteral("click TFormPrincipal.SpBtnEncerrar\ndump\nclick TFormPrincipal.SpBtnEntrar\n"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        // Exactly one "ended" record marks the end of the program.
        QCOMPARE(run.withKey(QStringLiteral("ended")).size(), 1);
        QVERIFY2(run.withKey(QStringLiteral("dump")).isEmpty(), qPrintable(run.transcript()));
    }

    // The help window is modeless; windows other than the main one only hide when closed.
    void workWindowToolbarAndHelp() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        // SpeedButton31 opens the help next to the work window. After the help is closed,
        // SpeedButton3 hides the work window; closing the reopened work window also leaves only
        // the main window. The help is then opened again and its text inspected.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpeedButton31
windows
close TFormAjuda
click TFormDadosGerais.SpeedButton3
windows
click TFormPrincipal.SpBtnEntrar
close TFormDadosGerais
windows
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpeedButton31
inspect TFormAjuda.Memo1
)"));
        QVERIFY2(run.clean(true), qPrintable(run.transcript()));
        const auto windows = run.withKey(QStringLiteral("windows"));
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windows[0]["windows"].toArray(),
                 QJsonArray({QStringLiteral("TFormPrincipal"), QStringLiteral("TFormDadosGerais"),
                             QStringLiteral("TFormAjuda")}));
        // No modal window is reported while the help is open.
        QVERIFY(windows[0]["modal"].isNull());
        QCOMPARE(windows[1]["windows"].toArray(), QJsonArray({QStringLiteral("TFormPrincipal")}));
        QCOMPARE(windows[2]["windows"].toArray(), QJsonArray({QStringLiteral("TFormPrincipal")}));

        // The help text must match resources/help.txt exactly, apart from a single trailing
        // newline removed from the file's text.
        QFile file(QFINDTESTDATA("../resources/help.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString expected = QString::fromUtf8(file.readAll());
        if (expected.endsWith(QLatin1Char('\n')))
            expected.chop(1);
        const QString memo = run.inspected(QStringLiteral("TFormAjuda.Memo1"))["text"].toString();
        QCOMPARE(memo, expected);
        const QStringList lines = memo.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 97);
        QCOMPARE(lines[0], QString(93, QLatin1Char(' ')) + QStringLiteral("Instruções"));
        for (int i = 91; i <= 93; ++i)
            QVERIFY2(lines[i].startsWith(QString(23, QLatin1Char(' '))) && lines[i][23] != QLatin1Char(' '),
                     qPrintable(lines[i]));
        QVERIFY(lines[55].contains(QStringLiteral("sÃO")));
    }

    // The driver types any text a user can (accents, an emoji); a character no key types stops the
    // script with a clear message.
    void driverTypesAnyText() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        const auto run =
            test::replay(QStringLiteral("click TFormPrincipal.SpBtnEntrar\n"
                                        "click TFormDadosGerais.SpBtnEditarCadastro\n"
                                        "type TFormCadastro.DBEditPeriodoExec Março 🌧 São José\n"
                                        "click TFormCadastro.SpBtnGravarCad\n"
                                        "dump\n"
                                        "type TFormCadastro.DBEditPeriodoExec a\tb\n"
                                        "dump\n"));
        QCOMPARE(run.exitCode, 2);
        // The accents and the emoji are stored exactly as typed.
        QCOMPARE(cadastroRow(run)["PeriodoDeExecucao"].toString(), QStringLiteral("Março 🌧 São José"));
        QCOMPARE(run.withKey(QStringLiteral("dump")).size(), 1);
        QCOMPARE(run.withKey(QStringLiteral("error")).value(0)["error"].toString(),
                 QStringLiteral("linha 6: o caractere U+0009 não se digita"));
    }

    // The state and municipality lists find an entry as its first letters are typed.
    void listsFindTheTypedEntry() {
        test::TempDatabase db;
        // Typing the first letters into each list selects the matching entry: "RS" picks the
        // state, and "Pelo" picks Pelotas among RS's municipalities.
        const auto run = test::replay(QStringLiteral("click TFormPrincipal.SpBtnEntrar\n"
                                                     "type TFormCadastro.DBLookupComboBoxUF RS\n"
                                                     "type TFormCadastro.DBLookupComboBoxMun Pelo\n"
                                                     "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBLookupComboBoxUF")), QStringLiteral("RS"));
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBLookupComboBoxMun")), QStringLiteral("Pelotas"));
        // The code box follows the selected municipality.
        QCOMPARE(run.control(QStringLiteral("TFormCadastro.DBEditCodMun")), QStringLiteral("4314407"));
    }

    // Every window can be drawn at once after start-up, those not shown yet included.
    void everyWindowDraws() {
        test::TempDatabase db;
        const QStringList windows{"TFormPrincipal",
                                  "TFormCadastro",
                                  "TFormDadosGerais",
                                  "TFormCalcNecessidades",
                                  "TFormVisualizarBairros",
                                  "TCreditos",
                                  "TFormEstatistica",
                                  "TFormGraficos",
                                  "TFormORV",
                                  "TFormAjuda",
                                  "TFormPanorama"};
        // One screenshot line per window, each written into the database folder as "<window>.png".
        // None of the windows is opened first.
        QString script;
        for (const QString& w : windows)
            script += QStringLiteral("screenshot %1 %2/%1.png\n").arg(w, db.folder());
        const auto run = test::replay(script);
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // Each image must be wider than 100 pixels, so every window really drew.
        for (const QString& w : windows)
            QVERIFY2(QImage(db.folder() + QLatin1Char('/') + w + QStringLiteral(".png")).width() > 100,
                     qPrintable(w));
    }

    // A second program on a store that one is working says so and ends without touching it; a
    // program that was killed leaves no lock behind that keeps the next one out.
    void oneProgramPerStore() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        QFile file(db.file());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's bytes are kept so the refused start can be shown to have written nothing.
        const QByteArray before = file.readAll();
        file.close();
        {
            // The data module opened in this test process holds the store while the replay starts,
            // so the replayed program meets a working program. That is why the message names this
            // test's own process id.
            store::TDataModule1 working;
            const auto refused = test::replay(QStringLiteral("dump\n"));
            // Exit code 1 with a single output line: the program refused before doing anything
            // else.
            QCOMPARE(refused.exitCode, 1);
            QCOMPARE(refused.lines.size(), 1);
            const QString text = refused.dialogs().value(0)["text"].toString();
            QVERIFY2(
                text.contains(QStringLiteral("já está aberto em outro Korva (neste computador, processo %1)")
                                  .arg(QCoreApplication::applicationPid())),
                qPrintable(refused.transcript()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Once the holding module is destroyed at the end of the block, the database file is byte
        // for byte what it was.
        QVERIFY(file.readAll() == before);
        file.close();

        const QString saving = QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
type TFormCadastro.DBEditPeriodoExec 02/04 a 20/04
click TFormCadastro.SpBtnGravarCad
)");
        // The first run is killed at its first write to the journal while it stores the new
        // period.
        const auto killed =
            test::replay(saving, {}, test::killAt(QStringLiteral("write"), 1, QStringLiteral("mdb-journal")));
        QCOMPARE(killed.exitCode, -1);
        // The next run of the same steps must not be kept out by anything the killed run left, and
        // it stores the period.
        const auto next = test::replay(saving + QStringLiteral("dump\n"));
        QVERIFY2(next.clean(true), qPrintable(next.transcript()));
        QCOMPARE(cadastroRow(next)["PeriodoDeExecucao"].toString(), QStringLiteral("02/04 a 20/04"));
    }

    // A builder killed part-way leaves no database under its name; the next builder in the folder
    // removes what it left, and so does the next start of the program there.
    void builderKilledLeavesNothingBehind() {
        // The folder starts without a database, so the builder creates one there.
        test::TempDatabase db(false);
        // Runs the builder on the folder with the given environment and gives back its exit code,
        // or -1 when it did not end normally, for example when killed.
        const auto build = [&db](const QProcessEnvironment& env) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(test::mkdbProgram(), {db.folder()});
            p.waitForFinished(60000);
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QProcessEnvironment killed = QProcessEnvironment::systemEnvironment();
        // The kill hits the builder's 30th write to a path containing the database's name.
        killed.insert(test::killAt(QStringLiteral("write"), 30, QStringLiteral("Korva2012Municipios.mdb")));
        const auto entries = [&db] { return QDir(db.folder()).entryList(QDir::Files | QDir::Hidden); };
        QCOMPARE(build(killed), -1);
        // The killed builder leaves no database under the real name, but it does leave other files
        // in the folder.
        QVERIFY(!QFile::exists(db.file()));
        QVERIFY(!entries().isEmpty());
        // A normal build exits with 0, and its folder then holds only the database: it removed
        // what the killed build left.
        QCOMPARE(build(QProcessEnvironment::systemEnvironment()), 0);
        QCOMPARE(entries(), QStringList{QStringLiteral("Korva2012Municipios.mdb")});

        // With the good database moved aside, the builder can run and be killed again. Moved back,
        // the database sits beside the new leftovers, so the program's start that follows is what
        // must remove them.
        QVERIFY(QFile::rename(db.file(), db.file() + QStringLiteral(".guardado")));
        QCOMPARE(build(killed), -1);
        QVERIFY(QFile::rename(db.file() + QStringLiteral(".guardado"), db.file()));
        QVERIFY(entries().size() > 1);
        const auto started = test::replay(QStringLiteral("windows\n"));
        QVERIFY2(started.clean(), qPrintable(started.transcript()));
        QCOMPARE(entries(), QStringList{QStringLiteral("Korva2012Municipios.mdb")});
    }

    // Every window of the shell opens whole on a 1024 × 768 screen, with room for its title bar and
    // a taskbar: the main window, the registration, the work window, help, credits, the needs
    // calculations and the neighbourhood viewer, each opened as a user opens it.
    void windowsFitASmallScreen() {
        test::TempDatabase db;
        test::registerCampinas(kPeriod);
        // A screen description for the offscreen platform: one 1024 × 768 screen at 96 dpi with a
        // device pixel ratio of 1.
        QFile screens(db.folder() + QStringLiteral("/tela.json"));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1024, "height": 768,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        // The replayed program gets the offscreen platform with this screen file through its
        // environment.
        QProcessEnvironment small;
        small.insert(QStringLiteral("QT_QPA_PLATFORM"),
                     QStringLiteral("offscreen:configfile=") + screens.fileName());
        // Each window the loop checks is opened the way a user opens it. The single final dump
        // holds all their frames together.
        const auto run = test::replay(QStringLiteral(R"(
click TFormPrincipal.SpBtnEntrar
click TFormDadosGerais.SpBtnEditarCadastro
click TFormDadosGerais.SpeedButton31
click TFormDadosGerais.TabSheetNecessidades
click TFormDadosGerais.SpBtnCalcNec
click TFormDadosGerais.TabSheetPlanAmostral
click TFormDadosGerais.TabSheetDefQuart
click TFormDadosGerais.SpeedButton2
click TFormPrincipal.Label4
dump
)"),
                                      {}, small);
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        const QJsonObject dump = run.lastDump();
        // The dump reports the screen it saw; if it were not 1024 × 768, the frame checks below
        // would measure against another screen.
        QCOMPARE(dump["screen"].toArray(), QJsonArray({0, 0, 1024, 768}));
        // The usable area is x 0 to 1023 and y 30 to 727. A frame 600 high therefore fits when it
        // starts at y 100 (ending at 699), but not when it starts at y 150 (ending at 749).
        const int titleBar = 30;
        const int taskbar = 40;
        for (const char* name : {"TFormPrincipal", "TFormCadastro", "TFormDadosGerais", "TFormAjuda",
                                 "TCreditos", "TFormCalcNecessidades", "TFormVisualizarBairros"}) {
            // Each window must be visible, and its frame, given as x, y, width and height, must
            // lie inside that area; the message gives the window and its frame.
            const QJsonObject window = dump["windows"][QLatin1String(name)].toObject();
            QVERIFY2(window["visible"].toBool(), name);
            const QJsonArray f = window["frame"].toArray();
            const QRect frame(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
            QVERIFY2(QRect(0, titleBar, 1024, 768 - titleBar - taskbar).contains(frame),
                     qPrintable(QStringLiteral("%1: %2, %3, %4 × %5")
                                    .arg(QLatin1String(name))
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
    }

    // A damaged store stops the start with a Portuguese sentence; the database's own words come as
    // the error box's details.
    void startOnADamagedStore() {
        test::TempDatabase db(false);
        QFile file(db.file());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is not empty but does not hold a database: 400 copies of the 26-byte UTF-8 text
        // make 10400 bytes.
        file.write(QByteArray("não é um banco de dados ").repeated(400));
        file.close();
        const auto run = test::replay(QStringLiteral("dump\n"));
        // Exit code 1 and a single dialog: the program stops at start-up.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.dialogs().size(), 1);
        const QJsonObject box = run.dialogs()[0];
        QCOMPARE(box["text"].toString(),
                 QStringLiteral(
                     "O arquivo 'Korva2012Municipios.mdb' está danificado ou não é um banco de dados do "
                     "Korva; use uma cópia de segurança."));
        // The details carry the database's own message, while the text tells the user to use a
        // backup copy.
        QCOMPARE(box["details"].toString(), QStringLiteral("file is not a database"));
    }

    void startWithoutDatabase() {
        // The folder holds no database at all, so the start has nothing to open.
        test::TempDatabase db(false);
        const auto run = test::replay(QStringLiteral("dump\n"));
        QVERIFY2(run.exitCode != 0, qPrintable(run.transcript()));
        const auto dialogs = run.dialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0]["kind"].toString(), QStringLiteral("error"));
        // The error names the missing file.
        QVERIFY2(dialogs[0]["text"].toString().contains(QStringLiteral("Korva2012Municipios.mdb")),
                 qPrintable(run.transcript()));
        QVERIFY(run.withKey(QStringLiteral("dump")).isEmpty());
        // The folder is still empty afterwards, hidden files included, so a failed start creates
        // neither a database nor a lock.
        QVERIFY(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

// The test process itself has no GUI. The windows belong to the programs the replays run, and the
// checks read what those programs report.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
