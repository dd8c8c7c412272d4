#include "domain/entities/inserted_order_item.h"

#include <algorithm>

namespace qv {

namespace {

constexpr qint64 kPositionUnknown = 999999;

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

}  // namespace qv
