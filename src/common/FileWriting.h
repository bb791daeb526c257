#pragma once

#include <QString>
#include <functional>

namespace korva {

// Writes a new file in place of `target`: `write` fills a temporary file beside it (the path is
// given), which then gets the permissions of any new file of the user's and is renamed over
// `target`. An older file is replaced only once the new one is complete, and a failure leaves
// nothing half-written behind. A failure of the temporary file or of the renaming is thrown as the
// KorvaError `failure` makes of its reason; what `write` throws passes through. While `write` runs,
// the C library formats numbers with the point, whatever the user's locale: a number in a file is
// read by other programs.
void replaceWhenComplete(const QString& target, const std::function<void(const QString& temporary)>& write,
                         const std::function<QString(const QString& reason)>& failure);

} // namespace korva
