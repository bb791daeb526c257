#include "core/history/History.h"

#include "core/numbers/NumberText.h"
#include "core/survey/Statistics.h"

#include <QHash>
#include <algorithm>

namespace korva::history {

namespace {

// A number text as the value its floating column stores; an empty text stores nothing.
QVariant floatingOf(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return QVariant(static_cast<double>(num::parseFloat(text)));
}

QVariant wholeOf(long long value) {
    return QVariant(static_cast<qlonglong>(value));
}

// An empty text is stored as nothing.
bool blank(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (blank(a) || blank(b))
        return blank(a) && blank(b);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

// Columns of a Historico row that identify it rather than hold its figures.
constexpr int kNumberColumn = 0;
constexpr int kDateColumn = 6;

} // namespace

bool Identification::sameSurvey(const Identification& other) const {
    return code == other.code && year.trimmed() == other.year.trimmed() &&
           period.trimmed() == other.period.trimmed();
}

QString Identification::place() const {
    return municipality + QStringLiteral(" - ") + state;
}

// ---- The figures kept

Summary summarize(const StoredResults& stored) {
    Summary out;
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
    for (size_t i = 0; i < out.classCounts.size(); ++i)
        out.classCounts[i] = QString::number(municipal.classCounts[i]);
    out.classShares = municipal.classShares;
    if (stored.shares)
        out.containerShares = *stored.shares;
    return out;
}

QList<StratumRow> strataRows(const StoredResults& stored) {
    QList<StratumRow> out;
    out.reserve(stored.indices.size());
    for (const StoredIndex& row : stored.indices) {
        StratumRow s;
        s.stratum = row.stratum.toLongLong();
        s.programmed = row.programmed.toLongLong();
        s.inspected = row.column("ImoveisInspecionados").toLongLong();
        s.iipAeg = row.column("IIPaeg").toDouble();
        s.ibAeg = row.column("IBaeg").toDouble();
        s.iipAlb = row.column("IIPalb").toDouble();
        s.ibAlb = row.column("IBalb").toDouble();
        out.append(s);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const StratumRow& a, const StratumRow& b) { return a.stratum < b.stratum; });
    return out;
}

Preparation prepareArchive(const StoredResults& stored) {
    Preparation out;
    out.calculated = stored.totals.has_value() && !stored.consolidado.isEmpty();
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
        out.refusal =
            stored.incompleteRegistration
                ? QStringLiteral("O cadastro do município está incompleto (falta o nome ou o código "
                                 "do município): complete-o em \"Editar Cadastro\" antes de arquivar "
                                 "o levantamento.")
                : QStringLiteral("Não há município cadastrado: o levantamento não pode ser arquivado.");
        return out;
    }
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

QList<QVariant> historicoRow(const Archive& archive, long long number, const QString& date) {
    const Summary& s = archive.summary;
    QList<QVariant> row{wholeOf(number),
                        wholeOf(archive.id.code),
                        archive.id.municipality,
                        archive.id.state,
                        archive.id.year,
                        archive.id.period,
                        date,
                        wholeOf(s.strata),
                        wholeOf(s.programmed),
                        wholeOf(s.inspected),
                        floatingOf(s.iip),
                        floatingOf(s.ib),
                        s.situation};
    for (size_t k = 0; k < 3; ++k) {
        row << wholeOf(s.classCounts[k].toLongLong());
        row << floatingOf(s.classShares[k]);
    }
    for (long long n : s.containers)
        row << wholeOf(n);
    row << wholeOf(s.containerTotal);
    for (const QString& share : s.containerShares)
        row << floatingOf(share);
    return row;
}

QList<QVariant> estratoRow(const StratumRow& s, long long number) {
    return {wholeOf(number),    wholeOf(s.stratum), wholeOf(s.programmed), wholeOf(s.inspected),
            QVariant(s.iipAeg), QVariant(s.ibAeg),  QVariant(s.iipAlb),    QVariant(s.ibAlb)};
}

bool sameFigures(const QList<QVariant>& historico, const QList<QList<QVariant>>& estratos,
                 const Archive& archive) {
    const QList<QVariant> now = historicoRow(archive, 0, QString());
    if (historico.size() != now.size() || estratos.size() != archive.strata.size())
        return false;
    for (qsizetype c = 0; c < now.size(); ++c)
        if (c != kNumberColumn && c != kDateColumn && !sameValue(historico[c], now[c]))
            return false;
    for (qsizetype r = 0; r < estratos.size(); ++r) {
        const QList<QVariant> row = estratoRow(archive.strata[r], 0);
        if (estratos[r].size() != row.size())
            return false;
        for (qsizetype c = 1; c < row.size(); ++c)
            if (!sameValue(estratos[r][c], row[c]))
                return false;
    }
    return true;
}

QStringList surveyLabels(const QList<std::pair<QString, QString>>& periodsAndYears) {
    QStringList out;
    for (const auto& [periodText, yearText] : periodsAndYears) {
        const QString period = periodText.simplified();
        const QString year = yearText.simplified();
        QString label = period.isEmpty()                          ? year
                        : year.isEmpty() || period.contains(year) ? period
                                                                  : period + QLatin1Char(' ') + year;
        if (label.isEmpty())
            label = QStringLiteral("?");
        const QString base = label;
        for (int n = 2; out.contains(label); ++n)
            label = QStringLiteral("%1 (%2)").arg(base).arg(n);
        out << label;
    }
    return out;
}

QList<QPointF> placeValueLabels(const QList<ValueLabel>& labels, const QRectF& plot) {
    constexpr double kGap = 5;
    QList<QRectF> placed;
    placed.reserve(labels.size());
    auto clear = [&placed](const QRectF& box) {
        return std::none_of(placed.begin(), placed.end(),
                            [&box](const QRectF& q) { return q.intersects(box); });
    };
    auto inside = [&plot](const QRectF& box) {
        return box.top() >= plot.top() && box.bottom() <= plot.bottom();
    };
    for (const ValueLabel& label : labels) {
        const double width = label.size.width();
        const double height = label.size.height();
        const double left =
            std::clamp(label.point.x() - width / 2, plot.left(), std::max(plot.left(), plot.right() - width));
        auto beside = [&](bool above) {
            return QRectF(left, above ? label.point.y() - kGap - height : label.point.y() + kGap, width,
                          height);
        };
        QRectF box = beside(label.above);
        if (!inside(box) || !clear(box)) {
            const QRectF other = beside(!label.above);
            if (inside(other) && clear(other)) {
                box = other;
            } else {
                // Stacked beyond the labels in the way, on a side that keeps inside the plot area.
                const bool above = inside(box) ? label.above : !label.above;
                box = beside(above);
                for (qsizetype moves = 0; moves <= placed.size() && !clear(box); ++moves)
                    for (const QRectF& q : placed)
                        if (q.intersects(box)) {
                            if (above)
                                box.moveBottom(q.top() - 1);
                            else
                                box.moveTop(q.bottom() + 1);
                        }
                if (box.top() < plot.top())
                    box.moveTop(plot.top());
                if (box.bottom() > plot.bottom())
                    box.moveBottom(plot.bottom());
            }
        }
        placed << box;
    }
    QList<QPointF> out;
    out.reserve(placed.size());
    for (const QRectF& box : placed)
        out << box.topLeft();
    return out;
}

} // namespace korva::history
