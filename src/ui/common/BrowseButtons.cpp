/*
 * Creates the four browse buttons of a record tab and moves a store cursor for them, enabling
 * after each move only the directions that can still move.
 */
#include "ui/common/BrowseButtons.h"

#include "core/store/Cursor.h"
#include "ui/common/Controls.h"

namespace korva {

BrowseButtons::BrowseButtons(QWidget* parent, const QString& prefix, const QStringList& hints, int left,
                             int top) {
    const char* suffixes[] = {"PR", "RA", "ProxR", "UR"};
    const char* icons[] = {"primeiro", "anterior", "proximo", "ultimo"};
    // Pointers to the members, so that the loop fills first_, prior_, next_ and last_ in the order
    // of the suffixes and icons.
    SpeedButton** buttons[] = {&first_, &prior_, &next_, &last_};
    for (int i = 0; i < 4; ++i) {
        auto* b =
            new SpeedButton(parent, prefix + QLatin1String(suffixes[i]), QString(), QLatin1String(icons[i]));
        b->setToolTip(hints.value(i));
        // Each button is 44 wide and placed 46 further right than the one before, so the fourth
        // starts at left + 138.
        b->setGeometry(left + 46 * i, top, 44, 38);
        *buttons[i] = b;
    }
}

void BrowseButtons::enable(bool firstPrior, bool nextLast) {
    first_->setEnabled(firstPrior);
    prior_->setEnabled(firstPrior);
    next_->setEnabled(nextLast);
    last_->setEnabled(nextLast);
}

void BrowseButtons::first(store::Cursor& cursor) {
    cursor.first();
    enable(false, true);
}

void BrowseButtons::prior(store::Cursor& cursor) {
    cursor.prior();
    // First and prior stay enabled until the cursor reports bof, and next and last are always
    // enabled again.
    enable(!cursor.bof(), true);
}

void BrowseButtons::next(store::Cursor& cursor) {
    cursor.next();
    enable(true, !cursor.eof());
}

void BrowseButtons::last(store::Cursor& cursor) {
    cursor.last();
    enable(true, false);
}

} // namespace korva
