#pragma once

#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QPointer>
#include <QStringList>

namespace qv {

class FormDropdownField;
class FormTextField;
class UserManagementController;

// Creates a user of the tenant: login name, privilege, names, contacts and a
// provisional password. Closes with "ok" after the creation; a refusal is
// shown and the dialog stays with what was typed.
class UserFormDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    // userIsMaster: the logged-in user is master (the only ones who see it).
    UserFormDialog(UserManagementController &controller, bool userIsMaster, QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    // Shows whether a save runs (the steps of submitForm use it).
    void setSaving(bool saving);
    QString privilege() const { return m_privilege; }
    const QStringList &allowedPrivilegeOptions() const { return m_allowedPrivilegeOptions; }

    FormTextField *usernameField() const { return m_username; }
    FormDropdownField *privilegeField() const { return m_privilegeField; }
    FormTextField *firstNameField() const { return m_firstName; }
    FormTextField *lastNameField() const { return m_lastName; }
    FormTextField *emailField() const { return m_email; }
    FormTextField *phoneField() const { return m_phone; }
    FormTextField *passwordField() const { return m_password; }
    FormTextField *confirmPasswordField() const { return m_confirmPassword; }

    static inline const QString kOk = QStringLiteral("ok");

private:
    QCoro::Task<> submit();
    bool validateForm();

    QPointer<UserManagementController> m_controller;
    bool m_userIsMaster;
    QString m_privilege;
    QStringList m_allowedPrivilegeOptions;
    bool m_saving = false;
    FormTextField *m_username = nullptr;
    FormDropdownField *m_privilegeField = nullptr;
    FormTextField *m_firstName = nullptr;
    FormTextField *m_lastName = nullptr;
    FormTextField *m_email = nullptr;
    FormTextField *m_phone = nullptr;
    FormTextField *m_password = nullptr;
    FormTextField *m_confirmPassword = nullptr;
    QList<FormTextField *> m_textFields;
};

}  // namespace qv
