/*
 * Exports the index view as an .xlsx workbook. It collects the view's rows under the header texts,
 * tells the user where the file will go, writes it to the documents folder, and asks the desktop
 * to open it.
 */
#include "ui/output/SpreadsheetExport.h"

#include "core/survey/IndexWorkbook.h"
#include "ui/common/Dialogs.h"
#include "ui/output/Documents.h"

#include <QDir>

namespace korva::output {

void exportIndexSheet(const QString& municipality, const QString& state, const QString& period,
                      store::Cursor& view, const QString& note) {
    IndexSheet sheet{municipality, state, period, indexSheetRows(view)};
    // The base name joins municipality and state with a hyphen before fileNameOf sees it: "Natal"
    // and "RN" pass "Natal-RN", and ".xlsx" is added when the path is built below.
    const QString name = fileNameOf(municipality + QLatin1Char('-') + state);
    QString message = QStringLiteral("O arquivo sera salvo como ") + name + QStringLiteral(" na pasta ") +
                      QDir::toNativeSeparators(documentsFolderPath());
    if (!note.isEmpty())
        message += QStringLiteral("\nAtenção: ") + note + QLatin1Char('.');
    // The message comes before the write, so the user is told the place even if writing then stops
    // with an error.
    dialogs().information(message);
    const QString path = QDir(documentsFolder()).filePath(name + QStringLiteral(".xlsx"));
    writeIndexSheet(path, sheet);
    // A failed open is not an error, because the workbook is already on disk; the user is only
    // told its path.
    if (!openDocument(path))
        dialogs().information(QStringLiteral("A planilha foi gravada em \"%1\", mas nenhum programa a abriu; "
                                             "abra-a com o seu programa de planilhas.")
                                  .arg(QDir::toNativeSeparators(path)));
}

} // namespace korva::output
