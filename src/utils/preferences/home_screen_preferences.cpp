/*
 * Turns the stored name of a start screen into a route the user may open. The text goes from the
 * secure store through appHomeScreenFromStorage into a cache in the state container's root, and
 * resolve combines that cached screen with the user's rights. Rights are checked at each resolve
 * and not when the choice is saved, so a choice can stay stored while its route is refused.
 * resolveRouteForUser waits for the load first; resolveRouteSync takes the cache as it stands.
 */
#include "utils/preferences/home_screen_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "domain/permission_codes.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// This computer's choice, read once per run: an entry of the state container's root.
struct HomeScreenCache {
    AppHomeScreen cached = AppHomeScreen::operacoes;
    // Tells a choice of operacoes from the initial value, which is the same screen.
    bool loaded = false;
};

HomeScreenCache &homeScreenCache() { return AppScope::root().get<HomeScreenCache>(); }

// Also the fallback when a right is missing, so resolve has a route to give for each screen.
const QString kSales = u"/sales"_s;

}  // namespace

AppHomeScreen appHomeScreenFromStorage(const std::optional<QString> &text) {
    const QString key = text ? text->trimmed().toLower() : QString();
    if (key == u"pedidos") {
        return AppHomeScreen::pedidos;
    }
    if (key == u"balanceiro") {
        return AppHomeScreen::balanceiro;
    }
    if (key == u"financeiro") {
        return AppHomeScreen::financeiro;
    }
    if (key == u"dashboard") {
        return AppHomeScreen::dashboard;
    }
    // The name "operacoes" needs no test of its own, as it ends here with unknown and empty text.
    return AppHomeScreen::operacoes;
}

// These names must match the ones appHomeScreenFromStorage compares with; a name changed only here
// would be read back as operacoes.
QString appHomeScreenName(AppHomeScreen screen) {
    switch (screen) {
    case AppHomeScreen::dashboard:
        return u"dashboard"_s;
    case AppHomeScreen::operacoes:
        return u"operacoes"_s;
    case AppHomeScreen::pedidos:
        return u"pedidos"_s;
    case AppHomeScreen::balanceiro:
        return u"balanceiro"_s;
    case AppHomeScreen::financeiro:
        return u"financeiro"_s;
    }
    return u"operacoes"_s;
}

QCoro::Task<> HomeScreenPreferences::ensureLoaded() {
    // load raises the flag even when the store fails, so a failed read is not repeated from here;
    // only a direct call to load tries again.
    if (homeScreenCache().loaded) {
        co_return;
    }
    co_await load();
}

QCoro::Task<AppHomeScreen> HomeScreenPreferences::load() {
    HomeScreenCache &c = homeScreenCache();
    try {
        const AppHomeScreen screen = appHomeScreenFromStorage(SecureStore::instance().read(kStorageKey));
        c.cached = screen;
        c.loaded = true;
        co_return screen;
    } catch (...) {
        debugPrint(u"HomeScreenPreferences.load: "_s + describeException(std::current_exception()));
    }
    // A failed reload also replaces a choice cached earlier, so cache and returned value agree.
    c.cached = AppHomeScreen::operacoes;
    c.loaded = true;
    co_return AppHomeScreen::operacoes;
}

QCoro::Task<> HomeScreenPreferences::save(AppHomeScreen screen) {
    HomeScreenCache &c = homeScreenCache();
    c.cached = screen;
    // Keeps a later ensureLoaded from reading the store and undoing this choice when the write
    // below has failed.
    c.loaded = true;
    try {
        SecureStore::instance().write(kStorageKey, appHomeScreenName(screen));
    } catch (...) {
        debugPrint(u"HomeScreenPreferences.save: "_s + describeException(std::current_exception()));
    }
    co_return;
}

QString HomeScreenPreferences::resolveRouteSync(const std::optional<UserAccount> &user) {
    return resolve(homeScreenCache().cached, user);
}

QCoro::Task<QString> HomeScreenPreferences::resolveRouteForUser(std::optional<UserAccount> user) {
    co_await ensureLoaded();
    co_return resolve(homeScreenCache().cached, user);
}

AppHomeScreen HomeScreenPreferences::cached() { return homeScreenCache().cached; }

bool HomeScreenPreferences::isLoaded() { return homeScreenCache().loaded; }

QString HomeScreenPreferences::resolve(AppHomeScreen screen, const std::optional<UserAccount> &user) {
    const bool balanceiroLike = accessControlProvider().isBalanceiroLike(user);
    // The permission service is asked by code alone; the user argument counts only in the access
    // control checks.
    const bool balanceiroAllowed = permissionServiceProvider().has(permission::kNavBalanceiro);
    // A balanceiro-like user skips the switch, so the saved screen has no effect: with financeiro
    // saved, the route is still the balanceiro one, or the sales one without that permission.
    if (!balanceiroLike) {
        switch (screen) {
        case AppHomeScreen::dashboard:
            return accessControlProvider().canAccessDashboard(user) ? u"/sales/dashboard"_s : kSales;
        case AppHomeScreen::operacoes:
            return kSales;
        case AppHomeScreen::pedidos:
            return permissionServiceProvider().has(permission::kNavPedidos) ? u"/sales/orders"_s : kSales;
        case AppHomeScreen::financeiro:
            return permissionServiceProvider().has(permission::kNavFinanceiro) ? u"/sales/finance"_s : kSales;
        case AppHomeScreen::balanceiro:
            // Leaves the switch for the return below, which checks the balanceiro permission for
            // both kinds of user.
            break;
        }
    }
    return balanceiroAllowed ? u"/sales/balanceiro"_s : kSales;
}

}  // namespace qv
