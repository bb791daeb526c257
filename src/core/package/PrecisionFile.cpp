/*
 * Writes and reads the companion precision CSV of a package. precisionBytes turns each stratum and
 * then the municipality into a row of text through row() and indexFields, under precisionHeader,
 * and hands the rows to csv::document. readPrecision checks the bytes the other way round: size,
 * CSV shape, header, field count on every line, and a last line that is the municipality's. From
 * that last line it takes only the Ae. aegypti IIP and IB, their bounds and "Incerta". Both
 * directions find columns through the one header list, so its order is the order of every row.
 */
#include "core/package/PrecisionFile.h"

#include "core/files/Csv.h"
#include "core/numbers/NumberText.h"

#include <QLocale>

namespace korva::package {

namespace {

using results::Estimate;
using results::LevelPrecision;

const QChar kComma(QLatin1Char(','));

// The ratio is multiplied by 100 in long double before num::fixed writes it with one decimal and a
// comma, so 0.1234 goes in as 12.34. No ratio gives an empty field, which is how the file marks a
// value that cannot be estimated.
QString percent(std::optional<double> ratio) {
    return ratio ? num::fixed(100.0L * *ratio, 1, kComma) : QString();
}

// An index, its lower and upper bounds; the bounds only where the level has block results.
QStringList indexFields(const Estimate& e, bool withBounds) {
    // The index itself always has a value, taken from positives over inspected by num::percent1.
    // Its two bounds are left empty unless withBounds is set, so every index takes exactly three
    // fields.
    return {num::fixed(num::percent1(e.positives, e.inspected), 1, kComma),
            withBounds ? percent(e.lower) : QString(), withBounds ? percent(e.upper) : QString()};
}

// The municipality's row leaves Estrato and QuarteiroesNoEstrato empty and writes 0 blocks when it
// is not estimable. The indices follow in header order, IIPaeg, IBaeg, IIPalb, IBalb, and the
// design effect and CV come from the house index of Ae. aegypti.
QStringList row(const QString& level, const LevelPrecision& p, bool municipality) {
    const bool estimable = p.estimable;
    QStringList out{level, municipality ? QString() : p.key, QString::number(estimable ? p.blocks : 0),
                    municipality ? QString() : QString::number(p.blocksInStratum),
                    QString::number(p.inspected)};
    out << indexFields(p.houseAeg, estimable) << indexFields(p.breteauAeg, estimable)
        << indexFields(p.houseAlb, estimable) << indexFields(p.breteauAlb, estimable);
    const Estimate& iip = p.houseAeg;
    out << (estimable && iip.designEffect ? num::fixed(*iip.designEffect, 2, kComma) : QString());
    out << (estimable ? percent(iip.variation) : QString());
    // Classe is written whenever a risk exists, even for a level that is not estimable. Incerta is
    // written only for an estimable level with a value, which is where the bounds are also
    // written.
    out << (p.risk ? QString::fromUtf8(results::riskClass(*p.risk).shortCaption) : QString());
    out << (estimable && p.uncertain ? (*p.uncertain ? QStringLiteral("Sim") : QStringLiteral("Não"))
                                     : QString());
    return out;
}

// A percentage as the file writes it: digits with one decimal comma.
std::optional<double> readPercent(const QString& text, bool& ok) {
    // An empty field returns no value and leaves ok untouched, so emptiness is not an error here.
    // ok is only ever set to false, so one bad field among several reads that share the flag keeps
    // the whole line refused. A point is refused because the Brazilian locale would read it as a
    // thousands separator and change the number.
    if (text.isEmpty())
        return std::nullopt;
    bool parsed = false;
    const double value = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text, &parsed);
    if (!parsed || value < 0 || value > 1e6 || text.contains(QLatin1Char('.'))) {
        ok = false;
        return std::nullopt;
    }
    return value;
}

} // namespace

// The list is built once and kept. Its order is the order of the fields row() emits: 21 names.
const QStringList& precisionHeader() {
    static const QStringList header =
        QStringLiteral("Nivel;Estrato;Quarteiroes;QuarteiroesNoEstrato;ImoveisInspecionados;"
                       "IIPaeg;IIPaegInf;IIPaegSup;IBaeg;IBaegInf;IBaegSup;IIPalb;IIPalbInf;"
                       "IIPalbSup;IBalb;IBalbInf;IBalbSup;EfeitoDesenho;CV;Classe;Incerta")
            .split(QLatin1Char(';'));
    return header;
}

QByteArray precisionBytes(const results::SurveyPrecision& precision) {
    QList<QStringList> rows;
    // Strata come first and the municipality last, because readPrecision takes only the last line
    // as the municipality's.
    for (const LevelPrecision& s : precision.strata)
        rows << row(QStringLiteral("Estrato"), s, false);
    rows << row(QStringLiteral("Municipio"), precision.municipality, true);
    return csv::document(precisionHeader(), rows);
}

// ".korva" is matched in any case and its six characters removed, so "a.KORVA" becomes
// "a.precisao.csv" and "a.txt" becomes "a.txt.precisao.csv".
QString precisionFileName(const QString& packagePath) {
    QString base = packagePath;
    if (base.endsWith(QStringLiteral(".korva"), Qt::CaseInsensitive))
        base.chop(6);
    return base + QStringLiteral(".precisao.csv");
}

QString precisionTooLargeReason(qint64 size) {
    return QStringLiteral("o arquivo de precisão tem %1 bytes; no máximo %2")
        .arg(size)
        .arg(kMaxPrecisionBytes);
}

PrecisionReading readPrecision(QByteArrayView bytes) {
    PrecisionReading out;
    // The size is checked before parsing, so an oversized file is never parsed.
    if (bytes.size() > kMaxPrecisionBytes) {
        out.reason = precisionTooLargeReason(bytes.size());
        return out;
    }
    const std::optional<QList<QStringList>> lines = csv::parse(bytes);
    if (!lines) {
        out.reason =
            QStringLiteral("o arquivo de precisão não é um CSV (UTF-8, \";\", linhas terminadas em CR LF)");
        return out;
    }
    if (lines->isEmpty() || lines->first() != precisionHeader()) {
        out.reason = QStringLiteral("linha 1 do arquivo de precisão: o cabeçalho não é o esperado");
        return out;
    }
    const qsizetype columns = precisionHeader().size();
    // Every line after the header must have as many fields as the header. The message counts lines
    // from 1, so index i is line i + 1.
    for (qsizetype i = 1; i < lines->size(); ++i)
        if (lines->at(i).size() != columns) {
            out.reason = QStringLiteral("linha %1 do arquivo de precisão: %2 campos; são %3")
                             .arg(i + 1)
                             .arg(lines->at(i).size())
                             .arg(columns);
            return out;
        }
    // A file with only the header fails here. first() cannot be empty because every line was just
    // checked to have 21 fields.
    if (lines->size() < 2 || lines->last().first() != QLatin1String("Municipio")) {
        out.reason = QStringLiteral("o arquivo de precisão não termina na linha do município");
        return out;
    }
    const QStringList& m = lines->last();
    // The municipality's line is the last one, so its 1-based number is the line count.
    const QString municipalLine = QStringLiteral("linha %1 do arquivo de precisão: ").arg(lines->size());
    const QStringList& header = precisionHeader();
    bool ok = true;
    // An empty IIP or IB leaves ok true but yields no value, and that is refused too.
    const std::optional<double> iip = readPercent(m[header.indexOf(QStringLiteral("IIPaeg"))], ok);
    const std::optional<double> ib = readPercent(m[header.indexOf(QStringLiteral("IBaeg"))], ok);
    if (!ok || !iip || !ib) {
        out.reason = municipalLine + QStringLiteral("o IIP ou o IB do município não se leem");
        return out;
    }
    MunicipalPrecision p;
    p.iip = *iip;
    p.ib = *ib;
    // The Sup column is taken as the one right after Inf, which follows the header's order. With
    // IIP 12,3, the bounds 10,1 and 14,0 pass, while 13,0 and 14,0 fail because the lower bound is
    // above the index.
    const auto bounds = [&](const QString& index, double value, std::optional<double>& lower,
                            std::optional<double>& upper) {
        const qsizetype at = header.indexOf(index + QStringLiteral("Inf"));
        lower = readPercent(m[at], ok);
        upper = readPercent(m[at + 1], ok);
        // Both or neither, around the index.
        if (lower.has_value() != upper.has_value() || (lower && (*lower > value || value > *upper)))
            ok = false;
    };
    bounds(QStringLiteral("IIPaeg"), p.iip, p.iipLower, p.iipUpper);
    bounds(QStringLiteral("IBaeg"), p.ib, p.ibLower, p.ibUpper);
    const QString uncertain = m.last();
    if (uncertain == QLatin1String("Sim"))
        p.uncertain = true;
    else if (uncertain == QLatin1String("Não"))
        p.uncertain = false;
    else if (!uncertain.isEmpty())
        ok = false;
    // Here p.uncertain is tested for having a value, so either "Sim" or "Não" without an IIP
    // interval is refused. The writer sets Incerta only where it also writes bounds.
    if (p.uncertain && !p.iipLower)
        ok = false; // a class told uncertain without the interval that makes it so
    if (!ok) {
        out.reason = municipalLine + QStringLiteral("os limites ou \"Incerta\" do município não se leem");
        return out;
    }
    // precision is set only on success, and reason is then left empty.
    out.precision = p;
    return out;
}

} // namespace korva::package
