#pragma once

#include <QObject>
#include <array>

class QComboBox;
class QLineEdit;

namespace korva {

class TFormDadosGerais;
class DBEdit;
class DBGrid;
class SpeedButton;

// The sub-tab "Índices": the index grid over the shared index view, the municipal container
// shares, the two risk filters with their counters, and the buttons to the statistics, charts,
// report and spreadsheet.
class IndicesPage : public QObject {
    Q_OBJECT
public:
    explicit IndicesPage(TFormDadosGerais& frame);

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    DBGrid* DBGrid2;
    // PercentDepA1 ... PercentDepE.
    std::array<DBEdit*, 7> containerShares{};

    SpeedButton* SpeedButton26;
    SpeedButton* SpeedButton27;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton28;

    void ComboBox1Click();
    void ComboBox2Click();
    void SpeedButton26Click();
    void SpeedButton27Click();
    void SpeedButton1Click();
    void SpeedButton28Click();

private:
    void buildLayout();
    TFormDadosGerais& frame_;
};

} // namespace korva
