/*
 * Declares the registration window: its controls bound to the single Cadastro row, one handler for
 * each button and list, and the private check and store steps the buttons share.
 */
#pragma once

#include "ui/common/RegistrationWindow.h"

#include "ui/common/Controls.h"
#include <QStringList>
#include <QWidget>

namespace korva {

class SpeedButton;
class DBComboBox;
class DBLookupComboBox;
class DBEdit;

// Registration of the municipality the survey is for: the single Cadastro row.
class TFormCadastro : public RegistrationWindow {
    Q_OBJECT
public:
    TFormCadastro();

    // Both read the boxes, so they return the text being typed, stored or not.
    QString municipalityShown() override;
    QString stateShown() override;

    SpeedButton* SpBtnGravarCad;
    SpeedButton* SpBtnLimpar;
    SpeedButton* SpBtnSairCad;
    DBComboBox* DBComboBox1;
    DBLookupComboBox* DBLookupComboBoxUF;
    DBLookupComboBox* DBLookupComboBoxMun;
    DBEdit* DBEditMun;
    DBEdit* DBEditCodMun;
    DBEdit* DBEditTotalImvMun;
    DBEdit* DBEditPeriodoExec;

    void FormShow();
    void DBLookupComboBoxUFClick();
    void DBLookupComboBoxMunClick();
    void SpBtnGravarCadClick();
    void SpBtnSairCadClick();
    void SpBtnLimparClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Returns false, with the row left pending, when missingChoices is not empty.
    bool storeRegistration();
    // Lists the missing parts as Portuguese phrases ready to join into a message; the list is
    // empty when the row can be stored.
    QStringList missingChoices();

protected:
    void build() override;
};

} // namespace korva
