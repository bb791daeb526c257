#pragma once

// The consolidated results of the survey: what the field counts of one stratum give (its totals,
// plausibility mark and indices), the municipal totals and container shares, the municipal house
// and Breteau indices and the risk classes. Plain functions over numbers and texts, plus a few
// readers that take those numbers from the tables' cursors.

#include "core/store/Columns.h"
#include "core/survey/Risk.h"

#include <QString>
#include <array>
#include <optional>

namespace korva::store {
class Cursor;
}

namespace korva::results {

// Container types A1, A2, B, C, D1, D2, E, in this order everywhere.
inline constexpr int kContainerTypes = 7;

// The plausibility marks of Consolidado.Critica, padded on the left so that they sit centred in
// the wide grid column. The results grid compares the stored text with the Verifique mark.
const QString& okMark();        // 17 spaces and "OK !"
const QString& verifiqueMark(); // 14 spaces and "Verifique !"

// What the survey staff typed for one stratum; an empty count is 0.
struct StratumCounts {
    long long programmed = 0;
    long long inspected = 0;
    long long aegTB = 0;
    long long aegOutros = 0;
    long long albTB = 0;
    long long albOutros = 0;
    std::array<long long, kContainerTypes> containers{};
    long long albContainers = 0;
};

// The thirteen counts entered for a stratum (or for one block of it), in the results grid's order:
// buildings inspected, with Ae. aegypti (TB, Outros), with Ae. albopictus (TB, Outros), Ae. aegypti
// containers A1 ... E, Ae. albopictus containers. Their columns, the same in Consolidado and
// ResultadosQuarteirao, and each count of a StratumCounts by its place.
inline constexpr int kEnteredCounts = 13;
inline constexpr std::array<const char*, kEnteredCounts> kEnteredCountColumns{
    col::ImoveisInspecionados, col::ImoveisComAegTB, col::ImoveisComAegOutros, col::ImoveisComAlbTB,
    col::ImoveisComAlbOutros,  col::DepositoAegA1,   col::DepositoAegA2,       col::DepositoAegB,
    col::DepositoAegC,         col::DepositoAegD1,   col::DepositoAegD2,       col::DepositoAegE,
    col::DepositoAlbTotal};
inline const std::array<const char*, kEnteredCounts>& enteredCountColumns() {
    return kEnteredCountColumns;
}
long long& enteredCount(StratumCounts& counts, int index);
long long enteredCount(const StratumCounts& counts, int index);

// The stratum's row completed: buildings with each species, positive containers and the mark.
struct StratumCompletion {
    long long aegTotal = 0;
    long long albTotal = 0;
    long long containerTotal = 0;
    QString critica;
};
StratumCompletion completeStratum(const StratumCounts& counts);

// Columns of the container types in each table, A1 to E.
inline constexpr std::array<const char*, kContainerTypes> kConsolidadoContainers{
    col::DepositoAegA1, col::DepositoAegA2, col::DepositoAegB, col::DepositoAegC,
    col::DepositoAegD1, col::DepositoAegD2, col::DepositoAegE};
inline constexpr std::array<const char*, kContainerTypes> kIndicesTypes{col::A1, col::A2, col::B, col::C,
                                                                        col::D1, col::D2, col::E};
inline constexpr std::array<const char*, kContainerTypes> kTotalContainers{
    col::TotalDepositoA1, col::TotalDepositoA2, col::TotalDepositoB, col::TotalDepositoC,
    col::TotalDepositoD1, col::TotalDepositoD2, col::TotalDepositoE};
inline constexpr std::array<const char*, kContainerTypes> kPercentContainers{
    col::PercentDepA1, col::PercentDepA2, col::PercentDepB, col::PercentDepC,
    col::PercentDepD1, col::PercentDepD2, col::PercentDepE};

// The counts of the Consolidado cursor's current row (an empty count is 0).
StratumCounts readCounts(const store::Cursor& consolidado);
// The thirteen entered counts of a cursor's current row, of either table (programmed left 0).
StratumCounts readEnteredCounts(const store::Cursor& cursor);
// The same counts of any row of a cursor over either table, their columns found once: for
// reading many rows without moving the cursor.
class EnteredCountReader {
public:
    explicit EnteredCountReader(const store::Cursor& cursor);
    StratumCounts read(int row) const;
    // The cursor's column of the count at `index` (enteredCountColumns() order).
    int column(int index) const { return columns_[index]; }

private:
    const store::Cursor& cursor_;
    std::array<int, kEnteredCounts> columns_;
};

// One-decimal percentage of a over b, as the number stored: 0 for b = 0, otherwise 100·a/b
// rounded to one decimal, halves away from zero.
double percent(long long a, long long b);

// The stratum's Indices row; every value a one-decimal percentage.
struct StratumIndices {
    double aegTB = 0;
    double aegOutros = 0;
    double albTB = 0;
    double albOutros = 0;
    double loss = 0; // loss in the sample: (P − I) of P when fewer were inspected, else 0
    double iipAeg = 0;
    double iipAlb = 0;
    double ibAeg = 0;
    double ibAlb = 0;
    std::array<double, kContainerTypes> types{};
};
StratumIndices stratumIndices(const StratumCounts& counts);

// The sums over all strata of the TotaisDoConsolidado row.
struct ConsolidatedTotals {
    long long strata = 0;
    long long programmed = 0;
    long long inspected = 0;
    std::array<long long, kContainerTypes> containers{};
    long long containerTotal = 0;
    void add(const StratumCounts& counts, const StratumCompletion& completion);
};

// The municipal share of each container type among all positive containers, as the one-decimal
// texts the PercentuaisCriadouros row keeps ("0" each when there are no containers).
std::array<QString, kContainerTypes> containerShareTexts(const ConsolidatedTotals& totals);

// ---- Municipal indices and the shared index view

// A municipal index: "0" when nothing was inspected, otherwise (positives ÷ inspected) × 100
// with one decimal.
QString municipalIndexText(long long positives, long long inspected);

// Replaces a query cursor's statement (a pending row is finished first, so nothing typed is
// lost) and opens it again.
void replaceStatement(store::Cursor& view, const QString& sql);
// The number of rows the view shows under this statement; the statement stays.
int rowsOfQuery(store::Cursor& view, const QString& sql);

struct RiskCounts {
    int low = 0;
    int medium = 0;
    int high = 0;
};
// The strata of each class of the house index over all Indices rows, counted through the shared
// view, which then shows every stratum again.
RiskCounts riskClassCounts(store::Cursor& view);

} // namespace korva::results
