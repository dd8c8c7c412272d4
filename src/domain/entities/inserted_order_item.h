#pragma once

#include <QList>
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

}  // namespace qv
