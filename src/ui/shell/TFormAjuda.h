#pragma once

#include "ui/common/Controls.h"
#include <QWidget>

class QPlainTextEdit;

namespace korva {

// The help text: where the program's files lie and the road of one survey.
class TFormAjuda : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    TFormAjuda();
    QPlainTextEdit* Memo1;

protected:
    void resizeEvent(QResizeEvent* event) override;

protected:
    void build() override;
};

} // namespace korva
