#include "presentation/features/settings/users/widgets/user_edit_form.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/controller/user_privileges.h"
#include "presentation/features/settings/users/widgets/brazil_phone_input_formatter.h"
#include "presentation/widgets/form_submission.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kSaveLabelUserEditForm = u"Salvar alterações"_s;
const QString kUpdated = u"Usuário atualizado."_s;

std::optional<QString> trimmedOrNone(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

}  // namespace

UserEditForm::UserEditForm(UserAccount user, UserManagementController &controller, QString editorPrivilegio,
                           QWidget *parent)
    : QWidget(parent), m_user(std::move(user)), m_controller(&controller) {
    setObjectName(u"userEditForm"_s);
    // The full name splits at single blanks: the first piece is the name, the rest the surname.
    const QStringList pieces = m_user.fullName.value_or(QString()).trimmed().split(u' ');
    const QString firstName = pieces.value(0);
    const QString lastName = pieces.size() >= 2 ? pieces.mid(1).join(u' ').trimmed() : QString();
    m_privilege = UserPrivileges::normalizePrivilegeLabel(m_user.privilegio);
    m_editorIsMaster = UserPrivileges::isMasterPrivilege(editorPrivilegio);
    const QStringList options = UserPrivileges::buildPrivilegeOptions(
        m_privilege, m_editorIsMaster || UserPrivileges::isMasterPrivilege(m_user.privilegio));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_username = new FormTextField({.label = u"Usuário"_s}, this);
    m_username->setObjectName(u"usuarioField"_s);
    m_username->setText(m_user.usuarioLogin);
    m_firstName = new FormTextField({.label = u"Nome"_s}, this);
    m_firstName->setObjectName(u"nomeField"_s);
    m_firstName->setText(firstName);
    m_lastName = new FormTextField({.label = u"Sobrenome"_s}, this);
    m_lastName->setObjectName(u"sobrenomeField"_s);
    m_lastName->setText(lastName);
    m_privilegeField = new FormDropdownField(u"Privilégio"_s, this);
    m_privilegeField->setObjectName(u"privilegioField"_s);
    m_privilegeField->setOptions(options, m_privilege);
    connect(m_privilegeField, &FormDropdownField::chosen, this, [this](const QString &option) {
        m_privilege = UserPrivileges::normalizePrivilegeLabel(option);
    });
    m_email = new FormTextField({.label = u"E-mail"_s, .inputHints = Qt::ImhEmailCharactersOnly}, this);
    m_email->setObjectName(u"emailField"_s);
    m_email->setText(m_user.email.value_or(QString()));
    m_phone = new FormTextField({.label = u"Telefone"_s}, this);
    m_phone->setObjectName(u"telefoneField"_s);
    BrazilPhoneInputFormatter::attach(m_phone->lineEdit());
    m_phone->setText(BrazilPhoneInputFormatter::formatPhone(m_user.telefone));
    for (QWidget *field : std::initializer_list<QWidget *>{m_username, m_firstName, m_lastName, m_privilegeField,
                                                           m_email, m_phone}) {
        layout->addWidget(field);
    }

    m_save = new QuarvDialogPrimaryButton({.label = kSaveLabelUserEditForm, .fullWidth = true}, this);
    m_save->setObjectName(u"userEditSave"_s);
    m_ring = new QuarvProgressRing(18, AppColors::current().onPrimary, m_save);
    m_ring->hide();
    layout->addWidget(m_save);
    layout->addStretch(1);
    setSaving(false);
}

void UserEditForm::setSaving(bool saving) {
    m_saving = saving;
    m_username->setEnabled(m_editorIsMaster);
    m_privilegeField->setEnabled(m_editorIsMaster);
    m_save->setConfig({.label = saving ? QString() : kSaveLabelUserEditForm,
                       .onPressed = saving ? std::function<void()>() : [this] { spawn(save()); },
                       .fullWidth = true});
    m_ring->move((m_save->width() - m_ring->width()) / 2, (m_save->height() - m_ring->height()) / 2);
    m_ring->setVisible(saving);
    m_ring->raise();
}

QCoro::Task<> UserEditForm::save() {
    if (!m_controller) {
        co_return;
    }
    auto saving = submitForm(
        this,
        [this] {
            return m_controller->updateUser(m_user.userId, trimmedOrNone(m_username->text()), m_privilege,
                                            trimmedOrNone(m_firstName->text()), trimmedOrNone(m_lastName->text()),
                                            trimmedOrNone(m_email->text()),
                                            BrazilPhoneInputFormatter::normalizePhone(m_phone->text()));
        },
        kUpdated, UserManagementController::kMessageDuration);
    const bool userSaved = co_await std::move(saving);
    if (userSaved) {
        Q_EMIT saved();
    }
}

}  // namespace qv
