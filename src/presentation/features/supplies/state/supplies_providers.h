#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

class AppScope;
class SuppliesController;

// The service client every supplies screen shares: one per login and unit,
// made on first use and dropped with the session.
struct SuppliesLocalDataSource {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    SalesLocalDataSource client;
};

SalesLocalDataSource &suppliesDataSourceProvider(AppScope &scope);
SuppliesController &suppliesControllerProvider(AppScope &scope);

}  // namespace qv
