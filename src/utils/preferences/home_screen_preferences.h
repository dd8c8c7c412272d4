#pragma once

#include "domain/entities/user_account.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The screens a user may see right after logging in, in display order.
enum class AppHomeScreen { dashboard, operacoes, pedidos, balanceiro, financeiro };

// Trimmed and lower-cased: "dashboard", "pedidos", "balanceiro" and
// "financeiro" give their screen; anything else (none and empty included)
// gives operacoes.
AppHomeScreen appHomeScreenFromStorage(const std::optional<QString> &text);
// The stored form: the value's name.
QString appHomeScreenName(AppHomeScreen screen);

// This computer's choice of start screen. Kept in the secure store and cached
// in the state container's root, so the router's redirect can answer at once. Store
// failures never reach the caller: an unreadable store means operacoes, a
// failed write keeps the choice for this process only.
class HomeScreenPreferences {
public:
    static inline const QString kStorageKey = QStringLiteral("app_home_screen");

    // Loads the stored choice once.
    static QCoro::Task<> ensureLoaded();
    // Reads the store again and replaces the cached choice.
    static QCoro::Task<AppHomeScreen> load();
    // The new choice is cached at once, then written.
    static QCoro::Task<> save(AppHomeScreen screen);

    // The start route for the user from the cached choice (operacoes before any load).
    static QString resolveRouteSync(const std::optional<UserAccount> &user);
    // The same after the choice has been loaded.
    static QCoro::Task<QString> resolveRouteForUser(std::optional<UserAccount> user);

    static AppHomeScreen cached();
    static bool isLoaded();

private:
    static QString resolve(AppHomeScreen screen, const std::optional<UserAccount> &user);
};

}  // namespace qv
