/*
 * Connects Qt edit widgets to one column of a store cursor. FieldLink registers on the cursor and
 * loads the field's text into the widget whenever the record or the cursor's active state changes.
 * It writes the widget's text back only after the widget has marked it changed. Each control
 * starts the row's edit from its key handler before the key is applied. On leaving, which
 * LeaveTracker detects, the pending text is pushed by a queued call after the focus change has
 * finished. DBLookupComboBox also links to a list cursor, whose rows supply the items and whose
 * current row follows the chosen key.
 */
#include "ui/common/DbControls.h"

#include "core/numbers/NumberText.h"
#include "ui/common/Handler.h"

#include <QApplication>
#include <QKeyEvent>

namespace korva {

using store::ColumnType;

// ---- FieldLink

FieldLink::~FieldLink() {
    // The link is registered on the bound cursor, so it has to be removed before it is destroyed.
    if (cursor())
        cursor()->removeLink(this);
}

// Moves the registration from the old cursor to the new one, then shows the field at once. With a
// null source nothing is registered and the control is blanked.
void FieldLink::bind(store::DataSource* source, const QString& column) {
    if (cursor())
        cursor()->removeLink(this);
    source_ = source;
    column_ = column;
    if (cursor())
        cursor()->addLink(this);
    reload();
}

int FieldLink::column() const {
    store::Cursor* c = cursor();
    // A closed cursor counts as lacking the column, so a caller that finds column() >= 0 also
    // knows the cursor is open.
    return c && c->isOpen() ? c->findColumn(column_) : -1;
}

QString FieldLink::fieldText() const {
    const int col = column();
    return col < 0 ? QString() : cursor()->asText(col);
}

int FieldLink::maxLength() const {
    store::Cursor* c = cursor();
    // Unlike column(), this does not test isOpen. Only a Text column reports a size; every other
    // type returns 0, which the boxes treat as no limit.
    const int col = c ? c->findColumn(column_) : -1;
    if (col < 0)
        return 0;
    const store::ColumnDef& def = c->column(col);
    return def.type == ColumnType::Text ? def.size : 0;
}

bool FieldLink::canModify() const {
    return column() >= 0 && !cursor()->isReadOnly();
}

bool FieldLink::editing() const {
    return cursor() && cursor()->isEditing();
}

void FieldLink::edit() {
    if (canModify() && !cursor()->isEditing())
        cursor()->edit();
}

void FieldLink::write(const QString& text) {
    // If the row is not pending, this returns with modified still set, so the changed text waits
    // for a later push.
    if (!editing() || column() < 0)
        return;
    cursor()->setText(column(), text);
    modified = false;
}

void FieldLink::reload() {
    // While this flag is set, the control's own text-change signal reaches changed() and is
    // ignored. On an exception the flag is reset before rethrowing, so later typing still counts.
    reloading_ = true;
    try {
        show_(fieldText());
    } catch (...) {
        reloading_ = false;
        throw;
    }
    modified = false;
    reloading_ = false;
}

void FieldLink::push() {
    if (modified)
        write(shown_());
}

void FieldLink::recordChanged(int col) {
    // A negative column means the whole record changed (a move, a new row, a store or a cancel). A
    // change to another column leaves this control alone.
    if (col < 0 || col == column())
        reload();
}

namespace {

// Keys a column accepts while typing: digits and signs for whole numbers, and the decimal
// separator and exponent for floating numbers.
bool acceptsChar(const FieldLink& link, QChar ch) {
    const int col = link.column();
    if (col < 0)
        return true;
    const ColumnType type = link.cursor()->column(col).type;
    // Only the characters are filtered, not where they go, so a sign can be typed anywhere; "1-2"
    // gets through here.
    const bool digitOrSign = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+') ||
                             ch == QLatin1Char('-');
    if (type == ColumnType::Integer)
        return digitOrSign;
    if (type == ColumnType::Floating)
        return digitOrSign || ch == num::decimalSeparator() || ch == QLatin1Char('e') ||
               ch == QLatin1Char('E');
    return true;
}

// The character a key press types, Backspace included as '\b'; a null character otherwise.
QChar typedChar(const QKeyEvent* e) {
    // Backspace is tested before the modifiers, so Ctrl+Backspace also counts as a typed
    // character.
    if (e->key() == Qt::Key_Backspace)
        return QLatin1Char('\b');
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString t = e->text();
    if (t.isEmpty())
        return {};
    // A character beyond the first plane (an emoji) comes as a pair of halves.
    const bool pair = t.size() > 1 && t[0].isHighSurrogate() && t[1].isLowSurrogate();
    // Printability is tested on the whole code point, but the first half is returned. A printable
    // emoji therefore gives a high surrogate, which acceptsChar refuses in number columns.
    const char32_t code = pair ? QChar::surrogateToUcs4(t[0], t[1]) : t[0].unicode();
    return QChar::isPrint(code) ? t[0] : QChar();
}

bool startsEditing(const QKeyEvent* e) {
    return e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
}

bool isExitReason(Qt::FocusReason reason) {
    // Focus taken by another window, a popup or the menu bar comes back to the control afterwards,
    // so it is not a leave.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

// ---- LeaveTracker

bool LeaveTracker::leftByFocus(Qt::FocusReason reason) {
    // Clearing inside_ means that a later focus-out or hide reports nothing until the control is
    // entered again.
    if (!inside_ || !isExitReason(reason))
        return false;
    inside_ = false;
    return true;
}

bool LeaveTracker::leftByHiding(const QWidget* control) {
    // Hidden with its window (the window closed): not left, the focus comes back with the window.
    if (!inside_ || !control->window()->isVisible())
        return false;
    inside_ = false;
    return true;
}

// ---- DBEdit

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), link_([this] { return text(); },
                               [this](const QString& t) {
                                   // Skipping equal text means a reload of the same value does not
                                   // reset the caret and selection of the box being typed in.
                                   if (text() != t)
                                       setText(t);
                               }) {
    connect(this, &QLineEdit::textChanged, this, [this] { link_.changed(); });
}

void DBEdit::bind(store::DataSource* source, const QString& column) {
    link_.bind(source, column);
    // A column without a limit gets 32767, which is QLineEdit's default. Rebinding from a text(n)
    // column therefore lifts the old limit.
    setMaxLength(link_.maxLength() > 0 ? link_.maxLength() : 32767);
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Escape with pending changes restores the row's text and is consumed. Without changes it goes
    // to the line edit as usual.
    if (e->key() == Qt::Key_Escape && link_.modified) {
        link_.reload();
        return;
    }
    const QChar ch = typedChar(e);
    if (!ch.isNull()) {
        if (ch != QLatin1Char('\b') && !acceptsChar(link_, ch)) {
            QApplication::beep();
            return;
        }
        emit keyPressed(ch);
        // The row enters edit before the key is applied. If that fails, the key is dropped, so the
        // box never holds text the row could not take.
        if (!runHandler([this] { link_.edit(); }))
            return;
    } else if (startsEditing(e) && !runHandler([this] { link_.edit(); })) {
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    leave_.entered();
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (leave_.leftByFocus(e->reason()))
        leave();
}

void DBEdit::hideEvent(QHideEvent* e) {
    QLineEdit::hideEvent(e);
    if (leave_.leftByHiding(this))
        leave();
}

void DBEdit::leave() {
    exitPending_ = true;
    // The call is queued so the push runs after the focus change has finished, outside the focus
    // or hide event.
    QMetaObject::invokeMethod(this, &DBEdit::doExit, Qt::QueuedConnection);
}

void DBEdit::doExit() {
    exitPending_ = false;
    // On failure the focus and a full selection return to the box for correction, and exited is
    // not emitted.
    if (!runHandler([this] { link_.push(); })) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    emit exited();
}

// ---- DBText

DBText::DBText(QWidget* parent)
    : QLabel(parent), link_([this] { return text(); }, [this](const QString& t) { setText(t); }) {}

// ---- DBMemo

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent), link_([this] { return toPlainText(); },
                                    [this](const QString& t) {
                                        if (toPlainText() != t)
                                            setPlainText(t);
                                    }) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] { link_.changed(); });
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    // A memo filters no characters. Return and Enter also start the edit here because they insert
    // a line break.
    if (!isReadOnly() && (!typedChar(e).isNull() || startsEditing(e) || e->key() == Qt::Key_Return ||
                          e->key() == Qt::Key_Enter)) {
        if (!runHandler([this] { link_.edit(); }))
            return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    leave_.entered();
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (leave_.leftByFocus(e->reason()))
        QMetaObject::invokeMethod(this, &DBMemo::doExit, Qt::QueuedConnection);
}

void DBMemo::hideEvent(QHideEvent* e) {
    QPlainTextEdit::hideEvent(e);
    if (leave_.leftByHiding(this))
        QMetaObject::invokeMethod(this, &DBMemo::doExit, Qt::QueuedConnection);
}

void DBMemo::doExit() {
    if (runHandler([this] { link_.push(); }))
        emit exited();
}

// ---- DBComboBox

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent), link_([this] { return currentText(); },
                               [this](const QString& t) {
                                   const int index = findText(t);
                                   if (index >= 0 && index != currentIndex())
                                       setCurrentIndex(index);
                                   // If t is not an item, the old index remains but the edit text
                                   // is replaced, so the box still shows the row's value.
                                   if (currentText() != t)
                                       setEditText(t);
                               }) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::editTextChanged, this, [this] { link_.changed(); });
    // activated comes only from user choices, so only those go through choose and the error box;
    // setCurrentIndex from code does not.
    connect(this, &QComboBox::activated, this, [this](int index) { runHandler([&] { choose(index); }); });
}

void DBComboBox::bind(store::DataSource* source, const QString& column) {
    link_.bind(source, column);
    lineEdit()->setMaxLength(link_.maxLength() > 0 ? link_.maxLength() : 32767);
}

void DBComboBox::choose(int index) {
    const QString chosen = itemText(index);
    link_.edit();
    setCurrentIndex(index);
    setEditText(chosen);
    // The flag is set before writing. If no edit started (read-only cursor or missing column),
    // write returns at once and the flag keeps the choice for a later push.
    link_.modified = true;
    link_.write(chosen);
}

void DBComboBox::keyPressEvent(QKeyEvent* e) {
    if (!typedChar(e).isNull() || startsEditing(e)) {
        if (!runHandler([this] { link_.edit(); }))
            return;
    }
    QComboBox::keyPressEvent(e);
}

void DBComboBox::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    leave_.entered();
}

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    if (leave_.leftByFocus(e->reason()))
        QMetaObject::invokeMethod(
            this, [this] { runHandler([this] { link_.push(); }); }, Qt::QueuedConnection);
}

void DBComboBox::hideEvent(QHideEvent* e) {
    QComboBox::hideEvent(e);
    if (leave_.leftByHiding(this))
        QMetaObject::invokeMethod(
            this, [this] { runHandler([this] { link_.push(); }); }, Qt::QueuedConnection);
}

// ---- DBLookupComboBox

class DBLookupComboBox::ListLink : public store::DataLink {
public:
    explicit ListLink(DBLookupComboBox& box) : box_(box) {}
    void activeChanged() override { box_.rebuildList(); }

private:
    DBLookupComboBox& box_;
};

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_([this] { return keyValue(); }, [this](const QString& key) { showKey(key); }),
      listLink_(std::make_unique<ListLink>(*this)) {
    connect(this, &QComboBox::activated, this, [this](int index) { runHandler([&] { choose(index); }); });
    setMaxVisibleItems(15);
}

// The list opens with a bounded height and a scroll bar, not as tall as the screen (typing the
// first letters of an entry finds it, as in any list).
void DBLookupComboBox::showPopup() {
    // The sheet is applied only when none is set, so a sheet given from outside is kept. With
    // combobox-popup: 0 the list scrolls within maxVisibleItems, here 15.
    if (styleSheet().isEmpty())
        setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    QComboBox::showPopup();
}

DBLookupComboBox::~DBLookupComboBox() {
    // The list cursor holds the raw pointer listLink_.get(), so the link is removed before the
    // unique_ptr frees it.
    if (list_)
        list_->cursor()->removeLink(listLink_.get());
}

void DBLookupComboBox::setListSource(store::DataSource* list, const QString& keyColumn) {
    if (list_)
        list_->cursor()->removeLink(listLink_.get());
    list_ = list;
    keyColumn_ = keyColumn;
    list_->cursor()->addLink(listLink_.get());
    rebuildList();
}

void DBLookupComboBox::rebuildList() {
    reloading_ = true;
    const QSignalBlocker block(this);
    clear();
    store::Cursor* c = list_ ? list_->cursor() : nullptr;
    const int col = c && c->isOpen() ? c->findColumn(keyColumn_) : -1;
    if (col >= 0) {
        QStringList items;
        // Item i holds the key of list row i + 1, because recNo counts from 1; showKey relies on
        // this mapping.
        items.reserve(c->rowCount());
        for (int row = 0; row < c->rowCount(); ++row)
            items << c->rowText(row, col);
        addItems(items);
    }
    setCurrentIndex(-1);
    reloading_ = false;
    showKey(link_.fieldText());
}

void DBLookupComboBox::showKey(const QString& key) {
    // Returns at once while the items are being rebuilt, or while an outer showKey is moving the
    // list cursor.
    if (reloading_)
        return;
    reloading_ = true;
    const int index = key.isEmpty() ? -1 : findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    store::Cursor* c = list_ ? list_->cursor() : nullptr;
    // The list cursor moves only when the key was found, the cursor is open and not in edit (a
    // move would store its pending row), and it is on another row. For example, item 2 moves it to
    // recNo 3.
    if (index >= 0 && c && c->isOpen() && !c->isEditing() && c->recNo() != index + 1) {
        try {
            c->setRecNo(index + 1);
        } catch (...) {
            reloading_ = false;
            throw;
        }
    }
    reloading_ = false;
}

void DBLookupComboBox::setKeyValue(const QString& key) {
    const QSignalBlocker block(this);
    // Only the display changes: modified is not set, so no push writes this key.
    setCurrentIndex(key.isEmpty() ? -1 : findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void DBLookupComboBox::clearChoice() {
    setKeyValue(QString());
    // keyValue() now returns an empty string, and push writes that into a pending row.
    link_.modified = true;
}

void DBLookupComboBox::choose(int index) {
    if (index < 0 || index >= count())
        return;
    const QString key = itemText(index);
    link_.edit();
    // The key is written through the cursor directly, not through link_.write, so modified is left
    // as it was.
    if (link_.column() >= 0)
        link_.cursor()->setText(link_.column(), key);
    showKey(key);
    emit chosen();
}

} // namespace korva
