#pragma once

#include "core/panorama/Panorama.h"

#include "ui/common/Controls.h"
#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QTableView;
class QTableWidget;

namespace korva {

class SpeedButton;

namespace panorama {
class CycleModel;
class CycleFilter;
class ClassChart;
} // namespace panorama

// "Panorama estadual": the packages of a folder read into one table of the cycle, filtered by
// state and class, with the summary of the rows in view, a chart of the classes per state, the
// files that need a look, and the workbook.
class TFormPanorama : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormPanorama();

    SpeedButton* SpBtnAbrirPasta = nullptr;
    SpeedButton* SpBtnExcel = nullptr;
    SpeedButton* SpBtnFechar = nullptr;
    QLabel* LabelPasta = nullptr;    // the folder read and what was found there
    QComboBox* ComboBoxUF = nullptr; // "Todas" and the states of the cycle
    QComboBox* ComboBoxClasse = nullptr;
    QLabel* LabelContador = nullptr; // "N de M municípios"
    QTableView* GridMunicipios = nullptr;
    QTableWidget* GridResumo = nullptr;
    QChartView* ChartClasses = nullptr; // municipalities per class, stacked, one bar per state
    QLabel* LabelProblemas = nullptr;
    QTableWidget* GridProblemas = nullptr;

    void SpBtnAbrirPastaClick();
    void SpBtnExcelClick();
    void SpBtnFecharClick();
    void ComboBoxUFChange();
    void ComboBoxClasseChange();

    // Reads the folder and shows its cycle (what "Abrir pasta" does once the folder is chosen).
    void openFolder(const QString& folder);
    const panorama::Cycle& cycle() const { return cycle_; }

private:
    // Every control, built at once; kept in one place so the building can be put off until the
    // window is first shown.

    void showCycle();
    void showRowsInView();

    panorama::Cycle cycle_;
    QString folder_;
    panorama::CycleModel* model_ = nullptr;
    panorama::CycleFilter* filter_ = nullptr;
    panorama::ClassChart* chart_ = nullptr;

protected:
    void build() override;
};

} // namespace korva
