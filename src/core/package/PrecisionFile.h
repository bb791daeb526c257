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

// What the state overview takes of a companion: the municipality's house index of Ae. aegypti with
// its bounds, and whether its class is uncertain (none where the companion leaves them empty).
struct MunicipalPrecision {
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<bool> uncertain;
};
struct PrecisionReading {
    std::optional<MunicipalPrecision> precision;
    QString reason; // why it does not parse, in Portuguese, naming the line
};
PrecisionReading readPrecision(QByteArrayView bytes);

} // namespace korva::package
