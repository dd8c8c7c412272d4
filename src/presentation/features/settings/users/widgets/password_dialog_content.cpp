#include "presentation/features/settings/users/widgets/password_dialog_content.h"

#include "core/async/spawn.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kTooShort = u"Informe ao menos 4 caracteres"_s;
const QString kMismatch = u"As senhas não conferem"_s;

QuarvFormCancelSaveOptions saveOptions() {
    return {.accent = AppColors::current().primary, .saveLabel = u"Atualizar"_s};
}

}  // namespace

PasswordDialogContent::PasswordDialogContent(UserManagementController &controller, qint64 userId, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::warning,
                       .title = u"Redefinir senha"_s,
                       .content = new QWidget,
                       .actions = quarvFormCancelSaveActions({}, {}, saveOptions()),
                       .maxWidth = 560,
                       .maxHeightFactor = 0.62},
                      parent),
      m_controller(&controller), m_userId(userId) {
    setObjectName(u"passwordDialog"_s);
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_password = new FormTextField({.label = u"Nova senha"_s,
                                    .icon = QuarvIcon(QuarvGlyph::lock),
                                    .obscured = true,
                                    .validator = [](const QString &text) -> std::optional<QString> {
                                        if (text.size() < 4) {
                                            return kTooShort;
                                        }
                                        return std::nullopt;
                                    }},
                                   content());
    m_password->setObjectName(u"novaSenhaField"_s);
    m_confirm = new FormTextField({.label = u"Confirmar senha"_s,
                                   .icon = QuarvIcon(QuarvGlyph::lockReset),
                                   .obscured = true,
                                   .validator = [this](const QString &text) -> std::optional<QString> {
                                       if (text != m_password->text()) {
                                           return kMismatch;
                                       }
                                       return std::nullopt;
                                   }},
                                  content());
    m_confirm->setObjectName(u"confirmarSenhaField"_s);
    layout->addWidget(m_password);
    layout->addWidget(m_confirm);
    layout->addStretch(1);

    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { closeQuarvDialog(this); }, [this] { spawn(submit()); }, saveOptions());
}

QCoro::Task<> PasswordDialogContent::submit() {
    // One change at a time: a second press while the first runs would send the password again.
    if (m_submitting) {
        co_return;
    }
    const bool passwordValid = m_password->validate();
    const bool confirmValid = m_confirm->validate();
    if (!passwordValid || !confirmValid || !m_controller) {
        co_return;
    }
    QPointer<PasswordDialogContent> self(this);
    m_submitting = true;
    auto resetting = m_controller->resetPassword(m_userId, m_password->text());
    const std::optional<QString> failure = co_await std::move(resetting);
    if (!self) {
        co_return;
    }
    m_submitting = false;
    if (failure) {
        QuarvFeedback::showInfoSnack(this, *failure, UserManagementController::kMessageDuration);
        co_return;
    }
    closeQuarvDialog(this, kOk);
}

}  // namespace qv
