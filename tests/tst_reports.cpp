// The report catalogue: every report written as PDF over a survey stored beforehand, its texts
// found at their places in the PDF's own text boxes; pagination with repeated headers; data views
// that store a pending edit, read the cursors as they show their rows and leave them where they
// were; parameters kept between runs; the output dialog's answers through the scripted driver.

#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Desktop.h"
#include "ui/output/ReportEngine.h"
#include "ui/output/Reports.h"
#include "ui/sampling/PlanoAmostralPage.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormDadosGerais.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"

using namespace korva;

namespace {

// Four strata: three on the first page of the plan report, the fourth on the second.
const QString kPlan = QStringLiteral("INSERT INTO PlanoAmostral VALUES "
                                     "(3509502, 1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL), "
                                     "(3509502, 2, 8100, 426, 300, 27, 79, 26.3, 3.79747, 2, NULL), "
                                     "(3509502, 3, 6000, 410, 250, 24, 70, 28, 3.57143, 1, NULL), "
                                     "(3509502, 4, 5000, 400, 200, 25, 60, 30, 3.33333, 2, NULL)");

const QString kNeeds =
    QStringLiteral("INSERT INTO Necessidades VALUES (4, 1667, 25, 40, 12, 8, 5, 14, 3, 6, 48, 7, 20, 1234)");

// Stratum 1 of low risk, 2 of medium risk, 3 of high risk; D2 and E told apart.
const QString kConsolidado =
    QStringLiteral("INSERT INTO Consolidado VALUES "
                   "(1, 431, 420, 1, 2, 3, 4, 5, 9, 11, 12, 13, 14, 15, 16, 17, 98, '  OK', 2), "
                   "(2, 426, 410, 6, 7, 13, 8, 9, 17, 21, 22, 23, 24, 25, 26, 27, 168, '  OK', 3), "
                   "(3, 410, 405, 31, 32, 63, 33, 34, 67, 41, 42, 43, 44, 45, 46, 47, 308, '  OK', 4)");
const QString kIndices = QStringLiteral(
    "INSERT INTO Indices VALUES "
    "(1, 431, 420, 0.2, 0.5, 1.1, 1.2, 2.6, 0.7, 2.1, 23.3, 2.9, 11.2, 12.2, 13.3, 14.3, 15.3, 16.3, 17.3), "
    "(2, 426, 410, 1.5, 1.7, 2.1, 2.2, 3.8, 3.2, 4.1, 41.0, 5.1, 12.5, 13.1, 13.7, 14.3, 14.9, 15.5, 16.1), "
    "(3, 410, 405, 7.7, 7.9, 8.1, 8.4, 1.2, 15.6, 16.5, 76.0, 16.0, 13.3, 13.6, 14.0, 14.3, 14.6, 14.9, "
    "15.3)");
const QString kOrv = QStringLiteral(
    "INSERT INTO ORV VALUES ('Campinas', 'SP', 4.8, 18.3, 1, 33.3, 1, 33.4, 1, 33.3, 73, 76, 79, 82, 85, 88, "
    "91, 12.9, 13.4, 13.9, 14.5, 15.0, 15.5, 16.1, 'Janeiro de 2012', '3509502')");

// One word of a PDF's text, its top left corner in millimetres on its page (1-based).
struct Word {
    QString text;
    int page;
    double x;
    double y;
};

// The words of a PDF as pdftotext boxes them; empty when pdftotext is missing.
QList<Word> pdfWords(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QXmlStreamReader x(p.readAllStandardOutput());
    QList<Word> words;
    int page = 0;
    constexpr double mm = 25.4 / 72.0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("page")) {
            ++page;
        } else if (x.name() == QLatin1String("word")) {
            const auto a = x.attributes();
            const double left = a.value(QStringLiteral("xMin")).toDouble() * mm;
            const double top = a.value(QStringLiteral("yMin")).toDouble() * mm;
            words.append({x.readElementText(), page, left, top});
        }
    }
    return words;
}

bool hasPdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The words on one page, "text@x,y" each, for failure messages.
QString pageText(const QList<Word>& words, int page) {
    QStringList out;
    for (const Word& w : words)
        if (w.page == page)
            out << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.x, 0, 'f', 1).arg(w.y, 0, 'f', 1);
    return out.join(QLatin1Char(' '));
}

// A word with this text whose corner lies within a few tenths of a millimetre of (x, y).
bool wordAt(const QList<Word>& words, int page, const QString& text, double x, double y) {
    for (const Word& w : words)
        if (w.page == page && w.text == text && std::abs(w.x - x) < 0.3 && std::abs(w.y - y) < 0.3)
            return true;
    return false;
}

int pageCount(const QList<Word>& words) {
    int n = 0;
    for (const Word& w : words)
        n = std::max(n, w.page);
    return n;
}

// Rows for the layout alone: stratum numbers, every other column its row number.
class NumberedRows : public report::Rows {
public:
    explicit NumberedRows(int n) : n_(n) {}
    int count() const override { return n_; }
    int column(const QString& name) const override { return name == QLatin1String("Estrato") ? 0 : 1; }
    QString text(int row, int column) const override {
        return column == 0 ? QString::number(row + 1) : QStringLiteral("v%1").arg(row + 1);
    }

private:
    int n_;
};

// One row of named texts, as a cursor shows its columns.
class NamedRow : public report::Rows {
public:
    explicit NamedRow(QStringList columns, QStringList texts)
        : columns_(std::move(columns)), texts_(std::move(texts)) {}
    int count() const override { return 1; }
    int column(const QString& name) const override { return static_cast<int>(columns_.indexOf(name)); }
    QString text(int, int column) const override { return texts_.value(column); }

private:
    QStringList columns_;
    QStringList texts_;
};

QStringList texts(const report::Page& page) {
    QStringList out;
    for (const auto& m : page.marks)
        if (m.kind == report::Mark::Kind::Text)
            out << m.text;
    return out;
}

// Counts what a cursor tells the controls bound to it.
class Redraws : public store::DataLink {
public:
    int count = 0;
    void recordChanged(int) override { ++count; }
    void activeChanged() override { ++count; }
};

} // namespace

class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> db_;
    std::unique_ptr<Application> app_;
    ScriptedDialogs dialogs_;
    QTemporaryDir out_;
    QHash<QString, QList<Word>> printed_; // report name -> words of its PDF

    // Runs a report the way its print button does, into a PDF file.
    QString printToPdf(const QString& name, const ReportParameters& extra = {}) {
        const QString path = out_.filePath(name + QStringLiteral(".pdf"));
        QFile::remove(path);
        dialogs_.queue(QStringLiteral("file ") + path);
        runReport(name, extra);
        return path;
    }

    const QList<Word>& printed(const QString& name) {
        if (!printed_.contains(name))
            printed_.insert(name, pdfWords(printToPdf(name, statistics())));
        return printed_[name];
    }

    static ReportParameters statistics() {
        return {{QStringLiteral("IIPMun"), QStringLiteral("4,8")},
                {QStringLiteral("MediaIIP"), QStringLiteral("4,1")},
                {QStringLiteral("VarianciaIIP"), QStringLiteral("12,5")},
                {QStringLiteral("DPIIP"), QStringLiteral("3,5")},
                {QStringLiteral("CVIIP"), QStringLiteral("86,2")},
                {QStringLiteral("IBMun"), QStringLiteral("18,3")},
                {QStringLiteral("MediaIB"), QStringLiteral("17,9")},
                {QStringLiteral("VarianciaIB"), QStringLiteral("9,4")},
                {QStringLiteral("DPIB"), QStringLiteral("3,1")},
                {QStringLiteral("CVIB"), QStringLiteral("17,1")},
                {QStringLiteral("BaixoRisco"), QStringLiteral("1")},
                {QStringLiteral("MedioRisco"), QStringLiteral("1")},
                {QStringLiteral("AltoRisco"), QStringLiteral("1")},
                {QStringLiteral("SituacaoMun"), QStringLiteral("Alto Risco")}};
    }

private slots:
    void initTestCase() {
        db_ = std::make_unique<test::TempDatabase>();
        test::registerCampinas();
        for (const QString& sql : {kPlan, kNeeds, kConsolidado, kIndices, kOrv})
            test::sqlExec(sql);
        Application::prepare(*qApp);
        num::setDecimalSeparator(QLatin1Char(','));
        setDialogs(&dialogs_);
        app_ = std::make_unique<Application>();
        forms().FormDadosGerais->ensureBuilt();
        dialogs_.failure = [](const QString& problem) { QFAIL(qPrintable(problem)); };
    }
    void cleanupTestCase() {
        app_.reset();
        setDialogs(nullptr);
        db_.reset();
    }
    void cleanup() { QVERIFY(!dialogs_.hasAnswers()); }

    // Texts of every report at their places on the sheet (mm from its top left corner): the
    // region's corner plus the band's place plus the item's.
    void textsAtTheirPlaces_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        auto row = [](const char* report, int page, const char* word, double x, double y) {
            QTest::addRow("%s p%d %s", report, page, word)
                << QString::fromLatin1(report) << page << QString::fromUtf8(word) << x << y;
        };
        // Plan: region 4.6, 2.8; header 45.3; detail bands 61.9 apart, three to a page.
        row("Report1", 1, "ORV", 5.3, 2.8);
        row("Report1", 1, "Korva", 92.0, 10.9);
        row("Report1", 1, "Campinas", 8.6, 26.8);
        row("Report1", 1, "SP", 83.6, 26.8);
        row("Report1", 1, "Período", 100.9, 26.8);
        row("Report1", 1, "Plano", 83.2, 40.2);
        row("Report1", 1, "Estrato", 7.8, 50.2);
        row("Report1", 1, "1", 27.6, 50.2);
        row("Report1", 1, "10000", 76.4, 61.9);
        row("Report1", 1, "4,65116", 76.4, 91.9);
        row("Report1", 1, "8100", 76.4, 123.8);
        row("Report1", 1, "Quarteirão", 7.4, 220.7);
        row("Report1", 1, "1", 76.4, 220.7); // start block of stratum 3
        row("Report1", 1, "1", 177.8, 278.0);
        row("Report1", 1, "ORV", 4.6, 278.3);
        row("Report1", 2, "Korva", 92.0, 10.9);
        row("Report1", 2, "4", 27.6, 50.2);
        row("Report1", 2, "5000", 76.4, 61.9);
        row("Report1", 2, "2", 177.8, 278.0);
        // Needs: region 4.6, 2.8; header 55.2; no footer.
        row("Report2", 1, "Período", 102.7, 26.8);
        row("Report2", 1, "Janeiro", 123.1, 26.8);
        row("Report2", 1, "Planejamento", 10.6, 41.6);
        row("Report2", 1, "Quantidade", 10.6, 59.0);
        row("Report2", 1, "4", 78.6, 59.0);
        row("Report2", 1, "1667", 78.6, 66.0);
        row("Report2", 1, "Número", 10.6, 150.0);
        row("Report2", 1, "1234", 78.6, 150.0);
        // Consolidated results, landscape: region 4.2, 2.8; header 62.6; lines 5.1 apart.
        row("Report3", 1, "Korva", 137.9, 9.8);
        row("Report3", 1, "Consolidação", 118.5, 39.4);
        row("Report3", 1, "Imóveis", 31.1, 50.8);
        row("Report3", 1, "Criadouros", 194.0, 50.8);
        row("Report3", 1, "Prog.", 24.7, 58.8);
        row("Report3", 1, "D2", 251.1, 58.8);
        row("Report3", 1, "E", 272.7, 58.8);
        row("Report3", 1, "1", 6.0, 66.4);
        row("Report3", 1, "420", 43.7, 66.4);
        row("Report3", 1, "16", 251.5, 66.4); // DepositoAegD2 under "D2"
        row("Report3", 1, "17", 271.7, 66.4); // DepositoAegE under "E"
        row("Report3", 1, "2", 6.0, 71.5);
        row("Report3", 1, "47", 271.7, 76.6);
        row("Report3", 1, "ORV", 5.6, 191.0);
        row("Report3", 1, "1", 256.1, 191.0);
        // Indices, landscape: region 4.9, 2.5; header 62.9; lines 5.8 apart.
        row("Report4", 1, "Índices", 139.7, 39.1);
        row("Report4", 1, "ITR", 219.1, 50.5);
        row("Report4", 1, "%", 116.4, 58.5);
        row("Report4", 1, "2,6", 116.4, 66.4);  // PerdaNaAmostra
        row("Report4", 1, "23,3", 168.0, 66.4); // IBaeg
        row("Report4", 1, "17,3", 275.9, 66.4); // E
        row("Report4", 1, "3", 7.4, 78.0);
        row("Report4", 1, "1", 264.2, 190.0);
        // Statistics: region 4.9, 2.5, one band.
        row("Report5", 1, "Korva", 93.4, 9.5);
        row("Report5", 1, "Estatística", 89.9, 41.6);
        row("Report5", 1, "Ìndice", 6.5, 55.8);
        row("Report5", 1, "4,8", 86.7, 67.7);
        row("Report5", 1, "12,5", 57.4, 82.9);
        row("Report5", 1, "18,3", 68.7, 122.4);
        row("Report5", 1, "17,1", 57.9, 152.1);
        row("Report5", 1, "Alto", 6.9, 218.4);
        row("Report5", 1, "ORV", 6.0, 275.9);
        row("Report5", 1, "1", 175.3, 275.9);
        // Summary for the commissioning body: region 4.5, 2.8, one band over the ORV row.
        row("Report6", 1, "Consolidado", 70.5, 43.0);
        row("Report6", 1, "IIP", 15.6, 57.7);
        row("Report6", 1, "4,8", 24.7, 57.7);
        row("Report6", 1, "18,3", 24.7, 64.8);
        row("Report6", 1, "Numero", 58.5, 81.1);
        row("Report6", 1, "Percentual", 90.6, 80.7);
        row("Report6", 1, "33,3", 90.2, 88.1);
        row("Report6", 1, "Número", 58.6, 121.7);
        row("Report6", 1, "73", 58.9, 128.1);
        row("Report6", 1, "16,1", 91.8, 173.9);
        row("Report6", 1, "1", 175.3, 275.9);
        // Precision of the indices, landscape: region 4.9, 2.5; header 62.9; lines 5.8 apart, the
        // strata (typed as totals here) then the municipality.
        row("Report7", 1, "Korva", 138.6, 9.5);
        row("Report7", 1, "Campinas", 8.9, 26.5);
        row("Report7", 1, "Precisão", 120.9, 39.1);
        row("Report7", 1, "Quarteirões", 24.9, 50.5);
        row("Report7", 1, "Estrato", 7.4, 58.5);
        row("Report7", 1, "Ef.", 241.9, 58.5);
        row("Report7", 1, "400", 24.9, 66.4);   // the plan's blocks in stratum 1
        row("Report7", 1, "431", 60.9, 66.4);   // programmed
        row("Report7", 1, "Baixo", 89.9, 66.4); // the class of an IIP of 0,7
        row("Report7", 1, "0,7", 124.9, 66.4);
        row("Report7", 1, "23,3", 153.9, 66.4);
        row("Report7", 1, "sem", 241.9, 66.4);
        row("Report7", 1, "Município", 7.4, 83.8);
        row("Report7", 1, "1", 264.2, 190.0);
    }
    void textsAtTheirPlaces() {
        if (!hasPdfTools())
            QSKIP("no pdftotext to read the PDF's text boxes with");
        QFETCH(QString, report);
        QFETCH(int, page);
        QFETCH(QString, word);
        QFETCH(double, x);
        QFETCH(double, y);
        const QList<Word>& words = printed(report);
        QVERIFY2(wordAt(words, page, word, x, y), qPrintable(pageText(words, page)));
    }

    void pagesOfEachReport() {
        if (!hasPdfTools())
            QSKIP("no pdftotext to read the PDF's text boxes with");
        const QList<std::pair<QString, int>> pages{
            {QStringLiteral("Report1"), 2}, {QStringLiteral("Report2"), 1}, {QStringLiteral("Report3"), 1},
            {QStringLiteral("Report4"), 1}, {QStringLiteral("Report5"), 1}, {QStringLiteral("Report6"), 1},
            {QStringLiteral("Report7"), 1}};
        for (const auto& [report, n] : pages)
            QCOMPARE(pageCount(printed(report)), n);
        // The needs plan has no footer: the body name once, in the header, and no page number.
        int bodies = 0;
        for (const Word& w : printed(QStringLiteral("Report2")))
            if (w.text == QLatin1String("Tessaly"))
                ++bodies;
        QCOMPARE(bodies, 1);
    }

    // The header on every page, detail bands below it while they fit, the page number alone.
    void pagination() {
        const report::ReportDef& plan = *report::findReport(QStringLiteral("Report1"));
        const report::Parameters none;
        struct Case {
            int rows;
            int pages;
            int onLastPage;
        };
        for (const Case& c : {Case{0, 1, 0}, Case{3, 1, 3}, Case{4, 2, 1}, Case{1000, 334, 1}}) {
            const NumberedRows rows(c.rows);
            int begun = 0;
            const report::Document doc = report::layOut(plan, none, &rows, [&begun](int) { ++begun; });
            QCOMPARE(doc.pages.size(), c.pages);
            QCOMPARE(begun, c.pages);
            for (int p = 0; p < doc.pages.size(); ++p) {
                const QStringList t = texts(doc.pages[p]);
                QVERIFY(t.contains(QStringLiteral("Plano  Amostral")));
                QVERIFY(t.contains(QStringLiteral("ORV  -  Tessaly ")));
                QVERIFY(t.contains(QString::number(p + 1)));
                const int bands = static_cast<int>(t.count(QStringLiteral("Estrato  :")));
                QCOMPARE(bands, p + 1 < doc.pages.size() ? 3 : c.onLastPage);
            }
        }
        // The last stratum's band starts where the first band of every page starts.
        const NumberedRows thousand(1000);
        const report::Document doc = report::layOut(plan, none, &thousand);
        for (const auto& m : doc.pages.last().marks)
            if (m.text == QLatin1String("1000"))
                QCOMPARE(m.rect.topLeft(), QPointF(4.6 + 23.0, 2.8 + 45.3 + 2.1));
    }

    // The summary prints the municipal indices as the statistics do: a whole one with one decimal;
    // a corrected one with more decimals as stored, and the other values as stored.
    void summaryIndicesWithOneDecimal() {
        const report::ReportDef& summary = *report::findReport(QStringLiteral("Report6"));
        const QStringList columns = {QStringLiteral("IIP"), QStringLiteral("IB"), QStringLiteral("E>4_%"),
                                     QStringLiteral("A1_N°")};
        const NamedRow row(columns, {QStringLiteral("3"), QStringLiteral("4,25"), QStringLiteral("25"),
                                     QStringLiteral("7")});
        const QStringList t = texts(report::layOut(summary, {}, &row).pages.first());
        QVERIFY2(t.contains(QStringLiteral("3,0")), qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY(t.contains(QStringLiteral("4,25")));
        QVERIFY(t.contains(QStringLiteral("25")));
        QVERIFY(t.contains(QStringLiteral("7")));
        QVERIFY(!t.contains(QStringLiteral("3")));
    }

    // The preview fits the screen with its frame, centred, a 1024 × 768 one included; it is wide
    // enough for a portrait page at 100 % where the screen allows.
    void previewFitsTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::newRow("1366 x 768 with a task bar") << QRect(0, 0, 1366, 728) << QMargins(8, 32, 8, 8);
        QTest::newRow("1024 x 768 with a task bar") << QRect(0, 0, 1024, 728) << QMargins(8, 32, 8, 8);
        QTest::newRow("1024 x 768, task bar at the top") << QRect(0, 40, 1024, 728) << QMargins(4, 24, 4, 4);
        QTest::newRow("second screen") << QRect(1366, 0, 1024, 768) << QMargins(8, 32, 8, 8);
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 560) << QMargins(8, 32, 8, 8);
    }
    void previewFitsTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        const QRect inside = report::previewGeometry(available, frame);
        const QRect whole = inside.marginsAdded(frame);
        QVERIFY2(available.contains(whole), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(whole.x())
                                                           .arg(whole.y())
                                                           .arg(whole.width())
                                                           .arg(whole.height())));
        QVERIFY(std::abs((whole.left() - available.left()) - (available.right() - whole.right())) <= 1);
        QVERIFY(std::abs((whole.top() - available.top()) - (available.bottom() - whole.bottom())) <= 1);
        if (available.width() >= 1024)
            QVERIFY(inside.width() >= 840 && inside.height() >= 600);
    }

    // The preview opens at 100 %, within the screen, its zoom written and read with the decimal
    // comma.
    void previewZoomWithTheComma() {
        struct Seen {
            QString title;
            double zoom = 0;
            QString zoomText;
            QString item;
            QString zoomedIn;
            double typed = 0;
            bool inside = false;
        } seen;
        QTimer::singleShot(0, [&seen] {
            QPrintPreviewDialog* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            auto* view = dialog->findChild<QPrintPreviewWidget*>();
            auto* zoom = dialog->findChild<QComboBox*>();
            seen.title = dialog->windowTitle();
            seen.inside = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
            seen.zoom = view->zoomFactor();
            seen.zoomText = zoom->lineEdit()->text();
            seen.item = zoom->itemText(0);
            QMetaObject::invokeMethod(dialog, "_q_zoomIn");
            seen.zoomedIn = zoom->lineEdit()->text();
            zoom->lineEdit()->setText(QStringLiteral("88,5%"));
            emit zoom->lineEdit()->editingFinished();
            seen.typed = view->zoomFactor();
            dialog->reject();
        });
        dialogs_.queue(QStringLiteral("preview"));
        runReport(QStringLiteral("Report6"));
        QCOMPARE(seen.title, QStringLiteral("Visualização"));
        QVERIFY(seen.inside);
        QCOMPARE(seen.zoom, 1.0);
        QVERIFY2(seen.zoomText.startsWith(QLatin1String("100")) && !seen.zoomText.contains(QLatin1Char('.')),
                 qPrintable(seen.zoomText));
        QCOMPARE(seen.item, QStringLiteral("12,5%"));
        QCOMPARE(seen.zoomedIn, QStringLiteral("110,0%"));
        QCOMPARE(seen.typed, 0.885);
    }

    // A report without rows prints its header and fixed texts, the values left empty.
    void withoutRows() {
        const report::Parameters none;
        const NumberedRows empty(0);
        const report::Document summary =
            report::layOut(*report::findReport(QStringLiteral("Report6")), none, &empty);
        QCOMPARE(summary.pages.size(), 1);
        const QStringList t = texts(summary.pages.first());
        QVERIFY(t.contains(QStringLiteral("IIP - ")));
        QVERIFY(t.contains(QStringLiteral("Estratos >= 4,0 - ")));
        QVERIFY(!t.contains(QStringLiteral("v1")));
        // Statistics with no parameter set: its labels alone.
        const report::Document stats =
            report::layOut(*report::findReport(QStringLiteral("Report5")), none, nullptr);
        QVERIFY(texts(stats.pages.first()).contains(QStringLiteral("Desvio Padrâo :")));
    }

    // What the plan window shows is printed and stored; the cursor stays on its row, its detail
    // cursor is not moved, and nothing bound to them is redrawn while the rows are read.
    void viewsReadCursorsInPlace() {
        store::Cursor* plan = dm().ADOTablePlanoAmostral;
        PlanoAmostralPage& page = *forms().FormDadosGerais->planoAmostral;
        plan->setRecNo(2);
        plan->edit();
        page.DBEditNumImvEstrato->setText(QStringLiteral("8200"));
        const QString path = printToPdf(QStringLiteral("Report1"));
        QCOMPARE(plan->state(), store::Cursor::State::Browse);
        QCOMPARE(plan->recNo(), 2);
        QCOMPARE(test::sqlValue(
                     QStringLiteral("SELECT NumeroDeImoveisNoEstrato FROM PlanoAmostral WHERE Estrato = 2"))
                     .toInt(),
                 8200);
        if (hasPdfTools())
            QVERIFY(wordAt(pdfWords(path), 1, QStringLiteral("8200"), 76.4, 123.8));

        Redraws planRedraws;
        Redraws blockRedraws;
        plan->addLink(&planRedraws);
        dm().ADOTableDefQuart->addLink(&blockRedraws);
        printToPdf(QStringLiteral("Report1"));
        plan->removeLink(&planRedraws);
        dm().ADOTableDefQuart->removeLink(&blockRedraws);
        QCOMPARE(planRedraws.count, 0);
        QCOMPARE(blockRedraws.count, 0);
        QCOMPARE(plan->recNo(), 2);

        // The stored value back, for the other tests.
        plan->edit();
        plan->setInteger("NumeroDeImoveisNoEstrato", 8100);
        plan->post();
        printed_.remove(QStringLiteral("Report1"));
    }

    // A pending value that cannot be stored stops the run before anything is drawn: the error box,
    // no file, the edit still pending with what was typed.
    void badPendingValue() {
        store::Cursor* plan = dm().ADOTablePlanoAmostral;
        PlanoAmostralPage& page = *forms().FormDadosGerais->planoAmostral;
        plan->setRecNo(1);
        plan->edit();
        page.DBEditNumImvEstrato->setText(QStringLiteral("abc"));
        const QString path = out_.filePath(QStringLiteral("bad.pdf"));
        dialogs_.failure = nullptr;
        dialogs_.clearShown();
        dialogs_.queue(QStringLiteral("file ") + path);
        dialogs_.queue(QStringLiteral("ok"));
        page.SpBtnPlanAmostralRelatorioPA->click();
        dialogs_.failure = [](const QString& problem) { QFAIL(qPrintable(problem)); };
        QCOMPARE(dialogs_.shown().size(), 2);
        QCOMPARE(dialogs_.shown()[1].kind, QStringLiteral("error"));
        QCOMPARE(dialogs_.shown()[1].text, QStringLiteral("'abc' não é um número inteiro válido"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(plan->state(), store::Cursor::State::Edit);
        QCOMPARE(page.DBEditNumImvEstrato->text(), QStringLiteral("abc"));
        plan->cancel();
    }

    // The index report prints the rows of the index view as it is filtered now.
    void indicesAsFiltered() {
        store::Cursor* indices = dm().ADOQueryIndices;
        indices->close();
        indices->setStatement(QStringLiteral("Select * from Indices where IIPaeg>=4"));
        indices->open();
        const report::Document doc = forms().FormDadosGerais->RvProject1->build(QStringLiteral("Report4"));
        indices->close();
        indices->setStatement(QStringLiteral("Select * from Indices"));
        indices->open();
        const QStringList t = texts(doc.pages.first());
        QVERIFY(t.contains(QStringLiteral("76")));    // IIPaeg of stratum 3
        QVERIFY(!t.contains(QStringLiteral("23,3"))); // stratum 1
        QVERIFY(!t.contains(QStringLiteral("41")));   // stratum 2
    }

    // Cancelling the output dialog prints nothing and reads nothing: a pending edit stays pending.
    void cancelPrintsNothing() {
        store::Cursor* needs = dm().ADOTableNecessidades;
        needs->edit();
        needs->setText("Supervisores", QStringLiteral("9"));
        dialogs_.queue(QStringLiteral("cancel"));
        runReport(QStringLiteral("Report2"));
        QCOMPARE(needs->state(), store::Cursor::State::Edit);
        QCOMPARE(dialogs_.shown().last().kind, QStringLiteral("output"));
        QCOMPARE(dialogs_.shown().last().text, QStringLiteral("Report2"));
        needs->cancel();
    }

    // Parameters keep their values between runs until set again; the header's come from the
    // work window's header as it shows them.
    void parametersKept() {
        report::ReportProject& project = *forms().FormDadosGerais->RvProject1;
        project.setParam(QStringLiteral("SituacaoMun"), QStringLiteral("Baixo Risco"));
        runReportWithoutPrinting(QStringLiteral("Report6"));
        QCOMPARE(project.param(QStringLiteral("SituacaoMun")), QStringLiteral("Baixo Risco"));
        QCOMPARE(project.param(QStringLiteral("Municipio")), QStringLiteral("Campinas"));
        QCOMPARE(project.param(QStringLiteral("Periodo")), QStringLiteral("Janeiro de 2012"));
        const QStringList t = texts(project.build(QStringLiteral("Report5")).pages.first());
        QVERIFY(t.contains(QStringLiteral("Baixo Risco")));
        QVERIFY(t.contains(QStringLiteral("SP")));
    }

    // A file that cannot be written is an error box; an existing file there is left whole.
    void unwritableFile() {
        const QString missingFolder = out_.filePath(QStringLiteral("no/such/folder/r.pdf"));
        dialogs_.failure = nullptr;
        dialogs_.queue(QStringLiteral("file ") + missingFolder);
        dialogs_.queue(QStringLiteral("ok"));
        dialogs_.clearShown();
        forms().FormDadosGerais->planoAmostral->SpBtnPlanAmostralRelatorioPA->click();
        QCOMPARE(dialogs_.shown().size(), 2);
        QCOMPARE(dialogs_.shown()[1].kind, QStringLiteral("error"));
        QVERIFY2(dialogs_.shown()[1].text.contains(missingFolder), qPrintable(dialogs_.shown()[1].text));
        QVERIFY(!QFile::exists(missingFolder));
        dialogs_.failure = [](const QString& problem) { QFAIL(qPrintable(problem)); };
    }

    // The plan button through the scripted driver: a PDF, a preview, the default printer
    // (none here: a PDF in the documents folder, and a box saying where) and a cancel.
    void planButtonThroughTheDriver() {
        test::TempDatabase db;
        test::registerCampinas();
        test::sqlExec(kPlan);
        const QString pdf = db.folder() + QStringLiteral("/plano.pdf");
        const auto r = test::replayInWorkWindow(QStringLiteral("answer file %1\n"
                                                               "click @SpBtnPlanAmostralRelatorioPA\n"
                                                               "answer preview\n"
                                                               "click @SpBtnPlanAmostralRelatorioPA\n"
                                                               "answer ok\n"
                                                               "answer ok\n"
                                                               "click @SpBtnPlanAmostralRelatorioPA\n"
                                                               "answer cancel\n"
                                                               "click @SpBtnPlanAmostralRelatorioPA\n")
                                                    .arg(pdf));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const auto reports = r.withKey(QStringLiteral("report"));
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].value(QStringLiteral("file")).toString(), pdf);
        QCOMPARE(reports[0].value(QStringLiteral("pages")).toInt(), 2);
        const QString fallback = reports[1].value(QStringLiteral("file")).toString();
        QCOMPARE(fallback, db.folder() + QStringLiteral("/documentos/Plano Amostral.pdf"));
        QVERIFY(QFile::exists(pdf) && QFile::exists(fallback));
        const auto previews = r.withKey(QStringLiteral("preview"));
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0].value(QStringLiteral("pages")).toInt(), 2);
        QCOMPARE(r.dialogLines().count(QStringLiteral("output|Opções de saída|Report1")), 4);
        QVERIFY(r.dialogLines().contains(
            QStringLiteral(
                "information|Korva|Nenhuma impressora está configurada. O relatório foi gravado no arquivo "
                "\"%1\".")
                .arg(fallback)));
    }

    // Every print button runs its own report, with the statistics window's boxes as parameters.
    void everyPrintButton_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("report");
        QTest::newRow("needs") << "click @TabSheetNecessidades\nclick @SpBtnNecImprimir"
                               << "Report2";
        QTest::newRow("results") << "click @TabSheetConsolidado\nclick @SpBtnRelatorioConsolidado"
                                 << "Report3";
        // The stored survey was never calculated: the index and statistics buttons ask first.
        QTest::newRow("indices") << "click @TabSheetConsolidado\nclick @TabSheet2\nclick @SpeedButton1"
                                 << "Report4";
        QTest::newRow("statistics")
            << "click @TabSheetConsolidado\nclick @TabSheet2\nclick @SpeedButton26\nclick TFormEstatistica."
               "SpeedButton2"
            << "Report5";
    }
    void everyPrintButton() {
        QFETCH(QString, script);
        QFETCH(QString, report);
        test::TempDatabase db;
        test::registerCampinas();
        for (const QString& sql : {kPlan, kNeeds, kConsolidado, kIndices})
            test::sqlExec(sql);
        const QString pdf = db.folder() + QStringLiteral("/r.pdf");
        const bool asks = report == QLatin1String("Report4") || report == QLatin1String("Report5");
        const auto r =
            test::replayInWorkWindow(QStringLiteral("%1answer file %2\n%3\n")
                                         .arg(asks ? QStringLiteral("answer no\n") : QString(), pdf, script));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        const auto reports = r.withKey(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].value(QStringLiteral("report")).toString(), report);
        QVERIFY(QFile::exists(pdf));
        if (report == QLatin1String("Report5") && hasPdfTools()) {
            QStringList texts;
            for (const Word& w : pdfWords(pdf))
                texts << w.text;
            QVERIFY2(texts.contains(QStringLiteral("Risco")), qPrintable(texts.join(QLatin1Char(' '))));
        }
    }

    // A plan of 1,000 strata through the button: 334 pages, each with the header and its number.
    void thousandStrata() {
        if (!hasPdfTools())
            QSKIP("no pdftotext to read the PDF's text boxes with");
        test::TempDatabase db;
        test::registerCampinas();
        QStringList strata;
        for (int s = 1; s <= 1000; ++s)
            strata << QStringLiteral("(3509502, %1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL)").arg(s);
        test::sqlExec(QStringLiteral("INSERT INTO PlanoAmostral VALUES ") + strata.join(QLatin1Char(',')));
        const QString pdf = db.folder() + QStringLiteral("/plano.pdf");
        const auto r = test::replayInWorkWindow(
            QStringLiteral("answer file %1\nclick @SpBtnPlanAmostralRelatorioPA\n").arg(pdf));
        QVERIFY2(r.clean(), qPrintable(r.transcript()));
        QCOMPARE(r.withKey(QStringLiteral("report")).value(0).value(QStringLiteral("pages")).toInt(), 334);
        const QList<Word> words = pdfWords(pdf);
        QCOMPARE(pageCount(words), 334);
        for (int page : {1, 2, 167, 333, 334}) {
            QVERIFY2(wordAt(words, page, QStringLiteral("Korva"), 92.0, 10.9),
                     qPrintable(pageText(words, page)));
            QVERIFY(wordAt(words, page, QStringLiteral("Campinas"), 8.6, 26.8));
            QVERIFY(wordAt(words, page, QStringLiteral("Plano"), 83.2, 40.2));
            QVERIFY(wordAt(words, page, QString::number(page), 177.8, 278.0));
        }
        QVERIFY(wordAt(words, 333, QStringLiteral("997"), 27.6, 50.2));
        QVERIFY(wordAt(words, 333, QStringLiteral("999"), 27.6, 174.0));
        QVERIFY(wordAt(words, 334, QStringLiteral("1000"), 27.6, 50.2));
    }

private:
    void runReportWithoutPrinting(const QString& name) {
        dialogs_.queue(QStringLiteral("preview"));
        // A preview shown by nobody: the pages are built, no window opens.
        struct NoPreview : Desktop {
            bool preview(const report::Document&) override { return true; }
        } noPreview;
        setDesktop(&noPreview);
        runReport(name);
        setDesktop(nullptr);
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
