#pragma once

#include "ui/common/Controls.h"
#include <QDialog>

class QPushButton;

namespace korva {

// Product, version and the people and bodies that contributed. Shown modally.
class TCreditos : public LazyWindow<QDialog> {
    Q_OBJECT
public:
    TCreditos();
    QPushButton* OKButton;

protected:
    void build() override;
};

} // namespace korva
