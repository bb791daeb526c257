/*
 * Writes and reads the program's semicolon CSV. field() quotes a value only when it must, and
 * document() joins each row's fields with ";", ends every line with CR LF and puts the UTF-8
 * byte-order mark before the whole text. parse() reads in one pass with a small state machine
 * (inside quotes or not, at a field's start or not). It accepts what document() produces, with or
 * without the mark, and returns nothing for text that breaks those rules.
 */
#include "core/files/Csv.h"

namespace korva::csv {

// For example, a;b becomes "a;b" and say "hi" becomes "say ""hi""", while plain text comes back as
// it is.
QString field(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray document(const QStringList& header, const QList<QStringList>& rows) {
    QString text;
    const auto line = [&text](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(';');
            text += field(fields[i]);
        }
        text += QStringLiteral("\r\n");
    };
    line(header);
    for (const QStringList& row : rows)
        line(row);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<QList<QStringList>> parse(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Bytes that are not valid UTF-8 decode to U+FFFD, so finding that character refuses the
    // input; a U+FFFD written in the file itself is refused the same way.
    const QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    QList<QStringList> lines;
    QStringList fields;
    QString current;
    bool quoted = false;
    // A quote opens a quoted field only as a field's first character; anywhere else it is kept as
    // text, so ab"c gives the field ab"c.
    bool atStart = true; // at the start of a field
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes ";", CR and LF are kept as text. After the closing quote, later characters
        // up to ";" are added unquoted, so "a"b; gives ab.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && atStart) {
            quoted = true;
            atStart = false;
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
            atStart = true;
        } else if (c == QLatin1Char('\r')) {
            // A CR without its LF refuses the input, just as a lone LF does below.
            if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))
                return std::nullopt;
            ++i;
            fields << current;
            lines << fields;
            fields.clear();
            current.clear();
            atStart = true;
        } else if (c == QLatin1Char('\n')) {
            return std::nullopt; // lines end with CR LF
        } else {
            current += c;
            atStart = false;
        }
    }
    // Each CR LF clears both the field and the line, so an empty input gives an empty list, and an
    // empty line gives one empty field.
    if (quoted || !current.isEmpty() || !fields.isEmpty())
        return std::nullopt; // an unclosed quote, or a last line without its end
    return lines;
}

} // namespace korva::csv
