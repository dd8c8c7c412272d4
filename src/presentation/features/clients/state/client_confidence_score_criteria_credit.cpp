// The credit cycles of a client's current account, their measures, the
// account and credit criteria and the payment discipline inputs.
#include "presentation/features/clients/state/client_confidence_score_criteria.h"

#include "presentation/features/clients/state/client_confidence_score_criteria_parts.h"
#include "utils/credit/client_credit_operations.h"

#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::client_score {

using namespace Qt::Literals::StringLiterals;

namespace {

using criteria_parts::ceilInt;
using criteria_parts::kMoneyEpsilon;
using criteria_parts::localDay;
using criteria_parts::noDecimals;
using criteria_parts::oneDecimal;
using criteria_parts::reaisOf;
using criteria_parts::roundedWithin;
using criteria_parts::toInt;
using criteria_parts::wholeDays;

// A cycle's range: the start's local midnight to the last millisecond of the
// end's local day.
struct CycleRange {
    // The two forms describe the same range: the QDateTime pair serves lookups that take instants,
    // the millisecond pair serves comparisons with movements.
    QDateTime from;
    QDateTime to;
    qint64 fromMs = 0;
    qint64 toMs = 0;

    // Both bounds are inside the range, so a movement at the first or last millisecond counts.
    bool contains(qint64 atMs) const { return atMs >= fromMs && atMs <= toMs; }
    // A movement without an instant lies in no range, so it drops out of every sum built on this
    // test.
    bool contains(const std::optional<qint64> &atMs) const { return atMs && contains(*atMs); }
};

// The end comes before the start in the parameter list, as in the public functions below that take
// both; two swapped QDateTimes would still compile. A cycle from the 3rd at 15:00 to the 10th at
// 09:00 covers all of the 3rd and all of the 10th, so movements of the opening morning count too.
CycleRange cycleRange(const QDateTime &end, const QDateTime &start) {
    CycleRange range;
    // startOfDay gives the first instant the day really has, also where a clock change skips
    // midnight.
    range.from = localDay(start).startOfDay();
    range.to = QDateTime(localDay(end), QTime(23, 59, 59, 999));
    // An invalid start puts the lower bound at the largest value, and an invalid end puts the
    // upper bound at the smallest. The range is then empty, and no movement matches by accident.
    range.fromMs = range.from.isValid() ? range.from.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    range.toMs = range.to.isValid() ? range.to.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    return range;
}

// A cycle without an end is measured up to now, so the figures of an open cycle change with the
// moment passed in.
QDateTime cycleEnd(const ClientLoanCycle &cycle, const QDateTime &now) { return cycle.end.value_or(now); }

// Sums in whole centavos, so no rounding builds up; callers convert to reais once, at the end.
// Only repayments with a positive amount that were not reversed count, whether or not they name an
// order.
qint64 cycleAbatedCents(const ClientScoreAccountIndex &movements, const CycleRange &range) {
    qint64 sum = 0;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        if (!m.reversed && m.repayment && m.cents > 0 && range.contains(m.atMs)) {
            sum += m.cents;
        }
    }
    return sum;
}

// Adds two sources: orders found in the range, and orders from elsewhere that a purchase movement
// inside the range links to. With an order of 300.00 in the range and a linked one of 200.00 dated
// before it, the result is 500.00.
qint64 purchasedCentsInCycle(const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders,
                             const CycleRange &range) {
    qint64 total = orders.totalCentsBetween(range.fromMs, range.toMs);
    QSet<QString> linkedCounted;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        // A reversed movement links no order into the cycle.
        if (m.reversed || m.linkedOrder.isEmpty() || !m.linkedPurchase || !range.contains(m.atMs)) {
            continue;
        }
        // Keeps an order from counting twice: once because several movements link to it, or once
        // because the range total above already holds it.
        if (linkedCounted.contains(m.linkedOrder) || orders.hasNumberBetween(m.linkedOrder, range.fromMs, range.toMs)) {
            continue;
        }
        // A link to an order with no known total adds nothing and is not marked as counted.
        if (const std::optional<qint64> linked = orders.firstTotalCentsOf(m.linkedOrder)) {
            total += *linked;
            linkedCounted.insert(m.linkedOrder);
        }
    }
    return total;
}

// Gives a percentage from 0 to 150, not a ratio. The first choice compares what was kept back on
// orders of the range with the total of its numbered orders; without such a total it falls back to
// repayments over purchases.
double abatementPctIn(const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders,
                      const CycleRange &range) {
    // Repayments are summed per order first, so each order is looked up once with its whole repaid
    // amount. The hash has no fixed order, which does not matter for a sum of integers.
    QHash<QString, qint64> repaidByOrder;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        if (!m.reversed && m.repayment && m.cents > 0 && !m.linkedOrder.isEmpty() && range.contains(m.atMs)) {
            repaidByOrder[m.linkedOrder] += m.cents;
        }
    }
    double pct = 0;
    const qint64 totalSum = orders.numberedTotalCentsBetween(range.fromMs, range.toMs);
    if (totalSum > 0) {
        qint64 keptBack = 0;
        for (auto it = repaidByOrder.cbegin(); it != repaidByOrder.cend(); ++it) {
            keptBack += orders.keptBackCentsBetween(it.key(), it.value(), range.fromMs, range.toMs);
        }
        pct = 100.0 * static_cast<double>(keptBack) / static_cast<double>(totalSum);
    } else if (const qint64 purchased = purchasedCentsInCycle(movements, orders, range); purchased > 0) {
        // Here repayments without a linked order count as well. With 30.00 repaid and 200.00
        // purchased the result is 15. If nothing was purchased either, the percentage stays 0.
        pct = static_cast<double>(cycleAbatedCents(movements, range)) / static_cast<double>(purchased) * 100.0;
    }
    return std::clamp(pct, 0.0, 150.0);
}

// Takes both the exact end and the range because they answer different questions: days are counted
// between the real instants, money is gathered over whole local days.
CreditCycleMetrics metricsIn(const ClientLoanCycle &cycle, const QDateTime &end, const CycleRange &range,
                             const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders) {
    CreditCycleMetrics metrics;
    const qint64 abatedCents = cycleAbatedCents(movements, range);
    metrics.abatedTotal = reaisOf(abatedCents);
    const qint64 purchasedCents = purchasedCentsInCycle(movements, orders, range);
    if (purchasedCents > 0) {
        // Repaying 300.00 against purchases of 400.00 gives 0.75. The cap of 1.5 keeps one cycle
        // with few purchases from dominating the averages later.
        metrics.abatedRatio = std::clamp(metrics.abatedTotal / reaisOf(purchasedCents), 0.0, 1.5);
    } else if (cycle.amount > 0) {
        // Without purchases, the amount of the cycle itself is the yardstick: 300.00 repaid of
        // 600.00 gives 0.5.
        metrics.abatedRatio = std::clamp(metrics.abatedTotal / cycle.amount, 0.0, 1.5);
    }
    // A start later than the end would give negative days, so zero is the floor. The speed score
    // below reads this value and has to come after it.
    metrics.cycleDays = toInt(std::max<qint64>(0, wholeDays(cycle.start, end)));
    metrics.speedScore = settlementSpeedScore(metrics.cycleDays, cycle.isOpen);
    return metrics;
}

}  // namespace

// ---- credit cycles and their measures ------------------------------------------

QList<ClientLoanCycle> buildCreditCycles(const QList<ClientAccountEntry> &movements, const QDateTime &now) {
    // Keeps the order of the views, one cycle for each.
    const QList<ClientCreditCycleView> views = buildClientCreditCycleViews(movements);
    QList<ClientLoanCycle> cycles;
    cycles.reserve(views.size());
    for (const ClientCreditCycleView &view : views) {
        ClientLoanCycle cycle;
        cycle.start = view.inicio;
        cycle.isOpen = view.aberto;
        cycle.amount = view.valorOriginal;
        if (!view.aberto) {
            // A settled cycle without a known end is taken to end now, so a missing end is left to
            // open cycles alone.
            cycle.end = view.fim.value_or(now);
        }
        cycles.append(cycle);
    }
    return cycles;
}

// Open cycles are left out because their amount is not yet proven repaid. Returns 0 when nothing
// was settled.
double maiorEmprestimoQuitado(const QList<ClientLoanCycle> &cycles) {
    double largest = 0;
    for (const ClientLoanCycle &cycle : cycles) {
        if (!cycle.isOpen) {
            largest = std::max(largest, cycle.amount);
        }
    }
    return largest;
}

// Counts full 24-hour units, not calendar days: from 18:00 on one day to 09:00 on the next is
// still 0. For a settled cycle this is its duration, not the time since it ended.
int cycleAgeDays(const ClientLoanCycle &cycle, const QDateTime &now) {
    return toInt(std::max<qint64>(0, wholeDays(cycle.start, cycleEnd(cycle, now))));
}

// An open cycle of 29 days is immature, one of 30 is not. A settled cycle is not immature however
// short it was, and the scores below rely on that.
bool isImmatureOpenCycle(const ClientLoanCycle &cycle, const QDateTime &now) {
    return cycle.isOpen && cycleAgeDays(cycle, now) < 30;
}

// The instant is checked first, since an invalid one has no meaningful milliseconds to compare.
bool isWithinCycleRange(const QDateTime &instant, const QDateTime &end, const QDateTime &start) {
    return instant.isValid() && cycleRange(end, start).contains(instant.toMSecsSinceEpoch());
}

QList<QJsonObject> ordersBetween(const ClientScoreOrderIndex &orders, const QDateTime &end, const QDateTime &start) {
    const CycleRange range = cycleRange(end, start);
    return orders.between(range.from, range.to);
}

double purchasedTotalInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                             const QDateTime &now, const ClientScoreOrderIndex &orders) {
    return reaisOf(purchasedCentsInCycle(movements, orders, cycleRange(cycleEnd(cycle, now), cycle.start)));
}

double cycleAbatedTotal(const ClientScoreAccountIndex &movements, const QDateTime &end, const QDateTime &start) {
    return reaisOf(cycleAbatedCents(movements, cycleRange(end, start)));
}

double weightedOrderAbatementPctInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                        const QDateTime &now, const ClientScoreOrderIndex &orders) {
    return abatementPctIn(movements, orders, cycleRange(cycleEnd(cycle, now), cycle.start));
}

// The end is worked out once and used for both the day count and the range, so the two cannot
// disagree.
CreditCycleMetrics computeCreditCycleMetrics(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                             const QDateTime &now, const ClientScoreOrderIndex &orders) {
    const QDateTime end = cycleEnd(cycle, now);
    return metricsIn(cycle, end, cycleRange(end, cycle.start), movements, orders);
}

// The first matching step wins, so the limits must stay in ascending order; beyond 120 days the
// initial 18 remains. An open cycle past 30 days loses 15%: at 45 days it gets 62 * 0.85 = 52.7,
// where a settled one gets 62.
double settlementSpeedScore(int cycleDays, bool isOpen) {
    double score = 18;
    if (cycleDays <= 1) {
        score = 100;
    } else if (cycleDays <= 7) {
        score = 95;
    } else if (cycleDays <= 14) {
        score = 88;
    } else if (cycleDays <= 30) {
        score = 78;
    } else if (cycleDays <= 60) {
        score = 62;
    } else if (cycleDays <= 90) {
        score = 48;
    } else if (cycleDays <= 120) {
        score = 32;
    }
    if (isOpen && cycleDays > 30) {
        score *= 0.85;
    }
    return std::clamp(score, 0.0, 100.0);
}

// Estimates the days needed to repay an amount if half of the average purchase per active day goes
// to the debt. With 1600 purchased on 4 days of a 30-day period, each visit repays 200; an amount
// of 1000 takes 5 visits of 7.5 days, and 37.5 rounds up to 38.
RepaymentEstimateResult computeRepaymentEstimate(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
                                                 const ClientPeriodMetrics &m90, double amount) {
    // Written as a negation so that NaN is turned away together with zero and negative amounts.
    if (!(amount > 0)) {
        return {};
    }
    struct Choice {
        const ClientPeriodMetrics *metrics;
        int minimumDays;
    };
    // Tried from left to right: periods with several active days come first, and a single active
    // day serves only when those fail. If m30 has one day and m90 has three, m90 is used. Each
    // minimum is at least 1, which also keeps the divisions by distinctDays below away from zero.
    const Choice choices[] = {{&m30, 2}, {&m90, 3}, {&m15, 2}, {&m90, 1}, {&m30, 1}, {&m15, 1}};
    const ClientPeriodMetrics *rhythm = nullptr;
    for (const Choice &choice : choices) {
        if (choice.metrics->distinctDays >= choice.minimumDays && choice.metrics->purchasedTotal > 0) {
            rhythm = choice.metrics;
            break;
        }
    }
    if (!rhythm) {
        return {};
    }
    const double repaidPerVisit = rhythm->purchasedTotal / rhythm->distinctDays * 0.5;
    if (!(repaidPerVisit > 0)) {
        return {};
    }
    // Visits are rounded up before they become days, because a partial visit still has to take
    // place.
    const int visits = ceilInt(amount / repaidPerVisit);
    const double daysPerVisit = static_cast<double>(rhythm->periodDays) / rhythm->distinctDays;
    return {ceilInt(visits * daysPerVisit)};
}

// ---- account and credit criteria -------------------------------------------------

FinancialScoreResult scoreConfidenceFinancial(const QDateTime &endOfToday, const ClientScoreAccountIndex &movements,
                                              const QDateTime &start12Months, double balance) {
    // The base starts at the value for debts deeper than 2000 and is raised by the first matching
    // step. A balance of -300 gives 52, and three repayments in the period lift it to 58.
    int base = 40;
    if (balance > 0) {
        base = 80;
    } else if (balance > -0.01) {
        base = 55;
    } else if (balance >= -500) {
        base = 52;
    } else if (balance >= -2000) {
        base = 48;
    }
    const qint64 fromMs = start12Months.toMSecsSinceEpoch();
    const qint64 toMs = endOfToday.toMSecsSinceEpoch();
    int payments = 0;
    int repayments = 0;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        // A reversed payment paid nothing.
        if (m.reversed || !m.atMs || *m.atMs < fromMs || *m.atMs > toMs) {
            continue;
        }
        // The two flags are tested separately, so one movement can count in both. Payments appear
        // in the detail text only; repayments also earn points.
        if (m.payment) {
            ++payments;
        }
        if (m.repayment && m.cents > 0) {
            ++repayments;
        }
    }
    FinancialScoreResult result;
    // Repayments add 2 points each, up to 10. The cap of 80 means a positive balance, already at
    // 80, gains nothing from them.
    result.points = std::clamp(base + std::min(2 * repayments, 10), 0, 80);
    result.detail = (balance >= 0 ? u"Saldo credor ("_s : u"Saldo devedor ("_s) + brlCurrencyText(balance) + u")"_s;
    if (repayments > 0) {
        result.detail += u" • "_s + QString::number(repayments) + u" abatimento(s) em 12 meses"_s;
    }
    if (payments > 0) {
        result.detail += u" • "_s + QString::number(payments) + u" pagamento(s) em 12 meses"_s;
    }
    return result;
}

CreditExperienceResult scoreCreditExperience(const QList<ClientLoanCycle> &cycles,
                                             const ClientScoreAccountIndex &movements, const QDateTime &now,
                                             const ClientScoreOrderIndex &orders, double balance) {
    // The cases run from least to most evidence, and each return narrows what the code below has
    // to handle. Without cycles, a debt beyond one centavo scores 0 and anything else 25.
    if (cycles.isEmpty()) {
        if (balance >= -0.01) {
            return {25, u"Ainda não utilizou empréstimo ou permuta — abaixo de quem já quitou crédito."_s};
        }
        return {0, u"Tem saldo em aberto, mas sem movimentos claros do empréstimo."_s};
    }
    const bool anySettled = std::any_of(cycles.cbegin(), cycles.cend(), [](const ClientLoanCycle &c) { return !c.isOpen; });
    const bool openAllImmature = std::all_of(cycles.cbegin(), cycles.cend(), [&](const ClientLoanCycle &c) {
        return !c.isOpen || isImmatureOpenCycle(c, now);
    });
    // Past this point there is at least one settled cycle or one older open cycle, so the weighted
    // averages have something to work on.
    if (!anySettled && openAllImmature) {
        return {40, u"Empréstimo recente — histórico de quitação ainda em formação."_s};
    }
    // Holds one entry per cycle in the same order; the loops below pair the two lists by index.
    QList<CreditCycleMetrics> metrics;
    metrics.reserve(cycles.size());
    for (const ClientLoanCycle &cycle : cycles) {
        metrics.append(computeCreditCycleMetrics(cycle, movements, now, orders));
    }
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        const ClientLoanCycle &cycle = cycles.at(i);
        const CreditCycleMetrics &m = metrics.at(i);
        // A single cycle that meets every condition sets the whole score to 0, whatever was
        // settled before. With a balance of -800, an open cycle of 1000 at 40 days, 50 repaid and
        // 900 purchased, the ratio is about 0.06 and 50 is below 250, so it applies.
        if (cycle.isOpen && balance < -500 && m.cycleDays >= 31 && m.abatedRatio < 0.1 &&
            m.abatedTotal < 0.25 * cycle.amount) {
            return {0, u"Empréstimo em aberto e ainda pagou pouco do que deve."_s};
        }
    }
    double weightSum = 0;
    double speedSum = 0;
    double ratioSum = 0;
    int settled = 0;
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        const ClientLoanCycle &cycle = cycles.at(i);
        if (!cycle.isOpen) {
            ++settled;
        }
        // Too recent to say anything about speed or repayment, so it stays out of both averages.
        if (isImmatureOpenCycle(cycle, now)) {
            continue;
        }
        // An open cycle outweighs any settled one, whose weight is at most 1.
        double weight = 1.25;
        if (!cycle.isOpen) {
            const qint64 sinceEnd = std::max<qint64>(0, wholeDays(cycleEnd(cycle, now), now));
            // The weight halves at 120 days since the end and falls to a quarter at 360, so recent
            // settlements count more.
            weight = 1.0 / (1.0 + static_cast<double>(sinceEnd) / 120.0);
        }
        weightSum += weight;
        speedSum += weight * metrics.at(i).speedScore;
        ratioSum += weight * metrics.at(i).abatedRatio;
    }
    const double avgSpeed = weightSum > 0 ? speedSum / weightSum : 0;
    const double avgRatio = weightSum > 0 ? ratioSum / weightSum : 0;
    CreditExperienceResult result;
    // One settled cycle with speed 88 and ratio 1 gives 92.8 * 0.88 + 2.5, rounded to 84. The
    // bonus for settled cycles stops at 12, reached with the fifth. As the ratio may go up to 1.5,
    // the sum can pass 100 and needs the final limit.
    result.points = roundedWithin((0.6 * avgSpeed + 0.4 * avgRatio * 100) * 0.88 + std::min(2.5 * settled, 12.0), 0, 100);
    result.detail = u"Em média quita ~"_s + noDecimals(avgRatio * 100) + u"% do que compra • paga em ritmo "_s +
                    noDecimals(avgSpeed) + u"/100 • já quitou "_s + QString::number(settled) + u" vez(es)"_s;
    return result;
}

// Measures how many of the cycles old enough to judge were settled. Each settled cycle is also
// evaluable, so the ratio cannot exceed 1.
RecoveryHistoryResult scoreRecoveryHistory(const QList<ClientLoanCycle> &cycles, const QDateTime &now) {
    RecoveryHistoryResult result;
    if (cycles.isEmpty()) {
        result.points = 25;
        result.detail = u"Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a"_s;
        return result;
    }
    int settled = 0;
    int evaluable = 0;
    for (const ClientLoanCycle &cycle : cycles) {
        if (!cycle.isOpen) {
            ++settled;
        }
        if (!isImmatureOpenCycle(cycle, now)) {
            ++evaluable;
        }
    }
    // Only recent open cycles remain here. This return also protects the division below, and it
    // leaves measured unset so that the 40 points are not taken for a real ratio.
    if (evaluable == 0) {
        result.points = 40;
        result.detail = u"Empréstimo recente — ainda cedo para medir se paga bem ("_s + QString::number(cycles.size()) +
                        u" crédito(s) em aberto)."_s;
        result.settledCount = settled;
        result.evaluableCount = toInt(cycles.size());
        return result;
    }
    result.settledCount = settled;
    result.evaluableCount = evaluable;
    result.settledRatio = static_cast<double>(settled) / evaluable;
    result.measured = true;
    const double ratio = result.settledRatio;
    // Four of five settled gives 0.8 and 70 points, three of four gives 50, two of three gives 20.
    result.points = ratio >= 1 ? 100 : ratio >= 0.9 ? 90 : ratio >= 0.8 ? 70 : ratio >= 0.7 ? 50 : 20;
    result.detail = u"Pagou "_s + QString::number(settled) + u" de "_s + QString::number(evaluable) +
                    u" crédito(s) já avaliáveis ("_s + noDecimals(ratio * 100) + u"%)."_s;
    return result;
}

BehavioralAdjustResult computeBehavioralAdjustments(const QList<ClientLoanCycle> &cycles,
                                                    std::optional<int> daysSinceLastSale, int longestGapDays,
                                                    const QDateTime &now, double usualIntervalDays,
                                                    double preliminaryLimit, double balance) {
    // Three independent checks (debt, longest gap, time since the last sale) each subtract at most
    // once and add their reason to the text.
    QStringList reasons;
    int points = 0;
    const double debt = balance < 0 ? -balance : 0;
    // Half a centavo of debt is no debt.
    if (debt > kMoneyEpsilon) {
        // One open cycle of 31 days or more is enough. It takes precedence over the use of the
        // limit, so the debt penalties do not add up.
        const bool overdue = std::any_of(cycles.cbegin(), cycles.cend(), [&](const ClientLoanCycle &c) {
            return c.isOpen && cycleAgeDays(c, now) > 30;
        });
        if (overdue) {
            points -= 50;
            // The limit must be positive before it divides. A debt of 850 on a limit of 1000 costs
            // 20 points; without a limit the debt falls to the milder case below.
            reasons.append(u"adiantamento/permuta atrasado no prazo combinado"_s);
        } else if (preliminaryLimit > 0 && debt / preliminaryLimit >= 0.8) {
            points -= 20;
            reasons.append(u"já usou quase todo o limite de adiantamento"_s);
        } else {
            points -= 8;
            reasons.append(u"tem adiantamento em aberto (sucesso normal em sucata)"_s);
        }
    }
    // Leaves a parenthesis open that each ending below closes.
    const QString gapHead = u"ficou "_s + QString::number(longestGapDays) + u" dia(s) sem comprar ("_s;
    if (longestGapDays >= 90) {
        points -= 50;
        reasons.append(gapHead + u"ausência grave no histórico)"_s);
    } else if (longestGapDays >= 60) {
        points -= 35;
        reasons.append(gapHead + u"ausência longa no histórico)"_s);
    } else if (longestGapDays >= 45) {
        points -= 25;
        reasons.append(gapHead + u"pausa relevante no histórico)"_s);
    } else if (longestGapDays >= 30) {
        points -= 15;
        reasons.append(gapHead + u"pausa no histórico)"_s);
    }
    // Without a usual interval, 15 days stand in for it, which also avoids dividing by zero.
    const double interval = usualIntervalDays > 0 ? usualIntervalDays : 15;
    // Without a known last sale there is no penalty here. With an interval of 15 days, 40 days of
    // silence is a ratio of about 2.7 and costs 15 points; 60 days reaches 4 and costs 30.
    if (daysSinceLastSale) {
        const double ratio = *daysSinceLastSale / interval;
        if (ratio >= 4) {
            points -= 30;
            reasons.append(u"sumiu bem além do ritmo usual ("_s + QString::number(*daysSinceLastSale) +
                           u" dia(s); médio ≈ "_s + oneDecimal(interval) + u"d)"_s);
        } else if (ratio >= 2.5) {
            points -= 15;
            reasons.append(u"entregas recentes abaixo do ritmo médio dos últimos 30 dias"_s);
        }
    }
    BehavioralAdjustResult result;
    // The worst case of the three checks is -130, which is held at -80.
    result.points = std::clamp(points, -80, 40);
    result.detail = reasons.isEmpty() ? u"Sem atraso relevante de adiantamento nem queda anômala de ritmo."_s
                                      : reasons.join(u" • "_s);
    return result;
}

// ---- payment discipline inputs ------------------------------------------------------

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const ClientScoreAccountIndex &movements, const QDateTime &now,
    const ClientScoreOrderIndex &orders) {
    // Gives one input per cycle, in the same order, with money in reais and the abatement as a
    // percentage. The range is worked out once per cycle and shared by the three sums.
    QList<PaymentDisciplineCycleInput> inputs;
    inputs.reserve(cycles.size());
    for (const ClientLoanCycle &cycle : cycles) {
        const QDateTime end = cycleEnd(cycle, now);
        PaymentDisciplineCycleInput input;
        input.start = cycle.start;
        input.amount = cycle.amount;
        input.isOpen = cycle.isOpen;
        input.elapsedDays = toInt(std::max<qint64>(0, wholeDays(cycle.start, end)));
        const CycleRange range = cycleRange(end, cycle.start);
        input.purchasedTotal = reaisOf(purchasedCentsInCycle(movements, orders, range));
        input.abatedTotal = reaisOf(cycleAbatedCents(movements, range));
        input.orderAbatementPct = abatementPctIn(movements, orders, range);
        const RepaymentEstimateResult estimate = computeRepaymentEstimate(m15, m30, m90, cycle.amount);
        // Without a usable purchase rhythm the estimate stays unset instead of reading as zero
        // days.
        if (estimate.days >= 1) {
            input.estimatedDays = estimate.days;
        }
        // An open cycle counts as settled from 98% repaid, such as 980 of 1000. The check on the
        // amount matters because 0 repaid of 0 would otherwise pass.
        input.settled = !cycle.isOpen || (cycle.amount > 0 && input.abatedTotal >= 0.98 * cycle.amount);
        input.agreedDays = parseAgreedDaysForCycle(movements, cycle.start);
        inputs.append(input);
    }
    return inputs;
}

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const QList<ClientAccountEntry> &movements, const QDateTime &now,
    const QList<QJsonObject> &orders) {
    // Builds both indexes just for this call; callers that already hold them can use the overload
    // above and avoid the work.
    return buildPaymentDisciplineInputs(cycles, m15, m30, m90, ClientScoreAccountIndex(movements), now,
                                        ClientScoreOrderIndex(orders));
}

// Looks at the credits on the local day the cycle started and takes the first usable term. The
// order of the credits matters: a term in the note of an earlier credit wins over the field of a
// later one.
std::optional<int> parseAgreedDaysForCycle(const ClientScoreAccountIndex &movements, const QDateTime &cycleStart) {
    if (!cycleStart.isValid()) {
        return std::nullopt;
    }
    for (qsizetype position : movements.creditsOn(localDay(cycleStart))) {
        // The index yields positions into its own list of movements, so they must be resolved
        // against that same list.
        const ClientAccountEntry &credit = movements.movements().at(position);
        // Within one credit the explicit field comes before the note; a zero or negative value is
        // treated as absent and the note is tried.
        if (credit.prazoDias && *credit.prazoDias > 0) {
            return toInt(*credit.prazoDias);
        }
        if (const std::optional<int> days =
                ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(credit.observacao)) {
            return days;
        }
    }
    return std::nullopt;
}

std::optional<int> parseAgreedDaysForCycle(const QList<ClientAccountEntry> &movements, const QDateTime &cycleStart) {
    return parseAgreedDaysForCycle(ClientScoreAccountIndex(movements), cycleStart);
}

}  // namespace qv::client_score
