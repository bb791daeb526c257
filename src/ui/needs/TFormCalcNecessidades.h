#pragma once

#include "ui/common/Controls.h"
#include <QWidget>

class QGroupBox;
class QLineEdit;

namespace korva {

class SpeedButton;

// Staff, days and laboratory needs computed from the needs tab's boxes; the results go back into
// the tab's result boxes. The window keeps nothing besides its boxes.
class TFormCalcNecessidades : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormCalcNecessidades();

    QGroupBox* GroupBox1; // "Servidores necessários"
    QLineEdit* Edit1;     // days planned, typed
    QLineEdit* Edit2;     // field workers
    QLineEdit* Edit3;     // supervisors (both staff calculations)
    SpeedButton* SpeedButton1;
    QGroupBox* GroupBox2; // "Dias previstos"
    QLineEdit* Edit4;     // field workers available, typed
    QLineEdit* Edit5;     // days
    SpeedButton* SpeedButton2;
    QGroupBox* GroupBox3; // "Recursos de laboratório"
    QLineEdit* Edit6;     // tubes per hour and technician
    QLineEdit* Edit7;     // tubes per day and technician
    QLineEdit* Edit8;     // technicians
    QLineEdit* Edit9;     // daily bulletins
    QLineEdit* Edit10;    // tubes
    SpeedButton* SpeedButton3;
    SpeedButton* SpeedButton4; // "Fechar"

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> boxes() const;

protected:
    void build() override;
};

} // namespace korva
