#pragma once

#include "core/state/scope_lifetime.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

class AppScope;

// The logged-in user's permission set: loaded once per login (or from the
// offline copy of the rights) and cleared at logout and at session expiry. One
// per login in the session scope (a unit switch keeps it, a logout destroys
// it); read it through permissionServiceProvider(). Lives on the UI thread.
class PermissionService {
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;

    // Loads the set. permissionsKeyPresent tells whether the login answer had
    // the key "permissoes" at all; without it and with an empty list the role's
    // defaults apply.
    void setFromLogin(bool fullAccess, const QStringList &permissions, bool permissionsKeyPresent,
                      const std::optional<QString> &privilege);

    // False before a set is loaded; true for every text with full access.
    bool has(const QString &code) const;
    bool has(QLatin1StringView code) const;

    // A copy of the granted set as it is now.
    QSet<QString> granted() const { return m_granted; }
    // The same codes in the order they were loaded (catalogue order for full
    // access and for role defaults).
    QStringList grantedCodes() const { return m_ordered; }

    bool fullAccess() const { return m_fullAccess; }
    bool loaded() const { return m_loaded; }

    void clear();

private:
    void replaceGranted(const QStringList &codes);

    QSet<QString> m_granted;
    QStringList m_ordered;
    bool m_fullAccess = false;
    bool m_loaded = false;
};

// The permission set of the session open in the scope.
PermissionService &permissionServiceProvider(AppScope &scope);
PermissionService &permissionServiceProvider();

}  // namespace qv
