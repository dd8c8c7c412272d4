/*
 * Computes a client's score in stages, each feeding the next. Orders are cut into windows of 15,
 * 30 and 90 days and turned into points for buying; the statement's movements become credit cycles
 * and points for trust. combineClientScorePoints is run again as the later points arrive, because
 * the adjustment needs a provisional limit and the discipline needs a provisional score. The last
 * combination sets the local limit and the credit and purchase parts from which the final note is
 * made. The summary, exposure, recommendation and criteria are then filled from those same
 * figures.
 */
#include "presentation/features/clients/state/client_confidence_score_assembly.h"

#include "core/utils/money_cents.h"
#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_order_readers.h"
#include "presentation/features/clients/utils/client_confidence_score_analytics.h"
#include "presentation/features/clients/utils/client_credit_limit_calculator.h"
#include "presentation/features/clients/utils/client_payment_discipline_scoring.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

namespace cs = client_score;

constexpr qint64 kDaySecs = 24 * 60 * 60;

const QString kGroupMovement = QStringLiteral("Parte por movimento");
const QString kGroupTrust = QStringLiteral("Parte por confiança");
const QString kGroupFine = QStringLiteral("Ajuste fino");

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// QString::number ignores the user's locale, so the text has a decimal point: 1234.5 gives
// "1234.50".
QString decimals2(double value) { return QString::number(value, 'f', 2); }

// The score's factor of the local limit.
double limitScoreFactor(int score) {
    // The factor moves in steps, not gradually: 499 gives 0.25 and 500 gives 0.5. The 0 of the
    // lowest step is also what calculateCreditLimit tests for to refuse a limit, so it must stay
    // exactly 0.
    if (score <= 299) {
        return 0;
    }
    if (score <= 499) {
        return 0.25;
    }
    if (score <= 699) {
        return 0.5;
    }
    if (score <= 849) {
        return 0.75;
    }
    return 1;
}

}  // namespace

ClientScoreInstants ClientScoreInstants::at(const QDateTime &now) {
    ClientScoreInstants instants;
    // The date is read without a change of time zone while startOfDay() works in local time, so
    // `now` has to be local already.
    const QDate today = now.date();
    instants.now = now;
    instants.todayMidnight = today.startOfDay();
    instants.endOfToday = QDateTime(today, QTime(23, 59, 59, 999));
    // Today comes on top of the days counted back: on 20 June this is 5 June at 00:00, so up to
    // endOfToday the window touches 16 dates. Since seconds are subtracted, a clock change in
    // between moves the start off midnight.
    instants.start15d = instants.todayMidnight.addSecs(-15 * kDaySecs);
    instants.start30d = instants.todayMidnight.addSecs(-30 * kDaySecs);
    instants.start90d = instants.todayMidnight.addSecs(-90 * kDaySecs);
    // The current month is the twelfth: any day of June 2028 gives 1 July 2027. Going to day 1
    // first keeps addMonths from having to shorten a date.
    instants.start12m = QDate(today.year(), today.month(), 1).addMonths(-11).startOfDay();
    // Day by day from the first of the month, so a day the month lacks rolls
    // over into the next one instead of being cut back.
    instants.historyStart = QDate(today.year() - 15, today.month(), 1).addDays(today.day() - 1).startOfDay();
    return instants;
}

QStringList clientScoreOrderNumbersBetween(const QList<QJsonObject> &orders, const QDateTime &from,
                                           const QDateTime &to) {
    QStringList numbers;
    QSet<QString> seen;
    for (const QJsonObject &order : orders) {
        const std::optional<QDateTime> date = client_orders::parseOrderDate(order);
        if (!date || *date < from || *date > to) {
            continue;
        }
        const QString number = client_orders::readOrderNumber(order);
        if (number.isEmpty() || seen.contains(number)) {
            continue;
        }
        // A number is marked only once a row of it has passed the date test, so a first row
        // outside the range does not shut out a later row inside it.
        seen.insert(number);
        numbers.append(number);
    }
    return numbers;
}

QStringList clientScoreOrderNumbersBetween(const cs::ClientScoreOrderIndex &orders, const QDateTime &from,
                                           const QDateTime &to) {
    QStringList numbers;
    QSet<QString> seen;
    // The index has already applied the bounds, so only the number is tested here; the result
    // follows the order in which between() gives the orders.
    for (const QJsonObject &order : orders.between(from, to)) {
        const QString number = client_orders::readOrderNumber(order);
        if (number.isEmpty() || seen.contains(number)) {
            continue;
        }
        seen.insert(number);
        numbers.append(number);
    }
    return numbers;
}

QHash<QString, double> clientScoreMaterialPrices(const QList<MaterialItem> &materials) {
    QHash<QString, double> prices;
    prices.reserve(materials.size() * 3);
    for (const MaterialItem &material : materials) {
        // A material with neither price above 0 is still stored, at 0, and so also replaces an
        // earlier material's price under a shared key.
        const double price = material.salePrice > 0 ? material.salePrice : material.price > 0 ? material.price : 0.0;
        for (const QString &key :
             {material.id.trimmed(), material.code.trimmed(), client_orders::normalizeName(material.name)}) {
            // Without this test all materials lacking a code would share the entry of the empty
            // key.
            if (!key.isEmpty()) {
                prices.insert(key, price);
            }
        }
    }
    return prices;
}

double clientScoreOrderProfitEstimate(const QJsonObject &order) {
    const QJsonValue value = record_fields::raw(order, {"lucro", "lucro_aproximado", "profit"});
    // An absent field and a JSON null both give 0 without reaching readNumber.
    return value.isUndefined() || value.isNull() ? 0.0 : client_orders::readNumber(value);
}

// Points not worked out yet are 0 and leave the sums unchanged, which lets assembleClientScore
// call this three times on the same struct as it fills up. baseScore leaves the discipline out
// because the discipline is itself evaluated from baseScore.
ClientScoreParts combineClientScorePoints(const ClientScorePoints &p) {
    ClientScoreParts parts;
    // The four maxima, 180 + 180 + 120 + 120, make exactly 600.
    parts.purchasePart = std::clamp(p.frequency + p.profit + p.volume + p.recency, 0, 600);
    parts.creditBase = std::clamp(p.relationship + p.financial + p.experience + p.settlement, 0, 400);
    parts.baseScore = std::clamp(parts.purchasePart + parts.creditBase + p.adjustment, 0, 1000);
    // This starts again from creditBase, not from baseScore, so the adjustment counts once in
    // limitScore. With a base of 300, an adjustment of -80 and a discipline of 40 it gives 260;
    // with a base of 100 and -80 for both, the sum of -60 becomes 0.
    parts.creditPart = std::clamp(parts.creditBase + p.adjustment + p.discipline, 0, 400);
    parts.limitScore = std::clamp(parts.purchasePart + parts.creditPart, 0, 1000);
    return parts;
}

double lucroAjustadoForLimit(std::optional<int> daysSinceLastSale, const cs::ClientPeriodMetrics &m30,
                             const cs::ClientPeriodMetrics &m90) {
    // The interval used when the last 30 days tell nothing about the client's rhythm.
    double interval = 15;
    if (m30.distinctDays >= 2 && m30.periodDays >= 1) {
        // Visits have one gap fewer than their number: 5 days of visits in 30 give 30 / 4 = 7.5
        // days. The test for at least 2 days keeps the divisor from being 0.
        interval = static_cast<double>(m30.periodDays) / (m30.distinctDays - 1);
    } else if (m30.visitsPerWeek > 0) {
        // Reached with fewer than two distinct days; one visit a week gives 7 days.
        interval = 7 / m30.visitsPerWeek;
    }
    // Without a last sale the recency is 0, which makes the whole result 0 whatever the profit.
    const int recency = daysSinceLastSale ? cs::scoreOperationalRecency(daysSinceLastSale, interval) : 0;
    const double density = std::min(m90.distinctDays / 16.0, 1.0);
    // A loss counts as 0, so the adjusted profit cannot turn negative and pull the limit below
    // zero.
    const double profit = m90.profitTotal > 0 ? m90.profitTotal : 0.0;
    // The 120 is the top of the recency points, so the division gives a share. A profit of 8000
    // with recency 90 and 8 days of visits gives 8000 * 0.75 * 0.5 = 3000.
    return profit * recency / 120.0 * density;
}

// The tests do not stop at the first failure: each adds its reason, so the detail names all that
// apply. One reason is enough for a limit of 0.
ClientCreditLimitResult calculateCreditLimit(std::optional<int> daysSinceLastSale, int longestGapDays,
                                             const cs::ClientPeriodMetrics &m30, const cs::ClientPeriodMetrics &m90,
                                             int score, double largestSettled) {
    const double factor = limitScoreFactor(score);
    QStringList reasons;
    // Written as a negated comparison, the test also refuses a total that is not a number; the
    // test of the settled credit below does the same.
    if (m90.distinctDays < 1 || !(m90.purchasedTotal > 0)) {
        reasons << QStringLiteral("sem movimentação nos últimos 90 dias");
    }
    if (factor == 0) {
        reasons << QStringLiteral("nota ") + QString::number(score) + QStringLiteral(" baixa demais");
    }
    if (!(largestSettled > 0.009)) {
        reasons << QStringLiteral("sem crédito já quitado (adiantamento/permuta)");
    }
    // The bounds are exclusive: a gap of 59 days passes and 60 refuses; below, 30 days since the
    // last sale pass and 31 refuse.
    if (longestGapDays > 59) {
        reasons << QStringLiteral("ausência longa de ") + QString::number(longestGapDays) +
                       QStringLiteral(" dia(s) no histórico de compras");
    }
    // An unknown last sale adds no reason here, but it still ends in a limit of 0, because
    // lucroAjustadoForLimit then returns 0.
    if (daysSinceLastSale && *daysSinceLastSale > 30) {
        reasons << QStringLiteral("inativo há ") + QString::number(*daysSinceLastSale) +
                       QStringLiteral(" dia(s) desde a última venda");
    }
    ClientCreditLimitResult result;
    if (!reasons.isEmpty()) {
        result.detail = QStringLiteral("Limite R$ 0,00 — ") +
                        reasons.join(QStringLiteral("; ")) + QLatin1Char('.');
        // The limit is left at its default of 0.
        return result;
    }
    const double lucro = lucroAjustadoForLimit(daysSinceLastSale, m30, m90);
    // With an adjusted profit of 3000, a largest settled credit of 2000 and a score of 720:
    // min(4500, 4000) * 0.75 = 3000. Here the settled credit is the tighter bound.
    result.limit = std::min(1.5 * lucro, 2 * largestSettled) * factor;
    result.detail = QStringLiteral("Limite baseado no lucro recente e no maior valor já quitado, ajustado pela nota: ") +
                    brlCurrencyText(result.limit) + QLatin1Char('.');
    return result;
}

// Nothing is scored from the movements here, even if the inputs carry some: the cycles handed on
// are empty, and the exposure, discipline and recommendation are fixed values instead of being
// built by the analytics.
ClientScoreAssembly assembleClientScoreWithoutOrders(const ClientScoreInputs &inputs) {
    ClientScoreAssembly assembly;
    ClientConfidenceScoreResult &result = assembly.run.result;
    result.antiInflation =
        ClientConfidenceScoreAnalytics::applyAntiInflation(50, {}, std::nullopt, inputs.instants.now, 0, 0, 0);
    result.score = result.antiInflation.note;
    // Without a profile the summary keeps its default figures; the balance of the inputs is not
    // used in its place.
    if (inputs.profile) {
        result.executiveSummary.limit = inputs.profile->limiteCalculadoV2;
        result.executiveSummary.debt = inputs.profile->exposicaoFinanceira;
        result.executiveSummary.largestSettled = inputs.profile->maiorCreditoQuitado;
        result.executiveSummary.balance = inputs.profile->saldoAtual;
    }
    result.criteria = {ClientScoreCriterion{
        QStringLiteral("Sem histórico de compras"), 50, 50,
        QStringLiteral("Nenhum pedido de compra registrado. Nao ha como avaliar frequencia, lucro ou volume. "
                       "Limite sugerido: R$ 0,00."),
        QStringLiteral("Cliente novo")}};
    result.financialExposure.status = ClientExposureStatus::semCreditoAberto;
    result.financialExposure.emoji = QStringLiteral("🟢");
    result.financialExposure.text = QStringLiteral("Sem credito aberto");
    result.paymentDisciplineIndex = ClientDisciplineIndex{0, QStringLiteral("Sem dados"), QStringLiteral("🟡")};
    // No index at all, as opposed to the discipline index above, which is present with the value
    // 0.
    result.commercialRelationshipIndex.reset();
    result.recommendation.level = ClientRecommendationLevel::naoRecomendado;
    result.recommendation.emoji = QStringLiteral("🔴");
    result.recommendation.headline = QStringLiteral("Melhor não liberar crédito agora");
    result.recommendation.limit = 0;
    result.recommendation.reasons = {
        ClientRecommendationReason{false, QStringLiteral("Nenhum pedido de compra registrado")}};
    result.creditoPerfil = inputs.profile;
    result.serverLimitInUse = inputs.profile.has_value();
    assembly.run.orders = inputs.orders;
    return assembly;
}

ClientScoreAssembly assembleClientScore(const ClientScoreInputs &inputs) {
    // The temporary index lives until the inner call has returned.
    return assembleClientScore(inputs, cs::ClientScoreOrderIndex(inputs.orders));
}

// The steps depend on their order: points first, then a provisional limit, the adjustment, the
// discipline, the final parts, the limits, and last the blocks for display. The index must come
// from inputs.orders, since the windows are read from the index while the totals and the evolution
// series read the list itself.
ClientScoreAssembly assembleClientScore(const ClientScoreInputs &inputs, const cs::ClientScoreOrderIndex &orderIndex) {
    const ClientScoreInstants &at = inputs.instants;
    const QDateTime &now = at.now;
    const QList<QJsonObject> &orders = inputs.orders;
    const cs::ClientScoreAccountIndex accountIndex(inputs.movements);

    // Purchases of the windows.
    const QList<QJsonObject> orders15 = orderIndex.between(at.start15d, at.endOfToday);
    // The windows are nested, all ending today, so an order of the last 15 days counts in all
    // three. Items were loaded for the 90-day orders only, so a longer window would find orders
    // without their items.
    const QList<QJsonObject> orders30 = orderIndex.between(at.start30d, at.endOfToday);
    const QList<QJsonObject> orders90 = orderIndex.between(at.start90d, at.endOfToday);
    const cs::ClientPeriodMetrics m15 = cs::buildPeriodMetrics(inputs.itemsByOrder, orders15, 15, inputs.materialPrices);
    const cs::ClientPeriodMetrics m30 = cs::buildPeriodMetrics(inputs.itemsByOrder, orders30, 30, inputs.materialPrices);
    const cs::ClientPeriodMetrics m90 = cs::buildPeriodMetrics(inputs.itemsByOrder, orders90, 90, inputs.materialPrices);
    const double kilograms90 = cs::purchasedKilograms(inputs.itemsByOrder, orders90);

    ClientScorePoints points;
    points.frequency = cs::scoreOperationalFrequency(m15, m30);
    points.profit = cs::scoreOperationalProfit(m90.profitTotal);
    points.volume = cs::scoreOperationalVolume(kilograms90);
    const std::optional<int> daysSinceLastSale = cs::daysSinceLastSale(orderIndex, now);
    // The recency points and the behavioural adjustment both measure the client's absence against
    // this interval, taken from the 30-day window.
    const double usualInterval = cs::avgVisitIntervalDays(m30);
    points.recency = cs::scoreOperationalRecency(daysSinceLastSale, usualInterval);
    const int longestGap = cs::maxPurchaseGapDays(orderIndex);

    std::optional<QDateTime> relationshipStart = cs::firstOrderDate(orderIndex);
    // The date on the client's record is used only when the orders give no first date.
    if (!relationshipStart) {
        relationshipStart = cs::parseClientSince(inputs.detail.value(QStringLiteral("cliente_desde")));
    }
    const int relationshipDays = cs::relationshipDays(relationshipStart, now);
    points.relationship = cs::scoreConfidenceRelationship(relationshipDays);

    // The current account.
    const double balance = inputs.balance;
    const cs::FinancialScoreResult financial =
        cs::scoreConfidenceFinancial(at.endOfToday, accountIndex, at.start12m, balance);
    points.financial = financial.points;
    // These cycles serve the largest settled credit, the experience, the recovery, the adjustment
    // and the discipline. The weighted cycles made further down come from the same movements
    // through another builder and serve the note and the display blocks.
    const QList<cs::ClientLoanCycle> cycles = cs::buildCreditCycles(inputs.movements, now);
    const double largestSettled = cs::maiorEmprestimoQuitado(cycles);
    const cs::CreditExperienceResult experience =
        cs::scoreCreditExperience(cycles, accountIndex, now, orderIndex, balance);
    points.experience = experience.points;
    const cs::RecoveryHistoryResult recovery = cs::scoreRecoveryHistory(cycles, now);
    points.settlement = recovery.points;

    // The adjustment needs a limit, and the final limit needs the adjustment. A provisional limit
    // breaks the circle; it is taken at the two parts alone, while adjustment and discipline are
    // still 0.
    const ClientScoreParts before = combineClientScorePoints(points);
    const ClientCreditLimitResult preliminary = calculateCreditLimit(
        daysSinceLastSale, longestGap, m30, m90, before.purchasePart + before.creditBase, largestSettled);
    const cs::BehavioralAdjustResult adjustment = cs::computeBehavioralAdjustments(
        cycles, daysSinceLastSale, longestGap, now, usualInterval, preliminary.limit, balance);
    points.adjustment = adjustment.points;
    // Combined a second time so that baseScore includes the adjustment just set; the discipline is
    // evaluated against that score and must not be in it yet.
    const int baseScore = combineClientScorePoints(points).baseScore;

    const QList<PaymentDisciplineCycleInput> disciplineInputs =
        cs::buildPaymentDisciplineInputs(cycles, m15, m30, m90, accountIndex, now, orderIndex);
    const ClientPaymentDisciplineEvaluation discipline =
        ClientPaymentDisciplineScoring::evaluate(baseScore, disciplineInputs, now);
    points.discipline = discipline.scoreDelta;
    // The third and last combination, now with every point set; earlier parts must not be used
    // below.
    const ClientScoreParts parts = combineClientScorePoints(points);

    // The limits.
    const ClientCreditLimitResult local =
        calculateCreditLimit(daysSinceLastSale, longestGap, m30, m90, parts.limitScore, largestSettled);
    // The mere presence of a profile decides: a service limit of 0 stands and is not replaced by
    // the local one.
    const bool serverLimitInUse = inputs.profile.has_value();
    const double limitInUse = serverLimitInUse ? inputs.profile->limiteCalculadoV2 : local.limit;
    const QString limitDetail =
        serverLimitInUse
            ? QStringLiteral("Limite calculado a partir do extrato de crédito e do desempenho comercial.")
            : local.detail;
    // A negative limit goes in as 0 here, while the other blocks receive limitInUse unchanged.
    const ClientCreditLimitStatus limitStatus = ClientCreditLimitCalculator::compute(
        daysSinceLastSale, inputs.movements, now, largestSettled, balance, limitInUse > 0 ? limitInUse : 0.0);

    ClientScoreAssembly assembly;
    ClientConfidenceScoreRun &run = assembly.run;
    run.orders = orders;
    run.movements = inputs.movements;
    run.weightedCycles = ClientConfidenceScoreAnalytics::buildWeightedCycles(inputs.movements, now);

    ClientConfidenceScoreResult &result = run.result;
    // The larger count wins, so neither source hides purchases the other shows: 12 cycles and 9
    // orders give 12.
    const int totalPurchases = static_cast<int>(std::max(run.weightedCycles.size(), orders.size()));
    result.antiInflation = ClientConfidenceScoreAnalytics::applyAntiInflation(
        parts.creditPart, run.weightedCycles, relationshipStart, now, parts.purchasePart, totalPurchases,
        static_cast<int>(orders90.size()));
    // The score shown is this note, made from the two parts separately. It may differ from
    // parts.limitScore, at which the local limit was taken.
    result.score = result.antiInflation.note;
    const ClientAntiInflationResult &anti = result.antiInflation;

    // "limite" is the limit in use and "limiteAnterior" the local one, so with a profile loaded
    // the line shows both side by side.
    assembly.diagnosticLine =
        QStringLiteral("[ScoreCliente] nome=") + inputs.client.nome + QStringLiteral(" id=") +
        inputs.client.id.value_or(QStringLiteral("null")) + QStringLiteral(" nota=") + QString::number(result.score) +
        QStringLiteral(" class=") + anti.classification + QStringLiteral(" formacao=") + boolText(anti.provisional) +
        QStringLiteral(" confiab=") + anti.reliability.levelLabel() + QLatin1Char(' ') +
        QString::number(anti.reliability.percent) + QStringLiteral("% pesoCredito=") + decimals2(anti.creditWeight) +
        QStringLiteral(" histMeses=") + QString::number(anti.historyMonths) + QStringLiteral(" gapMax=") +
        QString::number(longestGap) + QStringLiteral("d limite=") + decimals2(limitInUse) +
        QStringLiteral(" limiteAnterior=") + decimals2(local.limit) + QStringLiteral(" limiteEmUso=") +
        boolText(serverLimitInUse) + QStringLiteral(" maiorQuitado=") + decimals2(largestSettled) +
        QStringLiteral(" ctx=") + anti.context + QStringLiteral(" limiteDetalhe=") + limitDetail;

    // This block and the exposure share one limitStatus, one list of cycles and one limit, which
    // keeps their figures in agreement.
    result.executiveSummary = ClientConfidenceScoreAnalytics::buildExecutiveSummary(
        limitStatus, run.weightedCycles, limitInUse, largestSettled, balance);
    result.financialHealth = ClientConfidenceScoreAnalytics::buildFinancialHealth(
        run.weightedCycles, daysSinceLastSale, limitStatus.lastSettlement, now, recovery.settledCount,
        recovery.settledRatio);
    result.financialExposure =
        ClientConfidenceScoreAnalytics::buildFinancialExposure(limitStatus, run.weightedCycles, limitInUse);
    result.paymentDisciplineIndex = ClientConfidenceScoreAnalytics::presentSubIndex(discipline.index);
    result.commercialRelationshipIndex = ClientConfidenceScoreAnalytics::presentSubIndex(
        ClientPaymentDisciplineScoring::commercialRelationshipIndex(parts.purchasePart));
    // Has to follow the blocks above, because it reads the discipline index, the exposure and the
    // overdue count back from the result.
    result.recommendation = ClientConfidenceScoreAnalytics::buildRecommendation(
        result.paymentDisciplineIndex, result.financialExposure, result.financialHealth.overdueCount, result.score,
        anti.provisional, recovery.measured, limitInUse, recovery.settledRatio);
    // The profit reader is handed over as a function, and the orders go in whole, not cut to the
    // 90-day window.
    result.evolutionSeries = ClientConfidenceScoreAnalytics::buildEvolutionSeries(
        run.weightedCycles, ClientEvolutionFilter::m12, inputs.movements, now, clientScoreOrderProfitEstimate, orders);

    const QString disciplineDetail =
        discipline.summary.isEmpty() ? QStringLiteral("Prazo de quitação e % do material abatido no ciclo.")
                                     : discipline.summary;
    // The last two rows are totals of the ten before them, so adding up all the rows would count
    // points twice. The credit row also contains the adjustment and the discipline, held within 0
    // to 400, so it can be lower than the sum of the four trust rows.
    result.criteria = {
        {QStringLiteral("Com que frequência compra"), points.frequency, 180, cs::frequencyDetail(m15, m30, m90),
         kGroupMovement},
        {QStringLiteral("Lucro (90 dias)"), points.profit, 180, cs::profitDetail(m90.profitTotal), kGroupMovement},
        {QStringLiteral("Volume comprado (90 dias)"), points.volume, 120, cs::volumeDetail(kilograms90),
         kGroupMovement},
        {QStringLiteral("Há quanto tempo comprou pela última vez"), points.recency, 120,
         cs::recencyDetail(daysSinceLastSale), kGroupMovement},
        {QStringLiteral("Tempo de relacionamento"), points.relationship, 120,
         cs::relationshipDetail(relationshipStart, relationshipDays), kGroupTrust},
        {QStringLiteral("Histórico financeiro"), points.financial, 80, financial.detail, kGroupTrust},
        {QStringLiteral("Experiência de crédito"), points.experience, 100, experience.detail, kGroupTrust},
        {QStringLiteral("Histórico de quitação"), points.settlement, 100, recovery.detail, kGroupTrust},
        {QStringLiteral("Uso atual do crédito"), points.adjustment, 40, adjustment.detail, kGroupFine},
        {QStringLiteral("Pontualidade e abatimento"), points.discipline, 40, disciplineDetail, kGroupFine},
        {QStringLiteral("Nota por compras recentes"), parts.purchasePart, 600,
         QStringLiteral("Soma frequência, lucro, volume e última compra"), QStringLiteral("Pesa mais na nota")},
        {QStringLiteral("Nota por confiança no crédito"), parts.creditPart, 400,
         QStringLiteral("Soma relacionamento, financeiro, crédito e quitação"), QStringLiteral("Pesa menos na nota")},
    };
    result.creditoPerfil = inputs.profile;
    result.serverLimitInUse = serverLimitInUse;
    return assembly;
}

}  // namespace qv
