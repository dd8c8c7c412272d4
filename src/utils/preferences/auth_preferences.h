#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// The remembered login as the login form reads it.
struct AuthStoredCredentials {
    bool remember = false;
    std::optional<QString> username;
    std::optional<QString> password;

    bool operator==(const AuthStoredCredentials &other) const = default;
};

// The session of the logged-in user and the remembered login, kept in the
// secure store between runs. The remember flag, the remembered user name and
// the client code are mirrored into the plain preferences as a backup that
// fills in what the secure store lost; secrets never go there.
//
// Every value is cached in the state container's root after the first read, so
// request building never touches the stores. No operation throws: store failures are
// printed as debug lines and swallowed.
class AuthPreferences {
public:
    static inline const QString kCodigoClienteKey = QStringLiteral("auth_codigo_cliente");
    static inline const QString kApiKeyKey = QStringLiteral("auth_api_key");
    static inline const QString kSessionTokenKey = QStringLiteral("auth_session_token");
    static inline const QString kSessionExpiryKey = QStringLiteral("auth_session_expiry");
    static inline const QString kUserIdKey = QStringLiteral("auth_user_id");
    static inline const QString kUserLoginKey = QStringLiteral("auth_user_login");
    static inline const QString kRememberKey = QStringLiteral("auth_remember_credentials");
    static inline const QString kUsernameKey = QStringLiteral("auth_username");
    static inline const QString kPasswordKey = QStringLiteral("auth_password");
    static inline const QString kPortalSessionTokenKey = QStringLiteral("portal_session_token");

    static inline const QString kBackupRememberKey = QStringLiteral("auth_remember_credentials_v2");
    static inline const QString kBackupUsernameKey = QStringLiteral("auth_username_v2");
    static inline const QString kBackupCodigoClienteKey = QStringLiteral("auth_codigo_cliente_v2");

    static std::optional<QString> getCodigoCliente();
    // The stored client code trimmed; none when blank or unreadable.
    static std::optional<QString> trimmedCodigoCliente();
    static std::optional<QString> getApiKey();
    // Not checked against the expiry here: the service clients do that.
    static std::optional<QString> getSessionToken();
    static std::optional<QDateTime> getSessionExpiry();
    static std::optional<qint64> getUserId();
    // The login name of the signed-in user, as the service gave it at the
    // login; none when nobody is signed in. Not the remembered user name: it
    // is there whether or not the login is remembered.
    static std::optional<QString> getUserLogin();
    static AuthStoredCredentials load();

    static void saveCodigoCliente(std::optional<QString> code);
    static void saveApiKey(std::optional<QString> key);
    static void saveSessionToken(std::optional<QString> token, std::optional<QDateTime> expiry);
    static void saveUserId(std::optional<qint64> id);
    // A blank login is none.
    static void saveUserLogin(std::optional<QString> login);
    static void saveCredentials(const QString &username, const QString &password);
    static void setRememberMe(bool remember);
    static void clearRememberedLogin();
    // Forgets token, expiry, user id and login and the organisation context; the client
    // code, the API key and the remembered login stay.
    static void clearSession();

    // The client code of the current unit outside the consolidated view (and
    // saved as the client code), else the stored one.
    static std::optional<QString> resolveTenantDisplayCode();
    // "QV-" and the code without its own brand prefix: "qv-1005" gives "QV-1005".
    static QString formatTenantDisplayLabel(const QString &code);

private:
    static void ensureLoaded();
    static void hydrateCache();
    static std::optional<QString> readSecureOrNull(const QString &key);
    static bool readRememberFlag();
    static void applyPrefsBackupFallback();
    static void writePrefsBackup(const std::optional<QString> &codigoCliente, bool remember,
                                 const std::optional<QString> &username);
};

}  // namespace qv
