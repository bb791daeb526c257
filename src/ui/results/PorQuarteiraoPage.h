#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace korva {

class WorkWindow;
class SpeedButton;
class BlockGrid;
class BlockGridModel;

// The sub-tab "Por quarteirão": the field results of each block drawn for a stratum, typed into a
// grid with one row per block of every neighbourhood's list (and the blocks added to them). A
// stratum with block rows gets their sums as its counts when "Cálculo" runs. A row is stored when
// the grid leaves it, on "Gravar", on choosing another stratum and when the sub-tab is left; a row
// that cannot be stored says why, naming the block, and stays as typed with nothing of it stored.
class PorQuarteiraoPage : public QObject {
    Q_OBJECT
public:
    explicit PorQuarteiraoPage(WorkWindow& frame);
    ~PorQuarteiraoPage() override;

    QLabel* LabelEstratoQuart;
    QComboBox* ComboBoxEstratoQuart; // the stratum worked on
    QLabel* LabelSituacaoQuart;      // what the grid holds and what "Cálculo" does with it
    BlockGrid* GridQuarteiroes;
    QComboBox* ComboBoxBairroQuart; // the neighbourhood of a block to add
    QLineEdit* EditQuarteiraoNovo;  // its number
    SpeedButton* SpBtnAcrescentarQuart;
    SpeedButton* SpBtnGravarQuart;
    SpeedButton* SpBtnExcluirQuart;
    SpeedButton* SpBtnFormularioCampo; // saves the survey's field form for phones
    SpeedButton* SpBtnImportarCampo;   // imports what the phones collected

    void TabSheetPorQuarteiraoShow();
    void TabSheetPorQuarteiraoHide();
    void ComboBoxEstratoQuartClick(int index);
    void SpBtnAcrescentarQuartClick();
    void SpBtnGravarQuartClick();
    void SpBtnExcluirQuartClick();
    void SpBtnFormularioCampoClick();
    void SpBtnImportarCampoClick();

    // Stores the row typed in and not stored yet, if any (KorvaError when it cannot be stored).
    void storePending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void fillStrataChoice();
    // The grid shows the blocks of the stratum chosen, as stored.
    void load();
    void showSituation();
    QString chosenStratum() const;

    WorkWindow& frame_;
    BlockGridModel* model_;
    QString stratum_; // the stratum the grid shows
    QString neighbourhoodsNote_;
    bool ending_ = false;
};

} // namespace korva
