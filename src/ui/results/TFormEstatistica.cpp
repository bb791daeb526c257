/*
 * Shows a dialog of municipal Aedes aegypti statistics. A header is bound to the cadastro record;
 * below it, the IIP and Breteau boxes hold the municipal value, mean, variance, deviation and
 * variation, with class counts and 95 % intervals, and a banner shows the risk situation. build
 * must run before fillStatistics, because only build creates the boxes that fillStatistics writes
 * into. fillStatistics finishes pending edits, reads the stored calculation and the shared index
 * view, fills every box, and ends by making the shared view show all strata again. Printing passes
 * the box texts to Report5 as named parameters.
 */
#include "ui/results/TFormEstatistica.h"

#include "core/store/Columns.h"
#include "core/survey/BlockResults.h"
#include "core/survey/Calculation.h"

#include "core/store/DataModule.h"
#include "core/survey/Statistics.h"
#include "ui/common/CalculationOffer.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/output/Reports.h"

#include <QGroupBox>
#include <QLineEdit>

namespace korva {

namespace {

// The label is placed 4 pixels lower than the 21-pixel box so their texts line up; the box starts
// labelWidth to the right and is 80 wide.
QLineEdit* valueBox(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int labelWidth) {
    look::label(parent, caption, left, top + 4);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(left + labelWidth, top, 80, 21);
    return box;
}

// The bold font set here is inherited by the group's child widgets, which is why build sets the
// boxes back to a plain font afterwards.
QGroupBox* group(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(geometry);
    g->setFont(look::tahoma(8, true));
    return g;
}

// The column of a cursor's shown rows as numbers, an empty value as 0.
QList<double> columnValues(const store::Cursor& cursor, const QString& column) {
    QList<double> out;
    if (!cursor.isOpen())
        return out;
    const int col = cursor.columnIndex(column);
    out.reserve(cursor.rowCount());
    for (int row = 0; row < cursor.rowCount(); ++row)
        out.append(cursor.rowValue(row, col).toDouble());
    return out;
}

} // namespace

// Only the window itself is set up here; the controls exist only after build has run.
TFormEstatistica::TFormEstatistica() {
    look::setupWindow(this, QStringLiteral("TFormEstatistica"), QStringLiteral("Dados estatísticos"), 600,
                      560, look::moneyGreen());
}

void TFormEstatistica::build() {
    store::TDataModule1& d = dm();

    const QFont header = look::tahoma(12, true);
    // Each header text shows its column from the cadastro source's current row, in the large bold
    // header font.
    auto bound = [&](const QString& name, const QString& column, const QRect& geometry) {
        auto* t = new DBText(this);
        t->setObjectName(name);
        t->setGeometry(geometry);
        t->setFont(header);
        t->bind(d.DataSourceCadastro, column);
        return t;
    };
    DBTextMunicipio = bound(QStringLiteral("DBTextMunicipio"), col::Municipio, QRect(16, 10, 360, 22));
    DBTextUF = bound(QStringLiteral("DBTextUF"), col::UF, QRect(380, 10, 40, 22));
    DBTextAno = bound(QStringLiteral("DBTextAno"), col::Ano, QRect(520, 10, 64, 22));
    DBTextAno->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont species = look::tahoma(10, true);
    species.setItalic(true);
    LabelEspecie = look::label(this, QStringLiteral("Aedes aegypti   "), 16, 40, species);
    LabelEspecie->setObjectName(QStringLiteral("LabelEspecie"));

    // The boxes in the order they are filled.
    QGroupBox* house = group(this, QStringLiteral("GroupBoxIIP"),
                             QStringLiteral("Índice de infestação predial (IIP)"), QRect(12, 66, 576, 168));
    // box is a reference to the member pointer, so assigning r.box in the loops below sets members
    // such as Edit1 directly.
    struct Row {
        QLineEdit*& box;
        const char* name;
        const char* caption;
        int left;
        int top;
        int labelWidth;
    };
    const Row houseRows[] = {
        {Edit1, "Edit1", "IIP do município :", 12, 24, 170},
        {Edit2, "Edit2", "Média :", 12, 52, 170},
        {Edit3, "Edit3", "Variância :", 12, 80, 170},
        {Edit4, "Edit4", "Desvio padrão :", 12, 108, 170},
        {Edit5, "Edit5", "Coeficiente de variação (%) :", 12, 136, 170},
        {Edit11, "Edit11", "N° de estratos com baixo risco :", 290, 24, 190},
        {Edit12, "Edit12", "N° de estratos com médio risco :", 290, 52, 190},
        {Edit13, "Edit13", "N° de estratos com alto risco :", 290, 80, 190},
        {EditIntervaloIIP, "EditIntervaloIIP", "IC 95 % do IIP do município :", 290, 136, 190},
    };
    for (const Row& r : houseRows)
        r.box =
            valueBox(house, QLatin1String(r.name), QString::fromUtf8(r.caption), r.left, r.top, r.labelWidth);

    QGroupBox* breteau = group(this, QStringLiteral("GroupBoxIB"), QStringLiteral("Índice de Breteau (IB)"),
                               QRect(12, 242, 576, 168));
    const Row breteauRows[] = {
        {Edit6, "Edit6", "IB do município :", 12, 24, 170},
        {Edit7, "Edit7", "Média :", 12, 52, 170},
        {Edit8, "Edit8", "Variância :", 12, 80, 170},
        {Edit9, "Edit9", "Desvio padrão :", 12, 108, 170},
        {Edit10, "Edit10", "Coeficiente de variação (%) :", 12, 136, 170},
        {EditIntervaloIB, "EditIntervaloIB", "IC 95 % do IB do município :", 290, 136, 190},
    };
    for (const Row& r : breteauRows)
        r.box = valueBox(breteau, QLatin1String(r.name), QString::fromUtf8(r.caption), r.left, r.top,
                         r.labelWidth);
    // Without this, the boxes would keep the bold font inherited from their group.
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit11, Edit12, Edit13, Edit6, Edit7, Edit8,
                           Edit9, Edit10, EditIntervaloIIP, EditIntervaloIB})
        box->setFont(look::tahoma(8));
    // The intervals are shown, not typed: they go into no report.
    for (QLineEdit* box : {EditIntervaloIIP, EditIntervaloIB})
        box->setReadOnly(true);

    look::label(this, QStringLiteral("Situação de risco do Município :"), 16, 420, look::tahoma(8, true));
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(12, 440, 576, 56);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setFont(look::tahoma(16, true));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    look::setBackground(Panel1, look::moneyGreen());

    SpeedButton2 = new SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Imprimir"),
                                   QStringLiteral("imprimir"));
    SpeedButton2->setGeometry(370, 508, 104, 38);
    SpeedButton1 = new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpeedButton1->setGeometry(484, 508, 104, 38);
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton2Click(); }); });
}

void TFormEstatistica::fillStatistics(const QString& note) {
    setWindowTitle(results::captionWithNote(QStringLiteral("Dados estatísticos"), note));
    store::TDataModule1& d = dm();
    store::Cursor* view = d.ADOQueryIndices;
    // A value still being typed into a grid counts, in every figure alike.
    d.ADOTableConsolidado->finish();
    view->finish();
    // The stored totals are read only after both finishes, so they include the value that was
    // still being typed.
    const results::SummaryInput stored =
        results::summaryInput(results::readStoredCalculation(*d.ADOConnection1));
    results::StatisticsInput in;
    in.positiveBuildings = stored.positiveBuildings;
    in.positiveContainers = stored.positiveContainers;
    in.inspected = stored.inspected;
    // The strata the shared view holds now (a risk filter may narrow them).
    in.iip = columnValues(*view, col::IIPaeg);
    in.ib = columnValues(*view, col::IBaeg);
    // The mean, variance, deviation and variation come from the per-stratum values just read; the
    // municipal indices come from the stored totals.
    const results::Statistics s = results::computeStatistics(in);

    // The municipal intervals, where every stratum has block results; the banner says when they
    // leave its class in doubt.
    const results::LevelPrecision municipal = results::storedPrecision(*d.ADOConnection1).municipality;
    const results::EstimateTexts house = results::estimateTexts(municipal.houseAeg);
    const results::EstimateTexts breteau = results::estimateTexts(municipal.breteauAeg);
    // No lower bound means no interval at all; otherwise the text is "lower – upper" joined by an
    // en dash.
    const auto interval = [](const results::EstimateTexts& t) {
        return t.lower.isEmpty() ? QString() : QStringLiteral("%1 – %2").arg(t.lower, t.upper);
    };
    // A municipality without estimable precision shows blank interval boxes rather than partial
    // figures.
    EditIntervaloIIP->setText(municipal.estimable ? interval(house) : QString());
    EditIntervaloIB->setText(municipal.estimable ? interval(breteau) : QString());
    // The suffix appears only when the precision is estimable and uncertain is set to true; an
    // unset flag counts as false. It quotes the IIP interval, since the class follows the IIP.
    const QString uncertainty =
        municipal.estimable && municipal.uncertain.value_or(false)
            ? QStringLiteral(" (classificação incerta: IC 95 % de %1 a %2)").arg(house.lower, house.upper)
            : QString();

    Edit1->setText(s.iipMunicipal);
    Edit2->setText(s.iip.mean);
    Edit3->setText(s.iip.variance);
    Edit4->setText(s.iip.deviation);
    Edit5->setText(s.iip.variation);
    // A survey without strata has no risk class (its IIP of 0 is no low risk): the banner says so.
    // Between the classes the banner stays as it was.
    if (d.ADOTableConsolidado->isEmpty()) {
        Panel1->setText(QStringLiteral("Nenhum estrato"));
        look::setBackground(Panel1, look::moneyGreen());
    } else if (s.risk) {
        // The stored colour is an Rgb triple and is converted to a QColor for the banner
        // background.
        const results::Rgb c = results::riskColour(*s.risk);
        Panel1->setText(results::riskCaption(*s.risk) + uncertainty);
        look::setBackground(Panel1, QColor(c.red, c.green, c.blue));
    }
    Edit6->setText(s.ibMunicipal);
    Edit7->setText(s.ib.mean);
    Edit8->setText(s.ib.variance);
    Edit9->setText(s.ib.deviation);
    Edit10->setText(s.ib.variation);

    // Class counts over all strata; then the view shows all strata again.
    const results::MunicipalSummary summary = results::summarize(stored);
    // The order low, medium, high matches classCounts indices 0 to 2. Worked example: counts {3,
    // 1, 0} put "3" in Edit11 and "0" in Edit13.
    QLineEdit* const counts[] = {Edit11, Edit12, Edit13};
    for (size_t i = 0; i < std::size(counts); ++i)
        counts[i]->setText(QString::number(summary.classCounts[i]));
    // This must follow the columnValues reads above, because it replaces the statement they
    // depended on and removes any filter.
    results::replaceStatement(*view, results::allIndicesQuery());
}

void TFormEstatistica::SpeedButton1Click() {
    // Closing only hides the dialog; the shared view was already reset when the statistics were
    // filled.
    close();
}

void TFormEstatistica::SpeedButton2Click() {
    // The texts are passed as they are displayed, including any uncertainty suffix in the banner;
    // the two interval boxes are not among the parameters.
    runReport(QStringLiteral("Report5"), {{QStringLiteral("IIPMun"), Edit1->text()},
                                          {QStringLiteral("MediaIIP"), Edit2->text()},
                                          {QStringLiteral("VarianciaIIP"), Edit3->text()},
                                          {QStringLiteral("DPIIP"), Edit4->text()},
                                          {QStringLiteral("CVIIP"), Edit5->text()},
                                          {QStringLiteral("IBMun"), Edit6->text()},
                                          {QStringLiteral("MediaIB"), Edit7->text()},
                                          {QStringLiteral("VarianciaIB"), Edit8->text()},
                                          {QStringLiteral("DPIB"), Edit9->text()},
                                          {QStringLiteral("CVIB"), Edit10->text()},
                                          {QStringLiteral("BaixoRisco"), Edit11->text()},
                                          {QStringLiteral("MedioRisco"), Edit12->text()},
                                          {QStringLiteral("AltoRisco"), Edit13->text()},
                                          {QStringLiteral("SituacaoMun"), Panel1->text()}});
}

} // namespace korva
