#include "ui/history/TFormHistorico.h"

#include "core/history/History.h"
#include "core/history/HistoryStore.h"
#include "core/history/HistoryWorkbook.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/package/Package.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/store/Transaction.h"
#include "core/survey/Calculation.h"
#include "core/survey/Consolidation.h"
#include "ui/common/Controls.h"
#include "ui/common/DbGrid.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/output/Documents.h"
#include "ui/output/ImagePrinting.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// The 95 % interval's bounds under their index.
const QString kInterval = QStringLiteral("IC 95 %");

// The list of surveys and the strata of the one chosen; each index with the bounds of its interval
// (empty for a survey without one).
QList<GridColumn> surveyColumns() {
    const QString iip = QStringLiteral("IIP");
    const QString ib = QStringLiteral("IB");
    return {{col::Ano, QStringLiteral("Ano"), 36},
            {col::PeriodoDeExecucao, QStringLiteral("Período"), 100},
            {col::DataArquivamento, QStringLiteral("Arquivado em"), 72},
            {col::TotalEstratos, QStringLiteral("Estratos"), 50},
            {col::ImoveisInspecionados, QStringLiteral("Inspecionados"), 78},
            {col::IIP, QStringLiteral("índice"), 36, {iip}},
            {col::IIPInf, QStringLiteral("inf."), 32, {iip, kInterval}},
            {col::IIPSup, QStringLiteral("sup."), 32, {iip, kInterval}},
            {col::IB, QStringLiteral("índice"), 36, {ib}},
            {col::IBInf, QStringLiteral("inf."), 32, {ib, kInterval}},
            {col::IBSup, QStringLiteral("sup."), 32, {ib, kInterval}},
            {col::SituacaoMunicipio, QStringLiteral("Situação"), 80},
            {col::Incerta, QStringLiteral("Incerta"), 46}};
}

QList<GridColumn> stratumColumns() {
    const QStringList iipAeg{QStringLiteral("IIP"), QStringLiteral("aeg")};
    const QStringList ibAeg{QStringLiteral("IB"), QStringLiteral("aeg")};
    return {{col::Estrato, QStringLiteral("Estrato"), 42},
            {col::ImoveisProgramados, QStringLiteral("Prog."), 44},
            {col::ImoveisInspecionados, QStringLiteral("Insp."), 44},
            {col::IIPaeg, QStringLiteral("índice"), 36, iipAeg},
            {col::IIPaegInf, QStringLiteral("inf."), 32, iipAeg},
            {col::IIPaegSup, QStringLiteral("sup."), 32, iipAeg},
            {col::IIPalb, QStringLiteral("alb"), 34, {QStringLiteral("IIP")}},
            {col::IBaeg, QStringLiteral("índice"), 36, ibAeg},
            {col::IBaegInf, QStringLiteral("inf."), 32, ibAeg},
            {col::IBaegSup, QStringLiteral("sup."), 32, ibAeg},
            {col::IBalb, QStringLiteral("alb"), 34, {QStringLiteral("IB")}},
            {col::Incerta, QStringLiteral("Incerta"), 46}};
}

std::optional<results::Risk> riskOfCaption(const QString& caption) {
    for (results::Risk risk : results::kRisks)
        if (results::riskCaption(risk) == caption)
            return risk;
    return std::nullopt;
}

// A situation cell: its class colour behind its caption.
void paintSituation(QPainter* painter, const QRect& rect, const QString& caption) {
    const auto risk = riskOfCaption(caption);
    if (!risk)
        return;
    const QColor fill = look::riskColour(*risk);
    painter->save();
    painter->fillRect(rect.adjusted(1, 1, -1, -1), fill);
    painter->setPen(look::textOnRisk(*risk));
    painter->drawText(rect, Qt::AlignCenter, caption);
    painter->restore();
}

// The risk bands shaded behind the trend: the bounds of each class (the high band reaches the top).
struct Band {
    results::Risk risk;
    double low;
    double high; // < 0: the top of the chart
    const char* name;
};
Band bandOf(results::Risk risk, const char* name) {
    const results::RiskClass& c = results::riskClass(risk);
    return {risk, c.lower, c.upper.value_or(-1), name};
}
const Band kBands[] = {
    bandOf(results::Risk::Low, "BandaBaixoRisco"),
    bandOf(results::Risk::Medium, "BandaMedioRisco"),
    bandOf(results::Risk::High, "BandaAltoRisco"),
};

QString bandTitle(const Band& band) {
    const QString low = num::general(band.low);
    switch (band.risk) {
    case results::Risk::Low:
        return QStringLiteral("Baixo risco (até %1)").arg(num::general(band.high));
    case results::Risk::Medium:
        return QStringLiteral("Médio risco (%1 a %2)").arg(low, num::general(band.high));
    case results::Risk::High:
        break;
    }
    return QStringLiteral("Alto risco (%1 ou mais)").arg(low);
}

// The two indices drawn over the bands, each with the 95 % interval of every survey that has one
// as an error bar.
struct Trend {
    const char* name;
    const char* column;
    const char* title;
    QColor colour;
    const char* intervalName;
    const char* intervalTitle;
    const char* lower;
    const char* upper;
};
const Trend kTrends[] = {
    {"SerieIIP", col::IIP, "IIP", QColor(0, 64, 64), "IntervaloIIP", "IC 95 % do IIP", col::IIPInf,
     col::IIPSup},
    {"SerieIB", col::IB, "IB", QColor(0, 128, 192), "IntervaloIB", "IC 95 % do IB", col::IBInf, col::IBSup},
};

// Where the surveys have intervals, the points of the two indices stand a little apart, left and
// right of their survey, so that their bars do not cover each other (a share of the distance
// between two surveys).
constexpr double kApart = 0.08;
// The width of a bar's caps, in pixels.
constexpr int kCap = 10;

// The cap drawn at each end of an error bar: a short level line.
QImage capImage(const QColor& colour) {
    QImage image(kCap, kCap, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, kCap / 2 - 1, kCap, 2), colour);
    return image;
}

// A value written beside its point, on a light backing: the trend lines and the error bars that pass
// behind it never cross its digits.
class ValueText : public QGraphicsSimpleTextItem {
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        painter->fillRect(boundingRect(), QColor(255, 255, 255, 200));
        QGraphicsSimpleTextItem::paint(painter, option, widget);
    }
};

// The step between two ticks of the value axis up to `top`: 1, 2 or 5 times a power of ten, the
// smallest that makes at most six steps, so that every tick's number is written whole.
double tickStep(double top) {
    for (double power = 1;; power *= 10)
        for (const double step : {power, 2 * power, 5 * power})
            if (top / step <= 6)
                return step;
}

QString chartTitle() {
    return QStringLiteral("Índice de infestação predial (IIP) e índice de Breteau (IB) do Município em cada "
                          "levantamento");
}

} // namespace

struct TFormHistorico::Chart {
    QChart* chart = nullptr;
    QCategoryAxis* surveys = nullptr;
    QValueAxis* values = nullptr;
    QList<QLineSeries*> trends;
    QList<QList<QGraphicsSimpleTextItem*>> numbers; // per trend, one per point
    QList<QList<bool>> withBar;                     // per trend, whether each point has an error bar
    QList<QLineSeries*> bars;                       // one per interval, from its lower to its upper bound
    QList<QAreaSeries*> bands;
};

TFormHistorico::TFormHistorico() {
    look::setupWindow(this, QStringLiteral("TFormHistorico"), QStringLiteral("Histórico de levantamentos"),
                      980, 640, look::moneyGreen());
}

TFormHistorico::~TFormHistorico() = default;

void TFormHistorico::build() {
    store::TDataModule1& d = dm();

    struct ButtonPlace {
        SpeedButton*& button;
        const char* name;
        const char* caption;
        const char* picture;
        QRect geometry;
        void (TFormHistorico::*handler)();
    };
    const ButtonPlace buttons[] = {
        {SpBtnArquivar, "SpBtnArquivar", "Arquivar levantamento atual", "gravar", QRect(8, 4, 210, 38),
         &TFormHistorico::SpBtnArquivarClick},
        {SpBtnExcluir, "SpBtnExcluir", "Excluir", "excluir", QRect(226, 4, 100, 38),
         &TFormHistorico::SpBtnExcluirClick},
        {SpBtnExcel, "SpBtnExcel", "Excel", "planilha", QRect(334, 4, 100, 38),
         &TFormHistorico::SpBtnExcelClick},
        {SpBtnImprimir, "SpBtnImprimir", "Imprimir", "imprimir", QRect(442, 4, 100, 38),
         &TFormHistorico::SpBtnImprimirClick},
        {SpBtnFechar, "SpBtnFechar", "Fechar", "fechar", QRect(872, 4, 100, 38),
         &TFormHistorico::SpBtnFecharClick},
    };
    for (const ButtonPlace& b : buttons) {
        b.button = new SpeedButton(this, QLatin1String(b.name), QString::fromUtf8(b.caption),
                                   QLatin1String(b.picture));
        b.button->setGeometry(b.geometry);
        connect(b.button, &QAbstractButton::clicked, this,
                [this, handler = b.handler] { runHandler([this, handler] { (this->*handler)(); }); });
    }

    look::label(this, QStringLiteral("Município :"), 12, 56, look::tahoma(8, true));
    ComboBoxMunicipio = new QComboBox(this);
    ComboBoxMunicipio->setObjectName(QStringLiteral("ComboBoxMunicipio"));
    ComboBoxMunicipio->setGeometry(84, 52, 300, 22);
    connect(ComboBoxMunicipio, &QComboBox::activated, this,
            [this] { runHandler([this] { ComboBoxMunicipioChange(); }); });

    LabelLevantamentos =
        look::label(this, QStringLiteral("Levantamentos arquivados"), 12, 84, look::tahoma(8, true));
    LabelLevantamentos->setObjectName(QStringLiteral("LabelLevantamentos"));
    DBGridHistorico = new DBGrid(this);
    DBGridHistorico->setObjectName(QStringLiteral("DBGridHistorico"));
    DBGridHistorico->setGeometry(8, 102, 672, 206);
    DBGridHistorico->cursorModel()->setAlignment(Qt::AlignCenter);
    DBGridHistorico->bind(d.DataSourceHistorico, surveyColumns());
    DBGridHistorico->setDrawColumnCell(
        [](QPainter* painter, const QRect& rect, const GridColumn& column, int recNo, bool) {
            if (column.field != col::SituacaoMunicipio)
                return;
            const store::Cursor& historico = *dm().ADOQueryHistorico;
            paintSituation(painter, rect,
                           historico.rowText(recNo - 1, historico.columnIndex(col::SituacaoMunicipio)));
        });

    LabelEstratos = look::label(this, QStringLiteral("Estratos do levantamento escolhido"), 692, 84,
                                look::tahoma(8, true));
    LabelEstratos->setObjectName(QStringLiteral("LabelEstratos"));
    DBGridEstratos = new DBGrid(this);
    DBGridEstratos->setObjectName(QStringLiteral("DBGridEstratos"));
    DBGridEstratos->setGeometry(688, 102, 284, 206);
    DBGridEstratos->cursorModel()->setAlignment(Qt::AlignCenter);
    DBGridEstratos->bind(d.DataSourceHistoricoEstratos, stratumColumns());

    // The trend: the municipal indices of each survey over the three risk bands.
    chart_ = std::make_unique<Chart>();
    QChart* chart = new QChart();
    chart_->chart = chart;
    chart->setTitle(chartTitle());
    chart->setTitleFont(look::tahoma(9, true));
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setLocalizeNumbers(true);
    chart->setLocale(look::numberLocale());
    chart->setAnimationOptions(QChart::NoAnimation);

    chart_->surveys = new QCategoryAxis();
    chart_->surveys->setTitleText(QStringLiteral("Levantamentos"));
    chart_->surveys->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart_->surveys->setGridLineVisible(false);
    chart_->surveys->setTruncateLabels(false);
    chart_->values = new QValueAxis();
    chart_->values->setTitleText(QStringLiteral("IIP e IB"));
    chart_->values->setLabelFormat(QStringLiteral("%.0f"));
    chart_->values->setTickType(QValueAxis::TicksDynamic);
    chart_->values->setTickAnchor(0);
    chart_->values->setGridLineVisible(false);
    // Labels wider than the room the chart keeps for them would be cut down to "…", and that room
    // does not grow with the range (95, 120): they are drawn whole.
    chart_->values->setTruncateLabels(false);
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(chart_->surveys), static_cast<QAbstractAxis*>(chart_->values)}) {
        axis->setTitleFont(look::tahoma(8, true));
        axis->setLabelsFont(look::tahoma(8));
    }
    chart->addAxis(chart_->surveys, Qt::AlignBottom);
    chart->addAxis(chart_->values, Qt::AlignLeft);

    // Bands first, so the lines are drawn over them.
    for (const Band& b : kBands) {
        auto* upper = new QLineSeries();
        auto* lower = new QLineSeries();
        auto* band = new QAreaSeries(upper, lower);
        upper->setParent(band);
        lower->setParent(band);
        band->setObjectName(QLatin1String(b.name));
        band->setName(bandTitle(b));
        QColor fill = look::riskColour(b.risk);
        fill.setAlpha(b.risk == results::Risk::Medium ? 110 : 70);
        band->setBrush(fill);
        band->setPen(Qt::NoPen);
        chart->addSeries(band);
        band->attachAxis(chart_->surveys);
        band->attachAxis(chart_->values);
        chart_->bands << band;
    }
    for (const Trend& t : kTrends) {
        auto* line = new QLineSeries();
        line->setObjectName(QLatin1String(t.name));
        line->setName(QLatin1String(t.title));
        QPen pen(t.colour, 2.5);
        line->setPen(pen);
        line->setPointsVisible(true);
        line->setMarkerSize(6);
        chart->addSeries(line);
        line->attachAxis(chart_->surveys);
        line->attachAxis(chart_->values);
        chart_->trends << line;
        chart_->numbers.append(QList<QGraphicsSimpleTextItem*>());
        chart_->withBar.append(QList<bool>());
    }
    // The values beside the points: the Breteau index above its point, the house index (never
    // higher when the survey passed its plausibility test) below its own, so they do not meet;
    // where there is no room (an index of 0 at the axis) on the other side or stacked.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeValues(); });
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(look::tahoma(8));

    ChartTendencia = new QChartView(chart, this);
    ChartTendencia->setObjectName(QStringLiteral("ChartTendencia"));
    ChartTendencia->setGeometry(8, 316, 964, 316);
    ChartTendencia->setRenderHint(QPainter::Antialiasing);
    ChartTendencia->setFrameStyle(QFrame::Box | QFrame::Plain);
    reloadChart();
}

void TFormHistorico::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

// ---- The municipality shown

void TFormHistorico::fillMunicipalities() {
    if (!isBuilt())
        return;
    const QList<history::Identification> places = history::archivedMunicipalities(*dm().ADOConnection1);
    const QSignalBlocker blocker(ComboBoxMunicipio);
    ComboBoxMunicipio->clear();
    for (const history::Identification& p : places)
        ComboBoxMunicipio->addItem(p.place(), QVariant(static_cast<qlonglong>(p.code)));
    ComboBoxMunicipio->setCurrentIndex(
        chosen_ ? ComboBoxMunicipio->findData(QVariant(static_cast<qlonglong>(*chosen_))) : -1);
    ComboBoxMunicipio->setEnabled(!places.isEmpty());
}

void TFormHistorico::chooseMunicipality(std::optional<long long> code) {
    chosen_ = code;
    results::replaceStatement(*dm().ADOQueryHistorico, store::TDataModule1::historyStatement(chosen_));
    fillMunicipalities();
    reloadChart();
}

void TFormHistorico::FormShow() {
    // The municipality shown before if it is still in the history, otherwise the registered one,
    // otherwise the first.
    const QList<history::Identification> places = history::archivedMunicipalities(*dm().ADOConnection1);
    auto archived = [&places](long long code) {
        return std::any_of(places.begin(), places.end(),
                           [code](const history::Identification& p) { return p.code == code; });
    };
    std::optional<long long> code;
    const store::Cursor& cadastro = *dm().ADOTableCadastro;
    if (chosen_ && archived(*chosen_))
        code = chosen_;
    else if (!cadastro.isEmpty() && !cadastro.isNull(col::CodigoMunicipio) &&
             archived(cadastro.asInteger(col::CodigoMunicipio)))
        code = cadastro.asInteger(col::CodigoMunicipio);
    else if (!places.isEmpty())
        code = places.first().code;
    chooseMunicipality(code);
    // The latest survey is chosen.
    if (!dm().ADOQueryHistorico->isEmpty())
        dm().ADOQueryHistorico->last();
}

void TFormHistorico::ComboBoxMunicipioChange() {
    const QVariant code = ComboBoxMunicipio->currentData();
    chooseMunicipality(code.isValid() ? std::optional<long long>(code.toLongLong()) : std::nullopt);
    if (!dm().ADOQueryHistorico->isEmpty())
        dm().ADOQueryHistorico->last();
}

// ---- Archiving

bool TFormHistorico::archiveCurrent(bool askBeforeReplacing) {
    store::TDataModule1& d = dm();
    const history::CurrentSurvey current = history::currentSurvey(*d.ADOConnection1);
    if (!current.preparation.archive)
        throw KorvaError(current.preparation.refusal);
    const history::Archive& archive = *current.preparation.archive;
    const QString survey = QStringLiteral("%1, período \"%2\" de %3")
                               .arg(archive.id.place(), archive.id.period, archive.id.year);
    if (current.inHistory) {
        dialogs().information(QStringLiteral("O levantamento de %1 já está no histórico com estes mesmos "
                                             "resultados (arquivado em %2).")
                                  .arg(survey, current.archived->date()));
        return false;
    }
    if (current.archived && askBeforeReplacing &&
        !dialogs().yesNo(QStringLiteral("Atenção!"),
                         QStringLiteral("O histórico já tem o levantamento de %1, arquivado em %2 com outros "
                                        "resultados. Deseja substituí-lo pelos resultados atuais?")
                             .arg(survey, current.archived->date()),
                         false))
        return false;

    long long number = 0;
    {
        store::Transaction transaction(*d.ADOConnection1, {d.ADOQueryHistorico, d.ADOTableHistoricoEstratos});
        number = history::storeArchive(*d.ADOConnection1, archive,
                                       QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        transaction.commit();
    }
    // The list shows the municipality's surveys with the one just archived chosen.
    chooseMunicipality(archive.id.code);
    store::Cursor& historico = *d.ADOQueryHistorico;
    if (const int row = historico.locate(col::Levantamento, number); row >= 0)
        historico.setRecNo(row + 1);
    return true;
}

void TFormHistorico::SpBtnArquivarClick() {
    // No strata and nothing calculated (after "Limpar BD", or a municipality just registered): there
    // is no survey to archive, rather than one whose results wait for "Cálculo".
    store::TDataModule1& d = dm();
    const results::StoredCalculation stored = results::readStoredCalculation(*d.ADOConnection1);
    if (!stored.totals && stored.consolidado.isEmpty())
        throw KorvaError(
            d.ADOTableCadastro->rowCount() == 0
                ? QStringLiteral("Não há levantamento atual para arquivar: nenhum município está "
                                 "cadastrado e não há estratos nem resultados.")
                : QStringLiteral("O levantamento atual não tem estratos: não há resultados para "
                                 "arquivar."));
    archiveCurrent(true);
}

void TFormHistorico::SpBtnExcluirClick() {
    store::TDataModule1& d = dm();
    store::Cursor& historico = *d.ADOQueryHistorico;
    store::Cursor& estratos = *d.ADOTableHistoricoEstratos;
    if (historico.isEmpty()) {
        dialogs().information(QStringLiteral("Nenhum levantamento está escolhido na lista."));
        return;
    }
    if (!dialogs().confirm(QStringLiteral("Deletar este registro?")))
        return;
    {
        // The survey goes with its strata.
        store::Transaction transaction(*d.ADOConnection1, {&historico});
        while (!estratos.isEmpty()) {
            estratos.first();
            estratos.remove();
        }
        historico.remove();
        transaction.commit();
    }
    // The last survey of a municipality gone, the list shows another one.
    if (historico.isEmpty())
        FormShow();
    else
        fillMunicipalities();
    reloadChart();
}

// ---- The trend

void TFormHistorico::placeValues() {
    if (!chart_)
        return;
    // The house index below its points, the Breteau index above its own, all within the plot area;
    // a point with an error bar has its value beside it, on its own side of the bar (the house
    // index to the left, the Breteau index to the right).
    QList<history::ValueLabel> labels;
    QList<QGraphicsSimpleTextItem*> texts;
    for (qsizetype t = 0; t < chart_->trends.size(); ++t) {
        QLineSeries* line = chart_->trends[t];
        const bool above = t == 1; // IB
        for (qsizetype i = 0; i < chart_->numbers[t].size() && i < line->count(); ++i) {
            QGraphicsSimpleTextItem* text = chart_->numbers[t][i];
            history::ValueLabel label{chart_->chart->mapToPosition(line->at(static_cast<int>(i)), line),
                                      text->boundingRect().size(), above};
            if (chart_->withBar[t].value(i)) {
                label.beside = above ? 1 : -1;
                label.clearance = kCap / 2.0;
            }
            labels.append(label);
            texts << text;
        }
    }
    const QList<QPointF> places = history::placeValueLabels(labels, chart_->chart->plotArea());
    for (qsizetype i = 0; i < texts.size(); ++i)
        texts[i]->setPos(places[i]);
}

void TFormHistorico::reloadChart() {
    if (!chart_)
        return;
    const store::Cursor& historico = *dm().ADOQueryHistorico;
    const int n = historico.isOpen() ? historico.rowCount() : 0;
    QList<std::pair<QString, QString>> periods;
    const int period = historico.isOpen() ? historico.columnIndex(col::PeriodoDeExecucao) : -1;
    const int year = historico.isOpen() ? historico.columnIndex(col::Ano) : -1;
    for (int r = 0; r < n; ++r)
        periods.append({historico.rowText(r, period), historico.rowText(r, year)});
    const QStringList labels = history::surveyLabels(periods);

    // The intervals of each index, survey by survey (none where a bound is missing).
    const auto columnOf = [&historico](const char* name) {
        return historico.isOpen() ? historico.columnIndex(QLatin1String(name)) : -1;
    };
    QList<QList<std::optional<std::pair<double, double>>>> intervals;
    bool anyInterval = false;
    for (const Trend& trend : kTrends) {
        QList<std::optional<std::pair<double, double>>> bounds(n);
        const int lower = columnOf(trend.lower);
        const int upper = columnOf(trend.upper);
        for (int r = 0; r < n; ++r) {
            const QVariant low = historico.rowValue(r, lower);
            const QVariant high = historico.rowValue(r, upper);
            if (!low.isNull() && !high.isNull()) {
                bounds[r] = std::pair(low.toDouble(), high.toDouble());
                anyInterval = true;
            }
        }
        intervals << bounds;
    }
    for (QLineSeries* bar : chart_->bars) {
        chart_->chart->removeSeries(bar);
        delete bar;
    }
    chart_->bars.clear();

    double highest = 0;
    for (qsizetype t = 0; t < chart_->trends.size(); ++t) {
        const Trend& trend = kTrends[t];
        const double shift = anyInterval ? (t == 0 ? -kApart : kApart) : 0;
        QList<QPointF> points;
        QList<bool>& withBar = chart_->withBar[t];
        withBar.clear();
        const int column = columnOf(trend.column);
        for (int r = 0; r < n; ++r) {
            const QVariant v = historico.rowValue(r, column);
            if (v.isNull())
                continue;
            const double x = r + 1 + shift;
            points.append(QPointF(x, v.toDouble()));
            highest = std::max(highest, v.toDouble());
            const auto& bounds = intervals[t][r];
            withBar << bounds.has_value();
            if (!bounds)
                continue;
            auto* bar = new QLineSeries();
            bar->setObjectName(QLatin1String(trend.intervalName));
            bar->setName(QString::fromUtf8(trend.intervalTitle));
            bar->setPen(QPen(trend.colour, 1.5));
            bar->setLightMarker(capImage(trend.colour));
            bar->setMarkerSize(kCap);
            bar->append({QPointF(x, bounds->first), QPointF(x, bounds->second)});
            chart_->chart->addSeries(bar);
            bar->attachAxis(chart_->surveys);
            bar->attachAxis(chart_->values);
            // One entry in the legend for the bars of each index.
            const bool first = std::none_of(chart_->bars.begin(), chart_->bars.end(), [bar](QLineSeries* b) {
                return b->objectName() == bar->objectName();
            });
            for (QLegendMarker* marker : chart_->chart->legend()->markers(bar))
                marker->setVisible(first);
            chart_->bars << bar;
            highest = std::max(highest, bounds->second);
        }
        chart_->trends[t]->replace(points);
        QList<QGraphicsSimpleTextItem*>& texts = chart_->numbers[t];
        while (texts.size() > points.size())
            delete texts.takeLast();
        while (texts.size() < points.size()) {
            auto* text = new ValueText(chart_->chart);
            text->setFont(look::tahoma(8, true));
            text->setBrush(kTrends[t].colour.darker(140));
            text->setZValue(10);
            texts << text;
        }
        for (qsizetype i = 0; i < points.size(); ++i)
            texts[i]->setText(num::fixed(points[i].y(), 1)); // as the statistics and reports: "4,0"
    }

    QCategoryAxis* axis = chart_->surveys;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setStartValue(0.5);
    for (int r = 0; r < n; ++r)
        axis->append(labels[r], r + 1);
    const double left = 0.5;
    const double right = std::max(n, 1) + 0.5;
    axis->setRange(left, right);
    // Many surveys: their names slanted, whole, with room at the right for the last one.
    const bool slanted = n > 5;
    axis->setLabelsAngle(slanted ? -30 : 0);
    chart_->chart->setMargins(QMargins(4, 4, slanted ? 48 : 4, 4));
    // An axis without categories would draw its title out of place.
    axis->setLabelsVisible(n > 0);
    axis->setTitleVisible(n > 0);

    // Room above the highest point for its label, and always the whole of the medium band; the axis
    // ends on a tick.
    const double room = std::max(5.0, std::ceil(highest * 1.15 + 0.5));
    const double step = tickStep(room);
    const double top = std::ceil(room / step) * step;
    chart_->values->setRange(0, top);
    chart_->values->setTickInterval(step);
    for (qsizetype b = 0; b < chart_->bands.size(); ++b) {
        const double low = kBands[b].low;
        const double high = kBands[b].high < 0 ? top : kBands[b].high;
        chart_->bands[b]->upperSeries()->replace({QPointF(left, high), QPointF(right, high)});
        chart_->bands[b]->lowerSeries()->replace({QPointF(left, low), QPointF(right, low)});
    }
    placeValues();
}

// ---- Workbook and printing

void TFormHistorico::SpBtnExcelClick() {
    store::TDataModule1& d = dm();
    const store::Cursor& historico = *d.ADOQueryHistorico;
    history::HistoryBook book;
    QList<long long> numbers;
    for (int r = 0; r < historico.rowCount(); ++r) {
        QList<QVariant> row;
        for (int c = 0; c < historico.columnCount(); ++c)
            row << historico.rowValue(r, c);
        numbers << history::historicoValue(row, col::Levantamento).toLongLong();
        book.surveys << row;
    }
    if (book.surveys.isEmpty()) {
        dialogs().information(QStringLiteral("Não há levantamentos no histórico para gravar na planilha."));
        return;
    }
    book.strata = history::archivedStrata(*d.ADOConnection1, numbers);
    const QList<QVariant>& first = book.surveys.first();
    const QString name =
        output::fileNameOf(QStringLiteral("Histórico %1-%2")
                               .arg(history::historicoValue(first, col::Municipio).toString(),
                                    history::historicoValue(first, col::UF).toString()));
    dialogs().information(QStringLiteral("O arquivo será salvo como ") + name + QStringLiteral(" na pasta ") +
                          QDir::toNativeSeparators(output::documentsFolderPath()));
    const QString path = QDir(output::documentsFolder()).filePath(name + QStringLiteral(".xlsx"));
    history::writeHistoryWorkbook(path, book);
    if (!output::openDocument(path))
        dialogs().information(QStringLiteral("A planilha foi gravada em \"%1\", mas nenhum programa a abriu; "
                                             "abra-a com o seu programa de planilhas.")
                                  .arg(QDir::toNativeSeparators(path)));
}

// The heading, every survey of the list (whatever the list scrolls to) and the chart, as one picture.
QPixmap TFormHistorico::printedImage() {
    const QPixmap chart = ChartTendencia->grab();
    const store::Cursor& historico = *dm().ADOQueryHistorico;
    const QList<GridColumn> columns = surveyColumns();
    int listWidth = 0;
    qsizetype levels = 0; // rows of captions above the titles, as the list has them
    for (const GridColumn& c : columns) {
        listWidth += c.width;
        levels = std::max(levels, c.groups.size());
    }
    const double scale = static_cast<double>(chart.width()) / listWidth;
    constexpr int kTitle = 34;
    constexpr int kRow = 20;
    const int rows = historico.rowCount();
    const int heads = static_cast<int>(levels) + 1;
    const int top = kTitle + kRow * heads; // the first survey's row
    const int height = top + kRow * rows + 12 + chart.height();

    QPixmap image(chart.width(), height);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(look::tahoma(12, true));
    p.setPen(Qt::black);
    p.drawText(QRect(4, 0, image.width() - 8, kTitle), Qt::AlignLeft | Qt::AlignVCenter,
               windowTitle() + QStringLiteral(" - ") + ComboBoxMunicipio->currentText());
    const auto headCell = [&p](const QRect& cell, const QString& text) {
        p.fillRect(cell, look::moneyGreen());
        p.setPen(Qt::black);
        p.setFont(look::tahoma(8, true));
        p.drawText(cell, Qt::AlignCenter, text);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    };
    // The places of the columns across the page.
    QList<int> left{0};
    for (const GridColumn& c : columns)
        left << left.last() + static_cast<int>(std::lround(c.width * scale));
    // The captions above the titles, one cell for the neighbouring columns that share them.
    for (qsizetype level = 0; level < levels; ++level)
        for (qsizetype c = 0; c < columns.size();) {
            const QStringList& groups = columns[c].groups;
            qsizetype last = c;
            if (groups.size() > level)
                while (last + 1 < columns.size() && columns[last + 1].groups.size() > level &&
                       columns[last + 1].groups.mid(0, level + 1) == groups.mid(0, level + 1))
                    ++last;
            if (groups.size() > level)
                headCell(
                    QRect(left[c], kTitle + kRow * static_cast<int>(level), left[last + 1] - left[c], kRow),
                    groups[level]);
            c = last + 1;
        }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const GridColumn& column = columns[c];
        const int x = left[c];
        const int w = left[c + 1] - x;
        // A title with fewer captions above it reaches up to the first free row.
        const int above = static_cast<int>(column.groups.size());
        headCell(QRect(x, kTitle + kRow * above, w, kRow * (heads - above)), column.title);
        p.setFont(look::tahoma(8));
        const int field = historico.isOpen() ? historico.columnIndex(column.field) : -1;
        for (int r = 0; r < rows; ++r) {
            const QRect cell(x, top + kRow * r, w, kRow);
            const QString text = historico.rowText(r, field);
            if (column.field == col::SituacaoMunicipio && riskOfCaption(text)) {
                paintSituation(&p, cell, text);
            } else {
                p.setPen(Qt::black);
                p.drawText(cell, Qt::AlignCenter, text);
            }
            p.setPen(Qt::gray);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    p.drawPixmap(0, top + kRow * rows + 12, chart);
    p.end();
    return image;
}

void TFormHistorico::SpBtnImprimirClick() {
    output::printImage(
        printedImage(), windowTitle(),
        QStringLiteral("Nenhuma impressora está configurada. O histórico foi gravado no arquivo \"%1\"."));
}

void TFormHistorico::SpBtnFecharClick() {
    close();
}

} // namespace korva
