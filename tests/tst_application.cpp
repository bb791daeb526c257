// Start-up as a whole: the windows in their order, owned by the main window, hidden and built only
// when reached; the banner the title is read on.

#include "fixture/Fixture.h"
#include "testing/ScriptedDialogs.h"
#include "ui/common/Controls.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormPrincipal.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace korva;

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;

private slots:
    void initTestCase() {
        Application::prepare(*qApp);
        setDialogs(&dialogs_);
    }

    // One taskbar entry: every other window belongs to the main window and stays above it; none
    // is built before it is reached.
    void windowsBelongToTheMainWindow() {
        test::TempDatabase db;
        Application app;
        const QList<QWidget*> windows = app.windows();
        QCOMPARE(windows.size(), 12); // the survey's eleven, the state overview and the survey history
        QWidget* main = forms().FormPrincipal;
        QCOMPARE(windows.first(), main);
        for (QWidget* w : windows.mid(1)) {
            QVERIFY2(w->isWindow() && w->parentWidget() == main, qPrintable(w->objectName()));
            QVERIFY(!w->isVisible());
            auto* lazy = dynamic_cast<LazyContents*>(w);
            QVERIFY2(lazy && !lazy->isBuilt(), qPrintable(w->objectName()));
        }
        windows[2]->show(); // the work window builds its controls when shown
        QVERIFY(dynamic_cast<LazyContents*>(windows[2])->isBuilt());
        QVERIFY(windows[2]->findChild<QWidget*>(QStringLiteral("DBEditNumImvEstrato")));
        look::finishBackground();
    }

    // The title "Korva - 2012", green, reads clearly on the banner behind it (contrast of at least
    // 4.5 : 1 at every point of the title's place).
    void titleReadsOnTheBanner() {
        const QImage banner = look::picture(QStringLiteral("banner")).toImage();
        QCOMPARE(banner.size(), QSize(731, 50));
        const double green = luminance(QColor(0, 128, 0));
        double worst = 100;
        // The title stands at 286, 12 of the window, the banner at 8, 0: about 278..470 by 12..40.
        for (int y = 12; y < 40; ++y)
            for (int x = 278; x < 470; ++x) {
                const double l = luminance(banner.pixelColor(x, y));
                worst = std::min(worst, (std::max(l, green) + 0.05) / (std::min(l, green) + 0.05));
            }
        QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
