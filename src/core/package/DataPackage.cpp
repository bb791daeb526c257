#include "core/package/DataPackage.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/survey/Consolidation.h"

#include <QStringEncoder>

namespace korva::output {

const QStringList& packageColumns() {
    static const QStringList columns{
        QStringLiteral("Municipio"),  QStringLiteral("UF"),        QStringLiteral("IIP"),
        QStringLiteral("IB"),         QStringLiteral("E<0,9_N°"),  QStringLiteral("E<0,9_%"),
        QStringLiteral("1<E<3,9_N°"), QStringLiteral("1<E<3,9_%"), QStringLiteral("E>4_N°"),
        QStringLiteral("E>4_%"),      QStringLiteral("A1_N°"),     QStringLiteral("A1_%"),
        QStringLiteral("A2_N°"),      QStringLiteral("A2_%"),      QStringLiteral("B_N°"),
        QStringLiteral("B_%"),        QStringLiteral("C_N°"),      QStringLiteral("C_%"),
        QStringLiteral("D1_N°"),      QStringLiteral("D1_%"),      QStringLiteral("D2_N°"),
        QStringLiteral("D2_%"),       QStringLiteral("E_N°"),      QStringLiteral("E_%"),
        QStringLiteral("Periodo"),    QStringLiteral("CodMun")};
    return columns;
}

namespace {

QByteArray encode1252(const QString& text, const QString& field) {
    QStringEncoder encoder("Windows-1252");
    // One character at a time, so a character the code page lacks can be named.
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        const QByteArray bytes = encoder.encode(ch);
        if (encoder.hasError() || bytes.size() != 1 || (bytes[0] == '?' && ch != QLatin1String("?")))
            throw KorvaError(QStringLiteral("O campo '%1' contém o caractere '%2', que o arquivo do pacote "
                                            "(Windows-1252) não comporta; corrija o texto e gere de novo.")
                                 .arg(field, ch));
        out += bytes;
        i += n - 1;
    }
    return out;
}

} // namespace

namespace {

enum class Kind { Text, Number, Whole, OptionalNumber, OptionalWhole };

Kind kindOf(qsizetype field) {
    if (field == 0 || field == 1 || field == 24)
        return Kind::Text;
    if (field == 25)
        return Kind::Whole;
    if (field >= 4 && field < 10)
        return field % 2 == 0 ? Kind::Whole : Kind::Number;
    if (field >= 10 && field < 24)
        return field % 2 == 0 ? Kind::OptionalWhole : Kind::OptionalNumber;
    return Kind::Number; // IIP, IB
}

// Digits with at most one decimal separator (none for a whole number).
bool readable(const QString& text, bool whole) {
    int digits = 0;
    int separators = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == num::decimalSeparator() && !whole)
            ++separators;
        else
            return false;
    }
    return digits > 0 && separators <= 1;
}

} // namespace

QString packageProblem(const QStringList& texts) {
    const QStringList& columns = packageColumns();
    for (qsizetype i = 0; i < texts.size() && i < columns.size(); ++i) {
        const QString& field = columns[i];
        const QString text = texts[i].trimmed();
        const Kind kind = kindOf(i);
        if (text.isEmpty()) {
            if (kind == Kind::OptionalNumber || kind == Kind::OptionalWhole)
                continue;
            return QStringLiteral("O campo '%1' está vazio: preencha-o, ou gere os dados de novo com \"Gerar "
                                  "dados para ORV\", antes de gravar o pacote.")
                .arg(field);
        }
        if (kind == Kind::Text)
            continue;
        const bool whole = kind == Kind::Whole || kind == Kind::OptionalWhole;
        if (text.startsWith(QLatin1Char('-')) && readable(text.mid(1), whole))
            return QStringLiteral("'%1' não serve para o campo '%2': contagens, índices e percentuais não "
                                  "podem ser negativos.")
                .arg(text, field);
        if (!readable(text, whole))
            return whole ? QStringLiteral("'%1' não é um número inteiro válido para o campo '%2'")
                               .arg(text, field)
                         : num::message(num::Message::NotANumberForField, text, field);
    }
    return {};
}

QByteArray packageBytes(const QStringList& texts) {
    const QStringList& columns = packageColumns();
    if (texts.size() != columns.size())
        throw KorvaError(QStringLiteral("O pacote precisa de %1 valores; foram dados %2.")
                             .arg(columns.size())
                             .arg(texts.size()));
    QByteArray out = "1\r\n" + QByteArray::number(columns.size()) + "\r\n";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        out += encode1252(texts[i], columns[i]);
        out += "\r\n";
    }
    return out;
}

QString packageFileName(const QString& municipality, const QString& state) {
    return municipality + QLatin1Char('-') + state + QStringLiteral(".korva");
}

} // namespace korva::output
