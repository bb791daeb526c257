/*
 * Builds and drives the "Entrada de dados" sheet: a results grid bound to the consolidated table,
 * boxes bound to the totals table, and four buttons. The constructor builds the layout first, then
 * wires the buttons, installs a cell painter and a cell lock on the grid, and fills blockStrata_.
 * That set is read again at construction, after each calculation and each time the sheet is shown.
 * countFromBlocks uses it to give a reason for not typing into count cells of strata whose counts
 * come from block rows. The painter marks the check mark in red bold and the calculated totals in
 * teal.
 */
#include "ui/results/EntradaDadosPage.h"

#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/survey/BlockResults.h"
#include "core/survey/Calculation.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/Reports.h"
#include "ui/results/ResultsLook.h"
#include "ui/sampling/TFormVisualizarBairros.h"

#include <QPainter>
#include <algorithm>

namespace korva {

using store::Cursor;

namespace {

// Group captions shared by several columns; a column's caption list stacks above its title, so
// "TB" under ImoveisComAegTB sits beneath "Imóveis" and "Ae. aegypti".
const QString kImoveis = QStringLiteral("Imóveis");
const QString kTipos = QStringLiteral("Tipos de recipientes para Ae. aegypti");

} // namespace

// Builds the grid columns in display order, each with field, title, pixel width and the captions
// above the title.
QList<GridColumn> resultColumns() {
    const QString aeg = QStringLiteral("Ae. aegypti");
    const QString alb = QStringLiteral("Ae. albopictus");
    QList<GridColumn> columns{
        // The stratum's number is its key in both results tables: the stratum save sets it.
        {col::Estrato, QStringLiteral("Estrato"), 46, {}, true},
        {col::ImoveisProgramados, QStringLiteral("Prog."), 40, {kImoveis}},
        {col::ImoveisInspecionados, QStringLiteral("Insp."), 40, {kImoveis}},
        {col::ImoveisComAegTB, QStringLiteral("TB"), 34, {kImoveis, aeg}},
        {col::ImoveisComAegOutros, QStringLiteral("Outros"), 40, {kImoveis, aeg}},
        {col::ImoveisComAegTotal, QStringLiteral("Total"), 36, {kImoveis, aeg}},
        {col::ImoveisComAlbTB, QStringLiteral("TB"), 34, {kImoveis, alb}},
        {col::ImoveisComAlbOutros, QStringLiteral("Outros"), 40, {kImoveis, alb}},
        {col::ImoveisComAlbTotal, QStringLiteral("Total"), 36, {kImoveis, alb}},
        {col::DepositoAegA1, QStringLiteral("A1"), 28, {kTipos, QStringLiteral("A")}},
        {col::DepositoAegA2, QStringLiteral("A2"), 28, {kTipos, QStringLiteral("A")}},
        {col::DepositoAegB, QStringLiteral("B"), 28, {kTipos}},
        {col::DepositoAegC, QStringLiteral("C"), 28, {kTipos}},
        {col::DepositoAegD1, QStringLiteral("D1"), 28, {kTipos, QStringLiteral("D")}},
        {col::DepositoAegD2, QStringLiteral("D2"), 28, {kTipos, QStringLiteral("D")}},
        {col::DepositoAegE, QStringLiteral("E"), 28, {kTipos}},
        {col::DepositoAegTotal, QStringLiteral("Total"), 36, {kTipos}},
        {col::Critica, QStringLiteral("Critica"), 124, {kTipos}},
        {col::DepositoAlbTotal,
         QStringLiteral("Total"),
         64,
         {QStringLiteral("Recipientes"), QStringLiteral("Ae. alb.")}},
    };
    // Every column but the stratum's number and the mark counts buildings or containers.
    for (GridColumn& c : columns)
        c.count = c.field != col::Estrato && c.field != col::Critica;
    // Only Estrato and Critica end with count false; all other columns are marked as counts.
    return columns;
}

namespace {

// The columns the calculation fills, shown in teal.
bool isComputed(const QString& field) {
    // Only these three fields get the teal fill in DBGrid1DrawColumnCell; every other field keeps
    // the grid's own drawing unless it is the Critica cell holding the check mark.
    return field == col::ImoveisComAegTotal || field == col::ImoveisComAlbTotal ||
           field == col::DepositoAegTotal;
}

} // namespace

// The frame is the QObject parent, so the page lives as long as the work window. buildLayout must
// run before the onClick calls, because it creates the buttons they attach to.
EntradaDadosPage::EntradaDadosPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    buildLayout();
    onClick(SpBtnCalculoConsolidado, this, &EntradaDadosPage::SpBtnCalculoConsolidadoClick);
    onClick(SpBtnGravarConsolidado, this, &EntradaDadosPage::SpBtnGravarConsolidadoClick);
    onClick(SpBtnRelatorioConsolidado, this, &EntradaDadosPage::SpBtnRelatorioConsolidadoClick);
    onClick(SpeedButton30, this, &EntradaDadosPage::SpeedButton30Click);
    // The painter is handed a 1-based record number, which DBGrid1DrawColumnCell turns into a
    // cursor row.
    DBGrid1->setDrawColumnCell(
        [this](QPainter* painter, const QRect& rect, const GridColumn& column, int recNo, bool selected) {
            DBGrid1DrawColumnCell(painter, rect, column, recNo, selected);
        });
    // A non-empty string from countFromBlocks locks that cell and carries the reason; an empty
    // string leaves it open for typing.
    DBGrid1->cursorModel()->setCellLock(
        [this](int row, const GridColumn& column) { return countFromBlocks(row, column); });
    // Block rows can be stored or removed on other sheets, so the set is read again whenever this
    // sheet comes into view; other sheets are ignored.
    connect(&frame_, &WorkWindow::sheetShown, this, [this](QWidget* sheet) {
        if (sheet == frame_.TabSheet1)
            runHandler([this] { refreshBlockStrata(); });
    });
    refreshBlockStrata();
}

void EntradaDadosPage::refreshBlockStrata() {
    // The set is replaced whole, then the viewport is repainted so the grid shows the new state.
    blockStrata_ = results::strataWithBlockResults(*dm().ADOConnection1);
    DBGrid1->viewport()->update();
}

QString EntradaDadosPage::countFromBlocks(int row, const GridColumn& column) const {
    // With no strata fed by blocks, every cell stays open and the cursor is never read.
    if (blockStrata_.isEmpty())
        return {};
    // Only the entered count columns can be locked; Estrato, Critica and the calculated totals
    // always return empty here.
    const auto& counts = results::enteredCountColumns();
    if (std::none_of(counts.begin(), counts.end(), [&](const char* c) { return column.field == c; }))
        return {};
    const Cursor* consolidado = dm().ADOTableConsolidado;
    // A row outside the cursor has no stratum to look up, so it is left open.
    if (row < 0 || row >= consolidado->rowCount())
        return {};
    // The stratum number's text is the key: if the set holds "3", the count cells of the row whose
    // Estrato reads "3" are locked, and the message names stratum 3.
    const QString stratum = consolidado->rowText(row, consolidado->columnIndex(col::Estrato));
    if (!blockStrata_.contains(stratum))
        return {};
    return QStringLiteral("As contagens do estrato %1 vêm dos seus quarteirões, digitados em \"Por "
                          "quarteirão\": o \"Cálculo\" grava aqui as somas deles.")
        .arg(stratum);
}

void EntradaDadosPage::buildLayout() {
    QWidget* sheet = frame_.TabSheet1;
    store::TDataModule1& d = dm();

    DBGrid1 = results::resultsGrid(sheet, QStringLiteral("DBGrid1"), QRect(8, 8, 809, 200));
    DBGrid1->bind(d.DataSourceConsolidado, resultColumns());

    store::DataSource* totals = d.DataSourceTotalConsolidado;
    // Makes a caption and a box bound to one column of the totals source. The caption sits 3
    // pixels lower to line up with the 21-pixel box, which starts labelWidth to the right; "Total
    // de estratos :" is drawn at (8, 219) and its box at x = 108, width 50.
    auto total = [&](QWidget* parent, const char* column, const QString& caption, int left, int top,
                     int labelWidth, int width) {
        look::label(parent, caption, left, top + 3);
        auto* box = new DBEdit(parent);
        box->setObjectName(QStringLiteral("DBEdit") + QLatin1String(column));
        box->setGeometry(left + labelWidth, top, width, 21);
        box->bind(totals, QLatin1String(column));
        results::moneyGreenBase(box);
        return box;
    };
    DBEditTotalEstratos =
        total(sheet, col::TotalEstratos, QStringLiteral("Total de estratos :"), 8, 216, 100, 50);
    DBEditTotalImoveisProgramados =
        total(sheet, col::TotalImoveisProgramados, QStringLiteral("Total de imóveis programados :"), 180, 216,
              160, 70);
    DBEditTotalImoveisInspecionados =
        total(sheet, col::TotalImoveisInspecionados, QStringLiteral("Total de imóveis inspecionados :"), 430,
              216, 166, 70);

    QGroupBox* frequency = results::frame(
        sheet, QStringLiteral("GroupBoxFrequenciaNumerica"),
        QStringLiteral("Frequência numérica de  criadouros de Ae. aegypti em todos os estratos"),
        QRect(8, 244, 809, 66));
    // Captions follow the order of results::kTotalContainers, A1 to E. The loop runs over
    // kContainerTypes while captions and containerTotals have seven entries. Boxes step 88 pixels:
    // A1 at x = 12, E at 540, and the Total box takes the eighth slot at 12 + 7 * 88 = 628.
    const char* captions[] = {"A1", "A2", "B", "C", "D1", "D2", "E"};
    for (int i = 0; i < results::kContainerTypes; ++i) {
        const QString column = QLatin1String(results::kTotalContainers[i]);
        containerTotals[i] =
            results::boxUnderLabel(frequency, QStringLiteral("DBEdit") + column, QLatin1String(captions[i]),
                                   12 + i * 88, 18, 70, totals, column);
    }
    DBEditTotalDepositos =
        results::boxUnderLabel(frequency, QStringLiteral("DBEditTotalDepositos"), QStringLiteral("Total"),
                               12 + 7 * 88, 18, 70, totals, col::TotalDepositos);

    // The button row sits below the frequency group, which ends at 244 + 66 = 310.
    const int y = 320;
    SpBtnCalculoConsolidado = new SpeedButton(sheet, QStringLiteral("SpBtnCalculoConsolidado"),
                                              QStringLiteral("Cálculo"), QStringLiteral("calculo"));
    SpBtnCalculoConsolidado->setGeometry(8, y, 110, 38);
    SpBtnGravarConsolidado = new SpeedButton(sheet, QStringLiteral("SpBtnGravarConsolidado"),
                                             QStringLiteral("Gravar"), QStringLiteral("gravar"));
    SpBtnGravarConsolidado->setGeometry(124, y, 110, 38);
    SpBtnRelatorioConsolidado = new SpeedButton(sheet, QStringLiteral("SpBtnRelatorioConsolidado"),
                                                QStringLiteral("Relatório"), QStringLiteral("relatorio"));
    SpBtnRelatorioConsolidado->setGeometry(240, y, 110, 38);
    SpeedButton30 = new SpeedButton(sheet, QStringLiteral("SpeedButton30"),
                                    QStringLiteral("Visualizar Bairros"), QStringLiteral("visualizar"));
    SpeedButton30->setGeometry(356, y, 160, 38);
}

// ---- Consolidated calculation

void EntradaDadosPage::SpBtnCalculoConsolidadoClick() {
    // The block strata are read again after the calculation so the locks and the grid's paint
    // match the store.
    results::calculate(dm());
    refreshBlockStrata();
}

// ---- Buttons

void EntradaDadosPage::SpBtnGravarConsolidadoClick() {
    store::TDataModule1& d = dm();
    // Each table is posted only while it is being edited; a table not in edit mode is left
    // untouched.
    if (d.ADOTableConsolidado->isEditing())
        d.ADOTableConsolidado->post();
    if (d.ADOTableTotalConsolidado->isEditing())
        d.ADOTableTotalConsolidado->post();
}

void EntradaDadosPage::SpBtnRelatorioConsolidadoClick() {
    runReport(QStringLiteral("Report3"));
}

void EntradaDadosPage::SpeedButton30Click() {
    look::showWindow(forms().FormVisualizarBairros);
}

// ---- Cell marking

void EntradaDadosPage::DBGrid1DrawColumnCell(QPainter* painter, const QRect& rect, const GridColumn& column,
                                             int recNo, bool selected) {
    const Cursor* consolidado = dm().ADOTableConsolidado;
    // A column with no matching cursor field is left to the grid's own drawing.
    const int field = consolidado->findColumn(column.field);
    if (field < 0)
        return;
    // recNo is 1-based, so record 1 reads cursor row 0.
    const QString text = consolidado->rowText(recNo - 1, field);
    const QPalette& palette = DBGrid1->palette();
    // The text gets 4 pixels of left padding and 2 on the right; TextDontClip lets long text run
    // past the cell.
    const QRect textRect = rect.adjusted(4, 0, -2, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    // Only an exact match with the check mark is drawn in red; any other Critica text falls
    // through to default drawing. The fill uses the highlight colour when selected so the
    // selection stays visible.
    if (column.field == col::Critica && text == results::verifiqueMark()) {
        painter->save();
        painter->fillRect(rect,
                          selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        QFont bold = DBGrid1->font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(QColor(255, 0, 0));
        painter->drawText(textRect, flags, text);
        painter->restore();
    } else if (isComputed(column.field)) {
        painter->save();
        painter->fillRect(rect, look::teal());
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(textRect, flags, text);
        painter->restore();
    }
}

// Returns what the boxes display, not values read from the store, in containerTotals order.
std::array<QString, 7> EntradaDadosPage::containerCountsShown() const {
    std::array<QString, 7> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = containerTotals[i]->text();
    return texts;
}

} // namespace korva
