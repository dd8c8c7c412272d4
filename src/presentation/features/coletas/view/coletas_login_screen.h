#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class AppScope;
class QuarvProgressRing;

// The drivers' login ("/coletas/login"). Logs in through the session
// controller as the client app "coletas", once (no retries), admits only users
// of the field-collection profile (others are logged out again with a text
// saying so), remembers or forgets the login as ticked, and then asks for
// "/coletas". The first login on a computer passes the stored client code, or
// none.
class ColetasLoginScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Quarvex_ Coletas");
    static inline const QString kSubtitle = QStringLiteral("App do motorista — somente coletas em campo");
    static inline const QString kUserLabel = QStringLiteral("Usuário");
    static inline const QString kPasswordLabel = QStringLiteral("Senha");
    static inline const QString kRememberLabel = QStringLiteral("Memorizar usuário e senha");
    static inline const QString kSubmitLabel = QStringLiteral("Entrar");
    static inline const QString kUserRequired = QStringLiteral("Informe o usuário");
    static inline const QString kPasswordRequired = QStringLiteral("Informe a senha");
    static inline const QString kLoginFailed = QStringLiteral("Usuário sem permissão ou credenciais inválidas.");
    static inline const QString kNotADriver =
        QStringLiteral("Usuário sem permissão para o app Quarvex Coletas. Use um usuário com perfil Coletas.");

    explicit ColetasLoginScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasLoginScreen() override;

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_error; }

    // Whether a login screen is between its login and its own move to the
    // home: the router leaves the login location in place meanwhile, so the
    // remembered login is settled first.
    static bool isFinishingALogin();

Q_SIGNALS:
    void navigationRequested(const QString &location);

private:
    QCoro::Task<> submit();
    void fillRememberedLogin();
    bool validate();
    void setBusy(bool busy);
    void setError(std::optional<QString> text);

    AppScope &m_scope;
    bool m_busy = false;
    std::optional<QString> m_error;

    QLineEdit *m_userField = nullptr;
    QLineEdit *m_passField = nullptr;
    QLabel *m_userError = nullptr;
    QLabel *m_passError = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_submitButton = nullptr;
    QuarvProgressRing *m_submitRing = nullptr;
};

}  // namespace qv
