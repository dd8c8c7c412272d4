/*
 * Runs logins, logouts and connection checks as coroutines and publishes each outcome as a new
 * AuthState. A login passes through two nested loops in loginWithRetry; each round calls
 * attemptLoginOnce, which diagnoses the connection, opens a session scope and authenticates, and
 * whose AttemptResult decides whether to go on. Logout and session expiry both clear the rights,
 * close the session scope and publish a fresh logged-out state. Because the controller may be
 * destroyed while a coroutine waits, code after a wait has to check for that before it publishes.
 * Error reports run beside the login and cannot make it fail.
 */
#include "presentation/features/auth/controller/auth_controller.h"

#include "core/async/guarded.h"
#include "core/clock/clock.h"
#include "core/network/connectivity_diagnostic.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "infrastructure/auth/auth_repository.h"
#include "presentation/features/auth/controller/login_error_reporter.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QPointer>
#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace qv {
namespace {

// An attempt may start only while less than 10 s of the window have passed. If attempts failed
// instantly, they would start at 0, 1, ... 9 s, so ten in all; at 10 s the test 10000 < 10000
// fails and the 5 s pause follows. Slow attempts make it fewer, and one that has started is not
// cut off.
constexpr qint64 kAttemptWindowMs = 10'000;
constexpr auto kAttemptSpacing = 1s;
constexpr auto kPauseAfterWindow = 5s;

// Gives the text stored under "kind" in the precheck report. The switch has no default, so a
// compiler can warn when a new kind lacks a case; until then such a kind yields a null string.
QString kindName(ConnectivityKind kind) {
    switch (kind) {
    case ConnectivityKind::ok:
        return u"ok"_s;
    case ConnectivityKind::noInternet:
        return u"noInternet"_s;
    case ConnectivityKind::serverUnavailable:
        return u"serverUnavailable"_s;
    }
    return {};
}

// Runs a report in the background; a failing report never reaches the login.
QCoro::Task<> swallow(QCoro::Task<> task) {
    // The wait has to stand inside the try: an exception of a coroutine comes out where its task
    // is awaited. The task is taken by value, so this frame owns it while it runs.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// Takes a function rather than a task because start() may itself throw before there is a task for
// swallow to guard. The task returned by swallow is dropped on purpose: a QCoro task starts at
// once and runs on without its handle. Since start is called before this function returns, callers
// may capture locals by reference.
void sendInBackground(const std::function<QCoro::Task<>()> &start) {
    try {
        swallow(start());
    } catch (...) {
    }
}

// Keeps a throwing reporter from interrupting the caller: in logout() the exception would
// otherwise skip the repository's logout, and in sessionExpired() the clearing of the rights.
void setReporterUser(LoginErrorReporter &reporter, const std::optional<QString> &usuario) {
    try {
        reporter.setUsuario(usuario);
    } catch (...) {
    }
}

void reportLoginConnectionFailure(LoginErrorReporter &reporter, const QString &error, const QString &funcao,
                                  const QString &username, const QJsonObject &extra = {}) {
    sendInBackground([&] { return reporter.reportLoginConnectionFailure(error, funcao, username, extra); });
}

}  // namespace

// The delegated constructor leaves m_scope null, so it is set afterwards; without it scope() would
// fall back to the root scope and sessions would be opened there.
AuthController::AuthController(AppScope &scope)
    : AuthController(authenticateUserProvider(scope), authRepositoryProvider(scope)) {
    m_scope = &scope;
}

// Only references to the two collaborators are kept, so both must outlive the controller.
AuthController::AuthController(AuthenticateUser &authenticate, AuthRepository &repository, QObject *parent)
    : Notifier<AuthState>(AuthState{}, parent), m_authenticate(authenticate), m_repository(repository) {}

AuthController::~AuthController() = default;

// Applies the change to the state as it is now, not to an earlier copy, so fields the change
// leaves out keep what other coroutines published in the meantime.
void AuthController::publish(const AuthStateChange &change) { setState(state().copyWith(change)); }

AppScope &AuthController::scope() const { return m_scope ? *m_scope : AppScope::root(); }

LoginErrorReporter &AuthController::errorReporter() const { return scope().get<LoginErrorReporter>(); }

// "1001" gives 1 and " 1234 " gives 234, while "1000", "abc" and an empty code give none. The
// digits-only pattern also turns away a sign, which toLongLong would accept; a number too long for
// 64 bits passes the pattern but leaves ok false.
std::optional<qint64> AuthController::tenantIdForClientCode(const QString &codigoCliente) {
    static const QRegularExpression wholeNumber(u"^[0-9]+$"_s);
    const QString code = codigoCliente.trimmed();
    if (!wholeNumber.match(code).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = code.toLongLong(&ok);
    if (!ok || value <= 1000) {
        return std::nullopt;
    }
    return value - 1000;
}

// Judges by fragments of the lower-cased message, so "conex" finds "Conexao" as well as "conexão".
// The wording of a refusal therefore decides whether the login is tried again; an empty message
// counts as final.
bool AuthController::isRetryableError(const QString &message) {
    if (message.isEmpty()) {
        return false;
    }
    const QString lower = message.toLower();
    for (const char16_t *word : {u"rede", u"network", u"conex", u"socket", u"timeout"}) {
        if (lower.contains(QString::fromUtf16(word))) {
            return true;
        }
    }
    return false;
}

QCoro::Task<> AuthController::bootstrap() {
    // The status leaves unknown in the publish below, before the first wait, so a second call
    // returns here even while the first is still loading.
    if (state().status != AuthStatus::unknown) {
        co_return;
    }
    publish({.status = AuthStatus::unauthenticated, .isLoading = false, .setUser = true, .clearError = true});
    // Each step has its own try, so a machine id that cannot be resolved does not keep the PIX
    // data from loading.
    try {
        co_await resolveMachineId();
    } catch (...) {
    }
    try {
        co_await PixTxidCache::ensureLoaded();
    } catch (...) {
    }
}

// The texts are taken by value because the coroutine outlives the calling expression; a reference
// could dangle after the first wait. The inner loop tries for one window, the outer one pauses and
// opens the next, without a limit on the number of windows.
QCoro::Task<> AuthController::loginWithRetry(QString username, QString password, QString machineId,
                                             std::optional<QString> codigoCliente, LoginOptions options) {
    const QString user = username.trimmed();
    const QString machine = machineId.trimmed();
    const QString code = codigoCliente ? codigoCliente->trimmed() : QString();
    const std::optional<qint64> tenantId = tenantIdForClientCode(code);

    // A login already running is never joined by a second loop, not even
    // through a call with an empty field (which would otherwise clear the
    // loading flag while the first loop goes on).
    if (state().isLoading) {
        co_return;
    }
    // The user name is tested after trimming, the password as typed, since blanks may belong to
    // it.
    if (user.isEmpty() || password.isEmpty()) {
        publish({.status = AuthStatus::unauthenticated,
                 .isLoading = false,
                 .errorMessage = kMissingCredentials,
                 .setUser = true});
        co_return;
    }
    // One of the two identifications is enough: a device without a machine id can still log in
    // with a client code.
    if (machine.isEmpty() && code.isEmpty()) {
        publish({.status = AuthStatus::unauthenticated,
                 .isLoading = false,
                 .errorMessage = kUnknownDevice,
                 .setUser = true});
        co_return;
    }
    // Setting isLoading before the first wait is what makes the check at the top turn away a
    // second call.
    AuthState next = state().copyWith({.status = AuthStatus::unauthenticated, .isLoading = true, .clearError = true});
    bool finished = false;
    while (!finished) {
        setState(next);

        const qint64 started = Clock::current().nowMs();
        // Stays true only when the time test ends the inner loop, that is, when each attempt of
        // the window failed in a retryable way. The other ways out of the loop set it to false.
        bool exhausted = true;
        while (Clock::current().nowMs() - started < kAttemptWindowMs) {
            const std::optional<AttemptResult> result = co_await guarded(
                this, attemptLoginOnce(user, password, machine, tenantId, options.clientApp, options.enableRetry));
            // No result means the controller must not be touched any more, so the coroutine ends
            // without publishing.
            if (!result) {
                co_return;
            }
            if (*result == AttemptResult::success) {
                exhausted = false;
                break;
            }
            // With retries on, a failed attempt leaves isLoading true for the next one. As no next
            // one follows here, the flag is cleared while the attempt's error message stays.
            if (*result == AttemptResult::permanentFailure || !options.enableRetry) {
                publish({.isLoading = false});
                exhausted = false;
                break;
            }
            const bool spaced = co_await guarded(this, Clock::current().sleep(kAttemptSpacing));
            if (!spaced) {
                co_return;
            }
        }
        if (!exhausted) {
            break;
        }

        publish({.isLoading = false, .errorMessage = kRetryPause});
        {
            QJsonObject extra;
            if (!user.isEmpty()) {
                extra.insert(u"username"_s, user);
            }
            LoginErrorReporter &reporter = errorReporter();
            // The extra data is copied into the function, while the reporter is captured by
            // reference, as it belongs to the container and not to this block.
            sendInBackground([&reporter, extra] {
                return reporter.report(u"Servidor indisponivel durante tentativas de login."_s, u"login"_s,
                                       u"login"_s, u"retry_exhausted"_s, extra);
            });
        }
        const bool paused = co_await guarded(this, Clock::current().sleep(kPauseAfterWindow));
        if (!paused) {
            co_return;
        }
        // Built again from the current state: reusing the earlier copy would bring back connection
        // flags that may have changed during the window and the pause.
        next = state().copyWith({.isLoading = true, .clearError = true});
    }
    publish({.isLoading = false});
}

// Makes one attempt and publishes its outcome; loginWithRetry only reads the result to choose
// between stopping and trying again. enableRetry does not cause a retry here, it only decides
// whether isLoading stays on after a failure.
QCoro::Task<AuthController::AttemptResult> AuthController::attemptLoginOnce(
    QString username, QString password, QString machineId, std::optional<qint64> tenantId,
    std::optional<QString> clientApp, bool enableRetry) {
    // Becomes null when the controller is destroyed, and is tested after each wait before a member
    // is used. The result returned in that case only lets the coroutine finish.
    QPointer<AuthController> self(this);

    const ConnectivityDiagnosticResult diagnosis = co_await ConnectivityDiagnostic::check();
    if (!self) {
        co_return AttemptResult::permanentFailure;
    }
    if (diagnosis.kind() != ConnectivityKind::ok) {
        reportLoginConnectionFailure(errorReporter(), diagnosis.message(), u"precheck"_s, username,
                                     QJsonObject{{u"kind"_s, kindName(diagnosis.kind())}});
        publish({.status = AuthStatus::unauthenticated,
                 .isLoading = enableRetry,
                 .errorMessage = diagnosis.message(),
                 .setUser = true});
        // Only a missing internet connection is worth another attempt at this point; an
        // unavailable server ends the login on the first diagnosis.
        co_return diagnosis.kind() == ConnectivityKind::noInternet ? AttemptResult::retryableFailure
                                                                   : AttemptResult::permanentFailure;
    }

    // Each attempt stores its session into a new, empty session scope.
    scope().beginSession();
    // The try block only records what happened: an account, a refusal with a text for the user, or
    // some other failure. The handling follows below, after the check that the controller still
    // exists.
    std::optional<UserAccount> account;
    std::optional<QString> refusal;
    bool failed = false;
    try {
        account = co_await m_authenticate.call(clientApp, machineId, password, tenantId, username);
    } catch (const AuthFailure &failure) {
        refusal = failure.message();
    } catch (...) {
        failed = true;
    }
    if (!self) {
        co_return AttemptResult::permanentFailure;
    }

    // A fresh state, not a copyWith, so old errors, the loading flag and connection marks all go.
    // It is published before the preferences are written; if a write throws, failed sends the code
    // to the last branch, which publishes the logged-out state again.
    if (account) {
        try {
            AuthState authenticated;
            authenticated.status = AuthStatus::authenticated;
            authenticated.user = *account;
            setState(authenticated);
            if (account->userId > 0) {
                AuthPreferences::saveUserId(account->userId);
            }
            AuthPreferences::saveUserLogin(account->usuarioLogin);
        } catch (...) {
            failed = true;
        }
    }
    // The login already counts at this point, so a failure to load the PIX data is swallowed
    // instead of undoing it.
    if (account && !failed) {
        try {
            co_await PixTxidCache::ensureLoaded();
        } catch (...) {
        }
        if (!self) {
            co_return AttemptResult::success;
        }
        setReporterUser(errorReporter(), account->usuarioLogin);
        LoginErrorReporter &reporter = errorReporter();
        sendInBackground([&reporter] { return reporter.flushPending(); });
        co_return AttemptResult::success;
    }

    // A refusal saying "timeout" is reported as a connection failure and tried again; one about a
    // wrong password matches no fragment, so it is shown, not reported, and ends the login.
    if (refusal) {
        const bool retryable = isRetryableError(*refusal);
        if (retryable) {
            reportLoginConnectionFailure(errorReporter(), *refusal, u"authenticate"_s, username);
        }
        publish({.status = AuthStatus::unauthenticated,
                 .isLoading = enableRetry,
                 .errorMessage = *refusal,
                 .setUser = true});
        co_return retryable ? AttemptResult::retryableFailure : AttemptResult::permanentFailure;
    }

    // Reached when authentication threw something other than AuthFailure, or when storing the
    // login failed. The user sees a general message, and there is no retry.
    reportLoginConnectionFailure(errorReporter(), u"Nao foi possivel realizar o login. Tente novamente."_s,
                                 u"authenticate"_s, username);
    publish({.status = AuthStatus::unauthenticated, .isLoading = enableRetry, .errorMessage = kLoginFailed,
             .setUser = true});
    co_return AttemptResult::permanentFailure;
}

// The first error is kept rather than thrown at once, so that clearing the rights and publishing
// the logged-out state still take place; it is thrown again as the last step.
QCoro::Task<> AuthController::logout() {
    QPointer<AuthController> self(this);
    std::exception_ptr error;
    try {
        AuthPreferences::saveUserId(std::nullopt);
        AuthPreferences::clearSession();
        setReporterUser(errorReporter(), std::nullopt);
        co_await m_repository.logout();
    } catch (...) {
        error = std::current_exception();
    }
    permissionServiceProvider(scope()).clear();
    if (self) {
        scope().endSession();
        AuthState loggedOut;
        loggedOut.status = AuthStatus::unauthenticated;
        setState(loggedOut);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

// Does nothing when already logged out, so a late expiry notice cannot put its message over a
// finished logout. Unlike logout(), it swallows failures, leaves the saved user id alone and tells
// the user why the session ended.
QCoro::Task<> AuthController::sessionExpired() {
    if (state().status == AuthStatus::unauthenticated) {
        co_return;
    }
    QPointer<AuthController> self(this);
    try {
        co_await m_repository.logout();
    } catch (...) {
    }
    try {
        AuthPreferences::clearSession();
    } catch (...) {
    }
    setReporterUser(errorReporter(), std::nullopt);
    permissionServiceProvider(scope()).clear();
    if (!self) {
        co_return;
    }
    scope().endSession();
    AuthState expired;
    expired.status = AuthStatus::unauthenticated;
    expired.errorMessage = kSessionExpired;
    setState(expired);
}

// Checks the connection itself before marking it degraded, so one failed request does not raise
// the alarm.
QCoro::Task<> AuthController::connectionLost() {
    const std::optional<ConnectivityDiagnosticResult> diagnosis = co_await guarded(this, ConnectivityDiagnostic::check());
    if (!diagnosis) {
        co_return;
    }
    // The service answers again by the time it is checked: a lost request,
    // not a lost connection. Nothing to tell, and nothing to block.
    if (diagnosis->kind() == ConnectivityKind::ok) {
        connectionRecovered();
        co_return;
    }
    // Degraded replaces unstable. Together with the early return in connectionUnstable(), this
    // keeps the two flags from being set at the same time.
    publish({.isConnectionDegraded = true,
             .isConnectionUnstable = false,
             .connectionMessage = diagnosis->message(),
             .connectionTitle = diagnosis->title(),
             .connectionKind = diagnosis->kind()});
}

// A degraded connection is the graver state, so a notice of instability must not overwrite its
// message. The kind is ok here because work can go on.
QCoro::Task<> AuthController::connectionUnstable() {
    if (state().isConnectionDegraded) {
        co_return;
    }
    publish({.isConnectionUnstable = true,
             .connectionMessage =
                 u"A internet oscilou. Voce pode continuar a operacao; algumas buscas podem demorar."_s,
             .connectionTitle = u"Conexao instavel"_s,
             .connectionKind = ConnectivityKind::ok});
}

// Returns early when neither flag is set, so frequent calls do not publish a state without need.
void AuthController::connectionRecovered() {
    if (!state().isConnectionDegraded && !state().isConnectionUnstable) {
        return;
    }
    publish({.isConnectionDegraded = false,
             .isConnectionUnstable = false,
             .clearConnectionMessage = true,
             .clearConnectionTitle = true,
             .clearConnectionKind = true});
}

// Uses a QPointer of its own because the caller needs an answer even if the controller is gone;
// the local diagnosis still supplies it. A failed check renews the message, title and kind, which
// may differ from those of the previous check.
QCoro::Task<bool> AuthController::retryConnection() {
    QPointer<AuthController> self(this);
    const ConnectivityDiagnosticResult diagnosis = co_await ConnectivityDiagnostic::check();
    if (!self) {
        co_return diagnosis.kind() == ConnectivityKind::ok;
    }
    if (diagnosis.kind() == ConnectivityKind::ok) {
        connectionRecovered();
        co_return true;
    }
    publish({.isConnectionDegraded = true,
             .isConnectionUnstable = false,
             .connectionMessage = diagnosis.message(),
             .connectionTitle = diagnosis.title(),
             .connectionKind = diagnosis.kind()});
    co_return false;
}

}  // namespace qv
