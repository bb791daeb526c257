#pragma once

#include "core/survey/Risk.h"

#include <QLocale>

// Plain controls and the look shared by every window.

#include "ui/common/Handler.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <functional>

class QLineEdit;

namespace korva {

// The wait cursor while it lives: the program at work on many files or rows.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A picture button: clicking it takes no focus, so the box being typed in is not left.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    SpeedButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& icon = {});

protected:
    // The picture is loaded when the button is first shown, not when its window is built.
    void showEvent(QShowEvent* event) override;

private:
    QString iconName_;
};

// Runs `handler` of `owner` through the standard error box when the button is clicked.
template <class Owner> void onClick(QAbstractButton* button, Owner* owner, void (Owner::*handler)()) {
    QObject::connect(button, &QAbstractButton::clicked, owner,
                     [owner, handler] { runHandler([owner, handler] { (owner->*handler)(); }); });
}

// A label that acts on a click (hand cursor).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(QWidget* parent, const QString& objectName, const QString& text);
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A window created hidden at start-up whose controls are built the first time it is shown (or
// reached by code that needs them): start-up builds only what the first window shows.
class LazyContents {
public:
    virtual ~LazyContents() = default;
    void ensureBuilt() {
        if (!built_) {
            built_ = true;
            build();
        }
    }
    bool isBuilt() const { return built_; }

protected:
    virtual void build() = 0;

private:
    bool built_ = false;
};

template <class Base> class LazyWindow : public Base, public LazyContents {
public:
    void setVisible(bool visible) override {
        if (visible)
            ensureBuilt();
        Base::setVisible(visible);
    }
};

// Builds the window's controls if it builds them late; nothing for other widgets.
void ensureBuilt(QWidget* window);

namespace look {

QColor moneyGreen(); // window background: red 192, green 220, blue 192
QColor teal();       // computed fields and panels
QColor paleGreen();  // typed fields that are not white
QFont tahoma(int points, bool bold = false);
void setBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
// Read-only computed box: teal with white bold text.
void makeComputed(QLineEdit* box);
// A label at (left, top), sized to its text when first shown.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const QFont& font = tahoma(8));
// A risk class's colour, and the text colour that reads on it (black or white).
QColor riskColour(results::Risk risk);
QColor textOnRisk(results::Risk risk);
// Numbers as the user writes them, for the charts' axes: the locale's decimal separator, no
// thousands separator.
QLocale numberLocale();
// A working value kept as text in a hidden box of the window, for the window's life.
QLineEdit* hiddenValue(QWidget* window, const QString& name, const QString& text = {});
// Sizes the widget to its contents when it is first shown, unless it was given a size: measuring
// text loads fonts, which windows created hidden at start-up need not do before they are shown.
void sizeOnShow(QWidget* widget);
QIcon icon(const QString& name);
// Shows a modeless window, or brings it to the front when it is already visible.
void showWindow(QWidget* window);
// A top-level window: name, caption, client size and background.
void setupWindow(QWidget* window, const QString& objectName, const QString& caption, int width, int height,
                 const QColor& background);
// A picture of the program (resources/images/NAME.png).
QPixmap picture(const QString& name);
// Loads the font list and decodes these pictures on a second thread, while the windows and the
// data module are built; picture() of one of them waits for that thread. finishBackground() waits
// for it too (before the program ends).
// `first` runs on that thread before anything else.
void prepareInBackground(const QStringList& pictures, std::function<void()> first = {});
void finishBackground();

} // namespace look

} // namespace korva
