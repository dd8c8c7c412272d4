/*
 * Checks how ClientCreditLimitCalculator::compute turns the days since the last purchase, the
 * account movements, the current balance and a base limit into a credit status. The balance alone
 * decides how much is owed and whether new credit is blocked, while the movements explain which
 * credits are still open and when the account was last settled. The fixture pins the time zone
 * around each test because open days are counted on the local calendar.
 */
#include "pinned_time_zone.h"

#include "presentation/features/clients/utils/client_credit_limit_calculator.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace credit_limit_calculator_test {

// Days open are São Paulo calendar days.
class ClientCreditLimitCalculatorTest : public ::testing::Test {
protected:
    // The pin has to be in place before the body builds its dates and calls compute.
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

private:
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

const QDateTime kNow = local(2025, 6, 15, 10);

// No running balance is set here, so the open credits in these tests must follow from the amounts
// alone.
ClientAccountEntry movement(qint64 id, const QString &kind, double valor, const QDateTime &date) {
    ClientAccountEntry entry;
    entry.id = id;
    entry.tipoMovimento = kind;
    entry.valor = valor;
    entry.dataMovimento = date;
    return entry;
}

// An advance of 300 repaid by 100: 200 still owed.
const QList<ClientAccountEntry> &advanceOwing200() {
    static const QList<ClientAccountEntry> movements = {
        movement(1, u"ADIANTAMENTO"_s, -300, local(2025, 5, 1, 9)),
        movement(2, u"PAGAMENTO_CLIENTE"_s, 100, local(2025, 5, 10, 9)),
    };
    return movements;
}

// The ceiling is limit x recency factor x debt factor: at 45 days, 1000 x 0.85 x 0.9 = 765, which
// leaves 565 after a debt of 200. The steps change after 30, 60 and 90 days, and a client with no
// purchase is treated like the oldest band. Without debt the debt factor is 1 whatever the
// recency.
TEST_F(ClientCreditLimitCalculatorTest, TheCeilingFollowsTheLastPurchaseAndTheDebt) {
    const struct {
        std::optional<int> days;
        double balance;
        double recency;
        double debtFactor;
        double ceiling;
        double available;
        bool overLimit;
    } cases[] = {
        {45, -200, 0.85, 0.9, 765, 565, false},
        {std::nullopt, -200, 0.5, 0.55, 275, 75, false},
        {std::nullopt, -300, 0.5, 0.55, 275, 0, true},
        {30, -200, 1.0, 1.0, 1000, 800, false},
        {60, -200, 0.85, 0.9, 765, 565, false},
        {61, -200, 0.7, 0.75, 525, 325, false},
        {90, -200, 0.7, 0.75, 525, 325, false},
        {91, -200, 0.5, 0.55, 275, 75, false},
        {120, 0, 0.5, 1.0, 500, 500, false},
        {std::nullopt, 50, 0.5, 1.0, 500, 500, false},  // money in favour of the client is no debt
    };
    for (const auto &c : cases) {
        // -1 marks the case without a last purchase in the failure text.
        SCOPED_TRACE(c.days.value_or(-1));
        SCOPED_TRACE(c.balance);
        // The debt comes from the balance argument: the movements always leave 200 open, while the
        // cases range from a debt of 300 to 50 in the client's favour. A debt above the ceiling
        // gives an available amount of 0, not a negative one.
        const ClientCreditLimitStatus status =
            ClientCreditLimitCalculator::compute(c.days, advanceOwing200(), kNow, 400, c.balance, 1000);
        EXPECT_DOUBLE_EQ(status.recencyFactor, c.recency);
        EXPECT_DOUBLE_EQ(status.debtFactor, c.debtFactor);
        EXPECT_NEAR(status.ceiling, c.ceiling, 1e-9);
        EXPECT_NEAR(status.available, c.available, 1e-9);
        EXPECT_EQ(status.overLimit, c.overLimit);
        EXPECT_DOUBLE_EQ(status.limit, 1000);
        EXPECT_DOUBLE_EQ(status.largestSettled, 400);
        EXPECT_EQ(status.daysSinceLastSale, c.days);
        EXPECT_EQ(status.blocked, c.balance < -0.009);
    }
}

// With no purchase on record the ceiling is 1000 x 0.5 x 0.55 = 275, below the debt of 300. This
// message then replaces the usual list of open operations.
TEST_F(ClientCreditLimitCalculatorTest, ADebtAboveTheCeilingRefusesNewCreditWithBothAmounts) {
    const ClientCreditLimitStatus status =
        ClientCreditLimitCalculator::compute(std::nullopt, advanceOwing200(), kNow, 0, -300, 1000);
    EXPECT_DOUBLE_EQ(status.debt, 300);
    EXPECT_TRUE(status.overLimit);
    EXPECT_TRUE(status.blocked);
    EXPECT_EQ(status.statusLabel, u"Dívida acima do limite"_s);
    EXPECT_EQ(status.lockMessage, u"Dívida de "_s + brlCurrencyText(300) + u" está acima do teto de "_s +
                                      brlCurrencyText(275) + u". Sem crédito novo até reduzir a dívida."_s);
    // The expected text above uses the same formatter as the message, so these checks look at the
    // digits independently of it.
    EXPECT_TRUE(status.lockMessage.contains(u"R$"_s));
    EXPECT_TRUE(status.lockMessage.contains(u"300,00"_s));
    EXPECT_TRUE(status.lockMessage.contains(u"275,00"_s));
    // The open operations are still listed.
    EXPECT_EQ(status.openOperationsCount, 1);
}

// The movements still leave 200 uncovered, but a debt of half a cent counts as none and empties
// every open-credit field.
TEST_F(ClientCreditLimitCalculatorTest, ABalanceWithinACentIsNoDebtWhateverTheCreditsLeftOpen) {
    const ClientCreditLimitStatus status =
        ClientCreditLimitCalculator::compute(10, advanceOwing200(), kNow, 0, -0.005, 1000);
    EXPECT_DOUBLE_EQ(status.debt, 0);
    EXPECT_TRUE(status.openOperations.isEmpty());
    EXPECT_EQ(status.openOperationsCount, 0);
    EXPECT_DOUBLE_EQ(status.openAmount, 0);
    EXPECT_EQ(status.oldestOpenStart, std::nullopt);
    EXPECT_EQ(status.oldestOpenDays, 0);
    EXPECT_EQ(status.statusLabel, u"Sem crédito aberto"_s);
    // The message has text even when nothing blocks the client, so callers have to test blocked
    // and not whether the message is empty.
    EXPECT_EQ(status.lockMessage, u"Este cliente possui operações de crédito em aberto."_s);
    EXPECT_FALSE(status.blocked);
    EXPECT_DOUBLE_EQ(status.debtFactor, 1.0);
}

// Repayments cover the oldest credits first. The 80 is fully repaid and disappears, the reversed
// 500 is ignored, and the 50 goes to the advance of 200, leaving 150. With the untouched barter of
// 150, that makes the 300 of the balance.
TEST_F(ClientCreditLimitCalculatorTest, OpenOperationsAreTheCreditsTheRepaymentsHaveNotCovered) {
    ClientAccountEntry reversed = movement(9, u"ADIANTAMENTO"_s, -500, local(2025, 4, 1));
    reversed.status = u"ESTORNADO"_s;
    const QList<ClientAccountEntry> movements = {
        // Settled on 20 March: the last settlement of the statement.
        movement(1, u"UTILIZACAO_CREDITO"_s, -80, local(2025, 3, 2, 9)),
        movement(2, u"PAGAMENTO_CLIENTE"_s, 80, local(2025, 3, 20, 15)),
        reversed,
        movement(3, u"Adiantamento"_s, -200, local(2025, 6, 1, 23, 30)),
        movement(4, u"ABATIMENTO_DIVIDA"_s, 50, local(2025, 6, 5)),
        movement(5, u"PERMUTA"_s, -150, local(2025, 6, 14, 8)),
    };
    const ClientCreditLimitStatus status =
        ClientCreditLimitCalculator::compute(14, movements, kNow, 80, -300, 1000);

    ASSERT_EQ(status.openOperations.size(), 2);
    const ClientOpenCreditOperation &advance = status.openOperations[0];
    // The kind keeps the spelling it was given, next to a normalised category. The amounts are
    // granted, repaid and remaining. From 23:30 on 1 June to the morning of the 15th is 14
    // calendar days, though less than 14 full ones.
    EXPECT_EQ(advance, (ClientOpenCreditOperation{3, u"Adiantamento"_s, u"emprestimo"_s, 200, 50, 150,
                                                  local(2025, 6, 1, 23, 30), 14, false}));
    const ClientOpenCreditOperation &barter = status.openOperations[1];
    EXPECT_EQ(barter, (ClientOpenCreditOperation{5, u"PERMUTA"_s, u"permuta"_s, 150, 0, 150, local(2025, 6, 14, 8), 1,
                                                 true}));
    EXPECT_EQ(status.openOperationsCount, 2);
    EXPECT_DOUBLE_EQ(status.openAmount, 300);
    EXPECT_EQ(status.oldestOpenStart, local(2025, 6, 1, 23, 30));
    EXPECT_EQ(status.oldestOpenDays, 14);
    EXPECT_EQ(status.statusLabel, u"Adiantamento e Permuta abertos"_s);
    EXPECT_EQ(status.lockMessage, u"Este cliente possui 1 adiantamento em aberto e 1 permuta em aberto."_s);
    // The repayment of 5 June covered only part of a credit, so the last settlement is still that
    // of 20 March.
    EXPECT_EQ(status.lastSettlement, local(2025, 3, 20, 15));
    EXPECT_TRUE(status.blocked);
    EXPECT_FALSE(status.overLimit);

    // The same inputs give an equal status.
    EXPECT_EQ(ClientCreditLimitCalculator::compute(14, movements, kNow, 80, -300, 1000), status);
}

// A debt of 40 with no movements behind it: the purchase 5 days ago keeps the ceiling at the full
// 100, so 60 remains available.
TEST_F(ClientCreditLimitCalculatorTest, WithoutMovementsThereIsNoSettlementAndNothingOpen) {
    const ClientCreditLimitStatus status = ClientCreditLimitCalculator::compute(5, {}, kNow, 0, -40, 100);
    EXPECT_TRUE(status.openOperations.isEmpty());
    EXPECT_EQ(status.lastSettlement, std::nullopt);
    EXPECT_EQ(status.statusLabel, u"Sem crédito aberto"_s);
    EXPECT_TRUE(status.blocked);  // a debt blocks even without a listed operation
    EXPECT_NEAR(status.available, 60, 1e-9);
}

}  // namespace credit_limit_calculator_test
