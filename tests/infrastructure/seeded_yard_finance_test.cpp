// The seeded yard's finance figures read through the service client as the
// service's own answers, never as the estimate made from the orders, and hang
// together: a period is the sum of its days, the breakdowns add up to their
// totals, and the client entries count the sales the snapshot counts.
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard_finance.h"
#include "service_test_fixture.h"

#include "domain/entities/finance_client_entry.h"
#include "domain/entities/finance_snapshot.h"
#include "infrastructure/sales/sales_local_data_source_finance.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Compares the finance figures the client reads with those the seed computes for the same days, in
// whole cents so that equality is exact. The fixture seeds the figures, saves a session and builds
// the data source; snapshotOf then asks for a period by its first and last day. Most periods hang
// on firstOfMonthsAgo, so the tests follow the calendar instead of fixed dates. A snapshot's
// estimated flag tells the service's answer from the client's fallback, and it is checked before
// the figures of a past month are trusted to mean anything.
qint64 cents(double reais) { return std::llround(reais * 100.0); }

// Each entry is rounded to cents before it is added. Adding reais as doubles would drift: 0.10 and
// 0.20 make slightly more than 0.30, while 10 and 20 cents make exactly 30.
qint64 breakdownCents(const FinanceBreakdown &breakdown) {
    qint64 total = 0;
    for (const auto &entry : breakdown) {
        total += cents(entry.second);
    }
    return total;
}

class SeededYardFinanceTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        seedYardFinance(service);
        saveTestSession(u"tok-f"_s, u"1012"_s, u"key-f"_s);
        // The member was first built with the fixture, before the service and the session were
        // ready, so it is replaced by one made after both.
        ds = SalesLocalDataSource();
    }

    FinanceSnapshot snapshotOf(const QDate &from, const QDate &to) {
        // The period runs from midnight of the first day to the last second of the last, so both
        // days count in full.
        return runTask(ds.fetchFinanceSnapshot(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59)), 2000));
    }

    SalesLocalDataSource ds;
};

// Goes to the first of the month before stepping back, so a day missing from a shorter month never
// matters. On 31 March, 1 gives 1 February and 0 gives 1 March.
QDate firstOfMonthsAgo(int months) {
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-months);
}

}  // namespace

TEST_F(SeededYardFinanceTest, SnapshotOfAMonthIsAnsweredAndAddsUpItsDays) {
    // Last month is complete, so no day of it lies after today, where the figures are zero.
    const QDate first = firstOfMonthsAgo(1);
    // One month on and one day back finds the month's end whatever its length: 1 February, 1
    // March, then 28 or 29 February.
    const QDate last = first.addMonths(1).addDays(-1);
    const FinanceSnapshot month = snapshotOf(first, last);
    // Fatal, since an estimate would make every comparison below meaningless.
    ASSERT_FALSE(month.estimated);
    const YardFinanceDay expected = yardFinanceOfDays(first, last);
    EXPECT_EQ(cents(month.totalPurchases), expected.purchasesCents);
    EXPECT_EQ(cents(month.totalExpenses), expected.expensesCents());
    EXPECT_EQ(cents(month.totalRevenue), expected.revenueCents());
    EXPECT_EQ(cents(month.cashBalance), expected.revenueCents() - expected.expensesCents());
    EXPECT_EQ(month.purchasesCount, expected.purchasesCount);
    EXPECT_EQ(month.salesCount, expected.scrapSalesCount);
    EXPECT_EQ(month.recuperadosSalesCount, expected.recoveredCount);
    // Without these two, a month with no activity would pass all the equalities as zero against
    // zero.
    EXPECT_GT(month.purchasesCount, 0);
    EXPECT_GT(month.salesCount, 0);

    // The breakdowns are the totals' parts; the finance screen takes its
    // supplies line by this label.
    EXPECT_EQ(breakdownCents(month.expenseBreakdown), cents(month.totalExpenses));
    EXPECT_EQ(breakdownCents(month.revenueBreakdown), cents(month.totalRevenue));
    EXPECT_GT(financeBreakdownValue(month.expenseBreakdown, u"Suprimentos"_s), 0);
    EXPECT_GT(financeBreakdownValue(month.expenseBreakdown, u"Pagamento aos Colaboradores"_s), 0);
    EXPECT_GT(financeBreakdownValue(month.revenueBreakdown, u"Produtos recuperados"_s), 0);

    // Six months up to the one asked, the last one being that month.
    ASSERT_EQ(month.revenueTrend.size(), 6);
    // Five months back, not six, because the month asked for is one of the six: for 2024-06 the
    // labels run from 2024-01 to 2024-06.
    EXPECT_EQ(month.revenueTrend.first().label, first.addMonths(-5).toString(u"yyyy-MM"_s));
    EXPECT_EQ(month.revenueTrend.last().label, first.toString(u"yyyy-MM"_s));
    EXPECT_EQ(cents(month.revenueTrend.last().total), cents(month.totalRevenue));

    // A month is the sum of its halves, and the month before differs.
    const FinanceSnapshot firstHalf = snapshotOf(first, first.addDays(14));
    const FinanceSnapshot secondHalf = snapshotOf(first.addDays(15), last);
    EXPECT_EQ(cents(firstHalf.totalExpenses) + cents(secondHalf.totalExpenses), cents(month.totalExpenses));
    EXPECT_EQ(cents(firstHalf.totalRevenue) + cents(secondHalf.totalRevenue), cents(month.totalRevenue));
    EXPECT_EQ(firstHalf.purchasesCount + secondHalf.purchasesCount, month.purchasesCount);
    const FinanceSnapshot before = snapshotOf(firstOfMonthsAgo(2), first.addDays(-1));
    ASSERT_FALSE(before.estimated);
    EXPECT_NE(cents(before.totalRevenue), cents(month.totalRevenue));
    EXPECT_NE(cents(before.totalExpenses), cents(month.totalExpenses));
}

TEST_F(SeededYardFinanceTest, DaysAfterTodayCountNothingAndAnUnreadablePeriodIsRefused) {
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const FinanceSnapshot future = snapshotOf(tomorrow, tomorrow.addDays(30));
    // The zeros must be the service's answer, not an estimate that happened to find no orders.
    EXPECT_FALSE(future.estimated);
    EXPECT_EQ(future.totalExpenses, 0);
    EXPECT_EQ(future.totalRevenue, 0);
    EXPECT_EQ(future.purchasesCount, 0);

    // A reversed period is refused, so the client falls back to its estimate.
    const FinanceSnapshot reversed = snapshotOf(QDate::currentDate(), QDate::currentDate().addDays(-3));
    EXPECT_TRUE(reversed.estimated);
}

TEST_F(SeededYardFinanceTest, PerformanceIsAnsweredWithTotalsOfItsRows) {
    const SalesLocalDataSource::FinancePerformanceReading reading = runTask(ds.fetchFinancePerformanceReading());
    ASSERT_TRUE(reading.answered);
    const QJsonArray rows = reading.figures.value(u"materiais").toArray();
    ASSERT_EQ(rows.size(), 15);
    int negative = 0;
    int noCost = 0;
    int withStock = 0;
    qint64 potential = 0;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const double quantity = row.value(u"quantidadeEstoque").toDouble();
        // A quantity of exactly zero counts neither as negative nor as in stock.
        negative += quantity < 0 ? 1 : 0;
        // The performance tab's reading: no cost when the key is missing.
        noCost += row.value(u"custoUnitario").isUndefined() || row.value(u"custoUnitario").isNull() ? 1 : 0;
        if (quantity > 0) {
            ++withStock;
            // Each row is rounded to cents before it is added, so the service's total has to agree
            // with a sum of rounded rows. A quantity of 12.5 at 46.20 adds 57750.
            potential += std::llround(quantity * row.value(u"valorVendaUnitario").toDouble() * 100.0);
        }
    }
    const QJsonObject &figures = reading.figures;
    EXPECT_EQ(negative, 1);
    EXPECT_EQ(noCost, 1);
    EXPECT_EQ(figures.value(u"materiaisEstoqueNegativo").toInt(), negative);
    EXPECT_EQ(figures.value(u"materiaisSemCusto").toInt(), noCost);
    // Every row either has a cost or lacks one: 15 rows less 1 leaves 14.
    EXPECT_EQ(figures.value(u"materiaisComCusto").toInt(), rows.size() - noCost);
    EXPECT_EQ(figures.value(u"materiaisComCustoBaixo").toInt(), 1);
    EXPECT_EQ(figures.value(u"quantidadeMateriaisComEstoque").toInt(), withStock);
    EXPECT_EQ(cents(figures.value(u"receitaPotencial").toDouble()), potential);
    EXPECT_GT(figures.value(u"lucroProjetadoTotal").toDouble(), 0);
    EXPECT_GT(figures.value(u"margemMediaPercentual").toDouble(), 0);
}

TEST_F(SeededYardFinanceTest, ClientEntriesCountTheSalesOfTheSnapshot) {
    const QList<FinanceClientEntry> entries = runTask(ds.fetchFinanceClientEntries());
    ASSERT_FALSE(entries.isEmpty());
    // Starts at the second entry and compares each with the one before, newest first; equal times
    // are allowed. The dates are optional, so both are checked before they are read.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        ASSERT_TRUE(entries.at(i).transactionDate && entries.at(i - 1).transactionDate);
        ASSERT_LE(*entries.at(i).transactionDate, *entries.at(i - 1).transactionDate) << "entry " << i;
    }
    const QDate first = firstOfMonthsAgo(1);
    const QDate last = first.addMonths(1).addDays(-1);
    qint64 sales = 0;
    qint64 salesCents = 0;
    for (const FinanceClientEntry &entry : entries) {
        const QDate day = entry.transactionDate->date();
        // Compares calendar days, so a sale at any hour of the first or last day is counted.
        if (entry.type == u"venda" && day >= first && day <= last) {
            ++sales;
            salesCents += cents(entry.total);
        }
    }
    const FinanceSnapshot month = snapshotOf(first, last);
    EXPECT_EQ(sales, month.salesCount);
    // Set against the sales total and not the revenue, which also takes in recovered products.
    EXPECT_EQ(salesCents, cents(month.totalSales));
}
