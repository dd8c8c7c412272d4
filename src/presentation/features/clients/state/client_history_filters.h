#pragma once

// The date ranges of a client's history and the tests that pick, among the
// client's orders, those of one side within the range. Pure: every range is
// worked out from the "now" it is given, in local time, both ends included.
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace qv {

// The range filter of the history, in the order of its chips.
enum class ClientHistoryFilter { today, month, all, customRange };

struct ClientHistoryRange {
    QDateTime start;  // the first instant in the range
    QDateTime end;    // the last instant in the range

    bool operator==(const ClientHistoryRange &other) const = default;
};

// The history opens on the last ten years.
inline constexpr int kClientHistoryYears = 10;

// Midnight of the day and its last instant (23:59:59.999; a local date-time
// holds milliseconds).
QDateTime clientHistoryDayStart(QDate day);
QDateTime clientHistoryDayEnd(QDate day);

// The range of a quick filter at `now`: today; the current month; the same
// month and day ten years back up to the end of today. `customRange` has no
// range of its own: the one held stays.
ClientHistoryRange clientHistoryQuickRange(ClientHistoryFilter filter, const QDateTime &now);

// The days a custom range may use: 1 January five years back to 31 December
// of next year.
QDate clientHistoryEarliestDay(const QDateTime &now);
QDate clientHistoryLatestDay(const QDateTime &now);

// The range as its chip shows it: "01/03/2025 - 31/03/2025".
QString clientHistoryRangeText(const ClientHistoryRange &range);

// A kind text of a purchase ("compra", "entrada", "fornecedor", ...) or of a
// sale ("venda", "saida", "cliente", ...); a blank text is neither.
bool clientHistoryIsPurchaseType(const QString &text);
bool clientHistoryIsSaleType(const QString &text);

// Whether the order belongs to the side asked ("purchase" or "sale"): its kind
// is the first present of "type", "tipo", "status"; an order without a kind
// belongs to both, any other side takes every order.
bool clientHistoryMatchesOrderStatus(const QJsonObject &order, const QString &status);

// Whether the order's date lies within the range; an order without a
// readable date lies outside every range.
bool clientHistoryIsWithinRange(const QJsonObject &order, const ClientHistoryRange &range);

}  // namespace qv
