#pragma once

// The current survey's stored results read from the tables, and archives written into the history
// tables.

#include "core/history/History.h"

namespace korva::store {
class Connection;
}

namespace korva::history {

// The stored results of the current survey, read from the tables themselves: what the windows'
// cursors show (a risk filter, an edit still pending) does not change them.
StoredResults readStoredResults(store::Connection& connection);

// An archived survey as stored.
struct ArchivedSurvey {
    long long number = 0;
    QList<QVariant> row;           // Historico, in column order
    QList<QList<QVariant>> strata; // its HistoricoEstratos rows, stored order
    QString date() const;
};
// The archived survey that is the same survey as `id` (municipality, year and period), if any.
std::optional<ArchivedSurvey> findArchived(store::Connection& connection, const Identification& id);

// Stores the archive in place of the same survey's rows, keeping its number and so its place in
// the list, or as a new survey numbered after the highest. Runs inside the caller's transaction.
// Returns the survey's number.
long long storeArchive(store::Connection& connection, const Archive& archive, const QString& date);

// The municipalities of the archived surveys (code, name and state), by name.
QList<Identification> archivedMunicipalities(store::Connection& connection);
// The HistoricoEstratos rows of these surveys, survey by survey in the order given, each survey's
// in stored order.
QList<QList<QVariant>> archivedStrata(store::Connection& connection, const QList<long long>& numbers);

// The current survey seen from the history.
struct CurrentSurvey {
    Preparation preparation;
    std::optional<ArchivedSurvey> archived; // the same survey in the history
    bool inHistory = false;                 // ... holding the figures the archive would store
};
CurrentSurvey currentSurvey(store::Connection& connection);

} // namespace korva::history
