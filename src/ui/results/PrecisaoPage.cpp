/*
 * Builds the "Precisão" sub-tab and fills its grid from the survey precision held in the store.
 * The constructor lays out the controls and wires the report button. It rebuilds the grid when
 * this sheet is shown, and when the shared index cursor reports a row change while the sheet is
 * visible. It also registers a row source under report::kPrecisionView that builds its rows from
 * the same storedLines helper as the grid, so the grid and that source read the same lines.
 * TabSheetPrecisaoShow rebuilds the grid in three steps: cell texts, then risk colours and spans,
 * then row heights for the spanned explanations.
 */
#include "ui/results/PrecisaoPage.h"

#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportLayout.h"
#include "core/store/DataModule.h"
#include "core/survey/BlockResults.h"
#include "core/survey/Calculation.h"
#include "core/survey/PrecisionTable.h"
#include "ui/common/CalculationOffer.h"
#include "ui/common/Controls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/ReportEngine.h"
#include "ui/output/Reports.h"
#include "ui/results/ResultsLook.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace korva {

namespace {

// What the sub-tab says of the stored results when they are not those of the stored counts.
QString calculationNote(results::CalculationState state) {
    // Current breaks out to the final return, so the note is empty and the label shows nothing;
    // every other state returns its own text.
    switch (state) {
    case results::CalculationState::Current:
        break;
    case results::CalculationState::NeverCalculated:
        return QStringLiteral("Resultados ainda não calculados: os números abaixo vêm dos valores gravados. "
                              "Pressione \"Cálculo\" em \"Entrada de dados\".");
    case results::CalculationState::ChangedSince:
        return QStringLiteral("Os dados do consolidado mudaram depois do último cálculo: pressione "
                              "\"Cálculo\" em \"Entrada de dados\" para atualizar estes números.");
    }
    return {};
}

// Shown as the tooltip of the municipal row's merged cell when the municipality has no estimable
// precision.
const QString kMunicipalWithoutInterval =
    QStringLiteral("O município só tem intervalos quando todos os estratos têm resultados por quarteirão.");

// Names come in kPrecisionColumns order, the same order as the grid headings, so the report
// columns line up with the grid's.
QStringList columnNames() {
    QStringList names;
    for (const results::PrecisionColumn& c : results::kPrecisionColumns)
        names << QString::fromUtf8(c.name);
    return names;
}

// The stored survey's lines, as the sub-tab and its report show them.
QList<QStringList> storedLines(results::SurveyPrecision* precision = nullptr) {
    // One read of the store serves both the lines and, through the optional out-parameter, the
    // precision figures. The caller then colours and spans rows from the same snapshot its texts
    // came from.
    const results::SurveyPrecision p = results::storedPrecision(*dm().ADOConnection1);
    if (precision)
        *precision = p;
    // The caller relies on the layout of these lines: one per stratum in the order of
    // precision.strata, then the municipality as the last line.
    return results::precisionLines(p);
}

} // namespace

PrecisaoPage::PrecisaoPage(WorkWindow& frame) : QObject(&frame), frame_(frame) {
    buildLayout();
    onClick(SpBtnRelatorioPrecisao, this, &PrecisaoPage::SpBtnRelatorioPrecisaoClick);
    // sheetShown fires for every sheet of the work window, so only this sheet's own showing
    // triggers a refill.
    connect(&frame_, &WorkWindow::sheetShown, this, [this](QWidget* sheet) {
        if (sheet == frame_.TabSheetPrecisao)
            runHandler([this] { TabSheetPrecisaoShow(); });
    });
    // "Cálculo" ends by reading the shared index view again: the figures shown are read again too.
    connect(dm().ADOQueryIndices, &store::Cursor::rowChangedSignal, this, [this] {
        // A hidden sheet is not rebuilt here; it is filled anew the next time it is shown.
        if (frame_.TabSheetPrecisao->isVisible())
            runHandler([this] { TabSheetPrecisaoShow(); });
    });
    // The lambda runs each time the source is asked for rows, so those rows come from the store as
    // it is at that moment, not from the grid.
    frame_.RvProject1->setRowSource(QString::fromUtf8(report::kPrecisionView), [] {
        return std::make_unique<report::TextRows>(QString::fromUtf8(report::kPrecisionView), columnNames(),
                                                  storedLines());
    });
}

void PrecisaoPage::buildLayout() {
    QWidget* sheet = frame_.TabSheetPrecisao;

    LabelLegendaPrecisao = look::label(
        sheet,
        QStringLiteral("Entre parênteses, o intervalo de confiança de 95 % (IC 95 %) de cada índice: o valor "
                       "verdadeiro está nele em 95 de 100 levantamentos como este. A classe é \"incerta\" "
                       "quando o intervalo do IIP de Ae. aegypti alcança outra classe de risco."),
        8, 4);
    LabelLegendaPrecisao->setObjectName(QStringLiteral("LabelLegendaPrecisao"));
    LabelLegendaPrecisao->setWordWrap(true);
    // The fixed 30-pixel height, together with word wrap, gives the legend room for two lines.
    LabelLegendaPrecisao->setGeometry(8, 4, 809, 30);

    LabelCalculoPrecisao = look::label(sheet, QString(), 8, 36, look::tahoma(8, true));
    LabelCalculoPrecisao->setObjectName(QStringLiteral("LabelCalculoPrecisao"));
    LabelCalculoPrecisao->setGeometry(8, 36, 809, 16);
    // The note is shown in dark red, so a stale-results warning stands out above the grid.
    look::setTextColour(LabelCalculoPrecisao, QColor(160, 0, 0));

    StringGridPrecisao = new QTableWidget(sheet);
    StringGridPrecisao->setObjectName(QStringLiteral("StringGridPrecisao"));
    StringGridPrecisao->setGeometry(8, 56, 809, 270);
    StringGridPrecisao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridPrecisao->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridPrecisao->verticalHeader()->hide();
    // Default row height is the font height plus 6, the same compact rule that resultsGrid uses.
    StringGridPrecisao->verticalHeader()->setDefaultSectionSize(StringGridPrecisao->fontMetrics().height() +
                                                                6);
    // The column count comes from kPrecisionColumns, so the index constants such as
    // kPrecisionClass and kPrecisionDesignEffect address cells of this grid.
    StringGridPrecisao->setColumnCount(static_cast<int>(results::kPrecisionColumns.size()));
    QStringList headings;
    for (const results::PrecisionColumn& c : results::kPrecisionColumns)
        headings << QString::fromUtf8(c.heading);
    StringGridPrecisao->setHorizontalHeaderLabels(headings);
    StringGridPrecisao->horizontalHeaderItem(results::kPrecisionDesignEffect)
        ->setToolTip(
            QStringLiteral("Efeito do desenho do IIP de Ae. aegypti: a variância do índice dividida pela "
                           "de uma amostra de tantos imóveis sorteados um a um."));
    StringGridPrecisao->horizontalHeaderItem(results::kPrecisionVariation)
        ->setToolTip(
            QStringLiteral("Coeficiente de variação do IIP de Ae. aegypti: o erro padrão do índice, em "
                           "percentagem do índice."));
    results::moneyGreenBase(StringGridPrecisao);

    SpBtnRelatorioPrecisao = new SpeedButton(sheet, QStringLiteral("SpBtnRelatorioPrecisao"),
                                             QStringLiteral("Relatório"), QStringLiteral("relatorio"));
    SpBtnRelatorioPrecisao->setGeometry(8, 332, 120, 38);
}

// Every call rebuilds the grid completely from the store; nothing from the previous fill is kept.
void PrecisaoPage::TabSheetPrecisaoShow() {
    const results::CalculationState state =
        results::calculationState(results::readStoredCalculation(*dm().ADOConnection1));
    LabelCalculoPrecisao->setText(calculationNote(state));

    results::SurveyPrecision precision;
    const QList<QStringList> lines = storedLines(&precision);
    QTableWidget* grid = StringGridPrecisao;
    // Spans would outlive the refill, so a row that has become estimable would still show its two
    // cells merged.
    grid->clearSpans();
    // Dropping all rows also drops the taller heights set for explanation rows; without this, a
    // row would keep last time's height.
    grid->setRowCount(0); // rows of the default height
    grid->setRowCount(static_cast<int>(lines.size()));
    QList<int> withoutBlocks; // the rows that say why they have no precision
    for (int row = 0; row < lines.size(); ++row) {
        // Worked example: with 3 strata there are 4 lines; rows 0 to 2 index precision.strata and
        // row 3 is the municipality.
        const bool municipal = row == lines.size() - 1;
        const results::LevelPrecision& level = municipal ? precision.municipality : precision.strata[row];
        for (int column = 0; column < lines[row].size(); ++column) {
            // setItem hands each item to the grid, and clearing the rows above deletes the
            // previous ones.
            auto* cell = new QTableWidgetItem(lines[row][column]);
            if (municipal) {
                QFont bold = cell->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            grid->setItem(row, column, cell);
        }
        // risk is optional; a level without a class leaves the class cell uncoloured.
        if (level.risk) {
            QTableWidgetItem* riskClass = grid->item(row, results::kPrecisionClass);
            riskClass->setBackground(look::riskColour(*level.risk));
            riskClass->setForeground(look::textOnRisk(*level.risk));
        }
        // Without block results, why there is no precision stands across its two columns.
        if (!level.estimable) {
            // The explanation sits in the design-effect cell and is merged with the next column;
            // in this case the two numeric columns carry no figures of their own.
            grid->setSpan(row, results::kPrecisionDesignEffect, 1, 2);
            if (municipal)
                grid->item(row, results::kPrecisionDesignEffect)->setToolTip(kMunicipalWithoutInterval);
            withoutBlocks.append(row);
        }
    }
    grid->resizeColumnsToContents();
    // Columns are sized to their own cells: a text across two wraps in their width.
    const int across =
        grid->columnWidth(results::kPrecisionDesignEffect) + grid->columnWidth(results::kPrecisionVariation);
    // The merged text wraps within the two columns' combined width, less 8 pixels of margin.
    // Worked example: widths of 90 and 110 give 192 pixels for the text; if it wraps to 3 lines of
    // 13 pixels, the row becomes 45 high unless it is already taller.
    for (int row : withoutBlocks) {
        const QTableWidgetItem* why = grid->item(row, results::kPrecisionDesignEffect);
        const QRect text = QFontMetrics(why->font())
                               .boundingRect(QRect(0, 0, across - 8, 1000), Qt::TextWordWrap, why->text());
        grid->setRowHeight(row, std::max(grid->rowHeight(row), text.height() + 6));
    }
}

void PrecisaoPage::SpBtnRelatorioPrecisaoClick() {
    frame_.requireRegistration();
    // The report gets no parameters from this page; the grid's cells are not passed to it.
    runReport(QStringLiteral("Report7"), {}, results::offerCalculation());
}

} // namespace korva
