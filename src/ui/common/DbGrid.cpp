/*
 * Shows a store cursor's rows in a QTableView. CursorModel is both the table model and a link on
 * the cursor: it maps grid columns to cursor columns by field name and turns cursor notifications
 * into repaints, resets and a reloaded signal. DBGrid answers reloaded by moving its current cell
 * to the cursor's row, and moves the cursor when the user picks another row. Cell editing goes
 * through CellDelegate and CellEditor: the first changing key starts the row's edit, and writeCell
 * stores the text when the editor commits or when the model calls the pushEditor hook.
 * GroupedHeader draws stacked captions over runs of columns, and DBNavigator moves the cursor with
 * four buttons.
 */
#include "ui/common/DbGrid.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "ui/common/Controls.h"
#include "ui/common/Handler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace korva {

// ---- CursorModel

CursorModel::~CursorModel() {
    // The model is registered on the bound cursor and must leave it before it is destroyed.
    if (cursor())
        cursor()->removeLink(this);
}

void CursorModel::bind(store::DataSource* source, QList<GridColumn> columns) {
    if (cursor())
        cursor()->removeLink(this);
    beginResetModel();
    source_ = source;
    columns_ = std::move(columns);
    shownRows_ = rowCount();
    // recNo counts from 1 and 0 means no row, so this holds a 0-based row or -1. recordChanged
    // later compares against these two values to tell a move from rows coming or going.
    shownCurrent_ = cursor() ? cursor()->recNo() - 1 : -1;
    endResetModel();
    if (cursor())
        cursor()->addLink(this);
    // Lets the grid put its current cell on the cursor's row straight after binding.
    emit reloaded();
}

int CursorModel::rowCount(const QModelIndex& parent) const {
    // This is a flat table, so child indexes have no rows. A closed cursor shows none.
    return parent.isValid() || !cursor() || !cursor()->isOpen() ? 0 : cursor()->rowCount();
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int CursorModel::cursorColumn(int gridColumn) const {
    if (!cursor() || gridColumn < 0 || gridColumn >= columns_.size())
        return -1;
    // Looked up by field name on each call. Returns -1 for an out-of-range grid column or when
    // there is no cursor.
    return cursor()->findColumn(columns_[gridColumn].field);
}

QString CursorModel::cellLocked(int row, int gridColumn) const {
    if (!lock_ || gridColumn < 0 || gridColumn >= columns_.size())
        return {};
    // The lock callback receives the 0-based row and the column description. An empty reason means
    // the cell is free.
    return lock_(row, columns_[gridColumn]);
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole)
        return QVariant(static_cast<int>(alignment_));
    // A locked cell is silver, as shown fields are, and says why.
    if (index.isValid() && (role == Qt::ToolTipRole || role == Qt::BackgroundRole)) {
        const QString why = cellLocked(index.row(), index.column());
        if (why.isEmpty())
            return {};
        return role == Qt::ToolTipRole ? QVariant(why) : QVariant(QColor(192, 192, 192));
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int col = cursorColumn(index.column());
    // Display and edit roles both read the cursor's text, so an editor opens with what the cell
    // shows.
    return col < 0 ? QVariant() : QVariant(cursor()->rowText(index.row(), col));
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_[section].title.isEmpty() ? columns_[section].field : columns_[section].title;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    return {};
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every condition must hold. createEditor relies on this test having found the column in the
    // cursor.
    if (editable_ && index.isValid() && cursor() && !cursor()->isReadOnly() &&
        !columns_[index.column()].readOnly && cursorColumn(index.column()) >= 0 &&
        cellLocked(index.row(), index.column()).isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

void CursorModel::reset() {
    beginResetModel();
    shownRows_ = rowCount();
    shownCurrent_ = cursor() ? cursor()->recNo() - 1 : -1;
    endResetModel();
}

void CursorModel::recordChanged(int column) {
    const int row = cursor()->recNo() - 1;
    const int last = columnCount() - 1;
    if (column >= 0) {
        // The whole current row is repainted. reloaded is not emitted, so the current cell stays
        // where the user is typing.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, last));
        return;
    }
    // A move, a new row, a store or a cancel: only the former and the new current row change
    // unless rows came or went.
    if (rowCount() != shownRows_) {
        // Rows came or went, so the row indexes the view holds are stale and the model is reset.
        reset();
    } else {
        // For example, a move from recNo 3 to recNo 5 repaints rows 2 and 4. A former row of -1 is
        // skipped.
        for (int r : {shownCurrent_, row})
            if (r >= 0 && r < shownRows_)
                emit dataChanged(index(r, 0), index(r, last));
        shownCurrent_ = row;
    }
    emit reloaded();
}

void CursorModel::activeChanged() {
    reset();
    emit reloaded();
}

// ---- DBGrid

namespace {

// Characters a column takes while typing: digits and signs for whole numbers (no minus sign in a
// count), and the decimal separator and exponent for floating numbers.
bool takesChar(store::ColumnType type, bool count, QChar ch) {
    // This check comes first, so a count column refuses a minus sign even though its Integer type
    // would take it.
    if (count && ch == QLatin1Char('-'))
        return false;
    const bool digitOrSign = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+') ||
                             ch == QLatin1Char('-');
    if (type == store::ColumnType::Integer)
        return digitOrSign;
    if (type == store::ColumnType::Floating)
        return digitOrSign || ch == num::decimalSeparator() || ch == QLatin1Char('e') ||
               ch == QLatin1Char('E');
    return true;
}

bool& endingFlag() {
    // One flag for the whole program, set by the aboutToQuit connection made in the first DBGrid
    // constructor.
    static bool ending = false;
    return ending;
}

bool programEnding() {
    return endingFlag();
}

class CellDelegate : public QStyledItemDelegate {
    static constexpr const char* kLoaded = "korvaLoaded";

public:
    CellDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // Custom drawing goes on top of the default cell and receives the row counted from 1, as
        // recNo is.
        if (grid_->drawColumnCell())
            grid_->drawColumnCell()(painter, option.rect, grid_->cursorModel()->columns()[index.column()],
                                    index.row() + 1, option.state & QStyle::State_Selected);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const CursorModel* model = grid_->cursorModel();
        // The cursor column is not negative here: flags makes a cell editable only when its column
        // exists, and the view opens editors only on editable cells.
        const store::ColumnDef& column = model->cursor()->column(model->cursorColumn(index.column()));
        DBGrid* grid = grid_;
        auto* editor = new CellEditor(parent, column.type, model->columns()[index.column()].count,
                                      [grid] { grid->startEdit(); });
        editor->setFrame(false);
        if (column.type == store::ColumnType::Text)
            editor->setMaxLength(column.size);
        // The grid keeps this editor so pushEditor can write its text if the row is stored while
        // the cell is open.
        grid_->editorOpened(editor, index);
        return editor;
    }

    // The editor shows the cell's text once, when it opens: a row redrawn while the cell is typed
    // in (the first key starts the row's edit) must not replace what is being typed.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The dynamic property marks an editor that is already filled. Later repaints of its row
        // then leave the typed text alone.
        if (editor->property(kLoaded).toBool())
            return;
        editor->setProperty(kLoaded, true);
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // At program end nothing pending is stored (the windows lose their focus as they go).
        if (!line || !line->isModified() || programEnding())
            return;
        // On failure the editor stays modified, so pushEditor tries the same text again when the
        // row is stored.
        if (runHandler([&] { grid_->writeCell(index, line->text()); }))
            line->setModified(false);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Forgotten before deletion, so pushEditor never reaches a destroyed editor.
        grid_->editorClosed(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    DBGrid* grid_;
};

} // namespace

CellEditor::CellEditor(QWidget* parent, store::ColumnType type, bool count, std::function<void()> changing)
    : QLineEdit(parent), type_(type), count_(count), changing_(std::move(changing)) {}

void CellEditor::keyPressEvent(QKeyEvent* e) {
    const bool mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString t = e->text();
    // Only the first character of the key's text is tested, and only when it is printable and
    // typed without Ctrl, Alt or Meta.
    const QChar ch = !mods && !t.isEmpty() && t[0].isPrint() ? t[0] : QChar();
    if (!ch.isNull() && !takesChar(type_, count_, ch)) {
        QApplication::beep();
        return;
    }
    // Pasted or cut text is not filtered here; writeCell checks a count's minus sign when the cell
    // is written.
    const bool changes = !ch.isNull() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                         e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
    // If startEdit fails, the key is dropped, so the cell never shows a change the row could not
    // take.
    if (changes && changing_ && !runHandler(changing_))
        return;
    QLineEdit::keyPressEvent(e);
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new CursorModel(this)) {
    setHorizontalHeader(new GroupedHeader(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid starts read-only; setReadOnly(false) turns on the edit triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    connect(model_, &CursorModel::reloaded, this, &DBGrid::followCursor);
    model_->pushEditor = [this] { pushEditor(); };
    // The static is initialized only once, so however many grids are built there is one
    // aboutToQuit connection.
    static const bool watching = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { endingFlag() = true; });
        return true;
    }();
    (void)watching;
}

void DBGrid::bind(store::DataSource* source, QList<GridColumn> columns) {
    model_->bind(source, std::move(columns));
    for (int i = 0; i < model_->columns().size(); ++i)
        setColumnWidth(i, model_->columns()[i].width);
    // The header is measured again because its height depends on the column groups just bound.
    horizontalHeader()->updateGeometry();
    updateGeometries();
}

void DBGrid::setReadOnly(bool readOnly) {
    model_->setEditable(!readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed);
}

// The current cell follows the cursor's current row.
void DBGrid::followCursor() {
    store::Cursor* c = model_->cursor();
    if (!c)
        return;
    // Marks the moves made here so currentChanged does not send them back to the cursor.
    following_ = true;
    const int row = c->recNo() - 1;
    // Keeps the user's column. max turns the -1 column of an invalid index into 0.
    const int column = std::max(0, currentIndex().column());
    if (row >= 0)
        setCurrentIndex(model_->index(row, column));
    else
        setCurrentIndex(QModelIndex());
    following_ = false;
}

// Making another row current moves the cursor there, which stores a pending row; when that
// fails the grid stays on the cursor's row.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    store::Cursor* c = model_->cursor();
    if (following_ || !c || !current.isValid() || current.row() + 1 == c->recNo())
        return;
    if (!runHandler([&] { c->setRecNo(current.row() + 1); }))
        followCursor();
}

void DBGrid::startEdit() {
    store::Cursor* c = model_->cursor();
    // A pending edit or insert is left alone, so every changing key can call this.
    if (c && c->isOpen() && !c->isReadOnly() && !c->isEditing())
        c->edit();
}

void DBGrid::writeCell(const QModelIndex& index, const QString& text) {
    store::Cursor* c = model_->cursor();
    const int column = model_->cursorColumn(index.column());
    if (!c || column < 0)
        return;
    // A count pasted with a minus sign is refused as its key is.
    const GridColumn& shown = model_->columns()[index.column()];
    if (shown.count && text.contains(QLatin1Char('-')))
        throw KorvaError(
            QStringLiteral("O campo '%1' não aceita números negativos: contagens de imóveis e de "
                           "recipientes são zero ou mais.")
                .arg(shown.heading()));
    // A cell of another row first moves the cursor there (recNo = row + 1), which stores any
    // pending row.
    if (c->recNo() != index.row() + 1)
        c->setRecNo(index.row() + 1);
    startEdit();
    c->setText(column, text);
}

void DBGrid::editorOpened(QLineEdit* editor, const QModelIndex& index) {
    editor_ = editor;
    editIndex_ = index;
}

void DBGrid::editorClosed(QWidget* editor) {
    if (editor_ == editor)
        editor_ = nullptr;
}

// The row is being stored: what was typed into the open cell goes with it (a text the column
// refuses stops the store).
void DBGrid::pushEditor() {
    if (!editor_ || !editor_->isModified() || !editIndex_.isValid())
        return;
    QLineEdit* editor = editor_;
    // writeCell throws on a refused text. The editor then stays modified and open, and the
    // exception stops the store.
    writeCell(editIndex_, editor->text());
    editor->setModified(false);
    // Closed with no hint, so nothing is committed again and the view does not move to another
    // cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString GridColumn::heading() const {
    QStringList parts;
    // For example, groups G and A over the title A1 give the heading "G / A1".
    const QString own = title.isEmpty() ? field : title;
    for (const QString& group : groups)
        if (!own.startsWith(group)) // "A" above "A1" adds nothing
            parts << group;
    parts << own;
    return parts.join(QStringLiteral(" / "));
}

// ---- GroupedHeader

GroupedHeader::GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
}

const QList<GridColumn>* GroupedHeader::columns() const {
    // A model without a column list gets a plain header.
    const auto* m = dynamic_cast<const GridColumnList*>(model());
    return m ? &m->columns() : nullptr;
}

int GroupedHeader::groupRows() const {
    qsizetype rows = 0;
    if (const auto* cols = columns())
        for (const GridColumn& c : *cols)
            rows = std::max(rows, c.groups.size());
    return static_cast<int>(rows);
}

QSize GroupedHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (const int groups = groupRows(); groups > 0)
        size.setHeight((groups + 1) * (fontMetrics().height() + 6));
    return size;
}

bool GroupedHeader::sameGroup(int a, int b, int level) const {
    const QList<GridColumn>& cols = *columns();
    if (cols[a].groups.size() <= level || cols[b].groups.size() <= level)
        return false;
    // Every level down to this one must match, so one caption under different parents forms
    // separate runs.
    for (int i = 0; i <= level; ++i)
        if (cols[a].groups[i] != cols[b].groups[i])
            return false;
    return true;
}

// Each section draws its title below its captions, and its share of every caption cell that it
// has in common with its neighbours (the caption is centred over the whole run of columns).
void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QList<GridColumn>* cols = columns();
    const int rows = groupRows();
    if (!cols || rows == 0 || logicalIndex >= cols->size()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const QStringList& groups = (*cols)[logicalIndex].groups;
    // For example, a 57-pixel header with 2 caption rows gives 19-pixel bands.
    const int band = rect.height() / (rows + 1);
    const int levels = static_cast<int>(groups.size());
    // The title fills the space below this column's own captions, so a column with fewer levels
    // gets a taller title cell.
    QHeaderView::paintSection(painter, rect.adjusted(0, levels * band, 0, 0), logicalIndex);
    for (int level = 0; level < levels; ++level) {
        int first = logicalIndex;
        int last = logicalIndex;
        while (first > 0 && sameGroup(first - 1, logicalIndex, level))
            --first;
        while (last + 1 < cols->size() && sameGroup(last + 1, logicalIndex, level))
            ++last;
        const int left = sectionViewportPosition(first);
        // The caption cell spans the whole run in viewport coordinates, so its centred text is
        // placed the same way in every section.
        const int right = sectionViewportPosition(last) + sectionSize(last);
        const QRect cell(left, rect.top() + level * band, right - left, band);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = cell;
        option.section = logicalIndex;
        option.text = groups[level];
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        painter->save();
        // The clip keeps each section to its own width. The shares painted by each section
        // together form one caption cell.
        painter->setClipRect(QRect(rect.left(), cell.top(), rect.width(), band));
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }
}

// ---- DBNavigator

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    first_ = new SpeedButton(this, QStringLiteral("nbFirst"), QString(), QStringLiteral("primeiro"));
    prior_ = new SpeedButton(this, QStringLiteral("nbPrior"), QString(), QStringLiteral("anterior"));
    next_ = new SpeedButton(this, QStringLiteral("nbNext"), QString(), QStringLiteral("proximo"));
    last_ = new SpeedButton(this, QStringLiteral("nbLast"), QString(), QStringLiteral("ultimo"));
    const std::pair<SpeedButton*, void (store::Cursor::*)()> moves[] = {{first_, &store::Cursor::first},
                                                                        {prior_, &store::Cursor::prior},
                                                                        {next_, &store::Cursor::next},
                                                                        {last_, &store::Cursor::last}};
    for (const auto& [button, move] : moves) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, move = move] {
            runHandler([&] {
                if (source_)
                    (source_->cursor()->*move)();
            });
            // The buttons are refreshed after every click, whether the move succeeded or not.
            updateButtons();
        });
    }
    first_->setToolTip(QStringLiteral("Primeiro registro"));
    prior_->setToolTip(QStringLiteral("Registro anterior"));
    next_->setToolTip(QStringLiteral("Próximo registro"));
    last_->setToolTip(QStringLiteral("Último registro"));
}

DBNavigator::~DBNavigator() {
    if (source_)
        source_->cursor()->removeLink(this);
}

void DBNavigator::bind(store::DataSource* source) {
    if (source_)
        source_->cursor()->removeLink(this);
    source_ = source;
    source_->cursor()->addLink(this);
    updateButtons();
}

void DBNavigator::updateButtons() {
    store::Cursor* c = source_ ? source_->cursor() : nullptr;
    // All four buttons are off with no source or with a closed or empty cursor. Otherwise first
    // and prior go off at the start, and next and last at the end.
    const bool rows = c && c->isOpen() && !c->isEmpty();
    first_->setEnabled(rows && !c->bof());
    prior_->setEnabled(rows && !c->bof());
    next_->setEnabled(rows && !c->eof());
    last_->setEnabled(rows && !c->eof());
}

} // namespace korva
