// korva-replay [--dir FOLDER] SCRIPT
//
// Runs the application offscreen from a script, one action a line, and prints what happened as
// JSON lines: every dialog shown, dumps of the tables and controls, inspected controls and
// refused actions. The language:
//   seed N                     seed the start-block generator
//   click W.C                  click a button, check box, radio button, link label or tab sheet
//   type W.C [TEXT]            focus the control, select all and type TEXT key by key (no text: clear)
//   set W.C TEXT               set the control's text from code (a scroll bar: its position)
//   leave W.C                  move the focus out of the control (its exit handler runs)
//   choose W.C ITEM            choose ITEM of a combo box or lookup list
//   select W.C ROW COLUMN      make a grid cell current (0-based row and column as shown); `type`
//                              then edits it, and moving to another row or a button stores the row
//   answer yes|no|ok|cancel|text TEXT|file PATH|preview|button TEXT   queue the answer to the next dialog
//                              (`file PATH` answers a save, an open and a folder dialog alike;
//                              `button TEXT` presses a button of a "choice", `cancel` its last one)
//   close W                    close a window by its frame
//   dump                       print every table's rows, every named control's text, the
//                              background colour of every coloured panel and every grid's cells
//   inspect W.C                print one control's text and state (enabled, visible, checked, focus),
//                              its tooltip, and for a grid its rows and the current cell's tooltip
//   windows                    print the visible windows and the modal one, if any
//   screenshot W FILE.png      save the window's image as it is drawn now
// Every dialog shown is printed as {"dialog": {"kind": ..., "caption": ..., "text": ...}}; an error box
// with a details part (the database's own words for a store fault) adds "details": ....
// A control inside a composite one is named W.C.SUB (a navigator's nbFirst, nbPrior, nbNext, nbLast).
// Documents composed for the word processor are saved under FOLDER/documentos and reported as
// {"document": PATH} instead of being opened. The spreadsheet export saves its workbook in the same
// folder; a file the program would open with the desktop's viewer is reported as {"opened": PATH}.
// `dump` also gives every grid's column headings and the cells it shows, {"grids":
// {"TFormDadosGerais.StringGridPrecisao": {"headings": [...], "rows": [["1", "40", ...], ...]}}},
// each window's frame on the screen, "frame": [left, top, width, height], and the screen's
// available area, "screen": [...]. It also prints every chart: {"charts": {"TFormGraficos.DBChart1":
// {"title": ..., "axes": [bottom title, left title], "legend": {"visible": ..., "title": ...}, "categories":
// [...], "series": [{"name": "Series1", "title": ..., "colour": "#rrggbb" (or the gradient's colours joined
// by "/"), "outline": bool, "labels": bool, "points": [["1", 3.3], ...]}]}}}; a line series gives its name,
// title, colour, labels and points, a shaded band its name, title, colour and "band": [low, high]. Printing
// the chart window writes a PDF into FOLDER/documentos, as when no printer is configured. Reports: their
// output dialog is shown as {"dialog": {"kind": "output", "caption": "Opções de saída", "text": "Report1"}}
// and answered with `file PATH.pdf` (the PDF is written there), `preview` (nothing is drawn; the pages are
// reported as {"preview": "Report1", "pages": N}), `ok` (the printer: the driver never prints on paper, so
// the PDF goes to FOLDER/documentos as when no printer is configured, and an information box says where) or
// `cancel` (nothing is printed). Every PDF written is reported as
// {"report": "Report1", "file": PATH, "pages": N}.
// Block results ("Consolidado", sub-tab "Por quarteirão") are typed as on any grid:
//   click TFormDadosGerais.TabSheetPorQuarteirao
//   choose TFormDadosGerais.ComboBoxEstratoQuart 2          the stratum whose blocks the grid shows
//   select TFormDadosGerais.GridQuarteiroes 0 3             row 0 (a block), column 3 (inspected)
//   type TFormDadosGerais.GridQuarteiroes 25                columns 3-15: the thirteen counts
//   choose TFormDadosGerais.ComboBoxBairroQuart 1 - Centro  a block not in the lists: its neighbourhood,
//   type TFormDadosGerais.EditQuarteiraoNovo 21             its number,
//   click TFormDadosGerais.SpBtnAcrescentarQuart            and its row, last in the grid
//   click TFormDadosGerais.SpBtnGravarQuart                 store the row typed (leaving it does too)
// and `inspect TFormDadosGerais.GridQuarteiroes` prints its rows. The "Precisão" sub-tab is read
// from `dump` ("grids", TFormDadosGerais.StringGridPrecisao) or `inspect` of that grid.
// An unanswered dialog, an unknown control or a malformed line stops the script with a clear
// message and a non-zero exit.

#include "Json.h"
#include "core/numbers/KorvaError.h"
#include "core/sampling/StartBlock.h"
#include "core/store/DataModule.h"
#include "core/store/Schema.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Desktop.h"
#include "ui/output/Documents.h"
#include "ui/output/ReportEngine.h"
#include "ui/sampling/OdtWordProcessor.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormPrincipal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"

using namespace korva;
using namespace korva::replay;

namespace {

void emitLine(const QString& json) {
    const QByteArray bytes = json.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void stop(const QString& message, int code = 2) {
    emitLine(JsonObject().addText(QStringLiteral("error"), message).str());
    std::fflush(stdout);
    std::_Exit(code);
}

// An error box's details part, when it has one, comes as "details".
QString dialogJson(const ScriptedDialogs::Shown& shown) {
    JsonObject dialog;
    dialog.addText(QStringLiteral("kind"), shown.kind)
        .addText(QStringLiteral("caption"), shown.caption)
        .addText(QStringLiteral("text"), shown.text);
    if (!shown.details.isEmpty())
        dialog.addText(QStringLiteral("details"), shown.details);
    if (!shown.buttons.isEmpty())
        dialog.addText(QStringLiteral("buttons"), shown.buttons.join(QStringLiteral(" | ")));
    return JsonObject().add(QStringLiteral("dialog"), dialog.str()).str();
}

// The text a control shows.
QString controlText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 && !c->isEditable() ? c->placeholderText() : c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* t = qobject_cast<QTabWidget*>(w))
        return t->tabText(t->currentIndex());
    if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        return QString::number(slider->value());
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
        return v->currentIndex().isValid() ? v->currentIndex().data().toString() : QString();
    if (w->isWindow())
        return w->windowTitle();
    return {};
}

// A whole number given in a script line.
std::optional<int> position(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A rectangle as [left, top, width, height].
QString rectJson(const QRect& r) {
    return jsonArray({QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                      QString::number(r.height())});
}

// The cells a grid shows, row by row, as a JSON array of arrays of texts.
QString gridRowsJson(const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < model->columnCount(); ++col)
            cells << jsonString(model->index(r, col).data().toString());
        rows << jsonArray(cells);
    }
    return jsonArray(rows);
}

// A grid's column headings and the cells it shows.
QString gridJson(const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    QStringList headings;
    for (int col = 0; col < model->columnCount(); ++col)
        headings << jsonString(model->headerData(col, Qt::Horizontal).toString());
    return JsonObject()
        .add(QStringLiteral("headings"), jsonArray(headings))
        .add(QStringLiteral("rows"), gridRowsJson(view))
        .str();
}

// The background of a panel that paints its own (a label filled with a colour), as #rrggbb.
QString panelColour(const QWidget* w) {
    if (!qobject_cast<const QLabel*>(w) || !w->autoFillBackground())
        return {};
    return w->palette().color(QPalette::Window).name();
}

// The colour a bar set is filled with: its colour, or the colours of its gradient.
QString fillColour(QBarSet* set) {
    const QGradient* gradient = set->brush().gradient();
    if (!gradient)
        return set->brush().color().name();
    QStringList colours;
    for (const auto& stop : gradient->stops())
        colours << stop.second.name();
    return colours.join(QLatin1Char('/'));
}

// The labels of a chart's bottom axis: its bar categories, or its categories of values.
QStringList axisLabels(QChart* chart) {
    QStringList labels;
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis))
            labels += c->categories();
        else if (auto* v = qobject_cast<QCategoryAxis*>(axis))
            labels += v->categoriesLabels();
    }
    return labels;
}

// A chart's titles, legend, categories and the points of its bar sets, line series and bands.
QString chartJson(QChartView* view) {
    QChart* chart = view->chart();
    QStringList axes;
    for (Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft}) {
        const auto list = chart->axes(side == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
        axes << jsonString(list.isEmpty() ? QString() : list.first()->titleText());
    }
    QStringList categories;
    for (const QString& category : axisLabels(chart))
        categories << jsonString(category);
    QStringList series;
    for (QAbstractSeries* s : chart->series()) {
        // Lines: their points against the labels of the bottom axis; shaded areas: their bounds.
        if (auto* line = qobject_cast<QLineSeries*>(s)) {
            const QStringList labels = axisLabels(chart);
            QStringList points;
            for (const QPointF& p : line->points()) {
                const int i = static_cast<int>(std::lround(p.x())) - 1;
                points << jsonArray({i >= 0 && i < labels.size() ? jsonString(labels[i]) : jsonValue(p.x()),
                                     jsonValue(p.y())});
            }
            series << JsonObject()
                          .addText(QStringLiteral("name"), line->objectName())
                          .addText(QStringLiteral("title"), line->name())
                          .addText(QStringLiteral("colour"), line->color().name())
                          .add(QStringLiteral("labels"), jsonValue(line->pointLabelsVisible()))
                          .add(QStringLiteral("points"), jsonArray(points))
                          .str();
            continue;
        }
        if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            const auto bound = [](QLineSeries* edge) {
                return edge && edge->count() > 0 ? jsonValue(edge->at(0).y()) : QStringLiteral("null");
            };
            series << JsonObject()
                          .addText(QStringLiteral("name"), area->objectName())
                          .addText(QStringLiteral("title"), area->name())
                          .addText(QStringLiteral("colour"), area->brush().color().name())
                          .add(QStringLiteral("band"),
                               jsonArray({bound(area->lowerSeries()), bound(area->upperSeries())}))
                          .str();
            continue;
        }
        auto* bars = qobject_cast<QAbstractBarSeries*>(s);
        if (!bars)
            continue;
        for (QBarSet* set : bars->barSets()) {
            QStringList points;
            for (int i = 0; i < set->count(); ++i)
                points << jsonArray(
                    {i < categories.size() ? categories[i] : QStringLiteral("null"), jsonValue(set->at(i))});
            series << JsonObject()
                          .addText(QStringLiteral("name"), set->objectName())
                          .addText(QStringLiteral("title"), set->label())
                          .addText(QStringLiteral("colour"), fillColour(set))
                          .add(QStringLiteral("outline"), jsonValue(set->pen().style() != Qt::NoPen))
                          // Values over the bars drawn by the series or by the window itself.
                          .add(QStringLiteral("labels"),
                               jsonValue(bars->isLabelsVisible() || bars->property("valueLabels").toBool()))
                          .add(QStringLiteral("points"), jsonArray(points))
                          .str();
        }
    }
    // The title as drawn: its rich text read as plain text.
    QTextDocument title;
    title.setHtml(chart->title());
    return JsonObject()
        .addText(QStringLiteral("title"), title.toPlainText())
        .add(QStringLiteral("axes"), jsonArray(axes))
        .add(QStringLiteral("legend"),
             JsonObject()
                 .add(QStringLiteral("visible"), jsonValue(chart->legend()->isVisible()))
                 .addText(QStringLiteral("title"), chart->legend()->property("title").toString())
                 .str())
        .add(QStringLiteral("categories"), jsonArray(categories))
        .add(QStringLiteral("series"), jsonArray(series))
        .str();
}

bool isInternal(const QWidget* w) {
    return w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"));
}

class Replay : public QObject {
public:
    Replay(Application& application, ScriptedDialogs& dialogs, QStringList lines)
        : app_(application), dialogs_(dialogs), lines_(std::move(lines)) {}

    void start() { scheduleStep(); }
    bool finished() const { return finished_; }

private:
    void step() {
        stepScheduled_ = false;
        flush();
        while (next_ < lines_.size()) {
            const QString line = lines_[next_++].trimmed();
            lineNumber_ = next_;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            run(line);
            flush();
            // One action per turn of the event loop.
            scheduleStep();
            return;
        }
        if (finished_)
            return;
        finished_ = true;
        if (dialogs_.hasAnswers())
            stop(QStringLiteral("o roteiro terminou com respostas não usadas"), 4);
        QCoreApplication::exit(0);
    }

    void scheduleStep() {
        if (stepScheduled_)
            return;
        stepScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Not inside the event processing of another step (after a modal window closed).
            if (flushing_ > 0) {
                stepScheduled_ = false;
                scheduleStep();
                return;
            }
            step();
        });
    }

    // An action that opens a modal window returns only when the window closes: the script goes
    // on inside the window's own loop.
    void run(const QString& line) {
        const quint64 action = ++actions_;
        running_.append(action);
        watchForModal(action, QApplication::activeModalWidget());
        perform(line);
        running_.removeAll(action);
    }

    void watchForModal(quint64 action, QWidget* modalBefore) {
        QTimer::singleShot(0, this, [this, action, modalBefore] {
            if (running_.isEmpty() || running_.last() != action)
                return; // the action ended, or a later one runs inside a modal window
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != modalBefore)
                scheduleStep();
            else
                watchForModal(action, modalBefore);
        });
    }

    void flush() {
        ++flushing_;
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        --flushing_;
    }

    [[noreturn]] void fail(const QString& message) {
        stop(QStringLiteral("linha %1: %2").arg(lineNumber_).arg(message));
    }

    QWidget* window(const QString& name) {
        for (QWidget* w : app_.windows())
            if (w->objectName() == name)
                return w;
        fail(QStringLiteral("janela desconhecida: %1").arg(name));
    }

    // W.C, or W.C.SUB for a part of a composite control (a navigator's buttons).
    QWidget* control(const QString& path) {
        const QStringList parts = path.split(QLatin1Char('.'));
        QWidget* c = window(parts[0]);
        ensureBuilt(c); // a window not yet shown builds its controls when they are first reached
        for (qsizetype i = 1; i < parts.size(); ++i) {
            QWidget* found = nullptr;
            // Only the window's own controls: the other windows belong to the main window.
            for (QWidget* child : c->findChildren<QWidget*>(parts[i]))
                if (child->window() == c->window()) {
                    found = child;
                    break;
                }
            if (!found)
                fail(QStringLiteral("controle desconhecido: %1").arg(path));
            c = found;
        }
        return c;
    }

    // A user can reach only visible, enabled controls of a window not blocked by a modal one.
    bool reachable(const QString& path, QWidget* c) {
        QString reason;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && c->window() != modal)
            reason = QStringLiteral("janela modal aberta: %1").arg(modal->objectName());
        else if (!c->window()->isVisible())
            reason = QStringLiteral("janela oculta");
        else if (!c->isVisible())
            reason = QStringLiteral("controle oculto");
        else if (!c->isEnabled())
            reason = QStringLiteral("controle desabilitado");
        if (reason.isEmpty())
            return true;
        emitLine(JsonObject()
                     .addText(QStringLiteral("refused"), path)
                     .addText(QStringLiteral("reason"), reason)
                     .str());
        return false;
    }

    void focus(QWidget* c) {
        QWidget* w = c->window();
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            flush();
        }
        if (!c->hasFocus()) {
            c->setFocus(Qt::MouseFocusReason);
            flush();
        }
    }

    void perform(const QString& line) {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        const QString target = rest.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 2);
        if (verb == QLatin1String("seed")) {
            bool ok = false;
            const uint seed = rest.toUInt(&ok);
            if (!ok)
                fail(QStringLiteral("semente inválida: %1").arg(rest));
            sampling::StartBlockGenerator::instance().seed(seed);
        } else if (verb == QLatin1String("answer")) {
            static const QStringList simple{QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("ok"),
                                            QStringLiteral("cancel"), QStringLiteral("preview")};
            if (!simple.contains(rest) && !rest.startsWith(QLatin1String("text")) &&
                !rest.startsWith(QLatin1String("file ")) && !rest.startsWith(QLatin1String("button ")))
                fail(QStringLiteral("resposta inválida: %1").arg(rest));
            if (rest.startsWith(QLatin1String("text")) && rest != QLatin1String("text") &&
                !rest.startsWith(QLatin1String("text ")))
                fail(QStringLiteral("resposta inválida: %1").arg(rest));
            dialogs_.queue(rest);
        } else if (verb == QLatin1String("click")) {
            click(target);
        } else if (verb == QLatin1String("type")) {
            type(target, argument);
        } else if (verb == QLatin1String("set")) {
            setText(target, argument);
        } else if (verb == QLatin1String("leave")) {
            leave(target);
        } else if (verb == QLatin1String("choose")) {
            choose(target, argument);
        } else if (verb == QLatin1String("select")) {
            select(target, argument);
        } else if (verb == QLatin1String("close")) {
            window(target)->close();
        } else if (verb == QLatin1String("dump")) {
            dump();
        } else if (verb == QLatin1String("inspect")) {
            inspect(target);
        } else if (verb == QLatin1String("windows")) {
            listWindows();
        } else if (verb == QLatin1String("screenshot")) {
            QWidget* w = window(target);
            ensureBuilt(w);
            if (argument.isEmpty() || !w->grab().save(argument))
                fail(QStringLiteral("não foi possível gravar a imagem de %1 em '%2'").arg(target, argument));
            emitLine(JsonObject().addText(QStringLiteral("screenshot"), argument).str());
        } else {
            fail(QStringLiteral("ação desconhecida: %1").arg(verb));
        }
    }

    void click(const QString& path) {
        QWidget* c = control(path);
        // A tab sheet: choose its tab.
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                if (!reachable(path, tabs))
                    return;
                // A click on the tab, as the user makes it.
                const int index = tabs->indexOf(c);
                if (QApplication::activeWindow() != tabs->window()) {
                    tabs->window()->activateWindow();
                    flush();
                }
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                  tabs->tabBar()->tabRect(index).center());
                return;
            }
        }
        if (!reachable(path, c))
            return;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (b->focusPolicy() != Qt::NoFocus)
                focus(b);
            b->click();
        } else if (auto* l = qobject_cast<LinkLabel*>(c)) {
            l->click();
        } else {
            fail(QStringLiteral("não se clica em %1").arg(path));
        }
    }

    void type(const QString& path, const QString& text) {
        QWidget* c = control(path);
        if (!reachable(path, c))
            return;
        focus(c);
        if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            c = cellEditor(path, view);
            if (!c)
                return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->selectAll();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
            m->selectAll();
        else if (auto* b = qobject_cast<QComboBox*>(c); b && b->lineEdit())
            b->lineEdit()->selectAll();
        else if (!qobject_cast<QComboBox*>(c)) // a list finds the entry whose first letters are typed
            fail(QStringLiteral("não se digita em %1").arg(path));
        if (text.isEmpty())
            QTest::keyClick(c, Qt::Key_Backspace);
        else
            typeKeys(c, text);
    }

    // Each character as the key that types it: any Unicode text a keyboard or an input method can
    // produce ("São José", "Março", an emoji); a control character stops the script.
    void typeKeys(QWidget* c, const QString& text) {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            const QString character = text.mid(i, pair ? 2 : 1);
            i += pair ? 2 : 1;
            if (!QChar::isPrint(code))
                fail(QStringLiteral("o caractere U+%1 não se digita")
                         .arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')));
            // Letters, digits and Latin-1 signs have their own keys; other characters come as text.
            Qt::Key key = Qt::Key_unknown;
            if (code < 0x80)
                key = static_cast<Qt::Key>(QChar::toUpper(code));
            else if (code <= 0xff)
                key = static_cast<Qt::Key>(QChar::toUpper(code) <= 0xff ? QChar::toUpper(code) : code);
            QTest::sendKeyEvent(QTest::Press, c, key, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, c, key, character, Qt::NoModifier);
        }
    }

    // The editor of the grid's current cell, opened as a double click opens it; none (and a
    // refusal) when the cell cannot be edited.
    QWidget* cellEditor(const QString& path, QAbstractItemView* view) {
        const QModelIndex index = view->currentIndex();
        if (!index.isValid())
            fail(QStringLiteral("nenhuma célula selecionada em %1").arg(path));
        QWidget* editor = view->indexWidget(index);
        if (!editor && (view->model()->flags(index) & Qt::ItemIsEditable)) {
            view->edit(index);
            flush();
            editor = view->indexWidget(index);
        }
        if (!editor) {
            emitLine(JsonObject()
                         .addText(QStringLiteral("refused"), path)
                         .addText(QStringLiteral("reason"), QStringLiteral("célula somente leitura"))
                         .str());
            return nullptr;
        }
        return editor;
    }

    void setText(const QString& path, const QString& text) {
        QWidget* c = control(path);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->setText(text);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
            m->setPlainText(text);
        else if (auto* b = qobject_cast<QComboBox*>(c); b && b->isEditable())
            b->setEditText(text);
        else if (auto* l = qobject_cast<QLabel*>(c))
            l->setText(text);
        else if (auto* slider = qobject_cast<QAbstractSlider*>(c); slider && position(text))
            slider->setValue(*position(text)); // a scroll bar moved to a position
        else
            fail(QStringLiteral("não se define o texto de %1").arg(path));
    }

    void leave(const QString& path) {
        QWidget* c = control(path);
        if (!reachable(path, c))
            return;
        focus(c);
        c->clearFocus();
    }

    void choose(const QString& path, const QString& item) {
        QWidget* c = control(path);
        auto* box = qobject_cast<QComboBox*>(c);
        if (!box)
            fail(QStringLiteral("%1 não é uma lista").arg(path));
        if (!reachable(path, c))
            return;
        const int index = box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            fail(QStringLiteral("%1 não oferece '%2'").arg(path, item));
        focus(c);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void select(const QString& path, const QString& argument) {
        QWidget* c = control(path);
        auto* view = qobject_cast<QAbstractItemView*>(c);
        if (!view || !view->model())
            fail(QStringLiteral("%1 não é uma grade").arg(path));
        bool okRow = false;
        bool okColumn = false;
        const int row = argument.section(QLatin1Char(' '), 0, 0).toInt(&okRow);
        const int column = argument.section(QLatin1Char(' '), 1, 1).toInt(&okColumn);
        if (!okRow || !okColumn)
            fail(QStringLiteral("linha e coluna inválidas: %1").arg(argument));
        if (!reachable(path, c))
            return;
        focus(view);
        const QModelIndex index = view->model()->index(row, column);
        if (!index.isValid())
            fail(QStringLiteral("célula inexistente: %1 %2").arg(row).arg(column));
        view->setCurrentIndex(index);
    }

    void dump() {
        JsonObject tables;
        QSqlDatabase db = forms().DataModule1->ADOConnection1->database();
        QList<store::TableDef> all = store::tables();
        all += store::laterTables();
        for (const auto& t : all) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::quoted(t.name))))
                fail(QStringLiteral("não foi possível ler %1").arg(t.name));
            const bool reference =
                t.name == QLatin1String("EstadosDoBrasil") || t.name == QStringLiteral("MunicípiosDoBrasil");
            if (reference) {
                int n = 0;
                while (q.next())
                    ++n;
                tables.add(t.name, JsonObject().add(QStringLiteral("rows"), QString::number(n)).str());
                continue;
            }
            QStringList rows;
            const QSqlRecord rec = q.record();
            while (q.next()) {
                JsonObject row;
                for (int i = 0; i < rec.count(); ++i)
                    row.add(rec.fieldName(i), jsonValue(q.value(i)));
                rows << row.str();
            }
            tables.add(t.name, jsonArray(rows));
        }
        JsonObject controls;
        JsonObject colours;
        JsonObject windows;
        JsonObject charts;
        JsonObject grids;
        for (QWidget* w : app_.windows()) {
            windows.add(w->objectName(), JsonObject()
                                             .addText(QStringLiteral("caption"), w->windowTitle())
                                             .add(QStringLiteral("visible"), jsonValue(w->isVisible()))
                                             .add(QStringLiteral("frame"), rectJson(w->frameGeometry()))
                                             .str());
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (isInternal(c) || c->window() != w)
                    continue;
                controls.addText(w->objectName() + QLatin1Char('.') + c->objectName(), controlText(c));
                if (const QString colour = panelColour(c); !colour.isEmpty())
                    colours.addText(w->objectName() + QLatin1Char('.') + c->objectName(), colour);
                if (auto* chart = qobject_cast<QChartView*>(c))
                    charts.add(w->objectName() + QLatin1Char('.') + c->objectName(), chartJson(chart));
                if (auto* view = qobject_cast<QAbstractItemView*>(c); view && view->model())
                    grids.add(w->objectName() + QLatin1Char('.') + c->objectName(), gridJson(view));
            }
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        emitLine(JsonObject()
                     .add(QStringLiteral("dump"),
                          JsonObject()
                              .add(QStringLiteral("screen"),
                                   rectJson(screen ? screen->availableGeometry() : QRect()))
                              .add(QStringLiteral("tables"), tables.str())
                              .add(QStringLiteral("controls"), controls.str())
                              .add(QStringLiteral("colours"), colours.str())
                              .add(QStringLiteral("windows"), windows.str())
                              .add(QStringLiteral("charts"), charts.str())
                              .add(QStringLiteral("grids"), grids.str())
                              .str())
                     .str());
    }

    void inspect(const QString& path) {
        QWidget* c = control(path);
        JsonObject o;
        o.addText(QStringLiteral("control"), path)
            .addText(QStringLiteral("text"), controlText(c))
            .add(QStringLiteral("enabled"), jsonValue(c->isEnabled()))
            .add(QStringLiteral("visible"), jsonValue(c->isVisible()))
            .add(QStringLiteral("focus"), jsonValue(c->hasFocus()));
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
            o.add(QStringLiteral("checked"), jsonValue(b->isChecked()));
        if (auto* e = qobject_cast<QLineEdit*>(c))
            o.add(QStringLiteral("readOnly"), jsonValue(e->isReadOnly()));
        if (const QString colour = panelColour(c); !colour.isEmpty())
            o.addText(QStringLiteral("colour"), colour);
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << jsonString(box->itemText(i));
            o.add(QStringLiteral("items"), jsonArray(items));
        }
        if (!c->toolTip().isEmpty())
            o.addText(QStringLiteral("toolTip"), c->toolTip());
        if (auto* view = qobject_cast<QAbstractItemView*>(c); view && view->model()) {
            if (const QString tip = view->currentIndex().data(Qt::ToolTipRole).toString(); !tip.isEmpty())
                o.addText(QStringLiteral("cellToolTip"), tip);
            o.add(QStringLiteral("rows"), gridRowsJson(view));
        }
        emitLine(o.str());
    }

    void listWindows() {
        QStringList visible;
        for (QWidget* w : app_.windows())
            if (w->isVisible())
                visible << jsonString(w->objectName());
        QWidget* modal = QApplication::activeModalWidget();
        emitLine(JsonObject()
                     .add(QStringLiteral("windows"), jsonArray(visible))
                     .add(QStringLiteral("modal"),
                          modal ? jsonString(modal->objectName()) : QStringLiteral("null"))
                     .str());
    }

    Application& app_;
    ScriptedDialogs& dialogs_;
    QStringList lines_;
    qsizetype next_ = 0;
    qsizetype lineNumber_ = 0;
    bool finished_ = false;
    bool stepScheduled_ = false;
    int flushing_ = 0;
    quint64 actions_ = 0;
    QList<quint64> running_; // actions under way, the innermost last
};

QStringList readScript(const QString& path) {
    QByteArray bytes;
    if (path == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            stop(QStringLiteral("não foi possível ler a entrada padrão"));
        bytes = in.readAll();
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            stop(QStringLiteral("não foi possível ler o roteiro %1").arg(path));
        bytes = in.readAll();
    }
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'));
}

} // namespace

// The desktop as the driver offers it: every document goes into FOLDER/documentos and is reported
// instead of opened, reports are never printed on paper (a report "printed" is written as PDF
// there), previews are reported by their pages.
class DriverDesktop : public Desktop {
public:
    explicit DriverDesktop(QString documents) : documents_(std::move(documents)) {}
    QString documentsFolder() override { return documents_; }
    bool openDocument(const QString& path) override {
        emitLine(JsonObject().addText(QStringLiteral("opened"), path).str());
        return true;
    }
    QPrinterInfo printer(const QString&) override { return {}; }
    std::unique_ptr<sampling::WordProcessor> wordProcessor() override {
        return std::make_unique<sampling::OdtWordProcessor>(documents_, QStringLiteral("quarteiroes"), false);
    }
    void documentSaved(const QString& path) override {
        emitLine(JsonObject().addText(QStringLiteral("document"), path).str());
    }
    void reportWritten(const QString& name, const QString& path, int pages) override {
        emitLine(JsonObject()
                     .addText(QStringLiteral("report"), name)
                     .addText(QStringLiteral("file"), path)
                     .add(QStringLiteral("pages"), QString::number(pages))
                     .str());
    }
    bool preview(const report::Document& document) override {
        emitLine(JsonObject()
                     .addText(QStringLiteral("preview"), document.name)
                     .add(QStringLiteral("pages"), QString::number(document.pages.size()))
                     .str());
        return true;
    }

private:
    QString documents_;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QStringList args = qapp.arguments().mid(1);
    QString folder;
    if (args.size() >= 2 && args[0] == QLatin1String("--dir")) {
        folder = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: korva-replay [--dir PASTA] ROTEIRO\n");
        return 2;
    }
    const QStringList lines = readScript(args[0]);
    if (!folder.isEmpty() && !QDir::setCurrent(folder))
        stop(QStringLiteral("pasta inexistente: %1").arg(folder));

    Application::prepare(qapp);
    ScriptedDialogs dialogs;
    dialogs.observer = [](const ScriptedDialogs::Shown& shown) { emitLine(dialogJson(shown)); };
    dialogs.failure = [](const QString& problem) { stop(problem, 3); };
    setDialogs(&dialogs);
    DriverDesktop desktop(QDir::current().filePath(QStringLiteral("documentos")));
    setDesktop(&desktop);

    try {
        Application application;
        forms().FormPrincipal->show();
        Replay replay(application, dialogs, lines);
        replay.start();
        const int code = qapp.exec();
        if (!replay.finished())
            emitLine(JsonObject()
                         .addText(QStringLiteral("ended"), QStringLiteral("o programa foi encerrado"))
                         .str());
        return code;
    } catch (const KorvaError& e) {
        // The program does not start without its database: the error box, then a non-zero end.
        emitLine(dialogJson({QStringLiteral("error"), Dialogs::errorCaption(), e.message(), e.details()}));
        return 1;
    }
}
