// The data-aware controls against the registration table: showing and following the current
// row, starting edits by typing, texts set from code, leaving a control, numeric keys and lookup
// lists with their master link; a grid's count cells, which take no minus sign.

#include "core/numbers/KorvaError.h"
#include "core/store/DataModule.h"
#include "fixture/Fixture.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/DbControls.h"
#include "ui/common/DbGrid.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

using namespace korva;
using store::Cursor;

namespace {

// These rows are inserted without column names, so the values follow Cadastro's declared column
// order. The tests read name, state, total, period and year back through the bound controls.
const char* const kCampinas =
    "INSERT INTO Cadastro VALUES (3509502, 'Campinas', 'SP', 350000, '01/03 a 15/03', '2012')";
const char* const kNiteroi =
    "INSERT INTO Cadastro VALUES (3303302, 'Niterói', 'RJ', 1200, '02/05 a 20/05', '2011')";

} // namespace

// init gives each test a fresh database, and open() builds the data module and two windows over
// it. cleanup tears them down in reverse order and fails the test if any dialog box was shown.
class TestDbControls : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs;
    std::unique_ptr<test::TempDatabase> db;
    std::unique_ptr<store::TDataModule1> dm;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> other;
    // These controls go into the window's layout, which becomes their parent, so destroying the
    // window destroys them. The pointers are not valid once window is reset.
    DBEdit* mun = nullptr;
    DBEdit* total = nullptr;
    DBText* label = nullptr;
    DBMemo* period = nullptr;
    DBComboBox* year = nullptr;
    DBLookupComboBox* uf = nullptr;
    DBLookupComboBox* city = nullptr;

    Cursor* cadastro() const { return dm->ADOTableCadastro; }

    // The database with these rows, and a shown, active window of controls bound to it.
    void open(std::initializer_list<const char*> rows = {}) {
        // Rows are inserted before the data module is created, so its cursors open with them
        // already present.
        for (const char* sql : rows)
            test::sqlExec(QString::fromUtf8(sql));
        dm = std::make_unique<store::TDataModule1>();
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("window"));
        auto* layout = new QVBoxLayout(window.get());
        mun = new DBEdit;
        total = new DBEdit;
        label = new DBText;
        period = new DBMemo;
        year = new DBComboBox;
        year->addItems({QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")});
        uf = new DBLookupComboBox;
        city = new DBLookupComboBox;
        // Adding each control to the layout also gives it the window as its parent.
        for (QWidget* w : std::initializer_list<QWidget*>{mun, total, label, period, year, uf, city})
            layout->addWidget(w);
        mun->bind(dm->DataSourceCadastro, QStringLiteral("Municipio"));
        total->bind(dm->DataSourceCadastro, QStringLiteral("TotalDeImoveisNoMunicipio"));
        // label, mun and city are all bound to Municipio, so one change must show in all three.
        label->bind(dm->DataSourceCadastro, QStringLiteral("Municipio"));
        period->bind(dm->DataSourceCadastro, QStringLiteral("PeriodoDeExecucao"));
        year->bind(dm->DataSourceCadastro, QStringLiteral("Ano"));
        // The list source is set before bind, so the box has its items when the bound value is
        // first shown.
        uf->setListSource(dm->DataSourceEstados, QStringLiteral("Estado"));
        uf->bind(dm->DataSourceCadastro, QStringLiteral("UF"));
        city->setListSource(dm->DataSourceMunicipios, QStringLiteral("Municipio"));
        city->bind(dm->DataSourceCadastro, QStringLiteral("Municipio"));
        // A second top-level window with a line edit, moved aside. Focus can then move to another
        // window without leaving the first.
        other = std::make_unique<QWidget>();
        new QLineEdit(other.get());
        other->move(600, 0);
        other->show();
        window->show();
        // The window must be active so key clicks and focus changes reach its controls.
        activate(window.get());
    }

    static void activate(QWidget* w) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The typed controls by name: widget, column and the text it shows.
    struct Bound {
        QWidget* widget;
        const char* column;
        std::function<QString()> text;
        std::function<void(const QString&)> setText;
    };
    // Any name other than DBEdit or DBMemo gives the combo box, bound to Ano.
    Bound bound(const QString& name) {
        if (name == QLatin1String("DBEdit"))
            return {mun, "Municipio", [this] { return mun->text(); },
                    [this](const QString& t) { mun->setText(t); }};
        if (name == QLatin1String("DBMemo"))
            return {period, "PeriodoDeExecucao", [this] { return period->text(); },
                    [this](const QString& t) { period->setText(t); }};
        // The combo box's text is set through its edit field, so text that is not one of its items
        // can also be set.
        return {year, "Ano", [this] { return year->currentText(); },
                [this](const QString& t) { year->setEditText(t); }};
    }

    // Focus is given with the tab reason, as if reached by keyboard, and events are processed so
    // the focus-in is handled. Ctrl+A then selects any existing text, so the typed text replaces
    // it.
    static void typeInto(QWidget* w, const QString& text) {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }

    // Reads the column from Cadastro without a row filter. The tests that use it hold a single row
    // there.
    static QVariant stored(const char* column) {
        return test::sqlValue(QStringLiteral("SELECT \"%1\" FROM Cadastro").arg(QLatin1String(column)));
    }

    static void addControls() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("DBEdit") << QStringLiteral("DBEdit") << QStringLiteral("Valinhos");
        QTest::newRow("DBMemo") << QStringLiteral("DBMemo") << QStringLiteral("10/06 a 30/06");
        QTest::newRow("DBComboBox") << QStringLiteral("DBComboBox") << QStringLiteral("2014");
    }

private slots:
    // The dialogs are installed once for all tests; init only clears what was shown before.
    void initTestCase() { setDialogs(&dialogs); }
    void init() {
        dialogs.clearShown();
        db = std::make_unique<test::TempDatabase>();
    }
    void cleanup() {
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().value(0).text));
        // The windows go first, then the module, then the database, because the controls are bound
        // to the module's data sources.
        other.reset();
        window.reset();
        dm.reset();
        db.reset();
    }

    void controlsShowTheCurrentRowAndFollowMoves() {
        open({kCampinas, kNiteroi});
        const struct {
            const char *municipio, *total, *period, *year, *uf;
        } rows[] = {{"Campinas", "350000", "01/03 a 15/03", "2012", "SP"},
                    {"Niterói", "1200", "02/05 a 20/05", "2011", "RJ"}};
        // Visiting rows 0, 1, then 0 checks moving forward and back. setRecNo counts from 1.
        for (int r : {0, 1, 0}) {
            cadastro()->setRecNo(r + 1);
            const auto& row = rows[r];
            QCOMPARE(mun->text(), QString::fromUtf8(row.municipio));
            QCOMPARE(label->text(), QString::fromUtf8(row.municipio));
            QCOMPARE(total->text(), QString::fromUtf8(row.total));
            QCOMPARE(period->text(), QString::fromUtf8(row.period));
            QCOMPARE(year->currentText(), QString::fromUtf8(row.year));
            QCOMPARE(uf->currentText(), QString::fromUtf8(row.uf));
            QCOMPARE(city->currentText(), QString::fromUtf8(row.municipio));
            // The lists' cursors follow: the state, and through the master link its municipalities.
            QCOMPARE(dm->ADOTableEstados->asText("Estado"), QString::fromUtf8(row.uf));
            QCOMPARE(dm->ADOTableMunicipios->asText("UF"), QString::fromUtf8(row.uf));
            QCOMPARE(dm->ADOTableMunicipios->asText("Municipio"), QString::fromUtf8(row.municipio));
        }
        // Moving between rows only shows them; it must not start an edit.
        QCOMPARE(cadastro()->state(), Cursor::State::Browse);
    }

    void typingStartsAnEdit_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("empty");
        for (const char* c : {"DBEdit", "DBMemo", "DBComboBox"}) {
            // Each control gets two rows: an empty table and one stored row, 6 rows in all.
            QTest::addRow("%s, empty table", c) << QString::fromLatin1(c) << true;
            QTest::addRow("%s, stored row", c) << QString::fromLatin1(c) << false;
        }
    }
    void typingStartsAnEdit() {
        QFETCH(QString, control);
        QFETCH(bool, empty);
        if (empty)
            open();
        else
            open({kCampinas});
        const Bound b = bound(control);
        typeInto(b.widget, QStringLiteral("2015"));
        // On an empty table typing inserts a new row; on a stored row it edits that row. Either
        // way, posting leaves exactly one row.
        QCOMPARE(cadastro()->state(), empty ? Cursor::State::Insert : Cursor::State::Edit);
        QCOMPARE(b.text(), QStringLiteral("2015"));
        cadastro()->post();
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM Cadastro").toInt(), 1);
        QCOMPARE(stored(b.column).toString(), QStringLiteral("2015"));
    }

    void textSetFromCodeIsStoredWhileEditing_data() { addControls(); }
    void textSetFromCodeIsStoredWhileEditing() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        open({kCampinas});
        const Bound b = bound(control);
        // The edit is started from code before the text is set, so the control writes the text
        // into the row being edited.
        cadastro()->edit();
        b.setText(text);
        QCOMPARE(cadastro()->state(), Cursor::State::Edit);
        cadastro()->post();
        QCOMPARE(stored(b.column).toString(), text);
        QCOMPARE(b.text(), text);
    }

    // While browsing, a text set from code stays in the control only: the next edit shows the
    // stored value again.
    void textSetWhileBrowsingIsDiscardedAtTheNextEdit_data() { addControls(); }
    void textSetWhileBrowsingIsDiscardedAtTheNextEdit() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        open({kCampinas});
        const Bound b = bound(control);
        // The stored value is kept so the check after edit() can show it came back in place of the
        // text set while browsing.
        const QString before = b.text();
        b.setText(text);
        QCOMPARE(cadastro()->state(), Cursor::State::Browse);
        cadastro()->edit();
        QCOMPARE(b.text(), before);
        cadastro()->post();
        QCOMPARE(stored(b.column).toString(), before);
    }

    void leavingWritesThePendingRow_data() { addControls(); }
    void leavingWritesThePendingRow() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        open();
        const Bound b = bound(control);
        std::unique_ptr<QSignalSpy> exited; // the combo box has no exit signal
        // The spy is created only when the widget's class declares an exited() signal.
        if (b.widget->metaObject()->indexOfSignal("exited()") >= 0)
            exited = std::make_unique<QSignalSpy>(b.widget, SIGNAL(exited()));
        typeInto(b.widget, text);
        // While focus stays in the control, the typed text is not yet written to the row.
        QVERIFY(cadastro()->isNull(b.column));
        // Moving focus to another control in the same window is leaving: the control writes its
        // text into the row.
        total->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(cadastro()->asText(b.column), text);
        QCOMPARE(cadastro()->state(), Cursor::State::Insert); // pending, not stored
        QCOMPARE(test::sqlValue("SELECT COUNT(*) FROM Cadastro").toInt(), 0);
        if (exited)
            QCOMPARE(exited->count(), 1);
    }

    void focusLostToAnotherWindowIsNotLeaving() {
        open();
        QSignalSpy exited(mun, &DBEdit::exited);
        typeInto(mun, QStringLiteral("Campinas"));
        // Activating the other window takes the focus away, but that is not leaving. No exit is
        // signalled and the row stays untouched.
        activate(other.get());
        QCoreApplication::processEvents();
        QCOMPARE(exited.count(), 0);
        QVERIFY(cadastro()->isNull("Municipio"));
        activate(window.get());
        // Focus returns to the same box when the window becomes active again. Moving to the next
        // control is then a real leaving.
        QVERIFY(mun->hasFocus());
        total->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(exited.count(), 1);
        QCOMPARE(cadastro()->asText("Municipio"), QStringLiteral("Campinas"));
    }

    // Choosing another tab of the window leaves the box under the focus at once, also when the
    // focus had slipped away without leaving (the tab is clicked before the window is active
    // again); closing the window is no leaving.
    void anotherTabIsLeaving() {
        open();
        QTabWidget tabs;
        auto* first = new QWidget;
        auto* second = new QWidget;
        tabs.addTab(first, QStringLiteral("um"));
        tabs.addTab(second, QStringLiteral("dois"));
        auto* box = new DBEdit(first);
        box->bind(dm->DataSourceCadastro, QStringLiteral("Municipio"));
        // The second tab holds a line edit, so switching to it has somewhere to put the focus.
        new QLineEdit(second);
        tabs.show();
        activate(&tabs);
        QSignalSpy exited(box, &DBEdit::exited);
        typeInto(box, QStringLiteral("Campinas"));
        // The window is made inactive before the tab changes. The switch must still count as
        // leaving the box that had the focus.
        activate(other.get());
        tabs.setCurrentIndex(1);
        QCoreApplication::processEvents();
        QCOMPARE(exited.count(), 1);
        QCOMPARE(cadastro()->asText("Municipio"), QStringLiteral("Campinas"));

        tabs.setCurrentIndex(0);
        typeInto(box, QStringLiteral("Valinhos"));
        // Hiding the window after the second typing must not count as leaving; the exit count
        // stays at one.
        tabs.hide();
        QCoreApplication::processEvents();
        QCOMPARE(exited.count(), 1);
    }

    void numericColumnsRefuseLetters() {
        open();
        // The total column is numeric, so the letters are dropped as they are typed: "12ab3" shows
        // "123". The name column keeps letters.
        typeInto(total, QStringLiteral("12ab3"));
        QCOMPARE(total->text(), QStringLiteral("123"));
        typeInto(mun, QStringLiteral("ab12"));
        QCOMPARE(mun->text(), QStringLiteral("ab12"));
        // The row was started by the typing above, and posting it stores the typed number.
        cadastro()->post();
        QCOMPARE(stored("TotalDeImoveisNoMunicipio").toInt(), 123);
    }

    // Choosing writes the key (starting the row) and moves the list cursor; the municipality
    // list then holds exactly the chosen state's municipalities.
    void lookupChoiceWritesTheKeyAndMovesTheList() {
        open();
        // Setting the index does not emit activated, which comes from a user's choice. The signal
        // is therefore emitted by hand to act as that choice.
        const auto choose = [](DBLookupComboBox* box, const QString& item) {
            const int index = box->findText(item);
            QVERIFY2(index >= 0, qPrintable(item));
            box->setCurrentIndex(index);
            emit box->activated(index);
        };
        choose(uf, QStringLiteral("SP"));
        QCOMPARE(cadastro()->state(), Cursor::State::Insert);
        QCOMPARE(cadastro()->asText("UF"), QStringLiteral("SP"));
        QCOMPARE(dm->ADOTableEstados->asText("Estado"), QStringLiteral("SP"));
        // The expected size is counted straight from the reference table, so the check does not
        // depend on a fixed number.
        const int inSp =
            test::sqlValue("SELECT COUNT(*) FROM \"MunicípiosDoBrasil\" WHERE UF = 'SP'").toInt();
        QCOMPARE(dm->ADOTableMunicipios->rowCount(), inSp);
        QCOMPARE(city->count(), inSp);
        QVERIFY(city->findText(QStringLiteral("Campinas")) >= 0);
        QCOMPARE(city->findText(QStringLiteral("Niterói")), -1);

        choose(city, QStringLiteral("Campinas"));
        QCOMPARE(cadastro()->asText("Municipio"), QStringLiteral("Campinas"));
        // Choosing the city moves the list cursor to that municipality's row, whose code is
        // 3509502.
        QCOMPARE(dm->ADOTableMunicipios->asText("CodigoMunicipio"), QStringLiteral("3509502"));
        QCOMPARE(mun->text(), QStringLiteral("Campinas"));
        QCOMPARE(label->text(), QStringLiteral("Campinas"));
        cadastro()->post();
        QCOMPARE(stored("UF").toString(), QStringLiteral("SP"));
        QCOMPARE(stored("Municipio").toString(), QStringLiteral("Campinas"));
    }

    // A count cell refuses the minus sign, typed (the key, as a letter is) or pasted (the text, with
    // a message naming the column by its heading); a column that is not a count takes it.
    void countCellsRefuseTheMinusSign() {
        // Consolidado gets a row before the module opens, so the grid has a cell to edit.
        test::addStrata({{1, 300}});
        open();
        auto* grid = new DBGrid(window.get());
        grid->setReadOnly(false);
        // Each column gives a name, a short title and a width. The first also gives its heading
        // groups and two flags, and is treated as a count; the second gives only the first three
        // and takes negatives.
        grid->bind(dm->DataSourceConsolidado,
                   {{QStringLiteral("ImoveisInspecionados"),
                     QStringLiteral("TB"),
                     40,
                     {QStringLiteral("Imóveis"), QStringLiteral("Ae. aegypti")},
                     false,
                     true},
                    {QStringLiteral("ImoveisProgramados"), QStringLiteral("Prog."), 40}});
        grid->show();
        activate(window.get());
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->edit(grid->currentIndex());
        QVERIFY(grid->cellEditor());
        // Typed into a count cell, the minus key is dropped like a letter, so "-4000" shows
        // "4000".
        QTest::keyClicks(grid->cellEditor(), QStringLiteral("-4000"));
        QCOMPARE(grid->cellEditor()->text(), QStringLiteral("4000"));
        // The message names the column as its heading reads, not by its name in the database.
        try {
            // writeCell takes the text whole, as a paste would, so a minus sign here is refused
            // with a message instead of being dropped.
            grid->writeCell(grid->model()->index(0, 0), QStringLiteral("-4000"));
            QFAIL("a negative count was taken");
        } catch (const KorvaError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("O campo 'Imóveis / Ae. aegypti / TB' não aceita números "
                                    "negativos: contagens de imóveis e de recipientes são zero ou "
                                    "mais."));
        }
        // The heading joins the group names and the short title with " / ", so this column reads
        // "Tipos de recipientes / A1".
        QCOMPARE((GridColumn{QStringLiteral("DepositoAegA1"),
                             QStringLiteral("A1"),
                             28,
                             {QStringLiteral("Tipos de recipientes"), QStringLiteral("A")}})
                     .heading(),
                 QStringLiteral("Tipos de recipientes / A1"));
        // The second column is not a count, so -1 is written and stored as it is.
        grid->writeCell(grid->model()->index(0, 1), QStringLiteral("-1"));
        dm->ADOTableConsolidado->post();
        // What the cell shows is stored with the row.
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT ImoveisInspecionados FROM Consolidado")).toInt(),
                 4000);
        QCOMPARE(test::sqlValue(QStringLiteral("SELECT ImoveisProgramados FROM Consolidado")).toInt(), -1);
    }
};

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
