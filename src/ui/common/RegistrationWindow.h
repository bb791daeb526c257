#pragma once

// The registration window as the other windows reach it: the municipality and state it shows.
// The window itself is TFormCadastro.

#include "ui/common/Controls.h"

#include <QString>
#include <QWidget>

namespace korva {

class RegistrationWindow : public LazyWindow<QWidget> {
public:
    // The municipality's name and the state as the window's boxes show them.
    virtual QString municipalityShown() = 0;
    virtual QString stateShown() = 0;
};

} // namespace korva
