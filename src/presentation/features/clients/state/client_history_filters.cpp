/*
 * Works out date ranges for a client's history and decides which orders fall inside them and on
 * which side, purchase or sale. Ranges come from the caller's "now", so nothing here reads the
 * clock. An order is listed by passing two independent tests, one on its kind and one on its date.
 */
#include "presentation/features/clients/state/client_history_filters.h"

#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QStringList>

#include <initializer_list>

namespace qv {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> words) {
    const QString lower = text.trimmed().toLower();
    if (lower.isEmpty()) {
        return false;
    }
    for (const char *word : words) {
        // Matches parts of words, so "Compras" counts as a purchase through "compra". The words
        // must be lower case, because only the text is lowered.
        if (lower.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

// The same month and day `years` back; 29 February falls back to the 28th.
QDate yearsBack(QDate day, int years) {
    const int year = day.year() - years;
    QDate back(year, day.month(), day.day());
    // From 29 February 2024, ten years back is not a valid date, so the last day of that month, 28
    // February 2014, is used.
    if (!back.isValid()) {
        back = QDate(year, day.month(), QDate(year, day.month(), 1).daysInMonth());
    }
    return back;
}

}  // namespace

QDateTime clientHistoryDayStart(QDate day) { return QDateTime(day, QTime(0, 0)); }

QDateTime clientHistoryDayEnd(QDate day) { return QDateTime(day, QTime(23, 59, 59, 999)); }

ClientHistoryRange clientHistoryQuickRange(ClientHistoryFilter filter, const QDateTime &now) {
    // Converts to local time before taking the day, since a UTC "now" near midnight can fall on
    // another date.
    const QDate today = now.toLocalTime().date();
    switch (filter) {
    case ClientHistoryFilter::today:
        return {clientHistoryDayStart(today), clientHistoryDayEnd(today)};
    case ClientHistoryFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the next month's first is this month's last, whatever its length: 1
        // February 2024 leads to 1 March, then 29 February.
        return {clientHistoryDayStart(first), clientHistoryDayEnd(first.addMonths(1).addDays(-1))};
    }
    case ClientHistoryFilter::all:
    // A custom range gets the same ten years as "all" here, so a caller holding its own range must
    // not replace it with this result.
    case ClientHistoryFilter::customRange:
        break;
    }
    return {clientHistoryDayStart(yearsBack(today, kClientHistoryYears)), clientHistoryDayEnd(today)};
}

QDate clientHistoryEarliestDay(const QDateTime &now) { return QDate(now.toLocalTime().date().year() - 5, 1, 1); }

QDate clientHistoryLatestDay(const QDateTime &now) { return QDate(now.toLocalTime().date().year() + 1, 12, 31); }

QString clientHistoryRangeText(const ClientHistoryRange &range) {
    const QString format = QStringLiteral("dd/MM/yyyy");
    return range.start.toString(format) + QStringLiteral(" - ") + range.end.toString(format);
}

bool clientHistoryIsPurchaseType(const QString &text) {
    return containsAny(text, {"purchase", "compra", "comp", "entrada", "fornecedor"});
}

bool clientHistoryIsSaleType(const QString &text) { return containsAny(text, {"sale", "venda", "saida", "cliente"}); }

bool clientHistoryMatchesOrderStatus(const QJsonObject &order, const QString &status) {
    // A kind that matches neither word list is refused by both sides, unlike a missing kind, which
    // both accept.
    const QString kind = record_fields::text(order, {"type", "tipo", "status"});
    if (kind.isEmpty()) {
        return true;
    }
    if (status == QLatin1String("purchase")) {
        return clientHistoryIsPurchaseType(kind);
    }
    if (status == QLatin1String("sale")) {
        return clientHistoryIsSaleType(kind);
    }
    return true;
}

bool clientHistoryIsWithinRange(const QJsonObject &order, const ClientHistoryRange &range) {
    const std::optional<QDateTime> date = client_orders::parseOrderDate(order);
    if (!date || !date->isValid()) {
        return false;
    }
    // Written as "not before and not after", so an order at exactly the start or the end is kept.
    return !(*date < range.start) && !(*date > range.end);
}

}  // namespace qv
