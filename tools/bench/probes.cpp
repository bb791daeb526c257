// Start-up probes for korva-bench: each starts, shows its first window, prints the time from its
// launch (KORVA_BENCH_T0, steady-clock nanoseconds, set by the benchmark) to the end of the
// window's first paint, and exits. Built the same way, so the pair compares Korva's start with
// Qt's floor.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

// Ends the program right after the window's first paint.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] {
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count();
                const long long t0 = qEnvironmentVariable("KORVA_BENCH_T0").toLongLong();
                std::printf("%.3f\n", (now - t0) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

#ifdef KORVA_PROBE
#include "ui/common/QtDialogs.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormPrincipal.h"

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
