#pragma once

#include "core/http/api_failure.h"
#include "presentation/widgets/auth_visuals.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace qv {

class PortalAuthRemoteDataSource;

// At least 8 characters with at least one ASCII letter and one digit 0 to 9.
bool passwordMeetsPolicy(const QString &password);

// The portal's own text of an error answer: the body's "error", or its
// "message" when "error" is missing or null; none when that text is blank, when
// the body is not a JSON object or when nothing came back.
std::optional<QString> apiErrorFromHttpFailure(const ApiFailure &failure);

// Sets a new password on the page reached through the reset link: validates the
// link's token once, then offers the form.
class ResetPasswordScreen : public AuthPageBackground {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Redefinir senha");
    static inline const QString kLead = QStringLiteral("Defina uma nova senha para sua conta.");
    static inline const QString kNewPasswordLabel = QStringLiteral("Nova senha");
    static inline const QString kConfirmLabel = QStringLiteral("Confirmar senha");
    static inline const QString kSaveLabel = QStringLiteral("Salvar nova senha");
    static inline const QString kBackLabel = QStringLiteral("Voltar ao login");
    static inline const QString kMissingToken =
        QStringLiteral("Link inválido. Solicite uma nova redefinição de senha.");
    static inline const QString kInvalidLink = QStringLiteral("Link inválido ou expirado.");
    static inline const QString kValidationFailed = QStringLiteral("Não foi possível validar o link. Tente novamente.");
    static inline const QString kNewPasswordRequired = QStringLiteral("Informe a nova senha.");
    static inline const QString kPolicyFailed =
        QStringLiteral("A senha deve ter no mínimo 8 caracteres, com pelo menos uma letra e um número.");
    static inline const QString kConfirmRequired = QStringLiteral("Confirme a nova senha.");
    static inline const QString kMismatch = QStringLiteral("As senhas não coincidem.");
    static inline const QString kDefaultSuccess = QStringLiteral("Senha redefinida com sucesso.");
    static inline const QString kResetFailed = QStringLiteral("Não foi possível redefinir a senha. Tente novamente.");

    explicit ResetPasswordScreen(QString token, QWidget *parent = nullptr);
    ~ResetPasswordScreen() override;

    const QString &token() const { return m_token; }
    bool isValidating() const { return m_validating; }
    bool isTokenValid() const { return m_tokenValid; }
    const std::optional<QString> &linkMessage() const { return m_linkMessage; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<QString> &successText() const { return m_successText; }

Q_SIGNALS:
    // Asks the navigation to show another location ("/login").
    void navigationRequested(const QString &location);

private:
    QCoro::Task<> validateToken();
    QCoro::Task<> submit();
    bool validate();
    void render();
    void updateVisibilityToggles();

    QString m_token;
    std::unique_ptr<PortalAuthRemoteDataSource> m_client;
    bool m_validating = true;
    bool m_tokenValid = false;
    std::optional<QString> m_linkMessage;
    bool m_saving = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_successText;
    bool m_newHidden = true;
    bool m_confirmHidden = true;

    QStackedLayout *m_states = nullptr;
    QWidget *m_validatingPage = nullptr;
    QWidget *m_formPage = nullptr;
    QWidget *m_invalidPage = nullptr;
    QLineEdit *m_newField = nullptr;
    QLineEdit *m_confirmField = nullptr;
    QAction *m_newToggle = nullptr;
    QAction *m_confirmToggle = nullptr;
    QLabel *m_newError = nullptr;
    QLabel *m_confirmError = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_successLabel = nullptr;
    AuthPrimaryButton *m_saveButton = nullptr;
    QPushButton *m_formBackButton = nullptr;
    QLabel *m_linkMessageLabel = nullptr;
};

}  // namespace qv
