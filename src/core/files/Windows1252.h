#pragma once

// Windows-1252, the code page of the data package: one byte per character. Bytes 0x00 to 0x7F and
// 0xA0 to 0xFF are the characters of the same number; 0x80 to 0x9F are the euro sign, typographic
// quotes, dashes and a few letters, except five bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) the code page
// leaves undefined. The encoder and the decoder are each other's inverse: a character is encoded
// only when decoding its byte gives it back.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace korva::windows1252 {

// Whether the code page defines the byte (all but the five).
bool defined(unsigned char byte);

// The bytes as text; each of the five undefined bytes gives U+FFFD.
QString decode(QByteArrayView bytes);

// The byte of one character, none when the code page lacks it.
std::optional<char> byteOf(char16_t c);

// The first character of `text` the code page lacks (a character outside the basic plane whole),
// empty when it has them all.
QString firstUnencodable(QStringView text);

// The bytes of `text`. Throws KorvaError with unencodableMessage when a character cannot be encoded.
QByteArray encode(QStringView text, const QString& field);
// "O campo 'Periodo' contém o caractere 'Ł', que o arquivo do pacote (Windows-1252) não comporta; …"
QString unencodableMessage(const QString& field, const QString& character);

} // namespace korva::windows1252
