/*
 * Builds a rich-text document in memory and writes it out as an OpenDocument text file. FileNew
 * resets the document, cursor and character format. FontSize and Bold change the format that later
 * text is written with. Insert appends text, and starts a document itself if none was begun.
 * Release writes the file only once a document was started: it picks a timestamped name not yet
 * taken, tells the desktop, and opens the file if that was asked.
 */
#include "ui/sampling/OdtWordProcessor.h"

#include "core/numbers/KorvaError.h"
#include "ui/common/Desktop.h"
#include "ui/common/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextDocumentWriter>

namespace korva::sampling {

OdtWordProcessor::OdtWordProcessor(QString folder, QString baseName, bool openAfterwards)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), open_(openAfterwards) {}

void OdtWordProcessor::FileNew() {
    document_.clear();
    QFont font(QStringLiteral("Times New Roman"), 12);
    document_.setDefaultFont(font);
    cursor_ = QTextCursor(&document_);
    format_ = QTextCharFormat();
    // The ODF writer of this Qt writes a family only when the old property is set, and takes its
    // value from the new list property (without it the family comes out empty): both are set.
    format_.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    format_.setProperty(QTextFormat::FontFamily, QStringLiteral("Times New Roman"));
    format_.setFontPointSize(12);
    bold_ = false;
    started_ = true;
}

void OdtWordProcessor::FontSize(int points) {
    format_.setFontPointSize(points);
}

void OdtWordProcessor::Bold() {
    // Bold toggles rather than sets, so two calls in a row return to normal weight.
    bold_ = !bold_;
    format_.setFontWeight(bold_ ? QFont::Bold : QFont::Normal);
}

void OdtWordProcessor::Insert(const QString& text) {
    if (!started_)
        FileNew();
    // A carriage return separates paragraphs: "a\rb" gives two blocks, and a trailing "\r" leaves
    // a fresh empty block where the next Insert continues.
    const QStringList paragraphs = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            // Each new block carries the current character format, so an empty paragraph still has
            // the size and weight in force.
            cursor_.insertBlock(QTextBlockFormat(), format_);
        }
        if (!paragraphs[i].isEmpty())
            cursor_.insertText(paragraphs[i], format_);
    }
}

void OdtWordProcessor::Release() {
    if (!started_)
        return;
    QDir dir(folder_);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw KorvaError(
            QStringLiteral("Não foi possível criar a pasta '%1'.").arg(QDir::toNativeSeparators(folder_)));
    QString safeName = baseName_;
    // Characters refused in file names on common systems become underscores.
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        safeName.replace(bad, QLatin1Char('_'));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss's'"));
    QString path = dir.filePath(QStringLiteral("%1 %2.odt").arg(safeName, stamp));
    // A name already taken gets " (2)", " (3)" and so on, so two releases within the same second
    // never overwrite each other.
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 %2 (%3).odt").arg(safeName, stamp).arg(n));
    QTextDocumentWriter writer(path, "odf");
    if (!writer.write(&document_))
        throw KorvaError(
            QStringLiteral("Não foi possível gravar o documento '%1'.").arg(QDir::toNativeSeparators(path)));
    savedPath_ = path;
    desktop().documentSaved(path);
    // The file is already saved at this point, so a failure to open it only brings up a notice,
    // not an error.
    if (open_)
        if (!desktop().openDocument(path))
            dialogs().information(
                QStringLiteral("O documento foi gravado em \"%1\", mas nenhum programa o abriu: "
                               "abra-o com um editor de textos para imprimir.")
                    .arg(QDir::toNativeSeparators(path)));
}

} // namespace korva::sampling
