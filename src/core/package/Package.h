#pragma once

// Reading one data package as the program writes it (its format and the rules its values meet:
// PackageFormat.h). A pure function from the file's bytes to the record, or to the one reason it is
// refused.

#include "core/package/PackageFormat.h"
#include "core/survey/Consolidation.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace korva::panorama {

using results::kContainerTypes;
// Container types, in the package's order: A1, A2, B, C, D1, D2, E.
const std::array<QString, kContainerTypes>& containerTypes();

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

    // The municipality's class by its house index (every value has one).
    results::Risk risk() const { return results::riskBand(iip); }
};

struct PackageReading {
    std::optional<Package> package;
    QString reason; // why the file was refused, in Portuguese, naming the line and the text found
};

// A package is refused when it is not one as the program writes it or its values break the rules of
// PackageFormat.h (among them, no stratum in any class).
PackageReading readPackage(QByteArrayView bytes);
// The reason a file larger than a package can be is refused (also before it is read).
QString tooLargeReason(qint64 size);

// A byte of a file name that is not text, as decodeFileName keeps it: U+DC80 to U+DCFF, the byte
// added to kEscapedByteBase.
inline constexpr char16_t kEscapedByteBase = 0xDC00;
constexpr bool isEscapedByte(char16_t c) {
    return c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF;
}

// A text kept on one line of a message and told apart from any other: each control character (line
// breaks among them), each invisible mark that turns the direction of text or breaks a line, and
// each byte of a file name that is not text (U+DC80 to U+DCFF, see decodeFileName) written as an
// escape that a shell's $'...' reads: \n, \r, \t, \xHH (a byte or a control character), \uHHHH.
// With `shell` the backslash and the single quote are escaped too (\\, \'), as within $'...'.
QString escapedText(const QString& text, bool shell = false);
// Whether the text holds anything escapedText writes as an escape (the backslash and the quote
// aside).
bool needsEscapes(const QString& text);

} // namespace korva::panorama
