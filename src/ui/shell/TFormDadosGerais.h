#pragma once

#include "ui/common/WorkWindow.h"

class QLabel;

namespace korva {

class SpeedButton;

// The work window: header of the registered municipality, toolbar and the nested tabs. Each
// sub-tab's controls and handlers live in a page object of its subsystem.
class TFormDadosGerais : public WorkWindow {
    Q_OBJECT
public:
    TFormDadosGerais();
    ~TFormDadosGerais() override;

    QWidget* ToolBar1;
    SpeedButton* SpBtnEditarCadastro;
    SpeedButton* SpeedButton29;
    SpeedButton* SpeedButton31;
    SpeedButton* SpeedButton3;
    SpeedButton* SpBtnHistorico;
    QLabel* Panel1;

    std::array<QString, 7> containerCountsShown() const override;
    std::array<QString, 7> containerSharesShown() const override;
    void setNeedsPlanFigures(const QString& strata, const QString& sum) override;

    void SpBtnEditarCadastroClick();
    void SpeedButton29Click();
    void SpeedButton31Click();
    void SpeedButton3Click();
    void SpBtnHistoricoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void build() override;
};

} // namespace korva
