/*
 * Keeps one pending route in a process-wide string: setting a blank route leaves the old one
 * standing, and taking the route empties the slot.
 */
#include "utils/pending_order_route_store.h"

namespace qv {
namespace {

QString &slot() {
    static QString value;
    return value;
}

}  // namespace

void PendingOrderRouteStore::set(const QString &route) {
    const QString trimmed = route.trimmed();
    if (!trimmed.isEmpty()) {
        slot() = trimmed;
    }
}

QString PendingOrderRouteStore::peek() { return slot(); }

QString PendingOrderRouteStore::take() {
    QString route;
    route.swap(slot());
    return route;
}

void PendingOrderRouteStore::clear() { slot().clear(); }

}  // namespace qv
