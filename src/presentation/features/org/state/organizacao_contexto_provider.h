#pragma once

#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "domain/entities/organizacao_unidade.h"

#include <optional>

namespace qv {

class AppScope;

// The current organisation context for the screens, or none. Starts from what
// the store has cached and then loads the stored context; afterwards only the
// unit selector sets it (a login does not update it by itself). One per login:
// a logout destroys it with the session scope, a unit switch keeps it.
class OrganizacaoContextoController : public Notifier<std::optional<OrganizacaoContexto>> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;

    explicit OrganizacaoContextoController(QObject *parent = nullptr);
    explicit OrganizacaoContextoController(AppScope &scope);

    void hydrate();

    // True while the user operates in a branch: a context is known, the view is
    // not consolidated and the current unit is a branch. Watch changed().
    bool filialOperationalSkinActive() const;
    static bool filialOperationalSkinActive(const std::optional<OrganizacaoContexto> &contexto);
};

}  // namespace qv
