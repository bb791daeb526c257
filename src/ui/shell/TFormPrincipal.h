#pragma once

#include "ui/common/Controls.h"

#include <QWidget>

class QLabel;

namespace korva {

class SpeedButton;
class LinkLabel;

// The main window: names the product, shows the registered municipality and offers "Entrar",
// "Limpar BD", "Encerrar" and "Créditos", and opens the state overview and the survey history.
// Closing it ends the program.
class TFormPrincipal : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormPrincipal();

    QLabel* Label5;
    LinkLabel* Label4;
    SpeedButton* SpBtnEntrar;
    SpeedButton* SpeedButton1;
    SpeedButton* SpBtnEncerrar;
    SpeedButton* SpBtnPanorama;
    SpeedButton* SpBtnHistorico;

    void FormShow();
    void SpBtnEntrarClick();
    void SpeedButton1Click();
    void SpBtnEncerrarClick();
    void Label4Click();
    void SpBtnPanoramaClick();
    void SpBtnHistoricoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void build() override;

private:
    bool picturesShown_ = false;
};

} // namespace korva
