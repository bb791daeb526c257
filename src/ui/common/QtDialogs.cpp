/*
 * Implements the Dialogs interface with Qt's message, input and file dialogs, each parented to the
 * active window. Two dialogs are built by hand here. choose shows one button per answer. The
 * report output dialog picks printer, preview or PDF file, and its accept step checks the file
 * path before handing back a ReportDestination. Filters given in the pipe-separated form are
 * converted to Qt's form before they reach the file dialogs.
 */
#include "ui/common/QtDialogs.h"

#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace korva {

namespace {
// The active window is null when no window of the application has focus, and the dialogs then open
// without a parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}
// Filters come as "Name|pattern|Name|pattern"; Qt's dialogs want "Name (pattern);;Name (pattern)".
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    // A filter with no separator yields no pairs and is passed on unchanged, so a filter already
    // in Qt's form still works.
    return filters.isEmpty() ? filter : filters.join(QStringLiteral(";;"));
}
// The report engine's output dialog: the printer, the preview or a file (PDF).
class OutputDialog : public QDialog {
public:
    // Lays out the report title, the destination group and OK/Cancel. Each widget gets an object
    // name, so it can be found by name.
    OutputDialog(QWidget* parent, const QString& title) : QDialog(parent) {
        setObjectName(QStringLiteral("OutputDialog"));
        setWindowTitle(Dialogs::outputCaption());
        auto* layout = new QVBoxLayout(this);
        auto* report = new QLabel(QStringLiteral("Relatório: %1").arg(title.simplified()), this);
        report->setObjectName(QStringLiteral("LabelRelatorio"));
        layout->addWidget(report);

        auto* group = new QGroupBox(QStringLiteral("Destino"), this);
        auto* grid = new QGridLayout(group);
        printer_ = new QRadioButton(QStringLiteral("Impressora"), group);
        printer_->setObjectName(QStringLiteral("RadioImpressora"));
        printers_ = new QComboBox(group);
        printers_->setObjectName(QStringLiteral("ComboImpressora"));
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // Without printers the combo shows a notice and is disabled. tryAccept then leaves the
        // printer name empty, which means the default printer.
        if (names.isEmpty()) {
            printers_->addItem(
                QStringLiteral("(nenhuma impressora configurada: o relatório vai para um arquivo PDF)"));
            printers_->setEnabled(false);
        } else {
            printers_->addItems(names);
            // Selects the system default printer when it is among the names; otherwise the first
            // name added stays selected.
            const int d = printers_->findText(QPrinterInfo::defaultPrinterName());
            if (d >= 0)
                printers_->setCurrentIndex(d);
        }
        preview_ = new QRadioButton(QStringLiteral("Visualização"), group);
        preview_->setObjectName(QStringLiteral("RadioVisualizacao"));
        file_ = new QRadioButton(QStringLiteral("Arquivo"), group);
        file_->setObjectName(QStringLiteral("RadioArquivo"));
        auto* format = new QComboBox(group);
        format->setObjectName(QStringLiteral("ComboFormato"));
        format->addItem(QStringLiteral("Adobe Acrobat (PDF)"));
        path_ = new QLineEdit(group);
        path_->setObjectName(QStringLiteral("EditArquivo"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Suggests the simplified title plus .pdf in the documents folder: a title of "Relatório
        // mensal" gives "Relatório mensal.pdf" there.
        path_->setText(
            QDir::toNativeSeparators(QDir(documents).filePath(title.simplified() + QStringLiteral(".pdf"))));
        auto* browse = new QPushButton(QStringLiteral("..."), group);
        browse->setObjectName(QStringLiteral("BtnArquivo"));
        browse->setFixedWidth(32);
        grid->addWidget(printer_, 0, 0);
        grid->addWidget(printers_, 0, 1, 1, 2);
        grid->addWidget(preview_, 1, 0);
        grid->addWidget(file_, 2, 0);
        grid->addWidget(format, 2, 1, 1, 2);
        grid->addWidget(path_, 3, 1);
        grid->addWidget(browse, 3, 2);
        grid->setColumnStretch(1, 1);
        layout->addWidget(group);
        // Preview is what a plain OK chooses.
        preview_->setChecked(true);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        // OK goes through tryAccept, which may refuse and keep the dialog open; Cancel rejects at
        // once.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryAccept(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString chosen = QFileDialog::getSaveFileName(
                this, Dialogs::outputCaption(), path_->text(), QStringLiteral("Adobe Acrobat (PDF) (*.pdf)"));
            // A cancelled file dialog leaves the path and the checked button as they were.
            if (!chosen.isEmpty()) {
                path_->setText(QDir::toNativeSeparators(chosen));
                file_->setChecked(true);
                chosenOverwrite_ = chosen; // the file dialog has already asked about replacing it
            }
        });
        // textEdited fires only for the user's typing, not for setText, so only a hand-typed path
        // switches to the file destination.
        connect(path_, &QLineEdit::textEdited, this, [this] { file_->setChecked(true); });
        resize(520, sizeHint().height());
    }

    ReportDestination destination() const { return to_; }

private:
    void tryAccept() {
        // Starts from a blank destination on each attempt, so nothing from a refused attempt
        // carries over.
        to_ = ReportDestination();
        if (printer_->isChecked()) {
            to_.kind = ReportDestination::Kind::Printer;
            // A disabled combo holds only the no-printer notice, so its text is never taken as a
            // printer name.
            if (printers_->isEnabled())
                to_.printer = printers_->currentText();
        } else if (preview_->isChecked()) {
            to_.kind = ReportDestination::Kind::Preview;
        } else {
            QString path = QDir::fromNativeSeparators(path_->text().trimmed());
            if (path.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), QStringLiteral("Informe o nome do arquivo PDF."));
                return;
            }
            // A name with no suffix gets .pdf, so "relatorio" becomes "relatorio.pdf". A name with
            // another suffix, such as "relatorio.txt", is kept as typed.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".pdf");
            // Asks before replacing an existing file, except for the path picked with the browse
            // button, whose dialog already asked. No is the default button, and declining keeps
            // the dialog open.
            if (QFileInfo::exists(path) && path != chosenOverwrite_ &&
                QMessageBox::question(this, windowTitle(),
                                      QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                                          .arg(QDir::toNativeSeparators(path)),
                                      QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No) != QMessageBox::Yes)
                return;
            to_.kind = ReportDestination::Kind::File;
            to_.path = path;
        }
        accept();
    }

    QRadioButton* printer_;
    QRadioButton* preview_;
    QRadioButton* file_;
    QComboBox* printers_;
    QLineEdit* path_;
    // The path last picked with the browse button; for it the overwrite question is skipped.
    QString chosenOverwrite_;
    ReportDestination to_;
};

} // namespace

void QtDialogs::information(const QString& text) {
    QMessageBox::information(parentWindow(), Dialogs::informationCaption(), text);
}

// defaultYes decides which of Yes and No the Enter key presses.
bool QtDialogs::yesNo(const QString& caption, const QString& text, bool defaultYes) {
    return QMessageBox::question(parentWindow(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::yesNoCancel(const QString& caption, const QString& text) {
    switch (QMessageBox::question(parentWindow(), caption, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any other result, such as the box being closed, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

// Yes is the default button here.
bool QtDialogs::confirm(const QString& text) {
    return QMessageBox::question(parentWindow(), Dialogs::confirmationCaption(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtDialogs::input(const QString& caption, const QString& prompt, const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // On Cancel the default text comes back, so the caller cannot tell Cancel from OK with the
    // text left unchanged.
    return ok ? text : defaultText;
}

QString QtDialogs::saveFile(const QString& caption, const QString& filter, const QString& initialPath) {
    return QFileDialog::getSaveFileName(parentWindow(), caption, initialPath, qtFilter(filter));
}
QString QtDialogs::openFile(const QString& caption, const QString& filter, const QString& initialPath) {
    return QFileDialog::getOpenFileName(parentWindow(), caption, initialPath, qtFilter(filter));
}
int QtDialogs::choose(const QString& caption, const QString& text, const QStringList& buttons,
                      const QString& details) {
    // A local modal dialog with a label, an optional read-only details box and one button per
    // entry of `buttons`.
    QDialog box(parentWindow());
    box.setObjectName(QStringLiteral("ChooseDialog"));
    box.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(text, &box);
    label->setObjectName(QStringLiteral("LabelPergunta"));
    label->setWordWrap(true);
    // Plain text keeps markup-like characters in the question from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    if (!details.isEmpty()) {
        auto* list = new QPlainTextEdit(details, &box);
        list->setObjectName(QStringLiteral("MemoDetalhes"));
        list->setReadOnly(true);
        // No wrapping keeps each detail line whole, so long lines scroll sideways instead.
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setMinimumSize(720, 320);
        layout->addWidget(list, 1);
    }
    auto* row = new QDialogButtonBox(&box);
    // Closing the box without pressing a button leaves the last index: with "Sim", "Não",
    // "Cancelar" that is 2. An empty list gives -1.
    int chosen = static_cast<int>(buttons.size()) - 1; // closing the box
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton* b = row->addButton(buttons[i], QDialogButtonBox::ActionRole);
        // Each button writes its own index into `chosen` and accepts the box. Both locals are
        // captured by reference and stay alive while exec runs.
        QObject::connect(b, &QPushButton::clicked, &box, [&box, &chosen, i] {
            chosen = static_cast<int>(i);
            box.accept();
        });
        // The first button is the one Enter presses.
        if (i == 0)
            b->setDefault(true);
    }
    layout->addWidget(row);
    box.exec();
    return chosen;
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& initialPath) {
    return QFileDialog::getExistingDirectory(parentWindow(), caption, initialPath);
}

void QtDialogs::error(const QString& text, const QString& details) {
    // Built by hand rather than through a static call, so details can go into the expandable
    // details part; empty details leave that part out.
    QMessageBox box(QMessageBox::Critical, Dialogs::errorCaption(), text, QMessageBox::Ok, parentWindow());
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

ReportDestination QtDialogs::reportOutput(const QString& name, const QString& title) {
    Q_UNUSED(name);
    OutputDialog dialog(parentWindow(), title);
    // Cancel or closing returns a default-constructed destination, whose kind is Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.destination();
}

} // namespace korva
