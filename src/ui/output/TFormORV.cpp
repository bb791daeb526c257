#include "ui/output/TFormORV.h"

#include "core/files/FileWriting.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/DataPackage.h"
#include "core/package/PackageFormat.h"
#include "core/package/PrecisionFile.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/store/Transaction.h"
#include "core/survey/BlockResults.h"
#include "core/survey/Calculation.h"
#include "core/survey/Consolidation.h"
#include "ui/common/CalculationOffer.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/Reports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korva {

namespace {

// The groups of the window, top to bottom, left to right.
enum Group { Municipio, Indices, Classificacao, Criadouros };

struct GroupPlace {
    const char* name;
    const char* caption;
    QRect geometry;
};
const GroupPlace kGroups[] = {
    {"GroupBoxMunicipio", "Município", QRect(12, 56, 592, 84)},
    {"GroupBoxIndices", "Índices de infestação predial e Breteau", QRect(12, 148, 592, 56)},
    {"GroupBoxClassificacao", "Classificação de estratos segundo o IIP", QRect(12, 212, 324, 146)},
    {"GroupBoxCriadouros", "Criadouros", QRect(344, 212, 260, 266)},
};

// Every bound box: its number n (DBEdit<n>, the n-th column of the package), its group, the label
// before it (if any) and its place inside the group.
struct BoxPlace {
    int n;
    Group group;
    const char* caption;
    int captionLeft;
    int left;
    int top;
    int width;
};
constexpr int kLine = 30;    // distance of the lines of the two lower groups
constexpr int kFirst = 40;   // their first line
constexpr int kCountX = 146; // count and share columns of the classes
constexpr int kShareX = 206;
constexpr int kTypeCountX = 56; // count and share columns of the container types
constexpr int kTypeShareX = 146;
const BoxPlace kBoxes[] = {
    {1, Municipio, "Município:", 12, 80, 22, 250},
    {2, Municipio, "UF:", 346, 370, 22, 36},
    {26, Municipio, "Cod.", 420, 452, 22, 120},
    {25, Municipio, "Período :", 12, 80, 52, 250},
    {3, Indices, "IIP:", 12, 44, 22, 90},
    {4, Indices, "IB:", 170, 196, 22, 90},
    {5, Classificacao, "Estratos <= 0,9", 12, kCountX, kFirst, 54},
    {6, Classificacao, nullptr, 0, kShareX, kFirst, 54},
    {7, Classificacao, "1,0 =< Estratos <= 3,9", 12, kCountX, kFirst + kLine, 54},
    {8, Classificacao, nullptr, 0, kShareX, kFirst + kLine, 54},
    {9, Classificacao, "Estratos >=4,0", 12, kCountX, kFirst + 2 * kLine, 54},
    {10, Classificacao, nullptr, 0, kShareX, kFirst + 2 * kLine, 54},
    {11, Criadouros, "A1", 16, kTypeCountX, kFirst, 80},
    {12, Criadouros, nullptr, 0, kTypeShareX, kFirst, 80},
    {13, Criadouros, "A2", 16, kTypeCountX, kFirst + kLine, 80},
    {14, Criadouros, nullptr, 0, kTypeShareX, kFirst + kLine, 80},
    {15, Criadouros, "B", 16, kTypeCountX, kFirst + 2 * kLine, 80},
    {16, Criadouros, nullptr, 0, kTypeShareX, kFirst + 2 * kLine, 80},
    {17, Criadouros, "C", 16, kTypeCountX, kFirst + 3 * kLine, 80},
    {18, Criadouros, nullptr, 0, kTypeShareX, kFirst + 3 * kLine, 80},
    {19, Criadouros, "D1", 16, kTypeCountX, kFirst + 4 * kLine, 80},
    {20, Criadouros, nullptr, 0, kTypeShareX, kFirst + 4 * kLine, 80},
    {21, Criadouros, "D2", 16, kTypeCountX, kFirst + 5 * kLine, 80},
    {22, Criadouros, nullptr, 0, kTypeShareX, kFirst + 5 * kLine, 80},
    {23, Criadouros, "E", 16, kTypeCountX, kFirst + 6 * kLine, 80},
    {24, Criadouros, nullptr, 0, kTypeShareX, kFirst + 6 * kLine, 80},
};

// Column heads above the lines of the two lower groups.
struct Head {
    Group group;
    const char* text;
    int left;
};
const Head kHeads[] = {
    {Classificacao, "N°", kCountX + 18},  {Classificacao, "%", kShareX + 22},  {Classificacao, "Risco", 268},
    {Criadouros, "N°", kTypeCountX + 30}, {Criadouros, "%", kTypeShareX + 34},
};

// The fixed legend of the risk classes, a panel on the line of each class.
struct Legend {
    QLabel* TFormORV::*panel;
    const char* name;
    results::Risk risk;
};
const Legend kLegend[] = {
    {&TFormORV::PanelBaixo, "PanelBaixo", results::Risk::Low},
    {&TFormORV::PanelMedio, "PanelMedio", results::Risk::Medium},
    {&TFormORV::PanelAlto, "PanelAlto", results::Risk::High},
};

QString cadastroText(const store::Cursor& cadastro, const char* column) {
    if (!cadastro.isOpen() || cadastro.isEmpty())
        return {};
    return cadastro.asText(QString::fromUtf8(column));
}

const QString kCaption = QStringLiteral("Geração de dados para Vael-ORV");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The bytes into a partial file; a failure is thrown as `failure` makes it of the reason.
void fill(const PartialFile& partial, const QByteArray& bytes,
          const std::function<QString(const QString&)>& failure) {
    QFile file(partial.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw KorvaError(failure(file.errorString()));
}

// The package and its precision file appear together, each whole, or neither: both are written in
// full beside their places before either takes its place, so that whatever keeps one of them from
// being written (a full disk, a folder of that name) leaves both older files as they were. Should the
// precision file still fail to take its place once the package has, an older precision file there
// is removed, so that no precision of another survey is ever read with this package, and the error
// says what was written.
void writePackageFiles(const QString& packagePath, const QByteArray& packageBytes,
                       const QString& precisionPath, const QByteArray& precisionBytes) {
    const auto packageFailure = [&packagePath](const QString& reason) {
        return cannotWrite(packagePath, reason);
    };
    bool packagePlaced = false;
    const auto precisionFailure = [&](const QString& reason) {
        if (packagePlaced)
            return reason;
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2. O pacote \"%3\" também não foi "
                              "gravado: o pacote e o seu arquivo de precisão são gravados juntos.")
            .arg(shown(precisionPath), reason, shown(packagePath));
    };
    for (const QString& target : {packagePath, precisionPath}) {
        const QFileInfo info(target);
        removeAbandonedPartials(info.absolutePath(), info.fileName());
    }
    PartialFile package(packagePath, packageFailure);
    fill(package, packageBytes, packageFailure);
    PartialFile precision(precisionPath, precisionFailure);
    fill(precision, precisionBytes, precisionFailure);
    package.putInPlace();
    packagePlaced = true;
    try {
        precision.putInPlace();
    } catch (const KorvaError& e) {
        QString text =
            QStringLiteral("O pacote \"%1\" foi gravado, mas o arquivo de precisão \"%2\" não: %3.")
                .arg(shown(packagePath), shown(precisionPath), e.message());
        const QByteArray name = QFile::encodeName(QFileInfo(precisionPath).absoluteFilePath());
        struct stat old {};
        if (::lstat(name.constData(), &old) == 0 && !S_ISDIR(old.st_mode)) {
            if (::unlink(name.constData()) == 0)
                text +=
                    QStringLiteral(" O arquivo de precisão anterior foi apagado, para que não seja lido com "
                                   "este pacote.");
            else
                text += QStringLiteral(" O arquivo de precisão anterior continua lá e não é deste pacote: "
                                       "apague-o antes de enviar o pacote.");
        }
        throw KorvaError(text + QStringLiteral(" Gere o pacote de novo para gravar os dois."));
    }
}

} // namespace

TFormORV::TFormORV() {
    look::setupWindow(this, QStringLiteral("TFormORV"), kCaption, 616, 490, look::paleGreen());
}

void TFormORV::build() {
    buildLayout();
    onClick(SpeedButton1, this, &TFormORV::SpeedButton1Click);
    onClick(SpeedButton2, this, &TFormORV::SpeedButton2Click);
    onClick(SpBtnFechar, this, &TFormORV::SpBtnFecharClick);
}

void TFormORV::buildLayout() {
    LabelTitulo =
        look::label(this, QStringLiteral("Dados gerais dos Municípios"), 16, 16, look::tahoma(14, true));
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));

    SpeedButton1 = new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Gerar"),
                                   QStringLiteral("gravar"));
    SpeedButton1->setGeometry(344, 8, 84, 38);
    SpeedButton2 = new SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Imprimir"),
                                   QStringLiteral("imprimir"));
    SpeedButton2->setGeometry(432, 8, 84, 38);
    SpBtnFechar = new SpeedButton(this, QStringLiteral("SpBtnFechar"), QStringLiteral("Fechar"),
                                  QStringLiteral("fechar"));
    SpBtnFechar->setGeometry(520, 8, 84, 38);

    QGroupBox* groups[std::size(kGroups)];
    for (size_t i = 0; i < std::size(kGroups); ++i) {
        groups[i] = new QGroupBox(QString::fromUtf8(kGroups[i].caption), this);
        groups[i]->setObjectName(QLatin1String(kGroups[i].name));
        groups[i]->setGeometry(kGroups[i].geometry);
    }
    for (const Head& h : kHeads)
        look::label(groups[h.group], QString::fromUtf8(h.text), h.left, 20, look::tahoma(8, true));

    store::DataSource* orv = dm().DataSourceORV;
    const QStringList& columns = package::columns();
    for (const BoxPlace& p : kBoxes) {
        QWidget* group = groups[p.group];
        if (p.caption)
            look::label(group, QString::fromUtf8(p.caption), p.captionLeft, p.top + 4);
        auto* box = new DBEdit(group);
        box->setObjectName(QStringLiteral("DBEdit%1").arg(p.n));
        box->setGeometry(p.left, p.top, p.width, 21);
        box->bind(orv, columns[p.n - 1]);
        boxes[static_cast<size_t>(p.n - 1)] = box;
    }

    for (const Legend& l : kLegend) {
        const results::RiskClass& c = results::riskClass(l.risk);
        auto* panel = new QLabel(QString::fromUtf8(c.shortCaption), groups[Classificacao]);
        panel->setObjectName(QLatin1String(l.name));
        panel->setGeometry(268, kFirst + static_cast<int>(l.risk) * kLine, 46, 21);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setFont(look::tahoma(8, true));
        look::setBackground(panel, QColor(c.legendColour.red, c.legendColour.green, c.legendColour.blue));
        this->*l.panel = panel;
    }
}

// ---- Building the row

void TFormORV::buildPackage() {
    // Results never calculated, or older than the counts, only when the user says so.
    const QString note = results::offerCalculation();
    ensureBuilt();
    try {
        buildRow();
    } catch (...) {
        // A failed build opens no window: one left open would offer the former row to "Gerar".
        hide();
        throw;
    }
    setWindowTitle(results::captionWithNote(kCaption, note));
    look::showWindow(this);
}

void TFormORV::buildRow() {
    store::TDataModule1& d = dm();
    WorkWindow& work = *forms().FormDadosGerais;
    store::Cursor* orv = d.ADOQueryORV;
    store::Cursor* consolidado = d.ADOTableConsolidado;
    store::Cursor* view = d.ADOQueryIndices;

    // An index typed into the index grid is stored first; the shared view shows every stratum.
    results::replaceStatement(*view, results::allIndicesQuery());

    // Corrections typed into the window are discarded: the row is built anew from the survey.
    orv->close();
    orv->open();
    // The old row goes only together with the new one being stored.
    store::Transaction transaction(*d.ADOConnection1, {orv, consolidado});
    // What was typed last in the results grid counts, as moving to its first row would store it.
    consolidado->finish();
    const results::MunicipalSummary summary =
        results::summarize(results::readStoredCalculation(*d.ADOConnection1));

    while (orv->rowCount() > 0)
        orv->remove();
    orv->append();

    // Identification, indices and classes go through the boxes; they reach the row when it is stored.
    // A box would cut a text longer than its column: that stops the build instead.
    const auto show = [this](int index, const QString& text) {
        const package::Field& field = package::field(index);
        if (field.length > 0 && text.size() > field.length)
            throw KorvaError(
                QStringLiteral("O texto '%1' não cabe no campo '%2' (até %3 caracteres); nada foi gravado.")
                    .arg(num::excerpt(text), field.column, QString::number(field.length)));
        boxes[static_cast<size_t>(index)]->setText(text);
    };
    const store::Cursor& cadastro = *d.ADOTableCadastro;
    show(package::kMunicipio, cadastroText(cadastro, col::Municipio));
    show(package::kCodMun, cadastroText(cadastro, col::CodigoMunicipio));
    show(package::kUF, cadastroText(cadastro, col::UF));
    show(package::kPeriodo, cadastroText(cadastro, col::PeriodoDeExecucao));
    show(package::kIIP, summary.iip);
    show(package::kIB, summary.ib);
    for (int i = 0; i < 3; ++i) {
        show(package::classCount(i), QString::number(summary.classCounts[static_cast<size_t>(i)]));
        show(package::classShare(i), summary.classShares[static_cast<size_t>(i)]);
    }
    // The container figures as the results sub-tabs show them.
    const std::array<QString, 7> counts = work.containerCountsShown();
    const std::array<QString, 7> shares = work.containerSharesShown();
    for (int i = 0; i < results::kContainerTypes; ++i)
        orv->setText(package::field(package::containerCount(i)).column, counts[i]);
    for (int i = 0; i < results::kContainerTypes; ++i)
        orv->setText(package::field(package::containerShare(i)).column, shares[i]);
    orv->post();
    transaction.commit();

    orv->close();
    orv->open();
}

// ---- Buttons

void TFormORV::SpeedButton1Click() {
    // A survey without strata has no figures to send.
    if (results::readStoredCalculation(*dm().ADOConnection1).consolidado.isEmpty())
        throw KorvaError(
            QStringLiteral("O levantamento não tem estratos: não há dados para enviar à ORV. Grave "
                           "os estratos no \"Plano amostral\", digite os resultados no "
                           "\"Consolidado\" e pressione \"Cálculo\" antes de gerar o pacote."));
    // The texts as the window shows them, typed corrections included; a field empty or unreadable
    // stops here.
    QStringList texts;
    for (const DBEdit* b : boxes)
        texts << b->text();
    if (const QString problem = output::packageProblem(texts); !problem.isEmpty())
        throw KorvaError(problem);
    const QByteArray bytes = output::packageBytes(texts);
    // How sure each index is, from the survey's stored results by block: written beside the package.
    const QByteArray precision = package::precisionBytes(results::storedPrecision(*dm().ADOConnection1));

    const store::Cursor& cadastro = *dm().ADOTableCadastro;
    const QString proposal =
        output::packageFileName(cadastroText(cadastro, col::Municipio), cadastroText(cadastro, col::UF));
    const QString path = dialogs().saveFile(QStringLiteral("Salvar dados para a ORV"),
                                            QStringLiteral("Vexdalin|*.korva"), proposal);
    if (path.isEmpty())
        return;

    // Written beside the target and put in its place only when complete, with its precision file:
    // a failed write leaves an older package as it was, and nothing half-written behind.
    writePackageFiles(path, bytes, package::precisionFileName(path), precision);
}

void TFormORV::SpeedButton2Click() {
    runReport(QStringLiteral("Report6"));
}

void TFormORV::SpBtnFecharClick() {
    close();
}

} // namespace korva
