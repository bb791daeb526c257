#include "ui/output/ReportEngine.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/DataModule.h"
#include "ui/common/Desktop.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/output/ReportRenderer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace korva::report {

namespace {

// A run shorter than this shows no status window.
constexpr qint64 kStatusAfterMs = 400;

// A window's frame before it is shown, when the window system has not told it yet: a title bar and
// thin borders.
const QMargins kUsualFrame(8, 32, 8, 8);

// The preview opens at 100 % and writes its zoom with the user's decimal separator ("112,5%"); the
// zoom typed or chosen is read with it too.
class PreviewDialog : public QPrintPreviewDialog {
public:
    PreviewDialog(QPrinter* printer, QWidget* parent) : QPrintPreviewDialog(printer, parent) {
        setObjectName(QStringLiteral("Visualizacao"));
        setWindowTitle(QStringLiteral("Visualização"));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(previewGeometry(screen->availableGeometry(), kUsualFrame));
        localizeZoom();
    }
    void setVisible(bool visible) override {
        QPrintPreviewDialog::setVisible(visible);
        if (!visible || shown_)
            return;
        shown_ = true;
        setZoom(QStringLiteral("100"));
        // From the top of the first page.
        if (auto* view = findChild<QPrintPreviewWidget*>())
            if (auto* pages = view->findChild<QAbstractScrollArea*>())
                pages->verticalScrollBar()->setValue(0);
    }

private:
    // The zoom box writes its factors with the point: they are shown with the user's separator, and
    // what the user types or chooses is handed back with the point.
    void localizeZoom() {
        zoom_ = findChild<QComboBox*>();
        if (!zoom_ || !zoom_->lineEdit())
            return;
        QLineEdit* edit = zoom_->lineEdit();
        // The dialog's own reading of the box takes the point only.
        disconnect(zoom_, nullptr, this, nullptr);
        disconnect(edit, nullptr, this, nullptr);
        const QChar separator = num::decimalSeparator();
        for (int i = 0; i < zoom_->count(); ++i)
            zoom_->setItemText(i, zoom_->itemText(i).replace(QLatin1Char('.'), separator));
        connect(edit, &QLineEdit::textChanged, this, [edit, separator](const QString& text) {
            if (separator == QLatin1Char('.') || !text.contains(QLatin1Char('.')))
                return;
            const QSignalBlocker quiet(edit);
            const int at = edit->cursorPosition();
            edit->setText(QString(text).replace(QLatin1Char('.'), separator));
            edit->setCursorPosition(at);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { setZoom(zoom_->lineEdit()->text()); });
        connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { setZoom(zoom_->lineEdit()->text()); });
    }

    // Zooms to a factor written with either separator, "%" or not, as the dialog's own zoom box does.
    void setZoom(const QString& text) {
        QString factor = text;
        factor.remove(QLatin1Char('%'));
        factor = factor.trimmed().replace(num::decimalSeparator(), QLatin1Char('.'));
        bool ok = false;
        factor.toDouble(&ok);
        if (!ok || !zoom_)
            return;
        {
            const QSignalBlocker quiet(zoom_->lineEdit());
            zoom_->lineEdit()->setText(factor + QLatin1Char('%'));
        }
        QMetaObject::invokeMethod(this, "_q_zoomFactorChanged");
    }

    QComboBox* zoom_ = nullptr;
    bool shown_ = false;
};

// A free name in `folder` made of `base` and ".pdf": nothing already there is replaced.
QString freePdfName(const QString& folder, const QString& base) {
    QDir dir(folder);
    QString name = base + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
    return dir.filePath(name);
}

} // namespace

QRect previewGeometry(const QRect& available, const QMargins& frame) {
    // A portrait A4 page at 100 % with the preview's margins and scroll bar, and most of its height.
    const QSize wanted(900, 680);
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(room);
    const QPoint corner(available.left() + (room.width() - size.width()) / 2 + frame.left(),
                        available.top() + (room.height() - size.height()) / 2 + frame.top());
    return QRect(corner, size);
}

// "Status do relatório": shown once a run has lasted a moment, with the page in progress; hidden
// when the run ends, however it ends.
class ReportEngine::Status {
public:
    explicit Status(ReportEngine& engine) : engine_(engine) { clock_.start(); }
    ~Status() {
        if (shown_)
            engine_.statusWindow()->hide();
    }
    void show(const QString& text) {
        if (!shown_ && clock_.elapsed() < kStatusAfterMs)
            return;
        QWidget* window = engine_.statusWindow();
        engine_.statusText_->setText(text);
        if (!shown_) {
            shown_ = true;
            window->show();
        }
        // Let the window draw itself; the user's input waits until the run is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void building(int page) { show(QStringLiteral("Gerando a página %1").arg(page)); }
    void printing(int page, int pages) {
        show(QStringLiteral("Imprimindo a página %1 de %2").arg(page).arg(pages));
    }

private:
    ReportEngine& engine_;
    QElapsedTimer clock_;
    bool shown_ = false;
};

ReportEngine::ReportEngine(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("RvSystem1"));
}

ReportEngine::~ReportEngine() {
    delete statusWindow_;
}

QWidget* ReportEngine::statusWindow() {
    if (!statusWindow_) {
        statusWindow_ = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint);
        statusWindow_->setObjectName(QStringLiteral("StatusRelatorio"));
        statusWindow_->setWindowTitle(QStringLiteral("Status do relatório"));
        auto* layout = new QVBoxLayout(statusWindow_);
        statusText_ = new QLabel(statusWindow_);
        statusText_->setObjectName(QStringLiteral("LabelStatus"));
        statusText_->setMinimumSize(280, 40);
        statusText_->setAlignment(Qt::AlignCenter);
        layout->addWidget(statusText_);
    }
    return statusWindow_;
}

void ReportEngine::execute(const ReportDef& report, const std::function<Document(const Progress&)>& build,
                           const QString& note) {
    const ReportDestination to = dialogs().reportOutput(
        report.name, note.isEmpty() ? report.title : report.title + QStringLiteral(" - ") + note);
    if (to.kind == ReportDestination::Kind::Cancel)
        return;
    Status status(*this);
    const Document document = build([&status](int page) { status.building(page); });
    switch (to.kind) {
    case ReportDestination::Kind::Cancel:
        break;
    case ReportDestination::Kind::Preview:
        preview(document, note, status);
        break;
    case ReportDestination::Kind::Printer:
        print(document, to.printer, status);
        break;
    case ReportDestination::Kind::File:
        writeFile(document, to.path, status);
        break;
    }
}

void ReportEngine::writeFile(const Document& document, const QString& path, Status& status) {
    if (path.trimmed().isEmpty())
        throw KorvaError(QStringLiteral("Nenhum arquivo foi informado para o relatório."));
    writePdf(document, path, [&status](int page, int pages) { status.printing(page, pages); });
    desktop().reportWritten(document.name, path, static_cast<int>(document.pages.size()));
}

void ReportEngine::print(const Document& document, const QString& printerName, Status& status) {
    const QPrinterInfo info = desktop().printer(printerName);
    if (info.isNull()) {
        // No printer to print on: the report is kept as a PDF file, and the user is told where.
        const QString folder = desktop().documentsFolder();
        if (!QDir().mkpath(folder))
            throw KorvaError(QStringLiteral("Não foi possível criar a pasta \"%1\".")
                                 .arg(QDir::toNativeSeparators(folder)));
        const QString path = freePdfName(folder, document.title.simplified());
        writeFile(document, path, status);
        dialogs().information(
            QStringLiteral("Nenhuma impressora está configurada. O relatório foi gravado no arquivo \"%1\".")
                .arg(QDir::toNativeSeparators(path)));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title.simplified());
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    render(document, printer, [&status](int page, int pages) { status.printing(page, pages); });
}

void ReportEngine::preview(const Document& document, const QString& note, Status& status) {
    if (desktop().preview(document))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title.simplified());
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    PreviewDialog dialog(&printer, QApplication::activeWindow());
    if (!note.isEmpty())
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + note);
    // Drawn for the preview and again when printed from it; a failure there has no handler to
    // stop, so it is shown at once and the page stays empty.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&document, &status](QPrinter* target) {
        try {
            render(document, *target, [&status](int page, int pages) { status.printing(page, pages); });
        } catch (const KorvaError& e) {
            dialogs().error(e.message());
        }
    });
    dialog.exec();
}

ReportProject::ReportProject(ReportEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {
    setObjectName(QStringLiteral("RvProject1"));
}

void ReportProject::setParam(const QString& name, const QString& text) {
    parameters_.insert(name, text);
}

void ReportProject::setRowSource(const QString& dataView, RowSource rows) {
    rowSources_.insert(dataView, std::move(rows));
}

void ReportProject::executeReport(const QString& name, const QString& note) {
    const ReportDef* report = findReport(name);
    if (!report)
        throw KorvaError(QStringLiteral("O relatório '%1' não existe no projeto.").arg(name));
    engine_.execute(
        *report, [this, &name](const Progress& progress) { return build(name, progress); }, note);
}

Document ReportProject::build(const QString& name, const Progress& progress) const {
    const ReportDef* report = findReport(name);
    if (!report)
        throw KorvaError(QStringLiteral("O relatório '%1' não existe no projeto.").arg(name));
    if (report->dataView.isEmpty())
        return layOut(*report, parameters_, nullptr, progress);
    if (const auto source = rowSources_.constFind(report->dataView); source != rowSources_.cend()) {
        const std::unique_ptr<Rows> rows = (*source)();
        return layOut(*report, parameters_, rows.get(), progress);
    }
    store::Cursor* cursor = dm().cursor(dataViewCursor(report->dataView));
    if (!cursor)
        throw KorvaError(QStringLiteral("A visão de dados %1 não tem cursor.").arg(report->dataView));
    // Moving to the first row would store a pending edit: the printout shows what the window
    // shows, and it is saved. The rows are then read where they stand.
    if (cursor->isOpen())
        cursor->finish();
    const CursorRows rows(*cursor);
    return layOut(*report, parameters_, &rows, progress);
}

} // namespace korva::report
