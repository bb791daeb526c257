/*
 * Builds the data entry tab of the general data form: the Consolidado grid, the totals boxes, the
 * container frequency box and four buttons, and connects their handlers. The calculation button
 * walks every Consolidado row, writes its computed totals and critique, and sums them into the
 * totals row. It then writes each stratum's indices into the Indices row with the same key, plus
 * the container shares, all in one transaction. The grid's draw callback marks critique cells and
 * computed columns.
 */
#include "EntradaDadosPage.h"

#include "Consolidation.h"
#include "ResultsLook.h"
#include "common/Handler.h"
#include "output/Reports.h"
#include "sampling/TFormVisualizarBairros.h"
#include "shell/Forms.h"
#include "shell/TFormDadosGerais.h"
#include "store/DataModule.h"
#include "store/Transaction.h"

#include <QHash>
#include <QPainter>
#include <vector>

namespace korva {

using store::Cursor;

namespace {

// Captions shared by several grid columns; they appear above the column titles.
const QString kImoveis = QStringLiteral("Imóveis");
const QString kTipos = QStringLiteral("Tipos de recipientes para Ae. aegypti");

// The results grid, column by column: field, title, width and the captions above the title.
QList<GridColumn> resultColumns() {
    // Species captions; each one stacks under "Imóveis" above its TB, Outros and Total columns.
    const QString aeg = QStringLiteral("Ae. aegypti");
    const QString alb = QStringLiteral("Ae. albopictus");
    // Each entry gives field, title, width and the captions stacked above the title, outermost
    // first: A1 and A2 sit under the container types, then "A".
    return {
        // The stratum's number is its key in both results tables: the stratum save sets it.
        {QStringLiteral("Estrato"), QStringLiteral("Estrato"), 46, {}, true},
        {QStringLiteral("ImoveisProgramados"), QStringLiteral("Prog."), 40, {kImoveis}},
        {QStringLiteral("ImoveisInspecionados"), QStringLiteral("Insp."), 40, {kImoveis}},
        {QStringLiteral("ImoveisComAegTB"), QStringLiteral("TB"), 34, {kImoveis, aeg}},
        {QStringLiteral("ImoveisComAegOutros"), QStringLiteral("Outros"), 40, {kImoveis, aeg}},
        {QStringLiteral("ImoveisComAegTotal"), QStringLiteral("Total"), 36, {kImoveis, aeg}},
        {QStringLiteral("ImoveisComAlbTB"), QStringLiteral("TB"), 34, {kImoveis, alb}},
        {QStringLiteral("ImoveisComAlbOutros"), QStringLiteral("Outros"), 40, {kImoveis, alb}},
        {QStringLiteral("ImoveisComAlbTotal"), QStringLiteral("Total"), 36, {kImoveis, alb}},
        {QStringLiteral("DepositoAegA1"), QStringLiteral("A1"), 28, {kTipos, QStringLiteral("A")}},
        {QStringLiteral("DepositoAegA2"), QStringLiteral("A2"), 28, {kTipos, QStringLiteral("A")}},
        {QStringLiteral("DepositoAegB"), QStringLiteral("B"), 28, {kTipos}},
        {QStringLiteral("DepositoAegC"), QStringLiteral("C"), 28, {kTipos}},
        {QStringLiteral("DepositoAegD1"), QStringLiteral("D1"), 28, {kTipos, QStringLiteral("D")}},
        {QStringLiteral("DepositoAegD2"), QStringLiteral("D2"), 28, {kTipos, QStringLiteral("D")}},
        {QStringLiteral("DepositoAegE"), QStringLiteral("E"), 28, {kTipos}},
        {QStringLiteral("DepositoAegTotal"), QStringLiteral("Total"), 36, {kTipos}},
        {QStringLiteral("Critica"), QStringLiteral("Critica"), 124, {kTipos}},
        {QStringLiteral("DepositoAlbTotal"),
         QStringLiteral("Total"),
         64,
         {QStringLiteral("Recipientes"), QStringLiteral("Ae. alb.")}},
    };
}

// The columns the calculation fills, shown in teal.
bool isComputed(const QString& field) {
    // The three totals that the calculation's first pass writes. Critica is also computed, but it
    // is drawn by its own rule.
    return field == QLatin1String("ImoveisComAegTotal") || field == QLatin1String("ImoveisComAlbTotal") ||
           field == QLatin1String("DepositoAegTotal");
}

// The stratum's key in the results tables: its number as text (empty when it has none).
QString stratumKey(const Cursor& cursor, int row, int column) {
    // The cell's text, not the stored value, is the key. Consolidado and Indices rows pair up when
    // their shown numbers match.
    return cursor.rowText(row, column);
}

// The Indices row of one stratum receives its indices.
void writeIndices(Cursor& indices, const results::StratumCounts& counts) {
    // The indices are computed once from the counts and then spread over the Indices columns.
    const results::StratumIndices x = results::stratumIndices(counts);
    // The inspected count is stored as an integer; every other column here is stored as a float.
    indices.setInteger("ImoveisInspecionados", counts.inspected);
    const std::pair<const char*, double> values[] = {{"ImoveisComAegTB", x.aegTB},
                                                     {"ImoveisComAegOutros", x.aegOutros},
                                                     {"ImoveisComAlbTB", x.albTB},
                                                     {"ImoveisComAlbOutros", x.albOutros},
                                                     {"PerdaNaAmostra", x.loss},
                                                     {"IIPaeg", x.iipAeg},
                                                     {"IIPalb", x.iipAlb},
                                                     {"IBaeg", x.ibAeg},
                                                     {"IBalb", x.ibAlb}};
    for (const auto& [column, value] : values)
        indices.setFloat(QLatin1String(column), value);
    // The per-type values go to the `kIndicesTypes` columns, in container-type order.
    for (int i = 0; i < results::kContainerTypes; ++i)
        indices.setFloat(QLatin1String(results::kIndicesTypes[i]), x.types[i]);
}

} // namespace

// The layout is built first so the buttons and the grid exist before they are connected. The frame
// is the parent, so the page is destroyed with it.
EntradaDadosPage::EntradaDadosPage(TFormDadosGerais& frame) : QObject(&frame), frame_(frame) {
    buildLayout();
    onClick(SpBtnCalculoConsolidado, this, &EntradaDadosPage::SpBtnCalculoConsolidadoClick);
    onClick(SpBtnGravarConsolidado, this, &EntradaDadosPage::SpBtnGravarConsolidadoClick);
    onClick(SpBtnRelatorioConsolidado, this, &EntradaDadosPage::SpBtnRelatorioConsolidadoClick);
    onClick(SpeedButton30, this, &EntradaDadosPage::SpeedButton30Click);
    // Forwards every cell the grid paints to the member that marks critique and computed cells.
    DBGrid1->setDrawColumnCell(
        [this](QPainter* painter, const QRect& rect, const GridColumn& column, int recNo, bool selected) {
            DBGrid1DrawColumnCell(painter, rect, column, recNo, selected);
        });
}

void EntradaDadosPage::buildLayout() {
    QWidget* sheet = frame_.TabSheet1;
    store::TDataModule1& d = dm();

    // The grid shows the Consolidado rows through the data module's source, with the columns
    // above.
    DBGrid1 = results::resultsGrid(sheet, QStringLiteral("DBGrid1"), QRect(8, 8, 809, 200));
    DBGrid1->bind(d.DataSourceConsolidado, resultColumns());

    store::DataSource* totals = d.DataSourceTotalConsolidado;
    // Places the label at `left`, 3 px lower so it lines up with the 21 px box, and the box
    // `labelWidth` to its right. The box is named "DBEdit" plus the column and is bound to that
    // column of the totals row.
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
        total(sheet, "TotalEstratos", QStringLiteral("Total de estratos :"), 8, 216, 100, 50);
    DBEditTotalImoveisProgramados =
        total(sheet, "TotalImoveisProgramados", QStringLiteral("Total de imóveis programados :"), 180, 216,
              160, 70);
    DBEditTotalImoveisInspecionados =
        total(sheet, "TotalImoveisInspecionados", QStringLiteral("Total de imóveis inspecionados :"), 430,
              216, 166, 70);

    QGroupBox* frequency = results::frame(
        sheet, QStringLiteral("GroupBoxFrequenciaNumerica"),
        QStringLiteral("Frequência numérica de  criadouros de Ae. aegypti em todos os estratos"),
        QRect(8, 244, 809, 66));
    const char* captions[] = {"A1", "A2", "B", "C", "D1", "D2", "E"};
    // Seven boxes 88 px apart, bound to the `kTotalContainers` columns; the captions follow the
    // same container order.
    for (int i = 0; i < results::kContainerTypes; ++i) {
        const QString column = QLatin1String(results::kTotalContainers[i]);
        containerTotals[i] =
            results::boxUnderLabel(frequency, QStringLiteral("DBEdit") + column, QLatin1String(captions[i]),
                                   12 + i * 88, 18, 70, totals, column);
    }
    // The grand total takes the eighth slot, at x = 12 + 7 × 88 = 628.
    DBEditTotalDepositos =
        results::boxUnderLabel(frequency, QStringLiteral("DBEditTotalDepositos"), QStringLiteral("Total"),
                               12 + 7 * 88, 18, 70, totals, QStringLiteral("TotalDepositos"));

    // The four buttons share one row: 110 px wide, 6 px apart, and the last one 160 px wide.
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

// Completes every stratum, totals them, and writes each stratum's indices into the Indices row of
// the same stratum and the municipal container shares: all in one transaction. Each Consolidado
// row is paired with the Indices row of its stratum over the whole table, whatever risk filter
// narrows the shared index view (a stratum without one gets one; rows a former version stored
// twice for a stratum pair in their order). The shared view then shows what it showed before,
// reloaded.
void EntradaDadosPage::SpBtnCalculoConsolidadoClick() {
    store::TDataModule1& d = dm();
    Cursor* consolidado = d.ADOTableConsolidado;
    Cursor* totals = d.ADOTableTotalConsolidado;
    Cursor* view = d.ADOQueryIndices;
    Cursor* shares = d.ADOQueryPercCriadouros;
    // Covers the four shared cursors; nothing becomes final until `commit` at the end.
    store::Transaction transaction(*d.ADOConnection1, {consolidado, totals, view, shares});

    // What was typed last is stored first: the grid's pending row and a pending index row.
    const int shownRow = consolidado->recNo();
    consolidado->first();
    view->finish();

    // Pass 1: complete the strata and sum them.
    const int n = consolidado->rowCount();
    const int estrato = consolidado->columnIndex(QStringLiteral("Estrato"));
    const int programmedColumn = consolidado->columnIndex(QStringLiteral("ImoveisProgramados"));
    results::ConsolidatedTotals sums;
    // Keeps what the second pass needs from each row. The number and programmed count stay
    // `QVariant` so they can be copied unchanged into a new Indices row.
    struct Stratum {
        QString key;
        QVariant number;
        QVariant programmed;
        results::StratumCounts counts;
    };
    std::vector<Stratum> strata;
    strata.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Each row is put in edit mode, gets its computed columns and is posted before the cursor
        // moves on.
        consolidado->edit();
        const results::StratumCounts counts = results::readCounts(*consolidado);
        const results::StratumCompletion done = results::completeStratum(counts);
        consolidado->setInteger("ImoveisComAegTotal", done.aegTotal);
        consolidado->setInteger("ImoveisComAlbTotal", done.albTotal);
        consolidado->setInteger("DepositoAegTotal", done.containerTotal);
        consolidado->setText("Critica", done.critica);
        consolidado->post();
        // The totals use the counts as read, together with the completion just written.
        sums.add(counts, done);
        strata.push_back({stratumKey(*consolidado, i, estrato), consolidado->value(estrato),
                          consolidado->value(programmedColumn), counts});
        consolidado->next();
    }

    // The totals row is overwritten on every run. `TotalEstratos` is the number of Consolidado
    // rows, including rows with an empty key.
    totals->edit();
    totals->setInteger("TotalEstratos", n);
    totals->setInteger("TotalImoveisProgramados", sums.programmed);
    totals->setInteger("TotalImoveisInspecionados", sums.inspected);
    for (int i = 0; i < results::kContainerTypes; ++i)
        totals->setInteger(QLatin1String(results::kTotalContainers[i]), sums.containers[i]);
    totals->setInteger("TotalDepositos", sums.containerTotal);
    totals->post();

    // Pass 2: the indices of each stratum, in the Indices row of the same stratum.
    if (n > 0) {
        // A separate cursor over the whole Indices table, so a risk filter on the shared view
        // cannot hide rows from the pairing.
        Cursor indices(*d.ADOConnection1, QStringLiteral("IndicesDoCalculo"));
        indices.setTableName(QStringLiteral("Indices"));
        indices.open();
        const int indicesEstrato = indices.columnIndex(QStringLiteral("Estrato"));
        // Each key maps to its row numbers in table order, so repeated keys pair in order. Indices
        // rows 2 and 7 for "3" and two Consolidado rows "3" give row 2 to the first and row 7 to
        // the second; a third would get a new row.
        QHash<QString, QList<int>> rowsOfStratum;
        for (int row = 0; row < indices.rowCount(); ++row)
            rowsOfStratum[stratumKey(indices, row, indicesEstrato)].append(row);
        for (const Stratum& s : strata) {
            // `operator[]` inserts an empty list for a key that has no Indices row.
            QList<int>& free = rowsOfStratum[s.key];
            if (free.isEmpty()) {
                // A new row gets the stratum's number and programmed count from Consolidado;
                // `writeIndices` fills the rest.
                indices.append();
                indices.setValue(indicesEstrato, s.number);
                indices.setValue(indices.columnIndex(QStringLiteral("ImoveisProgramados")), s.programmed);
            } else {
                // `takeFirst` uses each row once; the +1 turns the 0-based row into a 1-based
                // record number.
                indices.setRecNo(free.takeFirst() + 1);
                indices.edit();
            }
            writeIndices(indices, s.counts);
            indices.post();
        }

        // The shares come from the totals of all strata and are written to the current row of the
        // shares query.
        shares->edit();
        const auto texts = results::containerShareTexts(sums);
        for (int i = 0; i < results::kContainerTypes; ++i)
            shares->setText(QLatin1String(results::kPercentContainers[i]), texts[i]);
        shares->post();
    }

    // Reloaded only if it is open, so it shows its former filter with the new values.
    if (view->isOpen())
        view->refresh();
    // Restores the grid's row; 0 means no row was current.
    if (shownRow > 0)
        consolidado->setRecNo(shownRow);
    // The commit comes last, after both passes and the refresh.
    transaction.commit();
}

// ---- Buttons

void EntradaDadosPage::SpBtnGravarConsolidadoClick() {
    // Posts only pending edits of Consolidado and the totals row; nothing is recalculated.
    store::TDataModule1& d = dm();
    if (d.ADOTableConsolidado->isEditing())
        d.ADOTableConsolidado->post();
    if (d.ADOTableTotalConsolidado->isEditing())
        d.ADOTableTotalConsolidado->post();
}

void EntradaDadosPage::SpBtnRelatorioConsolidadoClick() {
    // No extra parameters: `runReport` still supplies the municipality, state and period.
    runReport(QStringLiteral("Report3"));
}

void EntradaDadosPage::SpeedButton30Click() {
    look::showWindow(forms().FormVisualizarBairros);
}

// ---- Cell marking

void EntradaDadosPage::DBGrid1DrawColumnCell(QPainter* painter, const QRect& rect, const GridColumn& column,
                                             int recNo, bool selected) {
    // Reads from the Consolidado cursor. `recNo` is 1-based and `rowText` is 0-based, hence the −1
    // below.
    const Cursor* consolidado = dm().ADOTableConsolidado;
    const int field = consolidado->findColumn(column.field);
    // A column that is not in the cursor keeps the grid's default painting.
    if (field < 0)
        return;
    const QString text = consolidado->rowText(recNo - 1, field);
    const QPalette& palette = DBGrid1->palette();
    // The text is inset 4 px from the left and 2 px from the right of the cell.
    const QRect textRect = rect.adjusted(4, 0, -2, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    // Only a Critica cell that holds `verifiqueMark` is drawn bold red, on the highlight or base
    // colour. Any other Critica text keeps the default painting, because Critica is not in
    // `isComputed`.
    if (column.field == QLatin1String("Critica") && text == results::verifiqueMark()) {
        // Save and restore keep the font and pen changes from leaking into later cells.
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
        // Computed columns get the teal fill even when selected.
        painter->fillRect(rect, look::teal());
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(textRect, flags, text);
        painter->restore();
    }
}

} // namespace korva
