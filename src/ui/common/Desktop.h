#pragma once

// What the program hands to the desktop besides its windows and dialogs: the folder its documents
// go to, opening a file with the desktop's viewer, the printers, the word processor that receives
// the blocks' printout, and the previews of the reports. The application uses the desktop's own;
// the scripted driver and the tests put theirs in its place (files reported instead of opened, no
// printer), as they do with the dialogs.

#include <QPrinterInfo>
#include <QString>
#include <memory>

namespace korva {

namespace sampling {
class WordProcessor;
}
namespace report {
struct Document;
}

class Desktop {
public:
    virtual ~Desktop() = default;
    // The user's documents folder: workbooks, the blocks' printout, reports without a printer.
    virtual QString documentsFolder();
    // Opens the file with the desktop's viewer; false when nothing opened it.
    virtual bool openDocument(const QString& path);
    // The printer of that name, or the default printer for an empty name; a null one when there is
    // no such printer.
    virtual QPrinterInfo printer(const QString& name);
    // The word processor for the blocks' printout; none for the program's own document writer.
    virtual std::unique_ptr<sampling::WordProcessor> wordProcessor();
    // A document was saved (the blocks' printout), a report written as PDF.
    virtual void documentSaved(const QString& path);
    virtual void reportWritten(const QString& report, const QString& path, int pages);
    // Shows the report's preview itself; false leaves it to the program's preview window.
    virtual bool preview(const report::Document& document);
};

// The desktop in use (the desktop's own until another is set).
Desktop& desktop();
void setDesktop(Desktop* desktop);

} // namespace korva
