#pragma once

// Reading one data package as the program writes it: 28 lines in Windows-1252, "1" and "26" and
// then the 26 values of a municipality's survey. A pure function from the file's bytes to the
// record, or to the one reason it is refused.

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace korva::panorama {

// The largest package read; a larger file is refused.
inline constexpr qsizetype kMaxPackageBytes = 64 * 1024;
// Lines of a package: the two counts and the 26 values.
inline constexpr int kPackageLines = 28;
// Container types, in the package's order: A1, A2, B, C, D1, D2, E.
inline constexpr int kContainerTypes = 7;
const std::array<QString, kContainerTypes>& containerTypes();

enum class RiskLevel { Low, Medium, High };
// The class of a municipality by its house index: below 1 low, from 1 to below 4 medium, 4 or
// more high.
RiskLevel riskOf(double iip);
QString riskText(RiskLevel level); // "Baixo Risco", "Médio Risco", "Alto Risco"

// One package, field for field. Counts and shares of the containers may be missing (the empty
// lines of a survey without results).
struct Package {
    QString municipality; // as written in the package
    QString state;        // UF
    double iip = 0;
    double ib = 0;
    std::array<qint64, 3> strata{};      // strata in the low, medium and high classes
    std::array<double, 3> strataShare{}; // their shares of all strata, %
    std::array<std::optional<qint64>, kContainerTypes> containers;
    std::array<std::optional<double>, kContainerTypes> containerShare;
    QString period;
    int code = 0; // the municipality's 7-digit code

    RiskLevel risk() const { return riskOf(iip); }
};

struct PackageReading {
    std::optional<Package> package;
    QString reason; // why the file was refused, in Portuguese, naming the line and the text found
};

PackageReading readPackage(QByteArrayView bytes);
// The reason a file larger than a package can be is refused (also before it is read).
QString tooLargeReason(qint64 size);

// The reference list of municipalities (code to name and state), read once from the program's
// resources.
struct Municipality {
    QString name;
    QString state;
};
const Municipality* findMunicipality(int code);

// Windows-1252 bytes as text; the five bytes the code page leaves undefined give U+FFFD.
QString decode1252(QByteArrayView bytes);

} // namespace korva::panorama
