#pragma once

// Files the program leaves for the user: the folder they go to, names that do not overwrite,
// and opening a file with the desktop's viewer.

#include <QString>

namespace korva::output {

// The user's documents folder (the desktop's), created when missing. Throws KorvaError when it
// cannot be created.
QString documentsFolder();
// The same folder's path, as the user is told it, without creating it.
QString documentsFolderPath();

// "<folder>/<base><suffix>", or "<base> (2)<suffix>" and so on when that file exists.
QString freeFileName(const QString& folder, const QString& base, const QString& suffix);

// A file name made of a text: characters no file name may hold become '_'.
QString fileNameOf(const QString& text);

// Opens the file with the desktop's viewer; false when nothing opened it.
bool openDocument(const QString& path);

} // namespace korva::output
