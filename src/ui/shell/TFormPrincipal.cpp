#include "ui/shell/TFormPrincipal.h"

#include "core/files/FileWriting.h"
#include "core/history/HistoryStore.h"
#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/store/Transaction.h"
#include "ui/common/Controls.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/history/TFormHistorico.h"
#include "ui/needs/NecessidadesPage.h"
#include "ui/panorama/TFormPanorama.h"
#include "ui/shell/TCreditos.h"
#include "ui/shell/TFormCadastro.h"
#include "ui/shell/TFormDadosGerais.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

namespace korva {

namespace {

// A copy of the database in "cópias de segurança" beside it, named with the date and time. It is
// written under a partial name and appears under its own only when complete: a copy interrupted
// by a kill or a power cut is never taken for a backup, and is removed later.
void backUp(store::Connection& connection) {
    const QFileInfo file(connection.fileName());
    QDir folder(file.absolutePath());
    const QString name = QStringLiteral("cópias de segurança");
    if (!folder.mkpath(name))
        throw KorvaError(QStringLiteral("Não foi possível criar a pasta \"%1\"; nada foi apagado.")
                             .arg(QDir::toNativeSeparators(folder.filePath(name))));
    folder.cd(name);
    removeAbandonedPartials(folder.absolutePath());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss's'"));
    const auto copyName = [&](int n) {
        return folder.filePath(
            n == 1 ? QStringLiteral("%1 %2.mdb").arg(file.completeBaseName(), stamp)
                   : QStringLiteral("%1 %2 (%3).mdb").arg(file.completeBaseName(), stamp).arg(n));
    };
    const auto failure = [](const QString& reason) {
        return QStringLiteral("Não foi possível guardar a cópia do banco de dados: %1; nada foi apagado.")
            .arg(reason);
    };
    PartialFile copy(copyName(1), failure);
    try {
        connection.copyTo(copy.path());
    } catch (const KorvaError& e) {
        throw KorvaError(
            QStringLiteral("Não foi possível guardar a cópia do banco de dados; nada foi apagado. ") +
                e.message(),
            e.details());
    }
    // Another copy of the same second keeps its name.
    int n = 1;
    while (!copy.putInPlace(false, copyName(n)))
        ++n;
}

// Planning typed on the needs tab and not yet saved is stored when the program ends; a failure is
// shown and the program ends all the same.
void storeBeforeEnd() {
    if (WorkWindow* work = forms().FormDadosGerais; work && work->isBuilt())
        runHandler([work] { work->necessidades->storePending(); });
}

} // namespace

TFormPrincipal::TFormPrincipal() {
    setObjectName(QStringLiteral("TFormPrincipal"));
    setWindowTitle(QStringLiteral("Korva - Vexdalin"));
    resize(735, 414);
    look::setBackground(this, look::moneyGreen());
}

// Built when first shown: measuring its texts waits for the font list, which is loaded on a second
// thread while the data module opens the database.
void TFormPrincipal::build() {
    setFont(look::tahoma(8));

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setScaledContents(true);
    banner->setGeometry(8, 0, 731, 50);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image2"));
    logo->setGeometry(9, 1, 134, 45);

    QFont titleFont(QStringLiteral("Lucida Sans"), 18);
    titleFont.setBold(true);
    QLabel* title = look::label(this, QStringLiteral("Korva - 2012"), 286, 12, titleFont);
    title->setObjectName(QStringLiteral("Label1"));
    look::setTextColour(title, QColor(0, 128, 0));

    Label5 = look::label(this, QString(), 126, 64, look::tahoma(14, true));
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->resize(420, 26);

    Label4 = new LinkLabel(this, QStringLiteral("Label4"), QStringLiteral("Créditos"));
    Label4->setFont(look::tahoma(10, true));
    look::setTextColour(Label4, QColor(0, 0, 128));
    look::sizeOnShow(Label4);
    Label4->move(656, 56);

    auto* larva = new QLabel(this);
    larva->setObjectName(QStringLiteral("Image3"));
    larva->setScaledContents(true);
    larva->setGeometry(126, 104, 425, 238);

    SpBtnEntrar = new SpeedButton(this, QStringLiteral("SpBtnEntrar"), QStringLiteral("Entrar"),
                                  QStringLiteral("entrar"));
    SpBtnEntrar->setGeometry(568, 128, 105, 57);
    SpeedButton1 = new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Limpar BD"),
                                   QStringLiteral("limpar-bd"));
    SpeedButton1->setGeometry(568, 191, 105, 57);
    SpBtnEncerrar = new SpeedButton(this, QStringLiteral("SpBtnEncerrar"), QStringLiteral("Encerrar"),
                                    QStringLiteral("encerrar"));
    SpBtnEncerrar->setGeometry(568, 256, 105, 56);
    // The state overview of many municipalities' packages, for the commissioning body's staff.
    SpBtnPanorama = new SpeedButton(this, QStringLiteral("SpBtnPanorama"), QStringLiteral("Panorama"),
                                    QStringLiteral("panorama"));
    SpBtnPanorama->setGeometry(568, 318, 105, 56);
    // The survey history, reachable without a registered municipality (after "Limpar BD" too).
    SpBtnHistorico = new SpeedButton(this, QStringLiteral("SpBtnHistorico"), QStringLiteral("Histórico"),
                                     QStringLiteral("historico"));
    SpBtnHistorico->setGeometry(10, 128, 105, 57);
    for (SpeedButton* b : {SpBtnEntrar, SpeedButton1, SpBtnEncerrar, SpBtnPanorama, SpBtnHistorico}) {
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }

    QLabel* orv = look::label(this, QStringLiteral("ORV - "), 352, 348, look::tahoma(8, true));
    orv->setObjectName(QStringLiteral("Label2"));
    look::label(this, QStringLiteral("Tessaly"), 390, 348)->setObjectName(QStringLiteral("Label3"));

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setGeometry(0, 414 - 22, 735, 22);
    auto* panel = new QLabel(QStringLiteral("Korva 2012 - Versão 1.00"), status);
    panel->setObjectName(QStringLiteral("StatusBarPanel1"));
    panel->setFixedWidth(300);
    status->addWidget(panel);

    connect(SpBtnEntrar, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnEntrarClick(); }); });
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton1Click(); }); });
    connect(SpBtnEncerrar, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnEncerrarClick(); }); });
    connect(Label4, &LinkLabel::clicked, this, [this] { runHandler([this] { Label4Click(); }); });
    connect(SpBtnPanorama, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnPanoramaClick(); }); });
    connect(SpBtnHistorico, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnHistoricoClick(); }); });
}

void TFormPrincipal::showEvent(QShowEvent* event) {
    // The pictures are decoded beside the building of the windows; they are set when first needed.
    if (!picturesShown_) {
        picturesShown_ = true;
        const std::pair<const char*, const char*> pictures[] = {
            {"Image1", "banner"}, {"Image2", "logo"}, {"Image3", "larva"}};
        for (const auto& [label, picture] : pictures)
            findChild<QLabel*>(QLatin1String(label), Qt::FindDirectChildrenOnly)
                ->setPixmap(look::picture(QLatin1String(picture)));
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    event->accept();
    storeBeforeEnd();
    QCoreApplication::quit();
}

void TFormPrincipal::FormShow() {
    store::Cursor* cadastro = dm().ADOTableCadastro;
    Label5->setText(cadastro->asText(col::Municipio) + QStringLiteral(" - ") + cadastro->asText(col::UF));
}

void TFormPrincipal::SpBtnEntrarClick() {
    // Registered means stored: a registration still being typed does not open the work.
    if (dm().ADOTableCadastro->rowCount() == 0)
        look::showWindow(forms().FormCadastro);
    else
        look::showWindow(forms().FormDadosGerais);
}

void TFormPrincipal::SpeedButton1Click() {
    // Everything typed for the survey goes: ask first, and keep a copy, so that a mistaken "Sim"
    // loses nothing. Results calculated and not yet in the survey history are offered to it first.
    store::TDataModule1& d = dm();
    const QString clearing =
        QStringLiteral("Todos os dados do levantamento serão apagados. Antes, uma cópia do banco "
                       "de dados será guardada na pasta \"cópias de segurança\", ao lado dele.");
    const history::CurrentSurvey current = history::currentSurvey(*d.ADOConnection1);
    if (const auto& archive = current.preparation.archive; archive && !current.inHistory) {
        const QString older =
            current.archived
                ? QStringLiteral(" (o histórico guarda uma versão anterior dele, arquivada em %1, "
                                 "que será substituída)")
                      .arg(current.archived->date())
                : QString();
        const QString text =
            clearing +
            QStringLiteral(
                "\n\nOs resultados calculados deste levantamento (%1, período \"%2\" de %3) ainda "
                "não estão no histórico de levantamentos%4. Deseja arquivá-los no histórico antes de "
                "apagar?\n\nSim: arquiva os resultados e apaga os dados. Não: apaga os dados sem "
                "arquivar. Cancelar: não apaga nada.")
                .arg(archive->id.place(), archive->id.period, archive->id.year, older);
        switch (dialogs().yesNoCancel(QStringLiteral("Atenção!"), text)) {
        case Dialogs::Answer::Cancel:
            return;
        case Dialogs::Answer::Yes:
            // Stored first, in its own transaction: if it fails, nothing is cleared.
            forms().FormHistorico->archiveCurrent(false);
            break;
        case Dialogs::Answer::No:
            break;
        }
    } else {
        QString text = clearing;
        if (current.inHistory)
            text +=
                QStringLiteral(" Os resultados deste levantamento já estão no histórico de levantamentos, "
                               "que não é apagado. ");
        else if (current.preparation.calculated)
            text +=
                QStringLiteral("\n\nOs resultados calculados deste levantamento não estão no histórico de "
                               "levantamentos e não podem ser arquivados agora. ") +
                current.preparation.refusal + QStringLiteral("\n\n");
        else
            text += QLatin1Char(' ');
        if (!dialogs().yesNo(QStringLiteral("Atenção!"), text + QStringLiteral("Deseja continuar?"), false))
            return;
    }
    backUp(*d.ADOConnection1);
    // Details before their masters. Each table is emptied whole, including rows its cursor
    // does not show (other strata's blocks, index rows outside a risk filter). All of them or none:
    // a failure (or a kill) part-way leaves every table as it was.
    const std::pair<store::Cursor*, const char*> tables[] = {
        {d.ADOTableDefQuart, table::DefinicaoQuart},
        {d.ADOTablePlanoAmostral, table::PlanoAmostral},
        {d.ADOTableCadastro, table::Cadastro},
        {d.ADOTableNecessidades, table::Necessidades},
        {d.ADOTableConsolidado, table::Consolidado},
        {d.ADOTableTotalConsolidado, table::TotaisDoConsolidado},
        {d.ADOQueryIndices, table::Indices},
        {d.ADOQueryPercCriadouros, table::PercentuaisCriadouros},
        {d.ADOQueryORV, table::ORV}};
    {
        store::Transaction transaction(*d.ADOConnection1,
                                       {d.ADOTableCadastro, d.ADOTableNecessidades, d.ADOTableConsolidado,
                                        d.ADOTableTotalConsolidado, d.ADOQueryIndices,
                                        d.ADOQueryPercCriadouros, d.ADOQueryORV});
        // The field results of each block go with the survey (no window keeps a cursor on them).
        d.ADOConnection1->exec(
            QStringLiteral("DELETE FROM %1").arg(store::quoted(table::ResultadosQuarteirao)));
        for (const auto& [cursor, table] : tables) {
            cursor->close();
            d.ADOConnection1->exec(
                QStringLiteral("DELETE FROM %1").arg(store::quoted(QString::fromUtf8(table))));
        }
        transaction.commit();
    }
    for (const auto& [cursor, table] : tables)
        cursor->open();
    Label5->setText(QString());
}

void TFormPrincipal::SpBtnEncerrarClick() {
    storeBeforeEnd();
    QCoreApplication::quit();
}

void TFormPrincipal::Label4Click() {
    forms().Creditos->exec();
}

void TFormPrincipal::SpBtnPanoramaClick() {
    look::showWindow(forms().FormPanorama);
}

void TFormPrincipal::SpBtnHistoricoClick() {
    look::showWindow(forms().FormHistorico);
}

} // namespace korva
