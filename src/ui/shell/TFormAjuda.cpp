/*
 * Shows the bundled help text in a word-wrapped box with a permanent scroll bar that always fills
 * the window.
 */
#include "ui/shell/TFormAjuda.h"

#include "ui/common/Controls.h"

#include <QFile>
#include <QPlainTextEdit>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here. It registers the
// resource that ":/help/help.txt" is read from.
static void initHelp() {
    Q_INIT_RESOURCE(help);
}

namespace korva {

TFormAjuda::TFormAjuda() {
    initHelp();
    look::setupWindow(this, QStringLiteral("TFormAjuda"), QStringLiteral("Ajuda"), 654, 414, QColor());
}

void TFormAjuda::build() {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFile file(QStringLiteral(":/help/help.txt"));
    // If the resource cannot be opened, the box is simply left empty.
    if (file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1); // the file's own final line break
        Memo1->setPlainText(text);
    }
    Memo1->setGeometry(rect());
}

void TFormAjuda::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Memo1 exists only once build() has run; before that a resize is only passed on.
    if (isBuilt())
        Memo1->setGeometry(rect());
}

} // namespace korva
