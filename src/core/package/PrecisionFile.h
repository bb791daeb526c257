#pragma once

// The companion of a package: NAME.precisao.csv beside NAME.korva, with how sure each index is, per
// stratum and for the municipality. The package itself stays as it is; the companion is written
// with it (whole or not at all) and the state overview reads it when present. UTF-8 with a
// byte-order mark, ";" between fields, CR LF after every line, decimal commas, no thousands
// separators; a value that cannot be estimated is empty.

#include "core/survey/SurveyPrecision.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::package {

// "Nivel;Estrato;Quarteiroes;…;Classe;Incerta"
const QStringList& precisionHeader();

// The companion's bytes: one row per stratum in the order given ("Estrato"), then the
// municipality's ("Municipio").
QByteArray precisionBytes(const results::SurveyPrecision& precision);

// "…/Campinas-SP.korva" -> "…/Campinas-SP.precisao.csv" (a name without ".korva" gets the suffix).
QString precisionFileName(const QString& packagePath);

// What the state overview takes of a companion: the municipality's house and Breteau indices of
// Ae. aegypti as the file carries them (percent, one decimal), their 95 % bounds, and whether the
// class is uncertain (none where the companion leaves them empty).
struct MunicipalPrecision {
    double iip = 0;
    double ib = 0;
    std::optional<double> iipLower;
    std::optional<double> iipUpper;
    std::optional<double> ibLower;
    std::optional<double> ibUpper;
    std::optional<bool> uncertain;
};
struct PrecisionReading {
    std::optional<MunicipalPrecision> precision;
    QString reason; // why it does not parse, in Portuguese, naming the line
};
PrecisionReading readPrecision(QByteArrayView bytes);

// The largest companion read: far beyond a survey's strata, small enough to read whole. A larger
// file is refused with precisionTooLargeReason (also before it is read).
inline constexpr qsizetype kMaxPrecisionBytes = 4 * 1024 * 1024;
QString precisionTooLargeReason(qint64 size);

} // namespace korva::package
