#include "test_environment.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A secure store that logs every call ("read k", "write k=v", "remove k") and
// fails the calls listed in failOn.
class RecordingSecureStore final : public SecureStore {
public:
    std::optional<QString> read(const QString &key) override {
        note(QStringLiteral("read ") + key);
        auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString &key, const QString &value) override {
        note(QStringLiteral("write ") + key + QLatin1Char('=') + value);
        values.insert(key, value);
    }
    void remove(const QString &key) override {
        note(QStringLiteral("remove ") + key);
        values.remove(key);
    }
    QMap<QString, QString> readAll() override { return values; }
    void removeAll() override { values.clear(); }

    QStringList changes() const {
        QStringList out;
        for (const QString &op : log) {
            if (!op.startsWith(QLatin1String("read "))) {
                out << op;
            }
        }
        return out;
    }

    QMap<QString, QString> values;
    QStringList log;
    QSet<QString> failOn;      // "write k", "remove k", "read k"
    bool failEverything = false;

private:
    void note(const QString &op) {
        log << op;
        const QString kind = op.section(QLatin1Char('='), 0, 0);
        if (failEverything || failOn.contains(kind)) {
            throw SecureStoreError("disco protegido indisponível");
        }
    }
};

// Plain preferences that can be made to fail.
class FailablePreferences final : public KeyValuePreferences {
public:
    std::optional<QVariant> value(const QString &key) const override {
        check();
        return inner.value(key);
    }
    void setValue(const QString &key, const QVariant &v) override {
        check();
        inner.setValue(key, v);
    }
    void remove(const QString &key) override {
        check();
        inner.remove(key);
    }
    QStringList keys() const override { return inner.keys(); }

    InMemoryKeyValuePreferences inner;
    bool failing = false;

private:
    void check() const {
        if (failing) {
            throw std::runtime_error("preferências indisponíveis");
        }
    }
};

class AuthPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        installStores();
        sinkId = addDebugPrintSink([this](const QString &line) { debugLines << line; });
    }
    void TearDown() override { removeDebugPrintSink(sinkId); }

    void installStores() {
        AppScope::root().overrideInstance<SecureStore>(securePtr);
        AppScope::root().overrideInstance<KeyValuePreferences>(prefsPtr);
    }

    // A new run of the application over the same stores.
    void restart() {
        restartApplicationState();
        installStores();
        secure.log.clear();
    }

    std::optional<QVariant> backup(const QString &key) const { return prefs.inner.value(key); }

    std::shared_ptr<RecordingSecureStore> securePtr = std::make_shared<RecordingSecureStore>();
    std::shared_ptr<FailablePreferences> prefsPtr = std::make_shared<FailablePreferences>();
    RecordingSecureStore &secure = *securePtr;
    FailablePreferences &prefs = *prefsPtr;
    QStringList debugLines;
    int sinkId = 0;
};

const QString kExpiryText = QStringLiteral("2031-04-05T12:30:15.250Z");
QDateTime expiryInstant() {
    return QDateTime(QDate(2031, 4, 5), QTime(12, 30, 15, 250), QTimeZone::utc());
}

}  // namespace

// ---- loading ----------------------------------------------------------------

struct HydrationCase {
    const char *name;
    QMap<QString, QString> secure;
    QMap<QString, QVariant> backup;
    AuthStoredCredentials expected;
    std::optional<QString> codigo;
};

TEST_F(AuthPreferencesTest, RememberedLoginAndClientCodeFollowTheFlagAndTheBackup) {
    using M = QMap<QString, QString>;
    using B = QMap<QString, QVariant>;
    const M creds{{"auth_username", "ana"}, {"auth_password", "pw"}};
    auto with = [](M m, const QString &k, const QString &v) {
        m.insert(k, v);
        return m;
    };
    const std::vector<HydrationCase> cases = {
        {"flag true loads the login", with(creds, "auth_remember_credentials", "true"), {},
         {true, QString("ana"), QString("pw")}, std::nullopt},
        {"flag false ignores stored login", with(creds, "auth_remember_credentials", "false"), {},
         {false, std::nullopt, std::nullopt}, std::nullopt},
        {"missing flag, no backup flag", creds, {}, {false, std::nullopt, std::nullopt}, std::nullopt},
        {"other text, backup flag decides", with(creds, "auth_remember_credentials", "TRUE"),
         B{{"auth_remember_credentials_v2", true}}, {true, QString("ana"), QString("pw")}, std::nullopt},
        {"other text, backup flag false", with(creds, "auth_remember_credentials", "sim"),
         B{{"auth_remember_credentials_v2", false}}, {false, std::nullopt, std::nullopt}, std::nullopt},
        {"empty secure store, backup restores name and code but no password", {},
         B{{"auth_remember_credentials_v2", true}, {"auth_username_v2", "  ana  "},
           {"auth_codigo_cliente_v2", " 1005 "}},
         {true, QString("ana"), std::nullopt}, QString("1005")},
        {"backup name ignored while backup flag is off", {},
         B{{"auth_remember_credentials_v2", false}, {"auth_username_v2", "ana"}, {"auth_codigo_cliente_v2", "1005"}},
         {false, std::nullopt, std::nullopt}, QString("1005")},
        {"blank secure code is filled from the backup", M{{"auth_codigo_cliente", "   "}},
         B{{"auth_codigo_cliente_v2", "1007"}}, {false, std::nullopt, std::nullopt}, QString("1007")},
        {"secure code wins over the backup", M{{"auth_codigo_cliente", "1002"}},
         B{{"auth_codigo_cliente_v2", "1007"}}, {false, std::nullopt, std::nullopt}, QString("1002")},
        {"secure name wins over the backup name",
         with(with(creds, "auth_remember_credentials", "true"), "auth_username", "bia"),
         B{{"auth_remember_credentials_v2", true}, {"auth_username_v2", "ana"}},
         {true, QString("bia"), QString("pw")}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        secure.values = c.secure;
        prefs.inner = InMemoryKeyValuePreferences();
        for (auto it = c.backup.begin(); it != c.backup.end(); ++it) {
            prefs.inner.setValue(it.key(), it.value());
        }
        restart();
        EXPECT_EQ(AuthPreferences::load(), c.expected);
        EXPECT_EQ(AuthPreferences::getCodigoCliente(), c.codigo);
        // Nothing is written back while loading.
        EXPECT_TRUE(secure.changes().isEmpty());
    }
}

TEST_F(AuthPreferencesTest, SessionValuesLoadAndBadOnesReadAsNone) {
    secure.values = {{"auth_codigo_cliente", "1005"},
                     {"auth_api_key", "key-1"},
                     {"auth_session_token", "tok-1"},
                     {"auth_session_expiry", kExpiryText},
                     {"auth_user_id", " 42 "}};
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
    EXPECT_EQ(AuthPreferences::getSessionToken(), QString("tok-1"));
    EXPECT_EQ(AuthPreferences::getUserId(), 42);
    ASSERT_TRUE(AuthPreferences::getSessionExpiry().has_value());
    EXPECT_EQ(AuthPreferences::getSessionExpiry()->toMSecsSinceEpoch(), expiryInstant().toMSecsSinceEpoch());

    secure.values.insert("auth_session_expiry", "amanhã");
    secure.values.insert("auth_user_id", "12a");
    restart();
    EXPECT_FALSE(AuthPreferences::getSessionExpiry().has_value());
    EXPECT_FALSE(AuthPreferences::getUserId().has_value());
    EXPECT_EQ(AuthPreferences::getSessionToken(), QString("tok-1"));
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
}

TEST_F(AuthPreferencesTest, LaterReadsAnswerFromMemory) {
    secure.values = {{"auth_api_key", "key-1"}, {"auth_session_token", "tok-1"}};
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
    const auto readsAfterLoad = secure.log.size();
    secure.values.insert("auth_api_key", "changed by another process");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
        EXPECT_EQ(AuthPreferences::getSessionToken(), QString("tok-1"));
        AuthPreferences::getCodigoCliente();
        AuthPreferences::load();
    }
    EXPECT_EQ(secure.log.size(), readsAfterLoad);
}

TEST_F(AuthPreferencesTest, FailingSecureReadsGiveNoneAndTheBackupStillHelps) {
    secure.values = {{"auth_api_key", "key-1"}};
    secure.failEverything = true;
    prefs.inner.setBool("auth_remember_credentials_v2", true);
    prefs.inner.setString("auth_username_v2", "ana");
    prefs.inner.setString("auth_codigo_cliente_v2", "1005");

    EXPECT_FALSE(AuthPreferences::getApiKey().has_value());
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, QString("ana"), std::nullopt}));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
    EXPECT_TRUE(debugLines.contains(
        "AuthPreferences: falha ao ler remember: disco protegido indisponível"));
    EXPECT_TRUE(debugLines.contains(
        "AuthPreferences: falha ao ler auth_api_key: disco protegido indisponível"));
}

TEST_F(AuthPreferencesTest, FailingBackupReadGivesFlagFalseAndIsReported) {
    secure.values = {{"auth_codigo_cliente", "1005"}};
    prefs.failing = true;
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{false, std::nullopt, std::nullopt}));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
    EXPECT_TRUE(debugLines.contains("AuthPreferences._applyPrefsBackupFallback: preferências indisponíveis"));
}

// ---- writes -----------------------------------------------------------------

TEST_F(AuthPreferencesTest, WriteBeforeFirstReadKeepsTheOtherStoredValues) {
    secure.values = {{"auth_codigo_cliente", "1005"},
                     {"auth_session_token", "tok-1"},
                     {"auth_user_id", "9"},
                     {"auth_remember_credentials", "true"},
                     {"auth_username", "ana"},
                     {"auth_password", "pw"}};
    AuthPreferences::saveApiKey(QString("new-key"));

    EXPECT_EQ(AuthPreferences::getApiKey(), QString("new-key"));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
    EXPECT_EQ(AuthPreferences::getSessionToken(), QString("tok-1"));
    EXPECT_EQ(AuthPreferences::getUserId(), 9);
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, QString("ana"), QString("pw")}));
}

TEST_F(AuthPreferencesTest, WriteBeforeFirstReadDoesNotDropTheRememberedNameFromTheBackup) {
    secure.values = {{"auth_remember_credentials", "true"}, {"auth_username", "ana"}, {"auth_password", "pw"}};
    prefs.inner.setBool("auth_remember_credentials_v2", true);
    prefs.inner.setString("auth_username_v2", "ana");
    AuthPreferences::saveCodigoCliente(QString("1010"));
    EXPECT_EQ(backup("auth_username_v2"), QVariant("ana"));
    EXPECT_EQ(backup("auth_remember_credentials_v2"), QVariant(true));
    EXPECT_EQ(backup("auth_codigo_cliente_v2"), QVariant("1010"));
}

TEST_F(AuthPreferencesTest, ClientCodeIsStoredAsGivenAndAnEmptyOneKeepsTheBackup) {
    AuthPreferences::saveCodigoCliente(QString("1005"));
    EXPECT_EQ(secure.values.value("auth_codigo_cliente"), "1005");
    EXPECT_EQ(backup("auth_codigo_cliente_v2"), QVariant("1005"));
    EXPECT_EQ(backup("auth_remember_credentials_v2"), QVariant(false));

    AuthPreferences::saveCodigoCliente(QString(""));
    EXPECT_FALSE(secure.values.contains("auth_codigo_cliente"));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString(""));
    EXPECT_EQ(backup("auth_codigo_cliente_v2"), QVariant("1005"));

    restart();
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
}

TEST_F(AuthPreferencesTest, ApiKeyIsTrimmedAndABlankOneDeleted) {
    AuthPreferences::saveApiKey(QString("  key-1 \n"));
    EXPECT_EQ(secure.values.value("auth_api_key"), "key-1");
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
    AuthPreferences::saveApiKey(QString("   "));
    EXPECT_FALSE(secure.values.contains("auth_api_key"));
    AuthPreferences::saveApiKey(std::nullopt);
    EXPECT_FALSE(AuthPreferences::getApiKey().has_value());
    // Secrets never reach the plain preferences.
    EXPECT_TRUE(prefs.inner.keys().isEmpty());
}

TEST_F(AuthPreferencesTest, SessionTokenAndExpiryAreWrittenAndRemovedSeparately) {
    AuthPreferences::saveSessionToken(QString(" tok-1 "), expiryInstant());
    EXPECT_EQ(secure.values.value("auth_session_token"), "tok-1");
    EXPECT_EQ(secure.values.value("auth_session_expiry"), kExpiryText);

    // A blank token is deleted while the expiry is still stored.
    AuthPreferences::saveSessionToken(QString("  "), expiryInstant().addSecs(60));
    EXPECT_FALSE(secure.values.contains("auth_session_token"));
    EXPECT_EQ(secure.values.value("auth_session_expiry"), "2031-04-05T12:31:15.250Z");

    AuthPreferences::saveSessionToken(QString("tok-2"), std::nullopt);
    EXPECT_EQ(secure.values.value("auth_session_token"), "tok-2");
    EXPECT_FALSE(secure.values.contains("auth_session_expiry"));
    EXPECT_FALSE(AuthPreferences::getSessionExpiry().has_value());

    // A local instant keeps its offset and reads back as the same instant.
    const QDateTime local = QDateTime(QDate(2031, 1, 2), QTime(8, 0, 0, 5), QTimeZone(-3 * 3600));
    AuthPreferences::saveSessionToken(QString("tok-3"), local);
    restart();
    ASSERT_TRUE(AuthPreferences::getSessionExpiry().has_value());
    EXPECT_EQ(AuthPreferences::getSessionExpiry()->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    EXPECT_TRUE(prefs.inner.keys().isEmpty());
}

TEST_F(AuthPreferencesTest, UserIdBelowOneIsDeleted) {
    struct Case {
        std::optional<qint64> id;
        std::optional<QString> stored;
    };
    const std::vector<Case> cases = {
        {42, QString("42")}, {0, std::nullopt}, {-3, std::nullopt}, {std::nullopt, std::nullopt}, {1, QString("1")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.value_or(-999));
        secure.values.insert("auth_user_id", "7");
        AuthPreferences::saveUserId(c.id);
        EXPECT_EQ(secure.values.contains("auth_user_id") ? std::optional<QString>(secure.values.value("auth_user_id"))
                                                         : std::nullopt,
                  c.stored);
        EXPECT_EQ(AuthPreferences::getUserId(), c.stored ? c.id : std::nullopt);
    }
}

TEST_F(AuthPreferencesTest, SaveCredentialsWritesInOrderAndMirrorsTheName) {
    AuthPreferences::saveCodigoCliente(QString("1005"));
    secure.log.clear();
    AuthPreferences::saveCredentials(QString(" ana "), QString("s3nha"));

    EXPECT_EQ(secure.changes(), (QStringList{"write auth_username= ana ", "write auth_password=s3nha",
                                             "write auth_remember_credentials=true"}));
    EXPECT_EQ(backup("auth_remember_credentials_v2"), QVariant(true));
    EXPECT_EQ(backup("auth_username_v2"), QVariant("ana"));
    EXPECT_EQ(backup("auth_codigo_cliente_v2"), QVariant("1005"));
    EXPECT_FALSE(prefs.inner.keys().join(',').contains("password"));
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, QString(" ana "), QString("s3nha")}));

    restart();
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, QString(" ana "), QString("s3nha")}));
}

TEST_F(AuthPreferencesTest, SaveCredentialsFailurePartWayStopsButStillWritesTheBackup) {
    secure.failOn = {"write auth_password"};
    AuthPreferences::saveCredentials(QString("ana"), QString("pw"));

    EXPECT_EQ(secure.changes(), (QStringList{"write auth_username=ana", "write auth_password=pw"}));
    EXPECT_FALSE(secure.values.contains("auth_remember_credentials"));
    EXPECT_EQ(backup("auth_username_v2"), QVariant("ana"));
    EXPECT_EQ(backup("auth_remember_credentials_v2"), QVariant(true));
    EXPECT_TRUE(debugLines.contains(
        "AuthPreferences.saveCredentials: falha ao gravar credenciais: disco protegido indisponível"));
    // The new values are in effect for the rest of the run.
    EXPECT_EQ(AuthPreferences::load().password, QString("pw"));
}

TEST_F(AuthPreferencesTest, TurningRememberOffForgetsTheLogin) {
    AuthPreferences::saveCredentials(QString("ana"), QString("pw"));
    secure.log.clear();
    AuthPreferences::setRememberMe(false);

    EXPECT_EQ(secure.changes(),
              (QStringList{"write auth_remember_credentials=false", "remove auth_username", "remove auth_password",
                           "write auth_remember_credentials=false"}));
    EXPECT_FALSE(backup("auth_username_v2").has_value());
    EXPECT_EQ(backup("auth_remember_credentials_v2"), QVariant(false));
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{false, std::nullopt, std::nullopt}));

    restart();
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{false, std::nullopt, std::nullopt}));
}

TEST_F(AuthPreferencesTest, TurningRememberOnMirrorsTheCachedName) {
    secure.values = {{"auth_remember_credentials", "true"}, {"auth_username", "ana"}};
    AuthPreferences::setRememberMe(true);
    EXPECT_EQ(secure.values.value("auth_remember_credentials"), "true");
    EXPECT_EQ(backup("auth_username_v2"), QVariant("ana"));
    EXPECT_EQ(secure.values.value("auth_username"), "ana");
}

TEST_F(AuthPreferencesTest, ClearSessionKeepsLoginAndCodeAndClearsTheOrganisation) {
    AuthPreferences::saveCodigoCliente(QString("1005"));
    AuthPreferences::saveApiKey(QString("key-1"));
    AuthPreferences::saveCredentials(QString("ana"), QString("pw"));
    AuthPreferences::saveSessionToken(QString("tok"), expiryInstant());
    AuthPreferences::saveUserId(9);
    AuthPreferences::saveUserLogin(QString(" ana.souza "));
    EXPECT_EQ(secure.values.value("auth_user_login"), "ana.souza");
    EXPECT_EQ(AuthPreferences::getUserLogin(), QString("ana.souza"));
    secure.values.insert("portal_session_token", "p");
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(QString("1005"), 5), 5);
    secure.log.clear();

    AuthPreferences::clearSession();

    EXPECT_EQ(secure.changes(),
              (QStringList{"remove auth_session_token", "remove auth_session_expiry", "remove portal_session_token",
                           "remove auth_user_id", "remove auth_user_login"}));
    EXPECT_FALSE(AuthPreferences::getSessionToken().has_value());
    EXPECT_FALSE(AuthPreferences::getSessionExpiry().has_value());
    EXPECT_FALSE(AuthPreferences::getUserId().has_value());
    EXPECT_FALSE(AuthPreferences::getUserLogin().has_value());
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1005"));
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("key-1"));
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, QString("ana"), QString("pw")}));
    EXPECT_FALSE(OrganizacaoUnidadePreferences::load().has_value());
    EXPECT_FALSE(prefs.inner.contains("org_home_tenant_id_v1"));
}

TEST_F(AuthPreferencesTest, FailedWritesAreReportedAndTheCacheKeepsTheNewValue) {
    secure.values = {{"auth_session_token", "old"}, {"auth_api_key", "old-key"}};
    AuthPreferences::getSessionToken();
    secure.failEverything = true;

    struct Case {
        std::function<void()> write;
        QString line;
    };
    const QString err = QStringLiteral("disco protegido indisponível");
    const std::vector<Case> cases = {
        {[] { AuthPreferences::saveCodigoCliente(QString("1009")); },
         "AuthPreferences.saveCodigoCliente: falha ao gravar: " + err},
        {[] { AuthPreferences::saveApiKey(QString("new-key")); }, "AuthPreferences.saveApiKey: falha ao gravar: " + err},
        {[] { AuthPreferences::saveSessionToken(QString("new"), std::nullopt); },
         "AuthPreferences.saveSessionToken: falha ao gravar: " + err},
        {[] { AuthPreferences::saveUserId(3); }, "AuthPreferences.saveUserId: falha ao gravar: " + err},
        {[] { AuthPreferences::setRememberMe(true); }, "AuthPreferences.setRememberMe: falha ao gravar: " + err},
        {[] { AuthPreferences::clearRememberedLogin(); },
         "AuthPreferences.clearRememberedLogin: falha ao limpar: " + err},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        debugLines.clear();
        EXPECT_NO_THROW(c.write());
        EXPECT_EQ(debugLines, QStringList{c.line});
    }
    EXPECT_EQ(AuthPreferences::getSessionToken(), QString("new"));
    EXPECT_EQ(AuthPreferences::getApiKey(), QString("new-key"));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1009"));
    EXPECT_EQ(AuthPreferences::getUserId(), 3);
    EXPECT_EQ(secure.values.value("auth_session_token"), "old");
    // A failed secure write stops the sequence before the backup.
    EXPECT_FALSE(prefs.inner.contains("auth_codigo_cliente_v2"));
}

TEST_F(AuthPreferencesTest, ClearSessionStillClearsTheOrganisationWhenTheSecureStoreFails) {
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(QString("1005"), 5), 5);
    secure.failEverything = true;
    EXPECT_NO_THROW(AuthPreferences::clearSession());
    EXPECT_TRUE(debugLines.contains("AuthPreferences.clearSession: falha ao limpar: disco protegido indisponível"));
    EXPECT_FALSE(OrganizacaoUnidadePreferences::load().has_value());
    EXPECT_FALSE(prefs.inner.contains("org_unidade_contexto_v1"));
}

TEST_F(AuthPreferencesTest, FailingBackupDoesNotStopTheSecureWrite) {
    AuthPreferences::getCodigoCliente();
    prefs.failing = true;
    AuthPreferences::saveCodigoCliente(QString("1005"));
    EXPECT_EQ(secure.values.value("auth_codigo_cliente"), "1005");
    EXPECT_EQ(debugLines, QStringList{"AuthPreferences._writePrefsBackup: preferências indisponíveis"});
}

// ---- tenant code --------------------------------------------------------------

TEST_F(AuthPreferencesTest, TenantDisplayCodeFollowsTheCurrentUnitOutsideTheConsolidatedView) {
    AuthPreferences::saveCodigoCliente(QString(" 1005 "));

    // No organisation context: the stored code, trimmed.
    EXPECT_EQ(AuthPreferences::resolveTenantDisplayCode(), QString("1005"));

    OrganizacaoContexto consolidado = OrganizacaoContexto::fromJson(
        QJsonObject{{"modo_consolidado", true}, {"unidade_atual", QJsonObject{{"tenant_id", 12}}}});
    OrganizacaoUnidadePreferences::saveContexto(consolidado, std::nullopt);
    EXPECT_EQ(AuthPreferences::resolveTenantDisplayCode(), QString("1005"));
    EXPECT_EQ(secure.values.value("auth_codigo_cliente"), " 1005 ");

    OrganizacaoContexto filial = OrganizacaoContexto::fromJson(
        QJsonObject{{"unidade_atual", QJsonObject{{"tenant_id", 12}, {"tipo_unidade", "FILIAL"}}}});
    OrganizacaoUnidadePreferences::saveContexto(filial, std::nullopt);
    EXPECT_EQ(AuthPreferences::resolveTenantDisplayCode(), QString("1012"));
    EXPECT_EQ(secure.values.value("auth_codigo_cliente"), "1012");
    EXPECT_EQ(backup("auth_codigo_cliente_v2"), QVariant("1012"));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), QString("1012"));
}

TEST_F(AuthPreferencesTest, TenantDisplayCodeIsNoneWithoutAnyCode) {
    EXPECT_FALSE(AuthPreferences::resolveTenantDisplayCode().has_value());
    AuthPreferences::saveCodigoCliente(QString("   "));
    EXPECT_FALSE(AuthPreferences::resolveTenantDisplayCode().has_value());
    // A unit without a tenant id falls back to the stored code too.
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(std::nullopt, std::nullopt),
                                                std::nullopt);
    AuthPreferences::saveCodigoCliente(QString("1003"));
    EXPECT_EQ(AuthPreferences::resolveTenantDisplayCode(), QString("1003"));
}

TEST(AuthPreferencesLabelTest, DisplayLabelOfTheClientCode) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"1005", "QV-1005"}, {"  qv-1005  ", "QV-1005"}, {"Qv 77", "QV-77"}, {"qv", "QV"},
        {"qv-", "QV-"},      {"QV12", "QV-12"},          {"   ", ""},        {"", ""},
        {"qV-qv-1", "QV-qv-1"}, {"abc", "QV-abc"},
    };
    for (const auto &[code, label] : cases) {
        EXPECT_EQ(AuthPreferences::formatTenantDisplayLabel(code), label) << code.toStdString();
    }
}
