#pragma once

#include "core/sampling/BlockSelection.h"

#include <QObject>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace korva {

class WorkWindow;
class DBEdit;
class DBMemo;
class DBText;
class SpeedButton;
class BrowseButtons;

// The sub-tab "Definição de quarteirões": per neighbourhood of the current stratum, the blocks
// to work chosen systematically with the stratum's interval, carried from one neighbourhood to
// the next; the stratum total and its check against the plan; the printout of the lists.
class DefQuartPage : public QObject {
    Q_OBJECT
public:
    explicit DefQuartPage(WorkWindow& frame);
    ~DefQuartPage() override;

    // Heading naming the stratum worked on, and the list to choose another.
    QLabel* LabelEstratoDQ;
    QComboBox* ComboBoxEstratoDQ;

    DBEdit* DBEditEstratoDQ;
    DBEdit* DBEditItem;
    DBEdit* DBEditBairro;
    DBEdit* DBEditQuart;
    DBMemo* DBMemoQuartATrab;
    DBText* DBTextObs;
    DBEdit* DBEditTotalQuartBairro;
    QLineEdit* EditTotQuartEstrato;
    DBText* DBText1;

    SpeedButton* SpBtnCalculoQuart;
    SpeedButton* SpBtnDefQuartNovo;
    SpeedButton* SpBtnDefQuartGravar;
    SpeedButton* SpBtnDefQuartExcluir;
    SpeedButton* SpBtnDefQuartPR;
    SpeedButton* SpBtnDefQuartRA;
    SpeedButton* SpBtnDefQuartProxR;
    SpeedButton* SpBtnDefQuartUR;
    SpeedButton* SpeedButton2;

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    SpeedButton* SpBtnImprimirDefQuart;

    // Working values of the block selection, kept as text in hidden boxes of the window and taken
    // from the stratum shown: the carry (the start of the next neighbourhood), the blocks summed
    // and the neighbourhoods calculated.
    QLineEdit* EditAux2;
    QLineEdit* Edit3;
    QLineEdit* Edit5;

    void SpBtnCalculoQuartClick();
    void DBEditQuartKeyPress();
    void SpBtnDefQuartNovoClick();
    void SpBtnDefQuartGravarClick();
    void SpBtnDefQuartExcluirClick();
    void SpBtnDefQuartPRClick();
    void SpBtnDefQuartRAClick();
    void SpBtnDefQuartProxRClick();
    void SpBtnDefQuartURClick();
    void TabSheetDefQuartShow();
    void SpeedButton2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void SpBtnImprimirDefQuartClick();
    void ComboBoxEstratoDQClick(int index);

    // Fills the hidden working values of the block selection from the stratum shown.
    void showWorkingValues();

private:
    void buildLayout();
    void fillStrataChoice();
    void showStratum();
    // The first `rows` stored neighbourhoods of the stratum shown.
    QList<sampling::StoredNeighbourhood> storedNeighbourhoods(int rows) const;

    WorkWindow& frame_;
    std::unique_ptr<BrowseButtons> browse_;
};

} // namespace korva
