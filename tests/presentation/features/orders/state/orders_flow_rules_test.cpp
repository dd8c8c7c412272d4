/*
 * Checks how a list of orders becomes a chart of purchases over time: ordersFlowPurchases picks
 * the orders, ordersFlowCompute sorts them into hour, day or weekday buckets for a period, and
 * ordersFlowSummary turns the buckets into display texts. The period itself comes from a quick
 * filter or from two picked dates, and the tests cover its defaults and its picker limits as well.
 * The current instant is passed in as an argument, so a fixed afternoon in February 2028 stands
 * for now and expected weekdays can be written out.
 */
#include "pinned_time_zone.h"

#include "presentation/features/orders/state/orders_flow_rules.h"
#include "presentation/features/orders/state/orders_user_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Thursday 10 February 2028, in the afternoon.
const QDateTime kFlowRulesNow(QDate(2028, 2, 10), QTime(14, 0));

// The year is fixed to 2028, the year of kFlowRulesNow, so a test names only month and day.
QDateTime flowAt(int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2028, month, day), QTime(hour, minute, second));
}

// Without a time the order keeps an empty timestamp, which is how the tests express a purchase
// that cannot be placed on the chart.
OrderSummary flowPurchaseAt(std::optional<QDateTime> when, const QString &type = u"compra"_s,
                        std::optional<QString> usuario = std::nullopt) {
    OrderSummary order;
    // Has to run before `when` is moved into the timestamp below.
    order.orderNumber = when ? when->toString(Qt::ISODate) : u"sem-data"_s;
    order.transactionType = type;
    order.timestamp = std::move(when);
    order.usuario = std::move(usuario);
    return order;
}

QStringList flowLabelsOf(const OrdersFlowComputation &c) {
    QStringList labels;
    for (const OrdersFlowPoint &p : c.points) {
        labels.append(p.label);
    }
    return labels;
}

QList<int> flowCountsOf(const OrdersFlowComputation &c) {
    QList<int> counts;
    for (const OrdersFlowPoint &p : c.points) {
        counts.append(p.count);
    }
    return counts;
}

// Builds the period as two picked dates would: from midnight of the first day to the last
// millisecond of the last, so both days count whole.
OrdersFlowPeriod flowCustom(const QDate &from, const QDate &to) {
    return {OrdersFilter::customRange, QDateTime(from, QTime(0, 0)), ordersFlowEndOfDay(to)};
}

}  // namespace

TEST(OrdersFlowRulesTest, OnlyTheFourPurchaseWordsCountInAnyCase) {
    // Matching ignores case and accepts more than the bare words, as "Comp. balcão" shows, but a
    // single "C" is not enough. Absent and blank types are not purchases.
    const struct {
        std::optional<QString> type;
        bool purchase;
    } cases[] = {
        {u"COMPRA"_s, true},      {u"Entrada"_s, true},  {u"purchase"_s, true},  {u"Comp. balcão"_s, true},
        {u"venda"_s, false},      {u"sale"_s, false},    {u""_s, false},         {u"   "_s, false},
        {std::nullopt, false},    {u"parceiro"_s, false}, {u"C"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ordersFlowIsPurchase(c.type), c.purchase) << c.type.value_or(u"<none>"_s).toStdString();
    }
}

TEST(OrdersFlowRulesTest, OwnOrdersKeepOnlyTheLoginsPurchases) {
    const QList<OrderSummary> orders{flowPurchaseAt(flowAt(2, 10, 9), u"compra"_s, u" Ana "_s),
                                     flowPurchaseAt(flowAt(2, 10, 9), u"compra"_s, u"bruno"_s),
                                     flowPurchaseAt(flowAt(2, 10, 9), u"compra"_s, std::nullopt),
                                     flowPurchaseAt(flowAt(2, 10, 9), u"venda"_s, u"ana"_s)};
    // The type is checked whether or not the login is, so the sale by "ana" never appears. With
    // onlyOwn false the login is ignored and even the order without a user stays. With onlyOwn
    // true a blank or absent login keeps nothing.
    const struct {
        std::optional<QString> login;
        bool onlyOwn;
        QList<QString> kept;  // usuario of what is kept
    } cases[] = {
        {u"ana"_s, true, {u" Ana "_s}},
        {u"ANA"_s, false, {u" Ana "_s, u"bruno"_s, QString()}},
        {u"  "_s, true, {}},
        {std::nullopt, true, {}},
    };
    for (const auto &c : cases) {
        QList<QString> kept;
        for (const OrderSummary &o : ordersFlowPurchases(orders, c.login, c.onlyOwn)) {
            // The stored usuario is returned as it was, blanks included, and an absent one is
            // shown as an empty string for the comparison.
            kept.append(o.usuario.value_or(QString()));
        }
        EXPECT_EQ(kept, c.kept) << c.login.value_or(u"<none>"_s).toStdString() << " onlyOwn=" << c.onlyOwn;
    }
    EXPECT_TRUE(ordersSameUser(u"Ana"_s, u" ana"_s));
    // Two blank names are not the same user; otherwise a blank login would own each order that has
    // no user.
    EXPECT_FALSE(ordersSameUser(u""_s, u""_s));
}

TEST(OrdersFlowRulesTest, QuickFiltersSetWholeDays) {
    // A leap day: ten years back there is no 29 February.
    const QDateTime leap(QDate(2028, 2, 29), QTime(10, 30));
    // Passed to each filter as the period in force. Just customRange returns it; the other filters
    // replace it with their own days.
    const OrdersFlowPeriod kept = flowCustom(QDate(2027, 5, 1), QDate(2027, 5, 3));
    const struct {
        OrdersFilter filter;
        QDateTime start;
        QDateTime end;
    } cases[] = {
        {OrdersFilter::all, QDateTime(QDate(2018, 2, 28), QTime(0, 0)), ordersFlowEndOfDay(QDate(2028, 2, 29))},
        {OrdersFilter::today, QDateTime(QDate(2028, 2, 29), QTime(0, 0)), ordersFlowEndOfDay(QDate(2028, 2, 29))},
        {OrdersFilter::month, QDateTime(QDate(2028, 2, 1), QTime(0, 0)), ordersFlowEndOfDay(QDate(2028, 2, 29))},
        {OrdersFilter::customRange, *kept.start, *kept.end},
    };
    // For `all`, the start is 28 February 2018, since the day is pulled back to the last one that
    // month has. The month filter ends on the month's last day, the 29th, which here is also
    // today.
    for (const auto &c : cases) {
        const OrdersFlowPeriod p = ordersFlowQuickPeriod(c.filter, leap, kept);
        EXPECT_EQ(p.filter, c.filter);
        EXPECT_EQ(p.start, c.start) << static_cast<int>(c.filter);
        EXPECT_EQ(p.end, c.end) << static_cast<int>(c.filter);
    }
    EXPECT_EQ(ordersFlowEndOfDay(QDate(2028, 2, 29)).time(), QTime(23, 59, 59, 999));

    EXPECT_EQ(ordersFlowPeriodChipText(kept), u"01/05/2027 - 03/05/2027"_s);
    // With one end missing there is no range to print, so the chip falls back to its plain label.
    EXPECT_EQ(ordersFlowPeriodChipText({OrdersFilter::customRange, *kept.start, std::nullopt}), u"Período"_s);

    // A custom range without either end loads today, from midnight to the last millisecond, rather
    // than an unbounded period.
    const auto [from, to] = ordersFlowLoadRange({OrdersFilter::customRange, std::nullopt, std::nullopt}, leap);
    EXPECT_EQ(from, QDateTime(QDate(2028, 2, 29), QTime(0, 0)));
    EXPECT_EQ(to, ordersFlowEndOfDay(QDate(2028, 2, 29)));
}

TEST(OrdersFlowRulesTest, ThePickerOffersFiveYearsBackToNextYear) {
    // With no period chosen, the proposal starts seven days before now, 3 February, and leaves the
    // end open as an invalid date.
    const OrdersFlowPickerWindow open = ordersFlowPickerWindow({}, kFlowRulesNow);
    EXPECT_EQ(open.first, QDate(2023, 1, 1));
    EXPECT_EQ(open.last, QDate(2029, 12, 31));
    EXPECT_EQ(open.initialStart, QDate(2028, 2, 3));
    EXPECT_FALSE(open.initialEnd.isValid());

    const OrdersFlowPickerWindow old = ordersFlowPickerWindow(flowCustom(QDate(2019, 3, 1), QDate(2019, 3, 9)),
                                                              kFlowRulesNow);
    // The chosen start, 1 March 2019, lies before the window and is raised to the window's first
    // day.
    EXPECT_EQ(old.initialStart, QDate(2023, 1, 1));
    EXPECT_EQ(old.initialEnd, QDate(2019, 3, 9));
}

TEST(OrdersFlowRulesTest, PeriodsGroupByHourDayOrWeekday) {
    // Builds "00h" to "23h" with two digits, the labels expected when a whole day is charted.
    const QStringList hours = [] {
        QStringList all;
        for (int h = 0; h < 24; ++h) {
            all.append(u"%1h"_s.arg(h, 2, 10, QLatin1Char('0')));
        }
        return all;
    }();
    // The week starts on Sunday, while QDate counts Monday as 1 and Sunday as 7, so Sunday has to
    // map to index 0. In the month case, 6 and 13 February are Sundays and give 2 at index 0, and
    // Thursday the 10th gives 1 at index 4.
    const QStringList weekdays{u"Dom"_s, u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sab"_s};
    // The kind of bucket follows the period: hours for one day, days for a range inside one month,
    // weekdays for the month filter and for a range crossing months. `all` has no ends of its own
    // and takes them from the earliest and latest purchase, so 22:30 to 01:10 is charted by hour
    // across midnight.
    const struct Case {
        const char *name;
        OrdersFlowPeriod period;
        // An empty entry is a purchase without a time. It adds to no bucket and not to the total
        // either: five entries with one empty give a total of 4.
        QList<std::optional<QDateTime>> times;
        OrdersFlowBucketKind kind;
        QStringList labels;
        QList<int> counts;
        // The fullest bucket with its count. On a tie the earlier one wins, so a chart of zeros
        // reads "00h (0)".
        QString peak;
        QString first;
        QString last;
    } cases[] = {
        {"today, every purchase on another day",
         {OrdersFilter::today, std::nullopt, std::nullopt},
         {flowAt(2, 9, 10), flowAt(2, 11, 0, 0, 0)},
         OrdersFlowBucketKind::hour,
         hours,
         QList<int>(24, 0),
         u"00h (0)"_s,
         u"-"_s,
         u"-"_s},
        {"today, from the first hour to the last",
         {OrdersFilter::today, std::nullopt, std::nullopt},
         {flowAt(2, 10, 8, 10), flowAt(2, 10, 8, 50), std::nullopt, flowAt(2, 10, 10, 5), flowAt(2, 10, 13, 59, 59)},
         OrdersFlowBucketKind::hour,
         {u"08h"_s, u"09h"_s, u"10h"_s, u"11h"_s, u"12h"_s, u"13h"_s},
         {2, 0, 1, 0, 0, 1},
         u"08h (2)"_s,
         u"08:10"_s,
         u"13:59"_s},
        {"a tie goes to the earlier hour",
         {OrdersFilter::today, std::nullopt, std::nullopt},
         {flowAt(2, 10, 11), flowAt(2, 10, 9), flowAt(2, 10, 11, 30), flowAt(2, 10, 9, 30)},
         OrdersFlowBucketKind::hour,
         {u"09h"_s, u"10h"_s, u"11h"_s},
         {2, 0, 2},
         u"09h (2)"_s,
         u"09:00"_s,
         u"11:30"_s},
        {"month, always by weekday",
         {OrdersFilter::month, std::nullopt, std::nullopt},
         {flowAt(2, 6, 9), flowAt(2, 13, 9), flowAt(2, 10, 9), flowAt(1, 31, 9), flowAt(3, 1, 9)},
         OrdersFlowBucketKind::weekday,
         weekdays,
         {2, 0, 0, 0, 1, 0, 0},
         u"Dom (2)"_s,
         u"09:00"_s,
         u"09:00"_s},
        {"one flowCustom day, both ends included",
         flowCustom(QDate(2028, 1, 20), QDate(2028, 1, 20)),
         {flowAt(1, 20, 0, 0, 0), flowAt(1, 20, 23, 59, 59), flowAt(1, 21, 0, 0, 0)},
         OrdersFlowBucketKind::hour,
         hours,
         [] {
             // The purchases at 00:00:00 and 23:59:59 fill the first and last hour, and the one at
             // midnight of the 21st is already outside.
             QList<int> c(24, 0);
             c[0] = 1;
             c[23] = 1;
             return c;
         }(),
         u"00h (1)"_s,
         u"00:00"_s,
         u"23:59"_s},
        {"flowCustom days in one month, days without purchases too",
         flowCustom(QDate(2028, 1, 3), QDate(2028, 1, 6)),
         {flowAt(1, 4, 9), flowAt(1, 6, 9), flowAt(1, 6, 12), flowAt(1, 7, 9)},
         OrdersFlowBucketKind::day,
         {u"03/01"_s, u"04/01"_s, u"05/01"_s, u"06/01"_s},
         {0, 1, 0, 2},
         u"06/01 (2)"_s,
         u"09:00"_s,
         u"12:00"_s},
        {"flowCustom range across a month boundary",
         flowCustom(QDate(2028, 1, 30), QDate(2028, 2, 2)),
         {flowAt(1, 30, 9), flowAt(2, 2, 9)},
         OrdersFlowBucketKind::weekday,
         weekdays,
         {1, 0, 0, 1, 0, 0, 0},
         u"Dom (1)"_s,
         u"09:00"_s,
         u"09:00"_s},
        {"all, within one month, from the first day to the last",
         {OrdersFilter::all, std::nullopt, std::nullopt},
         {flowAt(2, 7, 15), flowAt(2, 5, 8)},
         OrdersFlowBucketKind::day,
         {u"05/02"_s, u"06/02"_s, u"07/02"_s},
         {1, 0, 1},
         u"05/02 (1)"_s,
         u"08:00"_s,
         u"15:00"_s},
        {"all, within a day across midnight",
         {OrdersFilter::all, std::nullopt, std::nullopt},
         {flowAt(2, 1, 22, 30), flowAt(2, 2, 1, 10)},
         OrdersFlowBucketKind::hour,
         {u"22h"_s, u"23h"_s, u"00h"_s, u"01h"_s},
         {1, 0, 0, 1},
         u"22h (1)"_s,
         u"22:30"_s,
         u"01:10"_s},
        {"all, nothing with a time: today stands in",
         {OrdersFilter::all, std::nullopt, std::nullopt},
         {std::nullopt},
         OrdersFlowBucketKind::hour,
         hours,
         QList<int>(24, 0),
         u"00h (0)"_s,
         u"-"_s,
         u"-"_s},
    };
    // Buckets depend on local hours and dates, so this object lives until the last case has been
    // computed.
    const test::PinnedTimeZone zone;
    for (const Case &c : cases) {
        QList<OrderSummary> purchases;
        for (const std::optional<QDateTime> &t : c.times) {
            purchases.append(flowPurchaseAt(t));
        }
        // The period's empty ends are filled in from the fixed now, which is what makes "today" 10
        // February in the cases above.
        const OrdersFlowComputation flow = ordersFlowCompute(purchases, c.period, kFlowRulesNow);
        const OrdersFlowSummary summary = ordersFlowSummary(flow);
        EXPECT_EQ(flow.kind, c.kind) << c.name;
        EXPECT_EQ(flowLabelsOf(flow), c.labels) << c.name;
        EXPECT_EQ(flowCountsOf(flow), c.counts) << c.name;
        // The expected total is the sum of the expected buckets, so a purchase outside the period
        // that slipped into the total alone would be noticed.
        int sum = 0;
        for (int n : c.counts) {
            sum += n;
        }
        EXPECT_EQ(flow.total, sum) << c.name;
        EXPECT_EQ(summary.totalValue, u"%1 compras"_s.arg(sum)) << c.name;
        EXPECT_EQ(summary.peakValue, c.peak) << c.name;
        // First and last go by the full instant, not by the time of day or the input order: in the
        // case across midnight, 22:30 is first and 01:10 last.
        EXPECT_EQ(summary.firstTime, c.first) << c.name;
        EXPECT_EQ(summary.lastTime, c.last) << c.name;
        EXPECT_EQ(summary.peakSubtitle, u"Primeira: "_s + c.first + u" | Última: "_s + c.last) << c.name;
    }
}

TEST(OrdersFlowRulesTest, NoPurchaseIsTheEmptyResult) {
    // An empty list gives no points at all and the hour kind, though a month was asked for. That
    // differs from purchases that all miss the period, which give 24 buckets of zero.
    const OrdersFlowComputation flow = ordersFlowCompute({}, {OrdersFilter::month, {}, {}}, kFlowRulesNow);
    EXPECT_EQ(flow.kind, OrdersFlowBucketKind::hour);
    EXPECT_TRUE(flow.points.isEmpty());
    const OrdersFlowSummary summary = ordersFlowSummary(flow);
    EXPECT_EQ(summary.totalValue, u"0 compras"_s);
    EXPECT_EQ(summary.peakValue, u"- (0)"_s);
    EXPECT_EQ(summary.firstTime, u"-"_s);
    EXPECT_EQ(summary.chartTitle, u"Oscilação histórica por Horas"_s);
    // The title depends on the kind alone; a computation without points is enough to get it.
    EXPECT_EQ(ordersFlowSummary({OrdersFlowBucketKind::weekday, {}, 0, {}, {}}).chartTitle,
              u"Oscilação histórica por Dias da semana"_s);
}
