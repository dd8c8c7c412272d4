/*
 * Looks up the shared service client and the controller in the scope and hands out references, so
 * callers use the scope's own objects.
 */
#include "presentation/features/supplies/state/supplies_providers.h"

#include "core/state/app_scope.h"
#include "presentation/features/supplies/controller/supplies_controller.h"

namespace qv {

SalesLocalDataSource &suppliesDataSourceProvider(AppScope &scope) {
    return scope.get<SuppliesLocalDataSource>().client;
}

SuppliesController &suppliesControllerProvider(AppScope &scope) { return scope.get<SuppliesController>(); }

}  // namespace qv
