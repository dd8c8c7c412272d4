/*
 * Serves the session and the remembered login from one cache in the state container's root and
 * writes changes through to the secure store. The first call of any getter or save fills the whole
 * cache through hydrateCache, which reads the secure store and then lets the plain preferences
 * fill gaps. Each save changes the cache before the stores, so a failed write still takes effect
 * for the running program but may be gone in the next run. Three values also go to the backup
 * through writePrefsBackup: the remember flag, the remembered user name and the client code.
 */
#include "utils/preferences/auth_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <exception>

namespace qv {
namespace {

// What the stores hold, read once per run: an entry of the state container's root.
struct AuthCache {
    std::optional<bool> remember;  // none until read
    std::optional<qint64> userId;
    // Belongs to the session and goes with clearSession, whereas username and password belong to
    // the remembered login and go with clearRememberedLogin.
    std::optional<QString> userLogin;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> codigoCliente;
    std::optional<QString> apiKey;
    std::optional<QString> sessionToken;
    std::optional<QDateTime> sessionExpiry;
    // Tells a cache that was read and found empty from one not read yet, since the other fields
    // are none in both cases.
    bool loaded = false;
};

AuthCache &authCache() { return AppScope::root().get<AuthCache>(); }

// Call it only inside a catch block: it describes the exception being handled, and outside a
// handler there is none.
void printFailure(const QString &prefix) {
    debugPrint(prefix + describeException(std::current_exception()));
}

bool isBlank(const std::optional<QString> &text) { return !text || text->trimmed().isEmpty(); }

std::optional<QString> trimmedOrNone(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    return text->trimmed();
}

// ISO-8601 with milliseconds; a UTC instant ends in Z, a local one has no
// offset, any other carries its offset.
QString isoInstantText(const QDateTime &instant) {
    // A zero offset that is not held as UTC is converted first, because Qt would otherwise write
    // +00:00 in place of Z. Local time is left out of this even where its offset is zero, so it
    // keeps the form without an offset.
    if (instant.timeSpec() != Qt::LocalTime && instant.offsetFromUtc() == 0) {
        return instant.toUTC().toString(Qt::ISODateWithMs);
    }
    return instant.toString(Qt::ISODateWithMs);
}

QString boolText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// ---- reads ----------------------------------------------------------------

std::optional<QString> AuthPreferences::getCodigoCliente() {
    ensureLoaded();
    return authCache().codigoCliente;
}

// Callers get either none or a text with content, so they need no blank test of their own.
std::optional<QString> AuthPreferences::trimmedCodigoCliente() {
    try {
        const QString code = getCodigoCliente().value_or(QString()).trimmed();
        if (code.isEmpty()) {
            return std::nullopt;
        }
        return code;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> AuthPreferences::getApiKey() {
    ensureLoaded();
    return authCache().apiKey;
}

std::optional<QString> AuthPreferences::getSessionToken() {
    ensureLoaded();
    return authCache().sessionToken;
}

std::optional<QDateTime> AuthPreferences::getSessionExpiry() {
    ensureLoaded();
    return authCache().sessionExpiry;
}

std::optional<qint64> AuthPreferences::getUserId() {
    ensureLoaded();
    return authCache().userId;
}

std::optional<QString> AuthPreferences::getUserLogin() {
    ensureLoaded();
    return authCache().userLogin;
}

// The user name and password are filled only for a remembered login. After a restore from the
// backup the password can be none while the user name is present.
AuthStoredCredentials AuthPreferences::load() {
    ensureLoaded();
    const AuthCache &c = authCache();
    return AuthStoredCredentials{c.remember.value_or(false), c.username, c.password};
}

// ---- writes -----------------------------------------------------------------
// Each write loads the cache first (so a write before the first read does not
// hide the other stored values), sets the cached value, then writes the stores.

void AuthPreferences::saveCodigoCliente(std::optional<QString> code) {
    ensureLoaded();
    AuthCache &c = authCache();
    c.codigoCliente = code;
    try {
        auto &store = SecureStore::instance();
        if (code && !code->isEmpty()) {
            store.write(kCodigoClienteKey, *code);
        } else {
            store.remove(kCodigoClienteKey);
        }
        // The flag and user name are passed along unchanged because writePrefsBackup rewrites the
        // backup as a whole: leaving them out would turn the backed-up flag off and remove the
        // name.
        writePrefsBackup(code, c.remember.value_or(false), c.username);
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveCodigoCliente: falha ao gravar: "));
    }
}

// The key is trimmed once, so the cache and the store receive the same text. A blank key removes
// the stored entry.
void AuthPreferences::saveApiKey(std::optional<QString> key) {
    ensureLoaded();
    const auto trimmed = trimmedOrNone(key);
    authCache().apiKey = trimmed;
    try {
        auto &store = SecureStore::instance();
        if (trimmed && !trimmed->isEmpty()) {
            store.write(kApiKeyKey, *trimmed);
        } else {
            store.remove(kApiKeyKey);
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveApiKey: falha ao gravar: "));
    }
}

void AuthPreferences::saveSessionToken(std::optional<QString> token, std::optional<QDateTime> expiry) {
    ensureLoaded();
    const auto trimmed = trimmedOrNone(token);
    // An invalid expiry counts as none in the cache and in the store alike, matching hydrateCache,
    // which drops an expiry it cannot parse.
    if (expiry && !expiry->isValid()) {
        expiry.reset();
    }
    AuthCache &c = authCache();
    c.sessionToken = trimmed;
    c.sessionExpiry = expiry;
    try {
        auto &store = SecureStore::instance();
        if (trimmed && !trimmed->isEmpty()) {
            store.write(kSessionTokenKey, *trimmed);
        } else {
            store.remove(kSessionTokenKey);
        }
        if (expiry) {
            // Written in the ISO form with milliseconds that hydrateCache parses; the two must
            // change together.
            store.write(kSessionExpiryKey, isoInstantText(*expiry));
        } else {
            store.remove(kSessionExpiryKey);
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveSessionToken: falha ao gravar: "));
    }
}

void AuthPreferences::saveUserId(std::optional<qint64> id) {
    ensureLoaded();
    // Ids start at 1, so zero or a negative number removes the stored id.
    if (id && *id < 1) {
        id.reset();
    }
    authCache().userId = id;
    try {
        auto &store = SecureStore::instance();
        if (!id) {
            store.remove(kUserIdKey);
        } else {
            store.write(kUserIdKey, QString::number(*id));
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveUserId: falha ao gravar: "));
    }
}

void AuthPreferences::saveUserLogin(std::optional<QString> login) {
    ensureLoaded();
    // Trimming comes before the emptiness test, so a login of blanks only becomes none, as it does
    // when hydrateCache reads one.
    if (login) {
        *login = login->trimmed();
        if (login->isEmpty()) {
            login.reset();
        }
    }
    authCache().userLogin = login;
    try {
        auto &store = SecureStore::instance();
        if (!login) {
            store.remove(kUserLoginKey);
        } else {
            store.write(kUserLoginKey, *login);
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveUserLogin: falha ao gravar: "));
    }
}

// Saving credentials also switches remembering on. The password goes to the secure store only; the
// backup receives the flag, the user name and the client code.
void AuthPreferences::saveCredentials(const QString &username, const QString &password) {
    ensureLoaded();
    AuthCache &c = authCache();
    c.username = username;
    c.password = password;
    if (!c.remember) {
        c.remember = true;
    }
    bool failed = false;
    try {
        auto &store = SecureStore::instance();
        store.write(kUsernameKey, username);
        store.write(kPasswordKey, password);
        store.write(kRememberKey, boolText(true));
        // Reached only when all three writes above succeeded; if one of them throws, the cached
        // flag keeps its earlier value.
        c.remember = true;
        writePrefsBackup(c.codigoCliente, true, c.username);
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.saveCredentials: falha ao gravar credenciais: "));
        failed = true;
    }
    // writePrefsBackup swallows its own failures, so this branch means that a secure store write
    // threw before the backup was made.
    if (failed) {
        // The backup keeps at least the user name when the secure store failed.
        try {
            writePrefsBackup(c.codigoCliente, true, c.username);
        } catch (...) {
        }
    }
}

void AuthPreferences::setRememberMe(bool remember) {
    ensureLoaded();
    AuthCache &c = authCache();
    c.remember = remember;
    try {
        SecureStore::instance().write(kRememberKey, boolText(remember));
        // With the flag off the name is passed as none, so the backup entry goes too. Otherwise
        // the name would outlive the user's choice in the plain preferences.
        writePrefsBackup(c.codigoCliente, remember, remember ? c.username : std::nullopt);
        if (!remember) {
            clearRememberedLogin();
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.setRememberMe: falha ao gravar: "));
    }
}

// Forgets the login in the cache, the secure store and the backup. The client code is handed to
// the backup again, so it survives.
void AuthPreferences::clearRememberedLogin() {
    ensureLoaded();
    AuthCache &c = authCache();
    c.username.reset();
    c.password.reset();
    c.remember = false;
    try {
        auto &store = SecureStore::instance();
        store.remove(kUsernameKey);
        store.remove(kPasswordKey);
        store.write(kRememberKey, boolText(false));
        writePrefsBackup(c.codigoCliente, false, std::nullopt);
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.clearRememberedLogin: falha ao limpar: "));
    }
}

// The cache is cleared before the stores, so the running program has no session left even when a
// removal fails.
void AuthPreferences::clearSession() {
    ensureLoaded();
    AuthCache &c = authCache();
    c.sessionToken.reset();
    c.sessionExpiry.reset();
    c.userId.reset();
    c.userLogin.reset();
    try {
        auto &store = SecureStore::instance();
        store.remove(kSessionTokenKey);
        store.remove(kSessionExpiryKey);
        // No cached field goes with this key; only its stored entry has to be removed.
        store.remove(kPortalSessionTokenKey);
        store.remove(kUserIdKey);
        store.remove(kUserLoginKey);
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences.clearSession: falha ao limpar: "));
    }
    // Has its own try block so that the organisation context is cleared even when the secure store
    // threw above.
    try {
        OrganizacaoUnidadePreferences::clear();
    } catch (...) {
    }
}

// ---- tenant code ------------------------------------------------------------

std::optional<QString> AuthPreferences::resolveTenantDisplayCode() {
    std::optional<QString> fromUnit;
    try {
        if (!OrganizacaoUnidadePreferences::isConsolidado()) {
            const auto tenantId = OrganizacaoUnidadePreferences::unidadeAtualTenantId();
            if (tenantId && *tenantId >= 1) {
                // The display code is the tenant id plus 1000, so tenant 12 gives "1012".
                // normalizeTenantCodeForPixTxid takes the 1000 off again for transaction ids.
                fromUnit = QString::number(*tenantId + 1000);
            }
        }
    } catch (...) {
        // A failure in the unit lookup is treated like having no unit, and the stored code answers
        // instead.
        fromUnit.reset();
    }
    if (fromUnit) {
        saveCodigoCliente(fromUnit);
        return fromUnit;
    }
    const auto stored = getCodigoCliente();
    if (isBlank(stored)) {
        return std::nullopt;
    }
    return stored->trimmed();
}

// "1005", "qv1005" and "QV 1005" all give "QV-1005"; a blank code gives an empty text.
QString AuthPreferences::formatTenantDisplayLabel(const QString &code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QString rest = trimmed;
    if (rest.startsWith(QLatin1String("qv"), Qt::CaseInsensitive)) {
        qsizetype cut = 2;
        // One blank or hyphen after the prefix is cut with it, since the label brings its own
        // hyphen.
        if (rest.size() > 2 && (rest.at(2).isSpace() || rest.at(2) == QLatin1Char('-'))) {
            cut = 3;
        }
        rest = rest.mid(cut);
    }
    // Nothing follows the prefix, so the text itself is shown in upper case: "qv" gives "QV".
    if (rest.isEmpty()) {
        return trimmed.toUpper();
    }
    return QStringLiteral("QV-") + rest;
}

// ---- loading ----------------------------------------------------------------

void AuthPreferences::ensureLoaded() {
    if (!authCache().loaded) {
        hydrateCache();
    }
}

// Fills the cache directly and must not call the public getters: loaded is still false here, so
// they would start the hydration again without end. The remember flag is read first because it
// decides whether the user name and password are read at all.
void AuthPreferences::hydrateCache() {
    AuthCache &c = authCache();
    c.remember = readRememberFlag();
    c.codigoCliente = readSecureOrNull(kCodigoClienteKey);
    c.apiKey = readSecureOrNull(kApiKeyKey);
    c.sessionToken = readSecureOrNull(kSessionTokenKey);

    c.userId.reset();
    const QString userIdText = readSecureOrNull(kUserIdKey).value_or(QString()).trimmed();
    if (!userIdText.isEmpty()) {
        bool ok = false;
        const qint64 id = userIdText.toLongLong(&ok, 10);
        // A text that is not a whole decimal number within the qint64 range leaves the user id
        // none.
        if (ok) {
            c.userId = id;
        }
    }

    c.userLogin = readSecureOrNull(kUserLoginKey);
    if (c.userLogin && c.userLogin->trimmed().isEmpty()) {
        c.userLogin.reset();
    }

    c.sessionExpiry.reset();
    const QString expiryText = readSecureOrNull(kSessionExpiryKey).value_or(QString()).trimmed();
    if (!expiryText.isEmpty()) {
        const QDateTime expiry = QDateTime::fromString(expiryText, Qt::ISODateWithMs);
        if (expiry.isValid()) {
            c.sessionExpiry = expiry;
        }
    }

    // A remembered login only counts while the flag is on.
    if (*c.remember) {
        c.username = readSecureOrNull(kUsernameKey);
        c.password = readSecureOrNull(kPasswordKey);
    } else {
        c.username.reset();
        c.password.reset();
    }

    // Runs after the secure reads because it fills only what they left blank, and before loaded is
    // set so that the first caller already sees the restored values.
    applyPrefsBackupFallback();
    c.loaded = true;
}

// Each key is read under its own try block, so one unreadable entry becomes none and the others
// still load.
std::optional<QString> AuthPreferences::readSecureOrNull(const QString &key) {
    try {
        return SecureStore::instance().read(key);
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences: falha ao ler ") + key + QStringLiteral(": "));
        return std::nullopt;
    }
}

// The secure store decides when it holds exactly "true" or "false". A missing entry, another text
// or a failed read falls through to the backup flag, and without that the answer is false.
bool AuthPreferences::readRememberFlag() {
    try {
        const auto value = SecureStore::instance().read(kRememberKey);
        if (value == QStringLiteral("true")) {
            return true;
        }
        if (value == QStringLiteral("false")) {
            return false;
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences: falha ao ler remember: "));
    }
    try {
        return KeyValuePreferences::instance().getBool(kBackupRememberKey).value_or(false);
    } catch (...) {
        return false;
    }
}

void AuthPreferences::applyPrefsBackupFallback() {
    try {
        auto &prefs = KeyValuePreferences::instance();
        const auto codigo = prefs.getString(kBackupCodigoClienteKey);
        const bool remember = prefs.getBool(kBackupRememberKey).value_or(false);
        const auto username = prefs.getString(kBackupUsernameKey);

        AuthCache &c = authCache();
        // The secure store wins: the backup code is used only when the secure one is missing or
        // blank.
        if (isBlank(c.codigoCliente) && !isBlank(codigo)) {
            c.codigoCliente = codigo->trimmed();
        }
        // The backup can switch the flag on but not off. It holds no password, so a login restored
        // from it brings back only the user name.
        if (remember) {
            c.remember = true;
            if (isBlank(c.username) && !isBlank(username)) {
                c.username = username->trimmed();
            }
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences._applyPrefsBackupFallback: "));
    }
}

// Makes the backup match the given flag and name. Its failures are printed and swallowed here, so
// the callers' catch blocks see only those of the secure store.
void AuthPreferences::writePrefsBackup(const std::optional<QString> &codigoCliente, bool remember,
                                       const std::optional<QString> &username) {
    try {
        auto &prefs = KeyValuePreferences::instance();
        prefs.setBool(kBackupRememberKey, remember);
        const QString name = username.value_or(QString()).trimmed();
        // A name is kept only for a remembered login; in every other case the old entry is
        // removed, so no earlier user name stays behind.
        if (remember && !name.isEmpty()) {
            prefs.setString(kBackupUsernameKey, name);
        } else {
            prefs.remove(kBackupUsernameKey);
        }
        const QString codigo = codigoCliente.value_or(QString()).trimmed();
        // Without a code the existing backup entry is left as it is, unlike the user name.
        if (!codigo.isEmpty()) {
            prefs.setString(kBackupCodigoClienteKey, codigo);
        }
    } catch (...) {
        printFailure(QStringLiteral("AuthPreferences._writePrefsBackup: "));
    }
}

}  // namespace qv
