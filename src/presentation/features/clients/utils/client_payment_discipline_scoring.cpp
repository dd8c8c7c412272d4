/*
 * Scores how punctually credit cycles were repaid. evaluate takes each cycle that can be judged,
 * settles which term applied to it, and turns the days of delay and the share of material abated
 * into points through the small band functions. Those points feed two weighted means: an index for
 * display and a delta for the credit score. Open cycles and recently started ones pull the means
 * the most. No state is kept, and the caller supplies the current time.
 */
#include "presentation/features/clients/utils/client_payment_discipline_scoring.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

constexpr qint64 kDisciplineMsecsPerDay = 86400000;

// Halves round away from zero, so 7.5 becomes 8 and -7.5 becomes -8.
int roundDiscipline(double value) { return static_cast<int>(std::round(value)); }

// Coverage of the cycle's credit by the material brought in, and how much of
// it came back: +10 for a settled cycle paid in full with material worth 2.5
// times the credit, -10 / -5 for an unsettled one late and short of material.
int disciplineCoverageAdjustment(const PaymentDisciplineCycleInput &input, int diff) {
    // Guards the two divisions below; a cycle without credit gets no adjustment.
    if (input.amount <= 0) {
        return 0;
    }
    const double coverage = input.purchasedTotal / input.amount;
    const double abatedShare = input.abatedTotal / input.amount;
    if (input.settled) {
        return abatedShare >= 0.98 && coverage >= 2.5 ? 10 : 0;
    }
    // The harsher case must be tested first, because a diff above 7 also passes the milder test.
    // With a credit of 400, material worth 150 gives a coverage of 0.375, so 8 days late costs 10
    // points; material worth 240 gives 0.6 and costs 5.
    if (diff > 7 && coverage < 0.5) {
        return -10;
    }
    if (diff > 3 && coverage < 0.75) {
        return -5;
    }
    return 0;
}

QString disciplineTimingPhrase(int diff) {
    if (diff == 0) {
        return u"no prazo"_s;
    }
    if (diff < 0) {
        return QString::number(-diff) + u" dia(s) antes do prazo"_s;
    }
    return QString::number(diff) + u" dia(s) após o prazo"_s;
}

// The percentage as the description writes it: 0..999 without decimals, an
// unreadable one as the top.
QString abatementPercentText(double pct) {
    // NaN is caught before the clamp, which would let it through to the integer conversion, where
    // its result is undefined. Infinity is simply clamped to 999.
    const double shown = std::isnan(pct) ? 999.0 : std::clamp(pct, 0.0, 999.0);
    return QString::number(static_cast<qint64>(std::round(shown)));
}

QString disciplineCycleDescription(const PaymentDisciplineCycleInput &input, int agreed, int diff, int risk) {
    const QString abatement =
        input.settled ? u"Abateu "_s + abatementPercentText(input.orderAbatementPct) + u"% do material trazido (risco "_s +
                            QString::number(risk) + u"/15)"_s
                      : u"Abate "_s + abatementPercentText(input.orderAbatementPct) +
                            u"% do material no ciclo aberto (risco "_s + QString::number(risk) + u"/15, parcial)"_s;
    return u"Prazo combinado: "_s + QString::number(agreed) + u" dias. Pagou em "_s +
           QString::number(input.elapsedDays) + u" dias ("_s + disciplineTimingPhrase(diff) + u"). "_s + abatement + u"."_s;
}

}  // namespace

// Tries the explicit "prazo" wording first and takes its number with no range check, then any
// count of days. "prazo: 20 dias" misses the first pattern because of the colon but yields 20
// through the second, while "prazo: 60 dias" yields nothing since 60 is above 45.
std::optional<int> ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(
    const std::optional<QString> &observacao) {
    if (!observacao || observacao->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString note = observacao->toLower();
    // Static, so the pattern is compiled once. It runs on the lower-cased note, so the pattern
    // itself must stay in lower case.
    static const QRegularExpression term(QStringLiteral("prazo\\s*(?:de\\s*)?(\\d{1,3})\\s*d"));
    if (const QRegularExpressionMatch match = term.match(note); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    static const QRegularExpression days(QStringLiteral("(\\d{1,3})\\s*dias?"));
    if (const QRegularExpressionMatch match = days.match(note); match.hasMatch()) {
        const int value = match.captured(1).toInt();
        if (value >= 3 && value <= 45) {
            return value;
        }
    }
    return std::nullopt;
}

ClientPaymentDisciplineEvaluation ClientPaymentDisciplineScoring::evaluate(
    int score, const QList<PaymentDisciplineCycleInput> &inputs, const QDateTime &now) {
    if (inputs.isEmpty()) {
        return withoutCycles();
    }

    // Only closed cycles tell how long the client usually takes; the days of an open one are still
    // growing.
    QList<int> closedDays;
    for (const PaymentDisciplineCycleInput &input : inputs) {
        if (!input.isOpen) {
            closedDays.append(input.elapsedDays);
        }
    }
    // A median of 0, from cycles settled the same day, is passed on as no median, so it cannot
    // serve as an agreed term.
    const int medianDays = historicalMedianSettlement(closedDays);
    const std::optional<int> median = medianDays >= 1 ? std::optional<int>(medianDays) : std::nullopt;

    // A low score amplifies the timing points, a high one damps them.
    const double multiplier =
        std::clamp((1.0 - std::clamp(score / 1000.0, 0.0, 1.0)) * 1.1 + 0.4, 0.4, 1.35);

    double indexSum = 0;
    double deltaSum = 0;
    double weightSum = 0;
    QStringList descriptions;
    int evaluated = 0;
    for (const PaymentDisciplineCycleInput &input : inputs) {
        // Skipped before it is counted, so such a cycle affects neither the means nor the summary.
        // Day 30 is the first one judged.
        if (input.isOpen && input.elapsedDays <= 29) {
            continue;
        }
        ++evaluated;
        const int agreed = inferAgreedSettlementDays(input.estimatedDays, median, input.agreedDays);
        const int diff = input.elapsedDays - agreed;
        const int timing = timingPoints(diff);
        // At a score of 500 the multiplier is 0.5 * 1.1 + 0.4 = 0.95, so -40 timing points become
        // -38. At score 0 it is capped at 1.35 and gives -54; at 1000 it is 0.4 and gives -16.
        const int adjustedTiming = roundDiscipline(timing * multiplier);
        const int coverage = disciplineCoverageAdjustment(input, diff);
        const int risk = orderAbatementRisk(input.orderAbatementPct);
        int abatement = orderAbatementScoreDelta(risk);
        // An unsettled cycle earns half the abatement points, as its share may still change: risk
        // 0 gives 15, halved and rounded to 8.
        if (!input.settled) {
            abatement = roundDiscipline(abatement / 2.0);
        }
        // An open cycle weighs more than any closed one. A closed cycle fades with the days since
        // its start: 1.0 today, 0.5 after 150 days, a third after 300. A start in the future
        // counts as age 0.
        double weight = 1.15;
        if (!input.isOpen) {
            const qint64 age = std::max<qint64>(input.start.msecsTo(now) / kDisciplineMsecsPerDay, 0);
            weight = 1.0 / (static_cast<double>(age) / 150.0 + 1.0);
        }
        // Timing, moved from -50..25 to 0..75, counts for 70 % and the abatement risk for 30 %.
        // Paid on the day with risk 5: (10 + 50) * 0.7 = 42, plus 10 * 6.667 * 0.3 = 20, gives 62.
        // The unadjusted timing is used, so the index does not depend on the client's score.
        indexSum += ((std::clamp(timing, -50, 25) + 50) * 0.7 + (15 - risk) * 6.666666666666667 * 0.3) * weight;
        deltaSum += (adjustedTiming + coverage + abatement) * weight;
        weightSum += weight;
        descriptions.append(disciplineCycleDescription(input, agreed, diff, risk));
    }
    if (evaluated == 0) {
        return tooEarlyToJudge();
    }

    ClientPaymentDisciplineEvaluation evaluation;
    if (weightSum > 0) {
        // Dividing by the weights keeps a long history from piling up points: ten equal cycles
        // give the same delta as one.
        evaluation.scoreDelta = std::clamp(roundDiscipline(deltaSum / weightSum), -80, 40);
        evaluation.index = std::clamp(roundDiscipline(indexSum / weightSum), 0, 100);
    } else {
        evaluation.scoreDelta = 0;
        evaluation.index = 50;
    }
    // The cycles appear in input order, so the caller's sorting decides which four are described.
    evaluation.summary = descriptions.mid(0, 4).join(u" • "_s);
    return evaluation;
}

int ClientPaymentDisciplineScoring::inferAgreedSettlementDays(std::optional<int> estimatedDays,
                                                              std::optional<int> historicalMedian,
                                                              std::optional<int> agreedDays) {
    // The order of this list sets the precedence, and it differs from the order of the parameters.
    // Zero and negative values are passed over: a written 0 with an estimate of 60 gives 60, held
    // to 45.
    for (const std::optional<int> &days : {agreedDays, estimatedDays, historicalMedian}) {
        if (days && *days > 0) {
            return std::clamp(*days, 3, 45);
        }
    }
    return 7;
}

int ClientPaymentDisciplineScoring::historicalMedianSettlement(QList<int> days) {
    if (days.isEmpty()) {
        return 0;
    }
    std::sort(days.begin(), days.end());
    // For 3, 5, 9 and 20 days this is index 2, so 9. The list is a copy, and sorting it leaves the
    // caller's order alone.
    return days.at(days.size() / 2);
}

// Each bound relies on the ones before it having failed, so they must stay in ascending order. One
// day late gives -5 against 10 for paying on the day; 8 days late gives -40.
int ClientPaymentDisciplineScoring::timingPoints(int diff) {
    if (diff <= -4) {
        return 20;
    }
    if (diff <= -1) {
        return 15;
    }
    if (diff == 0) {
        return 10;
    }
    if (diff <= 3) {
        return -5;
    }
    if (diff <= 7) {
        return -15;
    }
    if (diff <= 23) {
        return -40;
    }
    if (diff <= 45) {
        return -120;
    }
    return -150;
}

int ClientPaymentDisciplineScoring::orderAbatementRisk(double pct) {
    // A share that is not finite becomes 0 and so lands in the highest risk, 15.
    const double v = std::isfinite(pct) ? pct : 0.0;
    if (v <= 0.009) {
        return 15;
    }
    if (v <= 10) {
        return 12;
    }
    if (v <= 20) {
        return 8;
    }
    if (v <= 30) {
        return 5;
    }
    if (v <= 50) {
        return 2;
    }
    // The only strict bound: exactly 80 % already counts as no risk.
    if (v < 80) {
        return 1;
    }
    return 0;
}

int ClientPaymentDisciplineScoring::orderAbatementScoreDelta(int risk) { return 15 - std::clamp(risk, 0, 15); }

int ClientPaymentDisciplineScoring::commercialRelationshipIndex(int purchasePart) {
    // A part of 450 gives 75; values outside 0..600 end at 0 or 100.
    return std::clamp(roundDiscipline(purchasePart / 600.0 * 100.0), 0, 100);
}

ClientPaymentDisciplineEvaluation ClientPaymentDisciplineScoring::withoutCycles() {
    return {50, 0, u"Sem créditos para avaliar pontualidade no pagamento."_s};
}

ClientPaymentDisciplineEvaluation ClientPaymentDisciplineScoring::tooEarlyToJudge() {
    return {55, 0, u"Empréstimos recentes — ainda cedo para julgar pontualidade."_s};
}

}  // namespace qv
