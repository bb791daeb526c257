/*
 * Lets the user type the entered counts of one stratum block by block and stores them as block
 * results. load reads the stratum's neighbourhoods from the block definition table and the stored
 * block results, merges them through results::blockLines into BlockGridModel rows, and rewrites
 * the situation line. Typing into a count cell marks its row pending; storePending validates that
 * row and writes it. The grid calls storePending through leavingRow when the cursor changes row.
 * The page calls it before changing stratum, adding a block, saving, or hiding the tab. After each
 * store or removal, the data entry page's refreshBlockStrata is called.
 */
#include "ui/results/PorQuarteiraoPage.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/sampling/BlockSelection.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/survey/BlockResults.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/results/EntradaDadosPage.h"
#include "ui/results/ResultsLook.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <array>

namespace korva {

using results::kEnteredCounts;

// ---- The grid of a stratum's blocks

// One line a block: its item, neighbourhood and number, the thirteen counts as typed, where the
// stored row came from and whether the block is in the lists.
class BlockGridModel : public QAbstractTableModel, public GridColumnList {
public:
    // Column layout: 0 item, 1 neighbourhood, 2 block, then the counts, then origin, then note.
    // With thirteen counts, the counts take columns 3–15, origin is 16 and the note is 17.
    static constexpr int kFirstCount = 3;
    static constexpr int kOrigin = kFirstCount + kEnteredCounts;
    static constexpr int kNote = kOrigin + 1;

    // texts keep what was typed even when it is invalid, so a rejected row still shows its entry
    // until it is corrected or reloaded.
    struct Row {
        results::BlockLine line;
        std::array<QString, kEnteredCounts> texts; // as typed, or as stored
        bool pending = false;                      // typed into and not stored
    };

    explicit BlockGridModel(QObject* parent) : QAbstractTableModel(parent) {
        columns_ = {{col::Item, QStringLiteral("Item"), 36, {}, true},
                    {col::Bairro, QStringLiteral("Bairro"), 130, {}, true},
                    {col::Quarteirao, QStringLiteral("Quarteirão"), 70, {}, true}};
        // The counts as the results grid heads them, in their order.
        const QList<GridColumn> results = resultColumns();
        // Count columns are copied from resultColumns() in the order of enteredCountColumns, so
        // titles and widths match the results grid. A field not found there is skipped, and the
        // Q_ASSERT then fails in debug builds.
        for (const char* field : results::enteredCountColumns())
            for (const GridColumn& c : results)
                if (c.field == QLatin1String(field))
                    columns_.append(c);
        Q_ASSERT(columns_.size() == kOrigin);
        columns_.append({col::Origem, QStringLiteral("Origem"), 90, {}, true});
        // No field: the note is computed in text(), not read from a stored column.
        columns_.append({QString(), QStringLiteral("Observação"), 270, {}, true});
    }

    const QList<GridColumn>& columns() const override { return columns_; }
    // Maps a grid column to a count index. Column 3 gives 0; columns 0–2, origin and note give -1.
    static int countOf(int column) {
        return column >= kFirstCount && column < kOrigin ? column - kFirstCount : -1;
    }

    // Stored counts are shown through QString::number, so a stored zero reads "0" while a row with
    // no stored result starts empty.
    static std::array<QString, kEnteredCounts> textsOf(const results::StratumCounts& counts) {
        std::array<QString, kEnteredCounts> texts;
        for (int i = 0; i < kEnteredCounts; ++i)
            texts[i] = QString::number(results::enteredCount(counts, i));
        return texts;
    }

    // Rebuilds every row, and clears pending on every row: any typing not yet stored is dropped.
    void setLines(const QList<results::BlockLine>& lines) {
        beginResetModel();
        rows_.clear();
        for (const results::BlockLine& line : lines)
            rows_.append({line,
                          line.stored ? textsOf(line.stored->counts) : std::array<QString, kEnteredCounts>{},
                          false});
        endResetModel();
    }
    // A new row starts with empty counts and no stored result. It becomes pending only once a
    // count is typed.
    void appendLine(const results::BlockLine& line) {
        const int at = static_cast<int>(rows_.size());
        beginInsertRows({}, at, at);
        rows_.append({line, {}, false});
        endInsertRows();
    }
    const QList<Row>& rows() const { return rows_; }
    Row& rowAt(int row) { return rows_[row]; }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    // Returns the first pending row.
    int pendingRow() const {
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r].pending)
                return r;
        return -1;
    }
    // Rows are keyed by item and block number, not by neighbourhood name. This is why
    // repeatedItemNote warns when two neighbourhoods share an item.
    int findLine(long long item, const QString& block) const {
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r].line.item == item && rows_[r].line.block == block)
                return r;
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const Row& row = rows_[index.row()];
        const int column = index.column();
        switch (role) {
        // Display and edit share one text, so an editor opens on exactly what the cell shows.
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(row, column);
        case Qt::TextAlignmentRole:
            return QVariant(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            // The block's name and notes are shown, not typed: silver.
            return columns_[column].readOnly ? QVariant(QColor(192, 192, 192)) : QVariant();
        case Qt::ForegroundRole:
            return column == kNote ? QVariant(QColor(128, 0, 0)) : QVariant();
        case Qt::ToolTipRole:
            // Where the counts came from and the note are longer than their columns: whole on hover.
            if (column == kOrigin || column == kNote)
                if (const QString t = text(row, column); !t.isEmpty())
                    return t;
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const int count = countOf(index.column());
        // Only the edit role on a count column is accepted. Values are not checked here;
        // storePending checks them.
        if (!index.isValid() || role != Qt::EditRole || count < 0)
            return false;
        Row& row = rows_[index.row()];
        const QString text = value.toString();
        // An unchanged text leaves the row clean, so opening and closing a cell without typing
        // marks nothing pending.
        if (row.texts[count] == text)
            return false;
        row.texts[count] = text;
        row.pending = true;
        rowChanged(index.row());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only the count columns can be edited.
        if (countOf(index.column()) >= 0)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
            return columns_[section].title;
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        return {};
    }

private:
    static QString text(const Row& row, int column) {
        if (const int count = countOf(column); count >= 0)
            return row.texts[count];
        switch (column) {
        case 0:
            return QString::number(row.line.item);
        case 1:
            return row.line.neighbourhood;
        case 2:
            return row.line.block;
        case kOrigin:
            return row.line.stored ? row.line.stored->origin : QString();
        // Listed blocks have no note. An unlisted block with no neighbourhood name has an item
        // that no neighbourhood of the stratum has; otherwise the block was drawn again in the
        // field.
        case kNote:
            if (row.line.listed)
                return {};
            return row.line.neighbourhood.isEmpty()
                       ? QStringLiteral("Fora da lista: nenhum bairro do estrato tem este item")
                       : QStringLiteral("Fora da lista: sorteado de novo no campo");
        default:
            return {};
        }
    }

    QList<GridColumn> columns_;
    QList<Row> rows_;
};

namespace {

// The cells take what a count holds: digits, no minus sign.
class BlockCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new CellEditor(parent, store::ColumnType::Integer, true, {});
        editor->setFrame(false);
        return editor;
    }
    // Writes back only when the editor text was modified, so tabbing through a cell never reaches
    // setData.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->isModified())
            model->setData(index, line->text(), Qt::EditRole);
    }
};

} // namespace

// Leaving a row stores it; when it cannot be stored, the grid stays on it.
class BlockGrid : public QTableView {
public:
    explicit BlockGrid(QWidget* parent) : QTableView(parent) {
        setHorizontalHeader(new GroupedHeader(this));
        setItemDelegate(new BlockCellDelegate(this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        // A single click on a selected cell does not open an editor; typing, a double click or the
        // edit key does.
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
        verticalHeader()->hide();
    }

    // Stores the row being left; false when it could not be stored.
    std::function<bool()> leavingRow;

    // What was typed into the open cell goes into its row.
    void commitEditor() {
        // The open cell's text must reach the model before pendingRow is read, or a count still in
        // its editor would be neither marked nor stored.
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    // The base call runs first, so the cursor has already moved when leavingRow runs. Moves within
    // one row, and moves from or to no cell, store nothing.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        if (returning_ || !leavingRow || !previous.isValid() || !current.isValid() ||
            current.row() == previous.row())
            return;
        // On failure the cursor is put back. returning_ stops that move from calling leavingRow
        // again.
        if (!leavingRow()) {
            returning_ = true;
            setCurrentIndex(previous);
            returning_ = false;
        }
    }

private:
    bool returning_ = false;
};

// ---- The page

namespace {

// The neighbourhoods of a stratum as stored, in stored order, with the blocks of their lists.
QList<results::ListedNeighbourhood> neighbourhoodsOf(const QString& stratum) {
    // Opens the whole block definition table and keeps only the rows whose Estrato text equals the
    // stratum string, in stored order.
    store::Cursor def(*dm().ADOConnection1, QStringLiteral("DefQuartPorQuarteirao"));
    def.setTableName(table::DefinicaoQuart);
    def.open();
    const int estrato = def.columnIndex(col::Estrato);
    const int item = def.columnIndex(col::Item);
    const int bairro = def.columnIndex(col::Bairro);
    const int list = def.columnIndex(col::QuarteiroesATrabalhar);
    QList<results::ListedNeighbourhood> out;
    for (int row = 0; row < def.rowCount(); ++row)
        if (def.rowText(row, estrato) == stratum)
            out.append({def.rowValue(row, item).toLongLong(), def.rowText(row, bairro),
                        sampling::blocksOfList(def.rowText(row, list))});
    return out;
}

// Two neighbourhoods of one item put their blocks under one key: the user is told which.
QString repeatedItemNote(const QList<results::ListedNeighbourhood>& neighbourhoods) {
    // Reports only the first repeated item found. The text starts with a space so it can be
    // appended to the situation line.
    QHash<long long, QString> nameOfItem;
    for (const results::ListedNeighbourhood& n : neighbourhoods) {
        if (const auto first = nameOfItem.constFind(n.item); first != nameOfItem.cend())
            return QStringLiteral(" Os bairros \"%1\" e \"%2\" têm o mesmo item (%3): os resultados de um "
                                  "quarteirão de mesmo número nos dois se confundem. Corrija o item em "
                                  "\"Definição de quarteirões\".")
                .arg(num::excerpt(*first), num::excerpt(n.name))
                .arg(n.item);
        nameOfItem.insert(n.item, n.name);
    }
    return {};
}

QString blocksText(qsizetype n) {
    // The singular form is used only for exactly one block.
    return n == 1 ? QStringLiteral("1 quarteirão") : QStringLiteral("%1 quarteirões").arg(n);
}

} // namespace

PorQuarteiraoPage::PorQuarteiraoPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    buildLayout();
    // The grid stays on the row when this returns false, that is, when runHandler reports that
    // storePending did not succeed.
    GridQuarteiroes->leavingRow = [this] { return runHandler([this] { storePending(); }); };
    onClick(SpBtnAcrescentarQuart, this, &PorQuarteiraoPage::SpBtnAcrescentarQuartClick);
    onClick(SpBtnGravarQuart, this, &PorQuarteiraoPage::SpBtnGravarQuartClick);
    onClick(SpBtnExcluirQuart, this, &PorQuarteiraoPage::SpBtnExcluirQuartClick);
    onClick(SpBtnFormularioCampo, this, &PorQuarteiraoPage::SpBtnFormularioCampoClick);
    onClick(SpBtnImportarCampo, this, &PorQuarteiraoPage::SpBtnImportarCampoClick);
    // activated fires only on a user's pick. fillStrataChoice also blocks signals while it refills
    // the combo.
    connect(ComboBoxEstratoQuart, &QComboBox::activated, this,
            [this](int index) { runHandler([this, index] { ComboBoxEstratoQuartClick(index); }); });
    connect(&frame_, &WorkWindow::sheetShown, this, [this](QWidget* sheet) {
        if (sheet == frame_.TabSheetPorQuarteirao)
            runHandler([this] { TabSheetPorQuarteiraoShow(); });
    });
    // The Hide event is caught in eventFilter, so leaving the tab stores the pending row.
    frame_.TabSheetPorQuarteirao->installEventFilter(this);
    // At program end nothing pending is stored.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { ending_ = true; });
}

PorQuarteiraoPage::~PorQuarteiraoPage() = default;

void PorQuarteiraoPage::buildLayout() {
    QWidget* sheet = frame_.TabSheetPorQuarteirao;
    const QFont bold = look::tahoma(8, true);

    LabelEstratoQuart = new QLabel(sheet);
    LabelEstratoQuart->setObjectName(QStringLiteral("LabelEstratoQuart"));
    LabelEstratoQuart->setGeometry(8, 8, 560, 26);
    LabelEstratoQuart->setFont(look::tahoma(10, true));
    LabelEstratoQuart->setContentsMargins(8, 0, 8, 0);
    LabelEstratoQuart->setAutoFillBackground(true);
    look::setBackground(LabelEstratoQuart, look::teal());
    look::setTextColour(LabelEstratoQuart, Qt::white);
    look::label(sheet, QStringLiteral("Estrato :"), 600, 13, bold);
    ComboBoxEstratoQuart = new QComboBox(sheet);
    ComboBoxEstratoQuart->setObjectName(QStringLiteral("ComboBoxEstratoQuart"));
    ComboBoxEstratoQuart->setGeometry(660, 9, 80, 24);

    LabelSituacaoQuart = new QLabel(sheet);
    LabelSituacaoQuart->setObjectName(QStringLiteral("LabelSituacaoQuart"));
    LabelSituacaoQuart->setGeometry(8, 38, 809, 32);
    LabelSituacaoQuart->setWordWrap(true);
    LabelSituacaoQuart->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    model_ = new BlockGridModel(this);
    GridQuarteiroes = new BlockGrid(sheet);
    GridQuarteiroes->setObjectName(QStringLiteral("GridQuarteiroes"));
    GridQuarteiroes->setGeometry(8, 72, 809, 206);
    GridQuarteiroes->setModel(model_);
    for (int i = 0; i < model_->columns().size(); ++i)
        GridQuarteiroes->setColumnWidth(i, model_->columns()[i].width);
    results::moneyGreenBase(GridQuarteiroes);
    GridQuarteiroes->verticalHeader()->setDefaultSectionSize(GridQuarteiroes->fontMetrics().height() + 6);

    // A block not in the lists: its neighbourhood and its number.
    const int y = 288;
    look::label(sheet, QStringLiteral("Bairro :"), 8, y + 4);
    ComboBoxBairroQuart = new QComboBox(sheet);
    ComboBoxBairroQuart->setObjectName(QStringLiteral("ComboBoxBairroQuart"));
    ComboBoxBairroQuart->setGeometry(56, y, 210, 24);
    look::label(sheet, QStringLiteral("Quarteirão :"), 276, y + 4);
    EditQuarteiraoNovo = new QLineEdit(sheet);
    EditQuarteiraoNovo->setObjectName(QStringLiteral("EditQuarteiraoNovo"));
    EditQuarteiraoNovo->setGeometry(346, y, 70, 24);
    const store::TableDef* blocks = store::findTable(table::ResultadosQuarteirao);
    // Typed block numbers are limited to the size of the block column in the block results table.
    EditQuarteiraoNovo->setMaxLength(blocks->columns[blocks->columnIndex(col::Quarteirao)].size);
    SpBtnAcrescentarQuart = new SpeedButton(sheet, QStringLiteral("SpBtnAcrescentarQuart"),
                                            QStringLiteral("Acrescentar quarteirão"), QStringLiteral("novo"));
    SpBtnAcrescentarQuart->setToolTip(QStringLiteral(
        "Acrescenta um quarteirão que não está na lista do bairro (sorteado de novo no campo)"));
    SpBtnAcrescentarQuart->setGeometry(424, y - 7, 176, 38);
    SpBtnGravarQuart = new SpeedButton(sheet, QStringLiteral("SpBtnGravarQuart"), QStringLiteral("Gravar"),
                                       QStringLiteral("gravar"));
    SpBtnGravarQuart->setGeometry(610, y - 7, 100, 38);
    SpBtnExcluirQuart = new SpeedButton(sheet, QStringLiteral("SpBtnExcluirQuart"), QStringLiteral("Excluir"),
                                        QStringLiteral("excluir"));
    SpBtnExcluirQuart->setToolTip(QStringLiteral("Excluir os resultados do quarteirão"));
    SpBtnExcluirQuart->setGeometry(716, y - 7, 100, 38);

    // The field form for phones, and what the phones collected.
    SpBtnFormularioCampo =
        new SpeedButton(sheet, QStringLiteral("SpBtnFormularioCampo"), QStringLiteral("Formulário de campo"),
                        QStringLiteral("relatorio"));
    SpBtnFormularioCampo->setToolTip(QStringLiteral(
        "Grava o formulário do levantamento para celulares (ODK Collect, KoBoToolbox, Enketo)"));
    SpBtnFormularioCampo->setGeometry(8, y + 40, 200, 38);
    SpBtnImportarCampo =
        new SpeedButton(sheet, QStringLiteral("SpBtnImportarCampo"),
                        QStringLiteral("Importar resultados de campo"), QStringLiteral("pasta"));
    SpBtnImportarCampo->setToolTip(
        QStringLiteral("Lê as submissões dos celulares (uma pasta delas ou o CSV exportado do servidor)"));
    SpBtnImportarCampo->setGeometry(216, y + 40, 250, 38);
}

bool PorQuarteiraoPage::eventFilter(QObject* watched, QEvent* event) {
    // Only non-spontaneous hides are handled, such as switching to another tab, not hides sent by
    // the window system. Once quitting has begun, nothing is stored.
    if (watched == frame_.TabSheetPorQuarteirao && event->type() == QEvent::Hide && !event->spontaneous() &&
        !ending_)
        runHandler([this] { TabSheetPorQuarteiraoHide(); });
    // The event is always passed on.
    return QObject::eventFilter(watched, event);
}

// ---- The stratum worked on

QString PorQuarteiraoPage::chosenStratum() const {
    // This may differ from stratum_, which is the stratum currently loaded into the grid.
    return ComboBoxEstratoQuart->currentText();
}

// The plan's strata; the one shown stays chosen while it is there.
void PorQuarteiraoPage::fillStrataChoice() {
    store::Cursor* plan = dm().ADOTablePlanoAmostral;
    QStringList strata;
    const int column = plan->findColumn(col::Estrato);
    // Each stratum is listed once, in the order it first appears in the plan.
    for (int row = 0; row < plan->rowCount(); ++row)
        if (const QString s = plan->rowText(row, column); !strata.contains(s))
            strata << s;
    // Signals are blocked so that refilling the combo does not trigger ComboBoxEstratoQuartClick.
    const QSignalBlocker block(ComboBoxEstratoQuart);
    ComboBoxEstratoQuart->clear();
    ComboBoxEstratoQuart->addItems(strata);
    // If stratum_ is no longer in the plan, indexOf gives -1 and the first stratum is chosen. With
    // no strata the combo stays empty, and load then sees an empty stratum.
    ComboBoxEstratoQuart->setCurrentIndex(std::max(0, static_cast<int>(strata.indexOf(stratum_))));
}

void PorQuarteiraoPage::load() {
    stratum_ = chosenStratum();
    QList<results::ListedNeighbourhood> neighbourhoods;
    QList<results::BlockResult> stored;
    if (!stratum_.isEmpty()) {
        neighbourhoods = neighbourhoodsOf(stratum_);
        // The stratum number is compared as text: stratum 3 matches "3" but would not match "03".
        for (const results::BlockResult& r : results::readBlockResults(*dm().ADOConnection1))
            if (QString::number(r.stratum) == stratum_)
                stored.append(r);
    }
    // Cursor position is remembered before the reset. The column is raised to the first count
    // column at least.
    const int shownRow = GridQuarteiroes->currentIndex().row();
    const int shownColumn = std::max(BlockGridModel::kFirstCount, GridQuarteiroes->currentIndex().column());
    model_->setLines(results::blockLines(neighbourhoods, stored));
    // The row is clamped to the last row: row 7 after a reload to 5 rows becomes row 4. The reset
    // leaves no valid previous index, so this move does not call leavingRow.
    if (shownRow >= 0 && model_->rowCount() > 0)
        GridQuarteiroes->setCurrentIndex(
            model_->index(std::min(shownRow, model_->rowCount() - 1), shownColumn));

    // Each neighbourhood item carries [item, name], which SpBtnAcrescentarQuartClick reads back.
    ComboBoxBairroQuart->clear();
    for (const results::ListedNeighbourhood& n : neighbourhoods)
        ComboBoxBairroQuart->addItem(QStringLiteral("%1 - %2").arg(n.item).arg(n.name),
                                     QVariantList{n.item, n.name});
    neighbourhoodsNote_ = repeatedItemNote(neighbourhoods);
    showSituation();
}

void PorQuarteiraoPage::showSituation() {
    if (stratum_.isEmpty()) {
        LabelEstratoQuart->setText(QStringLiteral("Resultados por quarteirão"));
        LabelSituacaoQuart->setText(QStringLiteral("Nenhum estrato: crie um no Plano amostral."));
        return;
    }
    LabelEstratoQuart->setText(QStringLiteral("Resultados por quarteirão do estrato %1").arg(stratum_));
    const QList<BlockGridModel::Row>& rows = model_->rows();
    // Counts rows with a stored result, e.g. "5 quarteirões, 2 com resultados."
    const qsizetype stored =
        std::count_if(rows.begin(), rows.end(), [](const BlockGridModel::Row& r) { return r.line.stored; });
    QString text;
    if (rows.isEmpty())
        text = QStringLiteral("O estrato %1 não tem quarteirões a trabalhar: calcule seus bairros em "
                              "\"Definição de quarteirões\".")
                   .arg(stratum_);
    else
        text = QStringLiteral("%1, %2 com resultados.").arg(blocksText(rows.size())).arg(stored);
    // The second sentence depends only on whether any block of the stratum has stored results.
    text += stored > 0
                ? QStringLiteral(" O \"Cálculo\" grava as somas dos quarteirões como contagens do estrato.")
                : QStringLiteral(" Sem resultados por quarteirão, o estrato fica com as contagens "
                                 "digitadas em \"Entrada de dados\".");
    LabelSituacaoQuart->setText(text + neighbourhoodsNote_);
}

// ---- Handlers

void PorQuarteiraoPage::TabSheetPorQuarteiraoShow() {
    fillStrataChoice();
    // A row that could not be stored stays as typed.
    if (model_->pendingRow() < 0 || chosenStratum() != stratum_)
        load();
    else
        showSituation();
}

void PorQuarteiraoPage::TabSheetPorQuarteiraoHide() {
    storePending();
}

void PorQuarteiraoPage::ComboBoxEstratoQuartClick(int index) {
    const QString chosen = ComboBoxEstratoQuart->itemText(index);
    if (chosen == stratum_)
        return;
    try {
        storePending();
    } catch (const KorvaError&) {
        // If the store fails, the combo returns to the loaded stratum without a signal, and the
        // error is rethrown so load never runs.
        const QSignalBlocker block(ComboBoxEstratoQuart);
        ComboBoxEstratoQuart->setCurrentIndex(ComboBoxEstratoQuart->findText(stratum_));
        throw;
    }
    load();
}

void PorQuarteiraoPage::storePending() {
    // The open cell is committed first, so a count still in its editor is stored too.
    GridQuarteiroes->commitEditor();
    const int r = model_->pendingRow();
    if (r < 0)
        return;
    BlockGridModel::Row& row = model_->rowAt(r);
    results::BlockResult block;
    block.stratum = stratum_.toLongLong();
    block.item = row.line.item;
    block.block = row.line.block;
    // The origin is derived through results::typedOrigin from the row's previous origin, or from
    // an empty string for a new block.
    block.origin = results::typedOrigin(row.line.stored ? row.line.stored->origin : QString());
    bool typed = false;
    for (int i = 0; i < kEnteredCounts; ++i) {
        const QString text = row.texts[i].trimmed();
        // An empty cell is skipped, leaving that count as a new BlockResult holds it.
        if (text.isEmpty())
            continue;
        typed = true;
        // The first invalid or negative count throws before anything is written. The row stays
        // pending with its texts, and leavingRow keeps the cursor on it.
        if (!num::isValidInt(text) || num::parseInt(text) < 0)
            throw KorvaError(QStringLiteral("O quarteirão (%1) tem '%2' em '%3': uma contagem é um número "
                                            "inteiro de 0 a 2147483647. Nada dele foi gravado.")
                                 .arg(results::blockName(block), num::excerpt(text),
                                      model_->columns()[BlockGridModel::kFirstCount + i].heading()));
        results::enteredCount(block.counts, i) = num::parseInt(text);
    }
    // Everything typed into a block without results was erased again: nothing to store.
    if (!typed && !row.line.stored) {
        row.pending = false;
        return;
    }
    results::storeBlockResults(*dm().ADOConnection1, {block});
    row.line.stored = block;
    // The texts are rewritten from the stored counts: a typed " 7 " now shows "7".
    row.texts = BlockGridModel::textsOf(block.counts);
    row.pending = false;
    model_->rowChanged(r);
    // The data entry page is told of the change, and the situation line is recounted.
    frame_.entradaDados->refreshBlockStrata();
    showSituation();
}

void PorQuarteiraoPage::SpBtnGravarQuartClick() {
    storePending();
}

// A block not in the lists, drawn again in the field: a row of its own under its neighbourhood,
// stored once its counts are typed.
void PorQuarteiraoPage::SpBtnAcrescentarQuartClick() {
    // Any pending row is stored first. If that fails, nothing is added.
    storePending();
    if (stratum_.isEmpty())
        throw KorvaError(QStringLiteral("Nenhum estrato: crie um no Plano amostral."));
    if (ComboBoxBairroQuart->currentIndex() < 0)
        throw KorvaError(QStringLiteral("O estrato %1 não tem bairros: defina-os em \"Definição de "
                                        "quarteirões\" antes de acrescentar um quarteirão.")
                             .arg(stratum_));
    const QString block = EditQuarteiraoNovo->text().trimmed();
    if (block.isEmpty())
        throw KorvaError(QStringLiteral("Digite o número do quarteirão a acrescentar."));
    const QVariantList chosen = ComboBoxBairroQuart->currentData().toList();
    const long long item = chosen.value(0).toLongLong();
    const QString neighbourhood = chosen.value(1).toString();
    // A block already in the grid under the same item and number is not added twice. The cursor is
    // moved onto it before the error.
    if (const int r = model_->findLine(item, block); r >= 0) {
        GridQuarteiroes->setCurrentIndex(model_->index(r, BlockGridModel::kFirstCount));
        throw KorvaError(QStringLiteral("O quarteirão %1 do bairro \"%2\" já está na grade (linha %3).")
                             .arg(num::excerpt(block), num::excerpt(neighbourhood))
                             .arg(r + 1));
    }
    // Added as not listed and with no stored result. It is stored only once counts are typed into
    // it.
    model_->appendLine({item, neighbourhood, block, false, std::nullopt});
    EditQuarteiraoNovo->clear();
    // The previous row was stored at the start, so this move stores nothing.
    GridQuarteiroes->setCurrentIndex(model_->index(model_->rowCount() - 1, BlockGridModel::kFirstCount));
    showSituation();
}

// The results of the current block go (after the confirmation); a block not in the lists leaves
// the grid with them.
void PorQuarteiraoPage::SpBtnExcluirQuartClick() {
    GridQuarteiroes->commitEditor();
    const int r = GridQuarteiroes->currentIndex().row();
    if (r < 0)
        return;
    // A copy is taken because load replaces every row.
    const BlockGridModel::Row row = model_->rowAt(r);
    // A listed block with nothing stored and nothing typed has no results to remove.
    if (!row.pending && !row.line.stored && row.line.listed) {
        dialogs().information(
            QStringLiteral("O quarteirão %1 do bairro de item %2 não tem resultados a excluir.")
                .arg(num::excerpt(row.line.block))
                .arg(row.line.item));
        return;
    }
    if (!dialogs().confirm(QStringLiteral("Deletar este registro?")))
        return;
    // Typed counts are dropped, not stored, whichever case follows.
    model_->rowAt(r).pending = false;
    // Only stored results are removed from the database. An unlisted row that was never stored
    // simply disappears in the reload.
    if (row.line.stored)
        results::removeBlockResult(*dm().ADOConnection1, stratum_.toLongLong(), row.line.item,
                                   row.line.block);
    load();
    frame_.entradaDados->refreshBlockStrata();
}

} // namespace korva
