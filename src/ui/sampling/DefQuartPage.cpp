/*
 * The neighbourhoods tab of the work window: for the stratum the plan page shows, it edits the
 * stored neighbourhood rows (item, name, block count, blocks to work, observation), picks each
 * neighbourhood's blocks from the stratum's interval, totals them and prints them. The controls
 * are built on the frame's tab sheet and bound to the neighbourhood rows' data source, while the
 * plan page's stratum drives the heading and the strata list, and a choice in that list moves the
 * plan cursor. Hidden working values (the carry, the neighbourhoods done and their blocks) are
 * recomputed from the stored rows whenever the neighbourhood cursor moves or changes state. The
 * calculation takes its carry from the rows before the current one only.
 */
#include "ui/sampling/DefQuartPage.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/sampling/BlockSelection.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "ui/common/BrowseButtons.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Desktop.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/sampling/OdtWordProcessor.h"
#include "ui/sampling/PlanoAmostralPage.h"
#include "ui/sampling/TFormVisualizarBairros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace korva {

using num::parseInt;
using store::Cursor;

namespace {

// Makes an edit on the parent at `place`, bound to `column` of the neighbourhood rows' data
// source, so its text follows the current row.
DBEdit* boundEdit(QWidget* parent, const QString& name, const QString& column, const QRect& place) {
    auto* e = new DBEdit(parent);
    e->setObjectName(name);
    e->setGeometry(place);
    e->bind(dm().DataSourceDefQuart, column);
    return e;
}

// Carriage return joined into the printed text to start a new line; two in a row leave an empty
// one.
const QString CR = QStringLiteral("\r");

// Texts that follow the cursors are set only when they change: they follow every move of the plan.
template <class Box> void showText(Box* box, const QString& text) {
    if (box->text() != text)
        box->setText(text);
}

// The plan's strata, refreshed whenever the list drops down and whenever the tab is shown.
class StrataChoice : public QComboBox {
public:
    StrataChoice(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill)) {}
    // The plan's strata are listed afresh just before every drop-down, so rows added or removed in
    // the plan since the last refill appear.
    void showPopup() override {
        fill_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> fill_;
};

} // namespace

// The hidden values are made first because showWorkingValues writes into them, and the layout
// before the connections because onClick needs the buttons; Edit5 starts at "0".
DefQuartPage::DefQuartPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    EditAux2 = look::hiddenValue(&frame_, QStringLiteral("EditAux2"));
    Edit3 = look::hiddenValue(&frame_, QStringLiteral("Edit3"));
    Edit5 = look::hiddenValue(&frame_, QStringLiteral("Edit5"), QStringLiteral("0"));
    buildLayout();

    onClick(SpBtnCalculoQuart, this, &DefQuartPage::SpBtnCalculoQuartClick);
    onClick(SpBtnDefQuartNovo, this, &DefQuartPage::SpBtnDefQuartNovoClick);
    onClick(SpBtnDefQuartGravar, this, &DefQuartPage::SpBtnDefQuartGravarClick);
    onClick(SpBtnDefQuartExcluir, this, &DefQuartPage::SpBtnDefQuartExcluirClick);
    onClick(SpBtnDefQuartPR, this, &DefQuartPage::SpBtnDefQuartPRClick);
    onClick(SpBtnDefQuartRA, this, &DefQuartPage::SpBtnDefQuartRAClick);
    onClick(SpBtnDefQuartProxR, this, &DefQuartPage::SpBtnDefQuartProxRClick);
    onClick(SpBtnDefQuartUR, this, &DefQuartPage::SpBtnDefQuartURClick);
    onClick(SpeedButton2, this, &DefQuartPage::SpeedButton2Click);
    onClick(CheckBox1, this, &DefQuartPage::CheckBox1Click);
    onClick(CheckBox2, this, &DefQuartPage::CheckBox2Click);
    onClick(SpBtnImprimirDefQuart, this, &DefQuartPage::SpBtnImprimirDefQuartClick);
    // Any key in the block count edit puts the row into editing and clears its list of blocks to
    // work, so a list picked for an earlier count is not kept.
    connect(DBEditQuart, &DBEdit::keyPressed, this,
            [this] { runHandler([this] { DBEditQuartKeyPress(); }); });
    // The frame reports every tab shown; only this tab's sheet refreshes the page.
    connect(&frame_, &WorkWindow::sheetShown, this, [this](QWidget* sheet) {
        if (sheet == frame_.TabSheetDefQuart)
            runHandler([this] { TabSheetDefQuartShow(); });
    });
    // The working values follow the stratum's stored neighbourhoods.
    connect(dm().ADOTableDefQuart, &Cursor::rowChangedSignal, this, [this] { showWorkingValues(); });
    // Inserting, posting or cancelling changes which rows count, so the values are recomputed on
    // state changes as well as moves.
    connect(dm().ADOTableDefQuart, &Cursor::stateChangedSignal, this, [this] { showWorkingValues(); });
    // Filled once at start, before any signal arrives.
    showWorkingValues();
    // `activated` comes only from the user's choice, so the program's own refills and
    // setCurrentIndex calls never move the plan.
    connect(ComboBoxEstratoDQ, &QComboBox::activated, this,
            [this](int index) { runHandler([this, index] { ComboBoxEstratoDQClick(index); }); });
    const PlanoAmostralPage& plan = *frame_.planoAmostral;
    // When the plan shows another stratum, the heading and the list follow it.
    connect(&plan, &PlanoAmostralPage::stratumShownChanged, this, [this] { showStratum(); });
    showStratum();
}

DefQuartPage::~DefQuartPage() = default;

void DefQuartPage::buildLayout() {
    QWidget* sheet = frame_.TabSheetDefQuart;
    const QFont bold = look::tahoma(8, true);

    // The stratum the neighbourhoods belong to, across the top, and the list to choose another.
    LabelEstratoDQ = new QLabel(sheet);
    LabelEstratoDQ->setObjectName(QStringLiteral("LabelEstratoDQ"));
    LabelEstratoDQ->setGeometry(16, 8, 520, 26);
    LabelEstratoDQ->setFont(look::tahoma(10, true));
    LabelEstratoDQ->setContentsMargins(8, 0, 8, 0);
    LabelEstratoDQ->setAutoFillBackground(true);
    look::setBackground(LabelEstratoDQ, look::teal());
    look::setTextColour(LabelEstratoDQ, Qt::white);
    look::label(sheet, QStringLiteral("Trabalhar no estrato :"), 556, 13, bold);
    ComboBoxEstratoDQ = new StrataChoice(sheet, [this] { fillStrataChoice(); });
    ComboBoxEstratoDQ->setObjectName(QStringLiteral("ComboBoxEstratoDQ"));
    ComboBoxEstratoDQ->setGeometry(690, 9, 80, 24);

    const int y0 = 34; // below the heading
    look::label(sheet, QStringLiteral("Estrato :"), 16, y0 + 18, bold);
    DBEditEstratoDQ =
        boundEdit(sheet, QStringLiteral("DBEditEstratoDQ"), col::Estrato, {110, y0 + 14, 60, 21});
    look::makeComputed(DBEditEstratoDQ);
    look::label(sheet, QStringLiteral("Item :"), 16, y0 + 50);
    DBEditItem = boundEdit(sheet, QStringLiteral("DBEditItem"), col::Item, {110, y0 + 46, 60, 21});
    look::label(sheet, QStringLiteral("Bairro :"), 16, y0 + 82);
    DBEditBairro = boundEdit(sheet, QStringLiteral("DBEditBairro"), col::Bairro, {110, y0 + 78, 270, 21});
    look::label(sheet, QStringLiteral("Quarteirões :"), 16, y0 + 114);
    DBEditQuart = boundEdit(sheet, QStringLiteral("DBEditQuart"), col::Quarteirao, {110, y0 + 110, 60, 21});
    SpBtnCalculoQuart = new SpeedButton(sheet, QStringLiteral("SpBtnCalculoQuart"), QStringLiteral("Cálculo"),
                                        QStringLiteral("calculo"));
    SpBtnCalculoQuart->setGeometry(190, y0 + 102, 110, 36);

    DBTextObs = new DBText(sheet);
    DBTextObs->setObjectName(QStringLiteral("DBTextObs"));
    DBTextObs->setGeometry(16, y0 + 146, 364, 18);
    DBTextObs->setFont(look::tahoma(10, true));
    look::setTextColour(DBTextObs, QColor(128, 0, 0));
    DBTextObs->bind(dm().DataSourceDefQuart, col::Observacao);

    look::label(sheet, QStringLiteral("Quarteirões a serem trabalhados :"), 16, y0 + 172);
    DBMemoQuartATrab = new DBMemo(sheet);
    DBMemoQuartATrab->setObjectName(QStringLiteral("DBMemoQuartATrab"));
    DBMemoQuartATrab->setGeometry(16, y0 + 190, 364, 92);
    DBMemoQuartATrab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemoQuartATrab->bind(dm().DataSourceDefQuart, col::QuarteiroesATrabalhar);

    look::label(sheet, QStringLiteral("Total de quarteirões a inspecionar do Bairro :"), 404, y0 + 18);
    DBEditTotalQuartBairro = boundEdit(sheet, QStringLiteral("DBEditTotalQuartBairro"), col::TotalQuartBairro,
                                       {680, y0 + 14, 90, 21});
    look::label(sheet, QStringLiteral("Total de quarteirões a inspecionar no estrato :"), 404, y0 + 50);
    EditTotQuartEstrato = new QLineEdit(QStringLiteral("0"), sheet);
    EditTotQuartEstrato->setObjectName(QStringLiteral("EditTotQuartEstrato"));
    EditTotQuartEstrato->setGeometry(680, y0 + 46, 90, 21);
    look::makeComputed(EditTotQuartEstrato);
    look::label(sheet, QStringLiteral("Total de quarteirões que comporão a amostra :"), 404, y0 + 82);
    DBText1 = new DBText(sheet);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setGeometry(680, y0 + 78, 90, 21);
    DBText1->setFont(bold);
    DBText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    look::setTextColour(DBText1, look::teal());
    DBText1->bind(dm().DataSourcePlanoAmostral, col::QuartQueComporaoAmostra);

    CheckBox1 = new QCheckBox(QStringLiteral("Imprimir todos os bairros do estrato atual"), sheet);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(404, y0 + 130, 300, 20);
    CheckBox2 = new QCheckBox(QStringLiteral("Imprimir o bairro atual"), sheet);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(404, y0 + 154, 300, 20);
    SpBtnImprimirDefQuart = new SpeedButton(sheet, QStringLiteral("SpBtnImprimirDefQuart"),
                                            QStringLiteral("Imprimir"), QStringLiteral("imprimir"));
    SpBtnImprimirDefQuart->setGeometry(404, y0 + 180, 110, 36);
    // Stays disabled until one of the two check boxes is clicked, and is disabled again after each
    // printout.
    SpBtnImprimirDefQuart->setEnabled(false);

    SpeedButton2 =
        new SpeedButton(sheet, QStringLiteral("SpeedButton2"), QStringLiteral("Visualizar total de bairros"),
                        QStringLiteral("visualizar"));
    SpeedButton2->setGeometry(404, y0 + 236, 200, 36);

    const int y = 326;
    SpBtnDefQuartNovo = new SpeedButton(sheet, QStringLiteral("SpBtnDefQuartNovo"),
                                        QStringLiteral("Novo item"), QStringLiteral("novo"));
    SpBtnDefQuartNovo->setGeometry(16, y, 110, 38);
    SpBtnDefQuartGravar = new SpeedButton(sheet, QStringLiteral("SpBtnDefQuartGravar"),
                                          QStringLiteral("Gravar "), QStringLiteral("gravar"));
    SpBtnDefQuartGravar->setGeometry(132, y, 100, 38);
    SpBtnDefQuartExcluir =
        new SpeedButton(sheet, QStringLiteral("SpBtnDefQuartExcluir"), QString(), QStringLiteral("excluir"));
    SpBtnDefQuartExcluir->setToolTip(QStringLiteral("Excluir registro"));
    SpBtnDefQuartExcluir->setGeometry(238, y, 44, 38);
    // The four browse buttons are made together from one name prefix; their pointers are kept
    // under the names the click handlers are connected through.
    browse_ = std::make_unique<BrowseButtons>(
        sheet, QStringLiteral("SpBtnDefQuart"),
        QStringList{QStringLiteral("Primeiro registro"), QStringLiteral("Registro anterior"),
                    QStringLiteral("Próximo registro"), QStringLiteral("Último registro")},
        300, y);
    SpBtnDefQuartPR = browse_->firstButton();
    SpBtnDefQuartRA = browse_->priorButton();
    SpBtnDefQuartProxR = browse_->nextButton();
    SpBtnDefQuartUR = browse_->lastButton();
    sheet->setTabOrder(DBEditItem, DBEditBairro);
    sheet->setTabOrder(DBEditBairro, DBEditQuart);
}

// ---- The stratum worked on

void DefQuartPage::fillStrataChoice() {
    // Lists the stratum text of every plan row in row order; signals are blocked so that the
    // refill is not taken for a choice, and showStratum then selects the stratum shown.
    Cursor* plan = dm().ADOTablePlanoAmostral;
    QStringList strata;
    const int column = plan->findColumn(col::Estrato);
    for (int row = 0; row < plan->rowCount(); ++row)
        strata << plan->rowText(row, column);
    const QSignalBlocker block(ComboBoxEstratoDQ);
    ComboBoxEstratoDQ->clear();
    ComboBoxEstratoDQ->addItems(strata);
    showStratum();
}

// The heading names the plan's current stratum, whose interval the calculation uses and under which
// it stores the neighbourhoods; the list shows the same stratum.
void DefQuartPage::showStratum() {
    // Three headings: no plan rows, a stratum whose interval is still empty, or the stratum with
    // its interval.
    Cursor* plan = dm().ADOTablePlanoAmostral;
    const PlanoAmostralPage& page = *frame_.planoAmostral;
    const PlanoAmostralPage::Shown shown = page.shown();
    const QString stratum = shown.stratum;
    const QString interval = shown.interval;
    if (plan->isEmpty())
        showText(LabelEstratoDQ, QStringLiteral("Nenhum estrato: crie um no Plano amostral"));
    else if (interval.isEmpty())
        showText(
            LabelEstratoDQ,
            QStringLiteral("Estrato %1  (intervalo ainda não calculado no Plano amostral)").arg(stratum));
    else
        showText(LabelEstratoDQ,
                 QStringLiteral("Estrato %1  (intervalo de quarteirões %2)").arg(stratum, interval));
    if (!frame_.TabSheetDefQuart->isVisible())
        return; // the list is brought up to date when the tab is shown
    // findText gives -1 when the stratum is not listed, which leaves the list with no selection.
    const QSignalBlocker block(ComboBoxEstratoDQ);
    ComboBoxEstratoDQ->setCurrentIndex(ComboBoxEstratoDQ->findText(stratum));
}

// Another stratum chosen: the plan shows it, and the tab its neighbourhoods.
void DefQuartPage::ComboBoxEstratoDQClick(int index) {
    // The chosen text is read back as a stratum number and located in the plan; where no row has
    // it, the list is refilled from the plan and nothing moves.
    Cursor* plan = dm().ADOTablePlanoAmostral;
    const QString chosen = ComboBoxEstratoDQ->itemText(index);
    const int row = plan->locate(col::Estrato, chosen.toLongLong());
    if (row < 0) {
        fillStrataChoice();
        return;
    }
    Cursor* def = dm().ADOTableDefQuart;
    // Where the neighbourhood rows are pinned to another stratum, they are linked by Estrato again
    // so that they follow the plan's move.
    if (def->isLinkPinned())
        def->setMasterColumns(col::Estrato);
    // setRecNo counts from 1, located rows from 0.
    plan->setRecNo(row + 1);
    showStratum();
}

// ---- Block selection

QList<sampling::StoredNeighbourhood> DefQuartPage::storedNeighbourhoods(int rows) const {
    // Returns the first `rows` rows (never more than the cursor holds, none for zero or less) in
    // cursor order, each as block count, observation and list text.
    const Cursor* def = dm().ADOTableDefQuart;
    const int blocks = def->columnIndex(col::Quarteirao);
    const int observation = def->columnIndex(col::Observacao);
    const int list = def->columnIndex(col::QuarteiroesATrabalhar);
    QList<sampling::StoredNeighbourhood> stored;
    for (int row = 0; row < std::min(rows, def->rowCount()); ++row)
        stored.append({def->rowText(row, blocks), def->rowText(row, observation), def->rowText(row, list)});
    return stored;
}

// The working values of the block selection come from the stratum shown: the carry (where the next
// neighbourhood starts), the neighbourhoods calculated and the sum of their blocks.
void DefQuartPage::showWorkingValues() {
    const Cursor* def = dm().ADOTableDefQuart;
    if (!def->isOpen() || def->isLinkPinned())
        return; // the rows shown are not the plan's stratum's (the viewer shows another)
    const PlanoAmostralPage& plan = *frame_.planoAmostral;
    const auto stored = storedNeighbourhoods(def->rowCount());
    const PlanoAmostralPage::Shown shown = plan.shown();
    // Here every stored row counts, unlike the calculation, which uses only the rows before the
    // one being calculated; e.g. with 5 rows stored, editing the third uses the first two.
    showText(EditAux2, sampling::carryAfter(shown.interval, shown.startBlock, stored));
    const sampling::Tally done = sampling::tally(stored);
    showText(Edit5, QString::number(done.neighbourhoods));
    showText(Edit3, QString::number(done.blocks));
}

// Runs only for a row being edited or inserted; otherwise the click does nothing.
void DefQuartPage::SpBtnCalculoQuartClick() {
    Cursor* def = dm().ADOTableDefQuart;
    if (def->isEmpty() || !def->isEditing())
        return;
    PlanoAmostralPage& plan = *frame_.planoAmostral;
    // The viewer may show the neighbourhoods of a stratum the plan no longer has: they are not
    // picked with the interval of the stratum the plan shows.
    if (def->isLinkPinned())
        throw KorvaError(QStringLiteral("Os bairros mostrados são do estrato %1, que não está no plano "
                                        "amostral: feche a visualização dos bairros ou escolha o estrato a "
                                        "trabalhar.")
                             .arg(DBEditEstratoDQ->text()));
    // A neighbourhood starts where those stored before it left off: a new one after all of them, one
    // calculated again where it started the first time.
    const int before = def->state() == Cursor::State::Insert ? def->rowCount() : def->recNo() - 1;
    const PlanoAmostralPage::Shown shown = plan.shown();
    const QString carry =
        sampling::carryAfter(shown.interval, shown.startBlock, storedNeighbourhoods(before));
    // Filled by pickBlocks; the list, observation and carry are shown only for the parts it set.
    sampling::PickResult r;
    auto show = [&] {
        if (r.list)
            DBMemoQuartATrab->setText(*r.list);
        if (r.observation)
            def->setText(col::Observacao, *r.observation);
        if (r.carry)
            EditAux2->setText(*r.carry);
    };
    computeThenShow(
        [&] {
            sampling::pickBlocks(
                {shown.startBlock, carry, DBEditQuart->text(), shown.interval, DBMemoQuartATrab->text()}, r);
        },
        show);
    // The count of blocks picked for this neighbourhood becomes its total to inspect.
    DBEditTotalQuartBairro->setText(QString::number(*r.count));

    // The stratum total, walking the stratum's rows (the move stores the calculated row).
    def->first();
    long long total = 0;
    const int rows = def->rowCount();
    // Sums the neighbourhood totals of every row, e.g. rows of 12, 8 and 20 give 40, shown as the
    // stratum total.
    for (int i = 0; i < rows; ++i) {
        total += def->asInteger(col::TotalQuartBairro);
        def->next();
    }
    EditTotQuartEstrato->setText(QString::number(total));

    // Once every neighbourhood announced for the stratum is in, their blocks are checked against the
    // plan. The count is asked again if the stratum never had one.
    showWorkingValues();
    // An announced neighbourhood count is copied into the plan's box; without one the user is
    // asked for it.
    if (const auto announced = plan.neighbourhoodCount())
        plan.Edit4->setText(*announced);
    else
        plan.askNeighbourhoodCount();
    const PlanoAmostralPage::Shown planShown = plan.shown();
    // Warns only when all announced neighbourhoods are in, their blocks differ from the plan's and
    // the stratum total exceeds the blocks to sample: e.g. 4 of 4 neighbourhoods, 120 blocks
    // against 118 and a total of 40 against 36 warn; a total of 36 or less does not.
    if (parseInt(Edit5->text()) >= parseInt(planShown.neighbourhoods) &&
        parseInt(Edit3->text()) != parseInt(planShown.blocks) &&
        parseInt(EditTotQuartEstrato->text()) > parseInt(planShown.blocksToSample)) {
        dialogs().information(QStringLiteral(
            "Total de quarteirões a inspecionar no estrato é diferente do n° de quarteirões que "
            "comporão a amostra. Redigite os bairros com os respectivos números corretos de "
            "quarteirões"));
        // The current row is put back into editing for the counts to be retyped.
        def->edit();
    }
}

void DefQuartPage::DBEditQuartKeyPress() {
    Cursor* def = dm().ADOTableDefQuart;
    def->edit();
    def->clear(col::QuarteiroesATrabalhar);
}

// ---- Records

void DefQuartPage::SpBtnDefQuartNovoClick() {
    Cursor* def = dm().ADOTableDefQuart;
    // Only a row in Edit state is asked about; Yes posts it before the new row is appended.
    if (def->state() == Cursor::State::Edit &&
        dialogs().yesNo(QStringLiteral("Atenção!"), QStringLiteral("Deseja gravar o registro ?")))
        def->post();
    def->append(); // finishes a pending row first: No still stores a changed row
}

void DefQuartPage::SpBtnDefQuartGravarClick() {
    Cursor* def = dm().ADOTableDefQuart;
    // Posts only where there are rows and one is being edited or inserted.
    if (!def->isEmpty() && def->isEditing())
        def->post();
}

void DefQuartPage::SpBtnDefQuartExcluirClick() {
    Cursor* def = dm().ADOTableDefQuart;
    // Nothing is deleted when there are no rows or the user declines.
    if (!def->isEmpty() && dialogs().confirm(QStringLiteral("Deletar este registro?")))
        def->remove();
}

void DefQuartPage::SpBtnDefQuartPRClick() {
    browse_->first(*dm().ADOTableDefQuart);
}
void DefQuartPage::SpBtnDefQuartRAClick() {
    browse_->prior(*dm().ADOTableDefQuart);
}
void DefQuartPage::SpBtnDefQuartProxRClick() {
    browse_->next(*dm().ADOTableDefQuart);
}
void DefQuartPage::SpBtnDefQuartURClick() {
    browse_->last(*dm().ADOTableDefQuart);
}

// Refills the strata list, then, unless a row is being edited, recomputes the stratum total and
// leaves the cursor on the first row.
void DefQuartPage::TabSheetDefQuartShow() {
    fillStrataChoice();
    Cursor* def = dm().ADOTableDefQuart;
    // A row being edited is not moved away from, so the total shown stays as it was.
    if (def->isEditing())
        return;
    EditTotQuartEstrato->setText(QStringLiteral("0"));
    def->first();
    const int rows = def->rowCount();
    for (int i = 0; i < rows; ++i) {
        // Adds each row's total to the text already in the box, which starts at "0".
        EditTotQuartEstrato->setText(
            QString::number(def->asInteger(col::TotalQuartBairro) + parseInt(EditTotQuartEstrato->text())));
        def->next();
    }
    def->first();
}

void DefQuartPage::SpeedButton2Click() {
    look::showWindow(forms().FormVisualizarBairros);
}

// ---- Printout

void DefQuartPage::CheckBox1Click() {
    // The two boxes exclude each other: clicking one clears the other and enables printing, even
    // when the click unchecks it.
    SpBtnImprimirDefQuart->setEnabled(true);
    CheckBox2->setChecked(false);
}

void DefQuartPage::CheckBox2Click() {
    SpBtnImprimirDefQuart->setEnabled(true);
    CheckBox1->setChecked(false);
}

void DefQuartPage::SpBtnImprimirDefQuartClick() {
    const QString municipality = frame_.header().municipality;
    const QString state = frame_.header().state;
    // Uses the desktop's word processor when there is one, otherwise a new document in the
    // documents folder named for the municipality, state and stratum.
    auto newDocument = [&] {
        if (auto w = desktop().wordProcessor())
            return w;
        const QString stratum = DBEditEstratoDQ->text();
        return std::unique_ptr<sampling::WordProcessor>(std::make_unique<sampling::OdtWordProcessor>(
            desktop().documentsFolder(),
            QStringLiteral("Quarteirões %1-%2 estrato %3").arg(municipality, state, stratum), true));
    };
    // Header down to the stratum line; the two documents differ only in the rules' lengths.
    auto header = [&](sampling::WordProcessor& w, int rule1, int rule2) {
        w.AppShow();
        w.FileNew();
        w.FontSize(12);
        w.Bold();
        w.Insert(QStringLiteral("ORV - Tessaly"));
        w.FontSize(6);
        w.Insert(CR + QString(rule1, QLatin1Char('_')));
        w.FontSize(18);
        w.Insert(CR + CR + QString(45, QLatin1Char(' ')) + QStringLiteral("Korva  "));
        w.Insert(CR + CR);
        w.Bold();
        w.FontSize(14);
        w.Insert(municipality + QStringLiteral(" (") + state + QStringLiteral(")"));
        w.FontSize(6);
        w.Insert(CR + QString(rule2, QLatin1Char('_')));
        w.Insert(CR + CR + CR + CR);
        w.Bold();
        w.FontSize(13);
        w.Insert(QString(63, QLatin1Char(' ')) + QStringLiteral("Estrato ") + DBEditEstratoDQ->text());
    };
    // Reads the bound controls, so it prints whichever row is current.
    auto neighbourhood = [&](sampling::WordProcessor& w) {
        w.Insert(CR + CR);
        w.Insert(QStringLiteral("Bairro :   ") + DBEditBairro->text() + QString(12, QLatin1Char(' ')) +
                 QStringLiteral("N° de quarteirões : ") + DBEditQuart->text());
        w.Insert(CR + CR);
        w.Insert(QStringLiteral("Quarteirões a trabalhar : ") + DBEditTotalQuartBairro->text());
        w.Insert(CR + CR);
        w.Insert(DBMemoQuartATrab->text());
    };

    // The current neighbourhood only, with shorter rules under the heading.
    if (CheckBox2->isChecked()) {
        auto w = newDocument();
        header(*w, 96, 72);
        neighbourhood(*w);
        w->Release();
    }
    // Every row of the stratum: each step moves the cursor, so the bound controls show the next
    // row before it is printed; the cursor is left past the last row.
    if (CheckBox1->isChecked()) {
        auto w = newDocument();
        header(*w, 101, 79);
        Cursor* def = dm().ADOTableDefQuart;
        def->first();
        const int rows = def->rowCount();
        for (int i = 0; i < rows; ++i) {
            neighbourhood(*w);
            w->Insert(CR + CR + CR);
            def->next();
        }
        w->Release();
    }
    // Both choices are cleared afterwards, so each printout needs a new choice.
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    SpBtnImprimirDefQuart->setEnabled(false);
}

} // namespace korva
