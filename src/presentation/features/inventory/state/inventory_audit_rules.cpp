/*
 * Selects the audit rows and movements to show, and adds up the movements by kind. Selections are
 * lists of positions into the caller's list, not copies, so they hold only while that list is
 * unchanged. The positions from filteredAuditMovements can go straight to auditSumsByKind with the
 * same movements, and the keys from auditRowKeysOf go to displayedAuditRows with the same items.
 */
#include "presentation/features/inventory/state/inventory_audit_rules.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace qv::inventory {

// One invalid day leaves both bounds unset. Days given in reverse are swapped, and the same day
// twice covers that day from 00:00:00 to 23:59:59.
AuditPeriod auditPeriodOfDays(QDate first, QDate last) {
    AuditPeriod period;
    if (!first.isValid() || !last.isValid()) {
        return period;
    }
    if (last < first) {
        std::swap(first, last);
    }
    period.start = QDateTime(first, QTime(0, 0, 0));
    period.end = QDateTime(last, QTime(23, 59, 59));
    return period;
}

// With a today in 2025 the picker runs from 1 January 2020 to 31 December 2026.
QDate auditPickerFirstDay(QDate today) { return QDate(today.year() - 5, 1, 1); }

QDate auditPickerLastDay(QDate today) { return QDate(today.year() + 1, 12, 31); }

QString auditPeriodLabel(const AuditPeriod &period, const QString &openText) {
    // A period with a single bound also shows the open text, although filteredAuditMovements still
    // applies that bound.
    if (!period.isSet()) {
        return openText;
    }
    const QString format = QStringLiteral("dd/MM/yyyy");
    return period.start->toString(format) + QStringLiteral(" até ") + period.end->toString(format);
}

bool auditItemHasKind(const AuditItem &item, AuditMovementKind kind) {
    switch (kind) {
    case AuditMovementKind::todos:
        return true;
    case AuditMovementKind::compra:
        return auditIsNonZero(item.totalCompras);
    case AuditMovementKind::venda:
        return auditIsNonZero(item.totalVendas);
    case AuditMovementKind::ajusteEntrada:
        return auditIsNonZero(item.totalAjusteEntrada);
    case AuditMovementKind::ajusteSaida:
        return auditIsNonZero(item.totalAjusteSaida);
    case AuditMovementKind::outro:
        // The two totals are tested apart, not summed, so amounts of opposite sign cannot cancel
        // out and hide the row.
        return auditIsNonZero(item.totalOutrosEntrada) || auditIsNonZero(item.totalOutrosSaida);
    }
    return true;
}

// Both lists run parallel to the items: index i in each belongs to item i.
AuditRowKeys auditRowKeysOf(const QList<AuditItem> &items) {
    AuditRowKeys keys;
    keys.names.reserve(items.size());
    keys.codes.reserve(items.size());
    for (const AuditItem &item : items) {
        keys.names.append(item.material.toLower());
        keys.codes.append(item.codigo.toLower());
    }
    return keys;
}

QList<int> displayedAuditRows(const QList<AuditItem> &items, const AuditRowKeys &keys, const QString &search,
                              AuditMovementKind kind, AuditSortOrder order) {
    const QString q = search.trimmed().toLower();
    // Only the sizes are compared, so keys must be rebuilt whenever the items change; old keys of
    // equal length would be used. When sizes differ, the texts are lower-cased on the spot.
    const bool keyed = keys.names.size() == items.size() && keys.codes.size() == items.size();
    QList<int> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const AuditItem &item = items.at(i);
        if (!q.isEmpty()) {
            const QString name = keyed ? keys.names.at(i) : item.material.toLower();
            const QString code = keyed ? keys.codes.at(i) : item.codigo.toLower();
            if (!name.contains(q) && !code.contains(q)) {
                continue;
            }
        }
        if (!auditItemHasKind(item, kind)) {
            continue;
        }
        rows.append(i);
    }
    const auto nameOf = [&](int i) { return keyed ? keys.names.at(i) : items.at(i).material.toLower(); };
    if (order == AuditSortOrder::nameAsc) {
        // Equal names keep the order received. Comparing by code value puts "água" after "zinco",
        // as á lies beyond z.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return nameOf(a).compare(nameOf(b), Qt::CaseSensitive) < 0; });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const double sa = items.at(a).estoqueAtual;
            const double sb = items.at(b).estoqueAtual;
            // Stocks are compared exactly: treating near values as equal would not be transitive,
            // and the sort needs a consistent order. Stocks 0, -5 and -2 come out as -5, -2, 0.
            if (sa != sb) {
                return sa < sb;
            }
            return nameOf(a).compare(nameOf(b), Qt::CaseSensitive) < 0;
        });
    }
    return rows;
}

QList<int> filteredAuditMovements(const QList<AuditMovement> &movements, AuditMovementKind kind,
                                  const AuditPeriod &period) {
    QList<int> kept;
    kept.reserve(movements.size());
    const bool bounded = period.start || period.end;
    for (int i = 0; i < movements.size(); ++i) {
        const AuditMovement &m = movements.at(i);
        if (kind != AuditMovementKind::todos && m.kind() != kind) {
            continue;
        }
        // This must stay ahead of the two comparisons below, which dereference the date unchecked.
        if (bounded && !m.data) {
            continue;
        }
        if (period.start && *m.data < *period.start) {
            continue;
        }
        if (period.end && *m.data > *period.end) {
            continue;
        }
        kept.append(i);
    }
    return kept;
}

AuditKindSums auditSumsByKind(const QList<AuditMovement> &movements, const QList<int> &positions) {
    AuditKindSums sums{};
    for (const int i : positions) {
        if (i < 0 || i >= movements.size()) {
            continue;
        }
        const AuditMovement &m = movements.at(i);
        // The enumerator's value is the index, so the array needs one slot per kind. With a kind
        // beyond the last slot, at() throws instead of writing outside the array.
        sums.at(static_cast<std::size_t>(m.kind())) += m.quantidade;
    }
    return sums;
}

}  // namespace qv::inventory
