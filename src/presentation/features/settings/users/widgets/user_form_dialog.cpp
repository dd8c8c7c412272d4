#include "presentation/features/settings/users/widgets/user_form_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/controller/user_privileges.h"
#include "presentation/features/settings/users/widgets/brazil_phone_input_formatter.h"
#include "presentation/widgets/form_submission.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kCreated = u"Usuário criado com sucesso."_s;

QuarvFormCancelSaveOptions saveOptionsUserFormDialog(bool saving) {
    return {.accent = AppColors::current().primary, .saveLabel = u"Cadastrar"_s, .saving = saving};
}

std::optional<QString> trimmedOrNoneUserFormDialog(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

}  // namespace

UserFormDialog::UserFormDialog(UserManagementController &controller, bool userIsMaster, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = u"Novo usuário"_s,
                       .content = new QuarvFitScrollArea,
                       .actions = quarvFormCancelSaveActions({}, {}, saveOptionsUserFormDialog(false)),
                       .maxWidth = 720,
                       .maxHeightFactor = 0.9},
                      parent),
      m_controller(&controller), m_userIsMaster(userIsMaster) {
    setObjectName(u"userFormDialog"_s);
    m_privilege = UserPrivileges::normalizePrivilegeLabel(std::nullopt);
    m_allowedPrivilegeOptions = UserPrivileges::buildPrivilegeOptions(
        m_privilege, m_userIsMaster || UserPrivileges::isMasterPrivilege(std::nullopt));

    auto *scroll = static_cast<QuarvFitScrollArea *>(content());
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);

    m_username = new FormTextField({.label = u"Usuário"_s,
                                    .validator = [](const QString &text) -> std::optional<QString> {
                                        if (text.trimmed().isEmpty()) {
                                            return u"Informe o usuário"_s;
                                        }
                                        return std::nullopt;
                                    }},
                                   body);
    m_username->setObjectName(u"usuarioField"_s);
    layout->addWidget(m_username);

    m_privilegeField = new FormDropdownField(u"Privilégio"_s, body);
    m_privilegeField->setObjectName(u"privilegioField"_s);
    m_privilegeField->setOptions(m_allowedPrivilegeOptions, m_privilege);
    connect(m_privilegeField, &FormDropdownField::chosen, this, [this](const QString &option) {
        m_privilege = UserPrivileges::normalizePrivilegeLabel(option);
    });
    layout->addWidget(m_privilegeField);

    m_firstName = new FormTextField({.label = u"Nome"_s}, body);
    m_firstName->setObjectName(u"nomeField"_s);
    m_lastName = new FormTextField({.label = u"Sobrenome"_s}, body);
    m_lastName->setObjectName(u"sobrenomeField"_s);
    m_email = new FormTextField({.label = u"E-mail"_s, .inputHints = Qt::ImhEmailCharactersOnly}, body);
    m_email->setObjectName(u"emailField"_s);
    m_phone = new FormTextField({.label = u"Telefone"_s}, body);
    m_phone->setObjectName(u"telefoneField"_s);
    BrazilPhoneInputFormatter::attach(m_phone->lineEdit());
    m_password = new FormTextField({.label = u"Senha provisória"_s,
                                    .obscured = true,
                                    .validator = [](const QString &text) -> std::optional<QString> {
                                        if (text.size() < 4) {
                                            return u"Informe ao menos 4 caracteres"_s;
                                        }
                                        return std::nullopt;
                                    }},
                                   body);
    m_password->setObjectName(u"senhaField"_s);
    m_confirmPassword = new FormTextField({.label = u"Confirmar senha"_s,
                                           .obscured = true,
                                           .validator = [this](const QString &text) -> std::optional<QString> {
                                               if (text != m_password->text()) {
                                                   return u"As senhas não conferem"_s;
                                               }
                                               return std::nullopt;
                                           }},
                                          body);
    m_confirmPassword->setObjectName(u"confirmarSenhaField"_s);
    m_textFields = {m_username, m_firstName, m_lastName, m_email, m_phone, m_password, m_confirmPassword};
    for (FormTextField *field : {m_firstName, m_lastName, m_email, m_phone, m_password, m_confirmPassword}) {
        layout->addWidget(field);
    }
    layout->addStretch(1);
    scroll->setContent(body);
    setSaving(false);
}

void UserFormDialog::setSaving(bool saving) {
    m_saving = saving;
    for (FormTextField *field : std::as_const(m_textFields)) {
        field->setEnabled(!saving);
    }
    m_privilegeField->setEnabled(m_userIsMaster && !saving);
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { closeQuarvDialog(this); }, [this] { spawn(submit()); },
        saveOptionsUserFormDialog(saving));
}

bool UserFormDialog::validateForm() {
    bool valid = true;
    for (FormTextField *field : std::as_const(m_textFields)) {
        valid = field->validate() && valid;
    }
    return valid;
}

QCoro::Task<> UserFormDialog::submit() {
    if (!m_controller || isSaving() || !validateForm()) {
        co_return;
    }
    auto creating = submitForm(
        this,
        [this] {
            return m_controller->createUser(m_username->text(), m_password->text(), m_privilege,
                                            trimmedOrNoneUserFormDialog(m_firstName->text()), trimmedOrNoneUserFormDialog(m_lastName->text()),
                                            trimmedOrNoneUserFormDialog(m_email->text()),
                                            BrazilPhoneInputFormatter::normalizePhone(m_phone->text()));
        },
        kCreated, UserManagementController::kMessageDuration);
    const bool created = co_await std::move(creating);
    if (created) {
        closeQuarvDialog(this, kOk);
    }
}

}  // namespace qv
