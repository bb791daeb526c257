/*
 * Builds and drives the sample-plan tab, where each row of the plan table is one stratum and the
 * fields are bound to that row. Leaving the dwellings count computes the sample size. Leaving the
 * block count computes the block parameters, draws a random start block, inserts a
 * block-definition row, asks for the neighbourhood count and refreshes the block-selection page's
 * working values. Intermediate results go to hidden boxes of the window. Saving posts the stratum
 * and, in one transaction, updates the needs figures and each stratum's programmed buildings in
 * the consolidated and index tables.
 */
#include "ui/sampling/PlanoAmostralPage.h"

#include "core/numbers/NumberText.h"
#include "core/sampling/SamplePlan.h"
#include "core/sampling/StartBlock.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/store/Transaction.h"
#include "ui/common/BrowseButtons.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/Reports.h"
#include "ui/sampling/DefQuartPage.h"

#include <QGroupBox>
#include <QLineEdit>

namespace korva {

using store::Cursor;

namespace {

// `computed` marks fields the program fills, which are given the look from look::makeComputed.
// Every edit is bound to the plan data source and is 21 pixels high.
DBEdit* boundEdit(QWidget* parent, const QString& name, const QString& column, int left, int top,
                  bool computed, int width = 100) {
    auto* e = new DBEdit(parent);
    e->setObjectName(name);
    e->setGeometry(left, top, width, 21);
    e->bind(dm().DataSourcePlanoAmostral, column);
    if (computed)
        look::makeComputed(e);
    return e;
}

QGroupBox* group(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                 int height) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(left, top, width, height);
    return g;
}

} // namespace

PlanoAmostralPage::PlanoAmostralPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    // The hidden boxes must exist before buildLayout and the connections below, because
    // showNeighbourhoodCount, called in this constructor, writes Edit4 and the handlers write the
    // others.
    EditAux1 = look::hiddenValue(&frame_, QStringLiteral("EditAux1"));
    Edit7 = look::hiddenValue(&frame_, QStringLiteral("Edit7"));
    Edit10 = look::hiddenValue(&frame_, QStringLiteral("Edit10"));
    Edit11 = look::hiddenValue(&frame_, QStringLiteral("Edit11"));
    Edit12 = look::hiddenValue(&frame_, QStringLiteral("Edit12"));
    Edit4 = look::hiddenValue(&frame_, QStringLiteral("Edit4"));
    buildLayout();
    connect(DBEditEstratoPA, &QLineEdit::textChanged, this, &PlanoAmostralPage::stratumShownChanged);
    connect(DBEditIntervaloQuart, &QLineEdit::textChanged, this, &PlanoAmostralPage::stratumShownChanged);

    onClick(SpBtnPlanAmostralNovo, this, &PlanoAmostralPage::SpBtnPlanAmostralNovoClick);
    onClick(SpBtnPlanAmostralGravar, this, &PlanoAmostralPage::SpBtnPlanAmostralGravarClick);
    onClick(SpBtnPlanAmostralExcluir, this, &PlanoAmostralPage::SpBtnPlanAmostralExcluirClick);
    onClick(SpBtnPlanAmostralPR, this, &PlanoAmostralPage::SpBtnPlanAmostralPRClick);
    onClick(SpBtnPlanAmostralRA, this, &PlanoAmostralPage::SpBtnPlanAmostralRAClick);
    onClick(SpBtnPlanAmostralProxR, this, &PlanoAmostralPage::SpBtnPlanAmostralProxRClick);
    onClick(SpBtnPlanAmostralUR, this, &PlanoAmostralPage::SpBtnPlanAmostralURClick);
    onClick(SpBtnPlanAmostralRelatorioPA, this, &PlanoAmostralPage::SpBtnPlanAmostralRelatorioPAClick);

    // Both computations run when their field is left, through runHandler. The second one reads the
    // sample size that the first one showed.
    connect(DBEditNumImvEstrato, &DBEdit::exited, this,
            [this] { runHandler([this] { DBEditNumImvEstratoExit(); }); });
    connect(DBEditNumQuartEstrato, &DBEdit::exited, this,
            [this] { runHandler([this] { DBEditNumQuartEstratoExit(); }); });
    // The start block shown changes when computed or when the plan cursor shows another row; the
    // neighbourhoods announced are those of the stratum shown.
    connect(DBEditQuartInicial, &QLineEdit::textChanged, this, [this] { DBEditQuartInicialChange(); });
    // Moving to another plan row refreshes both the neighbourhood count shown and the
    // block-selection working values.
    connect(dm().ADOTablePlanoAmostral, &Cursor::rowChangedSignal, this, [this] {
        showNeighbourhoodCount();
        DBEditQuartInicialChange();
    });
    // Shown once here so the box matches the current row before any row change is signalled.
    showNeighbourhoodCount();
    connect(&frame_, &WorkWindow::sheetShown, this, [this](QWidget* sheet) {
        if (sheet == frame_.TabSheetPlanoAmostral)
            runHandler([this] { TabSheetPlanoAmostralShow(); });
    });
}

PlanoAmostralPage::~PlanoAmostralPage() = default;

// Snapshot of the texts the tab shows; the last one is Edit4, the neighbourhood count.
PlanoAmostralPage::Shown PlanoAmostralPage::shown() const {
    return {
        DBEditEstratoPA->text(),      DBEditNumQuartEstrato->text(), DBEditQuartQueComporaoAmostra->text(),
        DBEditIntervaloQuart->text(), DBEditQuartInicial->text(),    Edit4->text()};
}

void PlanoAmostralPage::buildLayout() {
    QWidget* sheet = frame_.TabSheetPlanoAmostral;

    look::label(sheet, QStringLiteral("Estrato :"), 24, 20, look::tahoma(10, true));
    DBEditEstratoPA = boundEdit(sheet, QStringLiteral("DBEditEstratoPA"), col::Estrato, 96, 17, true, 60);

    QGroupBox* size =
        group(sheet, QStringLiteral("GroupBox1"), QStringLiteral("Tamanho da amostra"), 16, 52, 380, 92);
    look::label(size, QStringLiteral("Número de imóveis no estrato :"), 12, 28);
    DBEditNumImvEstrato =
        boundEdit(size, QStringLiteral("DBEditNumImvEstrato"), col::NumeroDeImoveisNoEstrato, 250, 24, false);
    look::label(size, QStringLiteral("Tamanho da amostra :"), 12, 60);
    DBEditTamanhoAmostra =
        boundEdit(size, QStringLiteral("DBEditTamanhoAmostra"), col::TamanhoDaAmostra, 250, 56, true);

    QGroupBox* estimate = group(sheet, QStringLiteral("GroupBox2"),
                                QStringLiteral("Estimativa de imóveis por quarteirão"), 16, 156, 380, 92);
    look::label(estimate, QStringLiteral("Número de quarteirões no estrato :"), 12, 28);
    DBEditNumQuartEstrato = boundEdit(estimate, QStringLiteral("DBEditNumQuartEstrato"),
                                      col::NumeroDeQuarteiroesNoEstrato, 250, 24, false);
    look::label(estimate, QStringLiteral("Estimativa de imóveis por quarteirão :"), 12, 60);
    DBEditEstimativaImvQuart = boundEdit(estimate, QStringLiteral("DBEditEstimativaImvQuart"),
                                         col::EstimativaDeImoveisPorQuart, 250, 56, true);

    QGroupBox* blocks = group(sheet, QStringLiteral("GroupBox3"),
                              QStringLiteral("Quarteirões a serem amostrados"), 412, 52, 380, 92);
    look::label(blocks, QStringLiteral("Quart. que comporão a amostra :"), 12, 28);
    DBEditQuartQueComporaoAmostra = boundEdit(blocks, QStringLiteral("DBEditQuartQueComporaoAmostra"),
                                              col::QuartQueComporaoAmostra, 250, 24, true);
    look::label(blocks, QStringLiteral("% de quarteirões amostrados :"), 12, 60);
    DBEditPercQuartAmostrados = boundEdit(blocks, QStringLiteral("DBEditPercQuartAmostrados"),
                                          col::PercentualDeQuartAmostrado, 250, 56, true);

    QGroupBox* interval =
        group(sheet, QStringLiteral("GroupBox4"), QStringLiteral("Intervalo amostral"), 412, 156, 380, 60);
    look::label(interval, QStringLiteral("Intervalo de quarteirões :"), 12, 28);
    DBEditIntervaloQuart =
        boundEdit(interval, QStringLiteral("DBEditIntervaloQuart"), col::IntervaloDeQuart, 250, 24, true);

    QGroupBox* random =
        group(sheet, QStringLiteral("GroupBox5"), QStringLiteral("Número aleatório"), 412, 228, 380, 60);
    look::label(random, QStringLiteral("Quarteirão inicial :"), 12, 28);
    DBEditQuartInicial =
        boundEdit(random, QStringLiteral("DBEditQuartInicial"), col::QuartInicial, 250, 24, true);

    // The municipality code is kept bound to the row but is never shown.
    DBEditCodMun = boundEdit(sheet, QStringLiteral("DBEditCodMun"), col::CodigoMunicipio, 0, 0, true);
    DBEditCodMun->hide();

    const int y = 330;
    SpBtnPlanAmostralNovo = new SpeedButton(sheet, QStringLiteral("SpBtnPlanAmostralNovo"),
                                            QStringLiteral("Novo Estrato"), QStringLiteral("novo"));
    SpBtnPlanAmostralNovo->setGeometry(16, y, 120, 38);
    SpBtnPlanAmostralGravar = new SpeedButton(sheet, QStringLiteral("SpBtnPlanAmostralGravar"),
                                              QStringLiteral("Gravar"), QStringLiteral("gravar"));
    SpBtnPlanAmostralGravar->setGeometry(142, y, 100, 38);
    SpBtnPlanAmostralExcluir = new SpeedButton(sheet, QStringLiteral("SpBtnPlanAmostralExcluir"),
                                               QStringLiteral("Excluir"), QStringLiteral("excluir"));
    SpBtnPlanAmostralExcluir->setGeometry(248, y, 100, 38);
    // browse_ owns the four browse buttons; the member pointers below only alias them for the
    // click handlers.
    browse_ = std::make_unique<BrowseButtons>(
        sheet, QStringLiteral("SpBtnPlanAmostral"),
        QStringList{QStringLiteral("Primeiro estrato"), QStringLiteral("Estrato anterior"),
                    QStringLiteral("Próximo estrato"), QStringLiteral("Último estrato")},
        380, y);
    SpBtnPlanAmostralPR = browse_->firstButton();
    SpBtnPlanAmostralRA = browse_->priorButton();
    SpBtnPlanAmostralProxR = browse_->nextButton();
    SpBtnPlanAmostralUR = browse_->lastButton();
    SpBtnPlanAmostralRelatorioPA = new SpeedButton(sheet, QStringLiteral("SpBtnPlanAmostralRelatorioPA"),
                                                   QStringLiteral("Relatório"), QStringLiteral("relatorio"));
    SpBtnPlanAmostralRelatorioPA->setGeometry(690, y, 100, 38);

    // Tab goes from the stratum to the dwellings count and then to the block count, the two fields
    // whose exit runs the computations.
    sheet->setTabOrder(DBEditEstratoPA, DBEditNumImvEstrato);
    sheet->setTabOrder(DBEditNumImvEstrato, DBEditNumQuartEstrato);
}

// ---- Computation of the stratum

void PlanoAmostralPage::DBEditNumImvEstratoExit() {
    // An empty count computes nothing and leaves the sample size as it was; focus still moves on
    // to the block count.
    if (DBEditNumImvEstrato->text().isEmpty()) {
        DBEditNumImvEstrato->setText(QString());
    } else {
        sampling::SampleSize r;
        // Each result is optional. Only the results produced are written, so a box whose value was
        // not reached keeps its text.
        auto show = [&] {
            if (r.baseValue)
                EditAux1->setText(*r.baseValue);
            if (r.sampleSize)
                DBEditTamanhoAmostra->setText(*r.sampleSize);
        };
        computeThenShow([&] { sampling::computeSampleSize(DBEditNumImvEstrato->text(), r); }, show);
    }
    DBEditNumQuartEstrato->setFocus(Qt::OtherFocusReason);
}

void PlanoAmostralPage::DBEditNumQuartEstratoExit() {
    // A new block-definition row of the current stratum, on every exit.
    dm().ADOTableDefQuart->insert();
    if (DBEditNumQuartEstrato->text().isEmpty()) {
        DBEditNumQuartEstrato->setText(QString());
    } else {
        sampling::BlockParameters r;
        auto show = [&] {
            // Pairs each optional result with the box that shows it. The pairs hold references, so
            // they see r as it stands when show runs.
            const std::pair<const std::optional<QString>&, QLineEdit*> texts[] = {
                {r.divisor, Edit7},
                {r.ratio2, Edit10},
                {r.ratio0, Edit11},
                {r.difference, Edit12},
                {r.estimate, DBEditEstimativaImvQuart},
                {r.blocksToSample, DBEditQuartQueComporaoAmostra},
                {r.percentSampled, DBEditPercQuartAmostrados},
                {r.interval, DBEditIntervaloQuart}};
            for (const auto& [text, box] : texts)
                if (text)
                    box->setText(*text);
        };
        computeThenShow(
            [&] {
                sampling::computeBlockParameters(DBEditNumImvEstrato->text(), DBEditNumQuartEstrato->text(),
                                                 DBEditTamanhoAmostra->text(), r);
            },
            show);
        // The shared generator is reseeded from the clock on each exit. drawStartBlock asks it for
        // a number below the upper bound it passes in.
        auto& generator = sampling::StartBlockGenerator::instance();
        generator.reseedFromClock();
        DBEditQuartInicial->setText(
            sampling::drawStartBlock(*r.startBlockRange, [&](int upper) { return generator.below(upper); }));
        DBEditEstratoPA->setFocus(Qt::OtherFocusReason);
    }
    // Asked on every exit of the block count, even when the count is empty.
    askNeighbourhoodCount();
    // The tally of the block selection starts from the stratum's neighbourhoods as stored.
    frame_.defQuart->showWorkingValues();
}

// The carry of the block selection follows the start block shown while the stratum has no
// neighbourhood that passes one on.
void PlanoAmostralPage::DBEditQuartInicialChange() {
    // Checked because defQuart may not be set yet when the text changes.
    if (frame_.defQuart)
        frame_.defQuart->showWorkingValues();
}

// ---- Neighbourhoods announced for the stratum

std::optional<QString> PlanoAmostralPage::neighbourhoodCount() const {
    const Cursor* plan = dm().ADOTablePlanoAmostral;
    // With no row, or no stored value, there is no count, and the box is shown empty.
    if (plan->isEmpty() || plan->isNull(col::NumeroDeBairrosNoEstrato))
        return std::nullopt;
    return plan->asText(col::NumeroDeBairrosNoEstrato);
}

void PlanoAmostralPage::showNeighbourhoodCount() {
    Edit4->setText(neighbourhoodCount().value_or(QString()));
}

// Asks how many neighbourhoods the stratum has. The answer is shown as typed; a whole number of at
// least 1 is kept with the stratum. Any other answer is refused, saying what it must be, and asked
// again; none (Cancel) leaves what the stratum held.
void PlanoAmostralPage::askNeighbourhoodCount() {
    QString answer;
    for (;;) {
        answer = dialogs().input(
            QStringLiteral("Obrigatório"),
            QStringLiteral("Informe o número de bairros a serem computados neste estrato"), QString());
        // A blank answer, Cancel included, ends the loop. "0" or "abc" fails the test and is asked
        // again; "3" passes.
        if (answer.trimmed().isEmpty() || (num::isValidInt(answer) && num::parseInt(answer) >= 1))
            break;
        dialogs().information(
            QStringLiteral("'%1' não serve: o número de bairros deve ser um número inteiro de pelo menos 1.")
                .arg(num::excerpt(answer)));
    }
    Edit4->setText(answer);
    Cursor* plan = dm().ADOTablePlanoAmostral;
    // A blank answer stops here: the empty text is shown, but nothing is stored.
    if (plan->isEmpty() || !num::isValidInt(answer) || num::parseInt(answer) < 1)
        return;
    const int count = num::parseInt(answer);
    // While the row is being edited, the count joins the pending edit and is stored when that edit
    // is posted.
    if (plan->isEditing()) {
        plan->setInteger(col::NumeroDeBairrosNoEstrato, count); // stored with the stratum
        return;
    }
    // An unchanged count is not posted again.
    if (!plan->isNull(col::NumeroDeBairrosNoEstrato) &&
        plan->asInteger(col::NumeroDeBairrosNoEstrato) == count)
        return;
    // A stratum shown as stored keeps the answer at once; what else was computed again on screen is
    // shown as stored again, as it is not kept. The block definition started for the stratum stays
    // started.
    Cursor* def = dm().ADOTableDefQuart;
    // Notes whether the block-definition row inserted on exit is still untouched, so it can be
    // started again after the plan is posted.
    const bool newDefinition = def->state() == Cursor::State::Insert && !def->isModified();
    plan->edit();
    plan->setInteger(col::NumeroDeBairrosNoEstrato, count);
    plan->post();
    if (newDefinition)
        def->insert();
}

void PlanoAmostralPage::TabSheetPlanoAmostralShow() {
    DBEditEstratoPA->setFocus(Qt::OtherFocusReason);
}

// ---- Stratum records

void PlanoAmostralPage::SpBtnPlanAmostralNovoClick() {
    Cursor* plan = dm().ADOTablePlanoAmostral;
    // The tally of the neighbourhoods follows the new stratum as it follows any stratum shown.
    if (plan->state() == Cursor::State::Edit &&
        dialogs().yesNo(QStringLiteral("Atenção!"), QStringLiteral("Deseja gravar o registro ?")))
        plan->post();
    plan->last(); // also stores a new stratum still pending
    // The new stratum takes the number after the last row's number: with 4 on the last row, it
    // gets 5. An empty table starts at 1.
    const long long n = plan->isEmpty() ? 0 : plan->asInteger(col::Estrato);
    plan->append();
    plan->setInteger(col::Estrato, n + 1);
    DBEditNumImvEstrato->setFocus(Qt::OtherFocusReason);
}

void PlanoAmostralPage::SpBtnPlanAmostralGravarClick() {
    store::TDataModule1& d = dm();
    Cursor* plan = d.ADOTablePlanoAmostral;
    // There is nothing to store unless the row is being edited or inserted.
    if (plan->isEmpty() || !plan->isEditing())
        return;
    // The stratum and its result rows are stored together or not at all: on any failure the
    // stratum stays pending and nothing of it is stored.
    store::Transaction transaction(*d.ADOConnection1,
                                   {plan, d.ADOTableNecessidades, d.ADOTableConsolidado, d.ADOQueryIndices});
    plan->post();
    // Remembered so the plan can return to this row after the loop below has walked through all
    // the rows.
    const int saved = plan->recNo();
    const long long stratum = plan->asInteger(col::Estrato);
    const long long programmed = plan->asInteger(col::TamanhoDaAmostra);

    // Puts the needs row in edit before the window receives the plan figures. With three strata of
    // sizes 40, 35 and 25, those figures are "3" and "100".
    d.ADOTableNecessidades->edit();
    const int strata = plan->rowCount();
    long long sum = 0;
    plan->first();
    for (int i = 0; i < strata; ++i) {
        sum += plan->asInteger(col::TamanhoDaAmostra);
        plan->next();
    }
    // The plan stays on the stratum just saved: its neighbourhoods are what the user defines next.
    plan->setRecNo(saved);
    frame_.setNeedsPlanFigures(QString::number(strata), QString::number(sum));

    Cursor* consolidado = d.ADOTableConsolidado;
    storeProgrammed(*consolidado, stratum, programmed);
    // Reopened so that its view shows the values just stored.
    consolidado->close();
    consolidado->open();
    // All index rows, whatever risk filter the shared index view carries at the moment.
    Cursor indices(*d.ADOConnection1, QStringLiteral("IndicesDoEstrato"));
    // A separate cursor over the whole index table, so that the shared query's filter cannot hide
    // a stratum's row. The shared query is then reopened to show the new values.
    indices.setTableName(table::Indices);
    indices.open();
    storeProgrammed(indices, stratum, programmed);
    d.ADOQueryIndices->close();
    d.ADOQueryIndices->open();
    transaction.commit();
}

// Each stratum has one row in each results table, found by its number: a stratum saved again
// updates its programmed buildings there (a second row would count them twice), and a stratum
// without a row gets one.
void PlanoAmostralPage::storeProgrammed(Cursor& results, long long stratum, long long programmed) {
    // locate gives a zero-based row, or a negative one when nothing matches, while setRecNo counts
    // from 1; hence row + 1, so a match at row 0 edits record 1.
    int row = results.locate(col::Estrato, stratum);
    if (row < 0) {
        results.append();
        results.setInteger(col::Estrato, stratum);
        results.setInteger(col::ImoveisProgramados, programmed);
        results.post();
        return;
    }
    // Rows a former version stored twice for a stratum are all kept up to date.
    for (; row >= 0; row = results.locate(col::Estrato, stratum, row + 1)) {
        results.setRecNo(row + 1);
        results.edit();
        results.setInteger(col::ImoveisProgramados, programmed);
        results.post();
    }
}

void PlanoAmostralPage::SpBtnPlanAmostralExcluirClick() {
    Cursor* plan = dm().ADOTablePlanoAmostral;
    if (plan->isEmpty())
        return;
    if (dialogs().confirm(QStringLiteral("Deletar este registro?"))) {
        plan->remove();
        // The plan is reread after the delete.
        plan->refresh();
    }
}

void PlanoAmostralPage::SpBtnPlanAmostralPRClick() {
    // Each browse button moves the plan cursor through browse_.
    browse_->first(*dm().ADOTablePlanoAmostral);
}
void PlanoAmostralPage::SpBtnPlanAmostralRAClick() {
    browse_->prior(*dm().ADOTablePlanoAmostral);
}
void PlanoAmostralPage::SpBtnPlanAmostralProxRClick() {
    browse_->next(*dm().ADOTablePlanoAmostral);
}
void PlanoAmostralPage::SpBtnPlanAmostralURClick() {
    browse_->last(*dm().ADOTablePlanoAmostral);
}

// ---- Plan report

void PlanoAmostralPage::SpBtnPlanAmostralRelatorioPAClick() {
    // The plan report is run by its name in the report set.
    runReport(QStringLiteral("Report1"));
}

} // namespace korva
