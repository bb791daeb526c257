/*
 * Computes the needs on their texts. Every division goes through num::divide and every result
 * through num::fixed, so results are the rounded texts the window shows and later steps read.
 */
#include "core/needs/NeedsCalculation.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"

#include <algorithm>
#include <cmath>

namespace korva::needs {

using num::divide;
using num::fixed;
using num::parseFloat;

QString missingDataMessage() {
    return QStringLiteral("Alguns dados necessários para o cálculo não foram informados no planejamento de "
                          "necessidades. Verifique!");
}

// Example: sum 1000, yield 25 and 4 days give 1000 / 25 / 4 = 10 workers and 10 / 10 = 1
// supervisor.
void computeStaffForDays(const QString& sum, const QString& yield, const QString& days, StaffForDays& out) {
    const long double r = parseFloat(yield);
    if (r == 0) {
        out.missingData = true;
        return;
    }
    const long double d = parseFloat(days);
    if (d == 0) {
        out.missingData = true;
        return;
    }
    const long double s = parseFloat(sum);
    out.workers = fixed(divide(divide(s, r), d), 0);
    // Supervisors come from the rounded workers text. For example, 14 workers gives 1.4, written
    // as 1.
    out.supervisors = fixed(divide(parseFloat(*out.workers), 10), 0);
}

void computeDaysForStaff(const QString& sum, const QString& yield, const QString& workers,
                         DaysForStaff& out) {
    const long double r = parseFloat(yield);
    if (r == 0) {
        out.missingData = true;
        return;
    }
    const long double v = parseFloat(workers);
    if (v == 0) {
        out.missingData = true;
        return;
    }
    const long double s = parseFloat(sum);
    out.days = fixed(divide(divide(s, r), v), 0);
    // Unlike computeStaffForDays, supervisors come from the workers typed, not from a computed
    // figure.
    out.supervisors = fixed(divide(parseFloat(workers), 10), 0);
}

QString techniciansFor(const QString& workingValue, long double workers, long double tubesPerDay) {
    const long double forTheSample = std::ceil(parseFloat(workingValue));
    // Five tubes per field worker per day. Example: 12 workers at 40 tubes a day is 60 / 40 = 1.5,
    // rounded up to 2.
    const long double forEachDay = std::ceil(divide(5 * workers, tubesPerDay));
    const long double count = std::max(forTheSample, forEachDay);
    // A count below one, as when all inputs give zero, still yields one technician.
    return fixed(count < 1 ? 1 : count, 0);
}

void computeLaboratory(const LaboratoryInput& in, Laboratory& out) {
    const long double m = parseFloat(in.larvaePerTube);
    if (m == 0) {
        out.missingData = true;
        return;
    }
    const long double d = parseFloat(in.days);
    if (d == 0) {
        out.missingData = true;
        return;
    }
    const long double e = parseFloat(in.examsPerHour);
    out.tubesPerHour = fixed(divide(e, m), 0);
    const long double h = parseFloat(in.hours);
    out.tubesPerDay = fixed(parseFloat(*out.tubesPerHour) * h, 0);

    const long double s = parseFloat(in.sum);
    const long double t = parseFloat(*out.tubesPerDay);
    if (t == 0) // no tubes examined in a day: no number of technicians examines them all
        throw KorvaError(num::message(num::Message::DivisionByZero));
    // Example: S 2000, T 20 and D 5 give 200 / 20 / 5 = 2.00.
    out.workingValue = fixed(divide(divide(divide(s, 10), t), d), 2);
    const long double v = parseFloat(in.workers);
    out.technicians = techniciansFor(*out.workingValue, v, t);

    // Each worker fills two bulletins per day.
    out.bulletins = fixed(d * v * 2, 0);
    out.tubes = fixed(d * 5 * v, 0);
}

} // namespace korva::needs
