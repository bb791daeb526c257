/*
 * `runReport` fills the shared report project with the municipality, state and period from the
 * general data form, then with any extra parameters, and runs the named report with its note.
 */
#include "Reports.h"

#include "common/DbControls.h"
#include "output/report/ReportEngine.h"
#include "shell/Forms.h"
#include "shell/TFormDadosGerais.h"

namespace korva {

void runReport(const QString& name, const ReportParameters& extra, const QString& note) {
    TFormDadosGerais& work = *forms().FormDadosGerais;
    // Must run before `RvProject1` is dereferenced on the next line.
    work.ensureBuilt(); // it owns the report project
    report::ReportProject& project = *work.RvProject1;
    project.setParam(QStringLiteral("Municipio"), work.DBTextMunicipio->text());
    project.setParam(QStringLiteral("UF"), work.DBTextUF->text());
    project.setParam(QStringLiteral("Periodo"), work.DBTextPeriodo->text());
    // Extra parameters are set after the standard three, so one with the same name replaces it.
    for (const auto& [parameter, text] : extra)
        project.setParam(parameter, text);
    project.executeReport(name, note);
}

} // namespace korva
