// The field form for phones and the import of what the phones collected, on the sub-tab
// "Por quarteirão".

#include "core/fieldform/FieldForm.h"
#include "core/fieldform/FieldStore.h"
#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/store/DataModule.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/results/EntradaDadosPage.h"
#include "ui/results/PorQuarteiraoPage.h"

#include <QDir>
#include <QStandardPaths>

namespace korva {

namespace {

// The starting folder for every save, open and folder dialog in this file.
QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

void PorQuarteiraoPage::SpBtnFormularioCampoClick() {
    // Pending edits are stored before the plan is read from the connection.
    storePending();
    const fieldform::FieldPlan plan = fieldform::storedFieldPlan(*dm().ADOConnection1);
    // A blank name after trimming, or code 0, stops before any file dialog opens.
    if (plan.municipality.trimmed().isEmpty() || plan.code == 0)
        throw KorvaError(QStringLiteral("O formulário de campo leva o município e seu código: cadastre o "
                                        "município em \"Dados gerais\" primeiro."));
    // The form is built before the save dialog, so a plan it cannot be built from fails without
    // asking for a path.
    const QByteArray form = fieldform::xform(plan); // says why when the plan has no block to offer
    const QString path = dialogs().saveFile(QStringLiteral("Salvar formulário de campo"),
                                            QStringLiteral("Formulário XForm|*.xml"),
                                            QDir(documentsFolder()).filePath(fieldform::formFileName(plan)));
    if (path.isEmpty())
        return;
    // If the file cannot be written, the callback turns the reason into the error that writeWhole
    // reports.
    writeWhole(path, form, [&path](const QString& reason) { return cannotWrite(path, reason); });
    dialogs().information(
        QStringLiteral(
            "Formulário de campo gravado em \"%1\" (versão %2). Publique-o no servidor (ODK Central, "
            "KoBoToolbox) ou copie-o para os celulares; depois de mudar o plano, grave-o de novo.")
            .arg(QDir::toNativeSeparators(path), fieldform::formVersion(plan)));
}

void PorQuarteiraoPage::SpBtnImportarCampoClick() {
    storePending();
    const QString caption = QStringLiteral("Importar resultados de campo");
    // The index picks the source: 0 a submissions folder, 1 a CSV file. "Cancelar", or any other
    // index, leaves path empty, and the check below returns.
    const int source = dialogs().choose(
        caption,
        QStringLiteral("De onde vêm os resultados? Uma pasta de submissões (um "
                       "arquivo .xml cada, como os celulares as guardam) ou o "
                       "arquivo CSV exportado do ODK Central ou do KoBoToolbox."),
        {QStringLiteral("Pasta de submissões"), QStringLiteral("Arquivo CSV"), QStringLiteral("Cancelar")});
    QString path;
    if (source == 0)
        path = dialogs().chooseFolder(caption, documentsFolder());
    else if (source == 1)
        path = dialogs().openFile(caption, QStringLiteral("Arquivo CSV|*.csv"), documentsFolder());
    if (path.isEmpty())
        return;

    store::Connection& connection = *dm().ADOConnection1;
    fieldform::ImportReview review;
    {
        const BusyCursor busy;
        const fieldform::FieldPlan plan = fieldform::storedFieldPlan(connection);
        // Submissions are reviewed against the stored block rows, so the review can tell blocks to
        // add from blocks to replace.
        review = fieldform::reviewImport(fieldform::readSubmissions(path, plan),
                                         fieldform::storedBlockRows(connection));
    }

    const QString summary = fieldform::reviewSummary(review);
    const QString lines = fieldform::reviewLines(review);
    // Saving the list shows the same question again. Only "Importar" leaves the loop to store the
    // rows, and any other button returns. With nothing to change, "Importar" is not offered, so
    // nothing can be stored.
    for (;;) {
        const bool changes = !review.changesNothing();
        const QStringList buttons =
            changes ? QStringList{QStringLiteral("Importar"), QStringLiteral("Salvar lista"),
                                  QStringLiteral("Cancelar")}
                    : QStringList{QStringLiteral("Salvar lista"), QStringLiteral("Fechar")};
        const QString question =
            changes ? QStringLiteral("\n\nImportar os quarteirões a incluir e a substituir? As "
                                     "submissões recusadas não são gravadas.")
                    : QStringLiteral("\n\nNada a importar: nenhum quarteirão muda.");
        // The pressed button is matched by its text, since the two button lists put the buttons at
        // different indices.
        const QString pressed = buttons[dialogs().choose(caption, summary + question, buttons, lines)];
        if (pressed == QLatin1String("Salvar lista")) {
            const QString to = dialogs().saveFile(
                QStringLiteral("Salvar lista da importação"), QStringLiteral("Arquivo CSV|*.csv"),
                QDir(documentsFolder()).filePath(QStringLiteral("importacao.csv")));
            // A list that cannot be written says so and the review stays open.
            if (!to.isEmpty())
                runHandler([&] {
                    writeWhole(to, fieldform::reviewCsv(review),
                               [&to](const QString& reason) { return cannotWrite(to, reason); });
                });
            continue;
        }
        if (pressed != QLatin1String("Importar"))
            return;
        break;
    }

    {
        const BusyCursor busy;
        fieldform::storeImport(connection, review);
    }
    // The page reloads, and the Entrada de dados page reads its block strata again, so the results
    // grid locks the counts of strata now fed by the imported blocks.
    load();
    frame_.entradaDados->refreshBlockStrata();
    // Words the counts: blocks(1, "incluído", "incluídos") gives "1 quarteirão incluído", and
    // blocks(3, ...) gives "3 quarteirões incluídos".
    const auto blocks = [](qsizetype n, const char* one, const char* many) {
        return n == 1 ? QStringLiteral("1 quarteirão %1").arg(QString::fromUtf8(one))
                      : QStringLiteral("%1 quarteirões %2").arg(n).arg(QString::fromUtf8(many));
    };
    dialogs().information(
        QStringLiteral("Importação concluída: %1 e %2. Pressione \"Cálculo\" para os índices.")
            .arg(blocks(review.added.size(), "incluído", "incluídos"),
                 blocks(review.replaced.size(), "substituído", "substituídos")));
}

} // namespace korva
