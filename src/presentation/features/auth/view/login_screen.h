#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "presentation/widgets/auth_visuals.h"
#include "presentation/navigation/offline_entry_hooks.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class AuthPrimaryButton;
class ClockTimer;
class QuarvProgressRing;

// The login page of the yard product. Asks for the user name and password,
// offers to remember them, shows whether the service and the internet can be
// reached, logs in through the session controller and then moves on to the
// pending order link or to the user's start route. While the service cannot be
// reached it hides the form and offers the offline mode. With a remembered login
// and a pending order link it logs in by itself, once.
class LoginScreenMobile : public AuthPageBackground {
    Q_OBJECT
public:
    static inline const QString kUserLabel = QStringLiteral("Usuário");
    static inline const QString kPasswordLabel = QStringLiteral("Senha");
    static inline const QString kRememberLabel = QStringLiteral("Lembrar usuário e senha");
    static inline const QString kSubmitLabel = QStringLiteral("Entrar");
    static inline const QString kOfflineLabel = QStringLiteral("Usar modo offline");
    static inline const QString kOfflineTooltip = QStringLiteral("Acessar offline");
    static inline const QString kUserRequired = QStringLiteral("Informe usuário");
    static inline const QString kPasswordRequired = QStringLiteral("Informe senha");
    static inline const QString kUserNotFound = QStringLiteral("Usuário não encontrado.");
    static inline const QString kCannotAuthenticate = QStringLiteral("Não foi possível autenticar. Tente novamente.");
    static inline const QString kFooter = QStringLiteral("Quarvex_ · Gestão para pátios de reciclagem");

    // How often the connection is checked again while it is down.
    static constexpr int kRecheckSeconds = 8;

    // The offline entry (its buttons, and the upload offer after a login) is
    // the router's; without it the screen offers none.
    explicit LoginScreenMobile(OfflineEntryHooks offlineEntry = {}, QWidget *parent = nullptr);
    ~LoginScreenMobile() override;

    // Whether remembered credentials may be used without pressing "Entrar".
    // Nothing has to be confirmed on this computer: it grants at once.
    static QCoro::Task<bool> confirmStoredCredentialsAccess();

    bool isSubmitting() const { return m_submitting; }
    // Whether a login screen is between its Enter and its own navigation to
    // the start route (the question about offline uploads comes between): the
    // router leaves the login location in place meanwhile.
    static bool isFinishingALogin();
    bool isCheckingConnectivity() const { return m_checkingConnectivity; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<ConnectivityDiagnosticResult> &lastDiagnosis() const { return m_lastDiagnosis; }
    bool onlineLoginAllowed() const;

Q_SIGNALS:
    // Asks the navigation to show another location.
    void navigationRequested(const QString &location);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFormArea(QWidget *frame);
    QWidget *buildBanner(QWidget *frame);
    void connectFormKeys();
    QCoro::Task<> submit(bool skipBiometricGate = false);
    QCoro::Task<> refreshConnectivity();
    QCoro::Task<> recheckConnectivity();
    void tryAutoLoginFromPendingRoute();
    QCoro::Task<> autoLogin();
    void showOfflineAccessDialog();
    void fillRememberedLogin();
    bool validate();
    void setSubmitting(bool submitting);
    void setErrorText(std::optional<QString> text);
    void updateView();
    void updateConnectivityBanner();
    void placeOfflineCornerButton();
    void focusFirstField();

    bool m_submitting = false;
    std::optional<QString> m_errorText;
    bool m_remember = false;
    bool m_autoLoginTried = false;
    bool m_checkingConnectivity = false;
    std::optional<ConnectivityDiagnosticResult> m_lastDiagnosis;
    bool m_formWasShown = false;
    OfflineEntryHooks m_offlineEntry;

    QWidget *m_card = nullptr;
    QuarvProgressRing *m_checkingRing = nullptr;
    QWidget *m_formArea = nullptr;
    QLineEdit *m_userField = nullptr;
    QLineEdit *m_passField = nullptr;
    QLabel *m_userError = nullptr;
    QLabel *m_passError = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerTitle = nullptr;
    QLabel *m_bannerMessage = nullptr;
    QPushButton *m_bannerOfflineButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    AuthPrimaryButton *m_submitButton = nullptr;
    QToolButton *m_offlineCornerButton = nullptr;
    ClockTimer *m_recheckTimer = nullptr;
};

}  // namespace qv
