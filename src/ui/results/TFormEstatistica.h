#pragma once

#include "ui/common/Controls.h"
#include <QWidget>

class QLabel;
class QLineEdit;

namespace korva {

class DBText;
class SpeedButton;

// Municipal statistics of the indices: the municipal house and Breteau indices, the mean,
// variance, standard deviation and coefficient of variation of the strata's indices, the number
// of strata in each risk class and the municipality's risk banner; where every stratum has block
// results, the 95 % intervals of the municipal indices, and the banner says when its class is
// uncertain.
class TFormEstatistica : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormEstatistica();

    DBText* DBTextMunicipio;
    DBText* DBTextUF;
    DBText* DBTextAno;
    QLabel* LabelEspecie;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    // The 95 % intervals of the municipal IIP and IB ("2,4 – 18,7"); empty without one.
    QLineEdit* EditIntervaloIIP;
    QLineEdit* EditIntervaloIB;
    QLabel* Panel1;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton2;

    // Computes and fills every box and the banner from the stored results ("Estatística"); the
    // shared index view shows every stratum afterwards. The caption carries `note` when the stored
    // results are not those of the stored counts.
    void fillStatistics(const QString& note = {});
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void build() override;
};

} // namespace korva
