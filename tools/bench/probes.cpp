// Start-up probes for korva-bench: each starts, shows its first window, and exits once the window
// has been painted. Built the same way, so the pair compares Korva's start with Qt's floor.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Ends the program right after the window's first paint.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

#ifdef KORVA_PROBE
#include "common/QtDialogs.h"
#include "shell/Application.h"
#include "shell/TFormPrincipal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korva::Application::prepare(app);
    korva::QtDialogs dialogs;
    korva::setDialogs(&dialogs);
    korva::Application korva;
    QuitAfterPaint quit;
    korva::forms().FormPrincipal->installEventFilter(&quit);
    korva::forms().FormPrincipal->show();
    return app.exec();
}
#else
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(735, 414);
    window.setWindowTitle(QStringLiteral("Qt"));
    QuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
#endif
