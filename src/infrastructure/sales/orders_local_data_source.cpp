/*
 * Fetches the shared sales client from the scope.
 */
#include "infrastructure/sales/orders_local_data_source.h"

#include "core/state/app_scope.h"

namespace qv {

// The reference is invalid once the session drops its holder.
SalesLocalDataSource &ordersLocalDataSourceProvider(AppScope &scope) { return scope.get<OrdersLocalDataSource>().client; }

}  // namespace qv
