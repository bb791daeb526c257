/*
 * Checks and writes the texts the package window shows. packageProblem walks the fields in package
 * order, applying the rules of PackageFormat (readValue with the Written spelling, readCode,
 * isStateOf). It returns the first refusal as a Portuguese sentence, then checks that some stratum
 * is classed and that the bytes packageBytes would write fit kMaxBytes. packageBytes writes the
 * count lines and then one Windows-1252 line per field, each ended by CR LF. It checks only the
 * number of texts, so packageProblem has to run first. Messages quote typed text through quoted,
 * which drops the spaces and tabs around it before num::excerpt cuts it.
 */
#include "core/package/DataPackage.h"

#include "core/files/Windows1252.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/PackageFormat.h"
#include "core/survey/Consolidation.h"

namespace korva::output {

namespace {

using package::Field;
using package::Kind;
using package::Value;

// What a message quotes of a typed text: without the blanks around it, at most 40 characters.
QString quoted(const QString& text) {
    return num::excerpt(package::withoutBlanks(text).toString());
}

// A number that the rules refuse, as the window's user is told.
QString numberProblem(const Field& field, const QString& text, Value::Status status) {
    // Only these three statuses have their own wording; every other status falls through to the
    // generic not-a-number sentence below.
    const QString typed = quoted(text);
    switch (status) {
    case Value::Negative:
        return QStringLiteral("'%1' não serve para o campo '%2': contagens, índices e percentuais não "
                              "podem ser negativos.")
            .arg(typed, field.column);
    case Value::TooLarge:
        return QStringLiteral("'%1' é grande demais para o campo '%2'").arg(typed, field.column);
    case Value::AboveMaximum:
        // The maximum goes through num::general, so the house index's maximum of 100 is printed as
        // "100" and the message ends "o valor máximo é 100.".
        return QStringLiteral("'%1' não serve para o campo '%2': o valor máximo é %3.")
            .arg(typed, field.column, num::general(static_cast<long double>(field.maximum.value_or(0))));
    case Value::Ok:
    case Value::Empty:
    case Value::NotANumber:
    case Value::NotWhole:
        break;
    }
    // Number fields get the runtime's shared NotANumberForField text, which quotes through excerpt
    // itself, so the raw text without blanks is passed rather than typed. Count and Code fields
    // get the integer wording.
    return field.kind == Kind::Number
               ? num::message(num::Message::NotANumberForField, package::withoutBlanks(text).toString(),
                              field.column)
               : QStringLiteral("'%1' não é um número inteiro válido para o campo '%2'")
                     .arg(typed, field.column);
}

// A text that the rules refuse; empty when they take it.
QString textProblem(const Field& field, const QString& text) {
    // The checks run in this order: a character outside Windows-1252, then a line feed, then bytes
    // that would read back as UTF-8. Only the first problem found is reported.
    if (const QString c = windows1252::firstUnencodable(text); !c.isEmpty())
        return windows1252::unencodableMessage(field.column, c);
    if (package::breaksLine(text))
        return QStringLiteral(
                   "O campo '%1' contém uma quebra de linha, que o arquivo do pacote não comporta; "
                   "corrija o texto e gere de novo.")
            .arg(field.column);
    // One byte per character: the span in the bytes is the span in the text.
    if (const auto span = package::utf8Character(windows1252::encode(text, field.column)))
        return QStringLiteral("O campo '%1' contém '%2', que no arquivo do pacote (Windows-1252) seria "
                              "lido como um caractere em UTF-8; corrija o texto e gere de novo.")
            .arg(field.column, text.mid(span->at, span->size));
    return {};
}

} // namespace

QString packageProblem(const QStringList& texts) {
    if (texts.size() != package::kFields)
        return QStringLiteral("O pacote precisa de %1 valores; foram dados %2.")
            .arg(package::kFields)
            .arg(texts.size());
    // The code is read before the loop because the state field comes before the code field and is
    // judged against the municipality the code names.
    const package::Code code = package::readCode(texts[package::kCodMun]);
    std::array<qint64, 3> classes{};
    for (int i = 0; i < package::kFields; ++i) {
        const Field& field = package::field(i);
        const QString& text = texts[i];
        // trimmed drops any whitespace, but isBlank drops only spaces and tabs. An optional field
        // holding, say, a lone carriage return is therefore not skipped and goes on to the checks
        // below.
        if (text.trimmed().isEmpty()) {
            if (field.required)
                return QStringLiteral("O campo '%1' está vazio: preencha-o, ou gere os dados de novo com "
                                      "\"Gerar dados para ORV\", antes de gravar o pacote.")
                    .arg(field.column);
            if (package::isBlank(text))
                continue;
        }
        if (field.kind == Kind::Text || field.kind == Kind::State) {
            if (const QString problem = textProblem(field, text); !problem.isEmpty())
                return problem;
            // The state is compared only when the code names a known municipality; a bad code is
            // reported later, at the code field itself.
            if (field.kind == Kind::State && code.status == package::Code::Ok &&
                !package::isStateOf(text, *code.municipality))
                return QStringLiteral("'%1' não serve para o campo '%2': o município %3 (%4) é de %5.")
                    .arg(quoted(text), field.column, QString::number(code.code), code.municipality->name,
                         code.municipality->state);
            continue;
        }
        const Value value = package::readValue(field, text, package::Spelling::Written);
        if (value.status != Value::Ok)
            return numberProblem(field, text, value.status);
        // readValue takes any whole number for a Code field, so "12345" passes it and is refused
        // here for its length.
        if (field.kind == Kind::Code && code.status == package::Code::NotSevenDigits)
            return QStringLiteral("'%1' não serve para o campo '%2': o código de um município tem 7 dígitos.")
                .arg(quoted(text), field.column);
        if (field.kind == Kind::Code && code.status == package::Code::Unknown)
            return QStringLiteral(
                       "'%1' não serve para o campo '%2': nenhum município da lista tem este código.")
                .arg(quoted(text), field.column);
        // Keeps the three class counts by their field index for the anyStratumClassed check. The
        // value passed readValue as whole and at most 2^53, so the cast loses nothing.
        for (int risk = 0; risk < 3; ++risk)
            if (i == package::classCount(risk))
                classes[static_cast<size_t>(risk)] = static_cast<qint64>(value.value);
    }
    if (!package::anyStratumClassed(classes))
        return QStringLiteral("Os campos '%1', '%2' e '%3' estão em 0: nenhum estrato está numa classe de "
                              "risco. Calcule os resultados com \"Cálculo\" e gere os dados de novo com "
                              "\"Gerar dados para ORV\" antes de gravar o pacote.")
            .arg(package::field(package::classCount(0)).column, package::field(package::classCount(1)).column,
                 package::field(package::classCount(2)).column);
    // Every character is one byte now.
    qsizetype size = 0;
    int longest = 0;
    // The size follows what packageBytes writes: each text at one byte per character, two bytes of
    // CR LF per line, and the decimal digits of each count line. The longest text is named as the
    // one to shorten, and on a tie the first field wins.
    for (int i = 0; i < package::kFields; ++i) {
        size += texts[i].size();
        if (texts[i].size() > texts[longest].size())
            longest = i;
    }
    size += 2 * package::kLines; // the line ends
    for (const int count : package::kCounts)
        size += QByteArray::number(count).size();
    if (size > package::kMaxBytes)
        return QStringLiteral("O pacote teria %1 bytes; um pacote tem no máximo %2 (64 KiB): encurte o "
                              "campo '%3'.")
            .arg(size)
            .arg(package::kMaxBytes)
            .arg(package::field(longest).column);
    return {};
}

// Texts are encoded as they stand, blanks included; encode is handed the column so that its
// failure can name the field.
QByteArray packageBytes(const QStringList& texts) {
    if (texts.size() != package::kFields)
        throw KorvaError(QStringLiteral("O pacote precisa de %1 valores; foram dados %2.")
                             .arg(package::kFields)
                             .arg(texts.size()));
    // The two counts, then a field a line.
    QByteArray out;
    for (const int count : package::kCounts)
        out += QByteArray::number(count) + "\r\n";
    for (int i = 0; i < package::kFields; ++i) {
        out += windows1252::encode(texts[i], package::field(i).column);
        out += "\r\n";
    }
    return out;
}

// The parts are joined as given: "Olinda" and "PE" give "Olinda-PE.korva".
QString packageFileName(const QString& municipality, const QString& state) {
    return municipality + QLatin1Char('-') + state + QStringLiteral(".korva");
}

} // namespace korva::output
