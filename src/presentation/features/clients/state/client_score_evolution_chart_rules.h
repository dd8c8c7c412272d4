#pragma once

// What the evolution chart of the score tab draws, worked out from the
// series and the width: the value axis's top and grid step, the compact
// mode, which periods get a dot and a label, and the texts of the axes and
// the tooltip.
#include "presentation/features/clients/utils/client_confidence_score_analytics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// The periods in the order of their chips, with their labels.
const QList<ClientEvolutionFilter> &clientEvolutionFilters();
QString clientEvolutionFilterLabel(ClientEvolutionFilter filter);

// The five series of the drop-down, 0 to 4; 3 ("Créditos já pagos") is a
// count, the others money.
inline constexpr int kClientEvolutionSeriesCount = 5;
inline constexpr int kClientEvolutionCountSeries = 3;
QStringList clientEvolutionSeriesLabels();
double clientEvolutionSeriesValue(const ClientEvolutionPeriod &period, int seriesIndex);

// The grid step of a raw top: a quarter of it rounded up to 1, 2, 5 or 10
// times its power of ten; 1 for a top of 0 or less.
double clientScoreNiceYInterval(double rawTop);

struct ClientScoreChartScale {
    double top = 1;   // the value axis runs 0..top
    double step = 1;  // grid lines and value labels at its multiples
};
// The largest figure of the series (and 0) times 1.15; 1 without periods.
double clientScoreChartRawTop(const QList<ClientEvolutionPeriod> &series, int seriesIndex);
ClientScoreChartScale clientScoreChartScale(const QList<ClientEvolutionPeriod> &series, int seriesIndex);

inline constexpr int kClientScoreChartCompactWidth = 420;
bool clientScoreChartCompact(double width);
int clientScoreChartHeight(double width);

// Every how many periods a label goes on the horizontal axis.
int clientScoreChartLabelStep(int periods, double width);
// The periods that get a dot, and those that get a label.
QList<int> clientScoreChartDotIndices(int periods, int labelStep);
QList<int> clientScoreChartLabelIndices(int periods, int labelStep);

// The values of the value axis's labels, bottom first, and their texts.
QList<double> clientScoreChartValueTicks(const ClientScoreChartScale &scale);
QString clientScoreChartValueLabel(double value, int seriesIndex);

// Money in short: "1,5k", "2M", "999", "12.5".
QString clientScoreCompactMoney(double value);
// One decimal with a comma, a trailing ",0" dropped: "1,5", "2".
QString clientScoreTrimDecimal(double value);

// The tooltip of a point: the period's label over its value (a count, or
// money in full). The index is rounded and held within the series.
QString clientScoreChartTooltip(const QList<ClientEvolutionPeriod> &series, double index, int seriesIndex);

}  // namespace qv
