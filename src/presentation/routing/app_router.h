#pragma once

#include "presentation/navigation/router.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;
class QWidget;

namespace qv {

class AppScope;
class AuthController;
struct AuthState;
struct ServiceClientHooks;

// Tells the router to evaluate its redirect again whenever the session state
// changes. Lives as long as its parent (the router).
class RouterRefreshNotifier : public QObject {
    Q_OBJECT
public:
    RouterRefreshNotifier(AuthController &auth, QObject *parent);

Q_SIGNALS:
    void notified();
};

// What every product's router does alike: the redirect (given the session
// state) runs again on every session change, each location reached is
// reported to the error reporter, and unknown locations show the start screen.
using SessionRedirect = std::function<std::optional<QString>(const RouteMatch &, const AuthState &)>;
void prepareProductRouter(Router &router, AuthController &auth, SessionRedirect redirect);

// The start screen, its navigations going through the router.
QWidget *splashPage(Router *router);

// What the cash-desk location carries to the cash desk screen.
struct CaixaRouteArgs {
    std::optional<QString> authCode;  // trimmed; none when empty
    std::optional<QString> tab;       // trimmed; none when empty
    std::optional<qint64> paymentId;  // none when missing or not an integer
    std::optional<qint64> pixTenant;  // the same
    QString scan;                     // "_scan" as given, empty when missing

    static CaixaRouteArgs fromMatch(const RouteMatch &match);
    // "caixa-<authCode>-<paymentId or 0>-<_scan>": a new key gives a fresh screen.
    QString screenKey() const;

    bool operator==(const CaixaRouteArgs &other) const = default;
};

// The redirect of the yard product's router for a requested location under a
// session state: the location to go to, or none to stay. Remembers locations
// asked for before login (PendingOrderRouteStore) and hands them out after it.
std::optional<QString> erpRedirect(const RouteMatch &match, const AuthState &session);

// Builds the yard product's router: its route table, the shell route, the
// redirect, the start screen for unknown locations and the route observer.
std::unique_ptr<Router> createErpRouter(AppScope &scope);

// The application's router as an entry of the state container, built once on
// first read. Building it also connects the service client's four connection
// hooks to the session controller and to the updater.
class AppRouter {
public:
    explicit AppRouter(AppScope &scope);
    ~AppRouter();
    AppRouter(const AppRouter &) = delete;
    AppRouter &operator=(const AppRouter &) = delete;

    Router &router() { return *m_router; }

    // Shows the router's pages in the main window's page stack.
    void attach(QStackedWidget *pages);
    // The widget over which dialogs open (the window of the page stack); null
    // before the router is attached or once the window is gone.
    QWidget *rootNavigatorContext() const;

private:
    ServiceClientHooks *m_serviceHooks;
    std::unique_ptr<Router> m_router;
    QPointer<QStackedWidget> m_pages;
};

// The process's router (created on first use).
Router &appRouterProvider(AppScope &scope);

}  // namespace qv
