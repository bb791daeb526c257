#pragma once

// Every output made from the stored results (the package, the statistics, the index report and the
// workbook) first asks for "Cálculo" when the results are not those of the stored counts.

#include <QString>

namespace korva::results {

// When "Cálculo" never ran, or the counts changed after it ran, asks whether to run it now ("Sim"
// runs it). Returns what the output says of the figures it goes on with: empty when they are the
// results of the stored counts (or were just calculated), otherwise a short note ("resultados ainda
// não calculados", ...). A count still being typed in the results grid is stored first.
QString offerCalculation();

// A window's caption with the note, if any: "Dados estatísticos - resultados ainda não calculados".
QString captionWithNote(const QString& caption, const QString& note);

} // namespace korva::results
