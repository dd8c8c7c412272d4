/*
 * Turns a list of orders into the chart buckets and card texts of the purchase flow.
 * ordersFlowPurchases picks the orders that count, ordersFlowCompute settles a range and a bucket
 * kind and counts them, and ordersFlowSummary writes the result out as text. One period value
 * serves the load range, the picker, the chip and the grouping. Nothing is kept between calls, and
 * the current time comes in as `now`, so a caller can fix it and get repeatable results.
 */
#include "presentation/features/orders/state/orders_flow_rules.h"

#include "presentation/features/orders/state/orders_user_rules.h"

#include <QLatin1String>

#include <algorithm>
#include <array>

namespace qv {

namespace {

constexpr qint64 kFlowRulesHourMs = 3600LL * 1000;
constexpr qint64 kFlowRulesDayMs = 24 * kFlowRulesHourMs;

QString flowRulesTime(const std::optional<QDateTime> &at) {
    return at ? at->toString(QStringLiteral("HH:mm")) : QStringLiteral("-");
}

// `at` must hold a value; ordersFlowPeriodChipText checks both days before it calls this.
QString flowRulesDay(const std::optional<QDateTime> &at) { return at->date().toString(QStringLiteral("dd/MM/yyyy")); }

QDateTime flowRulesMidnight(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

// The range the purchases are grouped over, or none when no purchase has a
// time under "Todos" (today then stands in).
struct FlowRulesRange {
    // Both ends are inclusive: a purchase exactly at start or end is counted.
    QDateTime start;
    QDateTime end;
};

FlowRulesRange flowRulesRangeOf(const QList<OrderSummary> &purchases, const OrdersFlowPeriod &period,
                                const QDateTime &now) {
    const QDate today = now.date();
    switch (period.filter) {
    case OrdersFilter::customRange:
        if (period.start && period.end) {
            return {*period.start, *period.end};
        }
        break;
    case OrdersFilter::today:
        return {flowRulesMidnight(today), ordersFlowEndOfDay(today)};
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        // The first of the next month less one day gives the month's true length: for February
        // 2024, 1 March less a day is the 29th.
        return {flowRulesMidnight(first), ordersFlowEndOfDay(first.addMonths(1).addDays(-1))};
    }
    case OrdersFilter::all:
        break;
    }
    // Empty optionals mean that nothing was seen yet; a starting 0 would be a real instant (1970)
    // and would win the search for the earliest.
    std::optional<qint64> earliest;
    std::optional<qint64> latest;
    for (const OrderSummary &order : purchases) {
        if (!order.timestamp) {
            continue;
        }
        const qint64 ms = order.timestamp->toMSecsSinceEpoch();
        if (!earliest || ms < *earliest) {
            earliest = ms;
        }
        if (!latest || ms > *latest) {
            latest = ms;
        }
    }
    if (!earliest) {
        return {flowRulesMidnight(today), ordersFlowEndOfDay(today)};
    }
    // A single timed purchase gives a range of zero length, which ordersFlowCompute groups by
    // hour.
    return {QDateTime::fromMSecsSinceEpoch(*earliest), QDateTime::fromMSecsSinceEpoch(*latest)};
}

QString flowRulesHourLabel(int hour) { return QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0')); }

}  // namespace

QString ordersFlowTitleWord(OrdersFlowBucketKind kind) {
    switch (kind) {
    case OrdersFlowBucketKind::hour:
        return QStringLiteral("Horas");
    case OrdersFlowBucketKind::day:
        return QStringLiteral("Dias");
    case OrdersFlowBucketKind::weekday:
        return QStringLiteral("Dias da semana");
    }
    return {};
}

bool ordersFlowIsPurchase(const std::optional<QString> &type) {
    if (!type || type->trimmed().isEmpty()) {
        return false;
    }
    const QString lower = type->toLower();
    for (const QLatin1String word : {QLatin1String("purchase"), QLatin1String("comp"),
                                         QLatin1String("compra"), QLatin1String("entrada")}) {
        // A match anywhere in the text is enough, so "Compras" and "PURCHASE_ORDER" both count.
        if (lower.contains(word)) {
            return true;
        }
    }
    return false;
}

QList<OrderSummary> ordersFlowPurchases(const QList<OrderSummary> &orders, const std::optional<QString> &login,
                                        bool onlyOwn) {
    QList<OrderSummary> kept;
    kept.reserve(orders.size());
    for (const OrderSummary &order : orders) {
        if (!ordersFlowIsPurchase(order.transactionType)) {
            continue;
        }
        if (onlyOwn && !ordersSameUser(order.usuario, login)) {
            continue;
        }
        kept.append(order);
    }
    return kept;
}

// Range ends are inclusive, hence the last millisecond and not the next midnight. A 24-hour day
// then spans 86,399,999 ms, one short of kFlowRulesDayMs, and is still grouped by hour.
QDateTime ordersFlowEndOfDay(const QDate &day) { return QDateTime(day, QTime(23, 59, 59, 999)); }

OrdersFlowPeriod ordersFlowQuickPeriod(OrdersFilter filter, const QDateTime &now, const OrdersFlowPeriod &current) {
    const QDate today = now.date();
    OrdersFlowPeriod period;
    period.filter = filter;
    switch (filter) {
    case OrdersFilter::all:
        // addYears keeps 29 February valid (the 28th of a common year).
        period.start = flowRulesMidnight(today.addYears(-10));
        period.end = ordersFlowEndOfDay(today);
        break;
    case OrdersFilter::today:
        period.start = flowRulesMidnight(today);
        period.end = ordersFlowEndOfDay(today);
        break;
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        period.start = flowRulesMidnight(first);
        period.end = ordersFlowEndOfDay(first.addMonths(1).addDays(-1));
        break;
    }
    case OrdersFilter::customRange:
        // The days may be unset here; ordersFlowLoadRange and flowRulesRangeOf each have their own
        // fallback for that.
        period.start = current.start;
        period.end = current.end;
        break;
    }
    return period;
}

std::pair<QDateTime, QDateTime> ordersFlowLoadRange(const OrdersFlowPeriod &period, const QDateTime &now) {
    const QDate today = now.date();
    return {period.start.value_or(flowRulesMidnight(today)), period.end.value_or(ordersFlowEndOfDay(today))};
}

OrdersFlowPickerWindow ordersFlowPickerWindow(const OrdersFlowPeriod &period, const QDateTime &now) {
    const int year = now.date().year();
    OrdersFlowPickerWindow window;
    // In 2025 the window runs from 1 January 2020 to 31 December 2026.
    window.first = QDate(year - 5, 1, 1);
    window.last = QDate(year + 1, 12, 31);
    const QDate start = period.start ? period.start->date() : now.date().addDays(-7);
    window.initialStart = std::clamp(start, window.first, window.last);
    window.initialEnd = period.end ? period.end->date() : QDate();
    return window;
}

QString ordersFlowPeriodChipText(const OrdersFlowPeriod &period) {
    if (!period.start || !period.end) {
        return OrdersFlowTexts::filterPeriod;
    }
    return flowRulesDay(period.start) + QStringLiteral(" - ") + flowRulesDay(period.end);
}

OrdersFlowComputation ordersFlowCompute(const QList<OrderSummary> &purchases, const OrdersFlowPeriod &period,
                                        const QDateTime &now) {
    OrdersFlowComputation result;
    // An empty list gives no points at all, unlike a list whose purchases all miss the range,
    // which still gets buckets with zero counts.
    if (purchases.isEmpty()) {
        return result;
    }
    const FlowRulesRange range = flowRulesRangeOf(purchases, period, now);
    const qint64 startMs = range.start.toMSecsSinceEpoch();
    const qint64 endMs = range.end.toMSecsSinceEpoch();
    const QDate startDay = range.start.date();
    const QDate endDay = range.end.date();

    // An end before the start also lands here; every purchase is then out of range and the chart
    // shows 24 empty hours.
    if (endMs - startMs < kFlowRulesDayMs) {
        result.kind = OrdersFlowBucketKind::hour;
    } else if (period.filter != OrdersFilter::month && startDay.year() == endDay.year() &&
               startDay.month() == endDay.month()) {
        // 3 to 5 March goes by day, while 28 March to 2 April crosses a month and goes by weekday.
        // The month filter is excluded above because its range lies in one month and would
        // otherwise pass this test.
        result.kind = OrdersFlowBucketKind::day;
    } else {
        result.kind = OrdersFlowBucketKind::weekday;
    }

    // The hour buckets count from the range start's clock hour: a range under
    // a day spans at most 25 of them. A day range lies in one month.
    const QDateTime startHour(startDay, QTime(range.start.time().hour(), 0));
    const qint64 startHourMs = startHour.toMSecsSinceEpoch();
    // One array serves the three kinds, so it must hold the longest: 31 days of a month, against
    // 25 hours and 7 weekdays.
    std::array<int, 32> counts{};
    // These start outside the valid indexes so that the first counted purchase sets both.
    int lowest = static_cast<int>(counts.size());
    int highest = -1;
    qint64 firstMs = 0;
    qint64 lastMs = 0;
    bool any = false;

    for (const OrderSummary &order : purchases) {
        if (!order.timestamp) {
            continue;
        }
        const qint64 ms = order.timestamp->toMSecsSinceEpoch();
        if (ms < startMs || ms > endMs) {
            continue;
        }
        int index = 0;
        switch (result.kind) {
        case OrdersFlowBucketKind::hour:
            // For a range from 22:40, counting starts at 22:00: 22:40 falls in bucket 0, 23:20 in
            // 1 and 01:10 in 3. Counted from 22:40 itself, 23:20 would share the bucket of 22h.
            index = static_cast<int>((ms - startHourMs) / kFlowRulesHourMs);
            break;
        case OrdersFlowBucketKind::day:
            // Calendar dates are compared, not elapsed time: with a start at 23:00, a purchase two
            // hours later already belongs to bucket 1.
            index = static_cast<int>(startDay.daysTo(order.timestamp->date()));
            break;
        case OrdersFlowBucketKind::weekday:
            // Qt numbers Monday 1 to Sunday 7, so the remainder gives Sunday 0 and Saturday 6, the
            // positions of the names used for the labels.
            index = order.timestamp->date().dayOfWeek() % 7;  // Sunday first
            break;
        }
        // Keeps the array access below within bounds whatever the index came to.
        if (index < 0 || index >= static_cast<int>(counts.size())) {
            continue;
        }
        ++counts[static_cast<std::size_t>(index)];
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
        // The purchases need not be sorted, so both ends are tracked. `any` makes the first one
        // set them; otherwise firstMs would stay at 0.
        if (!any || ms < firstMs) {
            firstMs = ms;
        }
        if (!any || ms > lastMs) {
            lastMs = ms;
        }
        any = true;
    }
    if (any) {
        result.first = QDateTime::fromMSecsSinceEpoch(firstMs);
        result.last = QDateTime::fromMSecsSinceEpoch(lastMs);
    }

    switch (result.kind) {
    case OrdersFlowBucketKind::hour:
        if (!any) {
            for (int hour = 0; hour < 24; ++hour) {
                result.points.append({flowRulesHourLabel(hour), 0});
            }
            break;
        }
        // Empty hours are cut at both ends but kept in between: purchases at 08:10 and 17:45 give
        // ten points, 08h to 17h.
        for (int index = lowest; index <= highest; ++index) {
            // The label comes from the clock time of the bucket, so it wraps at midnight: index 3
            // after 22:00 reads "01h".
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(startHourMs + index * kFlowRulesHourMs);
            result.points.append({flowRulesHourLabel(at.time().hour()), counts[static_cast<std::size_t>(index)]});
        }
        break;
    case OrdersFlowBucketKind::day: {
        const int days = static_cast<int>(startDay.daysTo(endDay));
        // Both end days get a point, even with a zero count: 3 to 5 March gives days = 2 and three
        // points.
        for (int index = 0; index <= days && index < static_cast<int>(counts.size()); ++index) {
            result.points.append(
                {startDay.addDays(index).toString(QStringLiteral("dd/MM")), counts[static_cast<std::size_t>(index)]});
        }
        break;
    }
    case OrdersFlowBucketKind::weekday: {
        static const std::array<const char *, 7> names{"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
        for (std::size_t index = 0; index < names.size(); ++index) {
            result.points.append({QString::fromLatin1(names[index]), counts[index]});
        }
        break;
    }
    }
    // Summing the points keeps the total equal to what the chart shows; skipped purchases are not
    // in it.
    for (const OrdersFlowPoint &point : result.points) {
        result.total += point.count;
    }
    return result;
}

OrdersFlowSummary ordersFlowSummary(const OrdersFlowComputation &computation) {
    OrdersFlowSummary summary;
    summary.totalValue = QString::number(computation.total) + OrdersFlowTexts::totalSuffix;
    summary.peakLabel = QStringLiteral("-");
    bool found = false;
    for (const OrdersFlowPoint &point : computation.points) {
        // The strict comparison keeps the earlier bucket on a tie. `found` lets the first bucket
        // in even at zero, so an empty day reads "00h (0)", and "- (0)" is left for no buckets.
        if (!found || point.count > summary.peakCount) {
            summary.peakCount = point.count;
            summary.peakLabel = point.label;
            found = true;
        }
    }
    summary.peakValue = summary.peakLabel + QStringLiteral(" (") + QString::number(summary.peakCount) +
                        QStringLiteral(")");
    // The date is not shown, so over several days the first time can read later than the last.
    summary.firstTime = flowRulesTime(computation.first);
    summary.lastTime = flowRulesTime(computation.last);
    summary.peakSubtitle =
        QStringLiteral("Primeira: ") + summary.firstTime + QStringLiteral(" | Última: ") + summary.lastTime;
    summary.chartTitle = OrdersFlowTexts::chartTitlePrefix + ordersFlowTitleWord(computation.kind);
    return summary;
}

}  // namespace qv
