/*
 * Checks the client credit score arithmetic with hand-computed cases, all measured against one
 * fixed instant, 15 June 2025 at 14:30 local time. Account movements go through
 * buildWeightedCycles, which groups them into credit cycles. Hand-made cycles then feed the note
 * correction, the reliability, the summary, health and exposure blocks, and the monthly series.
 * Recommendations are built from the presented sub-index and an exposure. Most results depend on
 * local calendar days, so the fixture pins the time zone around each test, and local dates have to
 * be built while that pin is held.
 */
#include "pinned_time_zone.h"

#include "presentation/features/clients/utils/client_confidence_score_analytics.h"

#include "core/logging/logger.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace score_analytics_test {

using Analytics = ClientConfidenceScoreAnalytics;

// Local days are São Paulo's (three hours behind UTC all year since 2019).
class ClientConfidenceScoreAnalyticsTest : public ::testing::Test {
protected:
    // Runs before each test body, so a local date built in the body is read in the pinned zone.
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

private:
    // Held in an optional so that the pin starts in SetUp and ends in TearDown, instead of lasting
    // as long as the fixture object.
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// Month and day count from 1, and the time defaults to midnight. Qt::LocalTime means the zone in
// force, so this gives the intended instant only while the fixture holds its pin.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Built on the first call, which happens inside a test body and therefore after SetUp has pinned
// the zone. A namespace-level constant would be built before any fixture exists.
const QDateTime &now() {
    static const QDateTime instant = local(2025, 6, 15, 14, 30);
    return instant;
}

// Credits carry a negative valor and repayments a positive one. saldoApos is the balance after the
// movement, and leaving it out means the balance is unknown, which is not the same as zero. Status
// and creation date keep their defaults, so tests that need them set them afterwards.
ClientAccountEntry movement(qint64 id, const QString &kind, double valor, const QDateTime &date,
                            std::optional<double> saldoApos = std::nullopt) {
    ClientAccountEntry entry;
    entry.id = id;
    entry.tipoMovimento = kind;
    entry.valor = valor;
    entry.dataMovimento = date;
    entry.saldoApos = saldoApos;
    return entry;
}

// Builds a cycle directly, so the later tests do not depend on buildWeightedCycles. The default
// weight of 0.7 is what that method gives a recent cycle not settled on its first day. sameDay is
// not set here, so a test that needs it must set it itself.
ClientCreditCycleSnapshot snapshot(bool isOpen, int days, double amount = 100, double weight = 0.7,
                                   const QDateTime &start = now()) {
    ClientCreditCycleSnapshot cycle;
    cycle.start = start;
    cycle.amount = amount;
    cycle.isOpen = isOpen;
    cycle.days = days;
    cycle.weight = weight;
    return cycle;
}

// ---- weighted cycles -------------------------------------------------------------

TEST_F(ClientConfidenceScoreAnalyticsTest, ACycleClosesWhenTheBalanceComesBackWithinACent) {
    const QDateTime start = local(2025, 6, 1, 10);
    // The balance after the repayment decides, not the amount repaid: every case repays the full
    // 100. A debt of exactly one cent still counts as settled, two cents do not, and a balance in
    // the client's favour closes the cycle too. With no balance known, the cycle stays open.
    const struct {
        std::optional<double> saldo;
        bool closes;
    } cases[] = {{0.0, true}, {-0.005, true}, {-0.01, true}, {-0.02, false}, {std::nullopt, false}, {35.0, true}};
    for (const auto &c : cases) {
        const QList<ClientCreditCycleSnapshot> cycles = Analytics::buildWeightedCycles(
            {movement(1, u"ADIANTAMENTO"_s, -100, start), movement(2, u"PAGAMENTO_CLIENTE"_s, 100, start.addDays(3), c.saldo)},
            now());
        // Stops the test here if the count is wrong, since the next lines index the list.
        ASSERT_EQ(cycles.size(), 1);
        // -999 only marks the case without a balance in the failure text.
        EXPECT_EQ(!cycles[0].isOpen, c.closes) << (c.saldo ? *c.saldo : -999);
        // A closed cycle runs from 1 to 4 June, which is 3 days. An open one is counted up to now,
        // from 1 to 15 June, which is 14.
        EXPECT_EQ(cycles[0].days, c.closes ? 3 : 14);
        EXPECT_FALSE(cycles[0].sameDay);
    }
}

// One statement yields four cycles, each opened by a negative credit and closed by a repayment
// that leaves a zero balance. Besides advances, barter, use of credit and negative adjustments
// also open or extend a cycle, and the kind is matched without regard to case.
TEST_F(ClientConfidenceScoreAnalyticsTest, CyclesCountCalendarDaysAndDiscountSameDayAndOldOnes) {
    const QList<ClientCreditCycleSnapshot> cycles = Analytics::buildWeightedCycles(
        {
            // Given in no order: the cycles follow the dates.
            movement(5, u"PERMUTA"_s, -50, local(2025, 6, 14, 23)),
            movement(6, u"ABATIMENTO_DIVIDA"_s, 50, local(2025, 6, 15, 1), 0),
            movement(1, u"ADIANTAMENTO"_s, -100, local(2024, 3, 10, 9)),
            movement(2, u"PAGAMENTO_CLIENTE"_s, 100, local(2024, 3, 10, 17), 0),
            movement(3, u"adiantamento"_s, -100, local(2025, 5, 2, 8)),
            movement(4, u"ADIANTAMENTO"_s, 40, local(2025, 5, 3)),  // positive: no credit, no balance
            movement(7, u"UTILIZACAO_CREDITO"_s, -30, local(2025, 5, 4)),
            movement(8, u"PAGAMENTO_CLIENTE"_s, 130, local(2025, 5, 4, 16), 0),
            movement(9, u"AJUSTE_NEGATIVO"_s, -20, local(2025, 6, 15, 9)),
        },
        now());
    ASSERT_EQ(cycles.size(), 4);
    // Same day, more than twelve months ago: 0.3 x 0.15.
    EXPECT_EQ(cycles[0].start, local(2024, 3, 10, 9));
    EXPECT_EQ(cycles[0].days, 0);
    EXPECT_TRUE(cycles[0].sameDay);
    EXPECT_DOUBLE_EQ(cycles[0].weight, 0.045);
    // Two credits in one cycle.
    EXPECT_DOUBLE_EQ(cycles[1].amount, 130);
    EXPECT_EQ(cycles[1].days, 2);
    // Started within the last twelve months and settled on a later day, so neither discount
    // applies.
    EXPECT_DOUBLE_EQ(cycles[1].weight, 0.7);
    // Two hours across midnight are one calendar day.
    EXPECT_EQ(cycles[2].days, 1);
    EXPECT_FALSE(cycles[2].sameDay);
    // Still running after the last movement, started today.
    EXPECT_TRUE(cycles[3].isOpen);
    EXPECT_EQ(cycles[3].days, 0);
    // An open cycle with 0 days is not a same-day one: that mark needs a settlement on the day of
    // the start.
    EXPECT_FALSE(cycles[3].sameDay);
    EXPECT_DOUBLE_EQ(cycles[3].amount, 20);

    const QList<ClientCreditCycleSnapshot> recent = Analytics::buildWeightedCycles(
        {movement(1, u"ADIANTAMENTO"_s, -100, local(2025, 6, 10, 9)),
         movement(2, u"PAGAMENTO_CLIENTE"_s, 100, local(2025, 6, 10, 11), 0)},
        now());
    ASSERT_EQ(recent.size(), 1);
    // A recent cycle settled the same day: 0.7 x 0.15 = 0.105.
    EXPECT_DOUBLE_EQ(recent[0].weight, 0.105);
    // Recent from this day's local midnight a year ago.
    EXPECT_DOUBLE_EQ(Analytics::buildWeightedCycles({movement(1, u"ADIANTAMENTO"_s, -1, local(2024, 6, 15))}, now())[0].weight, 0.7);
    // One second before that midnight the start counts as old, and the weight drops from 0.7 to
    // 0.3.
    EXPECT_DOUBLE_EQ(
        Analytics::buildWeightedCycles({movement(1, u"ADIANTAMENTO"_s, -1, local(2024, 6, 14, 23, 59, 59))}, now())[0].weight,
        0.3);
    EXPECT_TRUE(Analytics::buildWeightedCycles({}, now()).isEmpty());
}

// Two separate rules are at work: a movement with the reversed status is skipped whatever its
// kind, and the counter entry of a reversal opens no cycle although its own status is not set to
// reversed.
TEST_F(ClientConfidenceScoreAnalyticsTest, ReversedMovementsNeitherOpenNorCloseACycle) {
    ClientAccountEntry reversedAdvance = movement(1, u"ADIANTAMENTO"_s, -100, local(2025, 6, 1, 9));
    reversedAdvance.status = u"ESTORNADO"_s;
    const ClientAccountEntry counterEntry =
        movement(2, u"ESTORNO_ADIANTAMENTO"_s, 100, local(2025, 6, 1, 10), 0);
    EXPECT_TRUE(Analytics::buildWeightedCycles({reversedAdvance, counterEntry}, now()).isEmpty());

    // A reversed repayment leaves the cycle running.
    ClientAccountEntry reversedPayment = movement(4, u"PAGAMENTO_CLIENTE"_s, 100, local(2025, 6, 3), 0);
    // Lower case on purpose, as the status has to match in either case. The zero balance on this
    // movement would close the cycle if it were not skipped.
    reversedPayment.status = u"estornado"_s;
    const QList<ClientCreditCycleSnapshot> cycles = Analytics::buildWeightedCycles(
        {movement(3, u"ADIANTAMENTO"_s, -100, local(2025, 6, 2)), reversedPayment}, now());
    ASSERT_EQ(cycles.size(), 1);
    EXPECT_TRUE(cycles[0].isOpen);
}

// The order of preference is the movement's own date, then its creation date, then now. Passing {}
// to the helper stores an invalid date rather than no date, so the field has to be reset to make
// it truly absent.
TEST_F(ClientConfidenceScoreAnalyticsTest, AMovementWithoutItsOwnDateUsesItsCreationOrNow) {
    ClientAccountEntry created = movement(1, u"ADIANTAMENTO"_s, -100, {});
    created.dataMovimento.reset();
    created.criadoEm = local(2025, 6, 5, 8);
    ClientAccountEntry undated = movement(2, u"ADIANTAMENTO"_s, -10, {});
    undated.dataMovimento.reset();
    const QList<ClientCreditCycleSnapshot> fromCreation = Analytics::buildWeightedCycles({created}, now());
    ASSERT_EQ(fromCreation.size(), 1);
    EXPECT_EQ(fromCreation[0].start, local(2025, 6, 5, 8));
    // From 5 to 15 June, counted from the creation date.
    EXPECT_EQ(fromCreation[0].days, 10);
    const QList<ClientCreditCycleSnapshot> fromNow = Analytics::buildWeightedCycles({undated}, now());
    ASSERT_EQ(fromNow.size(), 1);
    EXPECT_EQ(fromNow[0].start, now());
}

// ---- maturity correction ---------------------------------------------------------

TEST_F(ClientConfidenceScoreAnalyticsTest, AClientWithoutOrdersGetsAProvisionalEighteen) {
    // Collects the debug output, because the log line is part of what is checked here.
    QStringList lines;
    const int sink = addDebugPrintSink([&lines](const QString &line) { lines.append(line); });
    // The arguments are the credit part, the cycles, the first date, now, the purchase part, the
    // total purchases and those of the last 90 days.
    const ClientAntiInflationResult result = Analytics::applyAntiInflation(50, {}, std::nullopt, now(), 0, 0, 0);
    // The sink writes to the local list by reference, so it is removed before that list goes out
    // of scope. Doing it ahead of the checks also keeps later output out of the comparison.
    removeDebugPrintSink(sink);

    EXPECT_EQ(result.note, 18);  // 50 x 0.35, halves away from zero
    EXPECT_EQ(result.creditPart, 18);
    EXPECT_TRUE(result.provisional);
    EXPECT_EQ(result.classification, u"Nota provisória"_s);
    EXPECT_EQ(result.emoji, u"🟡"_s);
    // With nothing to count, the percentage is 15 and not 0.
    EXPECT_EQ(result.reliability, (ClientScoreReliability{ClientScoreReliabilityLevel::baixa, 15, u"Ainda frágil"_s, u"🔴"_s}));
    EXPECT_EQ(result.context, u"Historico ainda curto: 0 compra(s) / 0 ciclo(s) de credito (peso 0.0)"_s);
    EXPECT_EQ(result.historyMonths, 0);
    // Comparing the whole list also proves that exactly one line was logged. The log shows the
    // weight with two decimals, while the context text uses one.
    EXPECT_EQ(lines, QStringList{u"[ScoreAntiInflacao] formacao=true maduroCompras=false maduroCredito=false "
                                 "histMeses=0 compras90d=0 comprasTotal=0 ciclos=0 pesoCredito=0.00 nota=18 "
                                 "class=Nota provisória confiab=Baixa 15%"_s});
}

// The note is the purchase part plus a damped credit part. While provisional, the factor is weight
// / 10 held between 0.35 and 0.85, so weight 1 gives 0.35 and weight 9.5 gives 0.85. Once only the
// purchases are mature, the factor climbs from 0.85 towards 1. With both mature, the credit part
// counts in full.
TEST_F(ClientConfidenceScoreAnalyticsTest, TheCreditPartIsDampedByTheMaturityOfTheHistory) {
    const QDateTime twoMonthsAgo = local(2025, 4, 20);
    const QDateTime yearsAgo = local(2020, 1, 5);
    // When the note is cut, the credit part gives way first. With a cap of 480, a purchase part of
    // 400 leaves 80 for credit, and one of 500 leaves none and is itself cut. Five recent
    // purchases lift the cap, so 500 + 300 = 800 stands. In the last case 600 + 450 exceeds 1000,
    // so the credit part is reduced to 400.
    const struct {
        const char *name;
        int creditPart;
        double weight;
        std::optional<QDateTime> firstDate;
        int purchasePart;
        int total;
        int p90;
        int note;
        int credit;
        bool provisional;
    } cases[] = {
        // Only the purchases mature: 4 / 10 x 0.15 + 0.85 = 0.91.
        {"purchase-mature", 100, 4, std::nullopt, 300, 12, 5, 391, 91, false},
        // Two months, 3 in 90 days, 5 in total, weight 6: provisional, 0.6.
        {"provisional", 100, 6, twoMonthsAgo, 300, 5, 3, 360, 60, true},
        {"provisional-floor", 100, 1, twoMonthsAgo, 300, 5, 3, 335, 35, true},
        {"provisional-ceiling", 100, 9.5, twoMonthsAgo, 300, 5, 3, 385, 85, true},
        // Weight 12 is mature; few recent purchases cap the note at 400 + 40 x 2.
        {"capped", 300, 12, yearsAgo, 500, 40, 2, 480, 0, false},
        {"capped-keeps-credit", 300, 12, yearsAgo, 400, 40, 2, 480, 80, false},
        {"five-recent", 300, 12, yearsAgo, 500, 40, 5, 800, 300, false},
        {"clamped", 450, 12, yearsAgo, 600, 40, 9, 1000, 400, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A single cycle carries the whole weight of the case, which is why the expected
        // creditWeight equals it.
        const ClientAntiInflationResult result = Analytics::applyAntiInflation(
            c.creditPart, {snapshot(false, 3, 100, c.weight)}, c.firstDate, now(), c.purchasePart, c.total, c.p90);
        EXPECT_EQ(result.note, c.note);
        EXPECT_EQ(result.creditPart, c.credit);
        EXPECT_EQ(result.provisional, c.provisional);
        EXPECT_DOUBLE_EQ(result.creditWeight, c.weight);
    }
}

// Ten cycles of weight 3 give a total weight of 30, and with long purchase history no damping
// applies: 540 + 380 = 920.
TEST_F(ClientConfidenceScoreAnalyticsTest, AMatureNoteHasItsClassContextAndReliability) {
    QList<ClientCreditCycleSnapshot> cycles;
    for (int i = 0; i < 10; ++i) {
        ClientCreditCycleSnapshot cycle = snapshot(false, i < 2 ? 0 : 5, 100, 3.0);
        // Set by hand, as the helper leaves it alone and zero days do not imply it. Two of the ten
        // cycles bring the same-day penalty in the reliability.
        cycle.sameDay = i < 2;
        cycles.append(cycle);
    }
    const ClientAntiInflationResult result =
        Analytics::applyAntiInflation(380, cycles, local(2023, 10, 1), now(), 540, 45, 30);
    EXPECT_EQ(result.note, 920);
    EXPECT_FALSE(result.provisional);
    EXPECT_EQ(result.classification, u"Excelente"_s);
    EXPECT_EQ(result.emoji, u"🟣"_s);
    // October 2023 to June 2025 is 20 calendar months.
    EXPECT_EQ(result.historyMonths, 20);
    EXPECT_EQ(result.context,
              u"Com base em 45 compras e 10 ciclo(s) de credito ao longo de 20 meses (peso 30.0)"_s);
    // 55 + 25 + 15 + 10 - 2 / 10 x 20 = 101, held at 100.
    EXPECT_EQ(result.reliability,
              (ClientScoreReliability{ClientScoreReliabilityLevel::alta, 100, u"Bem fundamentada"_s, u"🟢"_s}));
    EXPECT_EQ(result.reliability.levelLabel(), u"Alta"_s);
}

// A provisional note scores only recent purchases, p90 / 8 x 55, and stops at 55. A mature one
// starts at 55 and adds the credit weight up to 25, the months up to 15 and half the recent
// purchases up to 10. From that it loses the share of same-day cycles times 20.
TEST_F(ClientConfidenceScoreAnalyticsTest, ReliabilityBands) {
    // The fourth and fifth cases differ by one month, which moves 74 to 75 and so from medium to
    // high. In the last case all four cycles are same-day, so the full 20 is taken off. Low
    // reliability has two labels: one for provisional notes, another for mature ones.
    const struct {
        int sameDay, months, cycles, p90;
        bool provisional;
        double weight;
        ClientScoreReliabilityLevel level;
        int percent;
        QString label;
    } cases[] = {
        {0, 0, 0, 4, true, 2, ClientScoreReliabilityLevel::baixa, 28, u"Ainda frágil"_s},     // 4 / 8 x 55 = 27.5
        {0, 0, 0, 40, true, 0, ClientScoreReliabilityLevel::baixa, 55, u"Ainda frágil"_s},
        {0, 3, 0, 2, false, 0, ClientScoreReliabilityLevel::media, 59, u"Razoável"_s},      // 55 + 3 + 1
        {0, 5, 1, 8, false, 10, ClientScoreReliabilityLevel::media, 74, u"Razoável"_s},  // 55 + 10 + 5 + 4
        {0, 6, 1, 8, false, 10, ClientScoreReliabilityLevel::alta, 75, u"Bem fundamentada"_s},
        {4, 3, 4, 0, false, 0, ClientScoreReliabilityLevel::baixa, 38, u"Pouco confiável"_s},  // 58 - 20
    };
    for (const auto &c : cases) {
        const ClientScoreReliability reliability =
            Analytics::computeReliability(c.sameDay, c.months, c.cycles, c.p90, c.provisional, c.weight);
        EXPECT_EQ(reliability.level, c.level) << c.percent;
        EXPECT_EQ(reliability.percent, c.percent);
        EXPECT_EQ(reliability.label, c.label);
    }
    // The label depends on the level alone, so the other members can keep their defaults.
    EXPECT_EQ((ClientScoreReliability{ClientScoreReliabilityLevel::media}).levelLabel(), u"Média"_s);
    EXPECT_EQ((ClientScoreReliability{ClientScoreReliabilityLevel::baixa}).levelLabel(), u"Baixa"_s);
}

// Months are differences between calendar months, not elapsed time: 31 January to 1 February
// already counts as 1. A first date in the current month also gives 1, so 0 is left for a client
// with no first date.
TEST_F(ClientConfidenceScoreAnalyticsTest, HistoryMonthsClassesAndTheirEmoji) {
    EXPECT_EQ(Analytics::historyMonths(std::nullopt, now()), 0);
    EXPECT_EQ(Analytics::historyMonths(local(2025, 1, 31), local(2025, 2, 1)), 1);
    EXPECT_EQ(Analytics::historyMonths(local(2025, 6, 2), now()), 1);
    EXPECT_EQ(Analytics::historyMonths(local(2024, 12, 31), now()), 6);
    // The local calendar month: 00:30 UTC on 1 July is still June in São Paulo.
    EXPECT_EQ(Analytics::historyMonths(local(2025, 5, 1), QDateTime(QDate(2025, 7, 1), QTime(0, 30), Qt::UTC)), 1);

    // The pairs sit on both sides of each limit: 900, 800, 650 and 500 are the lowest notes of
    // their classes.
    const std::pair<int, const char *> classes[] = {{1000, "Excelente"}, {900, "Excelente"}, {899, "Muito bom"},
                                                    {800, "Muito bom"},  {799, "Bom"},       {650, "Bom"},
                                                    {649, "Atenção"},    {500, "Atenção"},   {499, "Alto risco"}};
    for (const auto &[note, label] : classes) {
        EXPECT_EQ(Analytics::noteClassLabel(note), QString::fromUtf8(label)) << note;
    }
    // The labels of the sub-indexes share this mapping, hence "Regular", which presentSubIndex
    // produces. Both spellings of "Alto risco" have to give the same circle.
    const std::pair<const char *, const char *> emoji[] = {
        {"Excelente", "🟣"}, {"Muito bom", "🟢"}, {"Bom", "🟡"},        {"Atenção", "🟠"},
        {"Regular", "🟠"},   {"Alto risco", "🔴"}, {"Alto Risco", "🔴"}, {"", "🔴"}};
    for (const auto &[label, circle] : emoji) {
        EXPECT_EQ(Analytics::classificationEmoji(QString::fromUtf8(label)), QString::fromUtf8(circle)) << label;
    }
}

// ---- summary, health, exposure, recommendation ----------------------------------

TEST_F(ClientConfidenceScoreAnalyticsTest, AnOpenCycleIsOverdueAfterThirtyDays) {
    // Debt and available credit are set by hand, since the blocks copy them from the status and do
    // not derive them from the cycles.
    ClientCreditLimitStatus status;
    status.debt = 300;
    status.available = 200;
    // The two open cycles lie on either side of the limit: 30 days is still in time, 31 is
    // overdue. Closed cycles supply the settlement averages and open ones the delays.
    const QList<ClientCreditCycleSnapshot> cycles = {snapshot(false, 4, 100), snapshot(false, 9, 400),
                                                     snapshot(false, 12, 100), snapshot(true, 30, 200),
                                                     snapshot(true, 31, 200)};
    const ClientExecutiveSummary summary = Analytics::buildExecutiveSummary(status, cycles, 1000, 400, -300);
    EXPECT_EQ(summary, (ClientExecutiveSummary{1000, 300, 200, 400, 8, 31, -300}));  // (4 + 9 + 12) / 3 = 8.33

    // The last settlement was at 23:50 on 1 June, less than 14 full days before now, yet 14
    // calendar days are expected.
    const ClientFinancialHealth health =
        Analytics::buildFinancialHealth(cycles, 12, local(2025, 6, 1, 23, 50), now(), 3, 0.75);
    EXPECT_EQ(health.avgSettlementDays, 8);
    EXPECT_EQ(health.minSettlementDays, 4);
    EXPECT_EQ(health.maxSettlementDays, 12);
    EXPECT_EQ(health.openCount, 2);
    EXPECT_EQ(health.overdueCount, 1);
    EXPECT_EQ(health.paidCount, 3);
    // Passed through from the caller: three closed cycles out of five would give 0.6.
    EXPECT_DOUBLE_EQ(health.paidRatio, 0.75);
    EXPECT_EQ(health.daysSinceLastSale, 12);
    EXPECT_EQ(health.daysSinceLastSettlement, 14);

    const ClientFinancialExposure exposure = Analytics::buildFinancialExposure(status, cycles, 1000);
    // 300 owed out of a limit of 1000.
    EXPECT_DOUBLE_EQ(exposure.limitUsedPct, 30);
    EXPECT_DOUBLE_EQ(exposure.largestCycleAmount, 400);
    EXPECT_DOUBLE_EQ(exposure.avgCycleAmount, 200);
    EXPECT_EQ(exposure.status, ClientExposureStatus::creditoEmAtraso);
    EXPECT_EQ(exposure.text, u"Tem dívida atrasada"_s);

    // Without the 31-day cycle nothing is overdue.
    const QList<ClientCreditCycleSnapshot> inTime = cycles.mid(0, 4);
    EXPECT_EQ(Analytics::buildExecutiveSummary(status, inTime, 1000, 400, -300).longestDelayDays, 0);
    EXPECT_EQ(Analytics::buildFinancialExposure(status, inTime, 1000).status, ClientExposureStatus::creditoEmAberto);
}

// Empty lists must give zeros, since there is nothing to average. The limit and the balance still
// pass straight through to the summary.
TEST_F(ClientConfidenceScoreAnalyticsTest, WithoutCyclesTheBlocksAreZero) {
    const ClientCreditLimitStatus status;
    EXPECT_EQ(Analytics::buildExecutiveSummary(status, {}, 500, 0, 20), (ClientExecutiveSummary{500, 0, 0, 0, 0, 0, 20}));
    EXPECT_EQ(Analytics::buildFinancialHealth({}, std::nullopt, std::nullopt, now(), 0, 0), ClientFinancialHealth{});
    EXPECT_EQ(Analytics::buildFinancialExposure(status, {}, 500),
              (ClientFinancialExposure{0, 0, 0, 0, ClientExposureStatus::semCreditoAberto, u"🟢"_s, u"Não deve nada"_s}));
}

// An overdue cycle is present in every case of the table, so the debt alone decides whether it
// matters. A zero limit gives 0 percent instead of a division by zero, and 5000 on a limit of 100
// is shown as 999. Half a cent of debt is treated as none, although its percentage is still
// reported.
TEST_F(ClientConfidenceScoreAnalyticsTest, ExposureUsesTheLimitAndTheCentTolerance) {
    const QList<ClientCreditCycleSnapshot> overdue = {snapshot(true, 45)};
    const struct {
        double debt;
        double limit;
        double pct;
        ClientExposureStatus status;
        QString emoji;
    } cases[] = {
        {50, 0, 0, ClientExposureStatus::creditoEmAtraso, u"🔴"_s},
        {5000, 100, 999, ClientExposureStatus::creditoEmAtraso, u"🔴"_s},
        {0.005, 100, 0.005, ClientExposureStatus::semCreditoAberto, u"🟢"_s},
    };
    for (const auto &c : cases) {
        ClientCreditLimitStatus status;
        status.debt = c.debt;
        const ClientFinancialExposure exposure = Analytics::buildFinancialExposure(status, overdue, c.limit);
        EXPECT_DOUBLE_EQ(exposure.limitUsedPct, c.pct) << c.debt;
        EXPECT_EQ(exposure.status, c.status) << c.debt;
        EXPECT_EQ(exposure.emoji, c.emoji);
    }
    // With a real debt and an open cycle of only 2 days, the exposure is open and in time.
    ClientCreditLimitStatus inTime;
    inTime.debt = 10;
    const ClientFinancialExposure open = Analytics::buildFinancialExposure(inTime, {snapshot(true, 2)}, 100);
    EXPECT_EQ(open.emoji, u"🔵"_s);
    EXPECT_EQ(open.text, u"Tem dívida em dia"_s);
}

// The value is clamped to 0..100 before it is shown, and the bands start at 85, 70 and 50.
TEST_F(ClientConfidenceScoreAnalyticsTest, SubIndexesAreHeldTo100AndBanded) {
    const struct {
        int value;
        int shown;
        QString label;
        QString emoji;
    } cases[] = {
        {130, 100, u"Excelente"_s, u"🟢"_s}, {85, 85, u"Excelente"_s, u"🟢"_s}, {84, 84, u"Muito bom"_s, u"🟡"_s},
        {70, 70, u"Muito bom"_s, u"🟡"_s},   {69, 69, u"Regular"_s, u"🟠"_s},   {50, 50, u"Regular"_s, u"🟠"_s},
        {49, 49, u"Atenção"_s, u"🔴"_s},     {-5, 0, u"Atenção"_s, u"🔴"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Analytics::presentSubIndex(c.value), (ClientDisciplineIndex{c.shown, c.label, c.emoji})) << c.value;
    }
}

// The arguments are the punctuality index, the exposure, the number of overdue cycles, the note,
// whether it is provisional, whether there is repayment history to judge, the limit and the share
// of credits paid. The reasons come in a fixed order, which the tests compare as a whole.
TEST_F(ClientConfidenceScoreAnalyticsTest, TheRecommendationWeighsNoteOverdueAndPunctuality) {
    ClientFinancialExposure clear;
    clear.status = ClientExposureStatus::semCreditoAberto;
    ClientFinancialExposure late;
    late.status = ClientExposureStatus::creditoEmAtraso;
    late.text = u"Tem dívida atrasada"_s;
    const ClientDisciplineIndex good = Analytics::presentSubIndex(80);
    // 49 falls in the lowest band, one point below the next.
    const ClientDisciplineIndex weak = Analytics::presentSubIndex(49);

    const ClientManagerialRecommendation apto =
        Analytics::buildRecommendation(good, clear, 0, 700, false, true, 1500, 0.9);
    EXPECT_EQ(apto.level, ClientRecommendationLevel::apto);
    EXPECT_EQ(apto.headline, u"Pode liberar crédito"_s);
    EXPECT_DOUBLE_EQ(apto.limit, 1500);
    EXPECT_EQ(apto.reasons, (QList<ClientRecommendationReason>{{true, u"Nota boa (700 de 1000)"_s},
                                                                {true, u"Paga com boa pontualidade (80/100)"_s},
                                                                {true, u"Quase sempre paga o que deve (90%)"_s},
                                                                {true, u"Não tem dívida em aberto"_s}}));

    // The note still earns a favourable reason at 650, so a good reason does not imply a good
    // level. The share 0.625 is 62.5 percent and is shown as 63.
    const ClientManagerialRecommendation cautela =
        Analytics::buildRecommendation(weak, late, 0, 650, false, true, 0, 0.625);
    EXPECT_EQ(cautela.level, ClientRecommendationLevel::cautela);
    EXPECT_EQ(cautela.emoji, u"🟡"_s);
    EXPECT_EQ(cautela.reasons, (QList<ClientRecommendationReason>{
                                   {true, u"Nota boa (650 de 1000)"_s},
                                   {false, u"Pontualidade no pagamento precisa melhorar (49/100)"_s},
                                   {false, u"Paga menos de 8 em cada 10 créditos (63%)"_s},
                                   {false, u"Tem dívida atrasada"_s}}));

    // An overdue cycle refuses even a note of 900.
    const ClientManagerialRecommendation overdue =
        Analytics::buildRecommendation(good, clear, 1, 900, false, true, 1500, 1.0);
    EXPECT_EQ(overdue.level, ClientRecommendationLevel::naoRecomendado);
    EXPECT_EQ(overdue.headline, u"Melhor não liberar crédito agora"_s);

    // Being provisional outweighs a note of 950 and adds a fifth reason at the end. Without
    // repayment history the third reason is a neutral sentence marked as favourable, so the share
    // of 0 passed here is not reported as bad payment.
    const ClientManagerialRecommendation provisional =
        Analytics::buildRecommendation(good, clear, 0, 950, true, false, 0, 0);
    EXPECT_EQ(provisional.level, ClientRecommendationLevel::naoRecomendado);
    ASSERT_EQ(provisional.reasons.size(), 5);
    EXPECT_EQ(provisional.reasons[2], (ClientRecommendationReason{true, u"Ainda não deu tempo de ver se paga bem"_s}));
    EXPECT_EQ(provisional.reasons.last(),
              (ClientRecommendationReason{false, u"Ainda tem poucas compras para uma avaliação segura"_s}));

    EXPECT_EQ(Analytics::buildRecommendation(good, clear, 0, 399, false, true, 0, 1).level,
              ClientRecommendationLevel::naoRecomendado);
    EXPECT_EQ(Analytics::buildRecommendation(good, clear, 0, 599, false, true, 0, 1).level,
              ClientRecommendationLevel::cautela);
    // The late exposure alone, with an overdue count of 0, lowers the level to caution. Outright
    // refusal in the case above came from the count.
    EXPECT_EQ(Analytics::buildRecommendation(good, late, 0, 800, false, true, 0, 1).level,
              ClientRecommendationLevel::cautela);
}

// ---- evolution series -------------------------------------------------------------

QJsonObject order(const QDateTime &date, const QJsonValue &total, double profit) {
    return QJsonObject{{u"data_hora"_s, QJsonValue(date.toMSecsSinceEpoch())}, {u"total"_s, total}, {u"lucro"_s, profit}};
}

// Handed to buildEvolutionSeries as a callback, so the series takes each order's profit from here.
double profitOf(const QJsonObject &o) { return o.value(u"lucro"_s).toDouble(); }

// The time of day of now is dropped. Day filters step back in days, so 30 days before 15 June is
// 16 May, while the twelve-month filter steps back one calendar year.
TEST_F(ClientConfidenceScoreAnalyticsTest, ThePeriodStartsAtLocalMidnight) {
    const struct {
        ClientEvolutionFilter filter;
        std::optional<QDateTime> start;
    } cases[] = {
        {ClientEvolutionFilter::d30, local(2025, 5, 16)},
        {ClientEvolutionFilter::d90, local(2025, 3, 17)},
        {ClientEvolutionFilter::d180, local(2024, 12, 17)},
        {ClientEvolutionFilter::m12, local(2024, 6, 15)},
        {ClientEvolutionFilter::all, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Analytics::filterStart(c.filter, now()), c.start) << static_cast<int>(c.filter);
    }
    // 2023 has no 29 February, so the start falls on the 28th.
    EXPECT_EQ(Analytics::filterStart(ClientEvolutionFilter::m12, local(2024, 2, 29, 18)), local(2023, 2, 28));
}

// The start is inclusive: the order at midnight counts, and the one a second earlier, with its
// 1000, does not. A total given as Brazilian text, "1.234,56", is read as 1234.56.
TEST_F(ClientConfidenceScoreAnalyticsTest, TheThirtyDaySeriesStartsAtMidnightThirtyDaysAgo) {
    const QDateTime start = local(2025, 5, 16);
    const QList<ClientEvolutionPeriod> series = Analytics::buildEvolutionSeries(
        {}, ClientEvolutionFilter::d30, {}, now(), profitOf,
        {order(start, 100, 10), order(start.addSecs(-1), 1000, 100), order(local(2025, 6, 2, 9), u"1.234,56"_s, 5)});
    EXPECT_EQ(series, (QList<ClientEvolutionPeriod>{{u"05/2025"_s, 100, 10, 0, 0, 0},
                                                    {u"06/2025"_s, 1234.56, 5, 0, 0, 0}}));
}

// Each row holds the month, sales, profit, credit granted, settled cycles and the average debt.
// Cycles belong to the month they start in: the one opened on 31 December counts there, though its
// 2 days end in January. Sorting the labels as text would put 12/2024 last.
TEST_F(ClientConfidenceScoreAnalyticsTest, TheSeriesHasOneRowPerMonthInMonthOrder) {
    // With neither its own date nor a creation date, this movement is left out. Falling back to
    // now, as the cycles do, would add a row for June.
    ClientAccountEntry undated = movement(9, u"PAGAMENTO_CLIENTE"_s, 10, {}, -500);
    undated.dataMovimento.reset();
    // Placed in February by its creation date, where its debt of 90 enters the average.
    ClientAccountEntry created = movement(10, u"PAGAMENTO_CLIENTE"_s, 10, {}, -90);
    created.dataMovimento.reset();
    created.criadoEm = local(2025, 2, 10);
    const QList<ClientEvolutionPeriod> series = Analytics::buildEvolutionSeries(
        {snapshot(true, 5, 300, 0.7, local(2025, 1, 20)), snapshot(false, 5, 200, 0.7, local(2025, 1, 3)),
         snapshot(false, 2, 50, 0.7, local(2024, 12, 31, 23))},
        ClientEvolutionFilter::all,
        {movement(1, u"ADIANTAMENTO"_s, -100, local(2025, 2, 3), -100),
         movement(2, u"PAGAMENTO_CLIENTE"_s, 120, local(2025, 2, 4), 20),  // a credit balance is no debt
         movement(3, u"PAGAMENTO_CLIENTE"_s, 1, local(2025, 2, 5)),       // no balance: not counted
         undated, created},
        now(), profitOf, {order(local(2025, 1, 5), 300, 30), order(local(2024, 12, 10), 200, 20), order(local(2025, 1, 9), 50, 5)});
    EXPECT_EQ(series, (QList<ClientEvolutionPeriod>{{u"12/2024"_s, 200, 20, 50, 1, 0},
                                                    {u"01/2025"_s, 350, 35, 500, 1, 0},
                                                    {u"02/2025"_s, 0, 0, 0, 0, (100.0 + 0 + 90) / 3}}));
    EXPECT_TRUE(Analytics::buildEvolutionSeries({}, ClientEvolutionFilter::all, {}, now(), profitOf, {}).isEmpty());
}

}  // namespace score_analytics_test
