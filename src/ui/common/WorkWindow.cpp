#include "ui/common/WorkWindow.h"

#include "ui/common/DbControls.h"

namespace korva {

WorkWindow::Header WorkWindow::header() const {
    return {DBTextMunicipio->text(), DBTextUF->text(), DBTextPeriodo->text()};
}

} // namespace korva
