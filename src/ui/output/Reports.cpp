/*
 * Routes every print button through the work window's report project. The header's municipality,
 * state and period are set as report parameters before the named report is run.
 */
#include "ui/output/Reports.h"

#include "ui/common/Forms.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/ReportEngine.h"

namespace korva {

void runReport(const QString& name, const ReportParameters& extra, const QString& note) {
    WorkWindow& work = *forms().FormDadosGerais;
    // Building the window first is what makes RvProject1 available to dereference on the next
    // line.
    work.ensureBuilt(); // it owns the report project
    report::ReportProject& project = *work.RvProject1;
    const WorkWindow::Header header = work.header();
    project.setParam(QStringLiteral("Municipio"), header.municipality);
    project.setParam(QStringLiteral("UF"), header.state);
    project.setParam(QStringLiteral("Periodo"), header.period);
    for (const auto& [parameter, text] : extra)
        project.setParam(parameter, text);
    project.executeReport(name, note);
}

} // namespace korva
