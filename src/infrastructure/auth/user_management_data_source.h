#pragma once

#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "core/state/scope_lifetime.h"
#include "domain/entities/user_account.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace qv {

// The one failure of the user-management operations; its message is a
// Portuguese text that can be shown as it is.
class UserManagementException : public UserFacingException {
public:
    explicit UserManagementException(QString message) : UserFacingException(std::move(message)) {}
};

// Client of the service's user-management endpoints: lists the tenant's users,
// creates, changes and removes them and sets new passwords. It has its own HTTP
// client and sends only the session token, the machine id and the client code.
//
// Requests in flight keep what they need alive, so an instance may be dropped
// while one of its operations is still running. One per session: a logout or a
// unit switch drops it with the client code and token it had.
class UserManagementDataSource {
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    UserManagementDataSource();

    // The service filters by the trimmed search text (not sent when blank).
    QCoro::Task<QList<UserAccount>> fetchUsers(std::optional<QString> search = std::nullopt);

    QCoro::Task<> createUser(QString usuario, QString senha, QString privilegio,
                             std::optional<QString> nome = std::nullopt,
                             std::optional<QString> sobrenome = std::nullopt,
                             std::optional<QString> email = std::nullopt,
                             std::optional<QString> telefone = std::nullopt);

    // Fields left out (none or blank) are not changed; the privilege is always
    // sent ("Operador" when none is given).
    QCoro::Task<> updateUser(qint64 id, std::optional<QString> usuario = std::nullopt,
                             std::optional<QString> privilegio = std::nullopt,
                             std::optional<QString> nome = std::nullopt,
                             std::optional<QString> sobrenome = std::nullopt,
                             std::optional<QString> email = std::nullopt,
                             std::optional<QString> telefone = std::nullopt);

    QCoro::Task<> resetPassword(qint64 id, QString password);

    // password is the password of the user being removed.
    QCoro::Task<> deleteUser(qint64 id, QString password);

    // The HTTP client every operation of this instance uses.
    HttpClient client() const { return m_client; }

private:
    static QCoro::Task<QList<UserAccount>> runFetchUsers(HttpClient client, std::optional<QString> search);
    static QCoro::Task<> runWrite(HttpClient client, HttpRequest request, QString fixedText);

    static QJsonObject asMap(const QJsonValue &body);
    static std::optional<QString> extractError(const QJsonObject &object);
    static QString httpFailureMessage(const ApiFailure &failure);
    static std::optional<UserAccount> mapToUser(const QJsonValue &object);
    static QString buildFullName(const QString &firstName, const QString &surname, const QString &fullName);
    static std::optional<QString> sanitizePhone(const std::optional<QString> &phone);

    // Raises the reported failure of a response body, if any.
    static void throwIfReported(const QJsonValue &body);
    // Rethrows a failure of an operation as UserManagementException.
    [[noreturn]] static void rethrowMapped(std::exception_ptr error, const QString &fixedText);

    HttpClient m_client;
};

}  // namespace qv
