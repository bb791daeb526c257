#pragma once

// The data package for the commissioning body: 28 lines, "1" and "26" and then the 26 values of
// the municipal summary, each line ended by CR LF, in Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace korva::output {

// The 26 columns of the ORV row, in the order the package carries them.
const QStringList& packageColumns();

// Why the 26 texts (in packageColumns() order) make no package, naming the first field at fault;
// empty when they make one. The identification (municipality, state, period, code) and the
// municipal figures (indices, class counts and shares) must be filled; the container counts and
// shares may be empty (containers never totalled). A number is readable when it is digits with at
// most one decimal separator of the user's (counts and the code: digits only), blanks around it
// allowed; none is negative.
QString packageProblem(const QStringList& texts);

// The bytes of the package for the 26 texts (in packageColumns() order). Throws KorvaError,
// naming the field and the character, when a text holds a character Windows-1252 cannot encode,
// or when the number of texts is not 26.
QByteArray packageBytes(const QStringList& texts);

// The name proposed for the package: "<Municipio>-<UF>.korva".
QString packageFileName(const QString& municipality, const QString& state);

} // namespace korva::output
