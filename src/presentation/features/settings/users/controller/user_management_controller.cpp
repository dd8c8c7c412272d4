/*
 * Keeps the user list state in step with the data source. A load publishes its start and its
 * outcome through setState, reading the search text from the state, so updateSearch stores the
 * text before it starts one. The four writes share runWrite, which turns an exception into a text
 * for the caller and leaves errorMessage alone. A reload after a write is a plain loadUsers, so
 * when it fails the write still answers success and the failure shows in the state.
 */
#include "presentation/features/settings/users/controller/user_management_controller.h"

#include "core/async/error_boundary.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"

#include <QPointer>

namespace qv {

UserManagementController::UserManagementController(AppScope &scope)
    : UserManagementController(userManagementDataSourceProvider(scope)) {
    // The delegated constructor has finished by now, so the state and m_dataSource exist before
    // the load uses them.
    spawn(loadUsers());
}

UserManagementController::UserManagementController(UserManagementDataSource dataSource, QObject *parent)
    : Notifier<UserManagementState>(UserManagementState{}, parent), m_dataSource(std::move(dataSource)) {}

QCoro::Task<> UserManagementController::loadUsers() {
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    // An empty text becomes no filter at all, while any other is sent as typed, blanks included:
    // "" gives nullopt, "ana" gives "ana".
    const QString query = state().searchQuery;
    std::optional<QString> search;
    if (!query.isEmpty()) {
        search = query;
    }
    auto fetching = m_dataSource.fetchUsers(search);
    std::optional<ScreenResult<QList<UserAccount>>> loaded =
        co_await withErrorBoundary(this, std::move(fetching), kLoadFailed);
    // No result at all ends the load here without another setState.
    if (!loaded) {
        co_return;
    }
    if (!loaded->ok()) {
        setState(state().copyWith({.isLoading = false, .errorMessage = loaded->error}));
    } else {
        // The message is cleared again because an overlapping load may have failed since this one
        // began.
        setState(state().copyWith({.users = std::move(*loaded->value), .isLoading = false, .clearError = true}));
    }
}

void UserManagementController::updateSearch(QString text) {
    setState(state().copyWith({.searchQuery = std::move(text)}));
    spawn(loadUsers());
}

QCoro::Task<std::optional<QString>> UserManagementController::runWrite(QCoro::Task<> write, QString fallback,
                                                                       bool reload) {
    // The controller can be destroyed during the write. The pointer turns null then, and the
    // reload below is skipped while the write still answers success.
    QPointer<UserManagementController> self(this);
    std::optional<QString> failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = screenErrorText(std::current_exception(), fallback);
    }
    if (failure) {
        co_return failure;
    }
    if (reload && self) {
        // The caller gets its answer only after the reload has ended, so the list has been asked
        // for again by then.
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
    // Not a coroutine itself: it hands back the task of runWrite, which owns the write from here
    // on.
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
    return runWrite(std::move(write), kResetFailed, false);
}

UserManagementDataSource &userManagementDataSourceProvider(AppScope &scope) {
    return scope.get<UserManagementDataSource>();
}

UserManagementController &userManagementControllerProvider(AppScope &scope) {
    return scope.get<UserManagementController>();
}

}  // namespace qv
