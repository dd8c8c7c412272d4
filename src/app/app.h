#pragma once

#include "presentation/features/auth/state/auth_state.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

class AppScope;
class DesktopWindow;
class Router;
struct ThemeSettings;

// One answer that several callers wait for: the first finish() decides it.
class SharedAnswer : public QObject {
    Q_OBJECT
public:
    bool isFinished() const { return m_finished; }
    bool value() const { return m_value; }
    void finish(bool value);
    QCoro::Task<bool> wait();

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
    bool m_value = false;
};

enum class AppExitResponse { exit, cancel };

// The root of the user interface: shows the router's pages in the main window,
// applies the theme, starts and stops the per-login services, starts the
// updater after the first frame, opens scanned receipts on the cash desk, and
// guards the window's close button with an exit confirmation (a second close
// within a second, or any close while the question is open, ends at once).
class App : public QObject {
    Q_OBJECT
public:
    using ExitFunction = std::function<void(int exitCode)>;

    static constexpr std::chrono::milliseconds kExitConfirmationTimeout{8000};
    static constexpr std::chrono::milliseconds kDoubleCloseInterval{1000};
    // How long a confirmed close waits for the updater to start for a staged package.
    static constexpr std::chrono::milliseconds kExitUpdateTimeout{10000};

    static inline const QString kExitTitle = QStringLiteral("Fechar aplicativo");
    static inline const QString kExitMessage = QStringLiteral("Deseja realmente fechar o aplicativo?");
    static inline const QString kExitConfirmLabel = QStringLiteral("Sim");
    static inline const QString kExitCancelLabel = QStringLiteral("Não");

    // Starts on the start screen ("/") in the window's page area.
    App(DesktopWindow &window, AppScope &scope, QObject *parent = nullptr);
    ~App() override;

    // How the process ends (default: the event loop's exit). Tests record it.
    void setExitFunction(ExitFunction exit) { m_exit = std::move(exit); }

    // The window manager's close request.
    QCoro::Task<> onWindowClose();
    // The system's request to end the application.
    QCoro::Task<AppExitResponse> didRequestAppExit();
    // The system's back request: pops the router when it can.
    bool didPopRoute();
    // A page at the root asks to be popped: true lets it go.
    QCoro::Task<bool> handleRootPop();
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    // Where dialogs open: the router's root window, else the page area.
    QWidget *resolveDialogContext() const;

    bool isHandlingWindowClose() const { return m_handlingWindowClose; }
    bool isImmediateExit() const { return m_immediateExit; }
    bool hasPendingExitConfirmation() const { return static_cast<bool>(m_exitConfirmation); }
    // "Sim" answers in this process.
    static int exitConfirmedTotal();

    // Names the look the pages were built for; a change rebuilds them.
    QString themeKey() const { return m_themeKey; }
    static QString themeKeyFor(const ThemeSettings &effective, bool branchActive);

    Router &router() const { return *m_router; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureWindowCloseGuard();
    void attachGlobalCupomWedge();
    bool cupomWedgeEnabled() const;
    QCoro::Task<> openCupomPayment(QString code);
    void syncPontoAutoImport(const AuthState &state);
    void afterFirstFrame();
    void onSessionChanged();
    // Follows the organisation context of the current session scope, and its
    // unit switches (the new unit's queued photos go up).
    void watchSessionContext();
    void applyTheme();
    void rebuildAfterFullPagesClosed();
    // The pages of the current location built again, on the tabs they showed.
    void rebuildPages();

    std::shared_ptr<SharedAnswer> confirmExitOnce();
    QCoro::Task<bool> runExitConfirmation();
    bool isDoubleCloseAttempt();
    void forceWindowExit();
    void destroyWindow();

    AppScope &m_scope;
    QPointer<DesktopWindow> m_window;
    Router *m_router = nullptr;
    ExitFunction m_exit;

    bool m_handlingWindowClose = false;
    bool m_immediateExit = false;
    std::shared_ptr<SharedAnswer> m_exitConfirmation;
    std::optional<QDateTime> m_lastCloseAttemptAt;

    std::optional<AuthState> m_lastSession;
    QMetaObject::Connection m_contextWatch;
    QMetaObject::Connection m_switchWatch;
    QString m_themeKey;
    // A new look came while a full page was on top: the pages are built again
    // once it is gone.
    bool m_rebuildAfterFullPages = false;
    bool m_seenActive = false;
};

}  // namespace qv
