/*
 * Fetches the store's service client and controller from the given scope as references the caller
 * does not own.
 */
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"

#include "core/state/app_scope.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"

namespace qv {

SalesLocalDataSource &produtosRecuperadosDataSourceProvider(AppScope &scope) {
    // The wrapper struct carries the session lifetime for the client.
    return scope.get<ProdutosRecuperadosLocalDataSource>().client;
}

ProdutosRecuperadosController &produtosRecuperadosControllerProvider(AppScope &scope) {
    return scope.get<ProdutosRecuperadosController>();
}

}  // namespace qv
