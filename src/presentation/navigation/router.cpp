/*
 * Keeps a stack of pages, turns locations into pages through registered routes and redirects, and
 * shows the top one in the attached QStackedWidget. go() and push() end in show(), which resolves
 * the location, builds the page and calls present(). pushPage() adds a ready-made widget instead
 * and suspends its caller until that page is popped or destroyed. go() and pop() first ask about
 * unsaved changes, and m_askingToLeave turns both away while the question is open. The stack must
 * be attached before the first navigation, since present() does nothing without it.
 */
#include "presentation/navigation/router.h"

#include "core/http/http_request.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "core/logging/logger.h"
#include "presentation/navigation/full_page_route.h"
#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/dialog/route_end_watcher.h"

#include <QDialog>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>

namespace qv {
namespace {

// The property of the attached stack that names its router.
constexpr char kRouterProperty[] = "qvRouter";

Router *routerOf(const QObject *object) {
    return qobject_cast<Router *>(object->property(kRouterProperty).value<QObject *>());
}

// Trims the location but strips the closing slash from the path alone: " /orders/ " gives the
// location "/orders/" and the path "/orders". A blank location stands for "/".
RouteMatch parseLocation(const QString &location) {
    RouteMatch m;
    m.location = location.trimmed().isEmpty() ? QStringLiteral("/") : location.trimmed();
    const QUrl url(m.location);
    m.path = url.path(QUrl::FullyDecoded);
    if (m.path.isEmpty()) {
        m.path = QStringLiteral("/");
    }
    if (m.path.size() > 1 && m.path.endsWith(QLatin1Char('/'))) {
        m.path.chop(1);
    }
    m.query = QUrlQuery(url);
    return m;
}

}  // namespace

Router::Router(QObject *parent) : QObject(parent) {}

// The stack may outlive the router and holds a bare pointer to it in its property. That is cleared
// first, or of() could reach a dead object.
Router::~Router() {
    if (m_stack) {
        m_stack->setProperty(kRouterProperty, QVariant());
    }
    for (auto &entry : m_entries) {
        if (entry.page && !entry.inShell) {
            entry.page->deleteLater();
        }
    }
}

// Registration order matters: match() and resolve() take the first route that fits, so
// "/orders/new" has to be added before "/orders/:id".
void Router::addRoute(RouteDefinition route) { m_routes.push_back(std::move(route)); }

void Router::setRedirect(std::function<std::optional<QString>(const RouteMatch &)> redirect) {
    m_redirect = std::move(redirect);
}

void Router::setErrorPage(PageFactory page) { m_errorPage = std::move(page); }

void Router::setShellFactory(std::function<ShellHost *()> factory) { m_shellFactory = std::move(factory); }

void Router::attach(QStackedWidget *stack) {
    if (m_stack) {
        m_stack->setProperty(kRouterProperty, QVariant());
    }
    m_stack = stack;
    if (m_stack) {
        m_stack->setProperty(kRouterProperty, QVariant::fromValue<QObject *>(this));
    }
}

Router *Router::of(QWidget *widget) {
    QWidget *root = dialogHost(widget, true);
    if (!root) {
        return nullptr;
    }
    if (Router *router = routerOf(root)) {
        return router;
    }
    for (const QStackedWidget *stack : root->findChildren<QStackedWidget *>()) {
        if (Router *router = routerOf(stack)) {
            return router;
        }
    }
    return nullptr;
}

std::optional<QMap<QString, QString>> Router::matchPattern(const QString &pattern, const QString &path) {
    // Empty parts are dropped, so doubled slashes do not count. Pattern "/orders/:id" with path
    // "/orders/42" gives id = "42", while "/orders/42/edit" fails on the number of segments.
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList got = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != got.size()) {
        return std::nullopt;
    }
    QMap<QString, QString> params;
    for (int i = 0; i < want.size(); ++i) {
        if (want.at(i).startsWith(QLatin1Char(':'))) {
            params.insert(want.at(i).mid(1), got.at(i));
        } else if (want.at(i) != got.at(i)) {
            return std::nullopt;
        }
    }
    return params;
}

std::optional<RouteMatch> Router::match(const QString &location) const {
    RouteMatch m = parseLocation(location);
    for (const auto &route : m_routes) {
        if (auto params = matchPattern(route.pattern, m.path)) {
            m.params = *params;
            m.name = route.name;
            return m;
        }
    }
    return std::nullopt;
}

// Follows redirects to the location that is finally shown. Answers the final
// location; `resolved` and `route` describe it (route is null for the error page).
std::optional<QString> Router::resolve(const QString &location, RouteMatch *resolved,
                                       const RouteDefinition **route) const {
    QString current = location;
    // The first pass looks at the location itself, so up to kRedirectLimit redirects are followed.
    // Two locations that redirect to each other end here instead of looping for ever.
    for (int hop = 0; hop <= kRedirectLimit; ++hop) {
        RouteMatch m = parseLocation(current);
        const RouteDefinition *found = nullptr;
        for (const auto &r : m_routes) {
            if (auto params = matchPattern(r.pattern, m.path)) {
                m.params = *params;
                m.name = r.name;
                found = &r;
                break;
            }
        }
        std::optional<QString> next;
        if (m_redirect) {
            next = m_redirect(m);
        }
        // The general redirect goes first; the route's own is asked only when the general one
        // gives nothing or names the same location. A redirect that answers the location it was
        // given counts as none, which ends the chain.
        if ((!next || *next == m.location) && found && found->redirect) {
            next = found->redirect(m);
        }
        if (!next || *next == m.location) {
            *resolved = m;
            *route = found;
            return m.location;
        }
        current = *next;
    }
    // The location's query may hold a reset token: only its path is logged.
    Logger(QStringLiteral("Router")).warning(QStringLiteral("Too many redirects from ") + addressForLog(location));
    return std::nullopt;
}

// Replaces the whole stack. With unsaved changes the navigation runs later, from the coroutine and
// only after consent, so go() may return before anything has moved. A call made while the question
// is open is dropped, not queued.
void Router::go(const QString &location) {
    if (m_askingToLeave) {
        return;
    }
    const QList<QWidget *> leaving = pagesLeftBy(true);
    if (QuarvUnsavedPopScope::holdsChangesUnder(leaving)) {
        spawn(leaveEditedPagesThen(leaving, [this, location] { show(location, true); }));
        return;
    }
    show(location, true);
}

QList<QWidget *> Router::pagesLeftBy(bool replace) const {
    QList<QWidget *> pages;
    if (replace) {
        for (const Entry &entry : m_entries) {
            if (entry.page) {
                pages.append(entry.page.data());
            }
        }
    } else if (!m_entries.empty() && m_entries.back().page) {
        pages.append(m_entries.back().page.data());
    }
    return pages;
}

QCoro::Task<> Router::leaveEditedPagesThen(QList<QWidget *> pages, std::function<void()> navigate) {
    // The router can be destroyed while the question is open, so self is checked after the wait
    // before any member is touched. navigate captures the bare router and relies on the same
    // check.
    QPointer<Router> self(this);
    m_askingToLeave = true;
    QList<QPointer<QWidget>> held;
    for (QWidget *page : pages) {
        held.append(page);
    }
    bool approved = false;
    // A question that fails counts as a refusal. Catching it also lets the flag be cleared below;
    // left set, it would block go() and pop() from then on.
    try {
        approved = co_await QuarvUnsavedPopScope::confirmLeavingUnder(std::move(held));
    } catch (...) {
        approved = false;
    }
    if (!self) {
        co_return;
    }
    // Cleared before navigate(), because pop() returns at once while it is set.
    self->m_askingToLeave = false;
    if (approved) {
        navigate();
    }
}

void Router::push(const QString &location) { show(location, false); }

void Router::show(const QString &location, bool replace) {
    RouteMatch m;
    const RouteDefinition *route = nullptr;
    if (!resolve(location, &m, &route)) {
        return;
    }
    // The new page is built before the old ones are touched, so a failed resolve or a factory that
    // returns null leaves the current screen as it was.
    QWidget *page = nullptr;
    if (route && route->page) {
        page = route->page(m);
    } else if (m_errorPage) {
        page = m_errorPage(m);
    }
    if (!page) {
        return;
    }
    const bool inShell = route && route->inShell;
    if (replace) {
        for (auto &entry : m_entries) {
            if (entry.page) {
                entry.page->deleteLater();
            }
        }
        m_entries.clear();
    }
    m_entries.push_back(Entry{m, page, inShell});
    present();
}

void Router::pop() {
    if (!canPop() || m_askingToLeave) {
        return;
    }
    const QList<QWidget *> leaving = pagesLeftBy(false);
    if (QuarvUnsavedPopScope::holdsChangesUnder(leaving)) {
        // The stack may have changed during the question, so canPop() is tested again.
        spawn(leaveEditedPagesThen(leaving, [this] {
            if (canPop()) {
                pop();
            }
        }));
        return;
    }
    if (FullPageRoute *route = m_entries.back().fullPage) {
        // popWith() emits popped(), whose connection already removes the entry, and the call after
        // it then finds nothing and returns. That call does the work only when the route was
        // popped before and popWith() stayed silent.
        route->popWith(std::nullopt);
        removeFullPage(route);
        return;
    }
    Entry top = m_entries.back();
    m_entries.pop_back();
    if (top.page) {
        top.page->deleteLater();
    }
    present();
}

bool Router::canPop() const {
    return m_entries.size() > 1 || (!m_entries.empty() && m_entries.back().fullPage);
}

QCoro::Task<std::optional<QVariant>> Router::pushPage(QWidget *page) {
    if (!page) {
        co_return std::nullopt;
    }
    QPointer<FullPageRoute> route = new FullPageRoute(page);
    // The location under the page stays the current one.
    const RouteMatch here = m_entries.empty() ? RouteMatch{} : m_entries.back().match;
    m_entries.push_back(Entry{.match = here, .page = route.data(), .inShell = false, .fullPage = route});
    // This runs before the connections below that read the result. That works because
    // removeFullPage() only schedules the deletion, so the route still exists when they are
    // called.
    connect(route, &FullPageRoute::popped, this, [this, popped = route.data()] { removeFullPage(popped); });
    // The value is taken when the page is popped: the page is gone by the time
    // this coroutine resumes.
    auto result = std::make_shared<std::optional<QVariant>>();
    // Ends the wait in both cases: popped() for a normal end, destroyed() for a route deleted
    // without a pop, for example by go(), when the result stays empty. The value is connected
    // ahead of the first fire because Qt calls slots in the order they were connected.
    auto watcher = std::make_unique<RouteEndWatcher>();
    connect(route, &FullPageRoute::popped, watcher.get(),
            [result, popped = route.data()] { *result = popped->result(); });
    connect(route, &FullPageRoute::popped, watcher.get(), &RouteEndWatcher::fire);
    connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    present();
    route->setFocus();
    page->setFocus();
    // Only locals from here on: the router may be gone when the page ends.
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    co_return *result;
}

QCoro::Task<std::optional<QVariant>> Router::pushPageFrom(QWidget *context, QWidget *page) {
    Router *router = of(context);
    if (!router) {
        // The page is handed over by the caller, and here no route has taken it.
        delete page;
        co_return std::nullopt;
    }
    // The page covers the screen it was opened from until it is popped:
    // coming back is no re-entry, so a tabbed section keeps its tab and pages.
    const ReentryHold covering(context);
    auto pushing = router->pushPage(page);
    std::optional<QVariant> result = co_await std::move(pushing);
    co_return result;
}

namespace {

// The window of a dialog page: it covers the router's window (following it
// when it moves or is resized); Escape and the window's close ask the page as
// Escape on a pushed page does.
class DialogPageWindow final : public QDialog {
public:
    DialogPageWindow(QWidget *over, QWidget *covered, std::function<void()> leave)
        : QDialog(over, Qt::Dialog | Qt::FramelessWindowHint), m_covered(covered), m_leave(std::move(leave)) {
        if (m_covered) {
            m_covered->installEventFilter(this);
        }
        follow();
    }
    ~DialogPageWindow() override {
        if (m_covered) {
            m_covered->removeEventFilter(this);
        }
    }

    // QDialog::reject() is deliberately not called: it would hide the window even when the pop
    // filter refuses. QDialog brings both Escape and the window's close here.
    void reject() override {
        if (m_leave) {
            m_leave();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_covered && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            follow();
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void follow() {
        if (m_covered) {
            setGeometry(QRect(m_covered->mapToGlobal(QPoint(0, 0)), m_covered->size()));
        }
    }

    QPointer<QWidget> m_covered;
    std::function<void()> m_leave;
};

}  // namespace

// coroutine guard: not needed, a static function: it reaches the page's
// route and window only through QPointers, checked after the wait.
QCoro::Task<std::optional<QVariant>> Router::pushPageOver(QWidget *context, QWidget *page) {
    if (!page) {
        co_return std::nullopt;
    }
    QWidget *own = context ? context->window() : nullptr;
    QWidget *root = dialogHost(context, true);
    // A window of its own is needed only when the context sits in another window than the root,
    // where a page on the router's stack would open beneath that window.
    if (!own || !root || own == root) {
        co_return co_await pushPageFrom(context, page);
    }
    const QPointer<QWidget> beneath(own);
    QPointer<FullPageRoute> route = new FullPageRoute(page);
    // This route is on no router's stack, so the router's pop() does not reach it. The window asks
    // the pop filter itself, as keyPressEvent does.
    QPointer<DialogPageWindow> window = new DialogPageWindow(own, root, [route] {
        if (route && (!route->m_popFilter || route->m_popFilter())) {
            route->popWith(std::nullopt);
        }
    });
    window->setObjectName(QStringLiteral("dialogPageWindow"));
    window->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(route);

    auto result = std::make_shared<std::optional<QVariant>>();
    auto watcher = std::make_unique<RouteEndWatcher>();
    connect(route, &FullPageRoute::popped, watcher.get(), [result, popped = route.data()] { *result = popped->result(); });
    connect(route, &FullPageRoute::popped, watcher.get(), &RouteEndWatcher::fire);
    connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    window->show();
    window->raise();
    window->activateWindow();
    route->setFocus();
    page->setFocus();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    // Null when the dialog beneath was destroyed and took this window along as its child.
    if (window) {
        window->hide();
        window->deleteLater();
    }
    // The dialog beneath takes the keyboard back.
    if (beneath && beneath->isVisible()) {
        beneath->activateWindow();
    }
    co_return *result;
}

// Takes a popped full page off the stack, wherever it is, and shows what is on top.
void Router::removeFullPage(FullPageRoute *route) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [route](const Entry &entry) { return entry.fullPage == route; });
    if (it == m_entries.end()) {
        return;
    }
    // Worked out before the erase, which invalidates the iterator. Removing a page from further
    // down leaves the top as it is, so present() is skipped.
    const bool wasTop = std::next(it) == m_entries.end();
    m_entries.erase(it);
    if (wasTop) {
        present();
    }
    // Done after present(), so the page below is already current and QStackedWidget does not pick
    // a replacement itself. The deletion is deferred because this can run inside the route's own
    // popped() signal.
    if (m_stack) {
        m_stack->removeWidget(route);
    }
    route->hide();
    route->deleteLater();
}

// Runs the current location through the redirects again, and rebuilds the stack only if they now
// answer a different one.
void Router::refresh() {
    if (m_entries.empty()) {
        return;
    }
    const QString here = m_entries.back().match.location;
    RouteMatch m;
    const RouteDefinition *route = nullptr;
    const auto target = resolve(here, &m, &route);
    if (target && *target != here) {
        // The session moved (a logout, an expired login): no question can hold it back.
        show(*target, true);
    }
}

void Router::present() {
    if (m_entries.empty() || !m_stack) {
        return;
    }
    Entry &top = m_entries.back();
    // A shell page further down keeps the shell alive: it stays while a full page covers it, but
    // goes once go() has replaced all entries with a page outside the shell.
    const bool anyShell = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.inShell; });
    if (top.inShell) {
        if (!m_shell && m_shellFactory) {
            m_shell = m_shellFactory();
        }
        if (m_shell) {
            QWidget *host = m_shell->shellWidget();
            if (m_stack->indexOf(host) < 0) {
                m_stack->addWidget(host);
            }
            m_shell->showShellPage(top.page, top.match);
            m_stack->setCurrentWidget(host);
        }
    } else {
        if (m_stack->indexOf(top.page) < 0) {
            m_stack->addWidget(top.page);
        }
        m_stack->setCurrentWidget(top.page);
        if (!anyShell && m_shell) {
            // Leaving the shell entirely: it is rebuilt on the next shell route.
            QWidget *host = m_shell->shellWidget();
            m_stack->removeWidget(host);
            host->deleteLater();
            m_shell = nullptr;
        }
    }
    // Sent on every present(), even when the location is unchanged: a page from pushPage() repeats
    // the location beneath it.
    Q_EMIT locationChanged(top.match.location, top.match.name);
}

QString Router::currentLocation() const { return m_entries.empty() ? QString() : m_entries.back().match.location; }

QString Router::currentName() const { return m_entries.empty() ? QString() : m_entries.back().match.name; }

QWidget *Router::currentPage() const { return m_entries.empty() ? nullptr : m_entries.back().page.data(); }

}  // namespace qv
