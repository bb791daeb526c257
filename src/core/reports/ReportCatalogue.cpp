// The seven reports of the project, each laid out on an A4 sheet. Places are millimetres from the
// band's left and top edge (the sheet's, for footers), sizes are points.

#include "core/reports/ReportDefinition.h"

#include "core/store/Columns.h"

#include <QPointF>

namespace korva::report {

// Width and height stay 0 because only rules and boxes use them.
Item text(double x, double y, const QString& text, double points, bool bold) {
    return {Item::Kind::Text, x, y, 0, 0, text, points, bold};
}
// The item's text holds a column name; the layout prints that column of the row being placed.
Item field(double x, double y, const QString& column, double points, bool bold) {
    return {Item::Kind::Field, x, y, 0, 0, column, points, bold};
}
// Sets indexValue, so the layout prints a whole-number value with one decimal; all other values
// print as stored.
Item indexField(double x, double y, const QString& column, double points) {
    Item item = field(x, y, column, points);
    item.indexValue = true;
    return item;
}
// The item's text holds the parameter name, which the layout looks up in the run's parameters.
Item parameter(double x, double y, const QString& name, double points, bool bold) {
    return {Item::Kind::Parameter, x, y, 0, 0, name, points, bold};
}
// Carries no text and is never bold; the layout fills in the number of pages made so far.
Item pageNumber(double x, double y, double points) {
    return {Item::Kind::PageNumber, x, y, 0, 0, QString(), points, false};
}
// A rule has a length only; its height stays 0.
Item rule(double x, double y, double width) {
    return {Item::Kind::Rule, x, y, width, 0, QString(), 0, false};
}
Item box(double x, double y, double width, double height) {
    return {Item::Kind::Box, x, y, width, height, QString(), 0, false};
}

// Orientation swaps the A4 sides: 297 × 210 mm in landscape, 210 × 297 mm in portrait.
QSizeF sheetSize(const ReportDef& report) {
    return report.landscape ? QSizeF(297.0, 210.0) : QSizeF(210.0, 297.0);
}

namespace {

const QString kBody = QStringLiteral("ORV  -  Tessaly ");
const QString kFooterText = QStringLiteral("ORV  -  Tessaly");

// The header every report starts with: body name, rule, product name, the boxes of municipality,
// state and period with their parameters, and the title.
struct HeaderPlaces {
    // x of the body name. The rule, the boxes and their parameters keep fixed places whatever this
    // is.
    double bodyX;
    // Top-left place of the product name, which header() always prints as "Korva" at 18 points,
    // bold.
    QPointF product;
    // Every report in this file passes its own r.title here.
    QString title;
    QPointF titleAt;
    double titlePoints = 14;
    bool lowBoxes = false;    // the lower, flatter boxes of the sample plan
    bool periodLabel = false; // "Período :" before the period
};

// Boxes come first in the item list, then the Municipio and UF parameters at y 24, then the
// period. The low layout always adds the "Período :" label; the tall layout adds it only when
// periodLabel is set. The body name, the rule, the product and the title are appended last.
Band header(double height, double regionWidth, const HeaderPlaces& p) {
    Band band{height, {}};
    auto& items = band.items;
    if (p.lowBoxes) {
        items << box(1.8, 22.0, 74.0, 9.2) << box(76.9, 22.0, 16.2, 9.2) << box(94.1, 22.0, 102.0, 9.2);
        items << parameter(4.0, 24.0, QStringLiteral("Municipio"), 12, true)
              << parameter(79.0, 24.0, QStringLiteral("UF"), 12, true)
              << text(96.3, 24.0, QStringLiteral("Período :"), 12, true)
              << parameter(115.0, 24.0, QStringLiteral("Periodo"), 12);
    } else {
        items << box(2.8, 18.7, 74.5, 15.5) << box(78.0, 18.7, 16.9, 15.5) << box(95.6, 18.7, 102.7, 15.5);
        items << parameter(4.0, 24.0, QStringLiteral("Municipio"), 12, true)
              << parameter(82.9, 24.0, QStringLiteral("UF"), 12, true);
        if (p.periodLabel)
            items << text(98.1, 24.0, QStringLiteral("Período :"), 12, true);
        items << parameter(118.5, 24.0, QStringLiteral("Periodo"), 12);
    }
    // The rule spans the region less 1 mm on each side. For example, Report1's region is 200.4 mm
    // wide, so its rule runs 198.4 mm from x 1.0.
    items << text(p.bodyX, 0.0, kBody, 10, true) << rule(1.0, 4.2, regionWidth - 2.0)
          << text(p.product.x(), p.product.y(), QStringLiteral("Korva"), 18, true)
          << text(p.titleAt.x(), p.titleAt.y(), p.title, p.titlePoints, true);
    return band;
}

// All places are sheet coordinates. A ruleWidth of 0 or less omits the rule, as Report6 does. The
// footer text and the page number are always added, both at 10 points.
QList<Item> footer(QPointF ruleAt, double ruleWidth, QPointF textAt, QPointF pageAt, bool boldText = false) {
    QList<Item> items;
    if (ruleWidth > 0)
        items << rule(ruleAt.x(), ruleAt.y(), ruleWidth);
    items << text(textAt.x(), textAt.y(), kFooterText, 10, boldText)
          << pageNumber(pageAt.x(), pageAt.y(), 10);
    return items;
}

// Label and value of one line of a record.
struct Line {
    double y;
    // Labels and names are stored as UTF-8 C strings and converted with QString::fromUtf8 when the
    // items are built.
    const char* label;
    const char* name; // column or parameter
};

ReportDef report1() {
    ReportDef r;
    r.name = QStringLiteral("Report1");
    r.title = QStringLiteral("Plano  Amostral");
    r.region = {4.6, 2.8, 200.4, 272.7};
    // HeaderPlaces fields in order: bodyX, product, title, titleAt, titlePoints, lowBoxes,
    // periodLabel. The trailing true, true selects the low boxes with their "Período :" label.
    r.header = header(45.3, r.region.width(), {0.7, {87.4, 8.1}, r.title, {78.6, 37.4}, 14, true, true});
    Band detail{61.9, {}};
    // The stratum line is underlined by a 53.3 mm rule just below its text.
    detail.items << text(3.2, 2.1, QStringLiteral("Estrato  :"), 12, true)
                 << field(23.0, 2.1, col::Estrato, 12) << rule(3.2, 7.4, 53.3);
    static const Line lines[] = {
        {13.8, "N° de imóveis no estrato :", col::NumeroDeImoveisNoEstrato},
        {18.8, "Tamanho da amostra :", col::TamanhoDaAmostra},
        {23.8, "N° de quarteirões no estrato :", col::NumeroDeQuarteiroesNoEstrato},
        {28.8, "Estimativa de imóveis por quarteirão :", col::EstimativaDeImoveisPorQuart},
        {33.8, "Quarteirões que comporão a amostra :", col::QuartQueComporaoAmostra},
        {38.8, "Percentual de quarteirões amostrados :", col::PercentualDeQuartAmostrado},
        {43.8, "Intervalo de quarteirões :", col::IntervaloDeQuart},
        {48.8, "Quarteirão inicial :", col::QuartInicial},
    };
    // Each line becomes a bold label at x 2.8 and the matching column's value at x 71.8, both on
    // the same y. This block prints once per stratum row.
    for (const Line& l : lines)
        detail.items << text(2.8, l.y, QString::fromUtf8(l.label), 10, true)
                     << field(71.8, l.y, QString::fromUtf8(l.name), 10);
    r.detail = detail;
    r.footer = footer({4.6, 276.6}, 200.0, {4.6, 278.3}, {177.8, 278.0});
    r.dataView = QStringLiteral("DataView3");
    return r;
}

ReportDef report2() {
    ReportDef r;
    r.name = QStringLiteral("Report2");
    r.title = QStringLiteral("Planejamento  de  necessidades");
    r.region = {4.6, 2.8, 200.4, 269.5};
    // false, true selects the tall boxes with the "Período :" label.
    r.header = header(55.2, r.region.width(), {0.3, {87.4, 8.1}, r.title, {6.0, 38.8}, 14, false, true});
    // This extra rule under the title is appended after the shared header items.
    r.header.items << rule(7.1, 46.6, 94.2);
    Band detail{97.8, {}};
    static const Line lines[] = {
        {1.0, "Quantidade de estratos a levantar :", col::QuantEstratosALevantar},
        {8.0, "Soma dos imóveis a trabalhar :", col::SomaDosImoveisATrabalhar},
        {15.0, "Rendimento imóveis/homem/dia :", col::RendImoveisHomenDia},
        {22.0, "Exame larva/hora/técnico :", col::ExameLarvaHoraTecnico},
        {29.0, "Média larvas/tubito :", col::MediaLarvasTubito},
        {36.0, "Horas de trabalho :", col::HorasDeTrabalho},
        {43.0, "Dias previstos :", col::DiasPrevistos},
        {50.0, "Servidores necessários :", col::ServidoresNecessarios},
        {57.0, "Supervisores :", col::Supervisores},
        {64.0, "Rendimento tubitos/hora/técnico :", col::RendTubitosHoraTecnico},
        {71.0, "Tubitos dia/técnico :", col::TubitosDiasTecnicos},
        {78.0, "Técnicos necessários :", col::TecnicosNecessarios},
        {85.0, "Boletins diários campo/lab :", col::BolDiarioCampoLab},
        {92.0, "Número de tubitos :", col::NumTubitos},
    };
    for (const Line& l : lines)
        detail.items << text(6.0, l.y, QString::fromUtf8(l.label), 10, true)
                     << field(74.0, l.y, QString::fromUtf8(l.name), 10);
    r.detail = detail;
    r.dataView = QStringLiteral("DataView4"); // no footer
    return r;
}

// A two-level column heading over a one-line detail band: group headings underlined by a rule,
// column headings below them, and the value of each column under its heading.
struct Group {
    const char* heading; // nullptr: a column without a group
    double x;
    double ruleX;
    double ruleWidth;
};
struct Column {
    int group; // index into the groups, -1 for none
    const char* heading;
    double headingX;
    const char* column;
    double valueX;
};

// Group headings go into the header at y 48, with their rules at y 53; column headings go in at y
// 56. The detail band is replaced whole by one field per column, all at y 1 within the band.
void columnHeading(ReportDef& r, const QList<Group>& groups, const QList<Column>& columns,
                   double detailHeight) {
    for (const Group& g : groups)
        r.header.items << text(g.x, 48.0, QString::fromUtf8(g.heading), 10)
                       << rule(g.ruleX, 53.0, g.ruleWidth);
    Band detail{detailHeight, {}};
    for (const Column& c : columns) {
        r.header.items << text(c.headingX, 56.0, QString::fromUtf8(c.heading), 10);
        detail.items << field(c.valueX, 1.0, QString::fromUtf8(c.column), 10);
    }
    r.detail = detail;
}

ReportDef report3() {
    ReportDef r;
    r.name = QStringLiteral("Report3");
    r.title = QStringLiteral("Consolidação  de   dados");
    r.landscape = true;
    r.region = {4.2, 2.8, 287.5, 185.9};
    // The last three HeaderPlaces fields keep their defaults: a 14-point title and the tall boxes
    // without the "Período :" label.
    r.header = header(62.6, r.region.width(), {0.3, {133.7, 7.0}, r.title, {114.3, 36.6}});
    const QList<Group> groups{
        {"Imóveis", 26.9, 21.2, 25.4},
        {"Ae.aegypti", 61.8, 59.3, 25.4},
        {"Ae.albopictus", 102.7, 99.2, 32.5},
        {"Criadouros de Ae. aegypti", 189.8, 150.0, 123.8},
    };
    const QList<Column> columns{
        {-1, "Estrato", 2.5, col::Estrato, 1.8},
        {0, "Prog.", 20.5, col::ImoveisProgramados, 20.1},
        {0, "Insp.", 40.2, col::ImoveisInspecionados, 39.5},
        {1, "TB", 57.2, col::ImoveisComAegTB, 56.8},
        {1, "Outros", 75.8, col::ImoveisComAegOutros, 75.5},
        {2, "TB", 98.8, col::ImoveisComAlbTB, 98.5},
        {2, "Outros", 121.4, col::ImoveisComAlbOutros, 121.4},
        {3, "A1", 149.2, col::DepositoAegA1, 148.9},
        {3, "A2", 173.0, col::DepositoAegA2, 171.8},
        {3, "B", 196.9, col::DepositoAegB, 196.8},
        {3, "C", 213.1, col::DepositoAegC, 212.4},
        {3, "D1", 229.0, col::DepositoAegD1, 228.0},
        {3, "D2", 246.9, col::DepositoAegD2, 247.3},
        {3, "E", 268.5, col::DepositoAegE, 267.5},
    };
    // A 5.1 mm detail band holds one line of values per stratum row.
    columnHeading(r, groups, columns, 5.1);
    // A full-width rule under the column headings closes the header; it is added after
    // columnHeading so it follows the headings in the item list.
    r.header.items << rule(2.5, 60.3, 281.5);
    // boldText true: this is the only report in the catalogue whose footer text is bold.
    r.footer = footer({5.3, 190.5}, 284.4, {5.6, 191.0}, {256.1, 191.0}, true);
    r.dataView = QStringLiteral("DataView5");
    return r;
}

ReportDef report4() {
    ReportDef r;
    r.name = QStringLiteral("Report4");
    r.title = QStringLiteral("Índices");
    r.landscape = true;
    r.region = {4.9, 2.5, 287.5, 184.5};
    // Same header defaults as Report3, with the title moved to x 134.8.
    r.header = header(62.9, r.region.width(), {0.3, {133.7, 7.0}, r.title, {134.8, 36.6}});
    const QList<Group> groups{
        {"Imóveis", 24.1, 18.4, 25.4},           {"Ae.aegypti (%)", 49.4, 47.2, 26.8},
        {"Ae.albopictus (%)", 78.7, 78.4, 31.4}, {"IIP (%)", 142.5, 137.6, 19.8},
        {"IB (%)", 165.8, 160.9, 18.7},          {"ITR (Ae.aegypti [%])", 214.2, 185.2, 98.4},
    };
    const QList<Column> columns{
        {-1, "Estrato", 2.5, col::Estrato, 2.5},
        {0, "Prog.", 20.5, col::ImoveisProgramados, 20.2},
        {0, "Insp.", 34.9, col::ImoveisInspecionados, 35.0},
        {1, "TB", 48.0, col::ImoveisComAegTB, 48.8},
        {1, "Outros", 61.7, col::ImoveisComAegOutros, 62.8},
        {2, "TB", 79.8, col::ImoveisComAlbTB, 79.8},
        {2, "Outros", 92.5, col::ImoveisComAlbOutros, 93.2},
        {-1, "%  de  Perda", 111.5, col::PerdaNaAmostra, 111.5},
        {3, "aeg.", 138.0, col::IIPaeg, 137.6},
        {3, "alb.", 151.0, col::IIPalb, 151.4},
        {4, "aeg.", 161.2, col::IBaeg, 163.1},
        {4, "alb.", 174.3, col::IBalb, 174.3},
        {5, "A1", 186.0, col::A1, 186.7},
        {5, "A2", 199.1, col::A2, 198.3},
        {5, "B", 214.2, col::B, 214.2},
        {5, "C", 227.6, col::C, 227.2},
        {5, "D1", 242.6, col::D1, 243.1},
        {5, "D2", 256.9, col::D2, 256.9},
        {5, "E", 270.9, col::E, 271.0},
    };
    // The detail band is 5.8 mm high, slightly taller than Report3's.
    columnHeading(r, groups, columns, 5.8);
    // Like Report3, the closing rule is appended after the column headings.
    r.header.items << rule(2.1, 61.4, 281.5);
    r.footer = footer({4.9, 188.0}, 286.1, {5.3, 190.0}, {264.2, 190.0});
    r.dataView = QStringLiteral("DataView6");
    return r;
}

// A section heading of the statistics and summary reports, underlined a little below.
void section(Band& band, double x, double y, const char* heading, double points, double ruleY,
             double ruleWidth) {
    // The rule starts at the heading's x. ruleY is passed in rather than derived from the point
    // size.
    band.items << text(x, y, QString::fromUtf8(heading), points, true) << rule(x, ruleY, ruleWidth);
}

// Has no detail band and no dataView, so it reads no rows. Everything sits in a 257 mm header, and
// every value is a parameter.
ReportDef report5() {
    ReportDef r;
    r.name = QStringLiteral("Report5");
    r.title = QStringLiteral("Estatística");
    r.region = {4.9, 2.5, 201.1, 270.2};
    r.header = header(257.0, r.region.width(), {0.3, {88.5, 7.0}, r.title, {85.0, 39.1}});
    // band is a reference to r.header, so the sections and values below are appended to the header
    // itself.
    Band& band = r.header;
    // All four section rules share this length.
    constexpr double kSectionRule = 180.0;
    section(band, 1.6, 53.3, "Ìndice de Infestação Predial (IIP)", 11, 58.6, kSectionRule);
    section(band, 2.0, 110.4, "Índice de Breteau (IB)", 11, 115.4, kSectionRule);
    section(band, 2.0, 162.5, "Situação dos estratos", 11, 167.6, kSectionRule);
    section(band, 2.0, 205.9, "Situação do Município", 11, 210.6, kSectionRule);
    struct Value {
        double y;
        const char* label;
        const char* name;
        double x;
    };
    static const Value values[] = {
        {65.2, "Índice de Infestação Predial do Município :", "IIPMun", 81.8},
        {73.4, "Média :", "MediaIIP", 52.5},
        {80.4, "Variância :", "VarianciaIIP", 52.5},
        {87.8, "Desvio Padrâo :", "DPIIP", 52.5},
        {95.6, "Coeficiente de Variação :", "CVIIP", 52.5},
        {119.9, "Índice de Breteau do Município :", "IBMun", 63.8},
        {127.4, "Média :", "MediaIB", 53.0},
        {134.4, "Variância :", "VarianciaIB", 53.0},
        {141.8, "Desvio Padrâo :", "DPIB", 53.0},
        {149.6, "Coeficiente de Variação :", "CVIB", 53.0},
        {172.5, "N° de estratos com baixo risco :", "BaixoRisco", 65.8},
        {180.6, "N° de estratos com médio risco :", "MedioRisco", 65.8},
        {189.8, "N° de estratos com alto risco :", "AltoRisco", 65.8},
    };
    // Labels sit at x 2.0, and each value has its own x. For example, the long municipal IIP label
    // puts its value at 81.8, while "Média :" puts its value at 52.5.
    for (const Value& v : values)
        band.items << text(2.0, v.y, QString::fromUtf8(v.label), 10, true)
                   << parameter(v.x, v.y, QString::fromUtf8(v.name), 10);
    // The municipality's situation prints alone under its section, without a label, at 14 points
    // bold.
    band.items << parameter(2.0, 215.9, QStringLiteral("SituacaoMun"), 14, true);
    r.footer = footer({5.6, 274.1}, 197.9, {6.0, 275.9}, {175.3, 275.9});
    return r;
}

// Also has no detail band, but it does have a dataView. Its fields therefore read the first row of
// DataView7, because the layout places a detail-less header with row 0.
ReportDef report6() {
    ReportDef r;
    r.name = QStringLiteral("Report6");
    r.title = QStringLiteral("Consolidado geral do Município");
    r.region = {4.5, 2.8, 200.4, 270.6};
    // The 12-point title is smaller than the default 14. The boxes are tall, with no "Período :"
    // label.
    r.header = header(256.3, r.region.width(), {0.3, {88.5, 7.0}, r.title, {66.0, 40.2}, 12});
    Band& band = r.header;
    constexpr double kSectionRule = 100.0;
    section(band, 11.4, 47.7, "Índices", 10, 51.9, kSectionRule);
    // indexField makes whole-number IIP and IB values print with one decimal, as the statistics
    // report prints them.
    band.items << text(11.1, 54.9, QStringLiteral("IIP - "), 10, true) << indexField(20.2, 54.9, col::IIP, 10)
               << text(11.4, 62.0, QStringLiteral("IB - "), 10, true) << indexField(20.2, 62.0, col::IB, 10);
    // Two columns of values under their underlined headings.
    struct Row {
        double y;
        const char* label;
        const char* number;
        const char* percent;
    };
    // Each table adds two bold headings, underlined at underY by rules 16 mm and 20 mm long. It
    // then adds one row per entry: a label at x 11.7 and two fields. The value x positions are
    // passed separately from the heading places.
    auto table = [&band](double underY, const char* numberHead, QPointF numberAt, const char* percentHead,
                         QPointF percentAt, double numberX, double percentX,
                         std::initializer_list<Row> rows) {
        band.items << text(numberAt.x(), numberAt.y(), QString::fromUtf8(numberHead), 10, true)
                   << rule(numberAt.x(), underY, 16.0)
                   << text(percentAt.x(), percentAt.y(), QString::fromUtf8(percentHead), 10, true)
                   << rule(percentAt.x(), underY, 20.0);
        for (const Row& row : rows)
            band.items << text(11.7, row.y, QString::fromUtf8(row.label), 10)
                       << field(numberX, row.y, QString::fromUtf8(row.number), 10)
                       << field(percentX, row.y, QString::fromUtf8(row.percent), 10);
    };
    section(band, 12.1, 72.0, "N° e percentual de estratos em faixas de IIP", 10, 76.2, kSectionRule);
    // For example, the stratum table underlines its headings at y 82.5, then prints three rows at
    // y 85.3, 92.7 and 100.2, with numbers at x 53.6 and percentages at x 85.7.
    table(82.5, "Numero", {54.0, 78.3}, "Percentual", {86.1, 77.9}, 53.6, 85.7,
          {{85.3, "Estratos <= 0,9 - ", col::OrvEstratosBaixoRisco, col::OrvPercentBaixoRisco},
           {92.7, "1=< Estratos <=3,9 - ", col::OrvEstratosMedioRisco, col::OrvPercentMedioRisco},
           {100.2, "Estratos >= 4,0 - ", col::OrvEstratosAltoRisco, col::OrvPercentAltoRisco}});
    section(band, 11.7, 112.5, "N° e percentual de criadouros", 10, 116.8, kSectionRule);
    table(123.1, "Número", {54.1, 118.9}, "Percentual", {86.5, 118.5}, 54.4, 87.3,
          {{125.3, "A1 -", col::OrvDepositoA1, col::OrvPercentDepA1},
           {133.7, "A2 - ", col::OrvDepositoA2, col::OrvPercentDepA2},
           {140.8, "B - ", col::OrvDepositoB, col::OrvPercentDepB},
           {148.2, "C - ", col::OrvDepositoC, col::OrvPercentDepC},
           {155.9, "D1 - ", col::OrvDepositoD1, col::OrvPercentDepD1},
           {164.0, "D2 - ", col::OrvDepositoD2, col::OrvPercentDepD2},
           {171.1, "E - ", col::OrvDepositoE, col::OrvPercentDepE}});
    // A ruleWidth of 0 drops the footer rule; the first point is then not read.
    r.footer = footer({}, 0, {6.0, 275.9}, {175.3, 275.9});
    r.dataView = QStringLiteral("DataView7");
    return r;
}

// The precision of the indices: a line per stratum, then the municipality's, over the rows the
// "Precisão" sub-tab shows (the data view is given those rows when the report runs).
ReportDef report7() {
    ReportDef r;
    r.name = QStringLiteral("Report7");
    r.title = QStringLiteral("Precisão dos índices");
    r.landscape = true;
    r.region = {4.9, 2.5, 287.5, 184.5};
    r.header = header(62.9, r.region.width(), {0.3, {133.7, 7.0}, r.title, {116.0, 36.6}});
    // An 8-point note under the title, at y 43.2.
    r.header.items << text(
        2.5, 43.2,
        QStringLiteral("Entre parênteses, o intervalo de confiança de 95 % (IC 95 %) de cada "
                       "índice. Classe incerta: o intervalo do IIP de Ae. aegypti alcança "
                       "outra classe de risco."),
        8);
    struct Heading {
        const char* text;
        double x;
        double ruleWidth; // 0: no rule under it
    };
    // Each rule starts at its heading's x, unlike columnHeading, which places its rules
    // separately. The headings are 9 points.
    static const Heading groups[] = {
        {"Quarteirões", 20.0, 35.0},
        {"Imóveis", 56.0, 27.0},
        {"Ae. aegypti (IC 95 %)", 120.0, 56.0},
        {"Ae. albopictus (IC 95 %)", 178.0, 56.0},
        {"IIP Ae. aegypti", 237.0, 33.0},
    };
    for (const Heading& g : groups)
        r.header.items << text(g.x, 48.0, QString::fromUtf8(g.text), 9) << rule(g.x, 53.0, g.ruleWidth);
    struct Value {
        const char* heading;
        const char* field;
        double x;
    };
    // A heading and its value share one x, so each value sits straight under its heading.
    static const Value values[] = {
        {"Estrato", "Estrato", 2.5},
        {"no estrato", "QuarteiroesNoEstrato", 20.0},
        {"com result.", "Quarteiroes", 37.5},
        {"Prog.", "ImoveisProgramados", 56.0},
        {"Insp.", "ImoveisInspecionados", 70.0},
        {"Classe de risco", "Classe", 85.0},
        {"IIP (%)", "IIPaeg", 120.0},
        {"IB", "IBaeg", 149.0},
        {"IIP (%)", "IIPalb", 178.0},
        {"IB", "IBalb", 207.0},
        {"Ef. desenho", "EfeitoDesenho", 237.0},
        {"CV (%)", "CV", 257.0},
    };
    // One 5.8 mm line per row of the precision view.
    Band detail{5.8, {}};
    for (const Value& v : values) {
        r.header.items << text(v.x, 56.0, QString::fromUtf8(v.heading), 9);
        detail.items << field(v.x, 1.0, QString::fromUtf8(v.field), 9);
    }
    r.header.items << rule(2.1, 61.4, 281.5);
    r.detail = detail;
    r.footer = footer({4.9, 188.0}, 286.1, {5.3, 190.0}, {264.2, 190.0});
    // kPrecisionView is not among dataViews(), so dataViewCursor returns an empty string for it,
    // and its rows must be supplied when the report runs.
    r.dataView = QString::fromUtf8(kPrecisionView);
    return r;
}

} // namespace

// Built on first call and kept as a static. findReport hands out pointers into this list, which
// stay valid because the list is const.
const QList<ReportDef>& catalogue() {
    static const QList<ReportDef> reports{report1(), report2(), report3(), report4(),
                                          report5(), report6(), report7()};
    return reports;
}

// A linear search by exact, case-sensitive name; the first match wins.
const ReportDef* findReport(const QString& name) {
    for (const ReportDef& r : catalogue())
        if (r.name == name)
            return &r;
    return nullptr;
}

// Pairs of data view name and cursor object name, listed in view order.
const QList<std::pair<QString, QString>>& dataViews() {
    static const QList<std::pair<QString, QString>> views{
        {QStringLiteral("DataView1"), QStringLiteral("ADOTableCadastro")},
        {QStringLiteral("DataView2"), QStringLiteral("ADOTableDefQuart")},
        {QStringLiteral("DataView3"), QStringLiteral("ADOTablePlanoAmostral")},
        {QStringLiteral("DataView4"), QStringLiteral("ADOTableNecessidades")},
        {QStringLiteral("DataView5"), QStringLiteral("ADOTableConsolidado")},
        {QStringLiteral("DataView6"), QStringLiteral("ADOQueryIndices")},
        {QStringLiteral("DataView7"), QStringLiteral("ADOQueryORV")},
    };
    return views;
}

// Returns an empty string when no view has that name, for example kPrecisionView.
QString dataViewCursor(const QString& dataView) {
    for (const auto& [view, cursor] : dataViews())
        if (view == dataView)
            return cursor;
    return {};
}

} // namespace korva::report
