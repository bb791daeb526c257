// Needs planning: the three calculations as pure functions with the worked examples and their
// edge cases, and the needs tab with its calculations window end to end through the scripted
// driver (results written back, voided by a new sum of buildings, saves, refused texts, the end of
// the program); the tab order of the typed figures in process.

#include "core/needs/NeedsCalculation.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"
#include "testing/ScriptedDialogs.h"
#include "ui/needs/NecessidadesPage.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormDadosGerais.h"

#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "ui/common/DbControls.h"

using namespace korva;

namespace {

using test::kEmptyNumber;
using test::kNeighbourhoodsPrompt;
using test::kZeroDivide;

// The dialog line shown when a calculation finds a required figure at zero. Each dialog line joins
// kind, title and text with bars, so a single string comparison checks all three.
// calculationFailuresAndClosing expects it for a zero yield and for zero workers.
const QString kMissing =
    QStringLiteral("information|Korva|Alguns dados necessários para o cálculo não foram informados no "
                   "planejamento de necessidades. Verifique!");
// The message a result box shows for every character typed into it. keysAndTextsThatAreNoNumber
// expects it once for the single character typed into DBEdit12.
const QString kUseButton = QStringLiteral("information|Korva|Utilize o botão Cálculos necessários");
// The fourteen Necessidades columns, in the order storedNeeds prints them. The order matches
// DBEdit1 to DBEdit14 and the VALUES lists of the INSERTs below, so a stored row and a tab can be
// read side by side.
const QStringList kColumns{
    QStringLiteral("QuantEstratosALevantar"), QStringLiteral("SomaDosImoveisATrabalhar"),
    QStringLiteral("RendImoveisHomenDia"),    QStringLiteral("ExameLarvaHoraTecnico"),
    QStringLiteral("MediaLarvasTubito"),      QStringLiteral("HorasDeTrabalho"),
    QStringLiteral("DiasPrevistos"),          QStringLiteral("ServidoresNecessarios"),
    QStringLiteral("Supervisores"),           QStringLiteral("RendTubitosHoraTecnico"),
    QStringLiteral("TubitosDiasTecnicos"),    QStringLiteral("TecnicosNecessarios"),
    QStringLiteral("BolDiarioCampoLab"),      QStringLiteral("NumTubitos")};

// A stored needs row, the fourteen values in column order ("-" for null); "none" without a row.
QString storedNeeds(const test::ReplayRun& run, int dump = -1) {
    // A negative index, the default, picks the last dump; any other index picks that dump, counted
    // from zero in script order.
    const QJsonObject d = dump < 0 ? run.lastDump() : run.dumpAt(dump);
    // Only the first row's values are printed, but the row count leads the string. A second row
    // would therefore show up as "2 row" and fail the comparisons.
    const QJsonArray rows =
        d.value(QStringLiteral("tables")).toObject().value(QStringLiteral("Necessidades")).toArray();
    if (rows.isEmpty())
        return QStringLiteral("none");
    QStringList out;
    for (const QString& c : kColumns) {
        const QJsonValue v = rows[0].toObject().value(c);
        // QString::number ignores the decimal comma set in initTestCase. Stored values therefore
        // print with a point ("27.5"), while tab texts keep the comma ("2000,0"). 'g' with 12
        // digits prints whole numbers without a fraction.
        out << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'g', 12));
    }
    return QString::number(rows.size()) + QStringLiteral(" row: ") + out.join(QLatin1Char(' '));
}

// The texts of DBEdit1 ... DBEdit14 ("_" for an empty box).
QString tabTexts(const QJsonObject& dump) {
    QStringList out;
    for (int i = 1; i <= 14; ++i) {
        // An empty box becomes "_" so that each of the fourteen positions stays visible in the
        // joined string.
        const QString t = test::workWindowText(dump, QStringLiteral("DBEdit%1").arg(i));
        out << (t.isEmpty() ? QStringLiteral("_") : t);
    }
    return out.join(QLatin1Char(' '));
}

// The texts of the calculations window's boxes named.
QString windowTexts(const QJsonObject& dump, const QStringList& boxes) {
    QStringList out;
    const QJsonObject controls = dump.value(QStringLiteral("controls")).toObject();
    for (const QString& b : boxes) {
        // The window's boxes are keyed in the dump's controls as "TFormCalcNecessidades." plus the
        // box name; an absent key reads as empty and prints as "_".
        const QString t = controls.value(QStringLiteral("TFormCalcNecessidades.") + b).toString();
        out << (t.isEmpty() ? QStringLiteral("_") : t);
    }
    return out.join(QLatin1Char(' '));
}

// In the worked example, Edit1 takes the typed days and Edit2 shows the workers. Edit3 shows the
// supervisors of whichever staff calculation ran last. Edit4 takes the typed workers and Edit5
// shows the days.
const QStringList kStaffBoxes{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"),
                              QStringLiteral("Edit4"), QStringLiteral("Edit5")};
// The laboratory boxes, in order: tubes per hour, tubes per day, technicians, bulletins, tubes.
// The working value of the pure calculation has no box here.
const QStringList kLabBoxes{QStringLiteral("Edit6"), QStringLiteral("Edit7"), QStringLiteral("Edit8"),
                            QStringLiteral("Edit9"), QStringLiteral("Edit10")};

// What a calculation produced: "missing", the texts, or the texts so far and "!message".
template <class Result>
QString outcome(const Result& r, std::initializer_list<std::optional<QString> Result::*> fields,
                const QString& error) {
    // missingData overrides everything, including fields set before it; a zero check therefore
    // reads as the single word "missing".
    if (r.missingData)
        return QStringLiteral("missing");
    QStringList out;
    for (auto f : fields)
        out << ((r.*f) ? *(r.*f) : QStringLiteral("_"));
    if (!error.isEmpty())
        out << QLatin1Char('!') + error;
    return out.join(QLatin1Char(' '));
}

// Runs the calculation and returns a KorvaError's message, or an empty string when nothing was
// thrown. Any other exception passes through and fails the test.
template <class F> QString failure(F&& compute) {
    try {
        compute();
    } catch (const KorvaError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// Two groups: data-driven tests of the three pure calculations, and replays of the needs tab
// through the scripted driver, each on a fresh temporary database. The last test checks the tab
// order in process.
class TestNeeds : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test. The comma lets rows such as "2,5" days convert and makes results
    // print as "0,50".
    void initTestCase() { num::setDecimalSeparator(QLatin1Char(',')); }

    // ---- The calculations

    void staffForDays_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("expected"); // workers supervisors
        // 2000 buildings / 25 per worker-day / 5 days = 16 workers. Supervisors are 16 / 10 = 1.6,
        // rounded to 2. The next rows show the rounding: half away from zero for workers, with
        // supervisors taken from the rounded workers.
        QTest::newRow("worked example") << "2000"
                                        << "25"
                                        << "5"
                                        << "16 2";
        // 250 / 20 / 5 = 2.5 workers, rounded to 3. Supervisors come from the rounded 3: 3 / 10 =
        // 0.3, which gives 0.
        QTest::newRow("2.5 workers give 3, 0.3 supervisors 0") << "250"
                                                               << "20"
                                                               << "5"
                                                               << "3 0";
        QTest::newRow("exactly 3.5 gives 4") << "350"
                                             << "10"
                                             << "10"
                                             << "4 0";
        QTest::newRow("16.49 gives 16") << "1649"
                                        << "10"
                                        << "10"
                                        << "16 2";
        // These four rows place the supervisor step: 4 → 0.4 → 0, 5 → 0.5 → 1, 14 → 1.4 → 1, 15 →
        // 1.5 → 2.
        QTest::newRow("4 workers, no supervisor") << "40"
                                                  << "1"
                                                  << "10"
                                                  << "4 0";
        QTest::newRow("5 workers, one supervisor") << "50"
                                                   << "1"
                                                   << "10"
                                                   << "5 1";
        QTest::newRow("14 workers, one supervisor") << "140"
                                                    << "1"
                                                    << "10"
                                                    << "14 1";
        QTest::newRow("15 workers, two supervisors") << "150"
                                                     << "1"
                                                     << "10"
                                                     << "15 2";
        // 2000 / 25 / 2.5 = 32 workers; 3.2 supervisors round to 3.
        QTest::newRow("days with the decimal comma") << "2000"
                                                     << "25"
                                                     << "2,5"
                                                     << "32 3";
        // 250 / 20 / -5 = -2.5, rounded away from zero to -3. The -0.3 supervisors print as "0".
        QTest::newRow("negative days give negative staff") << "250"
                                                           << "20"
                                                           << "-5"
                                                           << "-3 0";
        // The yield is tested for zero before the empty sum and days are converted. In "then the
        // days" the days' zero check also comes before the sum. In "empty yield" the empty yield
        // fails conversion before the zero days are tested.
        QTest::newRow("the yield is tested first") << ""
                                                   << "0"
                                                   << ""
                                                   << "missing";
        QTest::newRow("then the days") << ""
                                       << "25"
                                       << "0"
                                       << "missing";
        QTest::newRow("empty yield") << "2000"
                                     << ""
                                     << "0"
                                     << "!'' não é um valor numérico válido";
        QTest::newRow("empty days") << "2000"
                                    << "25"
                                    << ""
                                    << "!'' não é um valor numérico válido";
        QTest::newRow("empty sum") << ""
                                   << "25"
                                   << "5"
                                   << "!'' não é um valor numérico válido";
        QTest::newRow("letters") << "2000"
                                 << "abc"
                                 << "5"
                                 << "!'abc' não é um valor numérico válido";
    }
    // A thrown conversion error is compared as "!message"; otherwise the two results, or
    // "missing", are compared.
    void staffForDays() {
        QFETCH(QString, sum);
        QFETCH(QString, yield);
        QFETCH(QString, days);
        QFETCH(QString, expected);
        needs::StaffForDays r;
        // The lambda fills r by reference, so after a throw r shows what was set before it.
        const QString error = failure([&] { needs::computeStaffForDays(sum, yield, days, r); });
        if (!error.isEmpty()) {
            QCOMPARE(QLatin1Char('!') + error, expected);
            // On a conversion failure neither workers nor supervisors may be set.
            QVERIFY(!r.workers && !r.supervisors);
            return;
        }
        QCOMPARE(outcome(r, {&needs::StaffForDays::workers, &needs::StaffForDays::supervisors}, error),
                 expected);
    }

    void daysForStaff_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("workers");
        QTest::addColumn<QString>("expected"); // days supervisors
        // 2000 / 25 = 80 worker-days, / 10 workers = 8 days. Supervisors are 10 / 10 = 1.
        QTest::newRow("worked example") << "2000"
                                        << "25"
                                        << "10"
                                        << "8 1";
        // 80 / 15 = 5.33 days, giving 5. Supervisors are 15 / 10 = 1.5, giving 2.
        QTest::newRow("5.33 days give 5, 1.5 supervisors 2") << "2000"
                                                             << "25"
                                                             << "15"
                                                             << "5 2";
        // 80 / 12.5 = 6.4 days, giving 6. The supervisors come from the typed 12.5 workers, which
        // is not rounded first: 1.25 gives 1.
        QTest::newRow("twelve and a half workers") << "2000"
                                                   << "25"
                                                   << "12,5"
                                                   << "6 1";
        // Zero workers or zero yield stop the calculation before any division.
        QTest::newRow("no workers") << "2000"
                                    << "25"
                                    << "0"
                                    << "missing";
        QTest::newRow("no yield") << "2000"
                                  << "0"
                                  << "10"
                                  << "missing";
        QTest::newRow("empty workers") << "2000"
                                       << "25"
                                       << ""
                                       << "!'' não é um valor numérico válido";
    }
    void daysForStaff() {
        QFETCH(QString, sum);
        QFETCH(QString, yield);
        QFETCH(QString, workers);
        QFETCH(QString, expected);
        needs::DaysForStaff r;
        const QString error = failure([&] { needs::computeDaysForStaff(sum, yield, workers, r); });
        if (!error.isEmpty()) {
            QCOMPARE(QLatin1Char('!') + error, expected);
            // Only the message is checked here; the partial fields are not.
            return;
        }
        QCOMPARE(outcome(r, {&needs::DaysForStaff::days, &needs::DaysForStaff::supervisors}, error),
                 expected);
    }

    void laboratory_data() {
        // Sum of buildings, tubes examined, larvae per tube, hours, days and workers, in the order
        // LaboratoryInput takes them below.
        QTest::addColumn<QStringList>("input"); // S E M H D V
        QTest::addColumn<QString>(
            "expected"); // per hour, per day, working value, technicians, bulletins, tubes
        // Traced through the rows: per hour = 30 / 3 = 10 and per day = 10 × 8 = 80. The working
        // value is 2000 / 5 / 80 / 10 = 0,50. Bulletins are 5 × 16 × 2 = 160 and tubes 5 × 16 × 5
        // = 400. Technicians are the larger of the rounded-up working value and the rounded-up 400
        // / 5 / 80 = 1. Each later row fits these figures.
        QTest::newRow("worked example")
            << QStringList{"2000", "30", "3", "8", "5", "16"} << "10 80 0,50 1 160 400";
        QTest::newRow("seven days, three workers")
            << QStringList{"2000", "30", "3", "8", "7", "3"} << "10 80 0,36 1 42 105";
        // The working value 20000 / 2 / 80 / 10 = 12,5 is rounded up to 13 technicians. The tube
        // side gives 1000 / 2 / 80 = 6.25, that is 7, which is smaller.
        QTest::newRow("technicians rounded up")
            << QStringList{"20000", "30", "3", "8", "2", "100"} << "10 80 12,50 13 400 1000";
        QTest::newRow("a whole number of technicians stays")
            << QStringList{"16000", "30", "3", "8", "2", "100"} << "10 80 10,00 10 400 1000";
        // 16004 / 2 / 80 / 10 = 10,0025 is first rounded to two decimals, 10,00. Rounding up then
        // gives 10, not 11.
        QTest::newRow("the working value is rounded before rounding up")
            << QStringList{"16004", "30", "3", "8", "2", "100"} << "10 80 10,00 10 400 1000";
        // A zero working value still gives one technician, because 400 tubes over 5 days need 80 a
        // day, which is one technician's 80.
        QTest::newRow("no buildings: still one technician")
            << QStringList{"0", "30", "3", "8", "5", "16"} << "10 80 0,00 1 160 400";
        // Negative days flip the working value, the bulletins and the tubes. The tube side, -400 /
        // -5 / 80 = 1, keeps one technician.
        QTest::newRow("negative days")
            << QStringList{"2000", "30", "3", "8", "-5", "16"} << "10 80 -0,50 1 -160 -400";
        // 1,2 / 3 = 0.4 tubes an hour, a whole 0. Per day is then 0 × 8, and the working value
        // divides by it.
        QTest::newRow("tubes per hour 0.4: no tubes a day")
            << QStringList{"2000", "1,2", "3", "8", "5", "16"} << "0 0 _ _ _ _ !Divisão por zero";
        // 10 × 0,04 = 0.4 tubes a day, a whole 0, so per hour is shown but the division by per day
        // fails.
        QTest::newRow("too few hours")
            << QStringList{"2000", "30", "3", "0,04", "5", "16"} << "10 0 _ _ _ _ !Divisão por zero";
        // The days are converted before anything is computed, so no field is set. The hours are
        // converted only after per hour, which is why the next row keeps 10.
        QTest::newRow("no days yet: the conversion message")
            << QStringList{"2000", "30", "3", "8", "", "16"}
            << "_ _ _ _ _ _ !'' não é um valor numérico válido";
        QTest::newRow("no hours: the boxes before keep their texts")
            << QStringList{"2000", "30", "3", "", "5", "16"}
            << "10 _ _ _ _ _ !'' não é um valor numérico válido";
        // The working value gives 0,19, so 1 technician. The tubes collected each day, 1300 / 13 =
        // 100, over 80 a technician need 2, and the larger count wins.
        QTest::newRow("the tubes collected each day need two technicians")
            << QStringList{"2000", "30", "3", "8", "13", "20"} << "10 80 0,19 2 520 1300";
        // 2080 / 13 = 160 tubes a day, exactly 2 technicians' worth, so no rounding up beyond 2.
        QTest::newRow("the tubes collected each day, a whole number of technicians")
            << QStringList{"2000", "30", "3", "8", "13", "32"} << "10 80 0,19 2 832 2080";
        // The workers are converted after the working value, which is already set when the
        // conversion fails.
        QTest::newRow("no workers") << QStringList{"2000", "30", "3", "8", "5", ""}
                                    << "10 80 0,50 _ _ _ !'' não é um valor numérico válido";
        QTest::newRow("no larvae per tube") << QStringList{"2000", "30", "0", "8", "5", "16"} << "missing";
        QTest::newRow("zero days") << QStringList{"2000", "30", "3", "8", "0", "16"} << "missing";
    }
    void laboratory() {
        QFETCH(QStringList, input);
        QFETCH(QString, expected);
        // The six strings go into LaboratoryInput in the data column's order.
        const needs::LaboratoryInput in{input[0], input[1], input[2], input[3], input[4], input[5]};
        needs::Laboratory r;
        const QString error = failure([&] { needs::computeLaboratory(in, r); });
        using L = needs::Laboratory;
        QCOMPARE(outcome(r,
                         {&L::tubesPerHour, &L::tubesPerDay, &L::workingValue, &L::technicians, &L::bulletins,
                          &L::tubes},
                         error),
                 expected);
    }

    // ---- The tab and the window through the driver

    // The worked examples typed as a user types them: each calculation shows its figures and writes
    // them into the tab; "Gravar" stores them (the sum typed last, stored only then: showing it as
    // stored is no new sum); a calculation after the save starts editing again.
    void workedExamples() {
        // Each replay starts from a fresh database with the same municipality registered, so no
        // needs row exists yet.
        test::TempDatabase db;
        test::registerCampinas();
        // "@Name" addresses the work window (TFormDadosGerais), "answer" lines queue the reply to
        // the next dialog, and each "dump" records state in order. The dumps here fall after staff
        // for days, the laboratory, days for staff, the first save, and the second calculation and
        // save.
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "click @SpBtnCalcNec\n"
                                                                 "type @DBEdit3 25\n"
                                                                 "type @DBEdit4 30\n"
                                                                 "type @DBEdit5 3\n"
                                                                 "type @DBEdit6 8\n"
                                                                 "type @DBEdit2 2000,0\n"
                                                                 "type TFormCalcNecessidades.Edit1 5\n"
                                                                 "click TFormCalcNecessidades.SpeedButton1\n"
                                                                 "dump\n"
                                                                 "click TFormCalcNecessidades.SpeedButton3\n"
                                                                 "dump\n"
                                                                 "type TFormCalcNecessidades.Edit4 10\n"
                                                                 "click TFormCalcNecessidades.SpeedButton2\n"
                                                                 "dump\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"
                                                                 "type TFormCalcNecessidades.Edit1 4\n"
                                                                 "click TFormCalcNecessidades.SpeedButton1\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"));
        // On failure the driver's transcript is printed to show the step that went astray.
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        QVERIFY(run.dialogs().isEmpty());
        QVERIFY(run.windowVisible(QStringLiteral("TFormCalcNecessidades")));

        // Five typed days give 16 workers and 2 supervisors. The tab receives them in DBEdit7 to
        // DBEdit9 while DBEdit1 stays empty without a sample plan.
        QCOMPARE(windowTexts(run.dumpAt(0), kStaffBoxes), QStringLiteral("5 16 2 _ _"));
        QCOMPARE(tabTexts(run.dumpAt(0)), QStringLiteral("_ 2000,0 25 30 3 8 5 16 2 _ _ _ _ _"));
        // Calculating writes only into the tab; nothing is stored before "Gravar".
        QCOMPARE(storedNeeds(run, 0), QStringLiteral("none"));

        // The laboratory uses the days and workers of the first calculation: 5 × 16 × 2 = 160
        // bulletins, 5 × 16 × 5 = 400 tubes.
        QCOMPARE(windowTexts(run.dumpAt(1), kLabBoxes), QStringLiteral("10 80 1 160 400"));
        QCOMPARE(tabTexts(run.dumpAt(1)), QStringLiteral("_ 2000,0 25 30 3 8 5 16 2 10 80 1 160 400"));

        // Days for 10 workers: 80 / 10 = 8 days and 1 supervisor. Edit3 is overwritten; Edit1 and
        // Edit2 keep 5 and 16. The tab's laboratory figures are not recalculated for the new days.
        QCOMPARE(windowTexts(run.dumpAt(2), kStaffBoxes), QStringLiteral("5 16 1 10 8"));
        QCOMPARE(tabTexts(run.dumpAt(2)), QStringLiteral("_ 2000,0 25 30 3 8 8 10 1 10 80 1 160 400"));

        // The typed "2000,0" is stored as 2000, and the empty stratum count as null.
        QCOMPARE(storedNeeds(run, 3), QStringLiteral("1 row: - 2000 25 30 3 8 8 10 1 10 80 1 160 400"));
        // Four days after the save: 2000 / 25 / 4 = 20 workers, 2 supervisors. The second "Gravar"
        // stores them beside the unchanged laboratory figures.
        QCOMPARE(storedNeeds(run, 4), QStringLiteral("1 row: - 2000 25 30 3 8 4 20 2 10 80 1 160 400"));
    }

    // A stratum save that keeps the sum of buildings keeps the eight results; one that changes it
    // voids them, "Gravar" stores them as null and the laboratory calculation then stops on the
    // empty days. A stratum save that fails puts the record back as it was shown, results included.
    void stratumSaveVoidsResultsOnlyWhenTheSumChanges() {
        test::TempDatabase db;
        test::registerCampinas();
        // A single stratum whose needs row below carries a sum of 431 and all eight results.
        test::sqlExec(QStringLiteral("INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, "
                                     "21.5, 4.65116, 3, NULL)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Necessidades VALUES (1, 431, 25, 30, 3, 8, 5, 16, 2, 10, 80, 1, "
                           "160, 400)"));
        // Three dumps: after stratum 1 is saved unchanged, after stratum 2 is saved, and after the
        // tab's save and the laboratory calculation.
        const auto run = test::replayInWorkWindow(QStringLiteral(
            // Stratum 1 saved again as it was.
            "type @DBEditNumImvEstrato 10000\n"
            "click @SpBtnPlanAmostralGravar\n"
            "dump\n"
            // Stratum 2 adds to the sum.
            "click @SpBtnPlanAmostralNovo\n"
            "type @DBEditNumImvEstrato 8100\n"
            "leave @DBEditNumImvEstrato\n"
            "type @DBEditNumQuartEstrato 300\n"
            "answer text 1\n"
            "leave @DBEditNumQuartEstrato\n"
            "click @SpBtnPlanAmostralGravar\n"
            "dump\n"
            "click @TabSheetNecessidades\n"
            "click @SpBtnNecGravar\n"
            "click @SpBtnCalcNec\n"
            "answer ok\n"
            "click TFormCalcNecessidades.SpeedButton3\n"
            "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // Saving stratum 1 with its own count keeps the sum at 431, so all results stay.
        QCOMPARE(tabTexts(run.dumpAt(0)), QStringLiteral("1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
        // The second stratum raises the count to 2 and the sum to 857. Every figure from DBEdit7
        // on is emptied, while the four typed figures stay.
        QCOMPARE(tabTexts(run.dumpAt(1)), QStringLiteral("2 857 25 30 3 8 _ _ _ _ _ _ _ _"));
        QCOMPARE(storedNeeds(run, 1), QStringLiteral("1 row: 1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
        // "Gravar" writes the voided results as null rather than keeping the old stored values.
        QCOMPARE(storedNeeds(run, 2), QStringLiteral("1 row: 2 857 25 30 3 8 - - - - - - - -"));
        // The neighbourhoods prompt comes from the stratum entry, answered with "1". The
        // empty-number message comes from the laboratory calculation, whose days box is empty in
        // the fresh window.
        QCOMPARE(run.dialogLines(), (QStringList{kNeighbourhoodsPrompt, kEmptyNumber}));
        // The laboratory stops before its first result, so all five boxes stay empty.
        QCOMPARE(windowTexts(run.dumpAt(2), kLabBoxes), QStringLiteral("_ _ _ _ _"));
    }

    void failedStratumSaveVoidsNothing() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(QStringLiteral("INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, "
                                     "21.5, 4.65116, 3, NULL)"));
        test::sqlExec(
            QStringLiteral("INSERT INTO Necessidades VALUES (1, 431, 25, 30, 3, 8, 5, 16, 2, 10, 80, 1, "
                           "160, 400)"));
        // The trigger aborts every insert into Consolidado, so the stratum save fails after the
        // new sample size is set.
        test::sqlExec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON Consolidado "
                                     "BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END"));
        // Stratum 1 with a new sample size: the sum would become 426.
        const auto run = test::replayInWorkWindow(QStringLiteral("type @DBEditNumImvEstrato 8100\n"
                                                                 "set @DBEditTamanhoAmostra 426\n"
                                                                 "answer ok\n"
                                                                 "click @SpBtnPlanAmostralGravar\n"
                                                                 "dump\n"
                                                                 "click @TabSheetNecessidades\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // The store's refusal in Portuguese, its own words as the details.
        QCOMPARE(run.dialogLines(),
                 QStringList{QStringLiteral(
                     "error|Erro|O banco de dados recusou a alteração (um valor não cabe na coluna ou não é "
                     "do tipo dela, ou uma regra do arquivo a impede); corrija o valor e tente de novo.")});
        // The store's abort text reaches the dialog as its details.
        QCOMPARE(run.dialogs()[0]["details"].toString(), QStringLiteral("gravação recusada"));
        // After the refusal, the tab shows the row as it was before the save, results and sum of
        // 431 included.
        QCOMPARE(tabTexts(run.dumpAt(0)), QStringLiteral("1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
        QCOMPARE(tabTexts(run.lastDump()), QStringLiteral("1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
        // The tab's "Gravar" after the failed save stores the same values as before, not a voided
        // row.
        QCOMPARE(storedNeeds(run), QStringLiteral("1 row: 1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
    }

    // Keys: a result box answers every character with the message and keeps its value; a typed box
    // refuses characters that cannot belong to a number. A text that still is no number is refused
    // when left, by "Gravar" and when the tab is left, once each with the field's name; the focus
    // comes back, the record stays pending, and a good text is then stored by leaving the tab.
    void keysAndTextsThatAreNoNumber() {
        test::TempDatabase db;
        test::registerCampinas();
        // DBEdit3's column appears in the message, which each refusal repeats word for word.
        const QString refused = QStringLiteral(
            "error|Erro|'25e' não é um valor numérico válido para o campo 'RendImoveisHomenDia'");
        // Typing "2x5e" drops the "x", which cannot belong to a number; "e" can, so "25e" stays.
        // The refusal then comes on leaving the box, on "Gravar" and on changing tabs, each
        // preceded by its queued "ok".
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "answer ok\n"
                                                                 "type @DBEdit12 5\n"
                                                                 "inspect @DBEdit12\n"
                                                                 "type @DBEdit3 2x5e\n"
                                                                 "answer ok\n"
                                                                 "leave @DBEdit3\n"
                                                                 "inspect @DBEdit3\n"
                                                                 "answer ok\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "inspect @DBEdit3\n"
                                                                 "answer ok\n"
                                                                 "click @TabSheetConsolidado\n"
                                                                 "inspect @PageControl1\n"
                                                                 "inspect @DBEdit3\n"
                                                                 "dump\n"
                                                                 "type @DBEdit3 25\n"
                                                                 "click @TabSheetConsolidado\n"
                                                                 "inspect @PageControl1\n"
                                                                 "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // One character typed into DBEdit12 gives one message; the three refusals follow.
        QCOMPARE(run.dialogLines(), (QStringList{kUseButton, refused, refused, refused}));
        // The result box keeps its empty text after the typed character.
        QCOMPARE(
            run.inspected(QStringLiteral("TFormDadosGerais.DBEdit12"))[QStringLiteral("text")].toString(),
            QString());
        // Each of the three inspections of DBEdit3 shows the refused text still there and the
        // focus returned to it.
        for (int i = 0; i < 3; ++i) {
            const QJsonObject box = run.inspected(QStringLiteral("TFormDadosGerais.DBEdit3"), i);
            QCOMPARE(box[QStringLiteral("text")].toString(), QStringLiteral("25e"));
            QVERIFY(box[QStringLiteral("focus")].toBool());
        }
        // The first tab change is refused, so the needs page stays current.
        QCOMPARE(
            run.inspected(QStringLiteral("TFormDadosGerais.PageControl1"))[QStringLiteral("text")].toString(),
            QStringLiteral("Planejamento de necessidades"));
        // The refused text leaves the record pending; nothing is stored yet.
        QCOMPARE(storedNeeds(run, 0), QStringLiteral("none"));
        // After the good text, the tab change goes through to Consolidado.
        QCOMPARE(run.inspected(QStringLiteral("TFormDadosGerais.PageControl1"), 1)[QStringLiteral("text")]
                     .toString(),
                 QStringLiteral("Consolidado"));
        // Leaving the tab stored a first row with only the yield set, every other value null.
        QCOMPARE(storedNeeds(run, 1), QStringLiteral("1 row: - - 25 - - - - - - - - - - -"));
    }

    // "Limpar" at rest only blanks the display: typing shows the stored values again. While the
    // record is edited it empties all fourteen values; "Gravar" stores them as null, and a second
    // "Gravar" does nothing.
    void limpar() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(
            QStringLiteral("INSERT INTO Necessidades VALUES (1, 431, 25, 30, 3, 8, 5, 16, 2, 10, 80, 1, "
                           "160, 400)"));
        // Four dumps: after "Limpar" at rest, after editing starts, after "Limpar" and "Gravar"
        // while editing, and after one value and two saves.
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "click @SpBtnLimparNec\n"
                                                                 "dump\n"
                                                                 "click @SpBtnCalcNec\n"
                                                                 "type @DBEdit3 26\n"
                                                                 "dump\n"
                                                                 "click @SpBtnLimparNec\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"
                                                                 "type @DBEdit4 7\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // At rest "Limpar" blanks all fourteen boxes while the stored row stays whole.
        QCOMPARE(tabTexts(run.dumpAt(0)), QStringLiteral("_ _ _ _ _ _ _ _ _ _ _ _ _ _"));
        QCOMPARE(storedNeeds(run, 0), QStringLiteral("1 row: 1 431 25 30 3 8 5 16 2 10 80 1 160 400"));
        // Typing into DBEdit3 shows the other thirteen stored values again beside the new 26.
        QCOMPARE(tabTexts(run.dumpAt(1)), QStringLiteral("1 431 26 30 3 8 5 16 2 10 80 1 160 400"));
        // "Limpar" while editing empties the record itself, so "Gravar" stores fourteen nulls.
        QCOMPARE(storedNeeds(run, 2), QStringLiteral("1 row: - - - - - - - - - - - - - -"));
        // Only the 7 typed after that save is stored; the second "Gravar" leaves the row as the
        // first one wrote it.
        QCOMPARE(storedNeeds(run, 3), QStringLiteral("1 row: - - - 7 - - - - - - - - - -"));
    }

    // The zero checks and the conversion failures of the window, nothing written into the tab;
    // "Fechar" empties the boxes and hides the window, and the tab keeps what was written.
    void calculationFailuresAndClosing() {
        test::TempDatabase db;
        test::registerCampinas();
        // The stored yield is 0, so the first staff calculation stops at the zero check; the hours
        // are 8.
        test::sqlExec(QStringLiteral("INSERT INTO Necessidades VALUES (1, 2000, 0, 1, 3, 8, NULL, NULL, "
                                     "NULL, NULL, NULL, NULL, NULL, NULL)"));
        // The dialogs come in order: zero yield, emptied yield box, zero workers, and the
        // laboratory's division by zero. Dumps follow days for staff, the laboratory, "Fechar",
        // and reopening the window.
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "click @SpBtnCalcNec\n"
                                                                 "type TFormCalcNecessidades.Edit1 5\n"
                                                                 "answer ok\n"
                                                                 "click TFormCalcNecessidades.SpeedButton1\n"
                                                                 "type @DBEdit3\n"
                                                                 "answer ok\n"
                                                                 "click TFormCalcNecessidades.SpeedButton1\n"
                                                                 "type TFormCalcNecessidades.Edit4 0\n"
                                                                 "type @DBEdit3 25\n"
                                                                 "answer ok\n"
                                                                 "click TFormCalcNecessidades.SpeedButton2\n"
                                                                 "dump\n"
                                                                 "click TFormCalcNecessidades.SpeedButton1\n"
                                                                 "answer ok\n"
                                                                 "click TFormCalcNecessidades.SpeedButton3\n"
                                                                 "dump\n"
                                                                 "click TFormCalcNecessidades.SpeedButton4\n"
                                                                 "dump\n"
                                                                 "click @SpBtnCalcNec\n"
                                                                 "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // Each failure shows exactly one dialog, in script order.
        QCOMPARE(run.dialogLines(), (QStringList{kMissing, kEmptyNumber, kMissing, kZeroDivide}));
        // Only the typed days and workers remain; neither calculation wrote a result.
        QCOMPARE(windowTexts(run.dumpAt(0), kStaffBoxes), QStringLiteral("5 _ _ 0 _"));
        // The yield typed after the empty box is 25. None of the failed calculations wrote into
        // the tab.
        QCOMPARE(tabTexts(run.dumpAt(0)), QStringLiteral("1 2000 25 1 3 8 _ _ _ _ _ _ _ _"));
        // E / M = 1/3 gives no tube an hour: the technicians cannot be formed.
        QCOMPARE(windowTexts(run.dumpAt(1), kLabBoxes), QStringLiteral("0 0 _ _ _"));
        // The staff calculation after the days-for-staff failure succeeded: 2000 / 25 / 5 = 16
        // workers, 2 supervisors. The laboratory wrote nothing.
        QCOMPARE(tabTexts(run.dumpAt(1)), QStringLiteral("1 2000 25 1 3 8 5 16 2 _ _ _ _ _"));
        // SpeedButton4 hides the window.
        QVERIFY(!run.dumpAt(2)[QStringLiteral("windows")][QStringLiteral("TFormCalcNecessidades")]
                              [QStringLiteral("visible")]
                                  .toBool());
        // Closing also empties all ten boxes, typed and calculated.
        QCOMPARE(windowTexts(run.dumpAt(2), kStaffBoxes + kLabBoxes), QStringLiteral("_ _ _ _ _ _ _ _ _ _"));
        // Closing the window leaves the tab's written figures in place.
        QCOMPARE(tabTexts(run.dumpAt(2)), QStringLiteral("1 2000 25 1 3 8 5 16 2 _ _ _ _ _"));
        // "Cálculos necessários" shows the window again.
        QVERIFY(run.windowVisible(QStringLiteral("TFormCalcNecessidades")));
    }

    // The first "Cálculos necessários" on an empty table starts a row with every value empty, which
    // "Gravar" stores; leaving the tab stores a pending change of the yield.
    void firstRowAndLeavingTheTab() {
        test::TempDatabase db;
        test::registerCampinas();
        // The first click on the empty table starts a row. Changing to the sample plan tab then
        // saves the pending yield.
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "click @SpBtnCalcNec\n"
                                                                 "click @SpBtnNecGravar\n"
                                                                 "dump\n"
                                                                 "type @DBEdit3 27,5\n"
                                                                 "click @TabSheetPlanAmostral\n"
                                                                 "dump\n"));
        QVERIFY2(run.clean(), qPrintable(run.transcript()));
        // With nothing typed, the saved row holds fourteen nulls.
        QCOMPARE(storedNeeds(run, 0), QStringLiteral("1 row: - - - - - - - - - - - - - -"));
        // The typed "27,5" is stored as 27.5.
        QCOMPARE(storedNeeds(run, 1), QStringLiteral("1 row: - - 27.5 - - - - - - - - - - -"));
    }

    // Planning typed and not yet saved is stored when the program ends, by "Encerrar" or by closing
    // the main window; a text that is no number is shown, stores nothing and the program ends.
    void pendingRowAtProgramEnd_data() {
        // "ending" is inserted as one or more script lines; "stored" is the RendImoveisHomenDia
        // value read back afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("shownDialogs");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("Encerrar") << "25"
                                  << "click TFormPrincipal.SpBtnEncerrar" << QStringList() << QVariant(25.0);
        QTest::newRow("closing the main window") << "25"
                                                 << "close TFormPrincipal" << QStringList() << QVariant(25.0);
        // The queued "ok" answers the refusal shown while the program ends. An invalid QVariant
        // means no value was read back.
        QTest::newRow("no number") << "25e"
                                   << "answer ok\nclose TFormPrincipal"
                                   << QStringList{QStringLiteral(
                                          "error|Erro|'25e' não é um valor numérico válido "
                                          "para o campo 'RendImoveisHomenDia'")}
                                   << QVariant();
    }
    void pendingRowAtProgramEnd() {
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(QStringList, shownDialogs);
        QFETCH(QVariant, stored);
        test::TempDatabase db;
        test::registerCampinas();
        // Enters the tab, types the yield, then ends the program as the row says.
        const auto run = test::replayInWorkWindow(QStringLiteral("click @TabSheetNecessidades\n"
                                                                 "type @DBEdit3 %1\n"
                                                                 "%2\n")
                                                      .arg(typed, ending));
        // The program ends normally in every row, even when the text is refused.
        QCOMPARE(run.exitCode, 0);
        // Exactly one end record is written, so ending does not run twice.
        QCOMPARE(run.withKey(QStringLiteral("ended")).size(), 1);
        QCOMPARE(run.dialogLines(), shownDialogs);
        // The pending yield is stored only when it is a number.
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT RendImoveisHomenDia FROM Necessidades")), stored);
    }

    // ---- In process: the tab order and the look of the boxes

    void tabOrderAndLook() {
        test::TempDatabase db;
        test::registerCampinas();
        // Scripted dialogs answer any dialog raised in process; none is expected.
        ScriptedDialogs dialogs;
        // Prepares the application object created by QTEST_MAIN before the shell's Application is
        // built.
        Application::prepare(*qApp);
        setDialogs(&dialogs);
        {
            Application app;
            // Builds the work window before its needs page and boxes are used.
            forms().FormDadosGerais->ensureBuilt();
            WorkWindow& work = *forms().FormDadosGerais;
            NecessidadesPage& tab = *work.necessidades;
            work.show();
            // Activates the window so that focus and the key clicks below land in it.
            QApplication::setActiveWindow(&work);
            work.PageControl1->setCurrentWidget(work.TabSheetNecessidades);
            tab.DBEdit3->setFocus();
            QList<DBEdit*> visited{tab.DBEdit3};
            // Three Tab presses starting from DBEdit3 must go to DBEdit4, DBEdit5 and DBEdit6 in
            // turn.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << qobject_cast<DBEdit*>(QApplication::focusWidget());
            }
            QCOMPARE(visited, (QList<DBEdit*>{tab.DBEdit3, tab.DBEdit4, tab.DBEdit5, tab.DBEdit6}));
            const QList<DBEdit*> all{tab.DBEdit1,  tab.DBEdit2,  tab.DBEdit3,  tab.DBEdit4, tab.DBEdit5,
                                     tab.DBEdit6,  tab.DBEdit7,  tab.DBEdit8,  tab.DBEdit9, tab.DBEdit10,
                                     tab.DBEdit11, tab.DBEdit12, tab.DBEdit13, tab.DBEdit14};
            for (int i = 0; i < all.size(); ++i) {
                // DBEdit1 to DBEdit6 are editable and DBEdit7 to DBEdit14 read-only. Only DBEdit3
                // to DBEdit6 take focus by Tab; DBEdit1 and DBEdit2 are editable but skipped.
                const bool typed = i < 6;
                QCOMPARE(all[i]->isReadOnly(), !typed);
                QCOMPARE(bool(all[i]->focusPolicy() & Qt::TabFocus), i >= 2 && i < 6);
                QCOMPARE(all[i]->parentWidget(), static_cast<QWidget*>(tab.GroupBoxRecursos));
                // Left column DBEdit1 ... DBEdit7, right column the rest.
                QCOMPARE(all[i]->x() < tab.GroupBoxRecursos->width() / 2, i < 7);
            }
        }
        setDialogs(nullptr);
        // Every queued answer must have been unused, since no dialog was expected.
        QVERIFY(!dialogs.hasAnswers());
    }
};

// QTEST_MAIN builds the QApplication that qApp refers to. It then runs each private slot, once per
// data row for those with a _data slot.
QTEST_MAIN(TestNeeds)
#include "tst_needs.moc"
