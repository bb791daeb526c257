#include "core/store/Transaction.h"

#include "core/store/Connection.h"

namespace korva::store {

Transaction::Transaction(Connection& connection, std::initializer_list<Cursor*> cursors)
    : connection_(connection) {
    for (Cursor* c : cursors)
        remember(c);
    connection_.begin();
}

void Transaction::remember(Cursor* cursor) {
    for (const auto& [c, s] : saved_)
        if (c == cursor)
            return;
    // Texts typed or set into bound controls belong to the pending row being remembered.
    cursor->updateRecord();
    saved_.append({cursor, cursor->snapshot()});
    for (Cursor* detail : cursor->details())
        remember(detail);
}

void Transaction::commit() {
    connection_.commit();
    done_ = true;
}

Transaction::~Transaction() {
    if (done_)
        return;
    connection_.rollback();
    // Masters first, so their controls show the row their details belong to.
    for (const auto& [cursor, saved] : saved_) {
        try {
            cursor->restore(saved);
        } catch (...) {
            // A control that cannot redraw must not hide the failure that rolled back.
        }
    }
}

} // namespace korva::store
