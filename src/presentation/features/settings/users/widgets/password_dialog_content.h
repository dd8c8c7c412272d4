#pragma once

#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QPointer>

namespace qv {

class FormTextField;
class UserManagementController;

// Sets a new password for a user: the new password twice. Closes with "ok"
// once the service took it; a refusal is shown and the dialog stays.
class PasswordDialogContent : public QuarvFormDialog {
    Q_OBJECT
public:
    PasswordDialogContent(UserManagementController &controller, qint64 userId, QWidget *parent = nullptr);

    FormTextField *newPasswordField() const { return m_password; }
    FormTextField *confirmField() const { return m_confirm; }
    // A new password is being sent; further submits are ignored until it is answered.
    bool isSubmitting() const { return m_submitting; }

    static inline const QString kOk = QStringLiteral("ok");

private:
    QCoro::Task<> submit();

    QPointer<UserManagementController> m_controller;
    qint64 m_userId;
    FormTextField *m_password = nullptr;
    FormTextField *m_confirm = nullptr;
    bool m_submitting = false;
};

}  // namespace qv
