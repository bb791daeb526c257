// korva-bench: timings of the data layer, the results calculation and the plan report against
// plain SQLite or drawing directly on a PDF writer, and of the state overview against reading its
// files in a plain loop, and of the import of what the phones collected against parsing it in a
// plain loop, as ratios. Run on demand; it is not a test. `korva-bench panorama` runs the state
// overview's alone, `korva-bench blocks` the calculation of a survey typed by block alone,
// `korva-bench fieldform` the import's alone.

#include "FieldImportBench.h"
#include "core/numbers/NumberText.h"
#include "core/package/DataPackage.h"
#include "core/panorama/Panorama.h"
#include "core/store/Connection.h"
#include "core/store/DataModule.h"
#include "core/store/DatabaseBuilder.h"
#include "core/store/Schema.h"
#include "core/survey/Consolidation.h"
#include "testing/ScriptedDialogs.h"
#include "ui/output/Reports.h"
#include "ui/results/EntradaDadosPage.h"
#include "ui/sampling/PlanoAmostralPage.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormDadosGerais.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <vector>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace korva::store;

namespace {

// Every post is a commit synced to disk (5 to 18 ms on a virtual disk): a few hundred tell enough.
constexpr int kRows = 200;
// Each measurement counts the best of five runs, and most of the handlers inside also take the
// median of their own trials.
constexpr int kRepeats = 5;

// Each measurement runs on a fresh copy of a new database; the best of a few runs counts.
class Bench {
public:
    // The template database is created once. Every run of best() copies its file, so each run
    // starts from the same new database without paying to build one.
    Bench() { templatePath_ = createDatabase(templateDir_.path()).path; }

    double best(const std::function<double()>& once) {
        std::vector<double> runs;
        for (int i = 0; i < kRepeats; ++i) {
            QTemporaryDir dir;
            // The copy gets the name the program looks for, and the temporary folder is made
            // current for the run. The previous folder comes back before the next copy.
            QFile::copy(templatePath_, dir.filePath(QString::fromLatin1(kDatabaseFileName)));
            const QString previous = QDir::currentPath();
            QDir::setCurrent(dir.path());
            runs.push_back(once());
            QDir::setCurrent(previous);
        }
        return *std::min_element(runs.begin(), runs.end());
    }

private:
    QTemporaryDir templateDir_;
    QString templatePath_;
};

// Opens the database file by its bare name, so it is the one in the current folder that
// Bench::best set up.
sqlite3* openRaw() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(kDatabaseFileName, &db, SQLITE_OPEN_READWRITE, nullptr);
    // As the program opens the file: rollback journal, every commit synced.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// The statement is prepared once, outside the timing. Each of the 200 steps runs in autocommit, so
// each row is its own synced commit, as each cursor post in cursorPosts is.
double rawPosts() {
    sqlite3* db = openRaw();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (?, ?)", -1, &st,
                       nullptr);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_int(st, 2, 431);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

double cursorPosts() {
    // Building the data module is untimed; only the 200 append, set and post rounds are measured.
    TDataModule1 dm;
    Cursor* c = dm.ADOTableConsolidado;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRows; ++i) {
        c->append();
        c->setInteger(0, i + 1);
        c->setInteger(1, 431);
        c->post();
    }
    return t.nsecsElapsed() / 1e6;
}

double rawStates() {
    // Unlike rawPosts, opening the connection and preparing both statements fall inside the
    // timing, as opening both cursors does in cursorStates.
    QElapsedTimer t;
    t.start();
    sqlite3* db = openRaw();
    sqlite3_stmt* states = nullptr;
    sqlite3_stmt* muns = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, Estado, Nome, CodigoUF FROM EstadosDoBrasil ORDER BY rowid", -1,
                       &states, nullptr);
    sqlite3_prepare_v2(
        db,
        "SELECT rowid, UF, Municipio, CodigoMunicipio FROM \"MunicípiosDoBrasil\" WHERE UF = ? "
        "ORDER BY rowid",
        -1, &muns, nullptr);
    std::vector<std::string> ufs;
    // The state codes are copied out first. Each one is then bound in turn to the municipality
    // query, and the query is reset before the next.
    while (sqlite3_step(states) == SQLITE_ROW)
        ufs.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(states, 1)));
    size_t total = 0;
    for (const auto& uf : ufs) {
        sqlite3_bind_text(muns, 1, uf.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::string> names;
        while (sqlite3_step(muns) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(muns, 2)));
        total += names.size();
        sqlite3_reset(muns);
    }
    sqlite3_finalize(states);
    sqlite3_finalize(muns);
    sqlite3_close(db);
    // A run counts only if exactly 5570 municipality names were read in all. Otherwise it returns
    // -1.
    return total == 5570 ? t.nsecsElapsed() / 1e6 : -1;
}

double cursorStates() {
    TDataModule1 dm;
    QElapsedTimer t;
    t.start();
    Cursor estados(*dm.ADOConnection1, QStringLiteral("estados"));
    estados.setTableName(QStringLiteral("EstadosDoBrasil"));
    Cursor muns(*dm.ADOConnection1, QStringLiteral("municipios"));
    muns.setTableName(QStringLiteral("MunicípiosDoBrasil"));
    // The municipality cursor follows the state cursor by Estado = UF. Each next() on the states
    // then changes the municipalities its rowCount sees.
    muns.setMaster(&estados, QStringLiteral("Estado"), QStringLiteral("UF"));
    estados.open();
    muns.open();
    // The first state's municipalities are counted before the loop, and the loop adds those of
    // every following state.
    int total = muns.rowCount();
    for (estados.next(); !estados.eof(); estados.next())
        total += muns.rowCount();
    return total == 5570 ? t.nsecsElapsed() / 1e6 : -1;
}

void line(const char* what, double ours, double raw, const char* floor = "raw SQLite") {
    // The ratio is ours over the floor: 12 ms against 4 ms prints 3.00.
    std::printf("%-58s %9.3f ms   %s %8.3f ms   ratio %6.2f\n", what, ours, floor, raw, ours / raw);
}

double median(std::vector<double> v) {
    // The vector is sorted by value and the middle element taken. Of 5 runs that is the third
    // smallest, of 7 the fourth, of 15 the eighth.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString startPlatform() {
    // Uses the real display through xcb when DISPLAY is set, and offscreen otherwise.
    return qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb");
}

// Time from launching a program to the end of its first window's first paint, as the program
// itself reports it (the end of the process is not part of starting).
double startTime(const QString& program) {
    std::vector<double> runs;
    // Fifteen launches, and the median is kept, so a slow or failed launch does not decide the
    // figure.
    for (int i = 0; i < 15; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The launch time goes to the child as KORVA_BENCH_T0, in steady-clock nanoseconds, read
        // just before start. The child's trimmed standard output is taken as the run's time;
        // output that is not a number counts as 0.
        const long long t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        env.insert(QStringLiteral("KORVA_BENCH_T0"), QString::number(t0));
        // On the display when there is one (a window that is really drawn); offscreen otherwise.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), startPlatform());
        p.setProcessEnvironment(env);
        p.start(program, {});
        p.waitForFinished(30000);
        runs.push_back(QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble());
    }
    return median(runs);
}

// A plan of `strata` strata whose results rows exist.
void seedStrata(int strata) {
    // One transaction for the whole seed, so filling the plan does not pay one synced commit per
    // row. Each stratum gets its plan row and its Consolidado and Indices rows with 431
    // programmed.
    sqlite3* db = openRaw();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 3500000, 'Janeiro', '2012')",
                 nullptr, nullptr, nullptr);
    for (int s = 1; s <= strata; ++s) {
        const std::string values = std::to_string(s);
        const std::string plan = "INSERT INTO PlanoAmostral VALUES (3509502, " + values +
                                 ", 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL)";
        const std::string cons =
            "INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (" + values + ", 431)";
        const std::string idx =
            "INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (" + values + ", 431)";
        sqlite3_exec(db, plan.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, cons.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, idx.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// "Gravar" on the last of `strata` strata, whose results rows exist (the usual re-save).
double saveStratum(int strata) {
    // The window and data module are built once and untimed, with dialogs scripted so no dialog
    // waits for an answer.
    seedStrata(strata);
    korva::ScriptedDialogs dialogs;
    korva::setDialogs(&dialogs);
    korva::Application application;
    korva::forms().FormDadosGerais->ensureBuilt();
    Cursor* plan = korva::dm().ADOTablePlanoAmostral;
    std::vector<double> runs;
    for (int trial = 0; trial < 7; ++trial) {
        // Each trial edits the last stratum with a new value, 10000 + trial, so every save has a
        // change to write. Only the click on "Gravar" is timed.
        plan->last();
        plan->edit();
        plan->setInteger("NumeroDeImoveisNoEstrato", 10000 + trial);
        QElapsedTimer t;
        t.start();
        korva::forms().FormDadosGerais->planoAmostral->SpBtnPlanAmostralGravarClick();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

// The same save straight through SQLite: in one transaction the stratum's row, the sum of the
// sample sizes, the stratum's results rows found by its number.
double rawStratumSave(int strata) {
    // The statements are prepared once and untimed. Each trial is one BEGIN IMMEDIATE … COMMIT, so
    // every trial pays exactly one synced commit.
    seedStrata(strata);
    sqlite3* db = openRaw();
    sqlite3_stmt* plan = nullptr;
    sqlite3_stmt* sum = nullptr;
    sqlite3_stmt* cons = nullptr;
    sqlite3_stmt* idx = nullptr;
    sqlite3_prepare_v2(db, "UPDATE PlanoAmostral SET NumeroDeImoveisNoEstrato = ? WHERE Estrato = ?", -1,
                       &plan, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*), SUM(TamanhoDaAmostra) FROM PlanoAmostral WHERE CodigoMunicipio = ?",
                       -1, &sum, nullptr);
    sqlite3_prepare_v2(db, "UPDATE Consolidado SET ImoveisProgramados = ? WHERE Estrato = ?", -1, &cons,
                       nullptr);
    sqlite3_prepare_v2(db, "UPDATE Indices SET ImoveisProgramados = ? WHERE Estrato = ?", -1, &idx, nullptr);
    std::vector<double> runs;
    for (int trial = 0; trial < 7; ++trial) {
        QElapsedTimer t;
        t.start();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(plan, 1, 10000 + trial);
        sqlite3_bind_int(plan, 2, strata);
        sqlite3_step(plan);
        sqlite3_reset(plan);
        // The sum query is stepped once, so reading the municipality's count and sample total is
        // part of the work timed.
        sqlite3_bind_int(sum, 1, 3509502);
        sqlite3_step(sum);
        sqlite3_reset(sum);
        // The same 431 and stratum number are bound to the Consolidado and the Indices update
        // alike.
        for (sqlite3_stmt* results : {cons, idx}) {
            sqlite3_bind_int(results, 1, 431);
            sqlite3_bind_int(results, 2, strata);
            sqlite3_step(results);
            sqlite3_reset(results);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    for (sqlite3_stmt* st : {plan, sum, cons, idx})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return median(runs);
}

// A survey of `strata` strata with their field results typed in, as the results grid leaves them.
void seedResults(int strata) {
    // All strata are seeded in one transaction. For s = 7 the row has 387 inspected, 1 aegypti TB,
    // 7 Outros, 0 albopictus TB, 1 Outros, containers A1 to E of 2, 3, 2, 0, 1, 0, 1, and 3
    // albopictus containers.
    sqlite3* db = openRaw();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 3500000, 'Janeiro', '2012')",
                 nullptr, nullptr, nullptr);
    for (int s = 1; s <= strata; ++s) {
        const std::string n = std::to_string(s);
        const std::string cons =
            "INSERT INTO Consolidado (Estrato, ImoveisProgramados, ImoveisInspecionados, "
            "ImoveisComAegTB, ImoveisComAegOutros, ImoveisComAlbTB, ImoveisComAlbOutros, "
            "DepositoAegA1, DepositoAegA2, DepositoAegB, DepositoAegC, DepositoAegD1, "
            "DepositoAegD2, DepositoAegE, DepositoAlbTotal) VALUES (" +
            n + ", 431, " + std::to_string(380 + s % 50) + ", " + std::to_string(s % 3) + ", " +
            std::to_string(s % 11) + ", 0, " + std::to_string(s % 2) + ", 2, 3, " + std::to_string(s % 5) +
            ", 0, 1, 0, 1, 3)";
        const std::string idx = "INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (" + n + ", 431)";
        sqlite3_exec(db, cons.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, idx.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// "Cálculo" on the results tab, through the real handler with every window built.
double calculation(int strata) {
    // The windows are built once and untimed; only the five clicks on "Cálculo" are timed.
    seedResults(strata);
    korva::ScriptedDialogs dialogs;
    korva::setDialogs(&dialogs);
    korva::Application application;
    korva::forms().FormDadosGerais->ensureBuilt();
    std::vector<double> runs;
    for (int trial = 0; trial < 5; ++trial) {
        QElapsedTimer t;
        t.start();
        korva::forms().FormDadosGerais->entradaDados->SpBtnCalculoConsolidadoClick();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

// The same rows read, computed and updated straight through SQLite in one transaction, on a
// connection set up as the program's (rollback journal, synchronous FULL).
double rawCalculationOnce(sqlite3* db) {
    using namespace korva::results;
    // Preparing each statement falls inside the timing. All the work shares one BEGIN … COMMIT, so
    // one synced commit ends a run.
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT rowid, Estrato, ImoveisProgramados, ImoveisInspecionados, ImoveisComAegTB, "
        "ImoveisComAegOutros, ImoveisComAlbTB, ImoveisComAlbOutros, DepositoAegA1, DepositoAegA2, "
        "DepositoAegB, DepositoAegC, DepositoAegD1, DepositoAegD2, DepositoAegE, DepositoAlbTotal "
        "FROM Consolidado ORDER BY rowid",
        -1, &read, nullptr);
    sqlite3_stmt* complete = nullptr;
    sqlite3_prepare_v2(
        db,
        "UPDATE Consolidado SET ImoveisComAegTotal = ?, ImoveisComAlbTotal = ?, DepositoAegTotal = ?, "
        "Critica = ? WHERE rowid = ?",
        -1, &complete, nullptr);
    struct Stratum {
        long long number;
        StratumCounts counts;
    };
    std::vector<Stratum> strata;
    ConsolidatedTotals sums;
    // Each row is completed and written back by its rowid while the read statement is still
    // stepping over the table. Its counts are added to the sums and kept for the Indices pass.
    while (sqlite3_step(read) == SQLITE_ROW) {
        StratumCounts c;
        c.programmed = sqlite3_column_int64(read, 2);
        c.inspected = sqlite3_column_int64(read, 3);
        c.aegTB = sqlite3_column_int64(read, 4);
        c.aegOutros = sqlite3_column_int64(read, 5);
        c.albTB = sqlite3_column_int64(read, 6);
        c.albOutros = sqlite3_column_int64(read, 7);
        for (int i = 0; i < kContainerTypes; ++i)
            c.containers[i] = sqlite3_column_int64(read, 8 + i);
        c.albContainers = sqlite3_column_int64(read, 15);
        // done.critica's UTF-8 bytes stay alive in mark while the statement is stepped, and are
        // bound with their length.
        const StratumCompletion done = completeStratum(c);
        const QByteArray mark = done.critica.toUtf8();
        sqlite3_bind_int64(complete, 1, done.aegTotal);
        sqlite3_bind_int64(complete, 2, done.albTotal);
        sqlite3_bind_int64(complete, 3, done.containerTotal);
        sqlite3_bind_text(complete, 4, mark.constData(), static_cast<int>(mark.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(complete, 5, sqlite3_column_int64(read, 0));
        sqlite3_step(complete);
        sqlite3_reset(complete);
        sums.add(c, done);
        // Each stratum is kept by its number, because the Indices rows are updated by Estrato
        // rather than by rowid.
        strata.push_back({sqlite3_column_int64(read, 1), c});
    }
    sqlite3_finalize(read);
    sqlite3_finalize(complete);
    // The totals table is emptied and given one new row, built from the sums of every stratum
    // read.
    sqlite3_exec(db, "DELETE FROM TotaisDoConsolidado", nullptr, nullptr, nullptr);
    const std::string totals =
        "INSERT INTO TotaisDoConsolidado VALUES (" + std::to_string(strata.size()) + ", " +
        std::to_string(sums.programmed) + ", " + std::to_string(sums.inspected) + ", " +
        std::to_string(sums.containers[0]) + ", " + std::to_string(sums.containers[1]) + ", " +
        std::to_string(sums.containers[2]) + ", " + std::to_string(sums.containers[3]) + ", " +
        std::to_string(sums.containers[4]) + ", " + std::to_string(sums.containers[5]) + ", " +
        std::to_string(sums.containers[6]) + ", " + std::to_string(sums.containerTotal) + ")";
    sqlite3_exec(db, totals.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* indices = nullptr;
    sqlite3_prepare_v2(
        db,
        "UPDATE Indices SET ImoveisInspecionados = ?, ImoveisComAegTB = ?, ImoveisComAegOutros = ?, "
        "ImoveisComAlbTB = ?, ImoveisComAlbOutros = ?, PerdaNaAmostra = ?, IIPaeg = ?, IIPalb = ?, "
        "IBaeg = ?, IBalb = ?, A1 = ?, A2 = ?, B = ?, C = ?, D1 = ?, D2 = ?, E = ? WHERE Estrato = ?",
        -1, &indices, nullptr);
    for (const Stratum& s : strata) {
        const StratumIndices x = stratumIndices(s.counts);
        sqlite3_bind_int64(indices, 1, s.counts.inspected);
        const double values[] = {x.aegTB,  x.aegOutros, x.albTB, x.albOutros, x.loss,
                                 x.iipAeg, x.iipAlb,    x.ibAeg, x.ibAlb};
        // Parameter 1 is the inspected count, parameters 2 to 10 the nine values above, and the
        // type shares follow. The last one, the SQL's 18th, is the stratum number.
        int p = 2;
        for (double v : values)
            sqlite3_bind_double(indices, p++, v);
        for (double v : x.types)
            sqlite3_bind_double(indices, p++, v);
        sqlite3_bind_int64(indices, p, s.number);
        sqlite3_step(indices);
        sqlite3_reset(indices);
    }
    sqlite3_finalize(indices);
    sqlite3_exec(db, "DELETE FROM PercentuaisCriadouros", nullptr, nullptr, nullptr);
    sqlite3_stmt* shares = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PercentuaisCriadouros VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &shares,
                       nullptr);
    // The share texts are computed from the sums of every stratum and bound in order to the row's
    // seven columns. The previous row is deleted first, so the table keeps one row.
    const auto texts = containerShareTexts(sums);
    std::vector<QByteArray> bytes;
    for (int i = 0; i < kContainerTypes; ++i) {
        bytes.push_back(texts[i].toUtf8());
        sqlite3_bind_text(shares, i + 1, bytes.back().constData(), static_cast<int>(bytes.back().size()),
                          SQLITE_TRANSIENT);
    }
    sqlite3_step(shares);
    sqlite3_finalize(shares);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e6;
}

double rawCalculation(int strata) {
    // One connection, set up as openRaw sets it, serves all five trials. After the first trial the
    // same rows are recomputed and rewritten.
    seedResults(strata);
    sqlite3* db = nullptr;
    sqlite3_open_v2(kDatabaseFileName, &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    std::vector<double> runs;
    for (int trial = 0; trial < 5; ++trial)
        runs.push_back(rawCalculationOnce(db));
    sqlite3_close(db);
    return median(runs);
}

// A survey typed block by block: `strata` strata of `blocks` blocks each, their Consolidado rows
// without counts until "Cálculo" gives them their blocks' sums.
constexpr int kBlockStrata = 400;
// 400 × 30 makes 12,000 block rows.
constexpr int kBlocksPerStratum = 30;

void seedBlockResults() {
    // All 12,000 blocks are written in one transaction. Each is tagged 'digitado' in its last
    // column, and its stratum's Consolidado row gets no counts.
    sqlite3* db = openRaw();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 3500000, 'Janeiro', '2012')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* block = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO ResultadosQuarteirao VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "'digitado')",
        -1, &block, nullptr);
    for (int s = 1; s <= kBlockStrata; ++s) {
        const std::string n = std::to_string(s);
        const std::string plan =
            "INSERT INTO PlanoAmostral VALUES (3509502, " + n + ", 10000, 431, 400, 25, 30, 7.5, 13.3, 3, 3)";
        const std::string cons =
            "INSERT INTO Consolidado (Estrato, ImoveisProgramados) VALUES (" + n + ", 431)";
        const std::string idx = "INSERT INTO Indices (Estrato, ImoveisProgramados) VALUES (" + n + ", 431)";
        sqlite3_exec(db, plan.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, cons.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, idx.c_str(), nullptr, nullptr, nullptr);
        for (int b = 1; b <= kBlocksPerStratum; ++b) {
            // k = s × 30 + b, so s = 1, b = 1 gives k = 31. Its counts are 16 inspected, 1, 1, 0,
            // 1 for the four kinds of building, containers A1 to E of 3, 1, 1, 0, 1, 0, 1, and 1
            // albopictus container.
            const int k = s * kBlocksPerStratum + b;
            const std::string number = std::to_string(b * 7);
            // Inspected, Ae. aegypti TB / Outros, Ae. albopictus TB / Outros, A1 ... E, albopictus.
            const int counts[] = {12 + k % 9, k % 2, k % 3, 0, k % 2, k % 4, 1,
                                  k % 3,      0,     k % 2, 0, k % 5, k % 2};
            sqlite3_bind_int(block, 1, s);
            // The item cycles through 1, 2 and 3 (b = 1 gives 2, b = 3 gives 1), and the block
            // number is the text of b × 7.
            sqlite3_bind_int(block, 2, 1 + b % 3);
            sqlite3_bind_text(block, 3, number.c_str(), -1, SQLITE_TRANSIENT);
            for (int i = 0; i < 13; ++i)
                sqlite3_bind_int(block, 4 + i, counts[i]);
            sqlite3_step(block);
            sqlite3_reset(block);
        }
    }
    sqlite3_finalize(block);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// "Cálculo" through the real handler with every window built: each run gives every stratum the sums
// of its blocks (the counts it wrote are emptied between runs, untimed) and calculates.
double blockCalculation() {
    seedBlockResults();
    korva::ScriptedDialogs dialogs;
    korva::setDialogs(&dialogs);
    korva::Application application;
    korva::forms().FormDadosGerais->ensureBuilt();
    std::vector<double> runs;
    for (int trial = 0; trial < 5; ++trial) {
        // The update runs on the program's own connection. The next run then meets Consolidado
        // rows without inspected counts, as after seeding.
        QSqlQuery(korva::dm().ADOConnection1->database())
            .exec(QStringLiteral("UPDATE Consolidado SET ImoveisInspecionados = NULL"));
        QElapsedTimer t;
        t.start();
        korva::forms().FormDadosGerais->entradaDados->SpBtnCalculoConsolidadoClick();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

// The block rows read straight through SQLite: one statement stepped over the table, every column
// taken into a row of plain values.
double rawBlockRead() {
    // The connection is opened once. Each trial prepares, steps and finalizes its own statement
    // inside the timing.
    seedBlockResults();
    sqlite3* db = openRaw();
    struct Row {
        // Stratum and item, then the 13 counts, make the 15 numbers. The block number and the
        // origin are the texts in columns 2 and 16.
        long long values[15];
        std::string block;
        std::string origin;
    };
    std::vector<double> runs;
    for (int trial = 0; trial < 5; ++trial) {
        QElapsedTimer t;
        t.start();
        std::vector<Row> rows;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM ResultadosQuarteirao", -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            Row r;
            r.values[0] = sqlite3_column_int64(read, 0);
            r.values[1] = sqlite3_column_int64(read, 1);
            r.block = reinterpret_cast<const char*>(sqlite3_column_text(read, 2));
            for (int i = 0; i < 13; ++i)
                r.values[2 + i] = sqlite3_column_int64(read, 3 + i);
            r.origin = reinterpret_cast<const char*>(sqlite3_column_text(read, 16));
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(read);
        runs.push_back(t.nsecsElapsed() / 1e6);
        // A count other than 12,000 is printed, but the trial's time is still kept.
        if (rows.size() != kBlockStrata * kBlocksPerStratum)
            std::printf("raw read found %zu block rows\n", rows.size());
    }
    sqlite3_close(db);
    return median(runs);
}

// "Cálculo" of a survey typed block by block against reading its block rows.
void blocksBenchmark(Bench& bench) {
    // Both lines use the same floor, a raw read of the block rows. The second line's strata carry
    // their counts directly, so its time shows what the strata cost without blocks.
    line(qPrintable(QStringLiteral("\"Cálculo\" of %1 strata of %2 blocks (%3 block rows)")
                        .arg(kBlockStrata)
                        .arg(kBlocksPerStratum)
                        .arg(kBlockStrata * kBlocksPerStratum)),
         bench.best(blockCalculation), bench.best(rawBlockRead), "raw SQLite read of the blocks");
    // What the same number of strata costs without blocks: the share of the blocks is the difference.
    line(qPrintable(
             QStringLiteral("\"Cálculo\" of %1 strata typed as totals (no block rows)").arg(kBlockStrata)),
         bench.best([] { return calculation(kBlockStrata); }), bench.best(rawBlockRead),
         "raw SQLite read of the blocks");
}

// A survey of `strata` strata of the plan.
void storePlan(int strata) {
    // Only the municipality's Cadastro row and the plan rows are written; the report reads nothing
    // else.
    sqlite3* db = openRaw();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 3500000, 'Janeiro', '2012')",
                 nullptr, nullptr, nullptr);
    for (int s = 1; s <= strata; ++s) {
        const std::string plan = "INSERT INTO PlanoAmostral VALUES (3509502, " + std::to_string(s) +
                                 ", 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL)";
        sqlite3_exec(db, plan.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// At three strata a page, 1000 strata fill 334 pages.
constexpr int kReportStrata = 1000;

// "Relatório" of the plan written as PDF: the data read, laid out and drawn by the report engine.
double planReport() {
    // Windows and data module are built before the timing starts. Only runReport itself is timed.
    storePlan(kReportStrata);
    korva::ScriptedDialogs dialogs;
    korva::setDialogs(&dialogs);
    korva::Application application;
    korva::forms().FormDadosGerais->ensureBuilt();
    const QString pdf = QDir::current().filePath(QStringLiteral("plano.pdf"));
    // The scripted dialogs are given the answer naming the PDF's path before the report runs.
    dialogs.queue(QStringLiteral("file ") + pdf);
    QElapsedTimer t;
    t.start();
    korva::runReport(QStringLiteral("Report1"));
    const double ms = t.nsecsElapsed() / 1e6;
    // The dialogs are unset before the local ScriptedDialogs goes out of scope. A run that left no
    // PDF returns -1.
    korva::setDialogs(nullptr);
    return QFile::exists(pdf) ? ms : -1;
}

// The same texts, rules and boxes drawn by hand on a PDF writer, the values read from the plan
// cursor: the floor any report engine stands on.
double planDrawnDirectly() {
    storePlan(kReportStrata);
    TDataModule1 dm;
    Cursor* plan = dm.ADOTablePlanoAmostral;
    const QString pdf = QDir::current().filePath(QStringLiteral("direto.pdf"));
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(pdf);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter p(&writer);
    // k turns millimetres into the writer's device units; at 1200 dpi it is about 47.2. Every
    // position below is written in millimetres and multiplied by k.
    const double k = writer.logicalDpiX() / 25.4;
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * k);
    p.setPen(pen);
    auto font = [&writer](double points, bool bold) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(points);
        f.setBold(bold);
        // Each font is paired with its ascent. text() adds the ascent to y, so y is the top of the
        // text rather than its baseline, which drawText expects.
        return std::make_pair(f, QFontMetricsF(f, &writer).ascent());
    };
    const auto f10 = font(10, false), f10b = font(10, true), f12 = font(12, false), f12b = font(12, true),
               f14b = font(14, true), f18b = font(18, true);
    // The last font set is tracked by its address, so setFont runs only when the pair used
    // changes.
    const QFont* current = nullptr;
    auto text = [&](const std::pair<QFont, double>& f, double x, double y, const QString& s) {
        if (current != &f.first) {
            p.setFont(f.first);
            current = &f.first;
        }
        p.drawText(QPointF(x * k, y * k + f.second), s);
    };
    auto line = [&](double x, double y, double w) {
        p.drawLine(QPointF(x * k, y * k), QPointF((x + w) * k, y * k));
    };
    const char* labels[] = {"N° de imóveis no estrato :",           "Tamanho da amostra :",
                            "N° de quarteirões no estrato :",       "Estimativa de imóveis por quarteirão :",
                            "Quarteirões que comporão a amostra :", "Percentual de quarteirões amostrados :",
                            "Intervalo de quarteirões :",           "Quarteirão inicial :"};
    const int rows = plan->rowCount();
    int page = 0;
    double y = 0;
    for (int row = 0; row < rows; ++row) {
        // Three strata a page. A new page is started before every page but the first, and each
        // page gets its boxes, header, footer and number again. y restarts at 48.1 mm; three
        // strata of 61.9 mm end at 233.8 mm, above the footer's rule at 276.6.
        if (row % 3 == 0) {
            if (page > 0)
                writer.newPage();
            ++page;
            p.drawRect(QRectF(6.4 * k, 24.8 * k, 74.0 * k, 9.2 * k));
            p.drawRect(QRectF(81.5 * k, 24.8 * k, 16.2 * k, 9.2 * k));
            p.drawRect(QRectF(98.7 * k, 24.8 * k, 102.0 * k, 9.2 * k));
            text(f10b, 5.3, 2.8, QStringLiteral("ORV  -  Tessaly "));
            line(5.6, 7.0, 198.4);
            text(f18b, 92.0, 10.9, QStringLiteral("Korva"));
            text(f12b, 8.6, 26.8, QStringLiteral("Campinas"));
            text(f12b, 83.6, 26.8, QStringLiteral("SP"));
            text(f12b, 100.9, 26.8, QStringLiteral("Período :"));
            text(f12, 119.6, 26.8, QStringLiteral("Janeiro"));
            text(f14b, 83.2, 40.2, QStringLiteral("Plano  Amostral"));
            line(4.6, 276.6, 200.0);
            text(f10, 4.6, 278.3, QStringLiteral("ORV  -  Tessaly"));
            text(f10, 177.8, 278.0, QString::number(page));
            y = 48.1;
        }
        text(f12b, 7.8, y + 2.1, QStringLiteral("Estrato  :"));
        // Column 1 holds the stratum, and columns 2 to 9 hold the eight values printed beside the
        // eight labels.
        text(f12, 27.6, y + 2.1, plan->rowText(row, 1));
        line(7.8, y + 7.4, 53.3);
        for (int i = 0; i < 8; ++i) {
            text(f10b, 7.4, y + 13.8 + 5.0 * i, QString::fromUtf8(labels[i]));
            text(f10, 76.4, y + 13.8 + 5.0 * i, plan->rowText(row, 2 + i));
        }
        y += 61.9;
    }
    p.end();
    return t.nsecsElapsed() / 1e6;
}

// ---- The state overview over a national load: 50,000 packages, about nine cycles of every
// municipality, read by the engine against reading the same files' bytes in a plain loop.

constexpr int kPackages = 50000;

// Writes the packages into FOLDER/ciclo-NN/UF/CODE.korva and returns their total size in bytes.
qint64 writeNationalLoad(const QString& folder) {
    // Only lines of exactly three tab-separated fields are kept. m[0] names the state folder and
    // m[2] the package file.
    QFile list(QStringLiteral(":/reference/municipios.tsv"));
    list.open(QIODevice::ReadOnly);
    QList<QStringList> municipalities;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t')); f.size() == 3)
            municipalities << f;
    qint64 bytes = 0;
    QDir dir(folder);
    for (int i = 0; i < kPackages; ++i) {
        const QStringList& m = municipalities[i % municipalities.size()];
        // With N municipalities, package i belongs to municipality i mod N in cycle i / N + 1. The
        // cycle is padded to two digits, as in ciclo-03.
        const int cycle = i / static_cast<int>(municipalities.size()) + 1;
        const QString sub = QStringLiteral("ciclo-%1/%2").arg(cycle, 2, 10, QLatin1Char('0')).arg(m[0]);
        // The folder is made at the start of each cycle, and whenever a state's folder is missing.
        if (i % municipalities.size() == 0 || !dir.exists(sub))
            dir.mkpath(sub);
        // The index runs over 0 to 14.9 in steps of 0.1: i = 5 gives 185 mod 150 = 35, so 3.5.
        const QString iip = korva::num::general((i * 37 % 150) / 10.0L);
        QStringList texts{m[1], m[0], iip, iip};
        // Three pairs of a count and its share, then seven more pairs, and the cycle's name and
        // the municipality's code at the end.
        for (int k = 0; k < 3; ++k)
            texts << QString::number((i + k) % 4) << QStringLiteral("33,33");
        for (int k = 0; k < 7; ++k)
            texts << QString::number((i + k) % 9) << QStringLiteral("14,3");
        texts << QStringLiteral("Ciclo %1 de 2024").arg(cycle) << m[2];
        const QByteArray package = korva::output::packageBytes(texts);
        QFile f(dir.filePath(sub + QLatin1Char('/') + m[2] + QStringLiteral(".korva")));
        f.open(QIODevice::WriteOnly);
        f.write(package);
        bytes += package.size();
    }
    return bytes;
}

// The floor: every file under the folder opened, read and closed, nothing else.
double plainRead(const QString& folder) {
    QElapsedTimer t;
    t.start();
    // The buffer holds 65,537 bytes. The total read only decides whether the run returns a time or
    // -1.
    std::vector<char> buffer(65537);
    qint64 total = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(QFile::encodeName(folder).toStdString())) {
        if (!entry.is_regular_file())
            continue;
#ifdef Q_OS_UNIX
        // On Unix, each file is read to its end in buffer-sized reads. Elsewhere a single read of
        // up to the buffer's size is made per file.
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
#else
        QFile f(QString::fromStdWString(entry.path().native()));
        f.open(QIODevice::ReadOnly);
        total += f.read(buffer.data(), static_cast<qint64>(buffer.size()));
#endif
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return total > 0 ? ms : -1;
}

// Heap bytes in use (glibc), to tell what a result holds.
qint64 heapInUse() {
#ifdef __GLIBC__
    // uordblks is glibc's count of heap bytes in allocated blocks. Without glibc the function
    // returns 0, and every held figure comes out 0.
    return static_cast<qint64>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

void panoramaBenchmark() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("nacional"));
    QElapsedTimer t;
    t.start();
    const qint64 bytes = writeNationalLoad(folder);
    std::printf("state overview: %d packages written (%.1f MB) in %.1f s\n", kPackages, bytes / 1e6,
                t.nsecsElapsed() / 1e9);
    // This untimed pass only brings the files into the page cache.
    plainRead(folder); // both from the page cache from here on
    std::vector<double> engine;
    std::vector<double> plain;
    for (int i = 0; i < kRepeats; ++i) {
        // Each repeat times the plain read and then the engine. The engine's time is taken while
        // its cycle is still alive, so freeing the result is not timed.
        plain.push_back(plainRead(folder));
        QElapsedTimer run;
        run.start();
        const korva::panorama::Cycle cycle = korva::panorama::readFolders({folder});
        engine.push_back(run.nsecsElapsed() / 1e6);
    }
    line("50000 packages into one table of the cycle", *std::min_element(engine.begin(), engine.end()),
         *std::min_element(plain.begin(), plain.end()), "open, read, close");

    // What a run holds: one cycle alone is the table; the national load adds one entry per
    // superseded file, never the files' contents.
    const auto held = [](const QString& read) {
        // The heap is measured before reading and while the cycle is still held. The difference is
        // what the result keeps.
        const qint64 before = heapInUse();
        const korva::panorama::Cycle cycle = korva::panorama::readFolders({read});
        return std::tuple(heapInUse() - before, cycle.rows.size(), cycle.problems.size());
    };
    // One cycle's folder alone gives the size of a table. The whole load adds only what the
    // superseded files bring.
    const auto [oneBytes, oneRows, oneProblems] = held(folder + QStringLiteral("/ciclo-01"));
    const auto [allBytes, allRows, allProblems] = held(folder);
    std::printf("%-58s one cycle: %zu rows, %zu problems, %.1f MB held (%.0f bytes a row)\n", "", oneRows,
                oneProblems, oneBytes / 1e6, static_cast<double>(oneBytes) / static_cast<double>(oneRows));
    std::printf("%-58s %d packages: %zu rows, %zu superseded, %.1f MB held (%.0f bytes more a superseded "
                "file); the files hold %.1f MB\n",
                "", kPackages, allRows, allProblems, allBytes / 1e6,
                static_cast<double>(allBytes - oneBytes) /
                    static_cast<double>(std::max<size_t>(allProblems, 1)),
                bytes / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    // Runs offscreen unless a platform is already set, since the bench may run where there is no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The panorama and fieldform runs return before the application is prepared and before any
    // template database is made.
    if (app.arguments().contains(QStringLiteral("panorama"))) {
        std::printf("korva-bench panorama: best of %d runs each\n", kRepeats);
        panoramaBenchmark();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("fieldform"))) {
        std::printf("korva-bench fieldform: best of 3 runs each\n");
        fieldImportBenchmark();
        return 0;
    }
    // The application is prepared before Bench is built. Everything after, including the block
    // run, uses the same template.
    korva::Application::prepare(app);
    Bench bench;
    if (app.arguments().contains(QStringLiteral("blocks"))) {
        std::printf("korva-bench blocks: best of %d runs each\n", kRepeats);
        blocksBenchmark(bench);
        return 0;
    }
    std::printf("korva-bench: best of %d runs each\n", kRepeats);
    line("200 single-row posts through the cursor", bench.best(cursorPosts), bench.best(rawPosts));
    line("municipality cursor opened, state cursor over 27 states", bench.best(cursorStates),
         bench.best(rawStates));

    // The same save, timed with 10, 100 and 400 strata in the plan.
    for (int strata : {10, 100, 400}) {
        const QByteArray what =
            QStringLiteral("one \"Gravar\" of a stratum with %1 strata").arg(strata).toUtf8();
        line(what.constData(), bench.best([strata] { return saveStratum(strata); }),
             bench.best([strata] { return rawStratumSave(strata); }));
    }

    for (int strata : {100, 1000}) {
        const QByteArray what =
            QStringLiteral("\"Cálculo\" of the results over %1 strata").arg(strata).toUtf8();
        line(what.constData(), bench.best([strata] { return calculation(strata); }),
             bench.best([strata] { return rawCalculation(strata); }), "raw SQLite, one transaction");
    }

    blocksBenchmark(bench);

    // Cold start to the main window shown, against a bare Qt window built the same way.
    QTemporaryDir startDir;
    createDatabase(startDir.path());
    const QString previous = QDir::currentPath();
    // The start probes are launched with the new database's folder as the current one, which the
    // child processes inherit.
    QDir::setCurrent(startDir.path());
    const double korvaStart = startTime(QStringLiteral(KORVA_START_PROBE));
    const double bareStart = startTime(QStringLiteral(BARE_START_PROBE));
    QDir::setCurrent(previous);
    line(qPrintable(QStringLiteral("cold start to the main window shown (%1)").arg(startPlatform())),
         korvaStart, bareStart, "bare Qt window");

    // The plan report of 1,000 strata (334 pages) against the same texts drawn by hand.
    line("plan report of 1000 strata to PDF", bench.best(planReport), bench.best(planDrawnDirectly),
         "drawn directly");

    // The state overview and the field import come last, each with its own folders and runs.
    panoramaBenchmark();
    fieldImportBenchmark();
    return 0;
}
