#pragma once

// The data package for the commissioning body, described once: 28 lines, each ended by CR LF, in
// Windows-1252 — "1" (the columns of the staged table), "26" (its rows), then the 26 fields of the
// ORV row, one per line, in the order of fields(). The rules below say which values a package may
// carry; the writer (DataPackage.h) refuses what they refuse before it writes, and the state
// overview's reader (Package.h) refuses what they refuse when it reads, so every package written is
// one the overview reads. A change to the format is made here.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace korva::package {

inline constexpr int kFields = 26;
// The two counts that open a package: the columns (one) and the rows (one per field) of the table
// the fields are staged in.
inline constexpr std::array<int, 2> kCounts{1, kFields};
inline constexpr int kLines = static_cast<int>(kCounts.size()) + kFields; // the counts, then the fields
inline constexpr qsizetype kMaxBytes = 64 * 1024; // the largest package; a larger file is refused

enum class Kind {
    Text,   // a text as it stands: Municipio, Periodo
    State,  // UF: the state of the municipality that CodMun names
    Count,  // a whole count
    Number, // an index or a share, with decimals
    Code,   // CodMun: the 7 digits of a municipality of the reference list
};

struct Field {
    QString column; // the ORV column, the name every message gives the field
    Kind kind;
    // Refused when empty. The container figures may be empty (a survey whose containers were never
    // totalled); the reader takes a text field (Municipio, Periodo) as it stands, empty too.
    bool required;
    int length = 0;                // a text column's length in the ORV table; 0 for a number
    std::optional<double> maximum; // the largest value the overview accepts (the house index: 100)
    int line = 0;                  // its line in the package: 3 to 28
};

// The 26 fields in the package's order.
const std::array<Field, kFields>& fields();
const Field& field(int index);
// Their columns, in the same order.
const QStringList& columns();

// Where each field stands in fields().
inline constexpr int kMunicipio = 0;
inline constexpr int kUF = 1;
inline constexpr int kIIP = 2;
inline constexpr int kIB = 3;
inline constexpr int kPeriodo = 24;
inline constexpr int kCodMun = 25;
// The strata of a risk class (0 low, 1 medium, 2 high) and their share of all strata.
constexpr int classCount(int risk) {
    return 4 + 2 * risk;
}
constexpr int classShare(int risk) {
    return 5 + 2 * risk;
}
// The positive containers of a type (0 A1 … 6 E) and their share of all positive containers.
constexpr int containerCount(int type) {
    return 10 + 2 * type;
}
constexpr int containerShare(int type) {
    return 11 + 2 * type;
}

// ---- The rules

// Blanks around a value, spaces and tabs, are no part of it.
QStringView withoutBlanks(QStringView text);
bool isBlank(QStringView text);

// How a number is spelled. As the program writes it: digits with at most one decimal separator, the
// user's; a count (and the code) digits alone. As the overview reads it, the file carrying no locale:
// the comma or the point; a count may carry decimals of zero ("1,0"), and "-0" is 0.
enum class Spelling { Written, Read };

struct Value {
    enum Status {
        Ok,
        Empty,        // nothing but blanks
        NotANumber,   // not spelled as a number
        Negative,     // below zero (as written, any minus sign)
        TooLarge,     // beyond what the reader holds: a count beyond 2^53, any number beyond a double
        NotWhole,     // a count with decimals
        AboveMaximum, // beyond the field's maximum
    } status = Ok;
    double value = 0;
};
// The value of a number field (Count, Number, or the code read as a count), blanks around it ignored.
Value readValue(const Field& field, QStringView text, Spelling spelling);

// The reference list of municipalities (code to name and state), read once from the program's
// resources.
struct Municipality {
    QString name;
    QString state;
};
const Municipality* findMunicipality(int code);

// CodMun: 7 digits, blanks around them ignored, of a municipality of the list.
struct Code {
    enum Status { Ok, NotSevenDigits, Unknown } status = Ok;
    int code = 0;
    const Municipality* municipality = nullptr;
};
Code readCode(QStringView text);
// UF: the state of the code's municipality, blanks around it ignored.
bool isStateOf(QStringView text, const Municipality& municipality);

// A line that is valid UTF-8 and holds a character of several bytes looks saved in UTF-8 by some
// editor (read as Windows-1252 its accents would come out garbled): such a line is refused. The
// first character of several bytes of such a line, none for any other line.
struct Span {
    qsizetype at;
    qsizetype size;
};
std::optional<Span> utf8Character(QByteArrayView line);

// A text that holds a line feed would end its line early: no field may hold one.
bool breaksLine(QStringView text);

// A package whose three class counts are all 0 is refused: the survey had no strata, or their results
// were never calculated, and its IIP of 0 would count the municipality as low risk.
bool anyStratumClassed(const std::array<qint64, 3>& classCounts);

} // namespace korva::package
