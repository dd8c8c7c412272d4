/*
 * Turns a client's account movements into credit cycles and derives from them the corrected score,
 * its reliability, the summary figures, a credit recommendation and a monthly series.
 * buildWeightedCycles comes first: its snapshots are the input that applyAntiInflation, the
 * summary, health and exposure builders and the series share. The exposure and a sub-index then
 * feed buildRecommendation. No state is kept between calls, and the current time is passed in as
 * `now`, so one value should serve a whole evaluation. Days and months are counted on the local
 * calendar, and a debt below one cent is treated as none.
 */
#include "presentation/features/clients/utils/client_confidence_score_analytics.h"

#include "core/logging/logger.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QDate>
#include <QMap>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Halves round away from zero, so 27.5 becomes 28.
int roundAnalytics(double value) { return static_cast<int>(std::round(value)); }

QString analyticsBoolText(bool value) { return value ? u"true"_s : u"false"_s; }

// Instants are converted to local time before the date is taken, so one stored in UTC late at
// night counts on the day the user saw.
QDate localDateOf(const QDateTime &instant) { return instant.toLocalTime().date(); }

// Whole calendar days from one local date to the other, never negative.
int cycleCalendarDays(const QDateTime &from, const QDateTime &to) {
    // Counts midnights crossed, not elapsed hours: 23:50 to 00:10 is 1 day, 08:00 to 20:00 is 0. A
    // `to` before `from` gives 0.
    return static_cast<int>(std::max<qint64>(localDateOf(from).daysTo(localDateOf(to)), 0));
}

// Falls back to the creation time when the movement has no date of its own; still empty when both
// are missing, so callers must handle that.
std::optional<QDateTime> movementTime(const ClientAccountEntry &entry) {
    return entry.dataMovimento ? entry.dataMovimento : entry.criadoEm;
}

// A reversed movement, or the counter-entry of a reversal.
bool isReversedMovement(const ClientAccountEntry &entry) {
    return entry.isEstornado() || entry.tipoMovimento.toUpper().startsWith(u"ESTORNO_"_s);
}

// Both the kind and the sign decide: an entry of these kinds with a zero or positive value opens
// nothing, and buildWeightedCycles then tests it as a possible closing entry.
bool opensWeightedCycle(const ClientAccountEntry &entry) {
    const QString kind = entry.tipoMovimento.toUpper();
    return (kind == u"ADIANTAMENTO"_s || kind == u"UTILIZACAO_CREDITO"_s || kind == u"PERMUTA"_s ||
            kind == u"AJUSTE_NEGATIVO"_s) &&
           entry.valor < 0;
}

// Figures over closed cycles only, in days. With no closed cycle all of them stay 0, so a 0 can
// mean either "no data" or "settled the same day"; `count` tells them apart.
struct ClosedCycleStats {
    int count = 0;
    int sum = 0;
    int min = 0;
    int max = 0;

    // The zero check avoids a division by zero. Cycles of 3 and 4 days give 3.5, shown as 4.
    int roundedMean() const { return count == 0 ? 0 : roundAnalytics(static_cast<double>(sum) / count); }
};

ClosedCycleStats closedCycleStats(const QList<ClientCreditCycleSnapshot> &cycles) {
    ClosedCycleStats stats;
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        if (cycle.isOpen) {
            continue;
        }
        // The first closed cycle seeds the minimum; compared with the initial 0 instead, the
        // minimum could never rise above 0.
        stats.min = stats.count == 0 ? cycle.days : std::min(stats.min, cycle.days);
        stats.max = stats.count == 0 ? cycle.days : std::max(stats.max, cycle.days);
        stats.sum += cycle.days;
        ++stats.count;
    }
    return stats;
}

QString evolutionMonthLabel(const QDate &date) {
    return QString::number(date.month()).rightJustified(2, u'0') + u"/"_s +
           QString::number(date.year()).rightJustified(4, u'0');
}

// Totals of one calendar month while buildEvolutionSeries fills them. The debts are kept as a list
// because their average can only be taken once every movement has been seen.
struct EvolutionBucket {
    QString label;
    double purchases = 0;
    double profit = 0;
    double credit = 0;
    int closedCycles = 0;
    QList<double> debts;
};

}  // namespace

QString ClientScoreReliability::levelLabel() const {
    switch (level) {
    case ClientScoreReliabilityLevel::alta:
        return u"Alta"_s;
    case ClientScoreReliabilityLevel::media:
        return u"Média"_s;
    case ClientScoreReliabilityLevel::baixa:
        // Leaves the switch so that this level and any value not listed above share the final
        // "Baixa".
        break;
    }
    return u"Baixa"_s;
}

// ---- weighted cycles and maturity correction ---------------------------------

QList<ClientCreditCycleSnapshot> ClientConfidenceScoreAnalytics::buildWeightedCycles(
    const QList<ClientAccountEntry> &movements, const QDateTime &now) {
    // Stands in for a missing time in the sort only, which places undated movements ahead of those
    // dated after 1970.
    const QDateTime epoch = QDate(1970, 1, 1).startOfDay();
    QList<ClientAccountEntry> sorted = movements;
    // The order matters because cycles are opened and closed by walking the balances in sequence.
    // The stable sort keeps movements with equal times in the order the caller gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [&epoch](const ClientAccountEntry &a, const ClientAccountEntry &b) {
        return movementTime(a).value_or(epoch) < movementTime(b).value_or(epoch);
    });

    // A cycle counts as recent from the local midnight of this day a year ago.
    const QDateTime recentFrom = localDateOf(now).addMonths(-12).startOfDay();

    QList<ClientCreditCycleSnapshot> cycles;
    // The one cycle being built. `runningStart` is set exactly while a cycle is open, and
    // `runningAmount` sums the debts added to it; closeCycle resets both together.
    std::optional<QDateTime> runningStart;
    double runningAmount = 0;

    // Appends the running cycle and clears it. An empty `closedAt` marks it as still open and
    // counts its days up to `now`. Without a running cycle it does nothing, which lets the final
    // call run unconditionally.
    auto closeCycle = [&](const std::optional<QDateTime> &closedAt) {
        if (!runningStart || runningAmount <= 0) {
            return;
        }
        ClientCreditCycleSnapshot cycle;
        cycle.start = *runningStart;
        cycle.amount = runningAmount;
        cycle.isOpen = !closedAt;
        cycle.days = cycleCalendarDays(*runningStart, closedAt.value_or(now));
        // Days are also 0 for a cycle opened today and not yet settled; requiring a closing time
        // keeps that one from being discounted.
        cycle.sameDay = cycle.days == 0 && closedAt.has_value();
        // Recent cycles weigh more than twice as much as older ones. A debt settled on the day it
        // began says little about paying habits, so it keeps 15%: 0.7 drops to 0.105 and 0.3 to
        // 0.045.
        const double base = *runningStart >= recentFrom ? 0.7 : 0.3;
        cycle.weight = cycle.sameDay ? base * 0.15 : base;
        cycles.append(cycle);
        runningStart.reset();
        runningAmount = 0;
    };

    for (const ClientAccountEntry &entry : sorted) {
        // A reversed movement and its counter-entry cancel out: neither opens
        // nor closes a cycle.
        if (isReversedMovement(entry)) {
            continue;
        }
        const std::optional<QDateTime> date = movementTime(entry);
        // Further debts join the running cycle and keep its first start. For example, -100 on day
        // 1 and -50 on day 5, with the balance back at 0 on day 11, make one cycle of 150 lasting
        // 10 days.
        if (opensWeightedCycle(entry)) {
            if (!runningStart) {
                runningStart = date.value_or(now);
            }
            // The amount is everything lent during the cycle; partial payments do not reduce it.
            runningAmount += std::abs(entry.valor);
        } else if (runningStart && entry.saldoApos && *entry.saldoApos >= -0.01) {
            closeCycle(date.value_or(now));
        }
    }
    // Whatever is still running becomes the open cycle. It is the only place that yields one, so
    // the result holds at most one open cycle, in last position.
    closeCycle(std::nullopt);
    return cycles;
}

// Scales down the credit part while there is little credit history, adds the purchase part, then
// caps the note when recent purchases are few. The context, label and reliability are derived
// afterwards, so they describe the corrected note.
ClientAntiInflationResult ClientConfidenceScoreAnalytics::applyAntiInflation(
    int creditPart, const QList<ClientCreditCycleSnapshot> &cycles, const std::optional<QDateTime> &firstDate,
    const QDateTime &now, int purchasePart, int totalPurchases, int purchases90d) {
    double creditWeight = 0;
    int sameDayCycles = 0;
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        creditWeight += cycle.weight;
        if (cycle.sameDay) {
            ++sameDayCycles;
        }
    }
    const int cycleCount = static_cast<int>(cycles.size());
    const int months = historyMonths(firstDate, now);

    // Any one of the three is enough, so a new client who buys often is mature before three months
    // have passed.
    const bool purchaseMature = months >= 3 || purchases90d >= 8 || totalPurchases >= 12;
    // In recent cycles settled on a later day, each worth 0.7, this takes 15 (10.5); same-day ones
    // alone would need far more.
    const bool creditMature = creditWeight >= 10;
    // Maturity on either side is enough to leave the provisional state.
    const bool provisional = !purchaseMature && !creditMature;

    double multiplier = 1.0;
    if (!creditMature) {
        // With mature purchases the credit loses at most 15%, and the factor reaches 1.0 smoothly
        // at weight 10. Otherwise it follows the weight between 0.35 and 0.85. At weight 4 the
        // factors are 0.91 and 0.4, so a credit part of 300 becomes 273 or 120.
        multiplier = purchaseMature ? std::clamp(creditWeight / 10.0 * 0.15 + 0.85, 0.85, 1.0)
                                    : std::clamp(creditWeight / 10.0, 0.35, 0.85);
    }
    // Credit may supply at most 400 of the 1000 points.
    int correctedCredit = std::clamp(roundAnalytics(creditPart * multiplier), 0, 400);
    int note = std::clamp(purchasePart + correctedCredit, 0, 1000);

    // Few purchases in the last 90 days hold the note down, whatever the credit.
    if (purchases90d <= 4 && note > 500) {
        // The ceiling rises by 40 per recent purchase. With 2 purchases it is 480, so a note of
        // 620 drops to 480.
        note = std::min(note, 400 + 40 * purchases90d);
        // The cut is taken from the credit part so that the displayed parts follow the lowered
        // note: with 450 purchase points and a note of 480, 30 credit points remain. The floor
        // stops it from going negative.
        correctedCredit = std::max(note - purchasePart, 0);
    }

    ClientAntiInflationResult result;
    result.note = note;
    result.creditPart = correctedCredit;
    result.provisional = provisional;
    result.reliability =
        computeReliability(sameDayCycles, months, cycleCount, purchases90d, provisional, creditWeight);
    const QString classLabel = noteClassLabel(note);
    // A provisional result hides the class name and its emoji, but the numeric note is still
    // returned.
    result.classification = provisional ? u"Nota provisória"_s : classLabel;
    result.emoji = provisional ? u"🟡"_s : classificationEmoji(classLabel);
    result.creditWeight = creditWeight;
    result.historyMonths = months;

    const QString weightText = QString::number(creditWeight, 'f', 1);
    if (provisional) {
        result.context = u"Historico ainda curto: "_s + QString::number(totalPurchases) + u" compra(s) / "_s +
                         QString::number(cycleCount) + u" ciclo(s) de credito (peso "_s + weightText + u")"_s;
    } else {
        result.context = u"Com base em "_s + QString::number(totalPurchases) + u" compras e "_s +
                         QString::number(cycleCount) + u" ciclo(s) de credito ao longo de "_s +
                         QString::number(months) + u" meses (peso "_s + weightText + u")"_s;
    }

    debugPrint(u"[ScoreAntiInflacao] formacao="_s + analyticsBoolText(provisional) + u" maduroCompras="_s +
               analyticsBoolText(purchaseMature) + u" maduroCredito="_s + analyticsBoolText(creditMature) + u" histMeses="_s +
               QString::number(months) + u" compras90d="_s + QString::number(purchases90d) + u" comprasTotal="_s +
               QString::number(totalPurchases) + u" ciclos="_s + QString::number(cycleCount) + u" pesoCredito="_s +
               QString::number(creditWeight, 'f', 2) + u" nota="_s + QString::number(note) + u" class="_s +
               result.classification + u" confiab="_s + result.reliability.levelLabel() + u" "_s +
               QString::number(result.reliability.percent) + u"%"_s);
    return result;
}

// Rates how well founded the note is, not how good it is. Provisional results take a separate
// scale that ends at 55 and always report the low level, whatever the percentage.
ClientScoreReliability ClientConfidenceScoreAnalytics::computeReliability(int sameDayCycles, int historyMonths,
                                                                          int cycleCount, int purchases90d,
                                                                          bool provisional, double creditWeight) {
    ClientScoreReliability reliability;
    if (provisional) {
        // The stronger of the two histories counts, each relative to its maturity threshold.
        // Weight 2 and 4 recent purchases give max(0.2, 0.5) * 55 = 27.5, rounded to 28.
        reliability.percent =
            std::clamp(roundAnalytics(std::max(creditWeight / 10.0, purchases90d / 8.0) * 55.0), 15, 55);
        reliability.level = ClientScoreReliabilityLevel::baixa;
        reliability.label = u"Ainda frágil"_s;
        reliability.emoji = u"🔴"_s;
        return reliability;
    }
    // Each term is capped so that no single one can make up for the others: 25 for weight, 15 for
    // months, 10 for purchases. The sum can reach 105, hence the clamp below.
    double value = 55.0 + std::min(creditWeight, 25.0) + std::min(historyMonths, 15) +
                   std::min(purchases90d / 2.0, 10.0);
    if (cycleCount >= 1) {
        // Costs up to 20 points, in proportion to the share of same-day cycles. Weight 12, 10
        // months and 10 recent purchases give 82; with 2 of 8 cycles settled the same day, 5 are
        // taken off and 77 is still high.
        value -= static_cast<double>(sameDayCycles) / cycleCount * 20.0;
    }
    reliability.percent = std::clamp(roundAnalytics(value), 0, 100);
    if (reliability.percent >= 75) {
        reliability.level = ClientScoreReliabilityLevel::alta;
        reliability.label = u"Bem fundamentada"_s;
        reliability.emoji = u"🟢"_s;
    } else if (reliability.percent < 50) {
        reliability.level = ClientScoreReliabilityLevel::baixa;
        reliability.label = u"Pouco confiável"_s;
        reliability.emoji = u"🔴"_s;
    } else {
        reliability.level = ClientScoreReliabilityLevel::media;
        reliability.label = u"Razoável"_s;
        reliability.emoji = u"🟡"_s;
    }
    return reliability;
}

int ClientConfidenceScoreAnalytics::historyMonths(const std::optional<QDateTime> &firstDate, const QDateTime &now) {
    if (!firstDate) {
        return 0;
    }
    const QDate first = localDateOf(*firstDate);
    const QDate today = localDateOf(now);
    // Compares month numbers and ignores the day, so the last day of one month to the first of the
    // next is 1. Any known first date gives at least 1, which keeps 0 for clients without one.
    return std::max((today.year() - first.year()) * 12 + today.month() - first.month(), 1);
}

// Each threshold is the lowest note of its class, tested from the top down: 650 is "Bom", 649 is
// "Atenção".
QString ClientConfidenceScoreAnalytics::noteClassLabel(int note) {
    if (note >= 900) {
        return u"Excelente"_s;
    }
    if (note >= 800) {
        return u"Muito bom"_s;
    }
    if (note >= 650) {
        return u"Bom"_s;
    }
    if (note >= 500) {
        return u"Atenção"_s;
    }
    return u"Alto risco"_s;
}

// Matches the label text exactly, so renaming a class in noteClassLabel without changing it here
// sends that class to the red fallback. presentSubIndex pairs some of the same words with other
// colours and does not use this mapping.
QString ClientConfidenceScoreAnalytics::classificationEmoji(const QString &label) {
    if (label == u"Excelente"_s) {
        return u"🟣"_s;
    }
    if (label == u"Muito bom"_s) {
        return u"🟢"_s;
    }
    if (label == u"Bom"_s) {
        return u"🟡"_s;
    }
    if (label == u"Atenção"_s || label == u"Regular"_s) {
        return u"🟠"_s;
    }
    return u"🔴"_s;
}

// ---- summary, health, exposure, sub-indexes and recommendation ------------

bool ClientConfidenceScoreAnalytics::isOverdueCycle(const ClientCreditCycleSnapshot &cycle) {
    // Day 30 is still on time and day 31 is overdue. A settled cycle is never overdue, however
    // long it took.
    return cycle.isOpen && cycle.days > 30;
}

ClientExecutiveSummary ClientConfidenceScoreAnalytics::buildExecutiveSummary(
    const ClientCreditLimitStatus &limitStatus, const QList<ClientCreditCycleSnapshot> &cycles, double limit,
    double largestSettled, double balance) {
    ClientExecutiveSummary summary;
    summary.limit = limit;
    summary.debt = limitStatus.debt;
    summary.available = limitStatus.available;
    summary.largestSettled = largestSettled;
    summary.balance = balance;
    summary.avgSettlementDays = closedCycleStats(cycles).roundedMean();
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        if (isOverdueCycle(cycle)) {
            // Holds the full age of the cycle, not the days beyond the 30 allowed: one open for 45
            // days gives 45. It is left untouched when nothing is overdue.
            summary.longestDelayDays = std::max(summary.longestDelayDays, cycle.days);
        }
    }
    return summary;
}

ClientFinancialHealth ClientConfidenceScoreAnalytics::buildFinancialHealth(
    const QList<ClientCreditCycleSnapshot> &cycles, std::optional<int> daysSinceLastSale,
    const std::optional<QDateTime> &lastSettlement, const QDateTime &now, int paidCount, double paidRatio) {
    const ClosedCycleStats stats = closedCycleStats(cycles);
    ClientFinancialHealth health;
    health.avgSettlementDays = stats.roundedMean();
    health.minSettlementDays = stats.min;
    health.maxSettlementDays = stats.max;
    health.paidRatio = paidRatio;
    health.paidCount = paidCount;
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        if (cycle.isOpen) {
            ++health.openCount;
        }
        // An overdue cycle is also open, so it is counted in both figures.
        if (isOverdueCycle(cycle)) {
            ++health.overdueCount;
        }
    }
    health.daysSinceLastSale = daysSinceLastSale;
    // The field is filled in only when a settlement is known.
    if (lastSettlement) {
        health.daysSinceLastSettlement = cycleCalendarDays(*lastSettlement, now);
    }
    return health;
}

ClientFinancialExposure ClientConfidenceScoreAnalytics::buildFinancialExposure(
    const ClientCreditLimitStatus &limitStatus, const QList<ClientCreditCycleSnapshot> &cycles, double limit) {
    ClientFinancialExposure exposure;
    exposure.debt = limitStatus.debt;
    // Without a positive limit the share is reported as 0, which also avoids dividing by zero.
    // Going over the limit stays visible, as 300 owed on a limit of 200 gives 150, but the figure
    // stops at 999.
    exposure.limitUsedPct = limit > 0 ? std::clamp(exposure.debt / limit * 100.0, 0.0, 999.0) : 0.0;
    double amountSum = 0;
    bool anyOverdue = false;
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        // The largest and the average amount cover settled cycles as well as open ones.
        exposure.largestCycleAmount = std::max(exposure.largestCycleAmount, cycle.amount);
        amountSum += cycle.amount;
        anyOverdue = anyOverdue || isOverdueCycle(cycle);
    }
    exposure.avgCycleAmount = cycles.isEmpty() ? 0.0 : amountSum / static_cast<double>(cycles.size());
    // Being overdue counts only while money is owed: when the limit status reports no debt, an old
    // open cycle does not turn the client red. Half a cent left by rounding counts as no debt.
    if (exposure.debt > 0.009 && anyOverdue) {
        exposure.status = ClientExposureStatus::creditoEmAtraso;
        exposure.emoji = u"🔴"_s;
        exposure.text = u"Tem dívida atrasada"_s;
    } else if (exposure.debt <= 0.009) {
        exposure.status = ClientExposureStatus::semCreditoAberto;
        exposure.emoji = u"🟢"_s;
        exposure.text = u"Não deve nada"_s;
    } else {
        exposure.status = ClientExposureStatus::creditoEmAberto;
        exposure.emoji = u"🔵"_s;
        exposure.text = u"Tem dívida em dia"_s;
    }
    return exposure;
}

ClientDisciplineIndex ClientConfidenceScoreAnalytics::presentSubIndex(int value) {
    ClientDisciplineIndex index;
    // Clamped first, so the bands below and the displayed value always agree; 120 is shown as 100.
    index.value = std::clamp(value, 0, 100);
    if (index.value >= 85) {
        index.label = u"Excelente"_s;
        index.emoji = u"🟢"_s;
    } else if (index.value >= 70) {
        index.label = u"Muito bom"_s;
        index.emoji = u"🟡"_s;
    } else if (index.value >= 50) {
        index.label = u"Regular"_s;
        index.emoji = u"🟠"_s;
    } else {
        index.label = u"Atenção"_s;
        index.emoji = u"🔴"_s;
    }
    return index;
}

// Picks the level from the strictest test down, then lists reasons that are worked out separately.
// Their limits differ from those of the level: a note of 700 with punctuality 55 and nothing
// overdue is cleared for credit, yet punctuality, which needs 60 here, is listed as a negative
// reason.
ClientManagerialRecommendation ClientConfidenceScoreAnalytics::buildRecommendation(
    const ClientDisciplineIndex &punctuality, const ClientFinancialExposure &exposure, int overdueCount, int note,
    bool provisional, bool historyEvaluable, double limit, double paidRatio) {
    ClientManagerialRecommendation recommendation;
    // Any one of these blocks the recommendation, so a single overdue cycle outweighs even a note
    // of 950.
    if (provisional || overdueCount > 0 || note < 400) {
        recommendation.level = ClientRecommendationLevel::naoRecomendado;
        recommendation.emoji = u"🔴"_s;
        recommendation.headline = u"Melhor não liberar crédito agora"_s;
    } else if (note < 600 || punctuality.value < 50 || exposure.status == ClientExposureStatus::creditoEmAtraso) {
        recommendation.level = ClientRecommendationLevel::cautela;
        recommendation.emoji = u"🟡"_s;
        recommendation.headline = u"Só com limite baixo e acompanhamento"_s;
    } else {
        recommendation.level = ClientRecommendationLevel::apto;
        recommendation.emoji = u"🟢"_s;
        recommendation.headline = u"Pode liberar crédito"_s;
    }
    recommendation.limit = limit;

    QList<ClientRecommendationReason> &reasons = recommendation.reasons;
    const QString noteText = QString::number(note) + u" de 1000)"_s;
    reasons.append(note >= 600 ? ClientRecommendationReason{true, u"Nota boa ("_s + noteText}
                               : ClientRecommendationReason{false, u"Nota fraca ("_s + noteText});
    const QString punctualityText = QString::number(punctuality.value) + u"/100)"_s;
    reasons.append(punctuality.value >= 60
                       ? ClientRecommendationReason{true, u"Paga com boa pontualidade ("_s + punctualityText}
                       : ClientRecommendationReason{false, u"Pontualidade no pagamento precisa melhorar ("_s +
                                                               punctualityText});
    const QString percent = QString::number(static_cast<qint64>(std::round(paidRatio * 100.0))) + u"%)"_s;
    // Tested before the ratio, because a low ratio means nothing while the history is too short to
    // judge; the reason then counts as favourable.
    if (!historyEvaluable) {
        reasons.append({true, u"Ainda não deu tempo de ver se paga bem"_s});
    } else if (paidRatio >= 0.8) {
        reasons.append({true, u"Quase sempre paga o que deve ("_s + percent});
    } else {
        reasons.append({false, u"Paga menos de 8 em cada 10 créditos ("_s + percent});
    }
    if (exposure.status == ClientExposureStatus::semCreditoAberto) {
        reasons.append({true, u"Não tem dívida em aberto"_s});
    } else {
        // Reuses the wording chosen by buildFinancialExposure, so a debt in good standing is also
        // listed as a negative reason.
        reasons.append({false, exposure.text});
    }
    if (provisional) {
        reasons.append({false, u"Ainda tem poucas compras para uma avaliação segura"_s});
    }
    return recommendation;
}

// ---- evolution series --------------------------------------------------------

QList<ClientEvolutionPeriod> ClientConfidenceScoreAnalytics::buildEvolutionSeries(
    const QList<ClientCreditCycleSnapshot> &cycles, ClientEvolutionFilter filter,
    const QList<ClientAccountEntry> &movements, const QDateTime &now, const OrderProfitReader &profitOf,
    const QList<QJsonObject> &orders) {
    const std::optional<QDateTime> start = filterStart(filter, now);
    // Only the beginning is bounded; without a start everything passes, and later dates are not
    // cut off.
    auto inPeriod = [&start](const QDateTime &instant) { return !start || instant >= *start; };

    // By year * 100 + month: the order of the "YYYY-MM" keys, without a text
    // built for every order.
    QMap<int, EvolutionBucket> buckets;
    // Finds or creates the month of an instant and returns a reference into the map, so the
    // callers' changes are stored directly. March 2025 has key 202503 and label "03/2025"; sorting
    // by the label would put months of different years out of order.
    auto bucketOf = [&buckets](const QDateTime &instant) -> EvolutionBucket & {
        const QDate date = localDateOf(instant);
        const int key = date.year() * 100 + date.month();
        auto found = buckets.find(key);
        if (found == buckets.end()) {
            EvolutionBucket bucket;
            bucket.label = evolutionMonthLabel(date);
            found = buckets.insert(key, bucket);
        }
        return found.value();
    };

    for (const QJsonObject &order : orders) {
        const std::optional<QDateTime> date = client_orders::parseOrderDate(order);
        if (!date || !inPeriod(*date)) {
            continue;
        }
        EvolutionBucket &bucket = bucketOf(*date);
        bucket.purchases += client_orders::readOrderTotal(order);
        // The profit reader may be empty, in which case the profit stays at 0.
        if (profitOf) {
            bucket.profit += profitOf(order);
        }
    }
    // A cycle belongs entirely to the month it started in, even when it was settled later, and one
    // that began before the period is left out although it may have ended inside it.
    for (const ClientCreditCycleSnapshot &cycle : cycles) {
        if (!inPeriod(cycle.start)) {
            continue;
        }
        EvolutionBucket &bucket = bucketOf(cycle.start);
        bucket.credit += cycle.amount;
        if (!cycle.isOpen) {
            ++bucket.closedCycles;
        }
    }
    for (const ClientAccountEntry &entry : movements) {
        const std::optional<QDateTime> date = movementTime(entry);
        if (!date || !inPeriod(*date) || !entry.saldoApos) {
            continue;
        }
        // Turns the balance into a debt without sign. Balances at or above 0 are recorded as 0
        // rather than skipped, so they lower the month's average: -100 and then 20 average to 50.
        bucketOf(*date).debts.append(*entry.saldoApos < 0 ? -*entry.saldoApos : 0.0);
    }

    QList<ClientEvolutionPeriod> series;
    series.reserve(buckets.size());
    // The map iterates in key order, so the series runs from the oldest month to the newest.
    // Months in which nothing happened have no bucket and are absent from it.
    for (const EvolutionBucket &bucket : std::as_const(buckets)) {
        ClientEvolutionPeriod period;
        period.label = bucket.label;
        period.purchases = bucket.purchases;
        period.profit = bucket.profit;
        period.credit = bucket.credit;
        period.closedCycles = bucket.closedCycles;
        // Skips months without a recorded balance, where the average would divide by zero.
        if (!bucket.debts.isEmpty()) {
            double sum = 0;
            for (double debt : bucket.debts) {
                sum += debt;
            }
            period.avgDebt = sum / static_cast<double>(bucket.debts.size());
        }
        series.append(period);
    }
    return series;
}

// The day filters step back in spans of exactly 24 hours from today's local midnight, while the
// 12-month one goes by the calendar. An empty result means no lower bound.
std::optional<QDateTime> ClientConfidenceScoreAnalytics::filterStart(ClientEvolutionFilter filter,
                                                                     const QDateTime &now) {
    constexpr qint64 kEvolutionMsecsPerDay = 86400000;
    const QDate todayDate = localDateOf(now);
    const QDateTime today = todayDate.startOfDay();
    switch (filter) {
    case ClientEvolutionFilter::d30:
        return today.addMSecs(-30 * kEvolutionMsecsPerDay);
    case ClientEvolutionFilter::d90:
        return today.addMSecs(-90 * kEvolutionMsecsPerDay);
    case ClientEvolutionFilter::d180:
        return today.addMSecs(-180 * kEvolutionMsecsPerDay);
    case ClientEvolutionFilter::m12:
        return todayDate.addMonths(-12).startOfDay();
    case ClientEvolutionFilter::all:
        break;
    }
    return std::nullopt;
}

}  // namespace qv
