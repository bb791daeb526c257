#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;

namespace korva {

namespace store {
class Cursor;
}

class WorkWindow;
class DBEdit;
class SpeedButton;
class BrowseButtons;

// The sub-tab "Plano amostral": one stratum of the sample plan at a time, its computation when
// the counts are left, and the buttons that create, save, delete and browse strata.
class PlanoAmostralPage : public QObject {
    Q_OBJECT
public:
    explicit PlanoAmostralPage(WorkWindow& frame);
    ~PlanoAmostralPage() override;

    DBEdit* DBEditEstratoPA;
    DBEdit* DBEditNumImvEstrato;
    DBEdit* DBEditTamanhoAmostra;
    DBEdit* DBEditNumQuartEstrato;
    DBEdit* DBEditEstimativaImvQuart;
    DBEdit* DBEditQuartQueComporaoAmostra;
    DBEdit* DBEditPercQuartAmostrados;
    DBEdit* DBEditIntervaloQuart;
    DBEdit* DBEditQuartInicial;
    DBEdit* DBEditCodMun;

    SpeedButton* SpBtnPlanAmostralNovo;
    SpeedButton* SpBtnPlanAmostralGravar;
    SpeedButton* SpBtnPlanAmostralExcluir;
    SpeedButton* SpBtnPlanAmostralPR;
    SpeedButton* SpBtnPlanAmostralRA;
    SpeedButton* SpBtnPlanAmostralProxR;
    SpeedButton* SpBtnPlanAmostralUR;
    SpeedButton* SpBtnPlanAmostralRelatorioPA;

    // Working values of the computation, kept as text in hidden boxes of the window: the base value
    // of the sample size, the divisor of the blocks to sample, buildings over blocks in two forms
    // and their difference, and the neighbourhoods announced for the stratum shown.
    QLineEdit* EditAux1;
    QLineEdit* Edit7;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit4;

    // Computation of the stratum.
    void DBEditNumImvEstratoExit();
    void DBEditNumQuartEstratoExit();
    void DBEditQuartInicialChange();
    void TabSheetPlanoAmostralShow();
    // Stratum records.
    void SpBtnPlanAmostralNovoClick();
    void SpBtnPlanAmostralGravarClick();
    void SpBtnPlanAmostralExcluirClick();
    void SpBtnPlanAmostralPRClick();
    void SpBtnPlanAmostralRAClick();
    void SpBtnPlanAmostralProxRClick();
    void SpBtnPlanAmostralURClick();
    void SpBtnPlanAmostralRelatorioPAClick();

    // The stratum shown, as its boxes show it (pending values included): what the block selection
    // works with.
    struct Shown {
        QString stratum;
        QString blocks;         // NumeroDeQuarteiroesNoEstrato
        QString blocksToSample; // QuartQueComporaoAmostra
        QString interval;       // IntervaloDeQuart
        QString startBlock;     // QuartInicial
        QString neighbourhoods; // announced, Edit4
    };
    Shown shown() const;
    // Sent when the stratum shown or its interval changes.
    Q_SIGNAL void stratumShownChanged();

    // The number of neighbourhoods announced for the stratum shown, as stored with it (none when
    // never answered); the question that asks it.
    std::optional<QString> neighbourhoodCount() const;
    void askNeighbourhoodCount();

private:
    void showNeighbourhoodCount();
    void buildLayout();
    static void storeProgrammed(store::Cursor& results, long long stratum, long long programmed);

    WorkWindow& frame_;
    std::unique_ptr<BrowseButtons> browse_;
};

} // namespace korva
