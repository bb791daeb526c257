/*
 * Builds a window of ten number boxes in three groups, each group with a "Calcular" button, and
 * runs the needs calculations on figures read from the needs tab of the general-data form. build
 * lays out groups and boxes from the kGroups and kBoxes tables, then binds the member pointers by
 * position, so table order and member order must agree. Each button passes the tab's shown
 * figures, plus a typed box where there is one, to a core calculation through computeThenShow. It
 * then fills the boxes it got results for, and either reports missing data or writes the boxes
 * back into the tab. The event filter keeps typed keys to number characters, and closing clears
 * every box.
 */
#include "ui/needs/TFormCalcNecessidades.h"

#include "core/needs/NeedsCalculation.h"
#include "core/numbers/NumberText.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/needs/NecessidadesPage.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <iterator>

namespace korva {

namespace {

// Sets how build treats a box: every kind other than Input is painted silver, but only Result is
// made read-only, so LabResult boxes can still be typed in.
enum class Kind {
    Input,     // typed by the user: white
    Result,    // silver, read-only
    LabResult, // silver, overwritten by every laboratory calculation
};

// The boxes of the window, group by group, with their labels.
struct BoxSpec {
    int group; // 0 staff, 1 days, 2 laboratory
    const char* name;
    const char* caption;
    Kind kind;
};
// Order matters twice: within a group it sets the rows top to bottom, and across the table it is
// the order build binds Edit1 to Edit10 in, so moving an entry moves a box under another member
// name.
constexpr BoxSpec kBoxes[] = {
    {0, "Edit1", "Entre com os dias previstos", Kind::Input},
    {0, "Edit2", "Servidores necessários", Kind::Result},
    {0, "Edit3", "Supervisores necessários", Kind::Result},
    {1, "Edit4", "Entre com o n° de servidores existentes", Kind::Input},
    {1, "Edit5", "Dias para execução", Kind::Result},
    {2, "Edit6", "Rendimento tubitos/hora/técnico", Kind::LabResult},
    {2, "Edit7", "Tubitos dia/técnico", Kind::LabResult},
    {2, "Edit8", "Técnicos necessários", Kind::LabResult},
    {2, "Edit9", "Boletin diário campo/lab", Kind::LabResult},
    {2, "Edit10", "N° de tubitos", Kind::LabResult},
};

struct GroupSpec {
    const char* name;
    const char* caption;
    const char* button;
    QRect place;
};
// Each button sits under its group's last row, so a group's height must leave room for it:
// GroupBox3 has five rows, its button top is 26 + 5 * 32 + 4 = 190 and its bottom 224, inside the
// 228 height.
const GroupSpec kGroups[] = {
    {"GroupBox1", "Servidores necessários", "SpeedButton1", QRect(16, 12, 330, 168)},
    {"GroupBox2", "Dias previstos", "SpeedButton2", QRect(16, 192, 330, 136)},
    {"GroupBox3", "Recursos de laboratório", "SpeedButton3", QRect(362, 12, 330, 228)},
};

// Row n of a group starts at kFirstRow + n * kRowHeight inside the group, so the second row starts
// at 26 + 32 = 58.
constexpr int kRowHeight = 32;
constexpr int kFirstRow = 26;

// A key that may belong to a number: digits, signs, the decimal separator, the exponent letter.
bool numberKey(QChar ch) {
    // Keys are judged one at a time, never the whole text, so a sequence such as "1-e" gets
    // through; the separator comes from num::decimalSeparator, so with a comma separator ',' is
    // accepted and '.' refused.
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+') ||
           ch == QLatin1Char('-') || ch == num::decimalSeparator() || ch == QLatin1Char('e') ||
           ch == QLatin1Char('E');
}

} // namespace

TFormCalcNecessidades::TFormCalcNecessidades() {
    look::setupWindow(this, QStringLiteral("TFormCalcNecessidades"), QStringLiteral("Cálculos necessários"),
                      708, 388, look::moneyGreen());
}

void TFormCalcNecessidades::build() {

    QGroupBox* groups[std::size(kGroups)];
    SpeedButton* buttons[std::size(kGroups)];
    // Counts the boxes placed so far in each group; after the box loop it still holds each group's
    // row count, which places the buttons.
    int rows[std::size(kGroups)] = {};
    for (size_t g = 0; g < std::size(kGroups); ++g) {
        groups[g] = new QGroupBox(QString::fromUtf8(kGroups[g].caption), this);
        groups[g]->setObjectName(QString::fromUtf8(kGroups[g].name));
        groups[g]->setGeometry(kGroups[g].place);
    }
    QList<QLineEdit*> made;
    for (const BoxSpec& spec : kBoxes) {
        QGroupBox* group = groups[spec.group];
        // Post-increment takes the row and then advances the group's count: Edit3, the third box
        // of group 0, gets top 26 + 2 * 32 = 90.
        const int top = kFirstRow + rows[spec.group]++ * kRowHeight;
        look::label(group, QString::fromUtf8(spec.caption), 12, top + 3);
        auto* box = new QLineEdit(group);
        box->setObjectName(QString::fromUtf8(spec.name));
        box->setGeometry(230, top, 88, 21);
        if (spec.kind != Kind::Input) {
            QPalette p = box->palette();
            p.setColor(QPalette::Base, QColor(192, 192, 192));
            box->setPalette(p);
        }
        if (spec.kind == Kind::Result) {
            box->setReadOnly(true);
            // ClickFocus keeps Tab from stopping on Result boxes while a click still focuses them.
            box->setFocusPolicy(Qt::ClickFocus);
        }
        // Every box installs this filter, which is why eventFilter may cast the watched object to
        // QLineEdit.
        box->installEventFilter(this);
        made << box;
    }
    for (size_t g = 0; g < std::size(kGroups); ++g) {
        buttons[g] = new SpeedButton(groups[g], QString::fromUtf8(kGroups[g].button),
                                     QStringLiteral("Calcular"), QStringLiteral("calculo"));
        buttons[g]->setGeometry(218, kFirstRow + rows[g] * kRowHeight + 4, 100, 34);
    }
    GroupBox1 = groups[0];
    GroupBox2 = groups[1];
    GroupBox3 = groups[2];
    // Binding by index requires kBoxes to hold at least ten entries, listed in Edit1 to Edit10
    // order.
    Edit1 = made[0];
    Edit2 = made[1];
    Edit3 = made[2];
    Edit4 = made[3];
    Edit5 = made[4];
    Edit6 = made[5];
    Edit7 = made[6];
    Edit8 = made[7];
    Edit9 = made[8];
    Edit10 = made[9];
    SpeedButton1 = buttons[0];
    SpeedButton2 = buttons[1];
    SpeedButton3 = buttons[2];
    SpeedButton4 = new SpeedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpeedButton4->setGeometry(592, 340, 100, 38);

    onClick(SpeedButton1, this, &TFormCalcNecessidades::SpeedButton1Click);
    onClick(SpeedButton2, this, &TFormCalcNecessidades::SpeedButton2Click);
    onClick(SpeedButton3, this, &TFormCalcNecessidades::SpeedButton3Click);
    onClick(SpeedButton4, this, &TFormCalcNecessidades::SpeedButton4Click);
}

QList<QLineEdit*> TFormCalcNecessidades::boxes() const {
    // Same order as kBoxes; SpeedButton4Click uses it to clear all of them.
    return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10};
}

bool TFormCalcNecessidades::eventFilter(QObject* watched, QEvent* event) {
    // The boxes hold numbers: other characters are refused with a beep.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only keys that produce a printable character without Ctrl or Alt count as typing, so
        // shortcuts, Backspace, arrows and Tab pass through untouched.
        const bool typesCharacter = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                                    !text.isEmpty() && text[0].isPrint();
        // Read-only boxes are let through, since they do not change; returning true swallows the
        // key so the box never receives it.
        if (typesCharacter && !static_cast<QLineEdit*>(watched)->isReadOnly() && !numberKey(text[0])) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Staff for the days typed.
void TFormCalcNecessidades::SpeedButton1Click() {
    // Buildings and yield are read as the tab shows them; only the planned days come from this
    // window.
    NecessidadesPage& tab = *forms().FormDadosGerais->necessidades;
    using F = NecessidadesPage::Figure;
    needs::StaffForDays r;
    // A box changes only when the calculation filled its field; an empty optional leaves the box's
    // earlier text in place.
    computeThenShow(
        [&] { needs::computeStaffForDays(tab.shown(F::Buildings), tab.shown(F::Yield), Edit1->text(), r); },
        [&] {
            if (r.workers)
                Edit2->setText(*r.workers);
            if (r.supervisors)
                Edit3->setText(*r.supervisors);
        });
    // Missing data is checked after the show step, so any figure already computed stays shown
    // while the tab is left unchanged.
    if (r.missingData) {
        dialogs().information(needs::missingDataMessage());
        return;
    }
    // The tab gets the box texts as they stand now, so a field the calculation left empty carries
    // the box's earlier value into the tab.
    tab.writeResults(
        {{F::Workers, Edit2->text()}, {F::Days, Edit1->text()}, {F::Supervisors, Edit3->text()}});
}

// Days for the field workers typed.
void TFormCalcNecessidades::SpeedButton2Click() {
    NecessidadesPage& tab = *forms().FormDadosGerais->necessidades;
    using F = NecessidadesPage::Figure;
    needs::DaysForStaff r;
    computeThenShow(
        [&] { needs::computeDaysForStaff(tab.shown(F::Buildings), tab.shown(F::Yield), Edit4->text(), r); },
        [&] {
            if (r.days)
                Edit5->setText(*r.days);
            // The supervisors go into Edit3 in the first group as well, so both staff calculations
            // share that box and the one run last decides what it shows.
            if (r.supervisors)
                Edit3->setText(*r.supervisors);
        });
    if (r.missingData) {
        dialogs().information(needs::missingDataMessage());
        return;
    }
    // The typed worker count in Edit4 is written to the tab as Workers, replacing what the first
    // button may have put there.
    tab.writeResults(
        {{F::Days, Edit5->text()}, {F::Workers, Edit4->text()}, {F::Supervisors, Edit3->text()}});
}

// Laboratory resources, from the days and field workers in the needs tab.
void TFormCalcNecessidades::SpeedButton3Click() {
    NecessidadesPage& tab = *forms().FormDadosGerais->necessidades;
    using F = NecessidadesPage::Figure;
    // Only the tab is read here: Days and Workers are whatever a staff or days calculation last
    // wrote there, not this window's boxes.
    const needs::LaboratoryInput in{tab.shown(F::Buildings),     tab.shown(F::ExamsPerHour),
                                    tab.shown(F::LarvaePerTube), tab.shown(F::Hours),
                                    tab.shown(F::Days),          tab.shown(F::Workers)};
    needs::Laboratory r;
    computeThenShow([&] { needs::computeLaboratory(in, r); },
                    [&] {
                        // Pairs each optional result with its box, so the same fill-when-present
                        // rule runs in one loop; the references point into r, which outlives the
                        // call.
                        const std::pair<const std::optional<QString>&, QLineEdit*> shown[] = {
                            {r.tubesPerHour, Edit6},
                            {r.tubesPerDay, Edit7},
                            {r.technicians, Edit8},
                            {r.bulletins, Edit9},
                            {r.tubes, Edit10}};
                        for (const auto& [text, box] : shown)
                            if (text)
                                box->setText(*text);
                    });
    if (r.missingData) {
        dialogs().information(needs::missingDataMessage());
        return;
    }
    tab.writeResults({{F::TubesPerHour, Edit6->text()},
                      {F::TubesPerDay, Edit7->text()},
                      {F::Technicians, Edit8->text()},
                      {F::Bulletins, Edit9->text()},
                      {F::Tubes, Edit10->text()}});
}

void TFormCalcNecessidades::SpeedButton4Click() {
    // Clears all ten boxes, typed and result alike, before closing.
    for (QLineEdit* box : boxes())
        box->clear();
    close();
}

} // namespace korva
