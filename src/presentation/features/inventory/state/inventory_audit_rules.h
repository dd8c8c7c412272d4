#pragma once

// What the stock audit tab and a material's movement history compute from
// the records: which rows a search, a kind and an order show; which movements
// a kind and a period keep and their sums by kind; the period bounds and texts.
// Each list is worked out once per change, never per paint.
#include "presentation/features/inventory/state/inventory_audit_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qv::inventory {

// The period of a report or of a history: both bounds set, or none.
struct AuditPeriod {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    bool isSet() const { return start.has_value() && end.has_value(); }
    bool isOpen() const { return !start && !end; }
    bool operator==(const AuditPeriod &) const = default;
};

// The first chosen day at 00:00:00 and the last at 23:59:59, local time.
AuditPeriod auditPeriodOfDays(QDate first, QDate last);
// The days a period picker offers: 1 January five years back to 31 December next year.
QDate auditPickerFirstDay(QDate today);
QDate auditPickerLastDay(QDate today);

// "dd/MM/yyyy até dd/MM/yyyy"; with a bound missing, the open text
// ("Todo o histórico" on the tab, "Todo o período" in the history).
QString auditPeriodLabel(const AuditPeriod &period, const QString &openText);
inline const QString kAuditTabOpenPeriod = QStringLiteral("Todo o histórico");
inline const QString kAuditHistoryOpenPeriod = QStringLiteral("Todo o período");

// Whether a row's totals show a movement of the kind (todos lets every row through).
bool auditItemHasKind(const AuditItem &item, AuditMovementKind kind);

// The rows' search keys, lower-cased once per new list.
struct AuditRowKeys {
    QList<QString> names;
    QList<QString> codes;
};
AuditRowKeys auditRowKeysOf(const QList<AuditItem> &items);

// Positions into `items` of the rows to show: the name or the code holds the
// search (trimmed, any case), the row has the kind, in the order (names
// compared by code value, lower-cased; or stock ascending, then the name).
QList<int> displayedAuditRows(const QList<AuditItem> &items, const AuditRowKeys &keys, const QString &search,
                              AuditMovementKind kind, AuditSortOrder order);

// Positions of the movements that pass the kind and the period, in the order
// received. A bound equal to a date passes; with a bound set an undated
// movement does not.
QList<int> filteredAuditMovements(const QList<AuditMovement> &movements, AuditMovementKind kind,
                                  const AuditPeriod &period);

// The sum of `quantidade` (sign as sent) per kind over the positions given,
// indexed by the kind (todos stays 0).
using AuditKindSums = std::array<double, 6>;
AuditKindSums auditSumsByKind(const QList<AuditMovement> &movements, const QList<int> &positions);
inline double auditSumOf(const AuditKindSums &sums, AuditMovementKind kind) {
    return sums.at(static_cast<std::size_t>(kind));
}

}  // namespace qv::inventory
