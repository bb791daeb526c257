#include "ui/results/TFormGraficos.h"

#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/survey/Consolidation.h"
#include "ui/common/CalculationOffer.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/common/RegistrationWindow.h"
#include "ui/common/WorkWindow.h"
#include "ui/output/ImagePrinting.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace korva {

namespace {

enum Chart { Chart1, Chart3, Chart2 };

// The three charts: place, title, left axis title and background.
struct ChartPlace {
    QChartView* TFormGraficos::*view;
    const char* name;
    QRect geometry;
    const char* title;
    const char* axisTitle;
    bool white; // otherwise the default window colour, without a back wall
    bool legend;
};
const ChartPlace kCharts[] = {
    {&TFormGraficos::DBChart1, "DBChart1", QRect(8, 36, 468, 282),
     "Índice de infestação predial (IIP) para Ae.aegypti em cada estrato do Município ",
     "Índice de infestação predial (IIP)", true, false},
    {&TFormGraficos::DBChart3, "DBChart3", QRect(484, 36, 468, 282),
     "Índice de Breteau (IB) para Ae.aegypti em cada estrato do Município", "Índice de Breteau (IB)", false,
     false},
    {&TFormGraficos::DBChart2, "DBChart2", QRect(8, 324, 944, 248),
     "                          Frequência percentual de criadouros positivos para Ae.aegypti em cada "
     "estrato do "
     "Município",
     "Frequência % ", true, true},
};

enum class Look { FlatGradient, Cylinder, Plain };

// The series: chart, name, column of the view, title (the legend's entry), colour and look.
struct SeriesPlace {
    Chart chart;
    const char* name;
    const char* column;
    const char* title;
    QColor colour;
    Look look;
};
const SeriesPlace kSeries[] = {
    {Chart1, "Series1", col::IIPaeg, "IIPaeg", QColor(0, 64, 64), Look::FlatGradient},
    {Chart3, "Series9", col::IBaeg, "IBaeg", QColor(0, 128, 192), Look::Cylinder},
    {Chart2, "Series2", col::A1, "A1", QColor(255, 0, 0), Look::Plain},
    {Chart2, "Series3", col::A2, "A2", QColor(0, 128, 0), Look::Plain},
    {Chart2, "Series4", col::B, "B", QColor(255, 204, 0), Look::Plain},
    {Chart2, "Series5", col::C, "C", QColor(0, 0, 255), Look::Plain},
    {Chart2, "Series6", col::D1, "D1", QColor(255, 0, 255), Look::Plain},
    {Chart2, "Series7", col::D2, "D2", QColor(128, 128, 128), Look::Plain},
    {Chart2, "Series8", col::E, "E", QColor(0, 160, 160), Look::Plain},
};

// Chart titles are drawn as rich text: the title's own characters ('<', blanks) are kept as they are.
QString titleHtml(const QString& title) {
    return QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(title.toHtmlEscaped());
}

const QString kClosedTitle =
    QStringLiteral("Índice de infestação predial (IIP) em cada estrato do Município");

QBrush seriesBrush(const SeriesPlace& s) {
    switch (s.look) {
    case Look::FlatGradient: {
        // Light at the top, the series colour at the foot of every bar.
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(0, 150, 150));
        g.setColorAt(1, s.colour);
        return g;
    }
    case Look::Cylinder: {
        // Shaded across each bar: dark edges, a highlight left of the middle.
        QLinearGradient g(0, 0, 1, 0);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, s.colour.darker(170));
        g.setColorAt(0.35, s.colour.lighter(150));
        g.setColorAt(0.6, s.colour);
        g.setColorAt(1, s.colour.darker(190));
        return g;
    }
    case Look::Plain:
        break;
    }
    return s.colour;
}

// Room between two strata's names under the bars, and between a bar and its value.
constexpr qreal kLabelGap = 4;

// The containers chart keeps each of its bars at least kMinBar pixels wide, the seven bars of a
// stratum taking kTypesGroup of its room: where the strata do not all fit, it shows as many as fit,
// its scroll bar moving along them.
constexpr qreal kMinBar = 3;
constexpr qreal kTypesGroup = 0.8;

QFont strataFont() {
    return look::tahoma(8);
}

QFont valueFont() {
    return look::tahoma(7);
}

// A text item the window draws on a chart, of one kind (its data 0).
QGraphicsSimpleTextItem* chartText(QChart* chart, const char* kind, const QFont& font) {
    auto* item = new QGraphicsSimpleTextItem(chart);
    item->setData(0, QLatin1String(kind));
    item->setFont(font);
    item->setZValue(10);
    return item;
}

// Keeps `count` text items of a kind, making or dropping the difference.
void keepTexts(QList<QGraphicsSimpleTextItem*>& items, qsizetype count, QChart* chart, const char* kind,
               const QFont& font) {
    while (items.size() > count)
        delete items.takeLast();
    while (items.size() < count)
        items << chartText(chart, kind, font);
}

} // namespace

// Tells the window when the shared index view was opened, closed or re-read.
class TFormGraficos::ViewLink : public store::DataLink {
public:
    explicit ViewLink(TFormGraficos& window) : window_(window) {}
    void activeChanged() override {
        if (window_.isVisible())
            window_.reload();
        else
            window_.stale_ = true;
    }

private:
    TFormGraficos& window_;
};

struct TFormGraficos::Parts {
    QChart* charts[3]{};
    QBarSeries* series[3]{};
    QBarCategoryAxis* strata[3]{};
    QValueAxis* values[3]{};
    QBarSet* sets[std::size(kSeries)]{};
    // Drawn by the window: the strata's names, the values over the bars (charts without a legend),
    // and "Nenhum estrato".
    QList<QGraphicsSimpleTextItem*> strataLabels[3];
    QList<QGraphicsSimpleTextItem*> valueLabels[3];
    QGraphicsSimpleTextItem* empty[3]{};
    // The strata the containers chart shows: `shown` of them from `first`.
    qsizetype first = 0;
    qsizetype shown = 0;
    bool fitting = false;
};

TFormGraficos::TFormGraficos() : chart1Title_(QString::fromUtf8(kCharts[Chart1].title)) {
    look::setupWindow(this, QStringLiteral("TFormGraficos"), QStringLiteral("Gráficos do Korva"), 960, 640,
                      look::moneyGreen());
}

void TFormGraficos::build() {
    buildLayout();
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpeedButton2Click(); }); });
    // A button already chosen does not filter again.
    const std::pair<QRadioButton*, void (TFormGraficos::*)()> radios[] = {
        {RadioButton1, &TFormGraficos::RadioButton1Click},
        {RadioButton2, &TFormGraficos::RadioButton2Click},
        {RadioButton3, &TFormGraficos::RadioButton3Click}};
    for (const auto& [radio, handler] : radios)
        connect(radio, &QRadioButton::toggled, this, [this, handler = handler](bool on) {
            if (on)
                runHandler([this, handler] { (this->*handler)(); });
        });
    viewLink_ = std::make_unique<ViewLink>(*this);
    dm().ADOQueryIndices->addLink(viewLink_.get());
}

TFormGraficos::~TFormGraficos() {
    if (forms().DataModule1 && viewLink_)
        dm().ADOQueryIndices->removeLink(viewLink_.get());
}

void TFormGraficos::buildLayout() {
    Label1 = look::label(this, QString(), 12, 8, look::tahoma(12, true));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, 936, 24);

    const int y = 600;
    RadioButton1 =
        new QRadioButton(QString::fromUtf8(results::riskClass(results::Risk::Low).chartChoice), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(16, y, 180, 22);
    RadioButton2 =
        new QRadioButton(QString::fromUtf8(results::riskClass(results::Risk::Medium).chartChoice), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(204, y, 180, 22);
    RadioButton3 =
        new QRadioButton(QString::fromUtf8(results::riskClass(results::Risk::High).chartChoice), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(392, y, 180, 22);
    SpeedButton2 = new SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Imprimir"),
                                   QStringLiteral("imprimir"));
    SpeedButton2->setGeometry(744, y - 8, 100, 38);
    SpeedButton1 = new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpeedButton1->setGeometry(852, y - 8, 100, 38);

    // Under the containers chart, while it cannot show every stratum.
    ScrollBarCriadouros = new QScrollBar(Qt::Horizontal, this);
    ScrollBarCriadouros->setObjectName(QStringLiteral("ScrollBarCriadouros"));
    ScrollBarCriadouros->setGeometry(8, 574, 944, 16);
    ScrollBarCriadouros->hide();
    connect(ScrollBarCriadouros, &QScrollBar::valueChanged, this, [this] {
        fitTypes();
        placeLabels(Chart2);
    });
}

// The charts are made when the window is first shown: building them takes a few milliseconds that
// the start-up need not spend.
void TFormGraficos::buildCharts() {
    if (parts_)
        return;
    parts_ = std::make_unique<Parts>();
    const QLocale locale = look::numberLocale();
    const QColor windowColour = QApplication::palette().color(QPalette::Window);
    for (int c = 0; c < 3; ++c) {
        const ChartPlace& place = kCharts[c];
        auto* chart = new QChart();
        chart->setTitle(titleHtml(QString::fromUtf8(place.title)));
        chart->setTitleFont(look::tahoma(8, true));
        chart->setBackgroundBrush(place.white ? QBrush(Qt::white) : QBrush(windowColour));
        chart->setBackgroundRoundness(0);
        chart->setPlotAreaBackgroundVisible(false);
        chart->setMargins(QMargins(4, 4, 4, 4));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setLocalizeNumbers(true);
        chart->setLocale(locale);
        chart->setAnimationOptions(QChart::NoAnimation);

        auto* series = new QBarSeries();
        series->setObjectName(QLatin1String(place.name) + QStringLiteral("Barras"));
        series->setBarWidth(c == Chart2 ? kTypesGroup : 0.4);
        chart->addSeries(series);

        auto* strata = new QBarCategoryAxis();
        strata->setTitleText(QStringLiteral("Estratos"));
        strata->setGridLineVisible(false);
        // The axis keeps the room of its labels, which the window draws itself: whole, and thinned
        // where the strata are too many for every name.
        strata->setLabelsColor(Qt::transparent);
        chart->addAxis(strata, Qt::AlignBottom);
        series->attachAxis(strata);
        auto* values = new QValueAxis();
        values->setTitleText(QString::fromUtf8(place.axisTitle));
        values->setGridLineVisible(false);
        values->setLabelFormat(QStringLiteral("%.1f"));
        chart->addAxis(values, Qt::AlignLeft);
        series->attachAxis(values);
        for (QAbstractAxis* axis :
             {static_cast<QAbstractAxis*>(strata), static_cast<QAbstractAxis*>(values)}) {
            axis->setTitleFont(look::tahoma(8, true));
            axis->setLabelsFont(look::tahoma(8));
        }

        parts_->empty[c] = chartText(chart, kEmptyNotice, look::tahoma(10, true));
        parts_->empty[c]->setText(QStringLiteral("Nenhum estrato"));
        parts_->empty[c]->hide();
        connect(chart, &QChart::plotAreaChanged, this, [this, c] {
            if (c == Chart2)
                fitTypes();
            placeLabels(c);
        });

        auto* view = new QChartView(chart, this);
        view->setObjectName(QLatin1String(place.name));
        view->setGeometry(place.geometry);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameStyle(QFrame::Box | QFrame::Plain);
        this->*place.view = view;
        parts_->charts[c] = chart;
        parts_->series[c] = series;
        parts_->strata[c] = strata;
        parts_->values[c] = values;
    }

    for (size_t i = 0; i < std::size(kSeries); ++i) {
        const SeriesPlace& s = kSeries[i];
        auto* set = new QBarSet(QString::fromUtf8(s.title));
        set->setObjectName(QLatin1String(s.name));
        set->setColor(s.colour);
        set->setBrush(seriesBrush(s));
        if (s.look == Look::Cylinder)
            set->setPen(Qt::NoPen);
        QBarSeries* series = parts_->series[s.chart];
        series->append(set);
        // Every bar tells its stratum and value when the pointer rests on it.
        connect(set, &QBarSet::hovered, this, [this, i](bool on, int index) {
            if (on)
                QToolTip::showText(QCursor::pos(), barText(static_cast<int>(i), index));
            else
                QToolTip::hideText();
        });
        parts_->sets[i] = set;
    }
    for (int c = 0; c < 3; ++c) {
        // The values over the bars are drawn by the window, never one over another.
        parts_->series[c]->setLabelsVisible(false);
        parts_->series[c]->setProperty("valueLabels", !kCharts[c].legend);
        QLegend* legend = parts_->charts[c]->legend();
        legend->setVisible(kCharts[c].legend);
        if (kCharts[c].legend) {
            legend->setAlignment(Qt::AlignRight);
            legend->setFont(look::tahoma(8));
            legend->setProperty("title", QStringLiteral("Criadouros"));
            // The legend's title sits above its entries.
            legend->setContentsMargins(8, 20, 8, 4);
            auto* title = new QGraphicsSimpleTextItem(QStringLiteral("Criadouros"), parts_->charts[c]);
            title->setFont(look::tahoma(8, true));
            connect(legend, &QGraphicsWidget::geometryChanged, this, [legend, title] {
                const QRectF g = legend->geometry();
                title->setPos(g.left() + (g.width() - title->boundingRect().width()) / 2, g.top() + 4);
            });
        }
    }
    parts_->charts[Chart1]->setTitle(titleHtml(chart1Title_));
    for (QChartView* view : {DBChart1, DBChart3, DBChart2})
        view->show();
}

void TFormGraficos::showCharts(const QString& note) {
    setWindowTitle(results::captionWithNote(QStringLiteral("Gráficos do Korva"), note));
    look::showWindow(this);
}

void TFormGraficos::showEvent(QShowEvent* event) {
    buildCharts();
    QWidget::showEvent(event);
    runHandler([this] { FormShow(); });
}

void TFormGraficos::FormShow() {
    RegistrationWindow& registration = *forms().FormCadastro;
    Label1->setText(registration.municipalityShown() + QStringLiteral(" - ") + registration.stateShown());
    if (stale_)
        reload();
}

// ---- Points

void TFormGraficos::reload() {
    const store::Cursor& view = *dm().ADOQueryIndices;
    if (!parts_)
        return; // drawn when first shown
    stale_ = false;
    if (!view.isOpen())
        return; // drawn again when it is opened
    const int n = view.rowCount();
    const int estrato = view.columnIndex(col::Estrato);

    // One group of bars per row of the view, in ascending order of the stratum.
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    QList<QVariant> keys(n);
    for (int r = 0; r < n; ++r)
        keys[r] = view.rowValue(r, estrato);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        if (keys[a].isNull() || keys[b].isNull())
            return keys[a].isNull() && !keys[b].isNull();
        return keys[a].toLongLong() < keys[b].toLongLong();
    });
    QStringList categories;
    for (int r : order) {
        QString category = keys[r].isNull() ? QStringLiteral("?") : QString::number(keys[r].toLongLong());
        // A stratum stored twice gets its own group.
        const QString base = category;
        for (int k = 2; categories.contains(category); ++k)
            category = QStringLiteral("%1 (%2)").arg(base).arg(k);
        categories << category;
    }

    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    for (size_t i = 0; i < std::size(kSeries); ++i) {
        const int column = view.columnIndex(QLatin1String(kSeries[i].column));
        QList<qreal> values;
        values.reserve(n);
        for (int r : order)
            values << view.rowValue(r, column).toDouble();
        QBarSet* set = parts_->sets[i];
        set->remove(0, set->count());
        set->append(values);
        for (qreal v : values) {
            low[kSeries[i].chart] = std::min(low[kSeries[i].chart], v);
            high[kSeries[i].chart] = std::max(high[kSeries[i].chart], v);
        }
    }
    categories_ = categories;
    for (int c = 0; c < 3; ++c) {
        parts_->strata[c]->setCategories(categories);
        // An axis left without categories keeps drawing its former ones, and its title out of place.
        parts_->strata[c]->setLabelsVisible(!categories.isEmpty());
        parts_->strata[c]->setLineVisible(!categories.isEmpty());
        parts_->strata[c]->setTitleVisible(!categories.isEmpty());
        // Room above the highest bar for its value; shares end at 100 %.
        const double top = c == Chart2 ? std::min(100.0, high[c]) : high[c] * 1.15;
        parts_->values[c]->setRange(low[c], top > 0 ? top : 1.0);
        parts_->values[c]->applyNiceNumbers();
        if (c == Chart2 && parts_->values[c]->max() > 100)
            parts_->values[c]->setMax(100);
        if (c == Chart2)
            fitTypes();

        QChart* chart = parts_->charts[c];
        keepTexts(parts_->strataLabels[c], categories.size(), chart, kStratumLabel, strataFont());
        for (qsizetype i = 0; i < categories.size(); ++i)
            parts_->strataLabels[c][i]->setText(categories[i]);
        const bool values = !kCharts[c].legend;
        keepTexts(parts_->valueLabels[c], values ? categories.size() : 0, chart, kValueLabel, valueFont());
        placeLabels(c);
    }
}

QString TFormGraficos::barText(int set, int index) const {
    if (!parts_ || set < 0 || set >= static_cast<int>(std::size(kSeries)) || index < 0 ||
        index >= categories_.size())
        return {};
    const QBarSet* bars = parts_->sets[set];
    return QStringLiteral("Estrato %1 - %2: %3")
        .arg(categories_[index], bars->label(), num::fixed(bars->at(index), 1));
}

// The strata the containers chart shows: every one while each bar is at least kMinBar wide,
// otherwise as many as fit from the scroll bar's position.
void TFormGraficos::fitTypes() {
    if (!parts_ || parts_->fitting)
        return;
    parts_->fitting = true;
    const qsizetype n = categories_.size();
    const qreal room = parts_->charts[Chart2]->plotArea().width() * kTypesGroup;
    const qsizetype types = parts_->series[Chart2]->count();
    const qsizetype fit = std::max<qsizetype>(1, static_cast<qsizetype>(room / (types * kMinBar)));
    const bool scrolls = n > fit && room > 0;
    {
        const QSignalBlocker quiet(ScrollBarCriadouros);
        ScrollBarCriadouros->setRange(0, scrolls ? static_cast<int>(n - fit) : 0);
        ScrollBarCriadouros->setPageStep(static_cast<int>(fit));
        ScrollBarCriadouros->setSingleStep(1);
    }
    ScrollBarCriadouros->setVisible(scrolls);
    parts_->first = scrolls ? ScrollBarCriadouros->value() : 0;
    parts_->shown = scrolls ? fit : n;
    if (n > 0)
        parts_->strata[Chart2]->setRange(categories_[parts_->first],
                                         categories_[parts_->first + parts_->shown - 1]);
    parts_->fitting = false;
}

// The strata's names under the bars, each whole: every one where they fit, otherwise every second,
// third ... (the others on hovering their bars), of the strata the chart shows. The values over the bars,
// each where it overlaps no value already placed (from the left), so that none is drawn over another. An
// empty chart says so in the middle of its plot.
void TFormGraficos::placeLabels(int c) {
    if (!parts_)
        return;
    QChart* chart = parts_->charts[c];
    QAbstractSeries* series = parts_->series[c];
    const QRectF plot = chart->plotArea();
    const qsizetype n = categories_.size();
    QGraphicsSimpleTextItem* empty = parts_->empty[c];
    empty->setVisible(n == 0);
    if (n == 0) {
        const QRectF box = empty->boundingRect();
        empty->setPos(plot.center() - box.center());
        return;
    }
    QList<QGraphicsSimpleTextItem*>& names = parts_->strataLabels[c];
    const bool part = c == Chart2 && parts_->shown > 0;
    const qsizetype from = part ? parts_->first : 0;
    const qsizetype shown = part ? parts_->shown : n;
    const QFontMetricsF strataMetrics(strataFont());
    qreal widest = 0;
    for (const QString& name : std::as_const(categories_))
        widest = std::max(widest, strataMetrics.horizontalAdvance(name));
    const qreal slot = plot.width() / static_cast<qreal>(shown);
    const qsizetype step = slot > 0 ? std::max<qsizetype>(1, std::ceil((widest + kLabelGap) / slot)) : n;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QGraphicsSimpleTextItem* name = names[i];
        const qreal x = chart->mapToPosition(QPointF(static_cast<qreal>(i), 0), series).x();
        name->setPos(x - name->boundingRect().width() / 2, plot.bottom() + kLabelGap);
        // Every step-th stratum, so that a name stays with its stratum as the chart scrolls.
        name->setVisible(i >= from && i < from + shown && i % step == 0);
    }

    QList<QGraphicsSimpleTextItem*>& values = parts_->valueLabels[c];
    if (values.isEmpty())
        return;
    const QBarSet* set = nullptr;
    for (size_t s = 0; s < std::size(kSeries); ++s)
        if (kSeries[s].chart == c)
            set = parts_->sets[s];
    qreal widestValue = 0;
    for (qsizetype i = 0; i < values.size() && set && i < set->count(); ++i) {
        values[i]->setText(num::fixed(set->at(static_cast<int>(i)), 1)); // as the statistics: "4,0"
        widestValue = std::max(widestValue, values[i]->boundingRect().width());
    }
    QList<QRectF> placed; // left to right
    for (qsizetype i = 0; i < values.size() && set && i < set->count(); ++i) {
        QGraphicsSimpleTextItem* value = values[i];
        const qreal v = set->at(static_cast<int>(i));
        const QPointF top = chart->mapToPosition(QPointF(static_cast<qreal>(i), v), series);
        const QRectF box = value->boundingRect();
        const QRectF at(top.x() - box.width() / 2, top.y() - box.height() - 2, box.width(), box.height());
        bool free = true;
        // Only values placed less than the widest value to the left can reach this one.
        for (qsizetype k = placed.size() - 1;
             k >= 0 && free && placed[k].left() + widestValue + 1 >= at.left(); --k)
            free = !placed[k].adjusted(-1, 0, 1, 0).intersects(at);
        value->setPos(at.topLeft());
        value->setVisible(free);
        if (free)
            placed << at;
    }
}

// ---- Risk classes

void TFormGraficos::filter(const QString& sql, const QString& title) {
    results::replaceStatement(*dm().ADOQueryIndices, sql);
    chart1Title_ = title;
    if (parts_)
        parts_->charts[Chart1]->setTitle(titleHtml(title));
}

void TFormGraficos::filterClass(results::Risk risk) {
    filter(results::riskQuery(risk), QString::fromUtf8(results::riskClass(risk).chartTitle));
}

void TFormGraficos::RadioButton1Click() {
    filterClass(results::Risk::Low);
}

void TFormGraficos::RadioButton2Click() {
    filterClass(results::Risk::Medium);
}

void TFormGraficos::RadioButton3Click() {
    filterClass(results::Risk::High);
}

void TFormGraficos::SpeedButton1Click() {
    filter(results::allIndicesQuery(), kClosedTitle);
    close();
}

// ---- Printing

void TFormGraficos::SpeedButton2Click() {
    // Printed for the municipality the work window names.
    forms().FormDadosGerais->ensureBuilt();
    forms().FormDadosGerais->requireRegistration();
    // The window's image: the heading and the three charts, without the five controls.
    const QList<QWidget*> controls{RadioButton1, RadioButton2, RadioButton3, SpeedButton2, SpeedButton1};
    for (QWidget* w : controls)
        w->hide();
    const QPixmap image = grab();
    for (QWidget* w : controls)
        w->show();

    output::printImage(
        image, windowTitle(),
        QStringLiteral("Nenhuma impressora está configurada. Os gráficos foram gravados no arquivo \"%1\"."));
}

} // namespace korva
