/*
 * Does the arithmetic and the wording of the client evolution chart: series values, vertical
 * scale, the periods that get a dot or a label, and the amounts on axis and tooltip. The highest
 * value of a series passes through clientScoreChartRawTop and clientScoreNiceYInterval into a
 * scale, which clientScoreChartValueTicks turns into tick values. Along the other axis,
 * clientScoreChartLabelStep yields the step that the dot and label pickers take. The series index
 * must mean the same in all of them.
 */
#include "presentation/features/clients/state/client_score_evolution_chart_rules.h"

#include "presentation/features/clients/state/client_score_presentation_rules.h"

#include <algorithm>
#include <cmath>

namespace qv {

const QList<ClientEvolutionFilter> &clientEvolutionFilters() {
    // The list is built once and lives until the program ends, so the returned reference stays
    // valid.
    static const QList<ClientEvolutionFilter> filters = {ClientEvolutionFilter::d30, ClientEvolutionFilter::d90,
                                                         ClientEvolutionFilter::d180, ClientEvolutionFilter::m12,
                                                         ClientEvolutionFilter::all};
    return filters;
}

QString clientEvolutionFilterLabel(ClientEvolutionFilter filter) {
    switch (filter) {
    case ClientEvolutionFilter::d30:
        return QStringLiteral("30 dias");
    case ClientEvolutionFilter::d90:
        return QStringLiteral("90 dias");
    case ClientEvolutionFilter::d180:
        return QStringLiteral("6 meses");
    case ClientEvolutionFilter::m12:
        return QStringLiteral("1 ano");
    case ClientEvolutionFilter::all:
        return QStringLiteral("Todo período");
    }
    return QString();
}

QStringList clientEvolutionSeriesLabels() {
    // A label's position is the index that clientEvolutionSeriesValue switches on; reordering one
    // without the other would put a name over another series' figures.
    return {QStringLiteral("Total comprado"), QStringLiteral("Lucro"), QStringLiteral("Crédito liberado"),
            QStringLiteral("Créditos já pagos"), QStringLiteral("Média do que ficou em aberto")};
}

double clientEvolutionSeriesValue(const ClientEvolutionPeriod &period, int seriesIndex) {
    switch (seriesIndex) {
    case 0:
        return period.purchases;
    case 1:
        return period.profit;
    case 2:
        return period.credit;
    case 3:
        return period.closedCycles;
    case 4:
        return period.avgDebt;
    default:
        return 0;
    }
}

double clientScoreNiceYInterval(double rawTop) {
    // Written as a negation so that NaN is caught too. Zero or less must not reach the logarithm
    // below.
    if (!(rawTop > 0) || !std::isfinite(rawTop)) {
        return 1;
    }
    // Aims at about four steps and rounds up to 1, 2, 5 or 10 times a power of ten. For 1150 the
    // quarter is 287.5, the magnitude 100 and the ratio 2.875, so the step is 500.
    const double quarter = rawTop / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
    const double ratio = quarter / magnitude;
    // A hair of slack so that a ratio of exactly 1, 2 or 5 read through the
    // logarithm does not jump to the next step.
    constexpr double kSlack = 1e-9;
    if (ratio <= 1 + kSlack) {
        return magnitude;
    }
    if (ratio <= 2 + kSlack) {
        return magnitude * 2;
    }
    if (ratio <= 5 + kSlack) {
        return magnitude * 5;
    }
    return magnitude * 10;
}

double clientScoreChartRawTop(const QList<ClientEvolutionPeriod> &series, int seriesIndex) {
    if (series.isEmpty()) {
        return 1;
    }
    // Starting at 0 means a series with only negative values gives a raw top of 0, which
    // clientScoreChartScale replaces with 1.
    double highest = 0;
    for (const ClientEvolutionPeriod &period : series) {
        const double v = clientEvolutionSeriesValue(period, seriesIndex);
        if (std::isfinite(v)) {
            highest = std::max(highest, v);
        }
    }
    // Leaves 15 % of room above the highest point: 1000 gives 1150.
    return highest * 1.15;
}

ClientScoreChartScale clientScoreChartScale(const QList<ClientEvolutionPeriod> &series, int seriesIndex) {
    const double raw = clientScoreChartRawTop(series, seriesIndex);
    ClientScoreChartScale scale;
    scale.step = clientScoreNiceYInterval(raw);
    // The top is not rounded up to a step: with 1150 and a step of 500 the last tick is 1000,
    // below the upper edge.
    scale.top = raw > 0 ? raw : 1;
    return scale;
}

bool clientScoreChartCompact(double width) { return width < kClientScoreChartCompactWidth; }

int clientScoreChartHeight(double width) { return clientScoreChartCompact(width) ? 240 : 220; }

int clientScoreChartLabelStep(int periods, double width) {
    if (periods <= 1) {
        return 1;
    }
    // The minimum of 3 or 4 slots also keeps the division below from dividing by zero on a very
    // narrow chart.
    const int slotCount = clientScoreChartCompact(width) ? std::max(3, static_cast<int>(std::floor(width / 72)))
                                                     : std::max(4, static_cast<int>(std::floor(width / 64)));
    if (periods > slotCount) {
        // Division rounded up: 25 periods in 10 slots give 34 / 10 = 3, so every third period is
        // labelled.
        return std::max(1, (periods + slotCount - 1) / slotCount);
    }
    return 1;
}

QList<int> clientScoreChartDotIndices(int periods, int labelStep) {
    QList<int> out;
    for (int i = 0; i < periods; ++i) {
        // Up to eight periods all get a dot. Beyond that the first, the last and the multiples of
        // the step do; the test for a positive step comes before the remainder, which would
        // otherwise divide by zero.
        if (periods <= 8 || i == 0 || i == periods - 1 || (labelStep > 0 && i % labelStep == 0)) {
            out.append(i);
        }
    }
    return out;
}

QList<int> clientScoreChartLabelIndices(int periods, int labelStep) {
    QList<int> out;
    const int step = std::max(1, labelStep);
    for (int i = 0; i < periods; ++i) {
        const bool end = i == 0 || i == periods - 1;
        // A step label closer than one step to the last period is left out so that the two do not
        // crowd: 10 periods with step 4 give 0, 4 and 9, not 8.
        const bool onStep = i % step == 0 && (step <= 1 || i <= periods - 1 - step);
        if (end || onStep) {
            out.append(i);
        }
    }
    return out;
}

QList<double> clientScoreChartValueTicks(const ClientScoreChartScale &scale) {
    QList<double> out;
    // With a step of zero, below zero or NaN the loop would never pass the top and never end.
    if (!(scale.step > 0)) {
        return out;
    }
    for (int i = 0;; ++i) {
        // Multiplying instead of adding up keeps rounding errors from growing with each tick; the
        // small allowance below keeps a tick that lands a hair above the top.
        const double v = i * scale.step;
        if (v > scale.top + 0.001) {
            break;
        }
        out.append(v);
    }
    return out;
}

QString clientScoreChartValueLabel(double value, int seriesIndex) {
    if (seriesIndex == kClientEvolutionCountSeries) {
        return QString::number(static_cast<qint64>(std::trunc(value)));
    }
    return clientScoreCompactMoney(value);
}

QString clientScoreTrimDecimal(double value) {
    if (value == std::floor(value)) {
        return QString::number(value, 'f', 0);
    }
    QString text = QString::number(std::round(value * 10) / 10, 'f', 1);
    // Rounding can leave a whole number: 2.04 becomes "2.0" and is shortened to "2", while 1.25
    // becomes "1,3".
    if (text.endsWith(QLatin1String(".0"))) {
        text.chop(2);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString clientScoreCompactMoney(double value) {
    // Size is judged without the sign, which the text keeps: -1500 gives "-1,5k".
    const double a = std::abs(value);
    if (a >= 1'000'000) {
        return clientScoreTrimDecimal(value / 1'000'000) + QLatin1Char('M');
    }
    if (a >= 1000) {
        return clientScoreTrimDecimal(value / 1000) + QLatin1Char('k');
    }
    if (a >= 100 || value == std::floor(value)) {
        return QString::number(value, 'f', 0);
    }
    return QString::number(value, 'f', 1);
}

QString clientScoreChartTooltip(const QList<ClientEvolutionPeriod> &series, double index, int seriesIndex) {
    if (series.isEmpty()) {
        return QString();
    }
    // A position between two points goes to the nearest period and one outside to the first or
    // last: with 5 periods 2.6 picks 3 and 7 picks 4. The upper bound is valid only because an
    // empty series has already returned.
    const int at = std::clamp(static_cast<int>(std::lround(index)), 0, static_cast<int>(series.size()) - 1);
    const ClientEvolutionPeriod &period = series.at(at);
    const double v = clientEvolutionSeriesValue(period, seriesIndex);
    const QString value = seriesIndex == kClientEvolutionCountSeries ? QString::number(static_cast<qint64>(v))
                                                                     : clientScoreMoney(v);
    return period.label + QLatin1Char('\n') + value;
}

}  // namespace qv
