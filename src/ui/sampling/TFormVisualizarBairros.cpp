/*
 * A window listing the neighbourhoods and their blocks to work for one stratum, taken from the
 * block definitions that follow the plan's current stratum. The drop-down list holds the stratum
 * numbers found in the results table and is refilled each time the window is shown and each time
 * the list drops down. Choosing a number moves the plan cursor to it, or pins the block
 * definitions to that number when the plan has no such stratum. While the window is visible, moves
 * of the plan release such a pin and reselect the list, and closing the window always restores the
 * link to the plan.
 */
#include "ui/sampling/TFormVisualizarBairros.h"

#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/DbGrid.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>

namespace korva {

namespace {

// The list of stratum numbers, refreshed from the results table whenever it drops down.
class StrataList : public QComboBox {
public:
    // The fill callback runs on every drop-down, before the popup opens, so the items come from
    // the current contents of the results table.
    StrataList(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill)) {}
    void showPopup() override {
        fill_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> fill_;
};

// Background of the even-numbered grid rows that are not selected.
const QColor skyBlue(166, 202, 240);

} // namespace

TFormVisualizarBairros::TFormVisualizarBairros() {
    look::setupWindow(this, QStringLiteral("TFormVisualizarBairros"),
                      QStringLiteral("Visualização do total de bairros que compõe os estratos"), 657, 414,
                      QColor());
}

void TFormVisualizarBairros::build() {
    store::TDataModule1& d = dm();

    Label1 = look::label(this, QStringLiteral("Estrato :"), 16, 14, look::tahoma(10, true));
    Label1->setObjectName(QStringLiteral("Label1"));
    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setGeometry(90, 12, 60, 20);
    DBText1->setFont(look::tahoma(10, true));
    look::setTextColour(DBText1, look::teal());
    DBText1->bind(d.DataSourcePlanoAmostral, col::Estrato);

    Label2 = look::label(this, QStringLiteral("Selecionar um estrato :"), 330, 14);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Refilling on drop-down keeps the list current with strata added to or removed from the
    // results table while the window stays open.
    DBLookupComboBox1 = new StrataList(this, [this] { fillStrata(); });
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(460, 10, 90, 21);
    QPalette yellow = DBLookupComboBox1->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    yellow.setColor(QPalette::Button, Qt::yellow);
    DBLookupComboBox1->setPalette(yellow);

    DBGridVisualizarBairros = new DBGrid(this);
    DBGridVisualizarBairros->setObjectName(QStringLiteral("DBGridVisualizarBairros"));
    DBGridVisualizarBairros->setGeometry(8, 40, 641, 322);
    // Both columns inside the grid: the list column takes the width left beside the names and
    // its lists wrap within it.
    DBGridVisualizarBairros->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridVisualizarBairros->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(0,128,128); color: white; }"
                       "QTableView { background-color: white; }"));
    // Rows are 48 pixels tall, leaving room for several wrapped lines of blocks.
    DBGridVisualizarBairros->verticalHeader()->setDefaultSectionSize(48);
    DBGridVisualizarBairros->bind(
        d.DataSourceDefQuart, {{col::Bairro, QStringLiteral("Bairro"), 219},
                               {col::QuarteiroesATrabalhar, QStringLiteral("Quarteiroes a trabalhar"), 433}});
    // Column 1 is the blocks column; stretching it fills the width left after the 219-pixel names
    // column.
    DBGridVisualizarBairros->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGridVisualizarBairros->setDrawColumnCell(
        [this](QPainter* painter, const QRect& rect, const GridColumn& column, int recNo, bool selected) {
            DBGridVisualizarBairrosDrawColumnCell(painter, rect, column, recNo, selected);
        });

    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(8, 370, 176, 36);
    DBNavigator1->bind(d.DataSourcePlanoAmostral);

    SpeedButton1 = new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpeedButton1->setGeometry(540, 370, 109, 36);

    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton1Click(); }); });
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this](int index) { runHandler([this, index] { DBLookupComboBox1Click(index); }); });
    // The list shows the stratum on screen as the navigator (or anything else) moves the plan.
    connect(d.ADOTablePlanoAmostral, &store::Cursor::rowChangedSignal, this, [this] {
        // A hidden window ignores plan moves; fillStrata resynchronises the list when the window
        // is shown again.
        if (!isVisible())
            return;
        // A pin set for a stratum the plan no longer has is released here, so the definitions
        // follow the plan's new row again.
        if (dm().ADOTableDefQuart->isLinkPinned())
            runHandler([] { dm().ADOTableDefQuart->setMasterColumns(col::Estrato); });
        showPlanStratum();
    });
}

void TFormVisualizarBairros::showPlanStratum() {
    // The blocker keeps this programmatic change from emitting the list's signals; a stratum
    // missing from the list gives index -1 and leaves nothing selected.
    const QSignalBlocker block(DBLookupComboBox1);
    DBLookupComboBox1->setCurrentIndex(
        DBLookupComboBox1->findText(dm().ADOTablePlanoAmostral->asText(col::Estrato)));
}

void TFormVisualizarBairros::DBGridVisualizarBairrosDrawColumnCell(QPainter* painter, const QRect& rect,
                                                                   const GridColumn& column, int recNo,
                                                                   bool selected) {
    store::Cursor* def = dm().ADOTableDefQuart;
    // recNo counts from 1 and the cursor rows from 0: record 1 is row 0.
    const int row = recNo - 1;
    const int field = def->findColumn(column.field);
    // A column the definitions table lacks is drawn with empty text.
    const QString value = field < 0 ? QString() : def->rowText(row, field);
    QColor fill = Qt::white;
    // Only even records that are not selected (2, 4, ...) get the sky-blue band and their text;
    // otherwise fill stays white for the blocks column below.
    if (recNo % 2 == 0 && !selected) {
        fill = skyBlue;
        painter->fillRect(rect, fill);
        painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, value);
    }
    // The blocks column is always painted over, with wrapped text, on the same background the row
    // got above.
    if (column.field == col::QuarteiroesATrabalhar) {
        // A selected cell keeps the selection colours: its single line is replaced by the wrapped text.
        const QPalette& palette = DBGridVisualizarBairros->palette();
        painter->fillRect(rect, selected ? palette.color(QPalette::Highlight) : fill);
        painter->save();
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          value);
        painter->restore();
    }
}

void TFormVisualizarBairros::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refilled on each show, so strata computed while the window was closed appear.
    fillStrata();
}

void TFormVisualizarBairros::fillStrata() {
    store::Cursor* consolidado = dm().ADOTableConsolidado;
    const int column = consolidado->findColumn(col::Estrato);
    QStringList items;
    for (int row = 0; row < consolidado->rowCount(); ++row)
        items << consolidado->rowText(row, column);
    const QSignalBlocker block(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    DBLookupComboBox1->addItems(items);
    // After a refill the list selects the plan's stratum again.
    showPlanStratum();
}

// Shows the chosen stratum by moving the plan cursor to it; no stored stratum is renumbered. A
// stratum the plan no longer has (deleted) still shows its neighbourhoods, without moving the plan.
void TFormVisualizarBairros::DBLookupComboBox1Click(int index) {
    const QString chosen = DBLookupComboBox1->itemText(index);
    store::Cursor* plan = dm().ADOTablePlanoAmostral;
    store::Cursor* def = dm().ADOTableDefQuart;
    // QString::toLongLong gives 0 for text that is not a number, so such an item looks for stratum
    // 0; locate gives a negative row when nothing matches.
    const int row = plan->locate(col::Estrato, chosen.toLongLong());
    if (row >= 0) {
        // Any earlier pin is released before the move, so the definitions follow the plan's new
        // row.
        if (def->isLinkPinned())
            def->setMasterColumns(col::Estrato);
        // Records count from 1, so row 2 is record 3.
        plan->setRecNo(row + 1);
        showPlanStratum();
        return;
    }
    // The plan stays where it is; the label shows the chosen number because the plan's own stratum
    // no longer matches the grid.
    def->pinLink(chosen.toLongLong());
    DBText1->setText(chosen);
    const QSignalBlocker block(DBLookupComboBox1);
    DBLookupComboBox1->setCurrentIndex(index);
}

void TFormVisualizarBairros::SpeedButton1Click() {
    close();
}

void TFormVisualizarBairros::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // FormClose runs inside runHandler after the base close handling.
    runHandler([this] { FormClose(); });
}

// The block definitions follow the plan's current stratum again.
void TFormVisualizarBairros::FormClose() {
    dm().ADOTableDefQuart->setMasterColumns(col::Estrato);
}

} // namespace korva
