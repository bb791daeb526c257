#pragma once

// The work window as its pages and the other windows reach it: its header, its tabs, the working
// values of the block selection, the report engine, the page of each sub-tab, and the figures its
// tabs show. The window itself (toolbar, layout, the building of the pages) is TFormDadosGerais;
// the pages and the other windows know only this.

#include "ui/common/Controls.h"

#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace korva {

class DBText;
class PlanoAmostralPage;
class DefQuartPage;
class NecessidadesPage;
class EntradaDadosPage;
class IndicesPage;
class PorQuarteiraoPage;
class PrecisaoPage;
namespace report {
class ReportEngine;
class ReportProject;
} // namespace report

class WorkWindow : public LazyWindow<QWidget> {
    Q_OBJECT
public:
    // The header, bound to the registration row.
    DBText* DBTextMunicipio = nullptr;
    DBText* DBTextUF = nullptr;
    DBText* DBTextPeriodo = nullptr;

    // The tabs: "Cálculo de parâmetros" (its sub-tabs "Plano amostral" and "Definição de
    // quarteirões"), "Planejamento de necessidades", "Consolidado" ("Entrada de dados", "Por
    // quarteirão", "Índices", "Precisão").
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetPlanAmostral = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheetPlanoAmostral = nullptr;
    QWidget* TabSheetDefQuart = nullptr;
    QWidget* TabSheetNecessidades = nullptr;
    QWidget* TabSheetConsolidado = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheetPorQuarteirao = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheetPrecisao = nullptr;

    // The report engine and the report project used by every printed report of the system.
    report::ReportEngine* RvSystem1 = nullptr;
    report::ReportProject* RvProject1 = nullptr;

    // The page of each sub-tab, with its controls and handlers.
    PlanoAmostralPage* planoAmostral = nullptr;
    DefQuartPage* defQuart = nullptr;
    NecessidadesPage* necessidades = nullptr;
    EntradaDadosPage* entradaDados = nullptr;
    IndicesPage* indices = nullptr;
    PorQuarteiraoPage* porQuarteirao = nullptr;
    PrecisaoPage* precisao = nullptr;

    // The survey as the header shows it: the reports' parameters, the names of the files made.
    // Every output is made for the municipality the header names: while it names none (the
    // registration emptied by "Limpar" and not stored yet, or no municipality registered) it
    // refuses, saying why (KorvaError), as requireRegistration() does.
    struct Header {
        QString municipality;
        QString state;
        QString period;
    };
    Header header() const;
    void requireRegistration() const;

    // The texts the results sub-tabs show for the municipality's positive containers of each type
    // (A1 ... E) and for their shares.
    virtual std::array<QString, 7> containerCountsShown() const = 0;
    virtual std::array<QString, 7> containerSharesShown() const = 0;

    // The stratum save writes the number of strata and the sum of the sample sizes into the needs
    // tab's boxes (the needs record is stored by the needs tab).
    virtual void setNeedsPlanFigures(const QString& strata, const QString& sum) = 0;

signals:
    // A tab sheet became visible (tab chosen, or the window shown on it).
    void sheetShown(QWidget* sheet);
};

} // namespace korva
