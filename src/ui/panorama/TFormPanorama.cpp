/*
 * Shows a panorama of a cycle of municipal .korva packages read from one folder: a sortable,
 * filterable table of municipalities, a stacked chart of risk classes per state, a summary grid
 * and a grid of files with problems. CycleModel exposes the window's cycle_ rows through a
 * borrowed pointer, and CycleFilter narrows them by state and class. showRowsInView recomputes the
 * counter, the summary and the chart from the rows the filter lets through, in their shown order.
 * Opening a folder replaces the shown cycle only when at least one package file was found. The
 * Excel button writes the whole cycle, whatever the filters show.
 */
#include "ui/panorama/TFormPanorama.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/panorama/PanoramaWorkbook.h"
#include "core/survey/Consolidation.h"
#include "ui/common/Controls.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Handler.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <optional>

namespace korva {

namespace panorama {

namespace {

// The proxy sorts by this role rather than by display text, so cellValue's values are compared and
// not their formatted texts.
constexpr int kSortRole = Qt::UserRole;

// The first entry of both filter combos. ComboBoxClasseChange treats index 0 as "no restriction",
// not this caption.
QString allStates() {
    return QStringLiteral("Todas");
}

} // namespace

// The rows of the cycle as a table.
class CycleModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting around the swap makes the proxy and view drop every index into the old vector. A
    // null pointer shows an empty table.
    void setRows(const std::vector<Row>* rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    // No bounds check is made here; callers pass source rows the model itself reported.
    const Row& row(int r) const { return (*rows_)[static_cast<size_t>(r)]; }

    // This is a flat table: child indexes have no rows, and neither does a model with no rows
    // attached.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns().size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !rows_)
            return {};
        const Row& r = row(index.row());
        const int column = index.column();
        const Column::Type type = columns()[static_cast<size_t>(column)].type;
        switch (role) {
        case Qt::DisplayRole:
            return cellText(r, column, num::decimalSeparator());
        // For the class column, the risk enum's integer is returned, so the classes sort in the
        // enum's order instead of the alphabetical order of their captions.
        case kSortRole: {
            if (type == Column::Type::Class)
                return static_cast<int>(r.package.risk());
            // A missing value sorts below every value of its column.
            const QVariant v = cellValue(r, column);
            if (v.isValid())
                return v;
            return type == Column::Type::Text ? QVariant(QString()) : QVariant::fromValue<qint64>(-1);
        }
        // Numeric column types are right-aligned; text and class columns are left-aligned.
        case Qt::TextAlignmentRole:
            if (type == Column::Type::Whole || type == Column::Type::MissingWhole ||
                type == Column::Type::OneDecimal || type == Column::Type::MissingOneDecimal)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        // Class cells take their risk colour, paired with look::textOnRisk for the text so the
        // caption stays legible on it.
        case Qt::BackgroundRole:
            if (type == Column::Type::Class)
                return look::riskColour(r.package.risk());
            return {};
        case Qt::ForegroundRole:
            if (type == Column::Type::Class)
                return look::textOnRisk(r.package.risk());
            return {};
        // Every cell's tooltip is the package file its row was read from.
        case Qt::ToolTipRole:
            return shownPath(r.path);
        default:
            return {};
        }
    }

    // Only horizontal heads come from columns(), and an empty tip gives no tooltip. Vertical heads
    // fall back to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns().size())) {
            if (role == Qt::DisplayRole)
                return columns()[static_cast<size_t>(section)].caption;
            if (role == Qt::ToolTipRole && !columns()[static_cast<size_t>(section)].tip.isEmpty())
                return columns()[static_cast<size_t>(section)].tip;
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // This points into the window's cycle_; it is never owned here, and it is null until a cycle
    // is shown.
    const std::vector<Row>* rows_ = nullptr;
};

// The rows of one state and one class, or of all.
class CycleFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // An empty state or an absent level lets every row through on that criterion. invalidateFilter
    // re-runs filterAcceptsRow over all source rows.
    void setFilter(const QString& state, std::optional<results::Risk> level) {
        state_ = state;
        level_ = level;
        invalidateFilter();
    }

    // The rows in view, in the order shown.
    std::vector<const Row*> rowsInView() const {
        // The cast holds because build sets a CycleModel as the source. Each proxy row is mapped
        // back to its source row, so the result follows the current sort and filter.
        auto* model = static_cast<const CycleModel*>(sourceModel());
        std::vector<const Row*> out;
        out.reserve(static_cast<size_t>(rowCount()));
        for (int r = 0; r < rowCount(); ++r)
            out.push_back(&model->row(mapToSource(index(r, 0)).row()));
        return out;
    }

protected:
    // Both criteria must hold: state "SP" with Risk::High keeps only the high-risk municipalities
    // of SP.
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override {
        const Row& row = static_cast<const CycleModel*>(sourceModel())->row(sourceRow);
        return (state_.isEmpty() || row.package.state == state_) &&
               (!level_ || row.package.risk() == *level_);
    }

private:
    QString state_;
    std::optional<results::Risk> level_;
};

// Municipalities per class, stacked, one bar per state.
class ClassChart : public QChartView {
public:
    // Styling only; the series and axes are created by showStates.
    explicit ClassChart(QWidget* parent) : QChartView(parent) {
        setRenderHint(QPainter::Antialiasing);
        chart()->setTitle(QStringLiteral("Municípios por classe de risco"));
        chart()->setTitleFont(look::tahoma(9, true));
        chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->legend()->setFont(look::tahoma(8));
        chart()->setMargins(QMargins(4, 4, 4, 4));
        chart()->setBackgroundRoundness(0);
    }

    // The chart is rebuilt from scratch on each call. removeAllSeries deletes the old series, but
    // removed axes return to the caller, so they are deleted here.
    void showStates(const std::vector<Summary>& summaries) {
        QChart* c = chart();
        c->removeAllSeries();
        for (QAbstractAxis* axis : c->axes()) {
            c->removeAxis(axis);
            delete axis;
        }
        QStringList states;
        qsizetype highest = 0;
        // The all-states summary is skipped, so each bar is one state. highest is the largest
        // municipality count of any state and sets the y range.
        for (const Summary& s : summaries)
            if (s.scope != allScope()) {
                states << s.scope;
                highest = std::max(highest, s.municipalities);
            }
        auto* series = new QStackedBarSeries;
        // There is one bar set per class in kRisks order. Set k takes classes[k] of each state, in
        // the same state order as the axis categories.
        for (int k = 0; k < 3; ++k) {
            const results::Risk level = results::kRisks[static_cast<size_t>(k)];
            // Short names, as the package window's legend has them.
            auto* set = new QBarSet(QString::fromUtf8(results::riskClass(level).shortCaption));
            set->setColor(look::riskColour(level));
            set->setBorderColor(look::riskColour(level).darker(130));
            for (const Summary& s : summaries)
                if (s.scope != allScope())
                    *set << static_cast<qreal>(s.classes[static_cast<size_t>(k)]);
            series->append(set);
        }
        series->setBarWidth(0.7);
        c->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(states);
        x->setLabelsFont(look::tahoma(7));
        c->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto* y = new QValueAxis;
        // Counts are whole numbers, so the labels are printed as integers.
        y->setLabelFormat(QStringLiteral("%d"));
        y->setLabelsFont(look::tahoma(7));
        // Small counts get one tick per unit: highest 3 gives the range 0–3 with 4 ticks. The
        // minimum of 1 keeps a chart with no municipalities from having a zero range. From 5 up,
        // applyNiceNumbers rounds the range and ticks.
        if (highest < 5) {
            y->setRange(0, std::max<qsizetype>(highest, 1));
            y->setTickCount(static_cast<int>(std::max<qsizetype>(highest, 1)) + 1);
        } else {
            y->setRange(0, static_cast<qreal>(highest));
            y->applyNiceNumbers();
        }
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
    }
};

} // namespace panorama

using namespace panorama;

namespace {

// Builds a cell whose alignment follows its kind: numbers right, text left.
QTableWidgetItem* item(const QString& text, bool number) {
    auto* i = new QTableWidgetItem(text);
    i->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return i;
}

// The shared look of the three grids: rows just taller than a text line, no row numbers,
// read-only, and whole-row selection.
void compactRows(QTableView* view) {
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
}

} // namespace

// Only the window frame is set up here; the widgets are created in build.
TFormPanorama::TFormPanorama() {
    look::setupWindow(this, QStringLiteral("TFormPanorama"), QStringLiteral("Panorama estadual"), 980, 640,
                      look::moneyGreen());
}

// Creates the toolbar, filters, table with chart, summary and problem list, then wires the
// handlers. The final showRowsInView fills the counter and summary while no cycle is loaded.
void TFormPanorama::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    // Buttons and the folder read.
    auto* top = new QHBoxLayout;
    SpBtnAbrirPasta = new SpeedButton(this, QStringLiteral("SpBtnAbrirPasta"), QStringLiteral("Abrir pasta"),
                                      QStringLiteral("pasta"));
    SpBtnExcel = new SpeedButton(this, QStringLiteral("SpBtnExcel"), QStringLiteral("Excel"),
                                 QStringLiteral("planilha"));
    SpBtnFechar = new SpeedButton(this, QStringLiteral("SpBtnFechar"), QStringLiteral("Fechar"),
                                  QStringLiteral("fechar"));
    for (SpeedButton* b : {SpBtnAbrirPasta, SpBtnExcel, SpBtnFechar}) {
        b->setFixedSize(96, 34);
        top->addWidget(b);
    }
    LabelPasta = new QLabel(QStringLiteral("Nenhuma pasta aberta."), this);
    LabelPasta->setObjectName(QStringLiteral("LabelPasta"));
    LabelPasta->setFont(look::tahoma(9, true));
    // The folder line can be selected, so its path can be copied.
    LabelPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addSpacing(12);
    top->addWidget(LabelPasta, 1);
    layout->addLayout(top);

    // Filters and the counter.
    auto* filters = new QHBoxLayout;
    auto addLabel = [this, filters](const QString& text) {
        auto* l = new QLabel(text, this);
        filters->addWidget(l);
    };
    addLabel(QStringLiteral("UF:"));
    ComboBoxUF = new QComboBox(this);
    ComboBoxUF->setObjectName(QStringLiteral("ComboBoxUF"));
    ComboBoxUF->addItem(allStates());
    ComboBoxUF->setMinimumWidth(80);
    filters->addWidget(ComboBoxUF);
    filters->addSpacing(12);
    addLabel(QStringLiteral("Classe:"));
    ComboBoxClasse = new QComboBox(this);
    ComboBoxClasse->setObjectName(QStringLiteral("ComboBoxClasse"));
    // The class combo is "Todas" followed by the three classes in kRisks order, so item k stands
    // for kRisks[k-1].
    ComboBoxClasse->addItem(allStates());
    for (int k = 0; k < 3; ++k)
        ComboBoxClasse->addItem(results::riskCaption(results::kRisks[static_cast<size_t>(k)]));
    ComboBoxClasse->setMinimumWidth(110);
    filters->addWidget(ComboBoxClasse);
    filters->addSpacing(12);
    LabelContador = new QLabel(this);
    LabelContador->setObjectName(QStringLiteral("LabelContador"));
    LabelContador->setFont(look::tahoma(8, true));
    filters->addWidget(LabelContador);
    filters->addStretch(1);
    layout->addLayout(filters);

    // The table beside the chart, the summary under them, the problems at the bottom.
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* upper = new QSplitter(Qt::Horizontal, split);

    // The view sorts through the proxy on kSortRole; locale-aware sorting orders texts such as
    // municipality names by the locale's collation.
    model_ = new CycleModel(this);
    filter_ = new CycleFilter(this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(kSortRole);
    filter_->setSortLocaleAware(true);
    GridMunicipios = new QTableView(upper);
    GridMunicipios->setObjectName(QStringLiteral("GridMunicipios"));
    GridMunicipios->setModel(filter_);
    compactRows(GridMunicipios);
    GridMunicipios->setSortingEnabled(true);
    GridMunicipios->sortByColumn(4, Qt::DescendingOrder); // IIP, highest first, as read
    GridMunicipios->horizontalHeader()->setHighlightSections(false);
    // Counts of strata wide enough for their heads; the bounds, the uncertainty and the containers
    // narrow; the file's path wide.
    const std::pair<int, int> widths[] = {{0, 62},  {1, 170}, {2, 30},  {3, 110}, {4, 44},
                                          {5, 44},  {6, 84},  {7, 52},  {8, 56},  {9, 48},
                                          {10, 52}, {11, 54}, {12, 86}, {13, 86}, {14, 86}};
    // Widths are set by column index, so they follow the order of columns(). The columns from 15
    // up to the one before last get 40 each, and the last gets 320.
    for (const auto& [column, width] : widths)
        GridMunicipios->setColumnWidth(column, width);
    for (int c = 15; c < static_cast<int>(columns().size()) - 1; ++c)
        GridMunicipios->setColumnWidth(c, 40);
    GridMunicipios->setColumnWidth(static_cast<int>(columns().size()) - 1, 320);

    // chart_ keeps the typed pointer that showStates needs; ChartClasses is the public handle to
    // the same widget.
    ChartClasses = chart_ = new ClassChart(upper);
    ChartClasses->setObjectName(QStringLiteral("ChartClasses"));
    ChartClasses->setMinimumWidth(260);
    // Extra width goes three fifths to the table and two fifths to the chart.
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);

    GridResumo = new QTableWidget(split);
    GridResumo->setObjectName(QStringLiteral("GridResumo"));
    compactRows(GridResumo);
    const auto& summary = summaryColumns();
    GridResumo->setColumnCount(static_cast<int>(summary.size()));
    QStringList heads;
    for (const SummaryColumn& c : summary)
        heads << c.caption;
    GridResumo->setHorizontalHeaderLabels(heads);
    // Summary columns are 78 wide, except the first at 48 and the twelfth (index 11) at 170.
    for (int c = 0; c < static_cast<int>(summary.size()); ++c)
        GridResumo->setColumnWidth(c, c == 0 ? 48 : c == 11 ? 170 : 78);

    auto* problems = new QWidget(split);
    auto* problemsLayout = new QVBoxLayout(problems);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->setSpacing(2);
    LabelProblemas = new QLabel(QStringLiteral("Arquivos com problemas: 0"), problems);
    LabelProblemas->setObjectName(QStringLiteral("LabelProblemas"));
    LabelProblemas->setFont(look::tahoma(8, true));
    problemsLayout->addWidget(LabelProblemas);
    GridProblemas = new QTableWidget(problems);
    GridProblemas->setObjectName(QStringLiteral("GridProblemas"));
    compactRows(GridProblemas);
    GridProblemas->setColumnCount(3);
    GridProblemas->setHorizontalHeaderLabels(
        {QStringLiteral("Arquivo"), QStringLiteral("Situação"), QStringLiteral("Motivo")});
    GridProblemas->setColumnWidth(0, 420);
    GridProblemas->setColumnWidth(1, 90);
    GridProblemas->horizontalHeader()->setStretchLastSection(true);
    problemsLayout->addWidget(GridProblemas);

    // The vertical split favours the municipal table; setSizes gives the starting heights 400, 130
    // and 120.
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 2);
    split->setSizes({400, 130, 120});
    layout->addWidget(split, 1);

    // Every slot calls its handler inside runHandler, so an exception such as the KorvaError
    // thrown by SpBtnExcelClick propagates to runHandler instead of out of the slot lambda.
    connect(SpBtnAbrirPasta, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnAbrirPastaClick(); }); });
    connect(SpBtnExcel, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnExcelClick(); }); });
    connect(SpBtnFechar, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnFecharClick(); }); });
    // currentIndexChanged fires on changes made in code as well, which is why showCycle blocks
    // these signals while it refills the combos.
    connect(ComboBoxUF, &QComboBox::currentIndexChanged, this,
            [this] { runHandler([this] { ComboBoxUFChange(); }); });
    connect(ComboBoxClasse, &QComboBox::currentIndexChanged, this,
            [this] { runHandler([this] { ComboBoxClasseChange(); }); });
    showRowsInView();
}

// The dialog starts at the last folder read, or at the home folder the first time; cancelling
// changes nothing.
void TFormPanorama::SpBtnAbrirPastaClick() {
    const QString folder =
        dialogs().chooseFolder(QStringLiteral("Abrir pasta"), folder_.isEmpty() ? QDir::homePath() : folder_);
    if (folder.isEmpty())
        return;
    openFolder(folder);
}

// The folder is read into a local cycle first, so a folder without packages leaves the shown cycle
// untouched.
void TFormPanorama::openFolder(const QString& folder) {
    Cycle cycle;
    {
        // The busy cursor covers only the read, so it is back to normal before any dialog appears.
        BusyCursor busy;
        cycle = readFolders({folder});
    }
    // filesFound counts package files seen, not readable ones. A folder whose packages all failed
    // still replaces the view and lists the failures in the problem grid.
    if (cycle.filesFound == 0) {
        // What is shown stays: nothing was found to replace it.
        QString text = QStringLiteral("Nenhum pacote .korva foi encontrado em %1.").arg(quotedPath(folder));
        // Each problem met during the read is added on its own line, giving the path and then the
        // reason.
        for (const Problem& p : cycle.problems)
            text += QStringLiteral("\n%1: %2").arg(shownPath(p.path), p.text());
        dialogs().information(text);
        return;
    }
    folder_ = folder;
    model_->setRows(nullptr); // the table lets go of the rows before they are replaced
    cycle_ = std::move(cycle);
    showCycle();
}

// Attaches the rows, then resets the folder line, filters and problem grid. It ends with
// showRowsInView so the counter, summary and chart match the new cycle.
void TFormPanorama::showCycle() {
    model_->setRows(&cycle_.rows);
    LabelPasta->setText(QStringLiteral("%1 — %2 arquivos .korva, %3 municípios, %4 com problemas")
                            .arg(shownPath(folder_))
                            .arg(cycle_.filesFound)
                            .arg(cycle_.rows.size())
                            .arg(cycle_.problems.size()));

    // The filters start over with the states of this cycle.
    {
        // With signals blocked, refilling and resetting the combos cannot call
        // ComboBoxClasseChange while the UF list is half filled; the filter is cleared directly
        // instead.
        const QSignalBlocker blockStates(ComboBoxUF);
        const QSignalBlocker blockClasses(ComboBoxClasse);
        ComboBoxUF->clear();
        ComboBoxUF->addItem(allStates());
        // The state entries follow the order of summarize's per-state summaries, without the
        // all-states one.
        for (const Summary& s : summarize(cycle_.rows))
            if (s.scope != allScope())
                ComboBoxUF->addItem(s.scope);
        ComboBoxUF->setCurrentIndex(0);
        ComboBoxClasse->setCurrentIndex(0);
        filter_->setFilter({}, std::nullopt);
    }

    LabelProblemas->setText(QStringLiteral("Arquivos com problemas: %1").arg(cycle_.problems.size()));
    // The problem grid is resized to the cycle's problems, so rows left from an earlier cycle go
    // away.
    GridProblemas->setRowCount(static_cast<int>(cycle_.problems.size()));
    for (int r = 0; r < static_cast<int>(cycle_.problems.size()); ++r) {
        const Problem& p = cycle_.problems[static_cast<size_t>(r)];
        GridProblemas->setItem(r, 0, item(shownPath(p.path), false));
        GridProblemas->setItem(r, 1, item(kindText(p.kind), false));
        GridProblemas->setItem(r, 2, item(p.text(), false));
    }
    showRowsInView();
}

// The counter reads "shown of total", e.g. "12 de 40 municípios". The summary and chart are
// rebuilt from the rows in view, so they follow the filters, and the first summary row is set in
// bold.
void TFormPanorama::showRowsInView() {
    const std::vector<const Row*> rows = filter_->rowsInView();
    LabelContador->setText(QStringLiteral("%1 de %2 municípios").arg(rows.size()).arg(cycle_.rows.size()));
    const std::vector<Summary> summaries = summarize(rows);
    const auto& cols = summaryColumns();
    const QChar separator = num::decimalSeparator();
    GridResumo->setRowCount(static_cast<int>(summaries.size()));
    for (int r = 0; r < static_cast<int>(summaries.size()); ++r) {
        const Summary& s = summaries[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
            // Every summary column other than a text column is aligned as a number.
            QTableWidgetItem* i = item(summaryCellText(s, c, separator),
                                       cols[static_cast<size_t>(c)].type != SummaryColumn::Type::Text);
            if (r == 0) {
                QFont bold = i->font();
                bold.setBold(true);
                i->setFont(bold);
            }
            GridResumo->setItem(r, c, i);
        }
    }
    chart_->showStates(summaries);
}

// Writes the whole cycle_, whatever the filters show; without an opened folder there is nothing to
// write.
void TFormPanorama::SpBtnExcelClick() {
    if (folder_.isEmpty()) {
        dialogs().information(QStringLiteral("Abra primeiro uma pasta com os pacotes do ciclo."));
        return;
    }
    // The proposal sits beside the folder read and takes its name: a folder "ciclo3" gives
    // "Panorama ciclo3.xlsx" in its parent.
    const QFileInfo read(folder_);
    const QString proposal =
        read.absoluteDir().filePath(QStringLiteral("Panorama %1.xlsx").arg(read.fileName()));
    QString path = dialogs().saveFile(QStringLiteral("Excel"),
                                      QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"), proposal);
    if (path.isEmpty())
        return;
    // A name without an extension gets one, unless it names something already there: that is
    // replaced, if it is a file, or refused as what it is (a folder, a device...).
    if (const QFileInfo answered(path);
        answered.suffix().isEmpty() && !answered.exists() && !answered.isSymLink())
        path += QStringLiteral(".xlsx");
    // outputRefusal receives the read folder as well; any text it returns stops the export before
    // anything is written.
    if (const QString refusal = outputRefusal(path, {folder_}); !refusal.isEmpty())
        throw KorvaError(QStringLiteral("A planilha não foi gravada: %1.").arg(refusal));
    {
        // The busy cursor is limited to the write, so the confirmation appears with the normal
        // cursor.
        BusyCursor busy;
        writeWorkbook(path, cycle_);
    }
    dialogs().information(QStringLiteral("Planilha gravada em %1.").arg(quotedPath(path)));
}

void TFormPanorama::SpBtnFecharClick() {
    close();
}

// A state change reuses the class handler, which reads both combos, so either change applies both
// filters at once.
void TFormPanorama::ComboBoxUFChange() {
    ComboBoxClasseChange();
}

void TFormPanorama::ComboBoxClasseChange() {
    // Index 0 ("Todas") means no restriction in both combos. Class index k selects kRisks[k-1],
    // matching the order the items were added in build.
    const QString state = ComboBoxUF->currentIndex() > 0 ? ComboBoxUF->currentText() : QString();
    const int classIndex = ComboBoxClasse->currentIndex();
    filter_->setFilter(state, classIndex > 0 ? std::optional<results::Risk>(
                                                   results::kRisks[static_cast<size_t>(classIndex - 1)])
                                             : std::nullopt);
    showRowsInView();
}

} // namespace korva
