#pragma once

#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/settings/users/state/user_management_state.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

class AppScope;

// Holds the tenant's user list and runs the user operations of the
// administration. The writes answer none on success or the text to show.
// One per session in the state container: a logout or a unit switch drops the
// tenant's list with it.
class UserManagementController : public Notifier<UserManagementState> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // The state container's entry: over the shared client, loading at once.
    explicit UserManagementController(AppScope &scope);
    explicit UserManagementController(UserManagementDataSource dataSource, QObject *parent = nullptr);

    // Reloads with the current search; a failure lands in errorMessage. Loads
    // are not serialised: the one that ends last sets the list.
    QCoro::Task<> loadUsers();
    // Stores the text as typed and starts a load without waiting for it.
    void updateSearch(QString text);

    QCoro::Task<std::optional<QString>> createUser(QString usuario, QString senha, QString privilegio,
                                                   std::optional<QString> nome = std::nullopt,
                                                   std::optional<QString> sobrenome = std::nullopt,
                                                   std::optional<QString> email = std::nullopt,
                                                   std::optional<QString> telefone = std::nullopt);
    QCoro::Task<std::optional<QString>> updateUser(qint64 id, std::optional<QString> usuario = std::nullopt,
                                                   std::optional<QString> privilegio = std::nullopt,
                                                   std::optional<QString> nome = std::nullopt,
                                                   std::optional<QString> sobrenome = std::nullopt,
                                                   std::optional<QString> email = std::nullopt,
                                                   std::optional<QString> telefone = std::nullopt);
    QCoro::Task<std::optional<QString>> deleteUser(qint64 id, QString password);
    // Does not reload the list.
    QCoro::Task<std::optional<QString>> resetPassword(qint64 id, QString password);

    static inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar os usuários.");
    static inline const QString kCreateFailed = QStringLiteral("Não foi possível cadastrar o usuário.");
    static inline const QString kUpdateFailed = QStringLiteral("Não foi possível atualizar o usuário.");
    static inline const QString kDeleteFailed = QStringLiteral("Não foi possível remover o usuário.");
    static inline const QString kResetFailed = QStringLiteral("Não foi possível redefinir a senha.");
    // How long the messages of the user screens stay on screen.
    static constexpr std::chrono::seconds kMessageDuration{4};

private:
    // Runs a write; on success reloads the list when asked.
    QCoro::Task<std::optional<QString>> runWrite(QCoro::Task<> write, QString fallback, bool reload);

    UserManagementDataSource m_dataSource;
};

// State-container entries of the session, created when first read.
UserManagementDataSource &userManagementDataSourceProvider(AppScope &scope);
UserManagementController &userManagementControllerProvider(AppScope &scope);

}  // namespace qv
