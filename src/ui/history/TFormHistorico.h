#pragma once

#include "ui/common/Controls.h"
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QChartView;

namespace korva {

class DBGrid;
class SpeedButton;

// "Histórico de levantamentos": the finished surveys kept in the database, oldest first, with the
// trend of the municipal house and Breteau indices over them and the strata of the one chosen.
// "Arquivar levantamento atual" keeps the current survey's results; "Limpar BD" of the main window
// offers the same before it clears the survey.
class TFormHistorico : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormHistorico();
    ~TFormHistorico() override;

    SpeedButton* SpBtnArquivar = nullptr;
    SpeedButton* SpBtnExcluir = nullptr;
    SpeedButton* SpBtnExcel = nullptr;
    SpeedButton* SpBtnImprimir = nullptr;
    SpeedButton* SpBtnFechar = nullptr;
    QComboBox* ComboBoxMunicipio = nullptr; // the municipalities of the history
    QLabel* LabelLevantamentos = nullptr;
    DBGrid* DBGridHistorico = nullptr; // the surveys of the municipality chosen
    QLabel* LabelEstratos = nullptr;
    DBGrid* DBGridEstratos = nullptr; // the strata of the survey chosen in the list
    QChartView* ChartTendencia = nullptr;

    void FormShow();
    void SpBtnArquivarClick();
    void SpBtnExcluirClick();
    void SpBtnExcelClick();
    void SpBtnImprimirClick();
    void SpBtnFecharClick();
    void ComboBoxMunicipioChange();

    // Stores the current survey's results in the history in one transaction. With
    // `askBeforeReplacing`, an archived survey of the same municipality, year and period holding
    // other figures is replaced only after the user agrees. Throws KorvaError saying why when the
    // survey cannot be archived. False when nothing was stored (the user declined, or the history
    // already holds these very figures).
    bool archiveCurrent(bool askBeforeReplacing);

    // Draws the trend of the surveys the list holds.
    void reloadChart();

protected:
    void build() override;
    void showEvent(QShowEvent* event) override;

private:
    struct Chart;
    void chooseMunicipality(std::optional<long long> code);
    void fillMunicipalities();
    void placeValues();
    QPixmap printedImage();
    std::unique_ptr<Chart> chart_;
    std::optional<long long> chosen_; // the municipality whose surveys the list shows
};

} // namespace korva
