/*
 * Holds the id of the chosen profile in one state object of the root AppScope and looks the
 * profile up in BalancaDvrPerfisPreferences on each query, so the lookup follows the loaded list.
 * The notifier gets that lookup's result only from selecionarPerfil and prepararParaOperacao. A
 * capture runs through resolverCanaisCaptura, which settles the active profile first and then
 * takes its channels or those of BalancaDvrCanaisPreferences.
 */
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include "core/state/app_scope.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

namespace qv {
namespace {

struct OperacaoPerfilDvrState {
    std::optional<QString> perfilAtivoId;
    Notifier<std::optional<BalancaDvrPerfil>> notifier;
};

OperacaoPerfilDvrState &operacaoPerfilDvrState() { return AppScope::root().get<OperacaoPerfilDvrState>(); }

}  // namespace

void BalancaDvrOperacaoSessao::selecionarPerfil(const QString &id) {
    OperacaoPerfilDvrState &state = operacaoPerfilDvrState();
    state.perfilAtivoId = id.trimmed();
    // The id is stored first because perfilAtivo() reads it back from the state; an unknown id
    // therefore announces none.
    state.notifier.setState(perfilAtivo());
}

std::optional<BalancaDvrPerfil> BalancaDvrOperacaoSessao::perfilAtivo() {
    const std::optional<QString> &id = operacaoPerfilDvrState().perfilAtivoId;
    return id ? BalancaDvrPerfisPreferences::buscarPorId(*id) : std::nullopt;
}

std::optional<QString> BalancaDvrOperacaoSessao::perfilAtivoId() { return operacaoPerfilDvrState().perfilAtivoId; }

Notifier<std::optional<BalancaDvrPerfil>> &BalancaDvrOperacaoSessao::perfilAtivoNotifier() {
    return operacaoPerfilDvrState().notifier;
}

QCoro::Task<> BalancaDvrOperacaoSessao::prepararParaOperacao() {
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    OperacaoPerfilDvrState &state = operacaoPerfilDvrState();
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    if (perfis.isEmpty()) {
        state.perfilAtivoId.reset();
    } else if (!state.perfilAtivoId || !BalancaDvrPerfisPreferences::buscarPorId(*state.perfilAtivoId)) {
        state.perfilAtivoId = perfis.first().id;
    }
    // Set even when the id did not change, so the notifier takes the profile as it is loaded now.
    state.notifier.setState(perfilAtivo());
}

QCoro::Task<BalancaDvrCanaisResolvido> BalancaDvrOperacaoSessao::resolverCanaisCaptura() {
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    co_await prepararParaOperacao();
    // An active profile wins even if neither of its channels is usable; the settings are not
    // consulted then.
    if (const std::optional<BalancaDvrPerfil> perfil = perfilAtivo()) {
        co_return BalancaDvrCanaisResolvido{.canalPainel = perfil->canal1, .canalPlataforma = perfil->canal2};
    }
    co_return co_await BalancaDvrCanaisPreferences::resolverCanais();
}

QCoro::Task<bool> BalancaDvrOperacaoSessao::temCanaisParaCaptura() {
    const BalancaDvrCanaisResolvido canais = co_await resolverCanaisCaptura();
    co_return canais.temAlgumCanal();
}

}  // namespace qv
