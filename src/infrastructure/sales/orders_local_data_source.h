#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

class AppScope;

// The service client the orders list and the cash desk share: one per login
// and unit, made on first use and dropped with the session.
struct OrdersLocalDataSource {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    SalesLocalDataSource client;
};

SalesLocalDataSource &ordersLocalDataSourceProvider(AppScope &scope);

}  // namespace qv
