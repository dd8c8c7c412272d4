/*
 * Keeps two display switches in one state object of the application scope and copies changes to
 * the local configuration store. Loading fills that state once; setters load first, then change
 * memory, then write the store. Getters read memory alone, so before a load they answer true, the
 * default.
 */
#include "utils/preferences/ui_visibility_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/local_app_config_store.h"

#include <exception>

namespace qv {
namespace {

struct VisibilityState {
    bool operacoes = true;
    bool pedidos = true;
    bool loaded = false;
};

VisibilityState &visibility() { return AppScope::root().get<VisibilityState>(); }

// Catches per key, so a failed read leaves this switch as it was and the other one is still read.
void readSwitch(const QString &key, bool &target) {
    try {
        if (const std::optional<bool> stored = LocalAppConfigStore::readSwitch(key)) {
            target = *stored;
        }
    } catch (...) {
        debugPrint(QStringLiteral("UiVisibilityPreferences.ensureLoaded: ") +
                   describeException(std::current_exception()));
    }
}

QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QCoro::Task<> UiVisibilityPreferences::ensureLoaded() {
    // Shared ownership keeps the state alive across the suspension below, even if the scope lets
    // go of it meanwhile.
    const std::shared_ptr<VisibilityState> held = AppScope::root().share<VisibilityState>();
    VisibilityState &state = *held;
    if (state.loaded) {
        co_return;
    }
    bool storeReady = true;
    try {
        co_await LocalAppConfigStore::ensureLoaded();
    } catch (...) {
        storeReady = false;
        debugPrint(QStringLiteral("UiVisibilityPreferences.ensureLoaded: ") +
                   describeException(std::current_exception()));
    }
    // Another caller may have finished loading, and a setter changed a switch, while this one was
    // suspended; reading again could overwrite that value.
    if (state.loaded) {
        co_return;
    }
    if (storeReady) {
        readSwitch(kOperacoesValoresMonetariosVisiveisKey, state.operacoes);
        readSwitch(kPedidosDetalheTotaisLucroVisiveisKey, state.pedidos);
    }
    // Set after a failure too: the defaults then stand and the store is not tried again for this
    // state.
    state.loaded = true;
}

QCoro::Task<> UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(bool visible) {
    // A load that ran after the assignment would put the stored value back over the new one.
    co_await ensureLoaded();
    visibility().operacoes = visible;
    co_await LocalAppConfigStore::writeString(kOperacoesValoresMonetariosVisiveisKey, text(visible));
}

QCoro::Task<> UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(bool visible) {
    co_await ensureLoaded();
    visibility().pedidos = visible;
    co_await LocalAppConfigStore::writeString(kPedidosDetalheTotaisLucroVisiveisKey, text(visible));
}

bool UiVisibilityPreferences::operacoesValoresMonetariosVisiveis() { return visibility().operacoes; }

bool UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis() { return visibility().pedidos; }

bool UiVisibilityPreferences::isLoaded() { return visibility().loaded; }

}  // namespace qv
