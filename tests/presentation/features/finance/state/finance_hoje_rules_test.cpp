// The rules of the "Hoje" finance tab: sums in cents, shares and colours of
// the panels, the day's orders told apart, the reload throttle and the
// revenues by month.
#include "core/clock/clock.h"
#include "presentation/features/finance/state/finance_hoje_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Currency as the pt-BR locale writes it, a no-break space after "R$".
QString hojeBrl(QString text) { return text.replace(u' ', QChar(0x00A0)); }

// A morning in December: the day's bounds lie well away from this instant, and 30 days more reach
// into the next year, which the test of the reads depends on.
const QDateTime kHojeNow(QDate(2026, 12, 10), QTime(9, 15));

// Sets only the amount and the two dates, all that the day's filter and the sum are tested on
// here. An empty optional stands for a date the service did not give.
EmployeePaymentEntry hojePayment(qint64 cents, std::optional<QDateTime> paid, std::optional<QDateTime> dated) {
    EmployeePaymentEntry entry;
    entry.valueCents = cents;
    entry.paymentDate = std::move(paid);
    entry.date = std::move(dated);
    return entry;
}

}  // namespace

// The day is decided by the payment date whenever there is one, and by the entry's own date only
// when there is none. With neither, the entry belongs to no day.
TEST(FinanceHojeRulesTest, EmployeePaymentsCountByTheirCivilDay) {
    const FinanceHojePeriod today = financeHojePeriod(kHojeNow);
    EXPECT_EQ(today.start, QDateTime(QDate(2026, 12, 10), QTime(0, 0, 0)));
    // The period is closed at both ends and counted in whole seconds: the rows paid at 00:00:00
    // and at 23:59:59 lie exactly on the bounds and still count.
    EXPECT_EQ(today.end, QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59)));
    const QDateTime yesterdayLate(QDate(2026, 12, 9), QTime(23, 30));
    const QDateTime todayNoon(QDate(2026, 12, 10), QTime(12, 0));
    // Each row pairs an entry with whether it belongs to 10 December. The amount of 10 plays no
    // part in these cases.
    const struct {
        const char *what;
        EmployeePaymentEntry entry;
        bool counts;
    } cases[] = {
        {"paid yesterday at 23:30, dated today: the payment date wins",
         hojePayment(10, yesterdayLate, todayNoon), false},
        {"paid today just before midnight", hojePayment(10, QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59)), {}), true},
        {"paid today at midnight", hojePayment(10, QDateTime(QDate(2026, 12, 10), QTime(0, 0)), yesterdayLate), true},
        {"no payment date, dated today", hojePayment(10, {}, todayNoon), true},
        {"no date at all", hojePayment(10, {}, {}), false},
        {"paid tomorrow", hojePayment(10, todayNoon.addDays(1), {}), false},
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, since one expectation serves the whole table.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pagamentoFuncionarioNoPeriodoCivil(c.entry, today.start, today.end), c.counts);
    }
    // Summed in cents, today's only.
    EXPECT_EQ(financeEmployeePaymentsCents({hojePayment(10, todayNoon, {}), hojePayment(20, todayNoon, {}),
                                            hojePayment(9900, yesterdayLate, todayNoon)},
                                           today.start, today.end),
              30);
    // Today is one read for its month; a span across years reads each whole year.
    EXPECT_EQ(financeEmployeePaymentsReads(today.start, today.end),
              (QList<FinanceEmployeePaymentsRead>{{2026, 12}}));
    // 10 December plus 30 days ends on 9 January 2027, so two years are touched. A month of
    // nullopt asks for the whole year, where the single day above asks for month 12 alone.
    EXPECT_EQ(financeEmployeePaymentsReads(today.start, today.end.addDays(30)),
              (QList<FinanceEmployeePaymentsRead>{{2026, std::nullopt}, {2027, std::nullopt}}));
}

// The type is matched without regard to case, in Portuguese or English, and one order may enter
// both lists. An amount that does not read adds 0 but does not take the order out of its list.
TEST(FinanceHojeRulesTest, DaysOrdersAreToldApartByTheirType) {
    const QList<QJsonObject> orders = {
        {{"type", "COMPRA"}, {"total", 100.5}},
        {{"type", "purchase"}, {"total", "20.25"}},
        {{"type", "comp-vend"}, {"total", 10}},       // both lists
        {{"type", "venda"}, {"total", "1,50"}},       // a comma does not read: 0
        {{"type", "sale"}, {"total", "abc"}},         // 0
        {{"type", "Sale"}, {"total", 40}},
        {{"type", "ajuste"}, {"total", 999}},         // neither
        {{"total", 5}},                               // no type: neither
    };
    // Purchases are 100.50 + 20.25 + 10 = 130.75, or 13075 cents. Sales are 10 + 0 + 0 + 40 = 50,
    // or 5000 cents, over four orders.
    const FinanceHojeOrderTotals totals = financeHojeOrderTotals(orders);
    EXPECT_EQ(totals.purchases.size(), 3);
    EXPECT_EQ(totals.purchasesCents, 13075);
    EXPECT_EQ(totals.salesCount, 4);
    EXPECT_EQ(totals.salesCents, 5000);

    // The fields are filled with distinct values first, so that what the orders overwrite can be
    // told from what they leave alone.
    FinanceHojeState state;
    state.expensesCents = 777;
    state.employeesCents = 300;
    state.suppliesCents = 200;
    state.recoveredSalesCount = 2;
    financeHojeApplyOrders(state, totals);
    EXPECT_EQ(state.revenueCents, 5000);
    EXPECT_EQ(state.purchasesCount, 3);
    // The orders carry no split for recovered material, so the earlier count of 2 is cleared and
    // does not linger beside the new sales.
    EXPECT_EQ(state.recoveredSalesCount, 0);
    EXPECT_TRUE(state.comprasHojeCarregadas);
    // The whole revenue becomes a single line, since the totals hold one sum for all sales.
    EXPECT_EQ(state.revenueComposition, (FinanceCentsBreakdown{{"Vendas", 5000}}));
    // What the orders do not tell stays as it was.
    EXPECT_EQ(state.expensesCents, 777);
    EXPECT_EQ(state.employeesCents, 300);
    EXPECT_EQ(state.suppliesCents, 200);

    // A day with purchases only has revenue 0: the composition becomes empty, replacing the
    // earlier line instead of keeping one of 0.
    financeHojeApplyOrders(state, financeHojeOrderTotals({{{"type", "compra"}, {"total", 5}}}));
    EXPECT_TRUE(state.revenueComposition.isEmpty());
}

// The snapshot holds amounts in reais and the state holds cents, so 80 becomes 8000. The
// employees' sum is not in the snapshot and is passed apart, already in cents.
TEST(FinanceHojeRulesTest, SnapshotFillsTheDaysFigures) {
    FinanceSnapshot snapshot;
    snapshot.totalPurchases = 80;
    snapshot.totalExpenses = 100;
    snapshot.totalRevenue = 150;
    snapshot.expenseBreakdown = {{"suprimentos", 50}};  // not the exact key: no supplies
    snapshot.revenueTrend = {{"2025-03", 10}};
    FinanceHojeState state;
    // A list, its flag and an error left by an earlier load: applying a snapshot must drop all
    // three, or the tab would mix two loads.
    state.comprasHoje = {QJsonObject{{"type", "compra"}}};
    state.comprasHojeCarregadas = true;
    state.error = u"x"_s;
    financeHojeApplySnapshot(state, snapshot, 3000);
    EXPECT_EQ(state.suppliesCents, 0);
    EXPECT_EQ(state.employeesCents, 3000);
    EXPECT_FALSE(state.comprasHojeCarregadas);
    EXPECT_TRUE(state.comprasHoje.isEmpty());
    EXPECT_FALSE(state.error);
    // Without a revenue breakdown the revenue total is the composition.
    EXPECT_EQ(state.revenueComposition, (FinanceCentsBreakdown{{"Vendas", 15000}}));
    // 100 of expenses less 80 + 30 + 0 is below 0: "others" is raised to 0.
    EXPECT_EQ(financeExpenseComponents(state),
              (FinanceCentsBreakdown{{"purchases", 8000}, {"employees", 3000}, {"supplies", 0}, {"others", 0}}));

    // With neither a total nor a breakdown there is nothing to compose, so no line of 0 is made
    // up.
    snapshot.totalRevenue = 0;
    EXPECT_TRUE(financeHojeComposicao(snapshot).isEmpty());
    // A breakdown that is present is taken over in its own order, zeros included, even while the
    // revenue total is 0. Sorting and dropping zeros come later, in the revenue items.
    snapshot.revenueBreakdown = {{"b", 1}, {"a", 0}};
    EXPECT_EQ(financeHojeComposicao(snapshot), (FinanceCentsBreakdown{{"b", 100}, {"a", 0}}));
    // The key now matches exactly, capital letter included, and 12.5 becomes 1250 cents.
    snapshot.expenseBreakdown = {{"Suprimentos", 12.5}};
    EXPECT_EQ(financeHojeSuppliesCents(snapshot), 1250);
}

// Only components above 0 get a line: employees and others are 0 here and do not appear.
TEST(FinanceHojeRulesTest, ExpenseLinesAndTheirShares) {
    FinanceHojeState state;
    state.purchasesCents = 12000;
    state.suppliesCents = 3000;
    const QList<FinanceHojeLine> lines = financeHojeExpenseLines(state);
    EXPECT_EQ(lines, (QList<FinanceHojeLine>{{"#FF9800", "Compras", 12000}, {"#9C27B0", "Suprimentos", 3000}}));
    const qint64 total = financeLinesTotalCents(lines);
    // The total shown is built from the same components as the lines, 12000 + 3000 = 15000, so the
    // shares are taken of the sum the user sees.
    EXPECT_EQ(total, financeHojeShownExpensesCents(state));
    EXPECT_EQ(financeCentsText(total), hojeBrl(u"R$ 150,00"_s));
    // The decimal comma, as every number on the screen.
    EXPECT_EQ(financeShareText(12000, total), u"80,0%"_s);
    EXPECT_EQ(financeShareText(3000, total), u"20,0%"_s);
    // A total of 0 gives a share of 0 and no division takes place.
    EXPECT_EQ(financeShareText(3000, 0), u"0,0%"_s);
    // One decimal is kept: 9120 / 10000 is 91,2% and 18 / 1000 is 1,8%.
    EXPECT_EQ(financeShareText(9120, 10000), u"91,2%"_s);
    EXPECT_EQ(financeShareText(18, 1000), u"1,8%"_s);
    EXPECT_DOUBLE_EQ(financeShareFraction(3000, 0), 0.0);
    EXPECT_TRUE(financeHojeExpenseLines(FinanceHojeState{}).isEmpty());
}

// Items are sorted by amount, largest first, after the zeros are dropped. The colour cycle has
// five entries, so the sixth label, "f", starts it again.
TEST(FinanceHojeRulesTest, RevenueItemsOrderAndColours) {
    const struct {
        const char *what;
        FinanceCentsBreakdown composition;
        // Used only when the composition has no amount above 0; the rows with amounts and a
        // revenue of 0 still list their items.
        qint64 revenue;
        QList<FinanceHojeLine> items;
    } cases[] = {
        {"sucata before recuperado, largest first",
         {{"Recuperado", 10000}, {"Venda sucata", 30000}},
         40000,
         {{"#4FACFE", "Venda sucata", 30000}, {"#00897B", "Recuperado", 10000}}},
        {"all zero: the revenue total as Vendas", {{"Sucata", 0}}, 5000, {{"#4FACFE", "Vendas", 5000}}},
        {"nothing at all", {}, 0, {}},
        {"other labels take the cycle by their place",
         {{"a", 600}, {"b", 500}, {"c", 400}, {"d", 300}, {"e", 200}, {"f", 100}},
         0,
         {{"#4FACFE", "a", 600}, {"#00897B", "b", 500}, {"#667EEA", "c", 400}, {"#38F9D7", "d", 300},
          {"#FFB347", "e", 200}, {"#4FACFE", "f", 100}}},
        {"ties keep the composition's order", {{"x", 100}, {"y", 100}}, 0,
         {{"#4FACFE", "x", 100}, {"#00897B", "y", 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each row, so no composition carries over to the next.
        FinanceHojeState state;
        state.revenueComposition = c.composition;
        state.revenueCents = c.revenue;
        EXPECT_EQ(financeHojeRevenueItems(state), c.items);
    }
    EXPECT_EQ(financeShareText(30000, 40000), u"75,0%"_s);
    EXPECT_EQ(financeShareText(10000, 40000), u"25,0%"_s);
}

TEST(FinanceHojeRulesTest, TextsOfCardsAndPanels) {
    EXPECT_EQ(financeSubtituloReceitas(0, 0), u"Nenhuma receita no período"_s);
    EXPECT_EQ(financeSubtituloReceitas(0, 3), u"3 sucata"_s);
    // The recovered count is the first argument but comes last in the text: (2, 3) reads as 3 of
    // sucata and 2 recovered.
    EXPECT_EQ(financeSubtituloReceitas(2, 3), u"3 sucata · 2 recuperados"_s);
    EXPECT_EQ(financeSubtituloReceitas(2, 0), u"2 recuperados"_s);
    EXPECT_EQ(financePeriodoTexto(std::nullopt), u"Período: Hoje"_s);
    // A given period prints both of its dates even when they are the same day; only a missing one
    // reads "Hoje".
    EXPECT_EQ(financePeriodoTexto(financeHojePeriod(kHojeNow)), u"Período: 10/12/2026 - 10/12/2026"_s);
    // The limit is exclusive: 719 is narrow and 720 is not. The spacing changes at the same width.
    EXPECT_TRUE(financeKpiRowNarrow(719));
    EXPECT_FALSE(financeKpiRowNarrow(720));
    EXPECT_EQ(financeKpiRowSpacing(719), 10);
    EXPECT_EQ(financeKpiRowSpacing(720), 12);
    // Blanks around the text are trimmed and the decimal sign must be a point. What does not read
    // gives 0, never an error.
    EXPECT_DOUBLE_EQ(financeToDouble(QJsonValue(u" 12.5 "_s)), 12.5);
    EXPECT_DOUBLE_EQ(financeToDouble(QJsonValue(u"12,5"_s)), 0.0);
    EXPECT_DOUBLE_EQ(financeToDouble(QJsonValue()), 0.0);
    EXPECT_DOUBLE_EQ(financeToDouble(QJsonValue(7)), 7.0);
}

// A true answer from begin marks a load as running until finish is called, so each granted begin
// needs its finish or later loads stay refused.
TEST(FinanceHojeRulesTest, ReloadThrottle) {
    FakeClock clock{kHojeNow};
    // Installed after the clock it points to, and so removed before that clock is destroyed.
    ScopedClock installed{&clock};
    FinanceReloadThrottle throttle;
    ASSERT_TRUE(throttle.begin(false));
    EXPECT_FALSE(throttle.begin(true)) << "a load running wins over a forced one";
    throttle.finish(true);
    // One second short of the 45 s wait.
    clock.advance(std::chrono::seconds(44));
    EXPECT_FALSE(throttle.begin(false));
    ASSERT_TRUE(throttle.begin(true)) << "forced within the 45 s";
    throttle.finish(true);
    // Exactly 45 s after the forced load is enough: the limit itself is allowed.
    clock.advance(std::chrono::seconds(45));
    ASSERT_TRUE(throttle.begin(false));
    throttle.finish(true);
    // Turning the wall clock back does not stretch the wait.
    clock.setNow(kHojeNow.addDays(-1));
    EXPECT_FALSE(throttle.begin(false));
}

TEST(FinanceHojeRulesTest, RevenuesByMonth) {
    // Builds a dated entry at 10:00, far enough from midnight that the month is never in doubt.
    auto entry = [](const char *type, QDate day, double total) {
        FinanceClientEntry e;
        e.type = QString::fromUtf8(type);
        e.transactionDate = QDateTime(day, QTime(10, 0));
        e.total = total;
        return e;
    };
    // Has an amount but no date, so it fits no month: its 1000 must show up in neither the sums
    // nor the counts.
    FinanceClientEntry undated;
    undated.type = u"venda"_s;
    undated.total = 1000;
    // March holds 10 + 20.50 + 5 = 35.50 over three sales, the types matched in either case. The
    // purchase of 999 is left out, and April has one sale of 7.
    const QList<FinanceClientEntry> entries = {
        entry("venda", QDate(2025, 3, 2), 10),  entry("SALE", QDate(2025, 3, 9), 20.5),
        entry("Venda", QDate(2025, 3, 20), 5), entry("compra", QDate(2025, 3, 21), 999),
        entry("venda", QDate(2025, 4, 1), 7),  undated,
    };
    // The trend wins over the entries, which only give the counts.
    EXPECT_EQ(financeMonthRows({{"2025-02", 1}, {"2025-03", 35.5}}, entries),
              (QList<FinanceMonthRow>{{"2025-03", "março 2025", 3550, 3}, {"2025-02", "fevereiro 2025", 100, 0}}));
    // Without a trend the entries summed by month, latest first.
    EXPECT_EQ(financeMonthRows({}, entries),
              (QList<FinanceMonthRow>{{"2025-04", "abril 2025", 700, 1}, {"2025-03", "março 2025", 3550, 3}}));
    EXPECT_TRUE(financeMonthRows({}, {}).isEmpty());
    // A label that is not a year and month is shown as it came.
    EXPECT_EQ(financeMonthTitle(u"Total"_s), u"Total"_s);
    // A month that does not read falls to the first one, while the year is kept.
    EXPECT_EQ(financeMonthTitle(u"2025-xx"_s), u"janeiro 2025"_s);
    // The noun keeps its plural for 1 as well.
    EXPECT_EQ(financeMonthCountText(1), u"1 vendas"_s);
}
