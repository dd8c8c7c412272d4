#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QString>

#include <optional>

namespace qv {

class AppScope;

// The service client the orders list and the cash desk share: one per login
// and unit, made on first use and dropped with the session.
struct OrdersLocalDataSource {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    SalesLocalDataSource client;
};

SalesLocalDataSource &ordersLocalDataSourceProvider(AppScope &scope);

// Forgets the paid state the orders list keeps of an order (of every order
// without a number), so its next look asks the service. Nothing to forget
// while the session has no orders list.
void invalidateOrderPaidCache(AppScope &scope, const std::optional<QString> &orderNumber = std::nullopt);

}  // namespace qv
