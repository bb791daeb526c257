#pragma once

#include "core/survey/Risk.h"

#include "ui/common/Controls.h"
#include <QWidget>
#include <memory>

class QLabel;
class QRadioButton;
class QChartView;
class QBarSet;
class QScrollBar;

namespace korva {

class SpeedButton;

// Charts of the indices per stratum: the house index, the Breteau index and the seven container-type
// percentages of the strata the shared index view holds, one group of bars per stratum in ascending
// order. They follow the view: whenever it is reopened they are drawn again.
class TFormGraficos : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormGraficos();
    ~TFormGraficos() override;

    QLabel* Label1;
    // Made when the window is first shown.
    QChartView* DBChart1 = nullptr;
    QChartView* DBChart3 = nullptr;
    QChartView* DBChart2 = nullptr;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    SpeedButton* SpeedButton2;
    SpeedButton* SpeedButton1;
    // Moves the containers chart along the strata when they do not all fit.
    QScrollBar* ScrollBarCriadouros = nullptr;

    void FormShow();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // Shows the window (brings it to the front if open), its caption with what the charts are made
    // of when they are not the results of the stored counts (see offerCalculation()).
    void showCharts(const QString& note);

    // Draws the points of the shared index view as it stands.
    void reload();

    // What the window draws itself, told apart by the data (key 0) of each text item of a chart:
    // the strata's names under the bars, the values over the bars and the empty chart's notice.
    static constexpr const char* kStratumLabel = "estrato";
    static constexpr const char* kValueLabel = "valor";
    static constexpr const char* kEmptyNotice = "vazio";
    // What hovering a bar shows: "Estrato 5 - IIPaeg: 3,7" (one decimal, "4,0").
    QString barText(int set, int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class ViewLink;
    struct Parts;
    void buildLayout();
    void buildCharts();
    void filter(const QString& sql, const QString& title);
    // The strata of one class, the house index chart titled for it.
    void filterClass(results::Risk risk);
    void placeLabels(int chart);
    void fitTypes();
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<ViewLink> viewLink_;
    QString chart1Title_;
    QStringList categories_;
    bool stale_ = true;

protected:
    void build() override;
};

} // namespace korva
