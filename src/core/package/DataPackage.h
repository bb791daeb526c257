#pragma once

// The data package for the commissioning body: 28 lines, "1" and "26" and then the 26 values of
// the municipal summary, each line ended by CR LF, in Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace korva::output {

// The 26 columns of the ORV row, in the order the package carries them.
const QStringList& packageColumns();

// Why the 26 texts (in packageColumns() order) make no package, naming the first field at fault;
// empty when they make one. The identification (municipality, state, period, code) and the
// municipal figures (indices, class counts and shares) must be filled; the container counts and
// shares may be empty (containers never totalled). A number is readable when it is digits with at
// most one decimal separator of the user's (counts and the code: digits only), blanks around it
// allowed; none is negative.
QString packageProblem(const QStringList& texts);

// The bytes of the package for the 26 texts (in packageColumns() order). Throws KorvaError,
// naming the field and the character, when a text holds a character Windows-1252 cannot encode,
// or when the number of texts is not 26.
QByteArray packageBytes(const QStringList& texts);

// What the municipal summary rests on, as stored by the consolidated calculation.
struct PackageFigures {
    long long positiveBuildings = 0;  // sum of ImoveisComAegTotal over every stratum
    long long positiveContainers = 0; // sum of DepositoAegTotal over every stratum
    long long inspected = 0;          // TotalImoveisInspecionados (0 when missing)
    // Strata whose IIPaeg is low (0 to 0.9), medium (1 to 3.9) and high (4 or more), and all strata.
    std::array<int, 3> classCounts{};
    int strata = 0;
};

// The computed texts of the summary: the municipal indices with one decimal ("0" when nothing was
// inspected), and per risk class its count and its share of all strata, (n ÷ N) × 100 with two
// decimals ("0" when there are no strata).
struct PackageRecord {
    QString iip;
    QString ib;
    std::array<QString, 3> classCounts;
    std::array<QString, 3> classShares;
};
PackageRecord packageRecord(const PackageFigures& figures);

// The name proposed for the package: "<Municipio>-<UF>.korva".
QString packageFileName(const QString& municipality, const QString& state);

} // namespace korva::output
