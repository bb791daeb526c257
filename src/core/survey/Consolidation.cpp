/*
 * Turns one stratum's typed counts into its completed row, its Indices percentages and its share
 * of the municipal totals, and counts the risk classes through the shared index view. The thirteen
 * entered counts are reached by place through enteredCount, so the cursor readers follow
 * kEnteredCountColumns' order. stratumIndices builds on completeStratum and percent, and
 * containerShareTexts reads the sums that ConsolidatedTotals::add leaves after being fed one
 * stratum at a time.
 */
#include "core/survey/Consolidation.h"

#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/Cursor.h"

namespace korva::results {

const QString& okMark() {
    static const QString mark = QString(17, QLatin1Char(' ')) + QStringLiteral("OK !");
    return mark;
}

const QString& verifiqueMark() {
    static const QString mark = QString(14, QLatin1Char(' ')) + QStringLiteral("Verifique !");
    return mark;
}

StratumCompletion completeStratum(const StratumCounts& c) {
    StratumCompletion out;
    out.aegTotal = c.aegTB + c.aegOutros;
    out.albTotal = c.albTB + c.albOutros;
    // Example: containers summing to 3 with aegTB 2 and aegOutros 2 (aegTotal 4) give the
    // Verifique mark; 4 or more containers give OK.
    for (long long n : c.containers)
        out.containerTotal += n;
    // Every building with larvae has at least one positive container.
    out.critica = out.containerTotal < out.aegTotal ? verifiqueMark() : okMark();
    return out;
}

// Maps places 0 to 12 to counts: 0 to 4 are the building counts and 12 the albopictus containers.
// The default takes 5 to 11 as container types A1 to E, so index 7 reaches containers[2], type B.
// The index must stay within 0 to 12.
long long& enteredCount(StratumCounts& c, int index) {
    switch (index) {
    case 0:
        return c.inspected;
    case 1:
        return c.aegTB;
    case 2:
        return c.aegOutros;
    case 3:
        return c.albTB;
    case 4:
        return c.albOutros;
    case kEnteredCounts - 1:
        return c.albContainers;
    default:
        return c.containers[static_cast<size_t>(index - 5)];
    }
}

// Goes through the non-const overload, but the reference is only read and returned by value, so
// the counts do not change.
long long enteredCount(const StratumCounts& c, int index) {
    return enteredCount(const_cast<StratumCounts&>(c), index);
}

StratumCounts readEnteredCounts(const store::Cursor& cursor) {
    StratumCounts c;
    for (int i = 0; i < kEnteredCounts; ++i)
        enteredCount(c, i) = cursor.asInteger(QString::fromUtf8(enteredCountColumns()[i]));
    return c;
}

// Column positions are looked up once here. The reader keeps a reference to the cursor, so the
// cursor must outlive it.
EnteredCountReader::EnteredCountReader(const store::Cursor& cursor) : cursor_(cursor) {
    for (int i = 0; i < kEnteredCounts; ++i)
        columns_[i] = cursor.columnIndex(QString::fromUtf8(enteredCountColumns()[i]));
}

StratumCounts EnteredCountReader::read(int row) const {
    StratumCounts c;
    for (int i = 0; i < kEnteredCounts; ++i)
        enteredCount(c, i) = cursor_.rowInteger(row, columns_[i]);
    return c;
}

// Only Consolidado has ImoveisProgramados, so it is added on top of the thirteen shared counts.
StratumCounts readCounts(const store::Cursor& consolidado) {
    StratumCounts c = readEnteredCounts(consolidado);
    c.programmed = consolidado.asInteger(col::ImoveisProgramados);
    return c;
}

double percent(long long a, long long b) {
    return static_cast<double>(num::percent1(static_cast<long double>(a), static_cast<long double>(b)));
}

StratumIndices stratumIndices(const StratumCounts& c) {
    const StratumCompletion done = completeStratum(c);
    const long long inspected = c.inspected;
    StratumIndices out;
    out.aegTB = percent(c.aegTB, inspected);
    out.aegOutros = percent(c.aegOutros, inspected);
    out.albTB = percent(c.albTB, inspected);
    out.albOutros = percent(c.albOutros, inspected);
    // Never negative: more buildings inspected than programmed is no loss.
    if (c.programmed != inspected && inspected <= c.programmed)
        out.loss = percent(c.programmed - inspected, c.programmed);
    out.iipAeg = percent(done.aegTotal, inspected);
    out.iipAlb = percent(done.albTotal, inspected);
    // Containers per 100 buildings inspected, so it can pass 100: 300 containers in 200 buildings
    // give 150.0.
    out.ibAeg = percent(done.containerTotal, inspected);
    out.ibAlb = percent(c.albContainers, inspected);
    // Type shares are of the positive containers, not of buildings: 3 type-B containers out of 12
    // give 25.0.
    for (int i = 0; i < kContainerTypes; ++i)
        out.types[i] = percent(c.containers[i], done.containerTotal);
    return out;
}

// Each call counts one stratum. containerTotal comes from the completion, so it matches the
// container sums only when that completion was made from the same counts.
void ConsolidatedTotals::add(const StratumCounts& counts, const StratumCompletion& completion) {
    ++strata;
    programmed += counts.programmed;
    inspected += counts.inspected;
    for (int i = 0; i < kContainerTypes; ++i)
        containers[i] += counts.containers[i];
    containerTotal += completion.containerTotal;
}

std::array<QString, kContainerTypes> containerShareTexts(const ConsolidatedTotals& totals) {
    std::array<QString, kContainerTypes> out;
    for (int i = 0; i < kContainerTypes; ++i)
        out[i] = totals.containerTotal == 0
                     ? QStringLiteral("0")
                     : num::fixed(percent(totals.containers[i], totals.containerTotal), 1);
    return out;
}

// ---- Municipal indices and risk classes

QString municipalIndexText(long long positives, long long inspected) {
    if (inspected == 0)
        return QStringLiteral("0");
    return num::fixed(static_cast<long double>(positives) / static_cast<long double>(inspected) * 100, 1);
}

void replaceStatement(store::Cursor& view, const QString& sql) {
    view.finish();
    view.close();
    view.setStatement(sql);
    view.open();
}

int rowsOfQuery(store::Cursor& view, const QString& sql) {
    replaceStatement(view, sql);
    return view.rowCount();
}

RiskCounts riskClassCounts(store::Cursor& view) {
    RiskCounts out;
    out.low = rowsOfQuery(view, riskQuery(Risk::Low));
    out.medium = rowsOfQuery(view, riskQuery(Risk::Medium));
    out.high = rowsOfQuery(view, riskQuery(Risk::High));
    // Runs last, so the view is not left on the high-risk rows and any risk filter in force before
    // the count is dropped.
    replaceStatement(view, allIndicesQuery());
    return out;
}

} // namespace korva::results
