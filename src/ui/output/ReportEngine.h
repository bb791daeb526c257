#pragma once

// The report engine and the report project of the work window. The project holds the report
// definitions, the data views (over the data module's cursors, or given their rows by the window
// that computes them) and the named text parameters; the engine asks where a report goes ("Opções
// de saída") and sends its pages to the printer, to the preview "Visualização" or to a PDF file,
// showing "Status do relatório" during long runs.

#include "core/reports/ReportLayout.h"

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace korva::report {

using Progress = std::function<void(int page)>;

// Where the preview window opens on a screen whose free area is `available`, its frame (title bar
// and borders) being `frame`: wide enough for a portrait page at 100 % where the screen allows, the
// whole window on the screen (a 1024 × 768 one included), centred. The rectangle is the window's
// inside, as QWidget::setGeometry takes it.
QRect previewGeometry(const QRect& available, const QMargins& frame);

class ReportEngine : public QObject {
    Q_OBJECT
public:
    explicit ReportEngine(QObject* parent = nullptr);
    ~ReportEngine() override;

    // Shows the output dialog; cancelled, nothing else happens. Otherwise `build` lays the report
    // out (it reads the data, so only once the user has chosen) and the pages are delivered. A
    // `note` follows the report's title in the output dialog and the preview's caption.
    void execute(const ReportDef& report, const std::function<Document(const Progress&)>& build,
                 const QString& note = {});

    // The status window, created on first use.
    QWidget* statusWindow();

private:
    class Status;
    void preview(const Document& document, const QString& note, Status& status);
    void print(const Document& document, const QString& printer, Status& status);
    void writeFile(const Document& document, const QString& path, Status& status);

    QWidget* statusWindow_ = nullptr;
    QLabel* statusText_ = nullptr;
};

class ReportProject : public QObject {
    Q_OBJECT
public:
    ReportProject(ReportEngine& engine, QObject* parent = nullptr);

    // A named text for the next runs; it keeps its value until set again.
    void setParam(const QString& name, const QString& text);
    QString param(const QString& name) const { return parameters_.value(name); }
    const Parameters& parameters() const { return parameters_; }

    // A data view whose rows are figures computed when a report reads them: `rows` gives them.
    using RowSource = std::function<std::unique_ptr<Rows>()>;
    void setRowSource(const QString& dataView, RowSource rows);

    // Runs the named report through the engine. Throws KorvaError for a name the project lacks.
    void executeReport(const QString& name, const QString& note = {});

    // Lays the named report out over its data view as the cursor shows it now (link, statement).
    // A pending edit of that cursor is stored first, as moving it to its first row would; the
    // cursor is not moved and what follows it is not redrawn.
    Document build(const QString& name, const Progress& progress = {}) const;

private:
    ReportEngine& engine_;
    Parameters parameters_;
    QHash<QString, RowSource> rowSources_;
};

} // namespace korva::report
