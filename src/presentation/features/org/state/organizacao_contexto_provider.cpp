/*
 * Holds the organisation context the screens watch and replaces it from three sources: the local
 * store, the service's list of units and a granted unit switch. Reads of the units share one run,
 * and a flag records whether the list is current; a switch clears that flag. A switch changes
 * nothing until the service has answered, then commits without suspending again. After each wait
 * the controller checks that it still exists before touching its members.
 */
#include "presentation/features/org/state/organizacao_contexto_provider.h"

#include "core/errors/state_error.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "infrastructure/org/organizacao_remote_data_source.h"
#include "presentation/features/org/state/operacao_em_curso.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QPointer>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A company known by nothing but the stored client code: its single head office.
OrganizacaoContexto matrizDoCodigoGuardado() {
    const QString codigo = AuthPreferences::getCodigoCliente().value_or(QString()).trimmed();
    bool numeric = false;
    const qint64 code = codigo.toLongLong(&numeric);
    // The tenant is derived from codes above 1000 only: "1042" gives 42, while "1000", "abc" and
    // an empty code give no tenant.
    const std::optional<qint64> tenantId = numeric && code > 1000 ? std::optional<qint64>(code - 1000) : std::nullopt;
    const OrganizacaoContexto home =
        OrganizacaoContexto::emptyHome(codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo), tenantId);
    // Stored as well as returned, so the caller only has to set the state.
    OrganizacaoUnidadePreferences::saveContexto(home, tenantId);
    return home;
}

}  // namespace

// The cached context is the initial state, so there can be something to show before hydrate()
// replaces it with the stored one.
OrganizacaoContextoController::OrganizacaoContextoController(QObject *parent)
    : Notifier(OrganizacaoUnidadePreferences::cachedContexto(), parent) {
    hydrate();
}

OrganizacaoContextoController::OrganizacaoContextoController(AppScope &)
    : OrganizacaoContextoController(static_cast<QObject *>(nullptr)) {}

void OrganizacaoContextoController::hydrate() {
    // When the store gives nothing, the current state is kept rather than cleared.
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

QCoro::Task<bool> OrganizacaoContextoController::carregarUnidades() {
    const QPointer<OrganizacaoContextoController> self(this);
    // Tested before the loaded flag: a caller arriving during a read waits for that run instead of
    // starting a second one, and takes its answer from the flag the run leaves.
    if (m_leitura.running()) {
        auto joining = m_leitura.join();
        co_await std::move(joining);
        co_return self && self->m_unidadesCarregadas;
    }
    if (m_unidadesCarregadas) {
        co_return true;
    }
    auto reading = m_leitura.run(lerUnidades());
    co_await std::move(reading);
    // A controller destroyed during the wait answers false; the QPointer is tested first so the
    // member is not read.
    co_return self && self->m_unidadesCarregadas;
}

QCoro::Task<> OrganizacaoContextoController::lerUnidades() {
    const QPointer<OrganizacaoContextoController> self(this);
    // A client of the service as configured now.
    OrganizacaoRemoteDataSource client;
    auto fetching = client.fetchUnidades();
    const std::optional<OrganizacaoContexto> fetched = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    if (fetched) {
        self->m_unidadesCarregadas = true;
        self->setState(*fetched);
        co_return;
    }
    // The read gave no units. The loaded flag stays false, so the next call reads again, and a
    // context already in the store is left in place; the fallback is built only when there is
    // none.
    if (!OrganizacaoUnidadePreferences::load()) {
        self->setState(matrizDoCodigoGuardado());
    }
}

QCoro::Task<OrganizacaoContexto> OrganizacaoContextoController::trocarUnidade(bool consolidado,
                                                                             std::optional<qint64> tenantId,
                                                                             AoTrocar aoTrocar) {
    // Thrown inside a coroutine, so the caller receives it when awaiting the task. The flag is set
    // before the first suspension, which keeps a second call from slipping in between.
    if (m_trocando) {
        throw StateError(kTrocaEmAndamento);
    }
    const QPointer<OrganizacaoContextoController> self(this);
    // Taken before the request, because the drafts must be filed under the unit being left and the
    // state will name the new one after the commit.
    const OrganizacaoUnidade deixada = state() ? state()->unidadeAtual : OrganizacaoUnidade::matrizPadrao();
    OrganizacaoRemoteDataSource client;
    m_trocando = true;
    std::optional<UnidadeSwitchAnswer> answer;
    std::exception_ptr failure;
    try {
        auto requesting = client.requestSwitch(consolidado, tenantId);
        answer = co_await std::move(requesting);
    } catch (...) {
        // Kept instead of rethrown here, so that the controller's existence is checked and the
        // running flag cleared first.
        failure = std::current_exception();
    }
    if (!self) {
        // The login ended while the service answered: nothing of it is taken.
        throw StateError(u"A sessão foi encerrada durante a troca de unidade."_s);
    }
    // Cleared on success and failure alike; otherwise a refused switch would block later ones.
    self->m_trocando = false;
    if (failure) {
        std::rethrow_exception(failure);
    }

    // The answer is whole: from here on everything moves at once.
    if (OperacaoEmCurso *operacao = AppScope::root().find<OperacaoEmCurso>(); operacao && operacao->emAndamento()) {
        // Done before the commit, while the old unit's session is still in place.
        operacao->descartarGuardandoRascunhos(deixada);
    }
    // `answer` is certainly set here, since a failed request was rethrown above.
    const OrganizacaoContexto novo = OrganizacaoRemoteDataSource::commitSwitch(*answer, AppScope::root());
    // The new unit's list is read once more, by the first screen that asks.
    self->m_unidadesCarregadas = false;
    // The new context is set before the refresh, the signal and the callback, so whoever reacts to
    // them reads the new unit from state().
    self->setState(novo);
    bumpAppDataRefresh(AppScope::root());
    debugPrint(u"OrganizacaoContextoController: switch ok tenant="_s +
               (novo.unidadeAtual.tenantId ? QString::number(*novo.unidadeAtual.tenantId) : u"null"_s) +
               u" codigo="_s + AuthPreferences::getCodigoCliente().value_or(u"null"_s) + u" consolidado="_s +
               (novo.modoConsolidado ? u"true"_s : u"false"_s));
    Q_EMIT self->unidadeTrocada(novo);
    // The callback is optional, and calling an empty std::function would throw.
    if (aoTrocar) {
        aoTrocar(novo);
    }
    co_return novo;
}

}  // namespace qv
