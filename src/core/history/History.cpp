/*
 * Turns the stored results of the current survey into what the history keeps, and lays that out as
 * rows of the two history tables. prepareArchive checks, in a fixed order, that totals and strata
 * exist, that a registration identifies the survey and that the calculation is current; only then
 * does it build an Archive from summarize and strataRows. historicoRow and estratoRow write an
 * Archive in each table's declared column order through RowBuilder. sameFigures rebuilds those
 * rows with number 0 and an empty date and compares them with stored rows, skipping the
 * identifying columns. surveyLabels and placeValueLabels serve the trend chart: its axis names,
 * and value labels placed so that none overlaps another.
 */
#include "core/history/History.h"

#include "core/numbers/NumberText.h"
#include "core/store/Columns.h"
#include "core/store/Schema.h"
#include "core/survey/Statistics.h"

#include <QHash>
#include <algorithm>

namespace korva::history {

namespace {

// A number text as the value its floating column stores; an empty text stores nothing.
QVariant floatingOf(const QString& text) {
    // A text of spaces alone stores nothing instead of being parsed.
    if (text.trimmed().isEmpty())
        return {};
    return QVariant(static_cast<double>(num::parseFloat(text)));
}

// A text column: nothing for an empty text.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant wholeOf(long long value) {
    return QVariant(static_cast<qlonglong>(value));
}

// An empty text is stored as nothing.
bool blank(const QVariant& v) {
    // Null and an empty QString count alike, so a text column read back as null matches a freshly
    // built empty text.
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Two blanks are equal and one blank is never equal to a value. A text on either side compares as
// text; otherwise the values compare as doubles, so a stored whole 5 matches a built 5.0.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (blank(a) || blank(b))
        return blank(a) && blank(b);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

const store::TableDef& historicoTable() {
    // The schema must declare Historico: the pointer findTable returns is used without a check.
    return *store::findTable(table::Historico);
}

const store::TableDef& estratosTable() {
    return *store::findTable(table::HistoricoEstratos);
}

// Columns of a Historico row that identify it rather than hold its figures.
bool identifiesSurvey(const QString& column) {
    // sameFigures ignores these columns, so a survey archived under another number or on another
    // day still counts as having the same figures.
    return column == QLatin1String(col::Levantamento) || column == QLatin1String(col::DataArquivamento);
}

// The strata of each risk class, low to high: their count and their share of all strata.
constexpr const char* kClassCounts[] = {col::EstratosBaixoRisco, col::EstratosMedioRisco,
                                        col::EstratosAltoRisco};
// Indexed like kClassCounts and Summary::classShares: index 0 is low risk, 2 is high.
constexpr const char* kClassShares[] = {col::PercentBaixoRisco, col::PercentMedioRisco,
                                        col::PercentAltoRisco};
// The positive containers of each type, A1 to E (their shares are kPercentContainers).
constexpr std::array<const char*, results::kContainerTypes> kContainers{
    col::DepositoA1, col::DepositoA2, col::DepositoB, col::DepositoC,
    col::DepositoD1, col::DepositoD2, col::DepositoE};

// A row of `table` in its declared column order, each value put in the column it names.
class RowBuilder {
public:
    // The row starts with one null QVariant per column, so any column never set is stored as
    // nothing.
    explicit RowBuilder(const store::TableDef& table) : table_(table), row_(table.columns.size()) {}
    RowBuilder& set(const char* column, const QVariant& value) {
        // Calls may come in any order; setting a column twice keeps the later value.
        row_[table_.columnIndex(QString::fromUtf8(column))] = value;
        return *this;
    }
    QList<QVariant> row() const { return row_; }

private:
    const store::TableDef& table_;
    QList<QVariant> row_;
};

// Whether two rows of `table` hold the same values, the columns `ignored` apart.
bool sameRow(const store::TableDef& table, const QList<QVariant>& a, const QList<QVariant>& b,
             bool (*ignored)(const QString&)) {
    // A row whose length differs from the table's column count is never the same.
    if (a.size() != table.columns.size() || b.size() != table.columns.size())
        return false;
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        if (!ignored(table.columns[c].name) && !sameValue(a[c], b[c]))
            return false;
    return true;
}

} // namespace

// Municipalities compare by code alone, not by name or state; year and period compare trimmed, so
// trailing spaces do not make a different survey.
bool Identification::sameSurvey(const Identification& other) const {
    return code == other.code && year.trimmed() == other.year.trimmed() &&
           period.trimmed() == other.period.trimmed();
}

QString Identification::place() const {
    return municipality + QStringLiteral(" - ") + state;
}

// ---- The figures kept

QString uncertainText(std::optional<bool> uncertain) {
    // No value gives an empty text, which textOrNull later stores as null.
    if (!uncertain)
        return {};
    return *uncertain ? QStringLiteral("Sim") : QStringLiteral("Não");
}

Precision precisionOf(const results::LevelPrecision& level) {
    // A level that cannot be estimated keeps every text empty.
    if (!level.estimable)
        return {};
    const results::EstimateTexts iip = results::estimateTexts(level.houseAeg);
    const results::EstimateTexts ib = results::estimateTexts(level.breteauAeg);
    return {{iip.lower, iip.upper}, {ib.lower, ib.upper}, uncertainText(level.uncertain)};
}

Summary summarize(const StoredResults& stored) {
    Summary out;
    // Counts come from the totals row when there is one; the indices, situation and class figures
    // below come from results::summarize whether or not it exists.
    if (stored.totals) {
        out.programmed = stored.totals->programmed.toLongLong();
        out.inspected = stored.totals->inspected.toLongLong();
        for (int i = 0; i < results::kContainerTypes; ++i)
            out.containers[i] = stored.totals->containers[i].toLongLong();
        out.containerTotal = stored.totals->containerTotal.toLongLong();
    }
    const results::MunicipalSummary municipal = results::summarize(stored);
    out.strata = municipal.strata;
    out.iip = municipal.iip;
    out.ib = municipal.ib;
    out.situation = municipal.situation ? results::riskCaption(*municipal.situation) : QString();
    // The class counts are kept as texts; historicoRow turns them back into wholes with
    // toLongLong.
    for (size_t i = 0; i < out.classCounts.size(); ++i)
        out.classCounts[i] = QString::number(municipal.classCounts[i]);
    out.classShares = municipal.classShares;
    if (stored.shares)
        out.containerShares = *stored.shares;
    // Without stored precision, the municipal precision stays all empty.
    if (stored.precision)
        out.precision = precisionOf(stored.precision->municipality);
    return out;
}

QList<StratumRow> strataRows(const StoredResults& stored) {
    QList<StratumRow> out;
    out.reserve(stored.indices.size());
    for (const StoredIndex& row : stored.indices) {
        StratumRow s;
        s.stratum = row.stratum.toLongLong();
        s.programmed = row.programmed.toLongLong();
        s.inspected = row.column(col::ImoveisInspecionados).toLongLong();
        s.iipAeg = row.column(col::IIPaeg).toDouble();
        s.ibAeg = row.column(col::IBaeg).toDouble();
        s.iipAlb = row.column(col::IIPalb).toDouble();
        s.ibAlb = row.column(col::IBalb).toDouble();
        // The first precision level whose key matches the row's is used; with no match the
        // stratum's precision stays empty.
        if (stored.precision)
            for (const results::LevelPrecision& level : stored.precision->strata)
                if (level.key == row.key) {
                    s.precision = precisionOf(level);
                    break;
                }
        out.append(s);
    }
    // stable_sort keeps rows that share a stratum number in the order they were read, e.g. two
    // rows numbered 3 stay as stored.
    std::stable_sort(out.begin(), out.end(),
                     [](const StratumRow& a, const StratumRow& b) { return a.stratum < b.stratum; });
    return out;
}

Preparation prepareArchive(const StoredResults& stored) {
    Preparation out;
    // Set before any refusal, so the caller can tell results that exist but were refused from none
    // at all.
    out.calculated = stored.totals.has_value() && !stored.consolidado.isEmpty();
    // The checks run in this order, so a survey lacking both totals and a registration is refused
    // for its totals.
    if (!stored.totals) {
        out.refusal = QStringLiteral("Os resultados deste levantamento ainda não foram calculados: pressione "
                                     "\"Cálculo\" na aba \"Consolidado\" antes de arquivá-lo.");
        return out;
    }
    if (stored.consolidado.isEmpty()) {
        out.refusal =
            QStringLiteral("O levantamento atual não tem estratos: não há resultados para arquivar.");
        return out;
    }
    if (!stored.id) {
        // incompleteRegistration decides whether the refusal asks for the registration to be
        // completed or says there is none.
        out.refusal =
            stored.incompleteRegistration
                ? QStringLiteral("O cadastro do município está incompleto (falta o nome ou o código "
                                 "do município): complete-o em \"Editar Cadastro\" antes de arquivar "
                                 "o levantamento.")
                : QStringLiteral("Não há município cadastrado: o levantamento não pode ser arquivado.");
        return out;
    }
    // Results left by an earlier calculation of different data are refused, so the history never
    // stores stale figures.
    if (!calculationIsCurrent(stored)) {
        out.refusal =
            QStringLiteral("Os dados do consolidado mudaram depois do último cálculo: pressione "
                           "\"Cálculo\" na aba \"Consolidado\" antes de arquivar, para que o histórico "
                           "guarde os resultados dos dados atuais.");
        return out;
    }
    out.archive = Archive{*stored.id, summarize(stored), strataRows(stored)};
    return out;
}

// ---- Rows

QVariant historicoValue(const QList<QVariant>& row, const QString& column) {
    // QList::value returns a null QVariant for an index outside the row, so a short row reads as
    // nothing instead of failing.
    return row.value(historicoTable().columnIndex(column));
}

QVariant estratoValue(const QList<QVariant>& row, const QString& column) {
    return row.value(estratosTable().columnIndex(column));
}

// number and date fill Levantamento and DataArquivamento; sameFigures passes 0 and an empty date
// because it ignores those columns.
QList<QVariant> historicoRow(const Archive& archive, long long number, const QString& date) {
    const Summary& s = archive.summary;
    RowBuilder row(historicoTable());
    row.set(col::Levantamento, wholeOf(number))
        .set(col::CodigoMunicipio, wholeOf(archive.id.code))
        .set(col::Municipio, archive.id.municipality)
        .set(col::UF, archive.id.state)
        .set(col::Ano, archive.id.year)
        .set(col::PeriodoDeExecucao, archive.id.period)
        .set(col::DataArquivamento, date)
        .set(col::TotalEstratos, wholeOf(s.strata))
        .set(col::ImoveisProgramados, wholeOf(s.programmed))
        .set(col::ImoveisInspecionados, wholeOf(s.inspected))
        .set(col::IIP, floatingOf(s.iip))
        .set(col::IB, floatingOf(s.ib))
        .set(col::SituacaoMunicipio, s.situation);
    // Each risk class writes its count as a whole and its share through floatingOf, pairing
    // kClassCounts and kClassShares by index.
    for (size_t k = 0; k < s.classCounts.size(); ++k) {
        row.set(kClassCounts[k], wholeOf(s.classCounts[k].toLongLong()));
        row.set(kClassShares[k], floatingOf(s.classShares[k]));
    }
    // kContainers and results::kPercentContainers are paired by index, A1 to E: the count as a
    // whole, the share as a float.
    for (size_t i = 0; i < kContainers.size(); ++i) {
        row.set(kContainers[i], wholeOf(s.containers[i]));
        row.set(results::kPercentContainers[i], floatingOf(s.containerShares[i]));
    }
    row.set(col::TotalDepositos, wholeOf(s.containerTotal));
    // Empty interval bounds and an empty certainty text become nulls.
    row.set(col::IIPInf, floatingOf(s.precision.iip.lower))
        .set(col::IIPSup, floatingOf(s.precision.iip.upper))
        .set(col::IBInf, floatingOf(s.precision.ib.lower))
        .set(col::IBSup, floatingOf(s.precision.ib.upper))
        .set(col::Incerta, textOrNull(s.precision.uncertain));
    return row.row();
}

QList<QVariant> estratoRow(const StratumRow& s, long long number) {
    return RowBuilder(estratosTable())
        .set(col::Levantamento, wholeOf(number))
        .set(col::Estrato, wholeOf(s.stratum))
        .set(col::ImoveisProgramados, wholeOf(s.programmed))
        .set(col::ImoveisInspecionados, wholeOf(s.inspected))
        .set(col::IIPaeg, QVariant(s.iipAeg))
        .set(col::IBaeg, QVariant(s.ibAeg))
        .set(col::IIPalb, QVariant(s.iipAlb))
        .set(col::IBalb, QVariant(s.ibAlb))
        .set(col::IIPaegInf, floatingOf(s.precision.iip.lower))
        .set(col::IIPaegSup, floatingOf(s.precision.iip.upper))
        .set(col::IBaegInf, floatingOf(s.precision.ib.lower))
        .set(col::IBaegSup, floatingOf(s.precision.ib.upper))
        .set(col::Incerta, textOrNull(s.precision.uncertain))
        .row();
}

bool sameFigures(const QList<QVariant>& historico, const QList<QList<QVariant>>& estratos,
                 const Archive& archive) {
    // Strata compare by position, so the stored estratos must come in strataRows' order (by
    // stratum number) to match.
    if (!sameRow(historicoTable(), historico, historicoRow(archive, 0, QString()), identifiesSurvey) ||
        estratos.size() != archive.strata.size())
        return false;
    // In HistoricoEstratos only the survey number identifies a row; everything else counts as a
    // figure.
    const auto survey = [](const QString& column) { return column == QLatin1String(col::Levantamento); };
    for (qsizetype r = 0; r < estratos.size(); ++r)
        if (!sameRow(estratosTable(), estratos[r], estratoRow(archive.strata[r], 0), survey))
            return false;
    return true;
}

QStringList surveyLabels(const QList<std::pair<QString, QString>>& periodsAndYears) {
    QStringList out;
    for (const auto& [periodText, yearText] : periodsAndYears) {
        // simplified() collapses inner runs of spaces and trims, so spacing alone never makes two
        // labels differ.
        const QString period = periodText.simplified();
        const QString year = yearText.simplified();
        // No period gives the year alone; a period that already contains the year text, or has no
        // year, is used alone; otherwise the year follows the period.
        QString label = period.isEmpty()                          ? year
                        : year.isEmpty() || period.contains(year) ? period
                                                                  : period + QLatin1Char(' ') + year;
        if (label.isEmpty())
            label = QStringLiteral("?");
        const QString base = label;
        // Numbering starts from the unnumbered base: a second "Ciclo 1" becomes "Ciclo 1 (2)", a
        // third "Ciclo 1 (3)", never "Ciclo 1 (2) (2)".
        for (int n = 2; out.contains(label); ++n)
            label = QStringLiteral("%1 (%2)").arg(base).arg(n);
        out << label;
    }
    return out;
}

QList<QPointF> placeValueLabels(const QList<ValueLabel>& labels, const QRectF& plot) {
    // The distance, in chart coordinates, between a point and its label.
    constexpr double kGap = 5;
    QList<QRectF> placed;
    placed.reserve(labels.size());
    auto clear = [&placed](const QRectF& box) {
        return std::none_of(placed.begin(), placed.end(),
                            [&box](const QRectF& q) { return q.intersects(box); });
    };
    // Only the vertical extent is tested here; the horizontal one is kept by clamping left.
    auto inside = [&plot](const QRectF& box) {
        return box.top() >= plot.top() && box.bottom() <= plot.bottom();
    };
    for (const ValueLabel& label : labels) {
        const double width = label.size.width();
        const double height = label.size.height();
        // The label is centred on its point, then held inside the plot. With a plot from 0 to 100,
        // a width of 20 and a point at 95, the centred left of 85 is clamped to 80. max keeps the
        // upper bound from falling below the lower one when the label is wider than the plot.
        const double left =
            std::clamp(label.point.x() - width / 2, plot.left(), std::max(plot.left(), plot.right() - width));
        auto beside = [&](bool above) {
            return QRectF(left, above ? label.point.y() - kGap - height : label.point.y() + kGap, width,
                          height);
        };
        if (label.beside != 0) {
            const double away = label.clearance + kGap;
            // The level box is centred vertically on the point, clearance plus kGap to its right
            // or left; it must lie wholly inside the plot and clear of earlier labels.
            const QRectF level(label.beside > 0 ? label.point.x() + away : label.point.x() - away - width,
                               label.point.y() - height / 2, width, height);
            if (plot.contains(level) && clear(level)) {
                placed << level;
                continue;
            }
        }
        QRectF box = beside(label.above);
        // The label's own side comes first, the other side second.
        if (!inside(box) || !clear(box)) {
            const QRectF other = beside(!label.above);
            if (inside(other) && clear(other)) {
                box = other;
            } else {
                // Stacked beyond the labels in the way, on a side that keeps inside the plot area.
                const bool above = inside(box) ? label.above : !label.above;
                box = beside(above);
                // Each pass moves the box past every label it overlaps, up or down. At most
                // placed.size() + 1 passes run, so a chain of pushes always ends.
                for (qsizetype moves = 0; moves <= placed.size() && !clear(box); ++moves)
                    for (const QRectF& q : placed)
                        if (q.intersects(box)) {
                            if (above)
                                box.moveBottom(q.top() - 1);
                            else
                                box.moveTop(q.bottom() + 1);
                        }
                // The box is clamped inside the plot last, so staying inside takes precedence over
                // stacking.
                if (box.top() < plot.top())
                    box.moveTop(plot.top());
                if (box.bottom() > plot.bottom())
                    box.moveBottom(plot.bottom());
            }
        }
        placed << box;
    }
    // The corners come out in the order of the labels given, one per label.
    QList<QPointF> out;
    out.reserve(placed.size());
    for (const QRectF& box : placed)
        out << box.topLeft();
    return out;
}

} // namespace korva::history
