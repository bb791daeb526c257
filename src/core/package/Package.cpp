#include "core/package/Package.h"

#include "core/package/DataPackage.h"
#include "core/survey/Consolidation.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Resources of a static library are registered by hand, outside any namespace.
static void initMunicipalityList() {
    Q_INIT_RESOURCE(reference);
}

namespace korva::panorama {

namespace {

// Windows-1252 to Unicode; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kHigh1252{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr bool undefinedIn1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 && kHigh1252[byte - 0x80] == 0;
}

// A line that is valid UTF-8 and holds at least one character of several bytes was saved in
// UTF-8 by some editor: read as Windows-1252 its accents would come out garbled.
bool looksLikeUtf8(QByteArrayView line) {
    bool multiByte = false;
    for (qsizetype i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        int follow = 0;
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return false;
        if (follow > 0 && i + follow >= line.size())
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80)
                return false;
        multiByte = multiByte || follow > 0;
        i += 1 + follow;
    }
    return multiByte;
}

// The text found, as the reason quotes it: long texts are cut, control characters escaped.
QString quoted(const QString& text) {
    constexpr qsizetype kShown = 40;
    if (text.size() > kShown)
        return QLatin1Char('\'') + escapedText(text.left(kShown)) + QChar(0x2026) + QLatin1Char('\'');
    return QLatin1Char('\'') + escapedText(text) + QLatin1Char('\'');
}
QString quote(QByteArrayView line) {
    return quoted(decode1252(line.first(std::min<qsizetype>(line.size(), 41))));
}

QString atLine(int line, const QString& what) {
    return QStringLiteral("linha %1: %2").arg(line).arg(what);
}

QByteArrayView trimmed(QByteArrayView s) {
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t'))
        s.chop(1);
    return s;
}

struct Number {
    enum Status { Ok, Empty, NotANumber, Negative, TooLarge } status = Ok;
    double value = 0;
};

// Digits with at most one decimal separator, the comma or the point (the file carries no
// locale); surrounding blanks are ignored.
Number parseNumber(QByteArrayView raw) {
    QByteArrayView s = trimmed(raw);
    if (s.isEmpty())
        return {Number::Empty};
    const bool negative = s.front() == '-';
    if (negative)
        s = s.sliced(1);
    int digits = 0;
    int separators = 0;
    std::string text;
    text.reserve(static_cast<size_t>(s.size()));
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            ++digits;
            text.push_back(c);
        } else if (c == ',' || c == '.') {
            ++separators;
            text.push_back('.');
        } else {
            return {Number::NotANumber};
        }
    }
    if (digits == 0 || separators > 1)
        return {Number::NotANumber};
    Number n;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), n.value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(n.value))
        return {Number::TooLarge};
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return {Number::NotANumber};
    if (negative && n.value != 0)
        return {Number::Negative};
    n.value = std::fabs(n.value); // "-0" is 0
    return n;
}

// Whole numbers beyond this lose their last digits in a double.
constexpr double kLargestCount = 9007199254740992.0;

enum class Field { Text, State, HouseIndex, Positive, Count, MissingCount, MissingShare, Code };

const std::array<Field, 26>& fields() {
    static const std::array<Field, 26> f = [] {
        std::array<Field, 26> a{};
        a[0] = Field::Text;       // Municipio
        a[1] = Field::State;      // UF
        a[2] = Field::HouseIndex; // IIP
        a[3] = Field::Positive;   // IB
        for (int i = 4; i < 10; i += 2) {
            a[static_cast<size_t>(i)] = Field::Count;
            a[static_cast<size_t>(i + 1)] = Field::Positive;
        }
        for (int i = 10; i < 24; i += 2) {
            a[static_cast<size_t>(i)] = Field::MissingCount;
            a[static_cast<size_t>(i + 1)] = Field::MissingShare;
        }
        a[24] = Field::Text; // Periodo
        a[25] = Field::Code; // CodMun
        return a;
    }();
    return f;
}

// The value of a numeric line, or the reason it is refused.
std::optional<double> numberAt(int line, QByteArrayView text, Field field, QString& reason) {
    const Number n = parseNumber(text);
    switch (n.status) {
    case Number::Empty:
        if (field == Field::MissingCount || field == Field::MissingShare)
            return std::nullopt;
        reason = atLine(line,
                        QStringLiteral("vazia; falta o valor de %1").arg(output::packageColumns()[line - 3]));
        return std::nullopt;
    case Number::NotANumber:
        reason = atLine(line, quote(text) + QStringLiteral(" não é um número"));
        return std::nullopt;
    case Number::Negative:
        reason = atLine(line, quote(text) + QStringLiteral(" é negativo"));
        return std::nullopt;
    case Number::TooLarge:
        reason = atLine(line, quote(text) + QStringLiteral(" é grande demais"));
        return std::nullopt;
    case Number::Ok:
        break;
    }
    if (field == Field::HouseIndex && n.value > 100) {
        reason = atLine(line, quote(text) + QStringLiteral(" passa de 100"));
        return std::nullopt;
    }
    if (field == Field::Count || field == Field::MissingCount) {
        if (n.value != std::floor(n.value)) {
            reason = atLine(line, quote(text) + QStringLiteral(" não é um número inteiro"));
            return std::nullopt;
        }
        if (n.value > kLargestCount) {
            reason = atLine(line, quote(text) + QStringLiteral(" é grande demais"));
            return std::nullopt;
        }
    }
    return n.value;
}

struct MunicipalityList {
    QHash<int, Municipality> byCode;
    MunicipalityList() {
        initMunicipalityList();
        QFile f(QStringLiteral(":/reference/municipios.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(QLatin1Char('\t'));
            if (parts.size() == 3)
                byCode.insert(parts[2].toInt(), Municipality{parts[1], parts[0]});
        }
    }
};

} // namespace

const std::array<QString, kContainerTypes>& containerTypes() {
    static const std::array<QString, kContainerTypes> types{
        QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C"),
        QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("E")};
    return types;
}

namespace {

// Invisible characters that break a line or turn the direction of the text around them.
bool invisibleMark(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

bool needsEscapes(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || invisibleMark(c))
            return true;
        // A lone surrogate: a byte that is not text, or a name no text can hold.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return true;
    }
    return false;
}

QString escapedText(const QString& text, bool shell) {
    QString out;
    out.reserve(text.size() + 8);
    auto hex = [](unsigned value, int digits) {
        return QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (c == '\n') {
            out += QLatin1String("\\n");
        } else if (c == '\r') {
            out += QLatin1String("\\r");
        } else if (c == '\t') {
            out += QLatin1String("\\t");
        } else if (c < 0x20 || c == 0x7F) {
            out += QLatin1String("\\x") + hex(c, 2);
        } else if (isEscapedByte(c)) {
            out += QLatin1String("\\x") + hex(c - kEscapedByteBase, 2);
        } else if ((c >= 0x80 && c < 0xA0) || invisibleMark(c) || QChar::isSurrogate(c)) {
            out += QLatin1String("\\u") + hex(c, 4);
        } else if (shell && (c == '\\' || c == '\'')) {
            out += QLatin1Char('\\');
            out += text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

QString decode1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            *to++ = QChar(kHigh1252[b - 0x80] ? kHigh1252[b - 0x80] : char16_t(0xFFFD));
        else
            *to++ = QChar(b); // the rest of the code page is Latin-1
    }
    return out;
}

const Municipality* findMunicipality(int code) {
    static const MunicipalityList list;
    const auto it = list.byCode.constFind(code);
    return it == list.byCode.cend() ? nullptr : &it.value();
}

QString tooLargeReason(qint64 size) {
    return QStringLiteral("o arquivo tem %1 bytes; um pacote tem no máximo %2 (64 KiB)")
        .arg(size)
        .arg(kMaxPackageBytes);
}

PackageReading readPackage(QByteArrayView bytes) {
    PackageReading out;
    if (bytes.size() > kMaxPackageBytes) {
        out.reason = tooLargeReason(bytes.size());
        return out;
    }
    if (bytes.isEmpty()) {
        out.reason = QStringLiteral("o arquivo está vazio");
        return out;
    }

    // The lines, each ended by LF or CR LF; the last line end may be missing.
    std::array<QByteArrayView, kPackageLines> lines;
    int count = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (next != end && line.endsWith('\r'))
            line.chop(1);
        const int number = count + 1;
        if (number > kPackageLines) {
            out.reason = atLine(
                number, quote(line) + QStringLiteral(" além das %1 linhas do pacote").arg(kPackageLines));
            return out;
        }
        for (const char c : line) {
            if (undefinedIn1252(static_cast<unsigned char>(c))) {
                const QString hex = QString::number(static_cast<unsigned char>(c), 16)
                                        .toUpper()
                                        .rightJustified(2, QLatin1Char('0'));
                out.reason =
                    atLine(number, QStringLiteral("o byte 0x%1 não existe no Windows-1252").arg(hex));
                return out;
            }
        }
        if (looksLikeUtf8(line)) {
            out.reason = atLine(number, quoted(QString::fromUtf8(line)) +
                                            QStringLiteral(" está em UTF-8; o pacote é Windows-1252"));
            return out;
        }
        lines[static_cast<size_t>(count++)] = line;
        start = next;
    }
    if (count < kPackageLines) {
        out.reason = QStringLiteral("o arquivo termina na linha %1; o pacote tem %2 linhas")
                         .arg(count)
                         .arg(kPackageLines);
        return out;
    }
    if (lines[0] != "1") {
        out.reason = atLine(1, quote(lines[0]) + QStringLiteral(" no lugar de '1'"));
        return out;
    }
    if (lines[1] != "26") {
        out.reason = atLine(2, quote(lines[1]) + QStringLiteral(" no lugar de '26'"));
        return out;
    }

    Package p;
    // Identification first: a package of some other municipality list is refused for its code.
    const QByteArrayView codeText = trimmed(lines[27]);
    bool sevenDigits = codeText.size() == 7;
    for (const char c : codeText)
        sevenDigits = sevenDigits && c >= '0' && c <= '9';
    if (!sevenDigits) {
        out.reason =
            atLine(28, quote(lines[27]) + QStringLiteral(" não é um código de município de 7 dígitos"));
        return out;
    }
    p.code = QByteArray(codeText.data(), codeText.size()).toInt();
    const Municipality* m = findMunicipality(p.code);
    if (!m) {
        out.reason =
            atLine(28, QStringLiteral("o código %1 não está na lista de municípios").arg(quote(codeText)));
        return out;
    }
    p.state = decode1252(trimmed(lines[3]));
    if (p.state != m->state) {
        out.reason = atLine(
            4,
            quote(lines[3]) +
                QStringLiteral(" não é a UF do município %1 (%2 - %3)").arg(p.code).arg(m->name, m->state));
        return out;
    }
    p.municipality = decode1252(lines[2]);
    p.period = decode1252(lines[26]);

    QString reason;
    const auto& kinds = fields();
    for (int i = 2; i < 24; ++i) {
        const int line = i + 3;
        const QByteArrayView text = lines[static_cast<size_t>(i + 2)];
        const std::optional<double> v = numberAt(line, text, kinds[static_cast<size_t>(i)], reason);
        if (!reason.isEmpty()) {
            out.reason = reason;
            return out;
        }
        if (i == 2) {
            p.iip = *v;
        } else if (i == 3) {
            p.ib = *v;
        } else if (i < 10) {
            const auto k = static_cast<size_t>((i - 4) / 2);
            if (i % 2 == 0)
                p.strata[k] = static_cast<qint64>(*v);
            else
                p.strataShare[k] = *v;
        } else {
            const auto k = static_cast<size_t>((i - 10) / 2);
            if (i % 2 == 0)
                p.containers[k] = v ? std::optional<qint64>(static_cast<qint64>(*v)) : std::nullopt;
            else
                p.containerShare[k] = v;
        }
    }
    if (p.strata[0] == 0 && p.strata[1] == 0 && p.strata[2] == 0) {
        out.reason =
            QStringLiteral("linhas 7, 9 e 11: nenhum estrato nas três classes de risco; o levantamento "
                           "não tem estratos ou os seus resultados não foram calculados: gere o "
                           "pacote de novo depois do \"Cálculo\"");
        return out;
    }
    out.package = std::move(p);
    return out;
}

} // namespace korva::panorama
