#pragma once

#include <QString>
#include <QStringList>

namespace korva {

// Where a report goes, as chosen in the output dialog "Opções de saída".
struct ReportDestination {
    enum class Kind { Cancel, Printer, Preview, File };
    Kind kind = Kind::Cancel;
    QString printer; // Printer: its name; empty for the default printer
    QString path;    // File: the PDF file to write
};

// The dialogs handlers use. The application shows Qt's dialogs (Portuguese captions from the
// platform); tests and the scripted driver answer from a queue.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Information box with OK.
    virtual void information(const QString& text) = 0;
    // Message box with a caption and the buttons Yes and No; true for Yes. `defaultYes` false makes
    // No the button Enter presses (for questions that destroy data).
    virtual bool yesNo(const QString& caption, const QString& text, bool defaultYes = true) = 0;
    // Message box with a caption and the buttons Yes, No and Cancel; Cancel is the default button
    // (also the answer when the box is closed).
    enum class Answer { Yes, No, Cancel };
    virtual Answer yesNoCancel(const QString& caption, const QString& text) = 0;
    // Confirmation with a question icon and Yes/No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // Input box: the typed text on OK, the default text on Cancel.
    virtual QString input(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
    // Save-file dialog: the chosen path, or empty when cancelled.
    virtual QString saveFile(const QString& caption, const QString& filter, const QString& initialPath) = 0;
    // Folder dialog: the chosen folder, or empty when cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& initialPath) = 0;
    // Open-file dialog (the filter as saveFile's): the chosen file, or empty when cancelled.
    virtual QString openFile(const QString& caption, const QString& filter, const QString& initialPath) = 0;
    // A question answered by one of `buttons` (the last one is what closing the box means, as
    // "Cancelar"): the index of the button pressed. `details`, when there are any, are shown below
    // the text in a box of their own that scrolls.
    virtual int choose(const QString& caption, const QString& text, const QStringList& buttons,
                       const QString& details = {}) = 0;
    // The standard error box; `details`, when there are any, go into its details part.
    virtual void error(const QString& text, const QString& details = {}) = 0;
    // The report engine's output dialog for the report `name` titled `title`: printer, preview or
    // PDF file; Kind::Cancel when cancelled.
    virtual ReportDestination reportOutput(const QString& name, const QString& title) = 0;

    // The captions of the boxes whose captions the handlers do not give.
    static QString errorCaption();        // "Erro"
    static QString informationCaption();  // "Korva"
    static QString confirmationCaption(); // "Confirmação"
    static QString outputCaption();       // "Opções de saída"
};

Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

} // namespace korva
