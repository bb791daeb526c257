#pragma once

// The survey history: what an archived survey keeps (its identification, the municipal figures as
// the statistics window and the data package give them, and its strata), whether the stored
// results are those the last calculation left, and the rows of the two history tables. Plain
// functions over what the tables hold; HistoryStore.h reads and writes the tables.

#include "core/survey/Calculation.h"
#include "core/survey/SurveyPrecision.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace korva::history {

// The survey as the registration names it. Archived surveys of one municipality, year and period
// are the same survey: archiving it again replaces it.
struct Identification {
    long long code = 0; // CodigoMunicipio
    QString municipality;
    QString state;
    QString year;
    QString period;
    bool sameSurvey(const Identification& other) const;
    // "Campinas - SP"
    QString place() const;
};

// ---- The stored results of the current survey

// What the store holds of the calculation's results, and whether they are current, are the
// results module's: the history and every output judge them by the same rule.
using results::calculationIsCurrent;
using results::kCalculatedIndexColumns;
using results::StoredIndex;
using results::StoredStratum;
using results::StoredTotals;

struct StoredResults : results::StoredCalculation {
    std::optional<Identification> id;    // none without a registration (or with one lacking its code)
    bool incompleteRegistration = false; // a Cadastro row without a municipality's name or code
    // How sure each index is, from the results of the blocks; none read (a survey typed by stratum
    // has no intervals either).
    std::optional<results::SurveyPrecision> precision;
};

// ---- What an archive keeps

// The 95 % interval of an index and the certainty of its risk class, as the precision shows them:
// the bounds in percent with one decimal ("1,9", "5,4"), "Sim" or "Não"; empty where the survey
// has no interval (typed by stratum, one block, no spread between blocks).
struct Interval {
    QString lower;
    QString upper;
};
struct Precision {
    Interval iip; // of Ae. aegypti
    Interval ib;
    QString uncertain;
};
// The texts of one level of the survey (a stratum, or the municipality); all empty when it cannot be
// estimated.
Precision precisionOf(const results::LevelPrecision& level);
// "Sim", "Não", or empty.
QString uncertainText(std::optional<bool> uncertain);

// The municipal figures: indices, class counts and shares as the texts the statistics window and
// the data package show; containers as the results sub-tabs show them.
struct Summary {
    int strata = 0; // Indices rows: every stratum the class shares count
    long long programmed = 0;
    long long inspected = 0;
    QString iip; // "3,3"; "0" when nothing was inspected
    QString ib;
    QString situation;                  // "Baixo Risco" ... (the statistics banner); empty for none
    std::array<QString, 3> classCounts; // low, medium, high
    std::array<QString, 3> classShares; // "%1f" of all strata: "33,33"; "0" without strata
    std::array<long long, results::kContainerTypes> containers{};
    long long containerTotal = 0;
    std::array<QString, results::kContainerTypes> containerShares; // as PercentuaisCriadouros holds them
    Precision precision; // of the municipal indices: only when every stratum has block results
};
// Needs the totals row (an uncalculated survey has no figures to keep).
Summary summarize(const StoredResults& stored);

struct StratumRow {
    long long stratum = 0;
    long long programmed = 0;
    long long inspected = 0;
    double iipAeg = 0;
    double ibAeg = 0;
    double iipAlb = 0;
    double ibAlb = 0;
    Precision precision; // of its indices of Ae. aegypti, when it has block results
};
// Every Indices row, in ascending order of the stratum (rows of one number in stored order), with
// the precision of the stratum of the same number.
QList<StratumRow> strataRows(const StoredResults& stored);

struct Archive {
    Identification id;
    Summary summary;
    QList<StratumRow> strata;
};

// The archive of the stored results, or why there is none.
struct Preparation {
    // "Cálculo" has run on at least one stratum: there are results, archivable or not.
    bool calculated = false;
    std::optional<Archive> archive;
    QString refusal; // when there is no archive
};
Preparation prepareArchive(const StoredResults& stored);

// ---- Rows of the history tables

// A row of Historico or HistoricoEstratos holds one value per column of the table, in the table's
// declared order (as its cursors read it); each value is put in and found by its column's name.
QVariant historicoValue(const QList<QVariant>& row, const QString& column);
QVariant estratoValue(const QList<QVariant>& row, const QString& column);

// The Historico row of an archive. Throws KorvaError when a stored share text is not a number.
QList<QVariant> historicoRow(const Archive& archive, long long number, const QString& date);
// The HistoricoEstratos row of one stratum.
QList<QVariant> estratoRow(const StratumRow& stratum, long long number);
// Whether stored rows of a survey hold the figures the archive would store, column by column
// (number and date apart).
bool sameFigures(const QList<QVariant>& historico, const QList<QList<QVariant>>& estratos,
                 const Archive& archive);

// The name of a survey on the trend chart's axis: the period, with the year when the period does
// not name it; one name per survey (a repeated name is numbered).
QStringList surveyLabels(const QList<std::pair<QString, QString>>& periodsAndYears);

// A value written beside its point on the trend chart.
struct ValueLabel {
    QPointF point; // the point, in the chart's coordinates
    QSizeF size;   // the text's size
    bool above;    // the side of the point it takes when there is room there
    // A point with an error bar through it: its label goes first beside it, level with it, to the
    // right (1) or to the left (-1), `clearance` away from the point (the bar's caps); 0: above or
    // below.
    int beside = 0;
    double clearance = 0;
};
// Where each label goes (its top-left corner), in order, so that no label leaves the plot area (the
// axes' labels lie outside it) or covers one placed before it: beside its point when it asks for that
// and there is room; otherwise on its own side of the point, a few points away; otherwise on the other
// side; otherwise on the side that keeps inside the plot area, beyond the labels in the way. Above or
// below, each is centred on its point, moved in to keep within the plot area's width.
QList<QPointF> placeValueLabels(const QList<ValueLabel>& labels, const QRectF& plot);

} // namespace korva::history
