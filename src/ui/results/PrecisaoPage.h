#pragma once

#include <QObject>

class QLabel;
class QTableWidget;

namespace korva {

class WorkWindow;
class SpeedButton;

// The sub-tab "Precisão": how sure each index of the stored survey is. A line per stratum, then
// the municipality's: the blocks in the stratum and those with results, the buildings programmed
// and inspected, the risk class (marked when uncertain), the house and Breteau indices of both
// species with their 95 % intervals, the design effect and the coefficient of variation. It shows
// what is stored, read again when the sub-tab is shown and after every "Cálculo", and says when
// the results are not those of the stored counts; its report is "Precisão dos índices".
class PrecisaoPage : public QObject {
    Q_OBJECT
public:
    explicit PrecisaoPage(WorkWindow& frame);

    QLabel* LabelLegendaPrecisao;
    // Empty while the stored results are those of the stored counts; otherwise says they are not.
    QLabel* LabelCalculoPrecisao;
    QTableWidget* StringGridPrecisao;
    SpeedButton* SpBtnRelatorioPrecisao;

    void TabSheetPrecisaoShow();
    void SpBtnRelatorioPrecisaoClick();

private:
    void buildLayout();
    WorkWindow& frame_;
};

} // namespace korva
