#pragma once

#include "core/state/notifier.h"
#include "presentation/features/auth/state/auth_state.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;
class AuthRepository;
class AuthenticateUser;
class LoginErrorReporter;

struct LoginOptions {
    std::optional<QString> clientApp;  // none: the yard product ("erp")
    bool enableRetry = true;
};

// Owns the session of the whole application: who is logged in, whether a login
// is running and what went wrong, and whether the connection to the service is
// degraded or unstable. Logins are retried while the service cannot be reached.
// Lives for the whole process in the state container, and opens and closes the
// container's session scope: a new one for each login attempt (the login stores
// the session's values into it), destroyed at logout and at session expiry
// before the logged-out state is published, so no screen of the next session
// sees anything of this one.
class AuthController : public Notifier<AuthState> {
    Q_OBJECT
public:
    explicit AuthController(AppScope &scope);
    AuthController(AuthenticateUser &authenticate, AuthRepository &repository, QObject *parent = nullptr);
    ~AuthController() override;

    // Start-up: ends logged out (a session is never resumed) and warms the
    // machine id and the PIX tenant code. Only the first call does anything.
    QCoro::Task<> bootstrap();

    // Results are read from the state afterwards; never throws.
    QCoro::Task<> loginWithRetry(QString username, QString password, QString machineId,
                                 std::optional<QString> codigoCliente, LoginOptions options = {});

    // Clears the stored session and the rights; the remembered login stays.
    // A failure of a step is passed on after the logged-out state is published.
    QCoro::Task<> logout();

    // Hooks of the service client.
    QCoro::Task<> sessionExpired();
    QCoro::Task<> connectionLost();
    QCoro::Task<> connectionUnstable();
    void connectionRecovered();

    // True when the service answers again.
    QCoro::Task<bool> retryConnection();

    // The tenant id sent with a login: the client code minus 1000 when it is a
    // whole number above 1000.
    static std::optional<qint64> tenantIdForClientCode(const QString &codigoCliente);

    static inline const QString kMissingCredentials = QStringLiteral("Informe usuário e senha.");
    static inline const QString kUnknownDevice =
        QStringLiteral("Não foi possível identificar este aparelho. Feche o app e abra de novo.");
    static inline const QString kLoginFailed = QStringLiteral("Não foi possível realizar o login. Tente novamente.");
    static inline const QString kRetryPause = QStringLiteral("Servidor indisponível. Nova tentativa em 5s...");
    static inline const QString kSessionExpired = QStringLiteral("Sessão expirada. Por favor faça login novamente.");

private:
    enum class AttemptResult { success, retryableFailure, permanentFailure };

    QCoro::Task<AttemptResult> attemptLoginOnce(QString username, QString password, QString machineId,
                                                std::optional<qint64> tenantId,
                                                std::optional<QString> clientApp, bool enableRetry);
    static bool isRetryableError(const QString &message);

    void publish(const AuthStateChange &change);
    AppScope &scope() const;
    LoginErrorReporter &errorReporter() const;

    AppScope *m_scope = nullptr;
    AuthenticateUser &m_authenticate;
    AuthRepository &m_repository;
};

}  // namespace qv
