#pragma once

#include "domain/entities/user_account.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace qv {

class UserEditForm;
class UserManagementController;

// A full page with the editable data of one user; closes itself once saved.
class UserEditorPage : public QWidget {
    Q_OBJECT
public:
    UserEditorPage(UserAccount user, UserManagementController &controller, QString editorPrivilegio,
                   QWidget *parent = nullptr);

    // Pushes the page over the window of context; ends when it is closed.
    static QCoro::Task<> push(QWidget *context, UserAccount user, UserManagementController &controller,
                              QString editorPrivilegio);

    UserEditForm *form() const { return m_form; }
    QString title() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    UserAccount m_user;
    UserEditForm *m_form = nullptr;
    QLabel *m_title = nullptr;
};

}  // namespace qv
