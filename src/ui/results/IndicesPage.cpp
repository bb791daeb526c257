/*
 * Builds the "Índices" sub-tab and keeps its two risk filters, their counters and the grid's
 * caption in step with the shared index view dm().ADOQueryIndices. Picking a combo item replaces
 * the view's statement and counts its rows. A ViewLink registered in the constructor calls
 * showFilterInForce on each activeChanged of the view, so a statement set elsewhere is shown too.
 * showFilterInForce matches the view's statement against the four statements of each filter table
 * to decide which combo shows an item and which shows its prompt. Each of the four buttons gets a
 * note from results::offerCalculation and hands it to the statistics, charts, report or
 * spreadsheet.
 */
#include "ui/results/IndicesPage.h"

#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/survey/Consolidation.h"
#include "ui/common/CalculationOffer.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/Reports.h"
#include "ui/output/SpreadsheetExport.h"
#include "ui/results/ResultsLook.h"
#include "ui/results/TFormEstatistica.h"
#include "ui/results/TFormGraficos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace korva {

namespace {

// The items of a risk filter and the statement each gives the shared index view: the three
// classes of the index, then every stratum.
struct Filter {
    // Text shown in the combo; applyFilter finds the chosen entry by comparing against it.
    QString item;
    // Statement given to the view; itemOf compares the view's statement with it by exact string
    // equality.
    QString query;
};
using Filters = std::array<Filter, 4>;

// The loop writes out[k] for each entry of results::kRisks, so kRisks must hold no more than three
// risks to fit before slot 3, which is then set to the all-strata statement.
Filters filtersOf(results::RiskIndex index) {
    Filters out;
    for (size_t k = 0; k < results::kRisks.size(); ++k) {
        const results::RiskClass& c = results::riskClass(results::kRisks[k]);
        // The item text is the house-index or the Breteau label of the class; the statement comes
        // from results::riskQuery for the same risk and index.
        out[k] = {QString::fromUtf8(index == results::RiskIndex::House ? c.houseFilter : c.breteauFilter),
                  results::riskQuery(c.risk, index)};
    }
    out[3] = {QStringLiteral("Todos os registros"), results::allIndicesQuery()};
    return out;
}

// Built once at start-up, so applyFilter hands the view exactly the strings that itemOf later
// compares against.
const Filters kHouseIndexFilters = filtersOf(results::RiskIndex::House);
const Filters kBreteauFilters = filtersOf(results::RiskIndex::Breteau);

// The index grid, column by column.
QList<GridColumn> indexColumns() {
    const QString imoveis = QStringLiteral("Imóveis");
    const QString indicadores = QStringLiteral("Indicadores");
    const QString aeg = QStringLiteral("Ae. aeg (%)");
    const QString alb = QStringLiteral("Ae. alb (%)");
    const QString iip = QStringLiteral("IIP (%)");
    const QString ib = QStringLiteral("IB (%)");
    const QString itr = QStringLiteral("ITR ( Ae.aegypti [%] )");
    QList<GridColumn> columns{
        // The stratum's number is its key in both results tables: the stratum save sets it.
        {col::Estrato, QStringLiteral("Estrato"), 46, {}, true},
        {col::ImoveisProgramados, QStringLiteral("Prog."), 40, {imoveis}, false, true},
        {col::ImoveisInspecionados, QStringLiteral("Insp."), 40, {imoveis}, false, true},
        {col::ImoveisComAegTB, QStringLiteral("TB"), 36, {imoveis, aeg}},
        {col::ImoveisComAegOutros, QStringLiteral("Outros"), 40, {imoveis, aeg}},
        {col::ImoveisComAlbTB, QStringLiteral("TB"), 36, {imoveis, alb}},
        {col::ImoveisComAlbOutros, QStringLiteral("Outros"), 40, {imoveis, alb}},
        {col::PerdaNaAmostra, QStringLiteral("% de perda"), 64, {indicadores}},
        {col::IIPaeg, QStringLiteral("aeg"), 36, {indicadores, iip}},
        {col::IIPalb, QStringLiteral("alb"), 36, {indicadores, iip}},
        {col::IBaeg, QStringLiteral("aeg"), 36, {indicadores, ib}},
        {col::IBalb, QStringLiteral("alb"), 36, {indicadores, ib}},
    };
    // One more column for each entry of results::kIndicesTypes, whose name is both its field and
    // its title, placed under the ITR heading.
    for (const char* type : results::kIndicesTypes)
        columns.append({QLatin1String(type), QLatin1String(type), 38, {indicadores, itr}});
    return columns;
}

QComboBox* filterBox(QWidget* parent, const QString& name, const Filters& filters) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(10, 22, 190, 21);
    for (const Filter& f : filters)
        box->addItem(f.item);
    box->setPlaceholderText(QStringLiteral("Selecionar uma consulta"));
    // With no item current, the placeholder prompt shows until the user picks an item or
    // showFilterInForce selects one.
    box->setCurrentIndex(-1);
    return box;
}

QLineEdit* counter(QWidget* parent, const QString& name) {
    // The counter box gets its text from applyFilter or showFilterInForce and is cleared whenever
    // its filter is not in force.
    look::label(parent, QStringLiteral("N° de estratos"), 214, 25);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(300, 22, 60, 21);
    results::moneyGreenBase(box);
    return box;
}

// Applies the chosen item's statement to the shared view and counts its rows.
void applyFilter(const QComboBox* box, QLineEdit* count, const Filters& filters) {
    store::Cursor* view = dm().ADOQueryIndices;
    // The choice is matched by its shown text. If no item matches, the statement is left as it was
    // and only the count is refreshed.
    const QString chosen = box->currentText();
    for (const Filter& f : filters) {
        if (chosen == f.item) {
            results::replaceStatement(*view, f.query);
            break;
        }
    }
    // The count is read after the replacement, so it reflects the rows under the new statement.
    count->setText(QString::number(view->rowCount()));
}

// The item of a filter whose statement is `sql`; -1 for none.
int itemOf(const Filters& filters, const QString& sql) {
    // Returns the first match, so a statement shared by two items gives the lower index. A
    // statement that is equal in meaning but written differently gives -1.
    for (int i = 0; i < 4; ++i)
        if (sql == filters[static_cast<size_t>(i)].query)
            return i;
    return -1;
}

QString strataText(int n) {
    // The singular form is used only for exactly one; zero gives "0 estratos".
    return n == 1 ? QStringLiteral("1 estrato") : QStringLiteral("%1 estratos").arg(n);
}

// The grid's caption: "Filtro em vigor: IIP >= 4% (2 estratos)", "Filtro em vigor: nenhum (6 estratos)".
QString filterCaption(const QString& filter, int rows) {
    return QStringLiteral("Filtro em vigor: %1 (%2)")
        .arg(filter.isEmpty() ? QStringLiteral("nenhum") : filter, strataText(rows));
}

} // namespace

// Tells the page when the shared index view was opened, re-read or given another statement.
class IndicesPage::ViewLink : public store::DataLink {
public:
    explicit ViewLink(IndicesPage& page) : page_(page) {}
    // Each notice from the view re-derives the combos, counters and caption from the view's
    // current statement.
    void activeChanged() override { page_.showFilterInForce(); }

private:
    IndicesPage& page_;
};

IndicesPage::~IndicesPage() {
    // The view is touched only while forms().DataModule1 is non-null and a link was made.
    // Otherwise removeLink is skipped.
    if (forms().DataModule1 && viewLink_)
        dm().ADOQueryIndices->removeLink(viewLink_.get());
}

IndicesPage::IndicesPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    // The layout must exist first: showFilterInForce writes to the combos, counters and
    // LabelFiltro.
    buildLayout();
    viewLink_ = std::make_unique<ViewLink>(*this);
    dm().ADOQueryIndices->addLink(viewLink_.get());
    // Shows the state of a view that is already open. A closed view is shown later, through the
    // link, when it opens.
    showFilterInForce();
    onClick(SpeedButton26, this, &IndicesPage::SpeedButton26Click);
    onClick(SpeedButton27, this, &IndicesPage::SpeedButton27Click);
    onClick(SpeedButton1, this, &IndicesPage::SpeedButton1Click);
    onClick(SpeedButton28, this, &IndicesPage::SpeedButton28Click);
    // activated fires only on a user's pick, never on setCurrentIndex, so the selections that
    // showFilterInForce makes do not re-run the filters.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runHandler([this] { ComboBox1Click(); }); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { runHandler([this] { ComboBox2Click(); }); });
}

void IndicesPage::buildLayout() {
    QWidget* sheet = frame_.TabSheet2;
    store::TDataModule1& d = dm();

    QGroupBox* houseIndex =
        results::frame(sheet, QStringLiteral("GroupBoxFaixaIIP"),
                       QStringLiteral("N° de estratos para cada faixa de IIP :"), QRect(8, 4, 400, 52));
    ComboBox1 = filterBox(houseIndex, QStringLiteral("ComboBox1"), kHouseIndexFilters);
    Edit1 = counter(houseIndex, QStringLiteral("Edit1"));
    QGroupBox* breteau =
        results::frame(sheet, QStringLiteral("GroupBoxFaixaIB"),
                       QStringLiteral("N° de estratos para cada faixa de IB :"), QRect(417, 4, 400, 52));
    ComboBox2 = filterBox(breteau, QStringLiteral("ComboBox2"), kBreteauFilters);
    Edit2 = counter(breteau, QStringLiteral("Edit2"));

    // Starts empty; showFilterInForce writes the caption.
    LabelFiltro = look::label(sheet, QString(), 8, 60, look::tahoma(8, true));
    LabelFiltro->setObjectName(QStringLiteral("LabelFiltro"));
    LabelFiltro->setGeometry(8, 60, 809, 16);
    DBGrid2 = results::resultsGrid(sheet, QStringLiteral("DBGrid2"), QRect(8, 78, 809, 174));
    DBGrid2->bind(d.DataSourceIndices, indexColumns());

    QGroupBox* shares = results::frame(
        sheet, QStringLiteral("GroupBoxFrequenciaPercentual"),
        QStringLiteral("Frequência percentual de criadouros de Ae. aegypti em todos os estratos"),
        QRect(8, 258, 640, 66));
    // The shares are kept as texts: the boxes take what a number can hold.
    static const QRegularExpression number(QStringLiteral("[-+0-9.,eE]*"));
    // results::kContainerTypes must be 7: containerShares has seven slots, and
    // containerSharesShown reads every one of them. Box i sits at x = 12 + 88·i, so the seventh (i
    // = 6) is at x = 540.
    for (int i = 0; i < results::kContainerTypes; ++i) {
        const QString column = QLatin1String(results::kPercentContainers[i]);
        DBEdit* box = results::boxUnderLabel(shares, QStringLiteral("DBEdit") + column,
                                             QLatin1String(results::kIndicesTypes[i]), 12 + i * 88, 18, 70,
                                             d.DataSourcePercCriadouros, column);
        // The validator is parented to its box and is deleted with it.
        box->setValidator(new QRegularExpressionValidator(number, box));
        containerShares[i] = box;
    }

    const int y = 332;
    SpeedButton26 = new SpeedButton(sheet, QStringLiteral("SpeedButton26"), QStringLiteral("Estatística"),
                                    QStringLiteral("estatistica"));
    SpeedButton26->setGeometry(8, y, 120, 38);
    SpeedButton27 = new SpeedButton(sheet, QStringLiteral("SpeedButton27"), QStringLiteral("Gráficos"),
                                    QStringLiteral("graficos"));
    SpeedButton27->setGeometry(134, y, 120, 38);
    SpeedButton1 = new SpeedButton(sheet, QStringLiteral("SpeedButton1"), QStringLiteral("Relatório"),
                                   QStringLiteral("relatorio"));
    SpeedButton1->setGeometry(260, y, 120, 38);
    SpeedButton28 = new SpeedButton(sheet, QStringLiteral("SpeedButton28"), QStringLiteral("Excel"),
                                    QStringLiteral("planilha"));
    SpeedButton28->setGeometry(386, y, 120, 38);
}

void IndicesPage::ComboBox1Click() {
    // Set before the statement changes, because the view's notice may reach showFilterInForce
    // during replaceStatement, and that method reads chosen_.
    chosen_ = ComboBox1;
    applyFilter(ComboBox1, Edit1, kHouseIndexFilters);
    // Called again directly, so the page is refreshed even if the view sends no notice, for
    // example when the same item is picked twice.
    showFilterInForce();
}

void IndicesPage::ComboBox2Click() {
    chosen_ = ComboBox2;
    applyFilter(ComboBox2, Edit2, kBreteauFilters);
    showFilterInForce();
}

void IndicesPage::showFilterInForce() {
    const store::Cursor* view = dm().ADOQueryIndices;
    if (!view->isOpen())
        return; // shown again when it opens
    const QString sql = view->statement();
    struct Combo {
        QComboBox* box;
        QLineEdit* count;
        int item;
    };
    // item is the index in that combo's table whose statement equals the view's, or -1.
    Combo combos[] = {{ComboBox1, Edit1, itemOf(kHouseIndexFilters, sql)},
                      {ComboBox2, Edit2, itemOf(kBreteauFilters, sql)}};
    // The combo chosen last keeps its item while its statement is in force; otherwise the one whose
    // item gives the statement (the charts filter the house index), and none for every stratum.
    Combo* inForce = nullptr;
    // First pass: the last-chosen combo keeps its item only while its current index still gives
    // the statement in force.
    for (Combo& c : combos)
        if (c.box == chosen_ && c.item >= 0 && c.box->currentIndex() == c.item)
            inForce = &c;
    if (!inForce && sql != results::allIndicesQuery())
        for (Combo& c : combos)
            if (c.item >= 0 && !inForce)
                inForce = &c;
    // The combo in force shows its item and the row count; the other shows its prompt and an empty
    // counter. setCurrentIndex emits no activated, so this loop does not re-apply a filter.
    for (Combo& c : combos) {
        if (&c == inForce) {
            c.box->setCurrentIndex(c.item);
            c.count->setText(QString::number(view->rowCount()));
        } else {
            c.box->setCurrentIndex(-1);
            c.count->clear();
        }
    }
    QString filter;
    if (inForce && sql != results::allIndicesQuery())
        filter = inForce->box->currentText();
    else if (sql != results::allIndicesQuery())
        filter = sql;
    LabelFiltro->setText(filterCaption(filter, view->rowCount()));
}

void IndicesPage::SpeedButton26Click() {
    // offerCalculation runs before the window opens; its note is passed to fillStatistics.
    const QString note = results::offerCalculation();
    look::showWindow(forms().FormEstatistica);
    forms().FormEstatistica->fillStatistics(note);
}

void IndicesPage::SpeedButton27Click() {
    forms().FormGraficos->showCharts(results::offerCalculation());
}

void IndicesPage::SpeedButton1Click() {
    // Registration is required before the calculation offer and the report.
    frame_.requireRegistration();
    runReport(QStringLiteral("Report4"), {}, results::offerCalculation());
}

void IndicesPage::SpeedButton28Click() {
    const WorkWindow::Header header = frame_.header();
    const QString note = results::offerCalculation();
    // The export receives the shared view as it stands, under whatever statement is in force,
    // together with the header's municipality, state and period.
    output::exportIndexSheet(header.municipality, header.state, header.period, *dm().ADOQueryIndices, note);
}

std::array<QString, 7> IndicesPage::containerSharesShown() const {
    std::array<QString, 7> texts;
    // Reads the text each box shows, which may differ from the stored value while the user is
    // typing.
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = containerShares[i]->text();
    return texts;
}

} // namespace korva
