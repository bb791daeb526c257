#pragma once

// The municipal statistics of the survey for Ae. aegypti, as the texts of the statistics window's
// boxes. Each figure after the first of its group is computed from the text shown before it, read
// back as a number: the order is part of the result (a variance shown as 0,0 gives a standard
// deviation of "0").

#include "core/survey/Consolidation.h"

#include <QList>
#include <QString>
#include <optional>

namespace korva::results {

// Mean, variance, standard deviation and coefficient of variation of a list of indices.
struct Dispersion {
    QString mean;
    QString variance;
    QString deviation;
    QString variation;
};
Dispersion dispersion(const QList<double>& values);

struct StatisticsInput {
    long long positiveBuildings = 0; // municipal sums, see SummaryInput
    long long positiveContainers = 0;
    long long inspected = 0;
    QList<double> iip; // IIPaeg of the rows of the shared index view (empty values as 0)
    QList<double> ib;  // IBaeg of the same rows
};

// The boxes in the order the window fills them.
struct Statistics {
    QString iipMunicipal;     // Edit1
    Dispersion iip;           // Edit2 .. Edit5
    std::optional<Risk> risk; // banner, from the shown municipal IIP; none between the classes
    QString ibMunicipal;      // Edit6
    Dispersion ib;            // Edit7 .. Edit10
};
Statistics computeStatistics(const StatisticsInput& input);

} // namespace korva::results
