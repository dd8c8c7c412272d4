#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "presentation/navigation/offline_entry_hooks.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qv {

class ClockTimer;
class QuarvProgressRing;

// The first screen of every run, and the screen of unknown locations: starts
// the session, checks that the service and the internet can be reached and
// that the secure store works, then moves on to the login (or, for a session
// already open, to the user's start route). While the service cannot be
// reached it says why, retries every 8 s, offers a retry button and the
// offline entry. A 22 s watchdog re-checks the connection while the screen is
// still shown after a run.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAutoRetrySeconds = 8;
    static constexpr int kWatchdogSeconds = 22;

    static inline const QString kStartingText = QStringLiteral("Inicializando Quarvex...");
    static inline const QString kRetryLabel = QStringLiteral("Tentar novamente");
    static inline const QString kOfflineLabel = QStringLiteral("Usar modo offline");
    static inline const QString kSecureStorageTitle = QStringLiteral("Armazenamento seguro indisponivel");
    static inline const QString kSecureStorageText = QStringLiteral(
        "Este computador nao conseguiu usar o armazenamento seguro do Windows (Credential Manager / TPM). O "
        "Quarvex_ pode continuar com limitacoes (lembrar senha / modo offline). Verifique se o Windows Hello e o "
        "Credential Manager estao ativos, ou reinstale o Visual C++ e tente de novo.");

    // The offline entry of the failure page is the router's; without it the
    // page offers none.
    explicit SplashScreen(OfflineEntryHooks offlineEntry = {}, QWidget *parent = nullptr);
    ~SplashScreen() override;

    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<QString> &errorTitle() const { return m_errorTitle; }
    const std::optional<ConnectivityKind> &errorKind() const { return m_errorKind; }
    bool isRunning() const { return m_running; }
    bool isAutoRetryActive() const;
    bool isWatchdogActive() const;

    // How a failure of the move to the login is told apart, from its text form.
    static bool isSecureStorageError(const QString &errorText);
    static bool isConnectionError(const QString &errorText);

Q_SIGNALS:
    // Asks the navigation to show another location.
    void navigationRequested(const QString &location);

private:
    QCoro::Task<> runStartup();
    QCoro::Task<> runStartupSteps();
    QCoro::Task<bool> ensureOnlineReady();
    QCoro::Task<> goAuthenticatedHome();
    void applyConnectivityFailure(const ConnectivityDiagnosticResult &result);
    QCoro::Task<> reportConnectivityFailure();
    void applySecureStorageFailure();
    void scheduleAutoRetry();
    void stopAutoRetry();
    void armWatchdog();
    void stopWatchdog();
    QCoro::Task<> watchdogCheck();
    void retryPressed();
    QCoro::Task<> enterOfflineFromSplash();
    void startRun();
    void render();

    std::optional<QString> m_errorText;
    std::optional<QString> m_errorTitle;
    std::optional<ConnectivityKind> m_errorKind;
    ClockTimer *m_autoRetryTimer = nullptr;
    ClockTimer *m_watchdogTimer = nullptr;
    bool m_running = false;

    QStackedLayout *m_pages = nullptr;
    QWidget *m_startingPage = nullptr;
    QWidget *m_failurePage = nullptr;
    QuarvProgressRing *m_spinner = nullptr;
    QLabel *m_failureIcon = nullptr;
    QLabel *m_failureTitle = nullptr;
    QLabel *m_failureText = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_offlineButton = nullptr;
    OfflineEntryHooks m_offlineEntry;
};

}  // namespace qv
