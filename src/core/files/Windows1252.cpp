/*
 * Converts between Windows-1252 bytes and UTF-16 text. Bytes outside 0x80 to 0x9F stand for the
 * character of the same number, and the 32-entry table gives the rest. decode() never fails: an
 * undefined byte becomes U+FFFD. byteOf() is its inverse, searching the table for characters
 * outside that identity range. firstUnencodable() and encode() walk the text through byteOf();
 * encode() throws with unencodableMessage() at the first character it cannot map.
 */
#include "core/files/Windows1252.h"

#include "core/numbers/KorvaError.h"

#include <array>

namespace korva::windows1252 {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 marks the five the code page leaves undefined.
constexpr std::array<char16_t, 32> kHigh{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Where the character starting at `i` ends: a pair of surrogates is one character.
qsizetype characterEnd(QStringView text, qsizetype i) {
    // A lone surrogate counts as one code unit, so the walk always moves forward.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? i + 2 : i + 1;
}

} // namespace

bool defined(unsigned char byte) {
    // The table is indexed from 0x80, so byte 0x81 reads entry 1.
    return byte < 0x80 || byte >= 0xA0 || kHigh[byte - 0x80] != 0;
}

QString decode(QByteArrayView bytes) {
    // One character per byte, so the text is exactly as long as the input.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            *to++ = QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(0xFFFD));
        else
            *to++ = QChar(b);
    }
    return out;
}

std::optional<char> byteOf(char16_t c) {
    // Code units 0x80 to 0x9F fail this test and are only found through the table search, like any
    // other character.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

QString firstUnencodable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); i = characterEnd(text, i))
        if (!byteOf(text[i].unicode()))
            return text.sliced(i, characterEnd(text, i) - i).toString();
    return {};
}

QByteArray encode(QStringView text, const QString& field) {
    // Each accepted code unit gives one byte, so the output is as long as the text; a surrogate
    // throws before any shortfall.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = byteOf(text[i].unicode());
        if (!byte)
            throw KorvaError(unencodableMessage(field, text.sliced(i, characterEnd(text, i) - i).toString()));
        out[i] = *byte;
    }
    return out;
}

QString unencodableMessage(const QString& field, const QString& character) {
    return QStringLiteral("O campo '%1' contém o caractere '%2', que o arquivo do pacote (Windows-1252) não "
                          "comporta; corrija o texto e gere de novo.")
        .arg(field, character);
}

} // namespace korva::windows1252
