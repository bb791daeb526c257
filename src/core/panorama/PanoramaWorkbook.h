#pragma once

// The cycle as an .xlsx workbook: the sheets "Municípios" (the table, numbers as numbers, the
// class cell in its colour), "Estados" (the summary of all and per state) and "Problemas" (each
// file that needs a look and why).

#include "core/panorama/Panorama.h"

namespace korva::panorama {

// Written to a temporary file beside `path` and renamed when complete. Throws KorvaError with
// the reason when the workbook cannot be written; nothing is left behind then.
void writeWorkbook(const QString& path, const Cycle& cycle);

} // namespace korva::panorama
