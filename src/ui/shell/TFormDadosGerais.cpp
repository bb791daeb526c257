/*
 * Builds the work window. A toolbar of five buttons and a panel sits on top. Below it, a header
 * shows the Cadastro row's municipality, UF and period, and three levels of tabs follow. After
 * every sheet exists, one page object per sub-tab is created with the window itself. Seven sheets
 * carry this window's event filter, which emits sheetShown when one of them is shown. The figure
 * accessors delegate to the needs, data entry and indices pages, and the toolbar handlers open
 * other windows or build the ORV package.
 */
#include "ui/shell/TFormDadosGerais.h"

#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/history/TFormHistorico.h"
#include "ui/needs/NecessidadesPage.h"
#include "ui/output/ReportEngine.h"
#include "ui/output/TFormORV.h"
#include "ui/results/EntradaDadosPage.h"
#include "ui/results/IndicesPage.h"
#include "ui/results/PorQuarteiraoPage.h"
#include "ui/results/PrecisaoPage.h"
#include "ui/sampling/DefQuartPage.h"
#include "ui/sampling/PlanoAmostralPage.h"
#include "ui/shell/TFormAjuda.h"
#include "ui/shell/TFormCadastro.h"

#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace korva {

namespace {

// The page is made without a parent; addTab makes the tab widget its parent.
QWidget* sheet(QTabWidget* tabs, const QString& name, const QString& caption) {
    auto* page = new QWidget();
    page->setObjectName(name);
    look::setBackground(page, look::moneyGreen());
    tabs->addTab(page, caption);
    return page;
}

} // namespace

TFormDadosGerais::TFormDadosGerais() {
    look::setupWindow(this, QStringLiteral("TFormDadosGerais"), QStringLiteral("Dados gerais"), 879, 564,
                      look::moneyGreen());
}

void TFormDadosGerais::build() {
    store::TDataModule1& d = dm();

    // The five buttons sit edge to edge at x = 0, 128, 288, 400 and 512, and the title panel takes
    // 624 to 876.
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 879, 41);
    SpBtnEditarCadastro = new SpeedButton(ToolBar1, QStringLiteral("SpBtnEditarCadastro"),
                                          QStringLiteral("Editar Cadastro"), QStringLiteral("editar"));
    SpBtnEditarCadastro->setGeometry(0, 0, 128, 38);
    SpeedButton29 = new SpeedButton(ToolBar1, QStringLiteral("SpeedButton29"),
                                    QStringLiteral("Gerar dados para ORV"), QStringLiteral("orv"));
    SpeedButton29->setGeometry(128, 0, 160, 38);
    SpeedButton31 = new SpeedButton(ToolBar1, QStringLiteral("SpeedButton31"), QStringLiteral("Ajuda"),
                                    QStringLiteral("ajuda"));
    SpeedButton31->setGeometry(288, 0, 112, 38);
    SpeedButton3 = new SpeedButton(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpeedButton3->setGeometry(400, 0, 112, 38);
    // The survey history, after the four buttons; the panel gives up the room.
    SpBtnHistorico = new SpeedButton(ToolBar1, QStringLiteral("SpBtnHistorico"), QStringLiteral("Histórico"),
                                     QStringLiteral("historico"));
    SpBtnHistorico->setGeometry(512, 0, 112, 38);
    Panel1 = new QLabel(QStringLiteral("Korva - 2012"), ToolBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(624, 0, 252, 38);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(look::tahoma(14, true));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    look::setBackground(Panel1, look::teal());
    look::setTextColour(Panel1, Qt::white);

    const QFont headerFont = look::tahoma(12, true);
    DBTextMunicipio = new DBText(this);
    DBTextMunicipio->setObjectName(QStringLiteral("DBTextMunicipio"));
    DBTextMunicipio->setGeometry(20, 39, 365, 19);
    DBTextUF = new DBText(this);
    DBTextUF->setObjectName(QStringLiteral("DBTextUF"));
    DBTextUF->setGeometry(20, 64, 65, 17);
    look::label(this, QStringLiteral("Período :"), 491, 44, headerFont);
    DBTextPeriodo = new DBText(this);
    DBTextPeriodo->setObjectName(QStringLiteral("DBTextPeriodo"));
    DBTextPeriodo->setGeometry(571, 44, 281, 25);
    DBTextPeriodo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (DBText* t : {DBTextMunicipio, DBTextUF, DBTextPeriodo}) {
        t->setFont(headerFont);
        look::setTextColour(t, Qt::black);
    }
    // Binding comes after styling; the three texts follow the Cadastro row as it is stored,
    // reopened or cancelled.
    DBTextMunicipio->bind(d.DataSourceCadastro, col::Municipio);
    DBTextUF->bind(d.DataSourceCadastro, col::UF);
    DBTextPeriodo->bind(d.DataSourceCadastro, col::PeriodoDeExecucao);

    // The top tabs are parameters, needs and consolidated. Only the parameters and consolidated
    // sheets hold a second tab widget.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(22, 88, 849, 468);
    TabSheetPlanAmostral =
        sheet(PageControl1, QStringLiteral("TabSheetPlanAmostral"), QStringLiteral("Cálculo de parâmetros"));
    TabSheetNecessidades = sheet(PageControl1, QStringLiteral("TabSheetNecessidades"),
                                 QStringLiteral("Planejamento de necessidades"));
    TabSheetConsolidado =
        sheet(PageControl1, QStringLiteral("TabSheetConsolidado"), QStringLiteral("Consolidado"));

    PageControl2 = new QTabWidget(TabSheetPlanAmostral);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(16, 16, 809, 421);
    // Tabs drawn as buttons: raised when not chosen, pressed in when chosen.
    PageControl2->setDocumentMode(true);
    PageControl2->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafafa, stop:1 #dcdcdc);"
        " border: 1px solid #8c8c8c; border-bottom-color: #6e6e6e; border-radius: 3px; padding: 4px 14px;"
        " margin: 2px 4px 4px 0px; }"
        "QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b8ccb8,"
        " stop:1 #d4e4d4); border-color: #5a5a5a; border-top-color: #3c3c3c; }"
        "QTabBar::tab:hover:!selected { background: #eef4ee; }"));
    TabSheetPlanoAmostral =
        sheet(PageControl2, QStringLiteral("TabSheetPlanoAmostral"), QStringLiteral("Plano amostral"));
    TabSheetDefQuart =
        sheet(PageControl2, QStringLiteral("TabSheetDefQuart"), QStringLiteral("Definição de quarteirões"));

    PageControl3 = new QTabWidget(TabSheetConsolidado);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    PageControl3->setGeometry(8, 8, 829, 428);
    TabSheet1 = sheet(PageControl3, QStringLiteral("TabSheet1"), QStringLiteral("Entrada de dados"));
    TabSheetPorQuarteirao =
        sheet(PageControl3, QStringLiteral("TabSheetPorQuarteirao"), QStringLiteral("Por quarteirão"));
    TabSheet2 = sheet(PageControl3, QStringLiteral("TabSheet2"), QStringLiteral("Índices"));
    TabSheetPrecisao = sheet(PageControl3, QStringLiteral("TabSheetPrecisao"), QStringLiteral("Precisão"));

    RvSystem1 = new report::ReportEngine(this);
    // The project is given the engine, so the engine is created first.
    RvProject1 = new report::ReportProject(*RvSystem1, this);

    // The filter watches only the seven leaf sheets, not the two sheets that hold sub-tabs.
    for (QWidget* s : {TabSheetPlanoAmostral, TabSheetDefQuart, TabSheetNecessidades, TabSheet1,
                       TabSheetPorQuarteirao, TabSheet2, TabSheetPrecisao})
        s->installEventFilter(this);

    // Each page receives the whole window; all sheets already exist when the pages are created.
    necessidades = new NecessidadesPage(*this);
    planoAmostral = new PlanoAmostralPage(*this);
    defQuart = new DefQuartPage(*this);
    entradaDados = new EntradaDadosPage(*this);
    indices = new IndicesPage(*this);
    porQuarteirao = new PorQuarteiraoPage(*this);
    precisao = new PrecisaoPage(*this);

    connect(SpBtnEditarCadastro, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnEditarCadastroClick(); }); });
    connect(SpeedButton29, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton29Click(); }); });
    connect(SpeedButton31, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton31Click(); }); });
    connect(SpeedButton3, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton3Click(); }); });
    connect(SpBtnHistorico, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnHistoricoClick(); }); });
}

TFormDadosGerais::~TFormDadosGerais() = default;

bool TFormDadosGerais::eventFilter(QObject* watched, QEvent* event) {
    // Only non-spontaneous shows count: a tab being chosen, or the program showing the window. A
    // window restored by the system emits nothing.
    if (event->type() == QEvent::Show && !event->spontaneous())
        emit sheetShown(static_cast<QWidget*>(watched));
    // The base filter returns false, so the sheet still handles its own show event.
    return QWidget::eventFilter(watched, event);
}

void TFormDadosGerais::setNeedsPlanFigures(const QString& strata, const QString& sum) {
    // The figures are written straight into the needs page's two boxes.
    necessidades->DBEdit1->setText(strata);
    necessidades->DBEdit2->setText(sum);
}

std::array<QString, 7> TFormDadosGerais::containerCountsShown() const {
    // Seven texts, as the data entry page shows them.
    return entradaDados->containerCountsShown();
}

std::array<QString, 7> TFormDadosGerais::containerSharesShown() const {
    return indices->containerSharesShown();
}

void TFormDadosGerais::SpBtnEditarCadastroClick() {
    // The window is shown first, then the Cadastro row is put into edit, so changes stay pending
    // until "Gravar", "Fechar" or closing the registration window settles them.
    look::showWindow(forms().FormCadastro);
    dm().ADOTableCadastro->edit();
}

void TFormDadosGerais::SpeedButton29Click() {
    // The package names the municipality the header shows: a blank one would replace the good row.
    requireRegistration();
    forms().FormORV->buildPackage();
}

void TFormDadosGerais::SpeedButton31Click() {
    look::showWindow(forms().FormAjuda);
}

void TFormDadosGerais::SpeedButton3Click() {
    close();
}

void TFormDadosGerais::SpBtnHistoricoClick() {
    look::showWindow(forms().FormHistorico);
}

} // namespace korva
