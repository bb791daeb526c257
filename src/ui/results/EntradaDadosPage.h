#pragma once

#include <QObject>
#include <array>

class QPainter;
class QRect;

namespace korva {

class WorkWindow;
class DBEdit;
class DBGrid;
class SpeedButton;
struct GridColumn;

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

private:
    void buildLayout();
    WorkWindow& frame_;
};

} // namespace korva
