#pragma once

// A window's picture on paper.

#include <QString>

class QPixmap;

namespace korva::output {

// Prints the image on the default printer, on an A4 landscape page, scaled to the page keeping its
// proportions. With no printer configured it is written as a PDF file into the documents folder
// instead, and the user is told where: `savedMessage` with "%1" for the file. Throws KorvaError
// when neither can be done.
void printImage(const QPixmap& image, const QString& documentName, const QString& savedMessage);

} // namespace korva::output
