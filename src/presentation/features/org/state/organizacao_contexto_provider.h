#pragma once

#include "core/async/shared_run.h"
#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "domain/entities/organizacao_unidade.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class AppScope;

// The current organisation context for the screens, or none, and the moves
// between the organisation's units. Starts from what the store has cached and
// then loads the stored context; afterwards the service's units
// (carregarUnidades) and the switches (trocarUnidade) set it. One per login:
// a logout destroys it with the session scope, a unit switch keeps it.
//
// A switch belongs to this controller, not to the selector that asked for it:
// once the service granted it, it is committed even when that selector (a
// drawer closed meanwhile) is gone.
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

    // The user's units from the service (GET /api/org/unidades), read once
    // per login and once after each switch: calls while the read runs join
    // it, later calls answer at once. True when the units were read; a failed
    // read is tried again by the next call. When nothing is stored and the
    // read fails, the context is a single head office of the stored client
    // code.
    QCoro::Task<bool> carregarUnidades();
    bool unidadesCarregadas() const { return m_unidadesCarregadas; }
    // A read of the units has begun and not yet ended (its callers not yet
    // answered).
    bool lendoUnidades() const { return m_leitura.running(); }

    // Moves to another unit, or into the read-only consolidated view: asks
    // the service for the new session and, once it granted a whole one,
    // commits it at once (an operation under way in the operation window is
    // put aside for the unit left, the session scope renewed, the session
    // stored, the context set, every screen told to reload and unidadeTrocada
    // emitted), then calls `aoTrocar` with the new context. A refusal or a broken answer changes
    // nothing and fails with its reason; so does a call while a switch runs.
    using AoTrocar = std::function<void(const OrganizacaoContexto &contexto)>;
    QCoro::Task<OrganizacaoContexto> trocarUnidade(bool consolidado, std::optional<qint64> tenantId,
                                                   AoTrocar aoTrocar = {});
    bool trocando() const { return m_trocando; }

    static inline const QString kTrocaEmAndamento = QStringLiteral("Uma troca de unidade já está em andamento.");

Q_SIGNALS:
    // A switch was committed: the open screens read their unit's data again.
    void unidadeTrocada(const qv::OrganizacaoContexto &contexto);

private:
    QCoro::Task<> lerUnidades();

    SharedRun m_leitura;
    bool m_unidadesCarregadas = false;
    bool m_trocando = false;
};

}  // namespace qv
