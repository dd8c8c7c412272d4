#pragma once

#include "presentation/widgets/auth_visuals.h"

#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class PortalAuthRemoteDataSource;

// Asks the account portal to e-mail a password-reset link.
class ForgotPasswordScreen : public AuthPageBackground {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Esqueci minha senha");
    static inline const QString kLead = QStringLiteral("Informe o e-mail da sua conta para receber o link de redefinição.");
    static inline const QString kEmailLabel = QStringLiteral("E-mail");
    static inline const QString kSendLabel = QStringLiteral("Enviar link");
    static inline const QString kBackLabel = QStringLiteral("Voltar ao login");
    static inline const QString kEmailRequired = QStringLiteral("Informe o e-mail.");
    static inline const QString kEmailInvalid = QStringLiteral("Informe um e-mail válido.");
    static inline const QString kDefaultSuccess = QStringLiteral(
        "Se existir uma conta vinculada a este e-mail, enviaremos instruções para redefinição de senha.");
    static inline const QString kSendFailed = QStringLiteral("Não foi possível enviar a solicitação. Tente novamente.");

    explicit ForgotPasswordScreen(QWidget *parent = nullptr);
    ~ForgotPasswordScreen() override;

    bool isSending() const { return m_sending; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<QString> &successText() const { return m_successText; }

Q_SIGNALS:
    // Asks the navigation to show another location ("/login").
    void navigationRequested(const QString &location);

private:
    QCoro::Task<> submit();
    bool validate();
    void render();

    std::unique_ptr<PortalAuthRemoteDataSource> m_client;
    bool m_sending = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_successText;

    QLineEdit *m_emailField = nullptr;
    QLabel *m_emailError = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_successLabel = nullptr;
    AuthPrimaryButton *m_sendButton = nullptr;
    QPushButton *m_backButton = nullptr;
};

// The text form of a JSON value as the portal screens show it: none for null
// or a missing value, numbers and booleans written out, objects as JSON.
QString portalTextForm(const QJsonValue &value);

}  // namespace qv
