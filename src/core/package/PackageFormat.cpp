/*
 * Describes the package's fields and the rules their texts meet. describe builds the field table
 * once, giving each field its line and, for text columns, the length of the ORV table's column in
 * the store schema; fields, field and columns hand that table out. readValue, readCode and
 * isStateOf each judge one text, and the municipality list behind readCode is loaded from a Qt
 * resource on the first lookup. utf8Character and anyStratumClassed are used by both the writer's
 * checks and the reader, and breaksLine by the writer.
 */
#include "core/package/PackageFormat.h"

#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/Schema.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Resources of a static library are registered by hand, outside any namespace.
static void initMunicipalityList() {
    // Q_INIT_RESOURCE must run outside any namespace; MunicipalityList calls this before it opens
    // the list.
    Q_INIT_RESOURCE(reference);
}

namespace korva::package {

namespace {

std::array<Field, kFields> describe() {
    const auto field = [](const char* column, Kind kind, bool required = true,
                          std::optional<double> maximum = std::nullopt) {
        // Line and length start at 0 and are filled in by the loop below; a field is required and
        // has no maximum unless it says otherwise.
        return Field{QString::fromUtf8(column), kind, required, 0, maximum, 0};
    };
    // This order is the package's order, so indices such as kCodMun, kUF and classCount(k) must
    // point into it. Only the house index has a maximum, 100.
    std::array<Field, kFields> f{
        field(col::Municipio, Kind::Text),
        field(col::UF, Kind::State),
        field(col::IIP, Kind::Number, true, 100),
        field(col::IB, Kind::Number),
        // The strata of each risk class and their shares.
        field(col::OrvEstratosBaixoRisco, Kind::Count),
        field(col::OrvPercentBaixoRisco, Kind::Number),
        field(col::OrvEstratosMedioRisco, Kind::Count),
        field(col::OrvPercentMedioRisco, Kind::Number),
        field(col::OrvEstratosAltoRisco, Kind::Count),
        field(col::OrvPercentAltoRisco, Kind::Number),
        // The positive containers of each type and their shares; empty when never totalled.
        field(col::OrvDepositoA1, Kind::Count, false),
        field(col::OrvPercentDepA1, Kind::Number, false),
        field(col::OrvDepositoA2, Kind::Count, false),
        field(col::OrvPercentDepA2, Kind::Number, false),
        field(col::OrvDepositoB, Kind::Count, false),
        field(col::OrvPercentDepB, Kind::Number, false),
        field(col::OrvDepositoC, Kind::Count, false),
        field(col::OrvPercentDepC, Kind::Number, false),
        field(col::OrvDepositoD1, Kind::Count, false),
        field(col::OrvPercentDepD1, Kind::Number, false),
        field(col::OrvDepositoD2, Kind::Count, false),
        field(col::OrvPercentDepD2, Kind::Number, false),
        field(col::OrvDepositoE, Kind::Count, false),
        field(col::OrvPercentDepE, Kind::Number, false),
        field(col::Periodo, Kind::Text),
        field(col::CodMun, Kind::Code),
    };
    // The lengths of the text columns are the ORV table's.
    const store::TableDef* orv = store::findTable(table::ORV);
    for (int i = 0; i < kFields; ++i) {
        Field& one = f[static_cast<size_t>(i)];
        one.line = 3 + i;
        // Without the ORV table, every length stays 0.
        if (!orv)
            continue;
        // A length is taken only from a text column of the same name; every other field keeps 0.
        for (const store::ColumnDef& c : orv->columns)
            if (c.name == one.column && c.type == store::ColumnType::Text)
                one.length = c.size;
    }
    return f;
}

// Whole numbers beyond this lose their last digits in a double.
constexpr double kLargestCount = 9007199254740992.0;

// Only ASCII digits count, the only digits std::from_chars reads.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

struct MunicipalityList {
    QHash<int, Municipality> byCode;
    // An unreadable resource leaves the list empty, and then every seven-digit code reads as
    // Unknown.
    MunicipalityList() {
        initMunicipalityList();
        QFile f(QStringLiteral(":/reference/municipios.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            // Only rows of exactly three tab-separated columns are kept, keyed by the third read
            // as an integer. Other rows are skipped, and for a repeated code the last row wins.
            const QStringList parts = in.readLine().split(QLatin1Char('\t'));
            if (parts.size() == 3)
                byCode.insert(parts[2].toInt(), Municipality{parts[1], parts[0]});
        }
    }
};

} // namespace

const std::array<Field, kFields>& fields() {
    // The table is built once, on the first call, and every later call returns the same array.
    static const std::array<Field, kFields> all = describe();
    return all;
}

// There is no range check: index must lie between 0 and kFields - 1.
const Field& field(int index) {
    return fields()[static_cast<size_t>(index)];
}

const QStringList& columns() {
    static const QStringList all = [] {
        QStringList out;
        for (const Field& f : fields())
            out << f.column;
        return out;
    }();
    return all;
}

// Only spaces and tabs count as blanks, unlike QString::trimmed, which also drops line breaks and
// other whitespace.
QStringView withoutBlanks(QStringView text) {
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

bool isBlank(QStringView text) {
    return withoutBlanks(text).isEmpty();
}

Value readValue(const Field& field, QStringView text, Spelling spelling) {
    QStringView s = withoutBlanks(text);
    if (s.isEmpty())
        return {Value::Empty};
    const bool whole = field.kind == Kind::Count || field.kind == Kind::Code;
    // The Read spelling used for files takes a comma or a point. The Written spelling used for the
    // window takes only the user's decimal separator, and none at all for counts and the code, so
    // "2,0" in a count field is NotANumber rather than a whole 2.
    const auto separator = [&](QChar c) {
        if (spelling == Spelling::Read)
            return c == QLatin1Char(',') || c == QLatin1Char('.');
        return !whole && c == num::decimalSeparator();
    };
    // A single leading minus is set aside and judged only after the rest reads as a number, so
    // "-abc" is NotANumber rather than Negative.
    const bool negative = s.front() == QLatin1Char('-');
    if (negative)
        s = s.sliced(1);
    int digits = 0;
    int separators = 0;
    std::string number;
    number.reserve(static_cast<size_t>(s.size()));
    for (const QChar c : s) {
        if (isDigit(c)) {
            ++digits;
            number.push_back(static_cast<char>(c.unicode()));
        } else if (separator(c)) {
            ++separators;
            // The separator becomes '.', the mark from_chars reads, so "2,5" is parsed as "2.5".
            number.push_back('.');
        } else {
            return {Value::NotANumber};
        }
    }
    // A text of separators alone, such as ",", or one with two separators, such as "1,2,3", is
    // refused here.
    if (digits == 0 || separators > 1)
        return {Value::NotANumber};
    Value v;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), v.value);
    // A digit string too big for a double, such as 400 nines, is out of range and reads as
    // TooLarge.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(v.value))
        return {Value::TooLarge};
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        return {Value::NotANumber};
    // As read, "-0" is 0; as written, a minus sign is one too many.
    if (negative && (spelling == Spelling::Written || v.value != 0))
        return {Value::Negative};
    v.value = std::fabs(v.value);
    // In the Read spelling a whole field takes a fraction of zeros: "12.0" is 12, and "12.5" is
    // NotWhole.
    if (whole && v.value != std::floor(v.value))
        return {Value::NotWhole};
    // Counts and the code above 2^53 are refused, since past it a double no longer holds every
    // whole number.
    if (whole && v.value > kLargestCount)
        return {Value::TooLarge};
    // A value above the field's maximum is refused: for the house index, "100,5" is AboveMaximum.
    if (field.maximum && v.value > *field.maximum)
        return {Value::AboveMaximum};
    return v;
}

const Municipality* findMunicipality(int code) {
    // The list is loaded on the first lookup; the returned pointer points into it and stays valid
    // for the rest of the run.
    static const MunicipalityList list;
    const auto it = list.byCode.constFind(code);
    return it == list.byCode.cend() ? nullptr : &it.value();
}

Code readCode(QStringView text) {
    const QStringView s = withoutBlanks(text);
    // The code must be exactly seven ASCII digits once the blanks are dropped. A sign, a separator
    // or six digits give NotSevenDigits, while leading zeros are allowed, so "0000001" has seven.
    if (s.size() != 7 || !std::all_of(s.begin(), s.end(), isDigit))
        return {Code::NotSevenDigits};
    Code out;
    out.code = s.toInt();
    out.municipality = findMunicipality(out.code);
    if (!out.municipality)
        out.status = Code::Unknown;
    return out;
}

bool isStateOf(QStringView text, const Municipality& municipality) {
    // After dropping blanks, the comparison is exact and case-sensitive: "pe" does not match "PE".
    return withoutBlanks(text) == municipality.state;
}

std::optional<Span> utf8Character(QByteArrayView line) {
    std::optional<Span> first;
    for (qsizetype i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        int follow = 0;
        // The lead byte sets the sequence length: C2 to DF have one follower, E0 to EF two and F0
        // to F4 three. C0, C1, F5 and above, or a stray follower from 80 to BF, mean the line is
        // not UTF-8, and nullopt comes back at once.
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return std::nullopt;
        // A sequence cut off by the end of the line also means the line is not UTF-8.
        if (follow > 0 && i + follow >= line.size())
            return std::nullopt;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80)
                return std::nullopt;
        // The first multi-byte sequence is kept, but the scan goes on, because the span is
        // returned only if the whole line proves to be UTF-8. A line of ASCII alone returns
        // nullopt.
        if (follow > 0 && !first)
            first = Span{i, 1 + follow};
        i += 1 + follow;
    }
    return first;
}

bool breaksLine(QStringView text) {
    // Only a line feed counts; a lone carriage return does not.
    return text.contains(QLatin1Char('\n'));
}

bool anyStratumClassed(const std::array<qint64, 3>& classCounts) {
    return classCounts[0] != 0 || classCounts[1] != 0 || classCounts[2] != 0;
}

} // namespace korva::package
