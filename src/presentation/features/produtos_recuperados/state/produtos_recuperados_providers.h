#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

class AppScope;
class ProdutosRecuperadosController;

// The service client of the recovered products store: one per login and unit,
// made on first use and dropped with the session (so a store opened under
// another unit never reaches the first one's service).
struct ProdutosRecuperadosLocalDataSource {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    SalesLocalDataSource client;
};

SalesLocalDataSource &produtosRecuperadosDataSourceProvider(AppScope &scope);
ProdutosRecuperadosController &produtosRecuperadosControllerProvider(AppScope &scope);

}  // namespace qv
