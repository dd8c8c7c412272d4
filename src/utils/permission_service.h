#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The logged-in user's permission set for the whole process: loaded once per
// login (or from the offline copy of the rights) and cleared at logout and at
// session expiry. Everything is static and lives on the UI thread.
class PermissionService {
public:
    // Loads the set. permissionsKeyPresent tells whether the login answer had
    // the key "permissoes" at all; without it and with an empty list the role's
    // defaults apply.
    static void setFromLogin(bool fullAccess, const QStringList &permissions, bool permissionsKeyPresent,
                             const std::optional<QString> &privilege);

    // False before a set is loaded; true for every text with full access.
    static bool has(const QString &code);

    // A copy of the granted set as it is now.
    static QSet<QString> granted();
    // The same codes in the order they were loaded (catalogue order for full
    // access and for role defaults).
    static QStringList grantedCodes();

    static bool fullAccess();
    static bool loaded();

    static void clear();
};

}  // namespace qv
