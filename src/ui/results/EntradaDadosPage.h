#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>

class QPainter;
class QRect;

namespace korva {

class WorkWindow;
class DBEdit;
class DBGrid;
class SpeedButton;
struct GridColumn;

// The results grid, column by column: field, title, width and the captions above the title.
QList<GridColumn> resultColumns();

// The sub-tab "Entrada de dados": the field results per stratum in the results grid, the
// municipal totals, and the consolidated calculation.
class EntradaDadosPage : public QObject {
    Q_OBJECT
public:
    explicit EntradaDadosPage(WorkWindow& frame);

    DBGrid* DBGrid1;
    DBEdit* DBEditTotalEstratos;
    DBEdit* DBEditTotalImoveisProgramados;
    DBEdit* DBEditTotalImoveisInspecionados;
    // TotalDepositoA1 ... TotalDepositoE, then TotalDepositos.
    std::array<DBEdit*, 7> containerTotals{};
    // The texts those boxes show.
    std::array<QString, 7> containerCountsShown() const;
    DBEdit* DBEditTotalDepositos;

    SpeedButton* SpBtnCalculoConsolidado;
    SpeedButton* SpBtnGravarConsolidado;
    SpeedButton* SpBtnRelatorioConsolidado;
    SpeedButton* SpeedButton30;

    void SpBtnCalculoConsolidadoClick();
    void SpBtnGravarConsolidadoClick();
    void SpBtnRelatorioConsolidadoClick();
    void SpeedButton30Click();
    void DBGrid1DrawColumnCell(QPainter* painter, const QRect& rect, const GridColumn& column, int recNo,
                               bool selected);

    // The strata whose counts come from their block rows are read again from the store: their count
    // cells are not typed into. Called when block rows were stored or removed.
    void refreshBlockStrata();
    // Why a cell of the results grid is not typed into; empty when it is.
    QString countFromBlocks(int row, const GridColumn& column) const;

private:
    void buildLayout();
    WorkWindow& frame_;
    QSet<QString> blockStrata_;
};

} // namespace korva
