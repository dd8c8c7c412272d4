#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace qv {

// One line of an order as the service stored it: returned with a submission's
// answer and when the stored lines of an order are read again.
struct InsertedOrderItem {
    qint64 id = 0;                    // the stored item's identifier, above 0
    int ordemItem = 0;                // 1-based position of the line in the order
    std::optional<qint64> materialId; // none when the service gave none or a value below 1

    bool operator==(const InsertedOrderItem &other) const = default;
};

// Puts stored lines in line order: position ascending (a position below 1 last),
// ties by item id ascending. The photo upload pairs the n-th stored item with the
// n-th submitted line in this order.
void sortInsertedOrderItems(QList<InsertedOrderItem> &items);

// A line of an order as it was sent: its key and, for a line that came from
// the stored order (an edit), the stored item it is.
struct SentOrderLine {
    QString lineId;
    std::optional<qint64> serverItemId;

    bool operator==(const SentOrderLine &other) const = default;
};

// Which stored item each sent line became, in line order. The positions of
// the items are renumbered 1, 2, ... in that order, so that whoever orders
// them by position keeps the pairing.
struct StoredItemPairing {
    QList<InsertedOrderItem> items;
    QStringList lineIds;
};

// Pairs the lines of an order with its items read back after it was stored: a
// line that came from the order with the item of its id; the other lines, in
// line order, with the items none of the sent lines carried, in position
// order (for a new order: the n-th line with the n-th item). A line left
// without an item is left out.
StoredItemPairing pairSentLinesWithStoredItems(const QList<SentOrderLine> &lines, QList<InsertedOrderItem> stored);

}  // namespace qv
