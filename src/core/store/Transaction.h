#pragma once

#include "core/store/Cursor.h"

#include <QList>
#include <initializer_list>
#include <utility>

namespace korva::store {

class Connection;

// Rows that only make sense together are stored as one: all or nothing. The guard begins a
// transaction and remembers the cursors named (and their detail cursors) as they stand, texts of
// their bound controls included; unless
// commit() is reached, leaving the scope rolls the database back and puts every one of those
// cursors back exactly as it was, pending rows still pending.
class Transaction {
public:
    Transaction(Connection& connection, std::initializer_list<Cursor*> cursors);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    void remember(Cursor* cursor);
    Connection& connection_;
    QList<std::pair<Cursor*, Cursor::Snapshot>> saved_;
    bool done_ = false;
};

} // namespace korva::store
