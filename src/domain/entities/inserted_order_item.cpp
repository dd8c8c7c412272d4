/*
 * Orders the stored items of an order and matches them to the lines that were sent. Pairing sorts
 * first, then resolves lines by item id, and hands the remaining lines the items no line named, in
 * sorted order. The result holds two parallel lists, items and line ids.
 */
#include "domain/entities/inserted_order_item.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qv {

namespace {

constexpr qint64 kPositionUnknown = 999999;

// Positions below 1 share one large key, so they sort behind the usual ones and are ordered among
// themselves by id.
qint64 sortPosition(const InsertedOrderItem &item) {
    return item.ordemItem < 1 ? kPositionUnknown : item.ordemItem;
}

}  // namespace

void sortInsertedOrderItems(QList<InsertedOrderItem> &items) {
    std::stable_sort(items.begin(), items.end(), [](const InsertedOrderItem &a, const InsertedOrderItem &b) {
        const qint64 pa = sortPosition(a);
        const qint64 pb = sortPosition(b);
        if (pa != pb) {
            return pa < pb;
        }
        return a.id < b.id;
    });
}

StoredItemPairing pairSentLinesWithStoredItems(const QList<SentOrderLine> &lines, QList<InsertedOrderItem> stored) {
    // The list was passed by value, so sorting it leaves the caller's order alone. The indexes
    // gathered below are valid only after this sort.
    sortInsertedOrderItems(stored);
    QHash<qint64, qsizetype> storedById;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        storedById.insert(stored.at(i).id, i);
    }
    QSet<qint64> carried;
    for (const SentOrderLine &line : lines) {
        if (line.serverItemId) {
            carried.insert(*line.serverItemId);
        }
    }
    // Items the save created: none of the sent lines named them.
    QList<qsizetype> fresh;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!carried.contains(stored.at(i).id)) {
            fresh.append(i);
        }
    }

    QList<qsizetype> itemOfLine(lines.size(), -1);
    qsizetype nextFresh = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SentOrderLine &line = lines.at(i);
        if (line.serverItemId) {
            const auto found = storedById.constFind(*line.serverItemId);
            if (found != storedById.cend()) {
                itemOfLine[i] = found.value();
                continue;
            }
        }
        // A new line, or a kept one whose item the service wrote anew.
        if (nextFresh < fresh.size()) {
            // With sent lines A (item 7) and B (new) and stored items 7 and 9, A takes 7 by its id
            // and B takes 9, the first fresh one.
            itemOfLine[i] = fresh.at(nextFresh++);
        }
    }

    StoredItemPairing pairing;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (itemOfLine.at(i) < 0) {
            continue;
        }
        InsertedOrderItem item = stored.at(itemOfLine.at(i));
        // Counting the items already paired, not the lines, leaves no gap: if the second of three
        // lines has no item, the third gets position 2.
        item.ordemItem = static_cast<int>(pairing.items.size()) + 1;
        pairing.items.append(item);
        pairing.lineIds.append(lines.at(i).lineId);
    }
    return pairing;
}

}  // namespace qv
