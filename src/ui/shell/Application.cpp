#include "ui/shell/Application.h"

#include "ui/common/Desktop.h"

#include "core/files/FileWriting.h"
#include "core/store/DataModule.h"
#include "core/store/Schema.h"
#include "ui/common/Controls.h"
#include "ui/history/TFormHistorico.h"
#include "ui/needs/TFormCalcNecessidades.h"
#include "ui/output/ReportEngine.h"
#include "ui/output/TFormORV.h"
#include "ui/panorama/TFormPanorama.h"
#include "ui/results/TFormEstatistica.h"
#include "ui/results/TFormGraficos.h"
#include "ui/sampling/TFormVisualizarBairros.h"
#include "ui/shell/TCreditos.h"
#include "ui/shell/TFormAjuda.h"
#include "ui/shell/TFormCadastro.h"
#include "ui/shell/TFormDadosGerais.h"
#include "ui/shell/TFormPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTranslator>

static void initPictures() {
    Q_INIT_RESOURCE(images);
}

namespace korva {

namespace {

// Centred on the screen's free area with room for the title bar and borders the window system adds
// (not known before the window is first shown); a window taller or wider than the area keeps its
// title bar on the screen, where it can be taken and moved.
void centre(QWidget* w) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame(4, 30, 4, 4);
    QRect outer = QRect(QPoint(), w->size()).marginsAdded(frame);
    outer.moveCenter(area.center());
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    w->move(outer.topLeft()); // a window's position is that of its frame
}
} // namespace

void Application::prepare(QApplication& app) {
    initPictures();
    app.setApplicationName(QStringLiteral("Korva"));
    app.setQuitOnLastWindowClosed(false);
    // The screens speak Portuguese, the platform's dialogs too ("Sim", "Não", "Cancelar").
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    // Metric-compatible stand-ins for the Windows fonts the layouts were drawn with.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Sans"), QStringLiteral("DejaVu Sans"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    // What the main window shows first is made ready beside the building of the windows.
    look::prepareInBackground({QStringLiteral("banner"), QStringLiteral("logo"), QStringLiteral("larva")},
                              [] {
                                  // The database driver is loaded here, so that opening the database does not
                                  // wait for it.
                                  const QString name = QStringLiteral("korva-driver");
                                  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                                  QSqlDatabase::removeDatabase(name);
                              });
    app.setWindowIcon(QIcon(QStringLiteral(":/images/korva.png")));
}

Application::Application() {
    Forms& f = forms();
    f = Forms();
    try {
        f.FormPrincipal = new TFormPrincipal();
        f.DataModule1 = new store::TDataModule1(nullptr, true);
        f.FormCadastro = new TFormCadastro();
        f.FormDadosGerais = new TFormDadosGerais();
        f.FormCalcNecessidades = new TFormCalcNecessidades();
        f.FormVisualizarBairros = new TFormVisualizarBairros();
        f.Creditos = new TCreditos();
        f.FormEstatistica = new TFormEstatistica();
        f.FormGraficos = new TFormGraficos();
        f.FormORV = new TFormORV();
        f.FormAjuda = new TFormAjuda();
        f.FormPanorama = new TFormPanorama();
        f.FormHistorico = new TFormHistorico();
        f.DataModule1->ADOConnection1->confirmIntact();
    } catch (...) {
        destroy();
        throw;
    }
    removeAbandonedFiles();
    // Every window belongs to the main window: one entry on the taskbar, the others above it.
    for (QWidget* w : windows()) {
        if (w != f.FormPrincipal)
            w->setParent(f.FormPrincipal, w->windowFlags() | Qt::Window);
        centre(w);
    }
}

// Files that a write interrupted by a kill or a power cut left under their partial names, where the
// program writes: beside the database (a new database), its backups and the documents folder
// (workbooks, reports, documents). Those another program is still writing stay.
void Application::removeAbandonedFiles() {
    const QDir store = QFileInfo(dm().ADOConnection1->fileName()).absoluteDir();
    removeAbandonedPartials(store.absolutePath());
    removeAbandonedPartials(store.absolutePath(), QString::fromLatin1(store::kDatabaseFileName));
    removeAbandonedPartials(store.filePath(QStringLiteral("cópias de segurança")));
    const QString documents = desktop().documentsFolder();
    if (!documents.isEmpty())
        removeAbandonedPartials(documents);
}

Application::~Application() {
    destroy();
}

QList<QWidget*> Application::windows() const {
    const Forms& f = forms();
    QList<QWidget*> list{f.FormPrincipal,
                         f.FormCadastro,
                         f.FormDadosGerais,
                         f.FormCalcNecessidades,
                         f.FormVisualizarBairros,
                         f.Creditos,
                         f.FormEstatistica,
                         f.FormGraficos,
                         f.FormORV,
                         f.FormAjuda,
                         f.FormPanorama,
                         f.FormHistorico};
    list.removeAll(nullptr);
    return list;
}

void Application::destroy() {
    look::finishBackground();
    // Windows hold links to the cursors: they go before the data module.
    Forms& f = forms();
    delete f.FormHistorico;
    delete f.FormPanorama;
    delete f.FormAjuda;
    delete f.FormORV;
    delete f.FormGraficos;
    delete f.FormEstatistica;
    delete f.Creditos;
    delete f.FormVisualizarBairros;
    delete f.FormCalcNecessidades;
    delete f.FormDadosGerais;
    delete f.FormCadastro;
    delete f.DataModule1;
    delete f.FormPrincipal;
    f = Forms();
}

} // namespace korva
