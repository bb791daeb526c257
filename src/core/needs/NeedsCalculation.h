#pragma once

// The staff, days and laboratory needs of the survey, computed from the texts of the needs record
// and of the calculations window. Each calculation reads its values in a fixed order: it first
// tests two of them and stops at the first that is zero (`missingData`, nothing computed); a text
// that is no number throws KorvaError at its read. Whole-number results are "%.0f" texts, and a
// step that needs an earlier result reads it back from its text, so it works with the rounded
// value. What earlier steps produced stays in the result when a later step throws.

#include <QString>
#include <optional>

namespace korva::needs {

// "Alguns dados necessários para o cálculo não foram informados ..."
QString missingDataMessage();

// Field workers and supervisors for the days planned.
struct StaffForDays {
    bool missingData = false;
    std::optional<QString> workers;     // S / R / days
    std::optional<QString> supervisors; // workers / 10
};
// Reads the yield R, then the days, then the sum of buildings S.
void computeStaffForDays(const QString& sum, const QString& yield, const QString& days, StaffForDays& out);

// Days needed with the field workers available.
struct DaysForStaff {
    bool missingData = false;
    std::optional<QString> days;        // S / R / workers
    std::optional<QString> supervisors; // workers typed / 10
};
// Reads the yield R, then the workers, then the sum of buildings S.
void computeDaysForStaff(const QString& sum, const QString& yield, const QString& workers, DaysForStaff& out);

// The needs-tab texts the laboratory calculation reads.
struct LaboratoryInput {
    QString sum;           // S, buildings to visit
    QString examsPerHour;  // E, larvae one technician examines per hour
    QString larvaePerTube; // M
    QString hours;         // H, working hours per day
    QString days;          // D, days planned
    QString workers;       // V, field workers
};

struct Laboratory {
    bool missingData = false;
    std::optional<QString> tubesPerHour; // E / M
    std::optional<QString> tubesPerDay;  // T = tubes per hour * H
    std::optional<QString> workingValue; // (S / 10) / T / D, two decimals
    std::optional<QString> technicians;  // see techniciansFor
    std::optional<QString> bulletins;    // D * V * 2
    std::optional<QString> tubes;        // D * 5 * V
};
// Reads M, D (the two tested for zero), then E, H, S and V. With T = 0 the technicians cannot be
// formed: it throws the division message.
void computeLaboratory(const LaboratoryInput& in, Laboratory& out);

// Laboratory technicians. A technician examines T tubes a day. The S / 10 tubes of the sample must
// be examined within the D days (the working value (S / 10) / T / D, rounded up), and the tubes the
// V field workers bring in each day (five each) must be examined as they come (5·V / T, rounded
// up): the larger of the two, and at least one.
QString techniciansFor(const QString& workingValue, long double workers, long double tubesPerDay);

} // namespace korva::needs
