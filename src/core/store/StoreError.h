#pragma once

#include "core/numbers/KorvaError.h"

#include <QString>

class QSqlError;

namespace korva::store {

// SQLite's primary result code of a failure of the database layer; -1 when it gave none.
int primaryCode(const QSqlError& error);

// What a failure of the database layer means, in Portuguese: what happened and what to do, one
// sentence per kind of fault (in use by another program, read-only folder, full disk, damaged
// file, ...).
QString explanation(int primaryCode);

// The layer's own words for a failure, without the phrases Qt appends.
QString layerReason(const QSqlError& error);

// The error the user sees for a failure of the database layer: `context` (a sentence saying what
// could not be done; may be empty) and the explanation, with the layer's own words as details.
KorvaError storeError(const QSqlError& error, const QString& context = {});

} // namespace korva::store
