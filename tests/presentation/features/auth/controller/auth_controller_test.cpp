/*
 * Drives the login controller from start-up through login, retry, logout, session expiry and
 * connection changes, against a fake service, a fake internet probe and a fake clock. The fixture
 * puts a recording error reporter into the application scope, and some tests replace the
 * repository too, so what the controller does shows in its state, the stored preferences, the
 * request counts and the recorded reports. Retry tests keep the running login task, wait until its
 * loop sleeps on the clock, then advance the time by hand. Resetting the root scope ends the
 * controller, so it has to happen while the fakes are still alive.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/network/connectivity_diagnostic.h"
#include "core/state/app_scope.h"
#include "infrastructure/auth/auth_repository.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/controller/login_error_reporter.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kGetAuthController = u"GET"_s;
const QString kPost = u"POST"_s;
const QString kLogin = u"/acesso_remoto_login"_s;
const QString kPing = u"/api/ping"_s;
const QString kProbeAuthController = u"/generate_204"_s;
// A local address that refuses connections. Pointing the API base URL here makes the service
// unreachable, while setInternet decides separately whether the internet probe succeeds.
const QString kClosed = u"http://127.0.0.1:9"_s;

// A repository whose answers the test scripts: each call takes the next step.
class ScriptedRepository final : public AuthRepository {
public:
    // One step per expected authenticate call. The queue is read without an emptiness check, so a
    // test must push a step before each login that gets as far as the repository.
    std::deque<std::function<UserAccount()>> steps;
    int calls = 0;
    int logouts = 0;

    // The call is counted and its step removed before the step runs, so an attempt that throws
    // still counts and is not replayed. The exception travels through the returned task to whoever
    // awaits it.
    QCoro::Task<UserAccount> authenticate(std::optional<QString>, QString, QString, std::optional<qint64>,
                                          QString) override {
        ++calls;
        auto step = std::move(steps.front());
        steps.pop_front();
        co_return step();
    }
    QCoro::Task<> logout() override {
        ++logouts;
        // With no co_await in the body, this statement is what makes the function a coroutine, so
        // it can return a finished task.
        co_return;
    }
};

// Uses the same id, login and privilege as loginAnswer(), but leaves the remaining fields at their
// defaults. Tests compare the controller's user with it as a whole.
UserAccount joana() {
    UserAccount user;
    user.userId = 42;
    user.usuarioLogin = u"joana"_s;
    user.privilegio = u"gerente"_s;
    return user;
}

// The answer to a successful login. Its tenant_id 5 agrees with codigo_cliente 1005, as client
// codes are the tenant id plus 1000; tests that change one must change the other.
QJsonObject loginAnswer() {
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"id"_s, 42},
                       {u"usuario"_s, u"joana"_s},
                       {u"nome"_s, u"Joana"_s},
                       {u"sobrenome"_s, u"Prado"_s},
                       {u"privilegio"_s, u"gerente"_s},
                       {u"api_key"_s, u"chave"_s},
                       {u"token"_s, u"sessao"_s},
                       {u"permissoes"_s, QJsonArray{u"nav.caixa"_s}},
                       {u"unidade_atual"_s, QJsonObject{{u"tenant_id"_s, 5}, {u"codigo_cliente"_s, u"1005"_s}}}};
}

struct Report {
    QString error;
    QString funcao;
    QString username;
    QJsonObject extra;
};

// What the controller tells the error reporter.
struct ReporterLog {
    std::vector<std::optional<QString>> usuarios;
    int flushes = 0;
    std::vector<Report> loginReports;
    std::vector<Report> reports;
};

// Writes into a log owned by the fixture and keeps nothing itself, so the records can still be
// read after the scope has destroyed the reporter. The log must outlive it.
class RecordingReporter final : public LoginErrorReporter {
public:
    explicit RecordingReporter(ReporterLog &log) : m_log(log) {}
    void setUsuario(const std::optional<QString> &usuario) override { m_log.usuarios.push_back(usuario); }
    QCoro::Task<> flushPending() override {
        ++m_log.flushes;
        co_return;
    }
    QCoro::Task<> reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                               QJsonObject extra) override {
        m_log.loginReports.push_back({error, funcao, username, extra});
        co_return;
    }
    QCoro::Task<> report(QString error, QString origem, QString tela, QString funcao, QJsonObject extra) override {
        // Packs three arguments into the error field, separated by bars, and leaves username
        // empty. An error "E" from origin "login" and screen "login" is recorded as
        // "E|login|login".
        m_log.reports.push_back({error + u'|' + origem + u'|' + tela, funcao, {}, extra});
        co_return;
    }

private:
    ReporterLog &m_log;
};

class AuthControllerTest : public ConnectivityTestFixture {
protected:
    AuthControllerTest() : ConnectivityTestFixture(u"machine-xyz"_s) {}

    void SetUp() override {
        // A fatal failure in the base set-up would otherwise return from that function alone; the
        // macro makes this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        // Offline is the starting point for each test: once the service cannot be reached, the
        // diagnosis is "no internet", which the controller retries. Tests that need the other
        // diagnosis call setInternet(true).
        setInternet(false);
        service.on(kGetAuthController, u"/user_management/users"_s, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));

        // Registered before a test body first asks for the controller, so the controller meets the
        // recording reporter from its first call.
        AppScope::root().overrideInstance<LoginErrorReporter>(std::make_shared<RecordingReporter>(log));
    }

    // The controller and a retry loop still running go before the fake services.
    void TearDown() override { AppScope::resetRoot(); }

    AuthController &controller() { return AppScope::root().get<AuthController>(); }

    // Counts internet probes. The tests use it as an attempt counter, since each attempt that
    // finds the service unreachable makes one probe.
    int probes() const { return internet.count(kGetAuthController, kProbeAuthController); }

    // Waits until the loop sleeps (one wait is scheduled on the fake clock).
    bool sleeping() {
        // Check this before advancing the clock, so that the wait to be released already exists.
        // Exactly one pending wait also shows that no second loop is running.
        return waitUntil([this] { return clock.pendingCount() == 1; });
    }

    // Passes user, machine and client code with surrounding blanks on purpose; the tests expect
    // them trimmed in requests and reports. It forwards the controller's task without awaiting it,
    // so the caller decides between running it to the end and holding it while the clock moves.
    QCoro::Task<> loginJoana(LoginOptions options = {}) {
        return controller().loginWithRetry(u"  joana "_s, u"s3nha"_s, u" machine-xyz "_s, u" 1005 "_s, options);
    }

    FakeClock clock;
    // Declared after the clock it points to, so it is destroyed first. In the same way log comes
    // before the references below, which are bound to its fields.
    ScopedClock scopedClock{&clock};
    ReporterLog log;
    std::vector<std::optional<QString>> &usuarios = log.usuarios;
    int &flushes = log.flushes;
    std::vector<Report> &loginReports = log.loginReports;
    std::vector<Report> &reports = log.reports;
};

}  // namespace

// A stored session token does not log the user in: bootstrap ends unauthenticated and sends no
// login request. The stored client code is still used, so 1012 selects tenant 12 for the Pix
// cache.
TEST_F(AuthControllerTest, BootstrapEndsLoggedOutOnceWhateverIsStored) {
    AuthPreferences::saveSessionToken(u"sessao-antiga"_s, std::nullopt);
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    AuthController &auth = controller();
    EXPECT_EQ(auth.state().status, AuthStatus::unknown);
    EXPECT_EQ(toString(auth.state().status), u"AuthStatus.unknown"_s);

    runTask(auth.bootstrap());
    // Compares the whole state with a default one that differs in status, so a leftover user,
    // message or loading flag would fail here too.
    EXPECT_EQ(auth.state(), AuthState{}.copyWith({.status = AuthStatus::unauthenticated}));
    EXPECT_EQ(PixTxidCache::tenantCode(), 12);

    // Created after the first bootstrap so that it counts just the second one, which must not
    // notify listeners again.
    QSignalSpy changes(&auth, &NotifierBase::changed);
    runTask(auth.bootstrap());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(auth.state().status, AuthStatus::unauthenticated);
    EXPECT_TRUE(service.requestsTo(kLogin).isEmpty());
}

TEST_F(AuthControllerTest, LoginSendsTheTenantAndPublishesTheSession) {
    service.on(kPost, kLogin, FakeReply::json(loginAnswer()));
    AuthPreferences::saveCodigoCliente(u"1005"_s);

    runTask(loginJoana());

    ASSERT_EQ(service.count(kPost, kLogin), 1);
    const QJsonObject body = service.requestsTo(kLogin).first().json().toObject();
    EXPECT_EQ(body.value(u"usuario"_s), u"joana"_s);
    EXPECT_EQ(body.value(u"senha"_s), u"s3nha"_s);
    EXPECT_EQ(body.value(u"client_app"_s), u"erp"_s);
    EXPECT_EQ(body.value(u"machine_id"_s), u"machine-xyz"_s);
    // The tenant is worked out from the client code argument: " 1005 " is trimmed and 1005 - 1000
    // gives 5.
    EXPECT_EQ(body.value(u"tenant_id"_s).toInteger(), 5);

    const AuthState &state = controller().state();
    EXPECT_EQ(state.status, AuthStatus::authenticated);
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(state.errorMessage, std::nullopt);
    ASSERT_TRUE(state.user);
    EXPECT_EQ(state.user->usuarioLogin, u"joana"_s);
    EXPECT_EQ(state.user->fullName, u"Joana Prado"_s);
    EXPECT_EQ(state.user->permissoes, QStringList{u"nav.caixa"_s});

    EXPECT_EQ(AuthPreferences::getSessionToken(), u"sessao"_s);
    EXPECT_EQ(AuthPreferences::getApiKey(), u"chave"_s);
    EXPECT_EQ(AuthPreferences::getUserId(), 42);
    EXPECT_TRUE(permissionServiceProvider().has(u"nav.caixa"_s));
    EXPECT_EQ(PixTxidCache::tenantCode(), 5);
    // The reporter learns the user once per login, and pending reports are flushed once.
    ASSERT_EQ(usuarios.size(), 1u);
    EXPECT_EQ(usuarios.front(), u"joana"_s);
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(loginReports.empty());
}

TEST_F(AuthControllerTest, TenantIdComesFromTheClientCode) {
    struct Case {
        const char *code;
        std::optional<qint64> tenant;
    };
    // The result is the code minus 1000 and must be positive: 2000 gives 1000, while 1000 gives 0
    // and so no tenant. Blanks around the digits are accepted, but signs, decimals and exponents
    // are refused even where they would form a valid number.
    const Case cases[] = {{"1005", 5},           {" 1005 ", 5},          {"2000", 1000},       {"1000", std::nullopt},
                          {"abc", std::nullopt}, {"", std::nullopt},     {"+1005", std::nullopt},
                          {"10.05e3", std::nullopt}, {"-1005", std::nullopt}};
    for (const Case &c : cases) {
        EXPECT_EQ(AuthController::tenantIdForClientCode(QString::fromLatin1(c.code)), c.tenant) << c.code;
    }

    service.on(kPost, kLogin, FakeReply::json(loginAnswer()));
    runTask(controller().loginWithRetry(u"joana"_s, u"s3nha"_s, u"m"_s, std::nullopt));
    // Without a client code the key is left out of the request altogether, not sent as null or
    // zero.
    EXPECT_FALSE(service.requestsTo(kLogin).first().json().toObject().contains(u"tenant_id"_s));
}

// The cases run one after another on the same controller, so a refused input must also leave it
// ready for the next call. The device error needs both a blank machine and no client code.
TEST_F(AuthControllerTest, MissingInputStopsBeforeAnyTraffic) {
    struct Case {
        const char *what;
        QString username, password, machine;
        std::optional<QString> code;
        QString error;
    };
    const Case cases[] = {
        {"empty password", u"joana"_s, QString(), u"m"_s, u"1005"_s, AuthController::kMissingCredentials},
        {"blank user", u"   "_s, u"x"_s, u"m"_s, u"1005"_s, AuthController::kMissingCredentials},
        {"no machine and no code", u"joana"_s, u"x"_s, u"  "_s, std::nullopt, AuthController::kUnknownDevice},
    };
    for (const Case &c : cases) {
        runTask(controller().loginWithRetry(c.username, c.password, c.machine, c.code));
        const AuthState &state = controller().state();
        EXPECT_EQ(state.errorMessage, c.error) << c.what;
        EXPECT_EQ(state.status, AuthStatus::unauthenticated) << c.what;
        EXPECT_FALSE(state.isLoading) << c.what;
    }
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(probes(), 0);
}

// Attempts start at 0 s, 1 s and so on up to 9 s. After the tenth wait the time stands at 10 s,
// and the loop pauses instead of probing an eleventh time.
TEST_F(AuthControllerTest, UnreachableServiceIsRetriedOneSecondApartThenPausesFiveSeconds) {
    setApiBaseUrlOverride(kClosed);  // the service refuses connections, the internet is down too
    QCoro::Task<> running = loginJoana();

    for (int attempt = 1; attempt <= 10; ++attempt) {
        // Waits for the probe first and the sleep second: the probe shows that this attempt took
        // place, the sleep that its result is already published in the state.
        ASSERT_TRUE(waitUntil([&] { return probes() == attempt; })) << "attempt " << attempt;
        ASSERT_TRUE(sleeping());
        const AuthState &state = controller().state();
        EXPECT_TRUE(state.isLoading);
        EXPECT_EQ(state.errorMessage, ConnectivityDiagnosticResult::noInternet().message());
        clock.advance(1s);
    }
    // Ten seconds of attempts: the pause.
    ASSERT_TRUE(sleeping());
    EXPECT_EQ(probes(), 10);
    // During the long pause the loading flag is off, although the login task is still running and
    // will try again by itself.
    EXPECT_FALSE(controller().state().isLoading);
    EXPECT_EQ(controller().state().errorMessage, u"Servidor indisponível. Nova tentativa em 5s..."_s);
    // Each failed attempt adds a login report, ten in all, while the end of the cycle adds a
    // single general report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().error, u"Servidor indisponivel durante tentativas de login.|login|login"_s);
    EXPECT_EQ(reports.front().funcao, u"retry_exhausted"_s);
    EXPECT_EQ(reports.front().extra, (QJsonObject{{u"username"_s, u"joana"_s}}));
    ASSERT_EQ(loginReports.size(), 10u);
    EXPECT_EQ(loginReports.front().funcao, u"precheck"_s);
    EXPECT_EQ(loginReports.front().username, u"joana"_s);
    EXPECT_EQ(loginReports.front().extra, (QJsonObject{{u"kind"_s, u"noInternet"_s}}));

    clock.advance(4999ms);
    // Lets the loop react if it had woken early; without this the unchanged probe count would
    // prove nothing. One millisecond of the five seconds is still left.
    pumpEvents();
    EXPECT_EQ(probes(), 10);

    // The service is back when the next cycle starts.
    setApiBaseUrlOverride(service.baseUrl());
    // The reply has to be in place before the last millisecond passes, because that advance starts
    // the next attempt.
    service.on(kPost, kLogin, FakeReply::json(loginAnswer()));
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    EXPECT_EQ(controller().state().status, AuthStatus::authenticated);
    EXPECT_FALSE(controller().state().isLoading);
    EXPECT_EQ(service.count(kPost, kLogin), 1);
}

TEST_F(AuthControllerTest, ASecondLoginWhileOneRunsChangesNothing) {
    setApiBaseUrlOverride(kClosed);
    QCoro::Task<> first = loginJoana();
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }));
    ASSERT_TRUE(sleeping());
    // A copy, so that the later comparison is with the earlier state and not with the controller's
    // current one.
    const AuthState before = controller().state();

    QCoro::Task<> second = loginJoana();
    // The second call returns an already finished task: it neither joins the first login nor waits
    // for it.
    EXPECT_TRUE(second.isReady());
    pumpEvents();
    EXPECT_EQ(controller().state(), before);
    EXPECT_EQ(probes(), 1);

    // The first login retries while its controller lives: closing the controller
    // ends it at its next wake-up, so no task is left waiting on the clock.
    AppScope::resetRoot();
    EXPECT_TRUE(waitUntil([&] {
        // Advances on each poll, and by more than either the one-second wait or the five-second
        // pause, so the loop wakes whichever one it is in.
        clock.advance(10s);
        return first.isReady();
    }));
}

// runTask is enough here because nothing advances the clock: a login that chose to retry would
// sleep and never finish.
TEST_F(AuthControllerTest, PermanentFailuresStopAtOnce) {
    // A refused password.
    service.on(kPost, kLogin, FakeReply::json(QJsonObject{{u"success"_s, false}}));
    runTask(loginJoana());
    AuthState state = controller().state();
    EXPECT_EQ(state.errorMessage, u"Usuário ou senha inválidos."_s);
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(state.status, AuthStatus::unauthenticated);
    EXPECT_EQ(service.count(kPost, kLogin), 1);
    EXPECT_TRUE(loginReports.empty());  // a refusal is no connection failure

    // The internet works but the service does not answer: one attempt.
    setInternet(true);
    setApiBaseUrlOverride(kClosed);
    runTask(loginJoana());
    // The state was copied above, so it has to be read again after the second login.
    state = controller().state();
    EXPECT_EQ(state.errorMessage,
              ConnectivityDiagnosticResult::serverUnavailable(ConnectivityDiagnostic::hostLabel()).message());
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(clock.pendingCount(), 0);
    ASSERT_EQ(loginReports.size(), 1u);
    EXPECT_EQ(loginReports.front().extra, (QJsonObject{{u"kind"_s, u"serverUnavailable"_s}}));
}

// The service address stays reachable, so the check before the login passes and the failures come
// from the repository. That is why the report names "authenticate" and not "precheck".
TEST_F(AuthControllerTest, RetryDependsOnTheFailureText) {
    auto repository = std::make_shared<ScriptedRepository>();
    AppScope::root().overrideInstance<AuthRepository>(repository);
    // The explicit return type is needed: a lambda that just throws would be deduced as returning
    // void and would not fit the step's function type.
    repository->steps.push_back([]() -> UserAccount { throw AuthFailure(u"Falha de Conexão com o servidor"_s); });
    repository->steps.push_back([] { return joana(); });

    QCoro::Task<> running = loginJoana();
    ASSERT_TRUE(waitUntil([&] { return repository->calls == 1; }));
    ASSERT_TRUE(sleeping());
    EXPECT_TRUE(controller().state().isLoading);
    EXPECT_EQ(controller().state().errorMessage, u"Falha de Conexão com o servidor"_s);
    ASSERT_EQ(loginReports.size(), 1u);
    EXPECT_EQ(loginReports.front().funcao, u"authenticate"_s);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    EXPECT_EQ(controller().state().user, joana());

    // Other failures are permanent; a failure that is no refusal gets the generic text.
    struct Case {
        const char *what;
        std::function<UserAccount()> step;
        QString error;
    };
    const Case cases[] = {
        {"wrong password", []() -> UserAccount { throw AuthFailure(u"Usuário ou senha inválidos."_s); },
         u"Usuário ou senha inválidos."_s},
        {"unexpected failure", []() -> UserAccount { throw std::runtime_error("boom"); },
         u"Não foi possível realizar o login. Tente novamente."_s},
    };
    for (const Case &c : cases) {
        // Logging out first clears the user or message left by the previous round, so the state
        // checked below comes from this case's login.
        runTask(controller().logout());
        const int before = repository->calls;
        repository->steps.push_back(c.step);
        runTask(loginJoana());
        EXPECT_EQ(repository->calls, before + 1) << c.what;
        EXPECT_EQ(controller().state().errorMessage, c.error) << c.what;
        EXPECT_FALSE(controller().state().isLoading) << c.what;
        EXPECT_EQ(clock.pendingCount(), 0) << c.what;
    }
    // The report carries the text without accents, while the state shows the accented one. The
    // check relies on the unexpected failure being the last case.
    EXPECT_EQ(loginReports.back().error, u"Nao foi possivel realizar o login. Tente novamente."_s);
}

TEST_F(AuthControllerTest, WithoutRetryOneAttemptOnly) {
    auto repository = std::make_shared<ScriptedRepository>();
    AppScope::root().overrideInstance<AuthRepository>(repository);
    repository->steps.push_back([]() -> UserAccount { throw AuthFailure(u"Erro de rede"_s); });

    runTask(loginJoana({.clientApp = u"coletas"_s, .enableRetry = false}));
    EXPECT_EQ(repository->calls, 1);
    EXPECT_FALSE(controller().state().isLoading);
    EXPECT_EQ(controller().state().errorMessage, u"Erro de rede"_s);
    EXPECT_EQ(clock.pendingCount(), 0);

    // Without internet the attempt is not repeated either.
    setApiBaseUrlOverride(kClosed);
    runTask(loginJoana({.enableRetry = false}));
    EXPECT_EQ(probes(), 1);
    EXPECT_FALSE(controller().state().isLoading);
}

// The task is held by the test and outlives the controller, so the loop must notice on waking that
// its controller is gone. Twenty seconds is well past the one-second wait.
TEST_F(AuthControllerTest, LoopStopsWhenTheControllerGoes) {
    setApiBaseUrlOverride(kClosed);
    QCoro::Task<> running = loginJoana();
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }));
    ASSERT_TRUE(sleeping());

    AppScope::resetRoot();
    clock.advance(20s);
    // The loop ends at its wake-up; a loop that went on would be probing again instead.
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    EXPECT_EQ(probes(), 1);
}

namespace {

// An entry of the login's session scope that tells when it is destroyed.
struct SessionProbe {
    // Ties the probe to the login session, so that logout destroys it even though the test
    // registers it through the root scope.
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    explicit SessionProbe(bool *destroyed) : destroyed(destroyed) {}
    ~SessionProbe() { *destroyed = true; }
    // Points to a variable in the test body, which must still exist when the probe is destroyed.
    bool *destroyed;
};

}  // namespace

TEST_F(AuthControllerTest, LogoutDestroysTheSessionAndTheNextLoginOfAnotherTenantStartsClean) {
    service.on(kPost, kLogin, FakeReply::json(loginAnswer()));
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    runTask(loginJoana());
    ASSERT_EQ(controller().state().status, AuthStatus::authenticated);
    EXPECT_EQ(PixTxidCache::tenantCode(), 5);
    EXPECT_TRUE(permissionServiceProvider().has(u"nav.caixa"_s));
    bool destroyed = false;
    // Needs the session opened by the login above. The scope receives the sole shared pointer, so
    // the flag turns true as soon as the scope lets go of the probe.
    AppScope::root().overrideInstance<SessionProbe>(std::make_shared<SessionProbe>(&destroyed));

    runTask(controller().logout());
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(AppScope::root().hasSession());
    EXPECT_FALSE(PixTxidCache::isLoaded());

    // Another user of another tenant: nothing of the first one is left.
    QJsonObject answer = loginAnswer();
    answer[u"usuario"_s] = u"marcos"_s;
    answer[u"permissoes"_s] = QJsonArray{u"nav.pedidos"_s};
    answer[u"unidade_atual"_s] = QJsonObject{{u"tenant_id"_s, 7}, {u"codigo_cliente"_s, u"1007"_s}};
    service.on(kPost, kLogin, FakeReply::json(answer));
    AuthPreferences::saveCodigoCliente(u"1007"_s);
    runTask(controller().loginWithRetry(u"marcos"_s, u"outra"_s, u"machine-xyz"_s, u"1007"_s));
    ASSERT_EQ(controller().state().status, AuthStatus::authenticated);
    EXPECT_EQ(PixTxidCache::tenantCode(), 7);
    // Compares the full list of codes, so a permission left over from the first user would fail
    // the test even though the new one is present.
    EXPECT_EQ(permissionServiceProvider().grantedCodes(), QStringList{u"nav.pedidos"_s});
    EXPECT_EQ(AppScope::root().find<SessionProbe>(), nullptr);
}

// Logout drops the session token, user id, organisation unit and permissions, but keeps the
// remembered credentials, the client code and the API key.
TEST_F(AuthControllerTest, LogoutKeepsTheRememberedLoginAndClearsTheSession) {
    service.on(kPost, kLogin, FakeReply::json(loginAnswer()));
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    AuthPreferences::saveCredentials(u"joana"_s, u"s3nha"_s);
    AuthPreferences::setRememberMe(true);
    runTask(loginJoana());
    ASSERT_EQ(controller().state().status, AuthStatus::authenticated);
    // Makes sure the login stored a unit; otherwise finding none after logout would say nothing.
    ASSERT_TRUE(OrganizacaoUnidadePreferences::load());

    runTask(controller().logout());

    EXPECT_EQ(controller().state(), AuthState{}.copyWith({.status = AuthStatus::unauthenticated}));
    EXPECT_EQ(AuthPreferences::getSessionToken(), std::nullopt);
    EXPECT_EQ(AuthPreferences::getUserId(), std::nullopt);
    EXPECT_EQ(OrganizacaoUnidadePreferences::load(), std::nullopt);
    EXPECT_FALSE(permissionServiceProvider().loaded());
    // Logout also tells the reporter that there is no user any more.
    EXPECT_EQ(usuarios.back(), std::nullopt);

    restartState();  // read back from the stores
    const AuthStoredCredentials remembered = AuthPreferences::load();
    EXPECT_TRUE(remembered.remember);
    EXPECT_EQ(remembered.username, u"joana"_s);
    EXPECT_EQ(remembered.password, u"s3nha"_s);
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1005"_s);
    EXPECT_EQ(AuthPreferences::getApiKey(), u"chave"_s);
    EXPECT_EQ(AuthPreferences::getSessionToken(), std::nullopt);
}

TEST_F(AuthControllerTest, SessionExpiryEndsOnlyARunningSession) {
    auto repository = std::make_shared<ScriptedRepository>();
    AppScope::root().overrideInstance<AuthRepository>(repository);

    // Logged out with an earlier message: nothing changes.
    repository->steps.push_back([]() -> UserAccount { throw AuthFailure(u"Usuário ou senha inválidos."_s); });
    runTask(loginJoana());
    const AuthState refused = controller().state();
    runTask(controller().sessionExpired());
    EXPECT_EQ(controller().state(), refused);
    EXPECT_EQ(repository->logouts, 0);

    // The scripted repository replaces the one that would store permissions and token, so the step
    // does it itself. Without this, expiry would have nothing to clear.
    repository->steps.push_back([] {
        permissionServiceProvider().setFromLogin(false, {u"nav.caixa"_s}, true, u"gerente"_s);
        AuthPreferences::saveSessionToken(u"sessao"_s, std::nullopt);
        return joana();
    });
    runTask(loginJoana());
    ASSERT_EQ(controller().state().status, AuthStatus::authenticated);
    // Sets the unstable-connection fields while logged in, so the comparison below also shows that
    // expiry resets them.
    runTask(controller().connectionUnstable());

    runTask(controller().sessionExpired());
    AuthState expected;
    expected.status = AuthStatus::unauthenticated;
    expected.errorMessage = u"Sessão expirada. Por favor faça login novamente."_s;
    EXPECT_EQ(controller().state(), expected);
    EXPECT_EQ(repository->logouts, 1);
    EXPECT_EQ(AuthPreferences::getSessionToken(), std::nullopt);
    EXPECT_FALSE(permissionServiceProvider().loaded());
    EXPECT_EQ(usuarios.back(), std::nullopt);
}

TEST_F(AuthControllerTest, ConnectionFlagsFollowTheHooks) {
    AuthController &auth = controller();
    runTask(auth.bootstrap());
    // Attached after bootstrap so that its state change is not counted.
    QSignalSpy changes(&auth, &NotifierBase::changed);

    auth.connectionRecovered();  // nothing to recover
    EXPECT_EQ(changes.count(), 0);

    runTask(auth.connectionUnstable());
    EXPECT_TRUE(auth.state().isConnectionUnstable);
    EXPECT_EQ(auth.state().connectionTitle, u"Conexao instavel"_s);
    EXPECT_EQ(auth.state().connectionMessage,
              u"A internet oscilou. Voce pode continuar a operacao; algumas buscas podem demorar."_s);
    // Unstable is a milder condition than lost: the kind stays ok and the user may go on working.
    EXPECT_EQ(auth.state().connectionKind, ConnectivityKind::ok);

    setApiBaseUrlOverride(kClosed);
    runTask(auth.connectionLost());
    const ConnectivityDiagnosticResult offline = ConnectivityDiagnosticResult::noInternet();
    EXPECT_TRUE(auth.state().isConnectionDegraded);
    EXPECT_FALSE(auth.state().isConnectionUnstable);
    EXPECT_EQ(auth.state().connectionTitle, offline.title());
    EXPECT_EQ(auth.state().connectionMessage, offline.message());
    EXPECT_EQ(auth.state().connectionKind, ConnectivityKind::noInternet);

    // Degraded outranks unstable: a later unstable signal must not replace the overlay or its
    // texts.
    const AuthState degraded = auth.state();
    runTask(auth.connectionUnstable());
    EXPECT_EQ(auth.state(), degraded);

    // Retrying while the service is still down keeps the overlay, with fresh texts.
    setInternet(true);
    EXPECT_FALSE(runTask(auth.retryConnection()));
    EXPECT_TRUE(auth.state().isConnectionDegraded);
    EXPECT_EQ(auth.state().connectionKind, ConnectivityKind::serverUnavailable);

    setApiBaseUrlOverride(service.baseUrl());
    EXPECT_TRUE(runTask(auth.retryConnection()));
    // A successful retry clears the flag, title, message and kind together and leaves the login
    // status as it was.
    EXPECT_EQ(auth.state(), AuthState{}.copyWith({.status = AuthStatus::unauthenticated}));

    // A lost request whose check finds the service answering is no lost
    // connection: the state goes back to normal, not to degraded with the
    // texts of a connection that works.
    runTask(auth.connectionUnstable());
    runTask(auth.connectionLost());
    EXPECT_EQ(auth.state(), AuthState{}.copyWith({.status = AuthStatus::unauthenticated}));
}

// A field left out of the changes keeps its value, so emptying an optional one needs a flag of its
// own.
TEST(AuthStateTest, CopyWithReplacesKeepsAndClears) {
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = UserAccount{};
    state.errorMessage = u"antes"_s;
    state.connectionTitle = u"t"_s;
    state.connectionKind = ConnectivityKind::noInternet;

    const AuthState kept = state.copyWith({.isLoading = true});
    EXPECT_TRUE(kept.isLoading);
    EXPECT_TRUE(kept.user);
    EXPECT_EQ(kept.errorMessage, u"antes"_s);

    const AuthState cleared = state.copyWith({.errorMessage = u"novo"_s,
                                              .connectionTitle = u"x"_s,
                                              .setUser = true,
                                              .clearError = true,
                                              .clearConnectionTitle = true,
                                              .clearConnectionKind = true});
    EXPECT_FALSE(cleared.user);
    EXPECT_EQ(cleared.errorMessage, std::nullopt);  // clearing wins
    EXPECT_EQ(cleared.connectionTitle, std::nullopt);
    EXPECT_EQ(cleared.connectionKind, std::nullopt);
    EXPECT_EQ(cleared.status, AuthStatus::authenticated);
    EXPECT_EQ(toString(AuthStatus::unauthenticated), u"AuthStatus.unauthenticated"_s);
}
