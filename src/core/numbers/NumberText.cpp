/*
 * Converts between long double values and the texts the program shows and reads. It uses one
 * process-wide decimal separator, taken from the system locale on first use unless
 * setDecimalSeparator has set it. fixed and roundFixed both go through toDecimal. toDecimal rounds
 * half away from zero on the decimal digits of an 18-significant-digit scientific form, not on the
 * binary value. parseFloat accepts a strict grammar of ASCII digits with that separator.
 * parseFloat, parseInt and divide all report failures as KorvaError, with texts from message().
 */
#include "core/numbers/NumberText.h"

#include "core/numbers/KorvaError.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace korva::num {

namespace {

// A function-local static, so the slot exists on first use whatever the initialisation order. It
// stays empty until the separator is first read or set.
std::optional<QChar>& separatorSlot() {
    static std::optional<QChar> slot;
    return slot;
}

// A value rounded to a number of decimals, as sign and plain decimal digits.
struct Decimal {
    bool negative = false;
    std::string integerPart; // at least one digit
    std::string fraction;    // exactly `decimals` digits
};

// Zero, NaN and the infinities all give "0" with `decimals` zeros. Both callers handle non-finite
// values before calling.
Decimal toDecimal(long double value, int decimals) {
    Decimal out;
    if (value == 0 || !std::isfinite(value)) {
        out.integerPart.assign(1, '0');
        out.fraction.assign(static_cast<size_t>(decimals), '0');
        return out;
    }
    out.negative = value < 0;
    // 18 significant digits: d.ddddddddddddddddde+XX
    char buf[64];
    // One leading digit plus 17 after the point gives 18 significant digits.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    std::string digits;
    // digits is the mantissa without its point. For example, 2.5 gives "25000…" with exponent 0.
    digits.push_back(text[0]);
    digits.append(text, 2, ePos - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));
    // digits[i] has the weight 10^(exponent - i); keep those with weight >= 10^-decimals.
    const int kept = exponent + 1 + decimals;
    std::string keptDigits;
    if (kept >= static_cast<int>(digits.size())) {
        keptDigits = digits;
        keptDigits.append(static_cast<size_t>(kept) - digits.size(), '0');
    } else if (kept < 0) {
        keptDigits = "";
    } else {
        keptDigits = digits.substr(0, static_cast<size_t>(kept));
        if (digits[static_cast<size_t>(kept)] >= '5') {
            int i = kept - 1;
            // Carries through trailing nines, so "199" becomes "200". If every kept digit was a
            // nine, or none was kept, a leading 1 is added, so "99" becomes "100".
            for (; i >= 0; --i) {
                if (keptDigits[static_cast<size_t>(i)] == '9') {
                    keptDigits[static_cast<size_t>(i)] = '0';
                } else {
                    ++keptDigits[static_cast<size_t>(i)];
                    break;
                }
            }
            if (i < 0)
                keptDigits.insert(keptDigits.begin(), '1');
        }
    }
    // keptDigits now holds the value times 10^decimals as a whole number.
    if (static_cast<int>(keptDigits.size()) < decimals + 1)
        keptDigits.insert(0, static_cast<size_t>(decimals + 1) - keptDigits.size(), '0');
    // After padding with leading zeros to at least decimals + 1 digits, the last `decimals` digits
    // are the fraction. For example, "1" at 2 decimals becomes "001", that is 0.01.
    out.integerPart = keptDigits.substr(0, keptDigits.size() - static_cast<size_t>(decimals));
    out.fraction = keptDigits.substr(keptDigits.size() - static_cast<size_t>(decimals));
    const auto firstNonZero = out.integerPart.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        out.integerPart.assign(1, '0');
    else
        out.integerPart.erase(0, firstNonZero);
    // A negative value that rounds to all zeros, such as -0.004 at two decimals, prints as 0.00.
    if (out.integerPart == "0" && out.fraction.find_first_not_of('0') == std::string::npos)
        out.negative = false; // no "-0"
    return out;
}

[[noreturn]] void invalidFloat(const QString& text) {
    throw KorvaError(message(Message::NotANumber, text));
}

} // namespace

// Texts of up to 40 UTF-16 units are quoted whole. Longer ones are cut to 40 units, or 39 when the
// 40th is a high surrogate, and end with an ellipsis.
QString excerpt(const QString& typed) {
    constexpr qsizetype kQuoted = 40;
    if (typed.size() <= kQuoted)
        return typed;
    // A character outside the basic plane is never cut in two.
    const qsizetype cut = typed.at(kQuoted - 1).isHighSurrogate() ? kQuoted - 1 : kQuoted;
    return typed.left(cut) + QStringLiteral("…");
}

QString message(Message which, const QString& text, const QString& field) {
    switch (which) {
    case Message::NotANumber:
        return QStringLiteral("'%1' não é um valor numérico válido").arg(excerpt(text));
    case Message::NotAnInteger:
        return QStringLiteral("'%1' não é um número inteiro válido").arg(excerpt(text));
    case Message::NotANumberForField:
        return QStringLiteral("'%1' não é um valor numérico válido para o campo '%2'")
            .arg(excerpt(text), field);
    case Message::DivisionByZero:
        return QStringLiteral("Divisão por zero");
    case Message::InvalidOperation:
        return QStringLiteral("Operação de ponto flutuante inválida");
    }
    return {};
}

QChar decimalSeparator() {
    auto& slot = separatorSlot();
    if (!slot) {
        const QString point = QLocale::system().decimalPoint();
        // An empty locale decimal point falls back to '.'. Only the first character of a longer
        // one is used.
        slot = point.isEmpty() ? QChar('.') : point.at(0);
    }
    return *slot;
}

void setDecimalSeparator(QChar separator) {
    separatorSlot() = separator;
}

QString fixed(long double value, int decimals) {
    return fixed(value, decimals, decimalSeparator());
}

QString fixed(long double value, int decimals, QChar separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Decimal d = toDecimal(value, decimals);
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    out += QString::fromStdString(d.integerPart);
    if (decimals > 0) {
        out += separator;
        out += QString::fromStdString(d.fraction);
    }
    return out;
}

// Rebuilds the rounded value as a plain text and parses it back, so the result is fixed's decimal
// rounding as near as a long double holds it.
long double roundFixed(long double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const Decimal d = toDecimal(value, decimals);
    std::string text;
    if (d.negative)
        text.push_back('-');
    text.append(d.integerPart);
    text.push_back('.');
    text.append(d.fraction);
    // The extra '0' keeps a digit after the point when decimals is 0, so "3." becomes "3.0".
    text.push_back('0');
    long double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

// Reads only the width and the precision of the first %-spec. Flags, the conversion letter and the
// rest of fmt are ignored. Precision defaults to 2, and "%.f" gives 0. Example with '.' as
// separator: "%8.1f" and 3.14159 give "     3.1".
QString format(const char* fmt, long double value) {
    // %[width][.precision]f
    std::string_view f(fmt);
    int width = 0;
    int precision = 2;
    size_t i = f.find('%');
    if (i == std::string_view::npos)
        return fixed(value, 2);
    ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9')
        width = width * 10 + (f[i++] - '0');
    if (i < f.size() && f[i] == '.') {
        ++i;
        precision = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            precision = precision * 10 + (f[i++] - '0');
    }
    QString text = fixed(value, precision);
    if (text.size() < width)
        text = QString(width - text.size(), QLatin1Char(' ')) + text;
    return text;
}

// Uses 15 significant digits in the shorter of the fixed and scientific forms. The point becomes
// the current separator.
QString general(long double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    std::string mantissa = text;
    std::string exponent;
    if (const auto e = text.find('e'); e != std::string::npos) {
        mantissa = text.substr(0, e);
        int exp = std::stoi(text.substr(e + 1));
        // The exponent is rewritten with a capital E, no '+' and no leading zeros. For example,
        // 1.5e+20 becomes 1.5E20 and 2e-05 becomes 2E-5.
        exponent = std::string("E").append(std::to_string(exp));
    }
    QString out = QString::fromStdString(mantissa);
    out.replace(QLatin1Char('.'), decimalSeparator());
    return out + QString::fromStdString(exponent);
}

long double parseFloat(const QString& text) {
    // After trimming, the text must be an optional sign, digits with at most one separator, and an
    // optional exponent with at least one digit. Other Unicode digits are rejected. ".5" and "5."
    // pass. "", "+", "1e" and "1 000" throw.
    const QString t = text.trimmed();
    const QChar sep = decimalSeparator();
    // [+-] digits [sep digits] [(e|E) [+-] digits]
    std::string ascii;
    ascii.reserve(static_cast<size_t>(t.size()));
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        // A '+' sign is dropped rather than copied, because from_chars rejects a leading '+'.
        if (t[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ascii += static_cast<char>(t[i++].unicode());
        ++mantissaDigits;
    }
    if (i < n && t[i] == sep) {
        ascii += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii += static_cast<char>(t[i++].unicode());
            ++mantissaDigits;
        }
    }
    // A lone separator or sign has no mantissa digits and is rejected here.
    if (mantissaDigits == 0)
        invalidFloat(text);
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ascii += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii += static_cast<char>(t[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            invalidFloat(text);
    }
    if (i != n)
        invalidFloat(text);
    long double value = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Out-of-range values such as 1e99999 fail in from_chars and get the same NotANumber message.
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        invalidFloat(text);
    return value;
}

// Parses base 10 into a qlonglong, then checks the 32-bit range. "2147483648" is rejected though
// it fits a qlonglong.
bool isValidInt(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    return ok && v >= INT32_MIN && v <= INT32_MAX;
}

int parseInt(const QString& text) {
    if (!isValidInt(text))
        throw KorvaError(message(Message::NotAnInteger, text));
    return static_cast<int>(text.trimmed().toLongLong(nullptr, 10));
}

long double divide(long double dividend, long double divisor) {
    // 0 / 0 and NaN / 0 raise InvalidOperation, and any other x / 0 raises DivisionByZero. A NaN
    // or infinite divisor is not trapped.
    if (divisor == 0) {
        if (dividend == 0 || std::isnan(dividend))
            throw KorvaError(message(Message::InvalidOperation));
        throw KorvaError(message(Message::DivisionByZero));
    }
    return dividend / divisor;
}

// nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2 and
// 3.5 gives 4.
long long roundHalfEven(double value) {
    return static_cast<long long>(std::nearbyint(value));
}

// A zero whole gives 0 instead of an error. For example, 1 of 3 gives 33.3.
long double percent1(long double part, long double whole) {
    if (whole == 0)
        return 0;
    return roundFixed(100 * part / whole, 1);
}

} // namespace korva::num
