#pragma once

#include "core/http/api_failure.h"
#include "domain/entities/user_account.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;
class AuthRemoteDataSource;

// A refused or failed login; the message is the Portuguese text for the user.
class AuthFailure : public UserFacingException {
public:
    explicit AuthFailure(QString message) : UserFacingException(std::move(message)) {}
};

// The session's road to the service.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    // The account of a successful login, after the session values, the
    // organisation context and the permission set are stored. Throws AuthFailure.
    virtual QCoro::Task<UserAccount> authenticate(std::optional<QString> clientApp, QString machineId,
                                                  QString password, std::optional<qint64> tenantId,
                                                  QString username) = 0;
    // The service is not told of a logout.
    virtual QCoro::Task<> logout() = 0;
};

// Reads the service's login answer key by key, stores what it carries and words
// a refusal.
class AuthRepositoryImpl final : public AuthRepository {
public:
    explicit AuthRepositoryImpl(AuthRemoteDataSource &remote);

    QCoro::Task<UserAccount> authenticate(std::optional<QString> clientApp, QString machineId, QString password,
                                          std::optional<qint64> tenantId, QString username) override;
    QCoro::Task<> logout() override;

private:
    QCoro::Task<UserAccount> readLogin(std::optional<QString> clientApp, QString machineId, QString password,
                                       std::optional<qint64> tenantId, QString username);

    static bool isSuccess(const QJsonObject &answer);
    static QString resolveAuthFailureMessage(const QJsonObject &answer);
    static QString stringValue(const QJsonValue &value);
    static std::optional<QString> optionalString(const QJsonValue &value);
    static qint64 intValue(const QJsonValue &value);
    static std::optional<qint64> intOrNull(const QJsonValue &value);
    static QString resolveFullName(const QJsonObject &answer);
    static QString buildFullName(const QString &first, const QString &last);
    static QCoro::Task<std::optional<QString>> fetchFullNameFromUserManagement(QString login);
    static QStringList parsePermissionsList(const QJsonValue &value);

    AuthRemoteDataSource &m_remote;
};

// The login use case of the session controller.
class AuthenticateUser {
public:
    explicit AuthenticateUser(AuthRepository &repository) : m_repository(repository) {}
    explicit AuthenticateUser(AppScope &scope);

    QCoro::Task<UserAccount> call(std::optional<QString> clientApp, QString machineId, QString password,
                                  std::optional<qint64> tenantId, QString username);

private:
    AuthRepository &m_repository;
};

// State-container entries. The repository is registered under AuthRepository,
// so a test can put its own in place with overrideInstance<AuthRepository>().
AuthRemoteDataSource &authRemoteDataSourceProvider(AppScope &scope);
AuthRepository &authRepositoryProvider(AppScope &scope);
AuthenticateUser &authenticateUserProvider(AppScope &scope);

}  // namespace qv
