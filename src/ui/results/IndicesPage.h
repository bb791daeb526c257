#pragma once

#include <QObject>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace korva {

class WorkWindow;
class DBEdit;
class DBGrid;
class SpeedButton;

// The sub-tab "Índices": the index grid over the shared index view, the municipal container
// shares, the two risk filters with their counters, and the buttons to the statistics, charts,
// report and spreadsheet.
class IndicesPage : public QObject {
    Q_OBJECT
public:
    explicit IndicesPage(WorkWindow& frame);
    ~IndicesPage() override;

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    // The grid's caption: the filter in force and the strata it shows.
    QLabel* LabelFiltro;
    DBGrid* DBGrid2;
    // PercentDepA1 ... PercentDepE.
    std::array<DBEdit*, 7> containerShares{};
    // The texts those boxes show.
    std::array<QString, 7> containerSharesShown() const;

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

    // One filter in force at a time, whoever set the shared view's statement (a combo, the charts,
    // the statistics, the package): the combo whose item gives the statement shows it with its
    // count, the other shows its prompt, and the grid's caption says which filter is in force.
    void showFilterInForce();

private:
    class ViewLink;
    void buildLayout();
    WorkWindow& frame_;
    std::unique_ptr<ViewLink> viewLink_;
    // The combo chosen last: of two items giving one statement, its item is the one in force.
    QComboBox* chosen_ = nullptr;
};

} // namespace korva
