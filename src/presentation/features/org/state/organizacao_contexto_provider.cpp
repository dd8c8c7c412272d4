#include "presentation/features/org/state/organizacao_contexto_provider.h"

#include "core/state/app_scope.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

namespace qv {

OrganizacaoContextoController::OrganizacaoContextoController(QObject *parent)
    : Notifier(OrganizacaoUnidadePreferences::cachedContexto(), parent) {
    hydrate();
}

OrganizacaoContextoController::OrganizacaoContextoController(AppScope &)
    : OrganizacaoContextoController(static_cast<QObject *>(nullptr)) {}

void OrganizacaoContextoController::hydrate() {
    if (auto contexto = OrganizacaoUnidadePreferences::load()) {
        setState(std::move(contexto));
    }
}

bool OrganizacaoContextoController::filialOperationalSkinActive() const {
    return filialOperationalSkinActive(state());
}

bool OrganizacaoContextoController::filialOperationalSkinActive(
    const std::optional<OrganizacaoContexto> &contexto) {
    return contexto && !contexto->modoConsolidado && contexto->unidadeAtual.isFilial();
}

}  // namespace qv
