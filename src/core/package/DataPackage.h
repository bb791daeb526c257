#pragma once

// Writing the data package for the commissioning body (its format: PackageFormat.h) from the 26
// texts the package window shows, and computing the municipal summary it carries.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace korva::output {

// Why the 26 texts (in the package's order) make no package, naming the first field at fault;
// empty when they make one. Whatever the state overview would refuse is refused (the rules of
// PackageFormat.h); beyond that, the identification (municipality, state, period, code) and the
// municipal figures (indices, class counts and shares) must be filled, and the numbers spelled as
// the program writes them: the user's decimal separator, counts and the code in digits alone, blanks
// around them allowed. The container counts and shares may be empty (containers never totalled).
// A message quotes at most 40 characters of a text.
QString packageProblem(const QStringList& texts);

// The bytes of the package for the 26 texts (in the package's order), each text as it stands.
// Throws KorvaError, naming the field and the character, when a text holds a character Windows-1252
// cannot encode, or when the number of texts is not 26.
QByteArray packageBytes(const QStringList& texts);

// The name proposed for the package: "<Municipio>-<UF>.korva".
QString packageFileName(const QString& municipality, const QString& state);

} // namespace korva::output
