/*
 * Builds and runs the needs tab of the work window: fourteen record-bound boxes laid out from a
 * table, four buttons, and the hooks that keep the record consistent. The first six boxes take
 * typing; the eight result boxes are read-only, and a typing key in one only shows a hint pointing
 * to the calculations button. A changed sum of buildings blanks the results. Leaving the tab, or
 * pressing Gravar while editing, pushes every box into the record and posts it. The calculations
 * window reads figures through shown and writes its results through writeResults, which puts the
 * record into editing first.
 */
#include "ui/needs/NecessidadesPage.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/needs/TFormCalcNecessidades.h"
#include "ui/output/Reports.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <iterator>

namespace korva {

namespace {

// The fourteen boxes of the record: the left column holds the first seven, the right column the
// rest. The first six are typed (the first two also filled by the stratum save); the last eight
// are the results of the calculations window.
struct BoxSpec {
    const char* name;
    const char* caption;
    const char* column;
};
// The order of the entries is load-bearing: Figure values index boxes_ by position, so this table
// must keep the enum's order, with kPerColumn and kTyped counted from its start.
constexpr BoxSpec kBoxes[] = {
    {"DBEdit1", "Quantidade de estratos a levantar", col::QuantEstratosALevantar},
    {"DBEdit2", "Soma dos imóveis a trabalhar", col::SomaDosImoveisATrabalhar},
    {"DBEdit3", "Rendimento imóveis/homem/dia", col::RendImoveisHomenDia},
    {"DBEdit4", "Exame larva/hora/técnico", col::ExameLarvaHoraTecnico},
    {"DBEdit5", "Média larvas/tubito", col::MediaLarvasTubito},
    {"DBEdit6", "Horas de trabalho", col::HorasDeTrabalho},
    {"DBEdit7", "Dias previstos", col::DiasPrevistos},
    {"DBEdit8", "Servidores necessários", col::ServidoresNecessarios},
    {"DBEdit9", "Supervisores necessários", col::Supervisores},
    {"DBEdit10", "Rendimento tubito/hora/técnico", col::RendTubitosHoraTecnico},
    {"DBEdit11", "Tubitos dia/técnico", col::TubitosDiasTecnicos},
    {"DBEdit12", "Técnicos necessários", col::TecnicosNecessarios},
    {"DBEdit13", "Boletin diário campo/Lab", col::BolDiarioCampoLab},
    {"DBEdit14", "Número de tubitos", col::NumTubitos},
};
// Boxes 0 to 6 go in the left column at x 40, boxes 7 to 13 in the right one at x 420.
constexpr int kPerColumn = 7;
constexpr int kTyped = 6;

QColor silver() {
    return QColor(192, 192, 192);
}

// A key that types a character (Backspace included).
bool isCharacterKey(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace)
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint();
}

} // namespace

NecessidadesPage::NecessidadesPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    buildLayout();

    onClick(SpBtnCalcNec, this, &NecessidadesPage::SpBtnCalcNecClick);
    onClick(SpBtnNecGravar, this, &NecessidadesPage::SpBtnNecGravarClick);
    onClick(SpBtnNecImprimir, this, &NecessidadesPage::SpBtnNecImprimirClick);
    onClick(SpBtnLimparNec, this, &NecessidadesPage::SpBtnLimparNecClick);

    // Showing the record anew (a load, a refresh, a save put back) is no change of the sum.
    connect(DBEdit2, &QLineEdit::textChanged, this, [this] {
        if (!DBEdit2->link().reloading())
            runHandler([this] { DBEdit2Change(); });
    });

    shownSheet_ = frame_.PageControl1->currentWidget();
    // currentChanged reports only the new page, so the previously shown sheet is kept here to know
    // which sheet was left; the exit handler runs only when the needs sheet is the one left.
    connect(frame_.PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget* left = shownSheet_;
        shownSheet_ = frame_.PageControl1->currentWidget();
        if (left == frame_.TabSheetNecessidades && shownSheet_ != left)
            runHandler([this] { TabSheetNecessidadesExit(); });
    });
}

void NecessidadesPage::buildLayout() {
    QWidget* sheet = frame_.TabSheetNecessidades;
    GroupBoxRecursos = new QGroupBox(QStringLiteral("Recursos para execução das atividades"), sheet);
    GroupBoxRecursos->setObjectName(QStringLiteral("GroupBoxRecursos"));
    GroupBoxRecursos->setGeometry(24, 12, 793, 356);

    for (int i = 0; i < static_cast<int>(std::size(kBoxes)); ++i) {
        const BoxSpec& spec = kBoxes[i];
        const int left = i < kPerColumn ? 40 : 420;
        // For example, i = 9 gives the right column and top = 26 + (9 % 7) * 46 = 118, with the
        // box placed 16 below its caption at 134.
        const int top = 26 + (i % kPerColumn) * 46;
        look::label(GroupBoxRecursos, QString::fromUtf8(spec.caption), left, top);
        auto* box = new DBEdit(GroupBoxRecursos);
        box->setObjectName(QString::fromUtf8(spec.name));
        box->setGeometry(left, top + 16, 220, 21);
        box->bind(dm().DataSourceNecessidades, QString::fromUtf8(spec.column));
        QPalette p = box->palette();
        if (i < kTyped) {
            p.setColor(QPalette::Base, look::paleGreen());
        } else {
            // Only the calculations window writes the results.
            box->setReadOnly(true);
            p.setColor(QPalette::Base, silver());
            results_ << box;
        }
        box->setPalette(p);
        // Every box is filtered, but eventFilter acts only on those in results_.
        box->installEventFilter(this);
        boxes_ << box;
    }
    DBEdit1 = boxes_[0];
    DBEdit2 = boxes_[1];
    DBEdit3 = boxes_[2];
    DBEdit4 = boxes_[3];
    DBEdit5 = boxes_[4];
    DBEdit6 = boxes_[5];
    DBEdit7 = boxes_[6];
    DBEdit8 = boxes_[7];
    DBEdit9 = boxes_[8];
    DBEdit10 = boxes_[9];
    DBEdit11 = boxes_[10];
    DBEdit12 = boxes_[11];
    DBEdit13 = boxes_[12];
    DBEdit14 = boxes_[13];
    // The Tab key runs through the four typed figures only: the plan fills the first two.
    for (DBEdit* box : boxes_)
        box->setFocusPolicy(Qt::ClickFocus);
    // All boxes are first made click-only, so Tab skips them; only these four regain tab focus.
    for (DBEdit* box : {DBEdit3, DBEdit4, DBEdit5, DBEdit6})
        box->setFocusPolicy(Qt::StrongFocus);
    sheet->setTabOrder(DBEdit3, DBEdit4);
    sheet->setTabOrder(DBEdit4, DBEdit5);
    sheet->setTabOrder(DBEdit5, DBEdit6);

    const int y = 384;
    SpBtnCalcNec = new SpeedButton(sheet, QStringLiteral("SpBtnCalcNec"),
                                   QStringLiteral("Cálculos necessários"), QStringLiteral("calculo"));
    SpBtnCalcNec->setGeometry(24, y, 180, 38);
    SpBtnNecGravar = new SpeedButton(sheet, QStringLiteral("SpBtnNecGravar"), QStringLiteral("Gravar"),
                                     QStringLiteral("gravar"));
    SpBtnNecGravar->setGeometry(214, y, 120, 38);
    SpBtnNecImprimir = new SpeedButton(sheet, QStringLiteral("SpBtnNecImprimir"), QStringLiteral("Imprimir"),
                                       QStringLiteral("imprimir"));
    SpBtnNecImprimir->setGeometry(344, y, 120, 38);
    SpBtnLimparNec = new SpeedButton(sheet, QStringLiteral("SpBtnLimparNec"), QStringLiteral("Limpar"),
                                     QStringLiteral("limpar"));
    SpBtnLimparNec->setGeometry(474, y, 120, 38);
}

bool NecessidadesPage::eventFilter(QObject* watched, QEvent* event) {
    // The cast relies on this object being installed as a filter only on the DBEdits created in
    // buildLayout.
    auto* box = static_cast<DBEdit*>(watched);
    if (event->type() == QEvent::KeyPress && results_.contains(box) &&
        isCharacterKey(static_cast<QKeyEvent*>(event))) {
        runHandler([this] { DBEdit7KeyPress(); });
        // Returning true consumes the key, so the read-only box never sees it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void NecessidadesPage::SpBtnCalcNecClick() {
    // Editing starts before the calculations window opens, so the results it writes belong to an
    // editing record.
    dm().ADOTableNecessidades->edit();
    look::showWindow(forms().FormCalcNecessidades);
}

void NecessidadesPage::SpBtnNecGravarClick() {
    store::Cursor* needs = dm().ADOTableNecessidades;
    // With no record, or a record at rest, there is nothing to store.
    if (needs->isEmpty() || !needs->isEditing())
        return;
    storePending();
}

void NecessidadesPage::SpBtnNecImprimirClick() {
    runReport(QStringLiteral("Report2"));
}

void NecessidadesPage::SpBtnLimparNecClick() {
    // Only the texts are blanked here; the record is neither edited nor posted by this button.
    for (DBEdit* box : boxes_)
        box->setText(QString());
}

void NecessidadesPage::DBEdit2Change() {
    // The results were derived from the former sum: they must be computed again.
    for (DBEdit* box : results_)
        box->setText(QString());
}

void NecessidadesPage::DBEdit7KeyPress() {
    dialogs().information(QStringLiteral("Utilize o botão Cálculos necessários"));
}

void NecessidadesPage::TabSheetNecessidadesExit() {
    storePending();
}

void NecessidadesPage::storePending() {
    store::Cursor* needs = dm().ADOTableNecessidades;
    if (!needs->isEditing())
        return;
    // Boxes are pushed in order, and the first one that fails stops the loop; post runs only after
    // all fourteen succeed.
    for (DBEdit* box : boxes_) {
        try {
            box->link().push();
        } catch (const KorvaError&) {
            reveal(box);
            // Returning without rethrowing leaves the record in editing, with the offending box
            // focused and selected.
            if (box->exitPending())
                return; // its own exit shows the message
            // Otherwise the error goes up to the caller, which reports it.
            throw;
        }
    }
    needs->post();
}

void NecessidadesPage::reveal(DBEdit* box) {
    // The tab is selected first so that the focused box is visible.
    frame_.PageControl1->setCurrentWidget(frame_.TabSheetNecessidades);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

QString NecessidadesPage::shown(Figure figure) const {
    // The figure's enum value is the box's position, e.g. Figure::Days = 6 gives DBEdit7.
    return boxes_[static_cast<int>(figure)]->text();
}

void NecessidadesPage::writeResults(std::initializer_list<std::pair<Figure, QString>> texts) {
    store::Cursor* needs = dm().ADOTableNecessidades;
    // A record already in editing is left as is, so earlier pending changes are kept.
    if (!needs->isEditing())
        needs->edit();
    for (const auto& [figure, text] : texts)
        boxes_[static_cast<int>(figure)]->setText(text);
}

} // namespace korva
