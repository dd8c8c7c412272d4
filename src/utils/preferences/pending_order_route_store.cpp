#include "utils/preferences/pending_order_route_store.h"

#include "core/state/app_scope.h"

namespace qv {
namespace {

// Kept across a login, so it lives in the state container's root.
struct PendingRoute {
    QString route;
};

QString &slot() { return AppScope::root().get<PendingRoute>().route; }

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
