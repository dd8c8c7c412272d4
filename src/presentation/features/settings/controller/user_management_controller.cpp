/*
 * Keeps the user list in notifier state and runs the account writes against a data source. Loads
 * publish their outcome through the state, while writes hand theirs back to the caller as an
 * optional message, where nullopt means success. Create, update and delete share one helper that
 * reloads the list after a successful write, using the search text then in the state. Coroutines
 * here can outlive the controller, so they hold a QPointer to it and check that before touching
 * members after a suspension.
 */
#include "presentation/features/settings/controller/user_management_controller.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"

#include <QPointer>

namespace qv {

UserManagementController::UserManagementController(AppScope &scope)
    : UserManagementController(userManagementDataSourceProvider(scope)) {
    spawn(loadUsers());
}

// Starts no load, unlike the scope constructor that delegates here; the list is first fetched when
// loadUsers or updateSearch is called.
UserManagementController::UserManagementController(UserManagementDataSource dataSource, QObject *parent)
    : Notifier<UserManagementState>(UserManagementState{}, parent), m_dataSource(std::move(dataSource)) {}

QCoro::Task<> UserManagementController::loadUsers() {
    QPointer<UserManagementController> self(this);
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    const QString query = state().searchQuery;
    std::optional<QString> search;
    // An empty search is passed as nullopt, so the data source receives no filter rather than an
    // empty string.
    if (!query.isEmpty()) {
        search = query;
    }
    QList<UserAccount> users;
    std::optional<QString> failure;
    try {
        auto fetching = m_dataSource.fetchUsers(search);
        users = co_await std::move(fetching);
    } catch (const UserManagementException &e) {
        failure = e.message();
    } catch (...) {
        failure = kLoadFailed;
    }
    // The controller may have been destroyed during the fetch, and setState would then run on a
    // dead object.
    if (!self) {
        co_return;
    }
    if (failure) {
        setState(state().copyWith({.isLoading = false, .errorMessage = failure}));
    } else {
        setState(state().copyWith({.users = std::move(users), .isLoading = false, .clearError = true}));
    }
}

void UserManagementController::updateSearch(QString text) {
    // The text must be in the state before the load starts, because loadUsers takes its query from
    // there and has no parameter for it.
    setState(state().copyWith({.searchQuery = std::move(text)}));
    spawn(loadUsers());
}

// A UserManagementException supplies its own message, and any other exception yields the fallback
// text. The result covers the write alone: if the write succeeds but the reload fails, the caller
// still gets nullopt and the load error appears in the state.
QCoro::Task<std::optional<QString>> UserManagementController::runWrite(QCoro::Task<> write, QString fallback,
                                                                       bool reload) {
    QPointer<UserManagementController> self(this);
    std::optional<QString> failure;
    try {
        co_await std::move(write);
    } catch (const UserManagementException &e) {
        failure = e.message();
    } catch (...) {
        failure = fallback;
    }
    if (failure) {
        co_return failure;
    }
    // If the controller is gone, the reload is skipped but the write still reports success.
    if (reload && self) {
        auto loading = loadUsers();
        co_await std::move(loading);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UserManagementController::createUser(
    QString usuario, QString senha, QString privilegio, std::optional<QString> nome,
    std::optional<QString> sobrenome, std::optional<QString> email, std::optional<QString> telefone) {
    auto write = m_dataSource.createUser(std::move(usuario), std::move(senha), std::move(privilegio), std::move(nome),
                                         std::move(sobrenome), std::move(email), std::move(telefone));
    return runWrite(std::move(write), kCreateFailed, true);
}

QCoro::Task<std::optional<QString>> UserManagementController::updateUser(
    qint64 id, std::optional<QString> usuario, std::optional<QString> privilegio, std::optional<QString> nome,
    std::optional<QString> sobrenome, std::optional<QString> email, std::optional<QString> telefone) {
    auto write = m_dataSource.updateUser(id, std::move(usuario), std::move(privilegio), std::move(nome),
                                         std::move(sobrenome), std::move(email), std::move(telefone));
    return runWrite(std::move(write), kUpdateFailed, true);
}

QCoro::Task<std::optional<QString>> UserManagementController::deleteUser(qint64 id, QString password) {
    auto write = m_dataSource.deleteUser(id, std::move(password));
    return runWrite(std::move(write), kDeleteFailed, true);
}

QCoro::Task<std::optional<QString>> UserManagementController::resetPassword(qint64 id, QString password) {
    auto write = m_dataSource.resetPassword(id, std::move(password));
    // Passes false for reload, so a password reset leaves the list state untouched.
    return runWrite(std::move(write), kResetFailed, false);
}

UserManagementDataSource &userManagementDataSourceProvider(AppScope &scope) {
    return scope.get<UserManagementDataSource>();
}

UserManagementController &userManagementControllerProvider(AppScope &scope) {
    return scope.get<UserManagementController>();
}

}  // namespace qv
