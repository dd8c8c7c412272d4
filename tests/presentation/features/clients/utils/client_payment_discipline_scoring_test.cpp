#include "presentation/features/clients/utils/client_payment_discipline_scoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace payment_discipline_test {

const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// A cycle started `ageDays` whole days before now.
PaymentDisciplineCycleInput cycle(int ageDays, int elapsedDays, bool isOpen, double orderAbatementPct,
                                  std::optional<int> agreedDays = std::nullopt) {
    PaymentDisciplineCycleInput input;
    input.start = kNow.addDays(-ageDays);
    input.amount = 100;
    input.elapsedDays = elapsedDays;
    input.isOpen = isOpen;
    input.settled = !isOpen;
    input.orderAbatementPct = orderAbatementPct;
    input.agreedDays = agreedDays;
    return input;
}

TEST(ClientPaymentDisciplineScoring, WithoutCyclesOrWithOnlyYoungOpenOnesTheResultIsFixed) {
    EXPECT_EQ(ClientPaymentDisciplineScoring::evaluate(500, {}, kNow),
              (ClientPaymentDisciplineEvaluation{50, 0, u"Sem créditos para avaliar pontualidade no pagamento."_s}));
    const ClientPaymentDisciplineEvaluation young = ClientPaymentDisciplineScoring::evaluate(
        500, {cycle(29, 29, true, 0), cycle(3, 3, true, 90)}, kNow);
    EXPECT_EQ(young, (ClientPaymentDisciplineEvaluation{
                         55, 0, u"Empréstimos recentes — ainda cedo para julgar pontualidade."_s}));
    // At 30 days an open cycle is judged.
    const ClientPaymentDisciplineEvaluation judged =
        ClientPaymentDisciplineScoring::evaluate(500, {cycle(30, 30, true, 0)}, kNow);
    EXPECT_TRUE(judged.summary.startsWith(u"Prazo combinado: 7 dias. Pagou em 30 dias (23 dia(s) após o prazo)"_s))
        << judged.summary.toStdString();
}

TEST(ClientPaymentDisciplineScoring, TheNoteOfACreditGivesItsAgreedDays) {
    const struct {
        std::optional<QString> note;
        std::optional<int> days;
    } cases[] = {
        {u"prazo de 60 dias"_s, 60},  // written with "prazo": no range
        {u"60 dias"_s, std::nullopt},  // bare days only within 3..45
        {u"pagar em 10 dias"_s, 10},
        {u"prazo 0d"_s, 0},
        {u"Prazo 20 Dias"_s, 20},
        {u"em 2 dias"_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(c.note), c.days)
            << c.note.value_or(u"<none>"_s).toStdString();
    }
}

TEST(ClientPaymentDisciplineScoring, TheAgreedTermIsTheFirstPositiveOfWrittenEstimatedAndMedian) {
    const struct {
        std::optional<int> estimated;
        std::optional<int> median;
        std::optional<int> agreed;
        int days;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 7},
        {12, 20, 60, 45},  // written first, held to 45
        {12, 20, 1, 3},
        {12, 20, 0, 12},   // "prazo 0d" is not positive: the estimate
        {std::nullopt, 20, 0, 20},
        {0, -1, std::nullopt, 7},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClientPaymentDisciplineScoring::inferAgreedSettlementDays(c.estimated, c.median, c.agreed), c.days);
    }
    EXPECT_EQ(ClientPaymentDisciplineScoring::historicalMedianSettlement({40, 10, 30, 20}), 30);
    EXPECT_EQ(ClientPaymentDisciplineScoring::historicalMedianSettlement({30, 10, 20}), 20);
    EXPECT_EQ(ClientPaymentDisciplineScoring::historicalMedianSettlement({}), 0);
}

TEST(ClientPaymentDisciplineScoring, TimingAndAbatementTablesKeepTheirBoundaries) {
    const std::pair<int, int> timing[] = {{-30, 20}, {-4, 20}, {-3, 15}, {-1, 15}, {0, 10},     {1, -5},
                                          {3, -5},   {4, -15}, {7, -15}, {8, -40}, {23, -40},   {24, -120},
                                          {45, -120}, {46, -150}};
    for (const auto &[diff, points] : timing) {
        EXPECT_EQ(ClientPaymentDisciplineScoring::timingPoints(diff), points) << diff;
    }
    const std::pair<double, int> risk[] = {{0.009, 15}, {0.01, 12}, {10, 12},  {10.5, 8}, {20, 8},
                                           {30, 5},     {50, 2},    {79.9, 1}, {80, 0},   {85, 0},
                                           {std::numeric_limits<double>::quiet_NaN(), 15},
                                           {std::numeric_limits<double>::infinity(), 15}};
    for (const auto &[pct, expected] : risk) {
        EXPECT_EQ(ClientPaymentDisciplineScoring::orderAbatementRisk(pct), expected) << pct;
    }
    EXPECT_EQ(ClientPaymentDisciplineScoring::orderAbatementScoreDelta(0), 15);
    EXPECT_EQ(ClientPaymentDisciplineScoring::orderAbatementScoreDelta(20), 0);
    EXPECT_EQ(ClientPaymentDisciplineScoring::orderAbatementScoreDelta(-3), 15);
}

TEST(ClientPaymentDisciplineScoring, TheBaseScoreScalesTheTimingPoints) {
    // Closed today, 8 days late, 85 % abated: timing -40, abatement +15.
    const struct {
        int score;
        int delta;
    } cases[] = {
        {0, -39},     // multiplier 1.35 (1.5 held): round(-54) + 15
        {-200, -39},  // the score is held to 0..1000 first
        {500, -23},   // 0.95: -38 + 15
        {1000, -1},   // 0.4: -16 + 15
    };
    for (const auto &c : cases) {
        const ClientPaymentDisciplineEvaluation evaluation =
            ClientPaymentDisciplineScoring::evaluate(c.score, {cycle(0, 18, false, 85, 10)}, kNow);
        EXPECT_EQ(evaluation.scoreDelta, c.delta) << c.score;
        EXPECT_EQ(evaluation.index, 37);  // (-40 + 50) x 0.7 + 15 x 6.67 x 0.3, whatever the score
    }
}

TEST(ClientPaymentDisciplineScoring, CyclesAreWeighedByAgeAndOpenOnesWeighMore) {
    // Closed 150 days ago (weight 0.5), on time, 85 % abated: delta 4 + 15, index 72.
    PaymentDisciplineCycleInput old = cycle(150, 10, false, 85, 10);
    // Open for 40 days (weight 1.15) against 10, nothing abated and no material
    // brought in: timing -120 x 0.4, coverage -10, abatement 0; index 0.
    PaymentDisciplineCycleInput open = cycle(40, 40, true, 0, 10);
    const ClientPaymentDisciplineEvaluation evaluation =
        ClientPaymentDisciplineScoring::evaluate(1000, {old, open}, kNow);
    // (19 x 0.5 - 58 x 1.15) / 1.65 = -34.67; 72 x 0.5 / 1.65 = 21.8.
    EXPECT_EQ(evaluation.scoreDelta, -35);
    EXPECT_EQ(evaluation.index, 22);
    EXPECT_EQ(evaluation.summary,
              u"Prazo combinado: 10 dias. Pagou em 10 dias (no prazo). Abateu 85% do material trazido (risco 0/15). • "
              "Prazo combinado: 10 dias. Pagou em 40 dias (30 dia(s) após o prazo). Abate 0% do material no ciclo "
              "aberto (risco 15/15, parcial)."_s);
}

TEST(ClientPaymentDisciplineScoring, CoverageAndAbatementAdjustThePoints) {
    // Settled early with everything repaid and material worth 3 times the credit.
    PaymentDisciplineCycleInput rich = cycle(0, 5, false, 85, 10);
    rich.abatedTotal = 100;
    rich.purchasedTotal = 300;
    // round(20 x 0.4) + 10 + 15
    EXPECT_EQ(ClientPaymentDisciplineScoring::evaluate(1000, {rich}, kNow).scoreDelta, 33);
    // The best index these weights allow.
    EXPECT_EQ(ClientPaymentDisciplineScoring::evaluate(1000, {rich}, kNow).index, 79);

    // Open and not settled, 85 % abated: 15 points halved to 8; 5 days late
    // with material worth 60 % of the credit: -5.
    PaymentDisciplineCycleInput partial = cycle(35, 35, true, 85, 30);
    partial.purchasedTotal = 60;
    // round(-15 x 0.4) - 5 + 8
    EXPECT_EQ(ClientPaymentDisciplineScoring::evaluate(1000, {partial}, kNow).scoreDelta, -3);

    // A NaN share counts as risk 15 and is written as 999 %.
    PaymentDisciplineCycleInput unreadable = cycle(0, 10, false, std::numeric_limits<double>::quiet_NaN(), 10);
    EXPECT_TRUE(ClientPaymentDisciplineScoring::evaluate(1000, {unreadable}, kNow)
                    .summary.endsWith(u"Abateu 999% do material trazido (risco 15/15)."_s));
}

TEST(ClientPaymentDisciplineScoring, WithoutWrittenTermsTheMedianOfClosedCyclesIsTheTerm) {
    // Closed in 10, 20, 30 and 40 days: the median 30 is each cycle's term.
    QList<PaymentDisciplineCycleInput> inputs;
    for (int days : {10, 20, 30, 40, 30}) {
        inputs.append(cycle(0, days, false, 85));
    }
    const ClientPaymentDisciplineEvaluation evaluation = ClientPaymentDisciplineScoring::evaluate(500, inputs, kNow);
    EXPECT_TRUE(evaluation.summary.startsWith(u"Prazo combinado: 30 dias. Pagou em 10 dias (20 dia(s) antes do prazo)"_s))
        << evaluation.summary.toStdString();
    // Five cycles judged, four described.
    EXPECT_EQ(evaluation.summary.count(u"Prazo combinado"_s), 4);
}

TEST(ClientPaymentDisciplineScoring, TheCommercialIndexIsThePurchasePartOver600) {
    const std::pair<int, int> cases[] = {{0, 0}, {3, 1}, {300, 50}, {597, 100}, {600, 100}, {900, 100}, {-10, 0}};
    for (const auto &[part, index] : cases) {
        EXPECT_EQ(ClientPaymentDisciplineScoring::commercialRelationshipIndex(part), index) << part;
    }
}

}  // namespace payment_discipline_test
