/*
 * Turns a requested location into the one page shown in the main window's stack. go follows
 * redirect until it answers "stay", buildPage creates the screen for the result, and show swaps it
 * in and deletes the former page. Screens send their navigation signals back into go, and session
 * changes re-enter it through sessionChanged. Locations asked for too early pass through
 * PendingOrderRouteStore and are picked up at the start or login page once the user is
 * authenticated.
 */
#include "presentation/routing/minimal_navigator.h"

#include "core/app_product.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "presentation/features/splash/view/start_screen.h"
#include "utils/access_control.h"
#include "utils/home_screen_preferences.h"
#include "utils/pending_order_route_store.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kStart = u"/"_s;
const QString kPointSetup = u"/point-setup"_s;
const QString kForgot = u"/esqueci-senha"_s;
const QString kReset = u"/redefinir-senha"_s;
const QString kResetAlias = u"/resetar-senha"_s;
const QString kOffline = u"/offline"_s;
const QString kSales = u"/sales"_s;

// The locations of the application shell; the placeholder page stands for
// every one of them until the shell exists.
const QStringList &shellPaths() {
    // Paths are compared whole, so a location below one of these, such as "/orders/12", needs its
    // own entry to get the placeholder page; without one it falls through to the start screen.
    static const QStringList paths = {
        u"/sales"_s,          u"/sales/dashboard"_s,         u"/sales/materials"_s,    u"/sales/clients"_s,
        u"/sales/inventory"_s, u"/sales/employees"_s,        u"/sales/finance"_s,      u"/sales/cacambas"_s,
        u"/sales/settings"_s, u"/sales/balanceiro"_s,        u"/sales/pesagem-veicular"_s, u"/sales/administracao"_s,
        u"/coletas-erp"_s,    u"/assinaturas-remotas"_s,     u"/fiscal/nfe"_s,         u"/sales/orders"_s,
        u"/orders"_s,         u"/supplies"_s,                u"/produtos-recuperados"_s, u"/caixa"_s,
    };
    return paths;
}

// These pages need no login. Paths outside this list are checked against the user's access rights,
// or stored as pending while nobody is logged in.
bool isPublicPath(const QString &path) {
    return path == kStart || path == AppProductConfig::loginRoute() || path == kPointSetup || path == kForgot ||
           path == kReset || path == kResetAlias || path == kOffline;
}

QString pathOf(const QString &location) {
    // "/caixa?tab=x" gives "/caixa", and a location with only a query gives "/".
    const QString path = QUrl(location).path();
    return path.isEmpty() ? kStart : path;
}

QString queryValue(const QString &location, const QString &key) {
    return QUrlQuery(QUrl(location)).queryItemValue(key, QUrl::FullyDecoded);
}

// Stands for the application shell: who is logged in and a way out.
class SignedInPlaceholderPage : public QWidget {
public:
    SignedInPlaceholderPage(const QString &displayName, const QString &location, std::function<void()> onLogout)
        : m_onLogout(std::move(onLogout)) {
        setObjectName(MinimalNavigator::kSignedInPageName);
        setProperty("location", location);
        const AppColors &colors = AppColors::current();
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colors.surface);
        pal.setColor(QPalette::WindowText, colors.onSurface);
        setPalette(pal);

        auto *layout = new QVBoxLayout(this);
        layout->addStretch(1);
        auto *name = new QLabel(displayName, this);
        name->setObjectName(u"signedInUserName"_s);
        name->setAlignment(Qt::AlignCenter);
        QFont font = name->font();
        font.setPixelSize(22);
        font.setWeight(QFont::Bold);
        name->setFont(font);
        layout->addWidget(name);
        layout->addSpacing(16);
        auto *logout = new QPushButton(MinimalNavigator::kLogoutLabel, this);
        logout->setObjectName(u"signedInLogoutButton"_s);
        logout->setMinimumHeight(40);
        logout->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                              u" padding: 8px 32px; }"_s.arg(colors.primary.name(), colors.onPrimary.name()));
        QObject::connect(logout, &QPushButton::clicked, this, [this, logout] {
            // Disabled before the callback runs, so a second click cannot start another logout
            // while the first is still pending.
            logout->setEnabled(false);
            m_onLogout();
        });
        layout->addWidget(logout, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }

private:
    std::function<void()> m_onLogout;
};

// The pointers are taken by value so that they live in the coroutine's frame: the session change
// caused by the logout can replace the page, and with it the lambda that started this. Either
// object may also be gone when the logout finishes, hence the checks.
QCoro::Task<> logoutAndLeave(QPointer<AuthController> auth, QPointer<MinimalNavigator> navigator) {
    if (auth) {
        try {
            auto logout = auth->logout();
            co_await std::move(logout);
        } catch (...) {
        }
    }
    if (navigator) {
        // Reached also when logout throws. go still applies the redirect, so the session state
        // decides which page appears.
        navigator->go(AppProductConfig::loginRoute());
    }
}

}  // namespace

MinimalNavigator::MinimalNavigator(QStackedWidget *pages, QObject *parent)
    : QObject(parent), m_pages(pages), m_auth(&AppScope::root().get<AuthController>()) {
    // Nothing is shown yet; the first page appears with the first call of go.
    connect(m_auth.data(), &NotifierBase::changed, this, &MinimalNavigator::sessionChanged);
}

MinimalNavigator::~MinimalNavigator() = default;

QString MinimalNavigator::redirect(const QString &location) const {
    const QString path = pathOf(location);
    // Handled before the session is looked at, so the alias is resolved even when the controller
    // is gone.
    if (path == kResetAlias) {
        const QString token = queryValue(location, u"token"_s).trimmed();
        if (token.isEmpty()) {
            return kReset;
        }
        // The token was decoded on reading and has to be encoded again: "a%26b" is read as "a&b",
        // and written back raw it would end at the "&".
        return kReset + u"?token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token));
    }
    if (!m_auth) {
        return {};
    }
    // Although const, the branches below read and write the shared pending route, so calling this
    // merely to look has side effects.
    const AuthState &session = m_auth->state();
    switch (session.status) {
    case AuthStatus::unknown:
        if (path == kStart) {
            return {};
        }
        // Until the session is known every location waits at the start screen. Only those behind
        // the login are remembered.
        if (!isPublicPath(path)) {
            PendingOrderRouteStore::set(location);
        }
        return kStart;
    case AuthStatus::authenticated:
        if (path == kStart || path == AppProductConfig::loginRoute()) {
            const QString pending = PendingOrderRouteStore::take();
            // A pending location wins over the user's home screen. It is not checked for access
            // here; go does that on its next hop.
            return pending.isEmpty() ? HomeScreenPreferences::resolveRouteSync(session.user) : pending;
        }
        if (!isPublicPath(path) && !AccessControl::isRouteAllowed(path, session.user)) {
            // "/sales" is the fallback for a refused path, so it must answer "stay" for itself. A
            // user without access who starts at "/" with "/sales/finance" pending goes to
            // "/sales/finance", then to "/sales", and stops there.
            return path == kSales ? QString() : kSales;
        }
        return {};
    case AuthStatus::unauthenticated:
        // While the connection is degraded the location is kept and nothing is stored, so the user
        // is not sent to the login page.
        if (!isPublicPath(path) && !session.isConnectionDegraded) {
            PendingOrderRouteStore::set(location);
            return AppProductConfig::loginRoute();
        }
        return {};
    }
    return {};
}

void MinimalNavigator::go(const QString &location) {
    QString target = location.trimmed().isEmpty() ? kStart : location.trimmed();
    // A few hops at most: a redirect never leads back where it came from.
    for (int hop = 0; hop < 4; ++hop) {
        const QString next = redirect(target);
        if (next.isEmpty() || next == target) {
            break;
        }
        target = next;
    }
    // Asking again for the location on display leaves its page alone, together with anything typed
    // into it. The query is part of the comparison, so another reset token builds a new page.
    if (m_page && target == m_location) {
        return;
    }
    show(target, buildPage(target));
}

QWidget *MinimalNavigator::buildPage(const QString &location) {
    const QString path = pathOf(location);
    // Every connection below names the navigator as its context object, so none of them calls this
    // lambda after the navigator is destroyed.
    auto follow = [this](const QString &next) { go(next); };
    if (path == AppProductConfig::loginRoute()) {
        auto *screen = new LoginScreenMobile();
        connect(screen, &LoginScreenMobile::navigationRequested, this, follow);
        return screen;
    }
    if (path == kPointSetup) {
        auto *screen = new PointServerSetupScreen();
        connect(screen, &PointServerSetupScreen::navigationRequested, this, follow);
        return screen;
    }
    if (path == kForgot) {
        auto *screen = new ForgotPasswordScreen();
        connect(screen, &ForgotPasswordScreen::navigationRequested, this, follow);
        return screen;
    }
    if (path == kReset) {
        auto *screen = new ResetPasswordScreen(queryValue(location, u"token"_s).trimmed());
        connect(screen, &ResetPasswordScreen::navigationRequested, this, follow);
        return screen;
    }
    // The session is tested here as well, because redirect can let a shell location stand without
    // a login when the connection is degraded.
    if (shellPaths().contains(path) && m_auth && m_auth->state().isAuthenticated()) {
        const std::optional<UserAccount> &user = m_auth->state().user;
        QPointer<MinimalNavigator> self(this);
        QPointer<AuthController> auth = m_auth;
        return new SignedInPlaceholderPage(user ? user->displayName() : QString(), location,
                                           [self, auth] { spawn(logoutAndLeave(auth, self)); });
    }
    // The start screen, also for every location nobody knows.
    auto *screen = new SplashScreen();
    connect(screen, &SplashScreen::navigationRequested, this, follow);
    return screen;
}

void MinimalNavigator::show(const QString &location, QWidget *page) {
    // Kept aside because m_page is overwritten before the old page is taken down; the new page is
    // already current when the old one leaves the stack.
    QPointer<QWidget> previous = m_page;
    m_location = location;
    m_page = page;
    if (m_pages) {
        m_pages->addWidget(page);
        m_pages->setCurrentWidget(page);
    }
    if (previous) {
        if (m_pages) {
            m_pages->removeWidget(previous);
        }
        // removeWidget leaves the old page a child of the stack, so it is hidden and deleted here.
        // The deletion is deferred because the page may be the very sender whose signal led to
        // this call.
        previous->hide();
        previous->deleteLater();
    }
    // Emitted last, so listeners already read the new location and page from the navigator.
    Q_EMIT locationChanged(location);
}

void MinimalNavigator::sessionChanged() {
    // Before the first go there is no location to check again.
    if (!m_page) {
        return;
    }
    const QString next = redirect(m_location);
    if (!next.isEmpty() && next != m_location) {
        // Passes on the answer already obtained instead of m_location, since it may be the pending
        // route just taken from the store.
        go(next);
    }
}

}  // namespace qv
