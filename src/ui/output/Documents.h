#pragma once

// Files the program leaves for the user: the folder they go to, names that do not overwrite,
// and opening a file with the desktop's viewer.

#include <QString>
#include <functional>

namespace korva::output {

// The user's documents folder (the report engine's fallback folder when one is set, as the scripted
// driver does), created when missing. Throws KorvaError when it cannot be created.
QString documentsFolder();
// The same folder's path, as the user is told it, without creating it.
QString documentsFolderPath();

// "<folder>/<base><suffix>", or "<base> (2)<suffix>" and so on when that file exists.
QString freeFileName(const QString& folder, const QString& base, const QString& suffix);

// A file name made of a text: characters no file name may hold become '_'.
QString fileNameOf(const QString& text);

// Opens the file with the desktop's viewer; false when nothing opened it.
bool openDocument(const QString& path);
// Replaces the opening (tests and the scripted driver report the file instead).
std::function<bool(const QString& path)>& openDocumentHook();

} // namespace korva::output
