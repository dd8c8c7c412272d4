/*
 * Shows the starting page while the session is restored and the connection checked, then either
 * asks for navigation or shows a failure page with retry and, where offered, offline entry.
 * runStartup() wraps each run and m_running keeps runs from overlapping. m_errorText alone decides
 * which page render() shows and which timer may act: the auto-retry works while it is set, the
 * watchdog while it is empty. The steps are coroutines, so the screen can be destroyed during a
 * wait; a QPointer or guarded() result is checked before members are touched again.
 */
#include "presentation/features/splash/view/splash_screen.h"

#include "core/app_product.h"
#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/auth_visuals.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/preferences/points_preferences_impl.h"
#include "utils/startup/secure_storage_health.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

constexpr int kFailureIconSize = 56;
constexpr int kHorizontalMargin = 24;

// Plain case-sensitive substring search, so callers lower the text first and pass lower-case
// words. A word also matches inside a longer one.
bool containsAnyStartScreen(const QString &text, std::initializer_list<const char16_t *> words) {
    for (const char16_t *word : words) {
        if (text.contains(QString::fromUtf16(word))) {
            return true;
        }
    }
    return false;
}

// The text form of an error as the classifiers read it: the HTTP client's
// failure carries its type name.
QString errorTextOf(const std::exception_ptr &error) {
    // Rethrowing is the way to get the type back from an exception_ptr. Anything other than an
    // ApiFailure falls through the empty handler to describeException().
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure.toString();
    } catch (...) {
    }
    return describeException(error);
}

QLabel *centredLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SplashScreen::SplashScreen(OfflineEntryHooks offlineEntry, QWidget *parent)
    : QWidget(parent), m_offlineEntry(std::move(offlineEntry)) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"splashScreen"_s);
    // A child widget does not paint its palette's Window colour by itself; without this the
    // surface colour set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.surface);
    pal.setColor(QPalette::WindowText, colors.onSurface);
    setPalette(pal);

    m_pages = new QStackedLayout(this);

    m_startingPage = new QWidget(this);
    auto *starting = new QVBoxLayout(m_startingPage);
    starting->setContentsMargins(kHorizontalMargin, 0, kHorizontalMargin, 0);
    starting->addStretch(1);
    m_spinner = new QuarvProgressRing(36, colors.primary, m_startingPage);
    starting->addWidget(m_spinner, 0, Qt::AlignHCenter);
    starting->addSpacing(16);
    auto *startingText = centredLabel(m_startingPage);
    startingText->setText(kStartingText);
    starting->addWidget(startingText);
    starting->addStretch(1);
    m_pages->addWidget(m_startingPage);

    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    auto *failurePage = new QuarvStatusPage(QuarvStatusPage::State::error,
                                            {.iconObjectName = u"splashFailureIcon"_s,
                                             .titleObjectName = u"splashFailureTitle"_s,
                                             .messageObjectName = u"splashFailureText"_s,
                                             .retryObjectName = u"splashRetryButton"_s,
                                             .showIcon = true,
                                             .retryLabel = kRetryLabel,
                                             .titleFont = titleFont,
                                             .gapAfterIcon = 12,
                                             .gapAfterTitle = 8,
                                             .gapBeforeButton = 12,
                                             .margins = QMargins(kHorizontalMargin, 0, kHorizontalMargin, 0),
                                             .spacing = 0},
                                            this);
    // render() writes straight into the status page's own icon, title, message and button through
    // these pointers, so they must be set before a failure can be shown.
    m_failurePage = failurePage;
    m_failureIcon = failurePage->iconLabel();
    m_failureTitle = failurePage->titleLabel();
    m_failureText = failurePage->messageLabel();
    m_retryButton = failurePage->retryButton();
    m_retryButton->setMinimumHeight(40);
    // The disabled colours are written as HexArgb because the plain name() gives #RRGGBB and would
    // drop the 0.12 and 0.38 opacity.
    m_retryButton->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 20px; padding: 8px 24px; }"
        u"QPushButton:disabled { background: %3; color: %4; }"_s.arg(
            colors.primary.name(), colors.onPrimary.name(), withOpacity(colors.onSurface, 0.12).name(QColor::HexArgb),
            withOpacity(colors.onSurface, 0.38).name(QColor::HexArgb)));
    connect(failurePage, &QuarvStatusPage::retryRequested, this, [this] { retryPressed(); });
    m_offlineButton = new QPushButton(kOfflineLabel, m_failurePage);
    m_offlineButton->setObjectName(u"splashOfflineButton"_s);
    m_offlineButton->setMinimumHeight(40);
    m_offlineButton->setIcon(QuarvIcon(QuarvGlyph::cloudOff).toQIcon(18, colors.primary));
    m_offlineButton->setStyleSheet(
        u"QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 20px; padding: 8px 24px; }"
        u"QPushButton:disabled { color: %3; border-color: %3; }"_s.arg(
            colors.primary.name(), colors.outline.name(), withOpacity(colors.onSurface, 0.38).name(QColor::HexArgb)));
    connect(m_offlineButton, &QPushButton::clicked, this, [this] { spawn(enterOfflineFromSplash()); });
    failurePage->addBelow(QuarvStatusPage::State::error, m_offlineButton, 8);
    m_pages->addWidget(m_failurePage);

    render();

    // After the first frame: the watchdog, then the first run.
    QTimer::singleShot(0, this, [this] {
        armWatchdog();
        startRun();
    });
}

// The timers are children: they stop with the screen.
SplashScreen::~SplashScreen() = default;

bool SplashScreen::isAutoRetryActive() const { return m_autoRetryTimer && m_autoRetryTimer->isActive(); }

bool SplashScreen::isWatchdogActive() const { return m_watchdogTimer && m_watchdogTimer->isActive(); }

void SplashScreen::startRun() { spawn(runStartup()); }

// Runs the steps once and restores the state around them, whether they return or throw. An earlier
// error is not cleared here, so an automatic retry leaves the failure page up with its buttons
// disabled, while retryPressed() clears it first and goes back to the starting page.
QCoro::Task<> SplashScreen::runStartup() {
    if (m_running) {
        co_return;
    }
    QPointer<SplashScreen> self(this);
    m_running = true;
    stopWatchdog();
    render();

    std::exception_ptr error;
    try {
        co_await runStartupSteps();
    } catch (...) {
        // The exception is held until m_running is reset and the page redrawn; letting it pass
        // straight through would leave m_running true and block each later run.
        error = std::current_exception();
    }
    if (self) {
        m_running = false;
        render();
        // A run that ends without an error text may still not have navigated, for example after an
        // empty diagnostic result, so the watchdog is set again. With an error text the auto-retry
        // timer has that job.
        if (!m_errorText) {
            armWatchdog();
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

// Both the signed-in and the signed-out path must pass ensureOnlineReady() before they navigate.
// When it returns false there is nothing left to do here: a failed diagnostic has already filled
// in the failure page.
QCoro::Task<> SplashScreen::runStartupSteps() {
    QPointer<SplashScreen> self(this);
    // The controller is watched as well as the screen, since either may be gone when bootstrap()
    // resumes.
    QPointer<AuthController> auth(&AppScope::root().get<AuthController>());
    co_await auth->bootstrap();
    if (!self || !auth) {
        co_return;
    }

    if (auth->state().isAuthenticated()) {
        const bool ready = co_await ensureOnlineReady();
        if (!self || !ready) {
            co_return;
        }
        stopAutoRetry();
        co_await goAuthenticatedHome();
        co_return;
    }

    const bool ready = co_await ensureOnlineReady();
    if (!self || !ready) {
        co_return;
    }
    // Writes the point terminal's default configuration when it is missing.
    co_await PointsPreferences::loadPointServerConfig();
    if (!self) {
        co_return;
    }

    QString failure;
    // The signal runs directly connected slots inside this call, so an exception from the login
    // navigation can surface here. Only its text is kept, because co_await is not allowed inside a
    // catch handler and the connectivity report needs one.
    try {
        stopAutoRetry();
        Q_EMIT navigationRequested(AppProductConfig::loginRoute());
    } catch (...) {
        failure = errorTextOf(std::current_exception());
        // An empty text means success further down, so an error without a text needs a filler.
        if (failure.isEmpty()) {
            failure = u"erro"_s;
        }
    }
    if (failure.isEmpty() || !self) {
        co_return;
    }
    // Text that matches neither classifier sets no failure; runStartup() then decides about the
    // watchdog.
    if (isSecureStorageError(failure)) {
        applySecureStorageFailure();
    } else if (isConnectionError(failure)) {
        co_await reportConnectivityFailure();
    }
}

// Returns true only for a diagnostic of kind ok. An empty result counts as not ready but shows no
// failure, as there is no title or message to show. The storage check that follows is only logged
// and never holds the user back.
QCoro::Task<bool> SplashScreen::ensureOnlineReady() {
    const std::optional<ConnectivityDiagnosticResult> result = co_await guarded(this, ConnectivityDiagnostic::check());
    if (!result) {
        co_return false;
    }
    if (result->kind() == ConnectivityKind::ok) {
        const std::optional<SecureStorageHealthResult> health = co_await guarded(this, SecureStorageHealth::check());
        if (health && !health->ok) {
            debugPrint(u"Splash: secure storage indisponivel ("_s + health->reason.value_or(QString()) +
                       u"); seguindo online."_s);
        }
        co_return true;
    }
    applyConnectivityFailure(*result);
    co_return false;
}

QCoro::Task<> SplashScreen::goAuthenticatedHome() {
    // The account is copied out of the controller's state, so the route lookup keeps its own value
    // if that state changes during the wait.
    std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    const std::optional<QString> route =
        co_await guarded(this, HomeScreenPreferences::resolveRouteForUser(std::move(user)));
    if (route) {
        Q_EMIT navigationRequested(*route);
    }
}

// During a run m_running is still true, so this render() draws the buttons disabled; the render()
// at the end of runStartup() enables them.
void SplashScreen::applyConnectivityFailure(const ConnectivityDiagnosticResult &result) {
    m_errorTitle = result.title();
    m_errorText = result.message();
    m_errorKind = result.kind();
    render();
    scheduleAutoRetry();
}

// The error text only hinted at a connection problem. The page appears only if a fresh diagnostic
// confirms it, and takes its title and message from there.
QCoro::Task<> SplashScreen::reportConnectivityFailure() {
    const std::optional<ConnectivityDiagnosticResult> result = co_await guarded(this, ConnectivityDiagnostic::check());
    if (result && result->kind() != ConnectivityKind::ok) {
        applyConnectivityFailure(*result);
    }
}

void SplashScreen::applySecureStorageFailure() {
    m_errorTitle = kSecureStorageTitle;
    m_errorText = kSecureStorageText;
    // Without a kind, render() picks the general cloud icon and hides the offline button. A kind
    // left from an earlier connectivity failure would offer offline entry for the wrong reason.
    m_errorKind.reset();
    render();
    scheduleAutoRetry();
}

bool SplashScreen::isSecureStorageError(const QString &errorText) {
    const QString text = errorText.toLower();
    if (containsAnyStartScreen(text, {u"secure_storage", u"credential", u"credencial", u"dpapi", u"tpm", u"keystore",
                           u"keychain"})) {
        return true;
    }
    // "platformexception" alone is too broad and needs a second word: "PlatformException(read
    // failed)" counts as storage, "PlatformException(timeout)" does not and is later taken as a
    // connection error.
    return text.contains(u"platformexception") && containsAnyStartScreen(text, {u"read", u"write", u"storage"});
}

bool SplashScreen::isConnectionError(const QString &errorText) {
    // Storage wins when both could match: "credential read timeout" contains "timeout" but is a
    // storage error.
    if (isSecureStorageError(errorText)) {
        return false;
    }
    const QString text = errorText.toLower();
    if (containsAnyStartScreen(text, {u"socket", u"network", u"timeout", u"timed out", u"host lookup", u"connection error",
                           u"failed host", u"receive timeout", u"connect timeout", u"servidor indispon"}) ||
        text.contains(QString::fromLatin1(kApiFailureTypeName).toLower())) {
        return true;
    }
    // The bare word is weaker evidence than the list above, so a mention of storage overrules it:
    // "connection refused" gives true, "connection to storage lost" gives false.
    if (text.contains(u"connection")) {
        return !text.contains(u"storage") && !text.contains(u"credential");
    }
    // The stem stops before the ending, so it matches "conexão" with or without the accent.
    return text.contains(u"conex") && !text.contains(u"storage");
}

// Each failure replaces the timer, so the wait counts from the latest one. Unlike the watchdog it
// is not made single-shot, and a tick during a run is skipped.
void SplashScreen::scheduleAutoRetry() {
    stopAutoRetry();
    m_autoRetryTimer = new ClockTimer(this);
    m_autoRetryTimer->setInterval(std::chrono::seconds(kAutoRetrySeconds));
    connect(m_autoRetryTimer, &ClockTimer::timeout, this, [this] {
        if (m_errorText && !m_running) {
            startRun();
        }
    });
    m_autoRetryTimer->start();
}

void SplashScreen::stopAutoRetry() {
    if (m_autoRetryTimer) {
        m_autoRetryTimer->stop();
        // This can be reached from the timer's own timeout handler, where a direct delete would
        // destroy the sender in mid-signal. Clearing the pointer makes isAutoRetryActive() false
        // at once.
        m_autoRetryTimer->deleteLater();
        m_autoRetryTimer = nullptr;
    }
}

void SplashScreen::armWatchdog() {
    stopWatchdog();
    m_watchdogTimer = new ClockTimer(this);
    m_watchdogTimer->setSingleShot(true);
    m_watchdogTimer->setInterval(std::chrono::seconds(kWatchdogSeconds));
    connect(m_watchdogTimer, &ClockTimer::timeout, this, [this] {
        if (!m_errorText && !m_running) {
            spawn(watchdogCheck());
        }
    });
    m_watchdogTimer->start();
}

void SplashScreen::stopWatchdog() {
    if (m_watchdogTimer) {
        m_watchdogTimer->stop();
        m_watchdogTimer->deleteLater();
        m_watchdogTimer = nullptr;
    }
}

// Started by the watchdog when no run is active and no error is shown. A failed diagnostic brings
// up the failure page first and then starts a run behind it; an ok or empty result changes
// nothing.
QCoro::Task<> SplashScreen::watchdogCheck() {
    const std::optional<ConnectivityDiagnosticResult> result = co_await guarded(this, ConnectivityDiagnostic::check());
    if (result && result->kind() != ConnectivityKind::ok) {
        applyConnectivityFailure(*result);
        startRun();
    }
}

void SplashScreen::retryPressed() {
    if (m_running) {
        return;
    }
    m_errorText.reset();
    m_errorTitle.reset();
    m_errorKind.reset();
    render();
    stopAutoRetry();
    armWatchdog();
    startRun();
}

QCoro::Task<> SplashScreen::enterOfflineFromSplash() {
    if (!m_offlineEntry.canEnter()) {
        co_return;
    }
    QPointer<SplashScreen> self(this);
    // Both callbacks hold the QPointer instead of this, so a message or location that arrives
    // after the screen is gone is dropped.
    auto entering = m_offlineEntry.enter(
        this,
        [self](const QString &message) {
            if (self) {
                QuarvFeedback::showInfoSnack(self.data(), message);
            }
        },
        [self](const QString &location) {
            if (self) {
                Q_EMIT self->navigationRequested(location);
            }
        });
    co_await std::move(entering);
}

void SplashScreen::render() {
    if (!m_errorText) {
        m_pages->setCurrentWidget(m_startingPage);
        return;
    }
    const AppColors &colors = AppColors::current();
    // An empty kind compares unequal to noInternet, so a storage failure takes the error colour
    // and the cloud icon.
    const bool noInternet = m_errorKind == ConnectivityKind::noInternet;
    const QColor accent = noInternet ? authpalette::kOrange : colors.error;
    m_failureIcon->setPixmap(
        QuarvIcon(noInternet ? QuarvGlyph::wifiOff : QuarvGlyph::cloudOff).pixmap(kFailureIconSize, accent));
    m_failureIcon->setProperty("glyph", noInternet ? u"wifiOff"_s : u"cloudOff"_s);
    m_failureTitle->setVisible(m_errorTitle.has_value());
    m_failureTitle->setText(m_errorTitle.value_or(QString()));
    m_failureText->setText(*m_errorText);
    // The icon keeps the accent; the text takes it darkened until it reads on the page.
    m_failureText->setStyleSheet(u"color: %1;"_s.arg(readableTextColor(accent, colors.surface).name()));
    m_retryButton->setEnabled(!m_running);
    // Offline entry needs a known kind that the hooks accept. The button is hidden when it does
    // not apply, and only disabled while a run is active.
    const bool offerOffline = m_errorKind && m_offlineEntry.offersEntry(*m_errorKind);
    m_offlineButton->setVisible(offerOffline);
    m_offlineButton->setEnabled(!m_running);
    m_pages->setCurrentWidget(m_failurePage);
}

}  // namespace qv
