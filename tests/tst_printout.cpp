// The printout of the blocks to work: the word-processor calls composed for the current
// neighbourhood and for the whole stratum, recorded in process over a survey stored beforehand;
// the print boxes and button; and one real OpenDocument file saved by the scripted driver.

#include "core/store/DataModule.h"
#include "fixture/Fixture.h"
#include "fixture/Replay.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Desktop.h"
#include "ui/common/WordProcessor.h"
#include "ui/sampling/DefQuartPage.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormDadosGerais.h"

#include "ui/sampling/OdtWordProcessor.h"
#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <QtTest>
#include <memory>

#include "ui/common/Controls.h"

using namespace korva;

namespace {

// This is Centro's list of four blocks to work. It is seeded as the stored list and expected
// verbatim as the printout's last line.
const QString kCentroList = QStringLiteral("3  -  7  -  12  -  16");

// Records the calls, a paragraph break shown as <CR>.
class Recorder : public sampling::WordProcessor {
public:
    // Only a reference is kept. The log belongs to the test, which must outlive every recorder it
    // hands out.
    explicit Recorder(QStringList& log) : log_(log) {}
    void AppShow() override { log_ << QStringLiteral("AppShow"); }
    void FileNew() override { log_ << QStringLiteral("FileNew"); }
    void FontSize(int points) override { log_ << QStringLiteral("FontSize %1").arg(points); }
    void Bold() override { log_ << QStringLiteral("Bold"); }
    void Insert(const QString& text) override {
        // The text is copied because it is const. Each '\r' is written as <CR> so paragraph breaks
        // show in the compared log.
        log_ << QStringLiteral("Insert ") + QString(text).replace(QLatin1Char('\r'), QStringLiteral("<CR>"));
    }
    void Release() override { log_ << QStringLiteral("Release"); }

private:
    QStringList& log_;
};

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}
QString rule(int n) {
    return QString(n, QLatin1Char('_'));
}

// The two rule lengths differ by mode: 96 and 72 for the current neighbourhood, 101 and 79 for the
// whole stratum. The stratum is empty when no neighbourhood row names one.
QStringList header(int rule1, int rule2, const QString& stratum) {
    return {QStringLiteral("AppShow"),
            QStringLiteral("FileNew"),
            QStringLiteral("FontSize 12"),
            QStringLiteral("Bold"),
            QStringLiteral("Insert ORV - Tessaly"),
            QStringLiteral("FontSize 6"),
            QStringLiteral("Insert <CR>") + rule(rule1),
            QStringLiteral("FontSize 18"),
            QStringLiteral("Insert <CR><CR>") + blanks(45) + QStringLiteral("Korva  "),
            QStringLiteral("Insert <CR><CR>"),
            QStringLiteral("Bold"),
            QStringLiteral("FontSize 14"),
            QStringLiteral("Insert Campinas (SP)"),
            QStringLiteral("FontSize 6"),
            QStringLiteral("Insert <CR>") + rule(rule2),
            QStringLiteral("Insert <CR><CR><CR><CR>"),
            QStringLiteral("Bold"),
            QStringLiteral("FontSize 13"),
            QStringLiteral("Insert ") + blanks(63) + QStringLiteral("Estrato ") + stratum};
}

// These are the six calls printed for each neighbourhood: its name and block count on one line,
// then the count to work, then the list.
QStringList neighbourhood(const QString& name, const QString& blocks, const QString& count,
                          const QString& list) {
    return {QStringLiteral("Insert <CR><CR>"),
            QStringLiteral("Insert Bairro :   ") + name + blanks(12) +
                QStringLiteral("N° de quarteirões : ") + blocks,
            QStringLiteral("Insert <CR><CR>"),
            QStringLiteral("Insert Quarteirões a trabalhar : ") + count,
            QStringLiteral("Insert <CR><CR>"),
            QStringLiteral("Insert ") + list};
}

// The paragraphs of an OpenDocument content.xml, each "text|size[ bold]" of its first span, white
// space read the way office suites read it.
QStringList paragraphs(const QByteArray& xml) {
    QXmlStreamReader x(xml);
    // This maps a style name to "size[ bold]". It is filled while the style declarations are read,
    // which in content.xml come before the body's paragraphs.
    QHash<QString, QString> styles;
    QString style;
    QStringList out;
    QString text;
    QString span;
    bool inParagraph = false;
    static const QRegularExpression space(QStringLiteral("[ \t\r\n]+"));
    while (!x.atEnd()) {
        x.readNext();
        const auto name = x.qualifiedName();
        if (x.isStartElement()) {
            const QXmlStreamAttributes a = x.attributes();
            if (name == QLatin1String("style:style")) {
                style = a.value(QStringLiteral("style:name")).toString();
            } else if (name == QLatin1String("style:text-properties")) {
                QString s = a.value(QStringLiteral("fo:font-size")).toString();
                if (a.value(QStringLiteral("fo:font-weight")) == QLatin1String("bold"))
                    s += QStringLiteral(" bold");
                styles[style] = s;
            } else if (name == QLatin1String("text:p")) {
                inParagraph = true;
                text.clear();
                span.clear();
            } else if (name == QLatin1String("text:span") && span.isEmpty()) {
                span = a.value(QStringLiteral("text:style-name")).toString();
            } else if (name == QLatin1String("text:s")) {
                const auto c = a.value(QStringLiteral("text:c"));
                text += blanks(c.isEmpty() ? 1 : c.toInt());
            }
        } else if (x.isCharacters() && inParagraph) {
            // Runs of white space become one space, and one is dropped at the start of a
            // paragraph, the way office suites read ODF text.
            QString t = x.text().toString().replace(space, QStringLiteral(" "));
            if (text.isEmpty() && t.startsWith(QLatin1Char(' ')))
                t.remove(0, 1);
            text += t;
        } else if (x.isEndElement() && name == QLatin1String("text:p")) {
            // A paragraph without a span yields its bare text. An empty paragraph from "<CR>"
            // therefore yields an empty string.
            out << (span.isEmpty() ? text : text + QLatin1Char('|') + styles.value(span));
            inParagraph = false;
        }
    }
    return out;
}

} // namespace

// The desktop the tests give the program: the printout goes to a recorder, documents are opened or
// not as a test says.
struct TestDesktop : Desktop {
    // This is called each time the program asks for a word processor.
    std::function<std::unique_ptr<sampling::WordProcessor>()> onWordProcessor;
    bool opens = true;
    std::unique_ptr<sampling::WordProcessor> wordProcessor() override { return onWordProcessor(); }
    // When opens is false, the program is told the saved document could not be opened.
    bool openDocument(const QString&) override { return opens; }
};

// One database and one application serve all test functions. init puts both tables back on their
// first rows before each function.
class TestPrintout : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> db_;
    std::unique_ptr<Application> app_;
    ScriptedDialogs dialogs_;
    TestDesktop desktop_;
    QStringList log_;
    // This counts the word processors the program asked for, which is one per printout composed.
    int documents_ = 0;

    DefQuartPage& page() { return *forms().FormDadosGerais->defQuart; }

private slots:
    // Stratum 1 with two neighbourhoods picked, stratum 2 without any.
    void initTestCase() {
        // The database and its rows exist before the application is built, so the forms open on
        // this survey.
        db_ = std::make_unique<test::TempDatabase>();
        test::registerCampinas();
        test::sqlExec(QStringLiteral(
            "INSERT INTO PlanoAmostral VALUES (3509502, 1, 10000, 431, 400, 25, 86, 21.5, 4.65116, 3, NULL), "
            "(3509502, 2, 8100, 426, 300, 27, 79, 26.3, 3.79747, 2, NULL)"));
        // Stratum 1 has Centro (20 blocks, 4 to work) and Vila (3 blocks, 1 to work, block 2).
        // Stratum 2 has none.
        test::sqlExec(QStringLiteral("INSERT INTO DefinicaoQuart VALUES "
                                     "(1, 1, 'Centro', '20', 'Quarteirões a trabalhar', 4, '%1'), "
                                     "(1, 2, 'Vila', '3', 'Quarteirões a trabalhar', 1, '2')")
                          .arg(kCentroList));
        Application::prepare(*qApp);
        // Scripted dialogs are installed before the application is created, and ensureBuilt makes
        // the page's controls exist before any test touches them.
        setDialogs(&dialogs_);
        app_ = std::make_unique<Application>();
        forms().FormDadosGerais->ensureBuilt();
        // Each request counts one document and returns a recorder writing into the shared log.
        desktop_.onWordProcessor = [this] {
            ++documents_;
            return std::make_unique<Recorder>(log_);
        };
        setDesktop(&desktop_);
    }
    // Teardown runs in the reverse order of setup, so the database goes last.
    void cleanupTestCase() {
        setDesktop(nullptr);
        app_.reset();
        setDialogs(nullptr);
        db_.reset();
    }
    void init() {
        log_.clear();
        documents_ = 0;
        // Each test starts on stratum 1 and its first neighbourhood, Centro.
        dm().ADOTablePlanoAmostral->first();
        dm().ADOTableDefQuart->first();
    }
    // Every queued answer must have been used by the test that queued it.
    void cleanup() { QVERIFY(!dialogs_.hasAnswers()); }

    void currentNeighbourhood() {
        // The print button stays disabled until a box is checked. After printing, both boxes clear
        // and the button is disabled again.
        QVERIFY(!page().SpBtnImprimirDefQuart->isEnabled());
        page().CheckBox2->click();
        QVERIFY(page().SpBtnImprimirDefQuart->isEnabled());
        page().SpBtnImprimirDefQuart->click();
        // CheckBox2 prints only the neighbourhood on the current row, with the narrower rules of
        // 96 and 72.
        QCOMPARE(documents_, 1);
        QCOMPARE(log_, header(96, 72, QStringLiteral("1")) +
                           neighbourhood(QStringLiteral("Centro"), QStringLiteral("20"), QStringLiteral("4"),
                                         kCentroList) +
                           QStringList{QStringLiteral("Release")});
        QVERIFY(!page().CheckBox1->isChecked());
        QVERIFY(!page().CheckBox2->isChecked());
        QVERIFY(!page().SpBtnImprimirDefQuart->isEnabled());
    }

    void wholeStratum() {
        dm().ADOTableDefQuart->last(); // printing starts from the first row whatever is shown
        page().CheckBox1->click();
        page().SpBtnImprimirDefQuart->click();
        const QStringList gap{QStringLiteral("Insert <CR><CR><CR>")};
        QCOMPARE(documents_, 1);
        // Each neighbourhood, including the last, is followed by the three-break gap before
        // Release.
        QCOMPARE(log_, header(101, 79, QStringLiteral("1")) +
                           neighbourhood(QStringLiteral("Centro"), QStringLiteral("20"), QStringLiteral("4"),
                                         kCentroList) +
                           gap +
                           neighbourhood(QStringLiteral("Vila"), QStringLiteral("3"), QStringLiteral("1"),
                                         QStringLiteral("2")) +
                           gap + QStringList{QStringLiteral("Release")});
        QVERIFY(!page().CheckBox1->isChecked());
        QVERIFY(!page().SpBtnImprimirDefQuart->isEnabled());
    }

    // A stratum without neighbourhoods prints the header only, with no stratum number to show.
    void stratumWithoutNeighbourhoods() {
        // The last plan row is stratum 2, and its neighbourhood table then shows no rows.
        dm().ADOTablePlanoAmostral->last();
        QCOMPARE(dm().ADOTableDefQuart->rowCount(), 0);
        page().CheckBox1->click();
        page().SpBtnImprimirDefQuart->click();
        QCOMPARE(log_, header(101, 79, QString()) + QStringList{QStringLiteral("Release")});
    }

    // The boxes exclude each other; with neither checked nothing is composed.
    void oneBoxAtATime() {
        page().CheckBox1->click();
        page().CheckBox2->click();
        QVERIFY(!page().CheckBox1->isChecked());
        QVERIFY(page().CheckBox2->isChecked());
        page().CheckBox1->click();
        QVERIFY(page().CheckBox1->isChecked());
        QVERIFY(!page().CheckBox2->isChecked());
        page().SpBtnImprimirDefQuart->click();
        QCOMPARE(documents_, 1);
        // Entry 6 is the header's first rule. Its length of 101 shows that the whole-stratum mode
        // was printed.
        QCOMPARE(log_.value(6), QStringLiteral("Insert <CR>") + rule(101));

        log_.clear();
        // Calling the handler directly with neither box checked composes nothing and requests no
        // word processor.
        page().SpBtnImprimirDefQuartClick();
        QCOMPARE(documents_, 1);
        QVERIFY(log_.isEmpty());
        QVERIFY(!page().SpBtnImprimirDefQuart->isEnabled());
    }

    // A document no program opens: the user is told where it was saved.
    void unopenedDocumentSaysWhere() {
        QTemporaryDir folder;
        desktop_.opens = false;
        // The document is saved into a temporary folder that is removed when the test ends.
        sampling::OdtWordProcessor w(folder.path(), QStringLiteral("quarteirões"), true);
        w.FileNew();
        w.Insert(QStringLiteral("Centro"));
        // The "ok" answers the message shown on Release when the document cannot be opened.
        dialogs_.queue(QStringLiteral("ok"));
        w.Release();
        // opens is restored before the checks, so a failing check cannot leave later tests unable
        // to open documents.
        desktop_.opens = true;
        QCOMPARE(dialogs_.shown().size(), 1);
        // The message names the path with native separators.
        QVERIFY2(dialogs_.shown()[0].text.contains(QDir::toNativeSeparators(w.savedPath())),
                 qPrintable(dialogs_.shown()[0].text));
        QVERIFY(QFile::exists(w.savedPath()));
    }

    // The document the driver saves for the current neighbourhood: its paragraphs, sizes and bold.
    void savedDocument() {
        // content.xml is read with the unzip tool; without it the test is skipped.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("no unzip to open the document with");
        test::TempDatabase db;
        test::registerCampinas();
        const auto r = test::replay(QStringLiteral("seed 7\n"
                                                   "click TFormPrincipal.SpBtnEntrar\n"
                                                   "click TFormDadosGerais.SpBtnPlanAmostralNovo\n"
                                                   "type TFormDadosGerais.DBEditNumImvEstrato 10000\n"
                                                   "leave TFormDadosGerais.DBEditNumImvEstrato\n"
                                                   "type TFormDadosGerais.DBEditNumQuartEstrato 400\n"
                                                   "answer text 1\n"
                                                   "leave TFormDadosGerais.DBEditNumQuartEstrato\n"
                                                   "click TFormDadosGerais.SpBtnPlanAmostralGravar\n"
                                                   "set TFormDadosGerais.DBEditQuartInicial 3\n"
                                                   "click TFormDadosGerais.TabSheetDefQuart\n"
                                                   "click TFormDadosGerais.SpBtnDefQuartNovo\n"
                                                   "type TFormDadosGerais.DBEditBairro Centro\n"
                                                   "type TFormDadosGerais.DBEditQuart 20\n"
                                                   "click TFormDadosGerais.SpBtnCalculoQuart\n"
                                                   "click TFormDadosGerais.CheckBox2\n"
                                                   "click TFormDadosGerais.SpBtnImprimirDefQuart\n"));
        // The run must exit with code 0 and log no error records. Exactly one document record
        // carries the saved path.
        QVERIFY2(r.exitCode == 0 && r.withKey(QStringLiteral("error")).isEmpty(), qPrintable(r.transcript()));
        const auto saved = r.withKey(QStringLiteral("document"));
        QCOMPARE(saved.size(), 1);
        const QString path = saved.first().value(QStringLiteral("document")).toString();
        QVERIFY2(path.endsWith(QLatin1String(".odt")) && QFile::exists(path), qPrintable(path));

        QProcess p;
        // "-p" writes the named member to standard output instead of extracting it.
        p.start(unzip, {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray xml = p.readAllStandardOutput();
        const QString bold13 = QStringLiteral("|13pt bold");
        // Each "<CR>" closes a paragraph, so repeated breaks appear as empty paragraphs. Bold
        // toggles: the header's second Bold leaves "Campinas (SP)" and its rule unbolded, and the
        // third turns it back on for the stratum and neighbourhood lines.
        QCOMPARE(
            paragraphs(xml),
            (QStringList{QStringLiteral("ORV - Tessaly|12pt bold"), rule(96) + QStringLiteral("|6pt bold"),
                         QString(), blanks(45) + QStringLiteral("Korva  |18pt bold"), QString(),
                         QStringLiteral("Campinas (SP)|14pt"), rule(72) + QStringLiteral("|6pt"), QString(),
                         QString(), QString(), blanks(63) + QStringLiteral("Estrato 1") + bold13, QString(),
                         QStringLiteral("Bairro :   Centro") + blanks(12) +
                             QStringLiteral("N° de quarteirões : 20") + bold13,
                         QString(), QStringLiteral("Quarteirões a trabalhar : 4") + bold13, QString(),
                         kCentroList + bold13}));
        // Every run of text names its font.
        QVERIFY2(!xml.contains("fo:font-family=\"\""), xml.constData());
    }
};

// A full application is needed here, because the forms and their widgets are built inside the test
// process.
QTEST_MAIN(TestPrintout)
#include "tst_printout.moc"
