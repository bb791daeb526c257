/*
 * Reads a package file into a Package record, or into the first reason it is refused, and escapes
 * texts for one-line messages. readPackage checks the size, splits the bytes into lines, and
 * refuses bytes Windows-1252 leaves undefined and lines that are well-formed UTF-8. It then
 * matches the count lines exactly and reads the code, the state and the numbers with the
 * PackageFormat rules. Each reason names its line through atLine and quotes the text found through
 * quoted, which escapes it with escapedText. needsEscapes and escapedText share invisibleMark and
 * the range of escaped file-name bytes.
 */
#include "core/package/Package.h"

#include "core/files/Windows1252.h"
#include "core/survey/Consolidation.h"

#include <algorithm>

namespace korva::panorama {

namespace {

// The text found, as the reason quotes it: long texts are cut, control characters escaped.
QString quoted(const QString& text) {
    // The limit is counted in characters before escaping. A 45-character text shows its first 40
    // and U+2026 inside the quotes, and escapes can still make the shown text longer.
    constexpr qsizetype kShown = 40;
    if (text.size() > kShown)
        return QLatin1Char('\'') + escapedText(text.left(kShown)) + QChar(0x2026) + QLatin1Char('\'');
    return QLatin1Char('\'') + escapedText(text) + QLatin1Char('\'');
}
QString quote(QByteArrayView line) {
    // At most 41 bytes are decoded: one past the limit is enough for quoted to see that the text
    // is long and add the ellipsis, without decoding a long line whole. Windows-1252 is a
    // single-byte code, so 41 bytes give 41 characters.
    return quoted(windows1252::decode(line.first(std::min<qsizetype>(line.size(), 41))));
}

QString atLine(int line, const QString& what) {
    return QStringLiteral("linha %1: %2").arg(line).arg(what);
}

// The value of a number field, or the reason it is refused; none for an empty field that may be.
std::optional<double> numberAt(const package::Field& field, QByteArrayView text, QString& reason) {
    using package::Value;
    // The Read spelling takes a comma or a point as the decimal mark and takes "-0" as 0, unlike
    // the Written rules the window uses.
    const Value v = package::readValue(field, windows1252::decode(text), package::Spelling::Read);
    switch (v.status) {
    case Value::Ok:
        return v.value;
    case Value::Empty:
        // An empty optional field is no error: nullopt is returned with reason left empty, and
        // readPackage stores it as a missing value.
        if (field.required)
            reason = atLine(field.line, QStringLiteral("vazia; falta o valor de %1").arg(field.column));
        return std::nullopt;
    case Value::NotANumber:
        reason = atLine(field.line, quote(text) + QStringLiteral(" não é um número"));
        return std::nullopt;
    case Value::Negative:
        reason = atLine(field.line, quote(text) + QStringLiteral(" é negativo"));
        return std::nullopt;
    case Value::TooLarge:
        reason = atLine(field.line, quote(text) + QStringLiteral(" é grande demais"));
        return std::nullopt;
    case Value::NotWhole:
        reason = atLine(field.line, quote(text) + QStringLiteral(" não é um número inteiro"));
        return std::nullopt;
    case Value::AboveMaximum:
        reason =
            atLine(field.line, quote(text) + QStringLiteral(" passa de %1").arg(field.maximum.value_or(0)));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

const std::array<QString, kContainerTypes>& containerTypes() {
    // Built once, on the first call, from kIndicesTypes read as Latin-1; the returned reference
    // stays valid for the rest of the run.
    static const std::array<QString, kContainerTypes> types = [] {
        std::array<QString, kContainerTypes> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = QString::fromLatin1(results::kIndicesTypes[i]);
        return out;
    }();
    return types;
}

namespace {

// Invisible characters that break a line or turn the direction of the text around them.
bool invisibleMark(char16_t c) {
    // U+061C, U+200E and U+200F mark direction. U+2028 to U+202E cover the line and paragraph
    // separators and the embedding and override marks, and U+2066 to U+2069 are the isolates.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

bool needsEscapes(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // C0 controls, DEL and the C1 controls from U+0080 to U+009F all count, matching what
        // escapedText escapes.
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
        // A well-formed pair is copied unchanged and both units are consumed, so characters beyond
        // U+FFFF are never escaped; only an unpaired surrogate reaches the branches below.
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

QString tooLargeReason(qint64 size) {
    return QStringLiteral("o arquivo tem %1 bytes; um pacote tem no máximo %2 (64 KiB)")
        .arg(size)
        .arg(package::kMaxBytes);
}

PackageReading readPackage(QByteArrayView bytes) {
    PackageReading out;
    // The size is checked first and emptiness second, so an empty file gets its own reason rather
    // than a missing-lines one.
    if (bytes.size() > package::kMaxBytes) {
        out.reason = tooLargeReason(bytes.size());
        return out;
    }
    if (bytes.isEmpty()) {
        out.reason = QStringLiteral("o arquivo está vazio");
        return out;
    }

    // The lines, each ended by LF or CR LF; the last line end may be missing.
    std::array<QByteArrayView, package::kLines> lines;
    int count = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        // The CR is dropped only when an LF ended the line. In "a\r\nb\r" the first line is "a",
        // while the final "b\r", having no LF, keeps its CR.
        if (next != end && line.endsWith('\r'))
            line.chop(1);
        const int number = count + 1;
        // A line past the last one is refused before its bytes are examined, and the message
        // quotes its start.
        if (number > package::kLines) {
            out.reason = atLine(
                number, quote(line) + QStringLiteral(" além das %1 linhas do pacote").arg(package::kLines));
            return out;
        }
        // Each byte must be one that Windows-1252 defines; the first byte that is not is named in
        // two uppercase hex digits.
        for (const char c : line) {
            if (!windows1252::defined(static_cast<unsigned char>(c))) {
                const QString hex = QString::number(static_cast<unsigned char>(c), 16)
                                        .toUpper()
                                        .rightJustified(2, QLatin1Char('0'));
                out.reason =
                    atLine(number, QStringLiteral("o byte 0x%1 não existe no Windows-1252").arg(hex));
                return out;
            }
        }
        // A line is refused only when all of it is well-formed UTF-8 holding at least one
        // multi-byte sequence. A Windows-1252 "é", the single byte 0xE9, followed by a blank is
        // not well-formed UTF-8 and passes.
        if (package::utf8Character(line)) {
            out.reason = atLine(number, quoted(QString::fromUtf8(line)) +
                                            QStringLiteral(" está em UTF-8; o pacote é Windows-1252"));
            return out;
        }
        // The stored views point into bytes; they are decoded into QStrings before anything goes
        // into the Package.
        lines[static_cast<size_t>(count++)] = line;
        // A line end that closes the file leaves start at the end, so a final "\r\n" adds no empty
        // line.
        start = next;
    }
    // Fewer than kLines lines is refused, even when the missing lines would hold only empty
    // optional fields.
    if (count < package::kLines) {
        out.reason = QStringLiteral("o arquivo termina na linha %1; o pacote tem %2 linhas")
                         .arg(count)
                         .arg(package::kLines);
        return out;
    }
    for (size_t k = 0; k < package::kCounts.size(); ++k) {
        // Each count line must be the number exactly: blanks, a leading zero or a sign get the
        // file refused.
        if (lines[k] != QByteArray::number(package::kCounts[k])) {
            out.reason =
                atLine(static_cast<int>(k) + 1,
                       quote(lines[k]) + QStringLiteral(" no lugar de '%1'").arg(package::kCounts[k]));
            return out;
        }
    }
    // Field lines are numbered from 1, while the lines array is indexed from 0.
    const auto lineOf = [&lines](int field) {
        return lines[static_cast<size_t>(package::field(field).line - 1)];
    };

    Package p;
    // Identification first: a package of some other municipality list is refused for its code.
    const package::Field& codeField = package::field(package::kCodMun);
    // The code is read before the state and the numbers because the state is judged against the
    // municipality the code names.
    const QString codeText = windows1252::decode(lineOf(package::kCodMun));
    const package::Code code = package::readCode(codeText);
    if (code.status == package::Code::NotSevenDigits) {
        out.reason = atLine(codeField.line, quote(lineOf(package::kCodMun)) +
                                                QStringLiteral(" não é um código de município de 7 dígitos"));
        return out;
    }
    if (code.status == package::Code::Unknown) {
        // This quote is the code without its blanks, so the message shows the seven digits found.
        out.reason = atLine(codeField.line, QStringLiteral("o código %1 não está na lista de municípios")
                                                .arg(quoted(package::withoutBlanks(codeText).toString())));
        return out;
    }
    p.code = code.code;
    const package::Municipality& m = *code.municipality;
    // The state is kept without the blanks around it, while the name and the period below are kept
    // as decoded, blanks included.
    p.state = package::withoutBlanks(windows1252::decode(lineOf(package::kUF))).toString();
    if (!package::isStateOf(p.state, m)) {
        out.reason = atLine(
            package::field(package::kUF).line,
            quote(lineOf(package::kUF)) +
                QStringLiteral(" não é a UF do município %1 (%2 - %3)").arg(p.code).arg(m.name, m.state));
        return out;
    }
    p.municipality = windows1252::decode(lineOf(package::kMunicipio));
    p.period = windows1252::decode(lineOf(package::kPeriodo));

    // The numbers, in the package's order.
    std::array<std::optional<double>, package::kFields> values;
    for (int i = 0; i < package::kFields; ++i) {
        const package::Field& field = package::field(i);
        // Text, State and Code fields are read above; only Count and Number fields are read here,
        // and the others stay nullopt in values.
        if (field.kind != package::Kind::Count && field.kind != package::Kind::Number)
            continue;
        QString reason;
        values[static_cast<size_t>(i)] = numberAt(field, lineOf(i), reason);
        if (!reason.isEmpty()) {
            out.reason = reason;
            return out;
        }
    }
    // Counts passed readValue as whole numbers of at most 2^53, so the cast to qint64 keeps them
    // exactly.
    const auto count64 = [](const std::optional<double>& v) {
        return v ? std::optional<qint64>(static_cast<qint64>(*v)) : std::nullopt;
    };
    // IIP, IB and the class counts and shares are required fields. numberAt has therefore either
    // given each a value or set a reason that already ended the reading, and these dereferences
    // rest on that.
    p.iip = *values[package::kIIP];
    p.ib = *values[package::kIB];
    for (int k = 0; k < 3; ++k) {
        p.strata[static_cast<size_t>(k)] = *count64(values[static_cast<size_t>(package::classCount(k))]);
        p.strataShare[static_cast<size_t>(k)] = *values[static_cast<size_t>(package::classShare(k))];
    }
    // Container counts and shares are optional and stay nullopt when their lines were empty.
    for (int k = 0; k < kContainerTypes; ++k) {
        p.containers[static_cast<size_t>(k)] =
            count64(values[static_cast<size_t>(package::containerCount(k))]);
        p.containerShare[static_cast<size_t>(k)] = values[static_cast<size_t>(package::containerShare(k))];
    }
    // A package whose three class counts are all 0 is refused, and the reason names the three
    // lines.
    if (!package::anyStratumClassed(p.strata)) {
        out.reason =
            QStringLiteral("linhas %1, %2 e %3: nenhum estrato nas três classes de risco; o levantamento "
                           "não tem estratos ou os seus resultados não foram calculados: gere o "
                           "pacote de novo depois do \"Cálculo\"")
                .arg(package::field(package::classCount(0)).line)
                .arg(package::field(package::classCount(1)).line)
                .arg(package::field(package::classCount(2)).line);
        return out;
    }
    out.package = std::move(p);
    return out;
}

} // namespace korva::panorama
