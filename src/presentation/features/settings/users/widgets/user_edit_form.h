#pragma once

#include "domain/entities/user_account.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qv {

class FormDropdownField;
class FormTextField;
class QuarvDialogPrimaryButton;
class UserManagementController;

// The fields of a user being edited. Only a master editor may change the
// login name and the privilege; fields left blank are not changed on the service.
class UserEditForm : public QWidget {
    Q_OBJECT
public:
    // editorPrivilegio: the logged-in user's role word.
    UserEditForm(UserAccount user, UserManagementController &controller, QString editorPrivilegio,
                 QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    // Shows whether a save runs (the steps of submitForm use it).
    void setSaving(bool saving);
    bool editorIsMaster() const { return m_editorIsMaster; }
    QString privilege() const { return m_privilege; }

    FormTextField *usernameField() const { return m_username; }
    FormTextField *firstNameField() const { return m_firstName; }
    FormTextField *lastNameField() const { return m_lastName; }
    FormDropdownField *privilegeField() const { return m_privilegeField; }
    FormTextField *emailField() const { return m_email; }
    FormTextField *phoneField() const { return m_phone; }
    QuarvDialogPrimaryButton *saveButton() const { return m_save; }

Q_SIGNALS:
    // The service took the changes.
    void saved();

private:
    QCoro::Task<> save();

    UserAccount m_user;
    QPointer<UserManagementController> m_controller;
    bool m_editorIsMaster = false;
    QString m_privilege;
    bool m_saving = false;
    FormTextField *m_username = nullptr;
    FormTextField *m_firstName = nullptr;
    FormTextField *m_lastName = nullptr;
    FormDropdownField *m_privilegeField = nullptr;
    FormTextField *m_email = nullptr;
    FormTextField *m_phone = nullptr;
    QuarvDialogPrimaryButton *m_save = nullptr;
    QWidget *m_ring = nullptr;
};

}  // namespace qv
