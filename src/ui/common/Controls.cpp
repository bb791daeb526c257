/*
 * Provides shared widgets and look helpers: a wait cursor held for a scope, tool buttons that load
 * their icon only when first shown, clickable labels, and colours, fonts and palettes for windows
 * and boxes. prepareInBackground() can decode pictures on a thread. picture() joins that thread
 * before taking a prepared image, and otherwise loads the image from the resources. Labels size
 * themselves at their first show unless they were already resized.
 */
#include "ui/common/Controls.h"

#include "core/numbers/NumberText.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <cstring>
#include <thread>

namespace korva {

// Restored in the destructor, so the wait cursor lasts as long as the object, even when an
// exception leaves the scope.
BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

SpeedButton::SpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                         const QString& icon)
    : QToolButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    if (!icon.isEmpty()) {
        iconName_ = icon;
        setIconSize(QSize(24, 24));
        setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void SpeedButton::showEvent(QShowEvent* event) {
    // The icon is loaded at the first show and the name is cleared, so later shows skip the load
    // and a button never shown never loads its icon.
    if (!iconName_.isEmpty()) {
        setIcon(look::icon(iconName_));
        iconName_.clear();
    }
    QToolButton::showEvent(event);
}

LinkLabel::LinkLabel(QWidget* parent, const QString& objectName, const QString& text) : QLabel(text, parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Emits only for a left-button release inside the label, so a press dragged off the label does
    // not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ensureBuilt(QWidget* window) {
    if (auto* lazy = dynamic_cast<LazyContents*>(window))
        lazy->ensureBuilt();
}

namespace look {

namespace {

class SizeOnShow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The filter is removed at the first show, so the sizing happens only once. Returning
            // false lets the show go on normally.
            watched->removeEventFilter(this);
            auto* widget = static_cast<QWidget*>(watched);
            if (!widget->testAttribute(Qt::WA_Resized))
                widget->adjustSize();
        }
        return false;
    }
};

struct Background {
    ~Background() {
        // The join runs at program exit because a joinable std::thread that is destroyed
        // terminates the program.
        if (thread.joinable())
            thread.join();
    }
    std::thread thread;
    QHash<QString, QImage> pictures; // written by the thread, read after it ended
};

Background& background() {
    static Background b;
    return b;
}

QString picturePath(const QString& name) {
    return QStringLiteral(":/images/%1.png").arg(name);
}

// A picture kept as raw pixels ("KRVA", width, height, premultiplied ARGB32 rows): shown at
// start-up without decoding. A null image when there is none.
QImage rawPicture(const QString& name) {
    QFile file(QStringLiteral(":/images/%1.argb").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A valid file is at least 12 bytes long: the four-letter tag, then the width and the height
    // as 32-bit words.
    if (bytes.size() < 12 || !bytes.startsWith("KRVA"))
        return {};
    // Reads four bytes little-endian: the bytes 01 02 00 00 give 0x0201 = 513.
    auto word = [&bytes](int at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    const quint32 width = word(4), height = word(8);
    // Refuses sizes over 4096 and any file whose length is not exactly the header plus
    // width*height*4. A 2 by 3 picture needs 12 + 24 = 36 bytes.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        qsizetype(bytes.size()) != 12 + qsizetype(width) * height * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    for (quint32 y = 0; y < height; ++y)
        std::memcpy(image.scanLine(int(y)), bytes.constData() + 12 + qsizetype(y) * width * 4, width * 4);
    return image;
}

} // namespace

void sizeOnShow(QWidget* widget) {
    static SizeOnShow filter;
    widget->installEventFilter(&filter);
}

void prepareInBackground(const QStringList& pictures, std::function<void()> first) {
    Background& b = background();
    // Does nothing while a thread exists that has not been joined.
    if (b.thread.joinable())
        return;
    // The keys are inserted here, before the thread starts; the thread only fills in their values.
    for (const QString& name : pictures)
        b.pictures.insert(name, QImage());
    b.thread = std::thread([&b, first = std::move(first)] {
        if (first)
            first();
        QFontDatabase::families(); // the font database is thread-safe
        for (auto it = b.pictures.begin(); it != b.pictures.end(); ++it) {
            // A valid raw picture is used first; the PNG is decoded only when the raw file is
            // missing or malformed.
            it.value() = rawPicture(it.key());
            if (it.value().isNull())
                it.value() = QImage(picturePath(it.key()));
        }
    });
}

void finishBackground() {
    Background& b = background();
    if (b.thread.joinable())
        b.thread.join();
}

QColor moneyGreen() {
    return QColor(192, 220, 192);
}
QColor teal() {
    return QColor(0, 128, 128);
}
QColor paleGreen() {
    return QColor(204, 255, 204);
}

QFont tahoma(int points, bool bold) {
    QFont f(QStringLiteral("Tahoma"), points);
    f.setBold(bold);
    return f;
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

void makeComputed(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, teal());
    p.setColor(QPalette::Text, Qt::white);
    box->setPalette(p);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, const QFont& font) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->move(left, top);
    sizeOnShow(l);
    return l;
}

QColor riskColour(results::Risk risk) {
    const results::Rgb c = results::riskColour(risk);
    return QColor(c.red, c.green, c.blue);
}

QColor textOnRisk(results::Risk risk) {
    const results::Rgb c = results::textColourOn(results::riskColour(risk));
    return QColor(c.red, c.green, c.blue);
}

QLocale numberLocale() {
    // Brazilian Portuguese when the decimal separator is a comma, C otherwise. Group separators
    // are always left out, so 1234,5 never shows as 1.234,5.
    QLocale locale = num::decimalSeparator() == QLatin1Char(',')
                         ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                         : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QLineEdit* hiddenValue(QWidget* window, const QString& name, const QString& text) {
    auto* box = new QLineEdit(text, window);
    box->setObjectName(name);
    box->hide();
    return box;
}

void setupWindow(QWidget* window, const QString& objectName, const QString& caption, int width, int height,
                 const QColor& background) {
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->resize(width, height);
    window->setFont(tahoma(8));
    // An invalid colour keeps the window's default background.
    if (background.isValid())
        setBackground(window, background);
}

void showWindow(QWidget* window) {
    // raise and activateWindow bring a window that is already open to the front.
    window->show();
    window->raise();
    window->activateWindow();
}

QIcon icon(const QString& name) {
    return QIcon(QStringLiteral(":/images/%1.png").arg(name));
}

QPixmap picture(const QString& name) {
    Background& b = background();
    // For a prepared name, waits for the thread and then takes the image out, so it is handed over
    // only once. A second call or a failed decode falls back to loading the file.
    if (b.pictures.contains(name)) {
        finishBackground();
        const QImage image = b.pictures.take(name);
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    return QPixmap(picturePath(name));
}

} // namespace look

} // namespace korva
