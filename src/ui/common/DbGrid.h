#pragma once

// A grid of a cursor's rows and a record navigator, both following the cursor.

#include "core/store/Cursor.h"
#include "core/store/DataSource.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>

namespace korva {

class SpeedButton;

struct GridColumn {
    QString field;
    QString title; // empty: the column name
    int width = 100;
    // Captions of the fixed rows above the title, the outermost first. Neighbouring columns with
    // the same captions share one cell; a column with fewer captions has a taller title.
    QStringList groups = {};
    // A column shown but never typed into (a key that other rows are found by).
    bool readOnly = false;
    // A count of buildings or containers: a whole number that is never negative, so the cell
    // refuses the minus sign.
    bool count = false;

    // The column as the user reads its heading, the captions above the title first: "Imóveis /
    // Ae. aegypti / TB".
    QString heading() const;
};

// A model whose columns a GroupedHeader draws.
class GridColumnList {
public:
    virtual ~GridColumnList() = default;
    virtual const QList<GridColumn>& columns() const = 0;
};

// Why a cell of a grid row cannot be typed into, shown as the cell's tooltip; empty when it can.
using CellLock = std::function<QString(int row, const GridColumn& column)>;

class CursorModel : public QAbstractTableModel, public store::DataLink, public GridColumnList {
    Q_OBJECT
public:
    explicit CursorModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    ~CursorModel() override;
    void bind(store::DataSource* source, QList<GridColumn> columns);
    store::Cursor* cursor() const { return source_ ? source_->cursor() : nullptr; }
    const QList<GridColumn>& columns() const override { return columns_; }
    // Cells of some rows that are not typed into, and why (see CellLock).
    void setCellLock(CellLock lock) { lock_ = std::move(lock); }
    QString cellLocked(int row, int gridColumn) const;
    void setEditable(bool editable) { editable_ = editable; }
    // Where the default drawing puts a cell's text (left and top unless set).
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool editable() const { return editable_; }
    // The cursor's column of a grid column; -1 when the cursor lacks it.
    int cursorColumn(int gridColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void recordChanged(int column) override;
    void activeChanged() override;
    void updateData() override {
        if (pushEditor)
            pushEditor();
    }

    // Writes the text of a cell being typed into the pending row (set by the grid).
    std::function<void()> pushEditor;

signals:
    void reloaded();

private:
    void reset();
    store::DataSource* source_ = nullptr;
    QList<GridColumn> columns_;
    CellLock lock_;
    bool editable_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    int shownRows_ = 0;
    int shownCurrent_ = -1;
};

// The editor of one grid cell: refuses the characters its column cannot hold (digits and signs for
// whole numbers, no minus sign in a count; the decimal separator and exponent too for floating
// numbers), and before a key that changes its text runs `changing` through the standard error
// box (a row's edit starts), dropping the key when that fails.
class CellEditor : public QLineEdit {
public:
    CellEditor(QWidget* parent, store::ColumnType type, bool count, std::function<void()> changing);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    store::ColumnType type_;
    bool count_;
    std::function<void()> changing_;
};

// The cell painter a window may add after the default drawing of each cell.
using DrawColumnCell = std::function<void(QPainter* painter, const QRect& rect, const GridColumn& column,
                                          int recNo, bool selected)>;

// The grid follows the cursor's current row, and making another row current moves the cursor
// there. A grid that is not read-only follows the bound-control rule: typing into a cell starts
// an edit of its row; the typed text reaches the row when the cell is left, and the row is stored
// when the grid's current row changes or a handler stores or moves the cursor. A cell takes only
// what its column holds.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void bind(store::DataSource* source, QList<GridColumn> columns);
    void setDrawColumnCell(DrawColumnCell painter) { draw_ = std::move(painter); }
    CursorModel* cursorModel() const { return model_; }
    const DrawColumnCell& drawColumnCell() const { return draw_; }
    // Read-only by default.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return !model_->editable(); }

    // The open cell editor, if any.
    QLineEdit* cellEditor() const { return editor_; }

    // Used by the cells' editors.
    void startEdit();
    void writeCell(const QModelIndex& index, const QString& text);
    void editorOpened(QLineEdit* editor, const QModelIndex& index);
    void editorClosed(QWidget* editor);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCursor();
    void pushEditor();
    CursorModel* model_;
    DrawColumnCell draw_;
    bool following_ = false;
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editIndex_;
};

// Column titles under rows of grouping captions (one row of titles when there are none).
class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget* parent);
    QSize sizeHint() const override;
    // Rows of captions above the titles.
    int groupRows() const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const QList<GridColumn>* columns() const;
    bool sameGroup(int a, int b, int level) const;
};

// First, prior, next and last buttons over a cursor (named nbFirst, nbPrior, nbNext, nbLast).
class DBNavigator : public QWidget, public store::DataLink {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;
    void bind(store::DataSource* source);

    void recordChanged(int) override { updateButtons(); }
    void stateChanged() override { updateButtons(); }

private:
    void updateButtons();
    store::DataSource* source_ = nullptr;
    SpeedButton* first_;
    SpeedButton* prior_;
    SpeedButton* next_;
    SpeedButton* last_;
};

} // namespace korva
