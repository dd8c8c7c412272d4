#pragma once

#include "domain/entities/user_account.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class QuarvDialogPrimaryButton;
class UserManagementController;

// The users of the tenant: search, and per user the actions the logged-in
// user's rights allow (edit, set a new password, remove). Only master users
// create users; a manager cannot remove a master user.
class UserManagementSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserManagementSettingsScreen(QWidget *parent = nullptr);
    ~UserManagementSettingsScreen() override;

    // The actions of a user's menu, in menu order.
    enum class UserAction { edit, resetPassword, remove };

    QLineEdit *searchField() const { return m_search; }
    // The menu entries the logged-in user gets for a listed user.
    QList<UserAction> actionsFor(const UserAccount &user) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void rebuildList();
    void placeFloatingButton();

    QCoro::Task<> openActionMenu(UserAccount user);
    QCoro::Task<> handleAction(UserAction action, UserAccount user);
    QCoro::Task<> confirmRemoval(UserAccount user);
    QCoro::Task<std::optional<QString>> promptDeletionPassword(QString loginName);
    QCoro::Task<> showPasswordDialog(qint64 userId);
    QCoro::Task<> showUserFormDialog(bool userIsMaster);

    std::optional<UserAccount> loggedUser() const;

    QPointer<UserManagementController> m_controller;
    QLineEdit *m_search = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;
    QuarvDialogPrimaryButton *m_newButton = nullptr;
    QuarvDialogPrimaryButton *m_floatingButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_listCard = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<UserAccount> m_shownUsers;
};

}  // namespace qv
