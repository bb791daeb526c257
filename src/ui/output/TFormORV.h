#pragma once

#include "core/package/PackageFormat.h"
#include "ui/common/Controls.h"
#include <QWidget>
#include <array>

class QLabel;

namespace korva {

class DBEdit;
class SpeedButton;

// The data package for the commissioning body: the single ORV row in editable bound boxes, written
// to the ".korva" file with its precision file beside it ("Gerar"), printed ("Imprimir") or left
// ("Fechar").
class TFormORV : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormORV();

    QLabel* LabelTitulo;
    // DBEdit1 ... DBEdit26, in the order the package carries the columns (Municipio, UF, IIP, IB,
    // the three classes, the seven container types, Periodo, CodMun).
    std::array<DBEdit*, package::kFields> boxes{};
    // DBEdit<n>, 1-based as the boxes are named.
    DBEdit* box(int n) const { return boxes[static_cast<size_t>(n - 1)]; }
    QLabel* PanelBaixo;
    QLabel* PanelMedio;
    QLabel* PanelAlto;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton2;
    SpeedButton* SpBtnFechar;

    // "Gerar dados para ORV" of the work window: offers "Cálculo" when the stored results are not
    // those of the stored counts, builds the row anew from the survey's stored results and the
    // container texts shown on the results sub-tabs, in one transaction, and shows the window (its
    // caption saying when the figures were not recalculated); the shared index view shows every
    // stratum afterwards. A build that fails stores nothing and leaves no window open.
    void buildPackage();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpBtnFecharClick();

private:
    void buildLayout();
    void buildRow();

protected:
    void build() override;
};

} // namespace korva
