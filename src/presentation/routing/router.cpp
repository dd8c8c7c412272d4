/*
 * Keeps a stack of shown locations and displays the top one, either directly in the page stack or
 * inside the shell. go replaces the whole stack while push adds to it; both resolve redirects,
 * build the page and end in present, as pop does. present does nothing without a stack widget, so
 * attach has to come before the first go for its page to appear at once.
 */
#include "presentation/routing/router.h"

#include "core/http/http_request.h"
#include "core/logging/logger.h"

#include <QStackedWidget>
#include <QWidget>

namespace qv {
namespace {

RouteMatch parseLocation(const QString &location) {
    RouteMatch m;
    m.location = location.trimmed().isEmpty() ? QStringLiteral("/") : location.trimmed();
    const QUrl url(m.location);
    m.path = url.path(QUrl::FullyDecoded);
    if (m.path.isEmpty()) {
        m.path = QStringLiteral("/");
    }
    if (m.path.size() > 1 && m.path.endsWith(QLatin1Char('/'))) {
        // "/orders/?x=1" gets the path "/orders", while its location keeps the text as given.
        m.path.chop(1);
    }
    m.query = QUrlQuery(url);
    return m;
}

}  // namespace

Router::Router(QObject *parent) : QObject(parent) {}

Router::~Router() {
    for (auto &entry : m_entries) {
        // Pages that were handed to the shell are left out here.
        if (entry.page && !entry.inShell) {
            entry.page->deleteLater();
        }
    }
}

void Router::addRoute(RouteDefinition route) { m_routes.push_back(std::move(route)); }

void Router::setRedirect(std::function<std::optional<QString>(const RouteMatch &)> redirect) {
    m_redirect = std::move(redirect);
}

void Router::setErrorPage(PageFactory page) { m_errorPage = std::move(page); }

void Router::setShellFactory(std::function<ShellHost *()> factory) { m_shellFactory = std::move(factory); }

void Router::attach(QStackedWidget *stack) { m_stack = stack; }

std::optional<QMap<QString, QString>> Router::matchPattern(const QString &pattern, const QString &path) {
    // Empty parts are dropped, so "/" has no segments and matches only a path without any.
    // "/orders/:id" against "/orders/12" gives id = "12"; against "/orders" the counts differ and
    // nothing matches.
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
    // The first match wins, so a fixed pattern such as "/x/new" must be added before "/x/:id".
    // Redirects are not applied here.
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
            // Called for unknown locations too, with an empty name and no parameters.
            next = m_redirect(m);
        }
        // The route's own redirect gets its turn only when the general one is content with the
        // location, so session rules come first.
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
    // The out parameters stay untouched on this path, so callers must test the answer before using
    // them.
    return std::nullopt;
}

void Router::go(const QString &location) { show(location, true); }

void Router::push(const QString &location) { show(location, false); }

void Router::show(const QString &location, bool replace) {
    RouteMatch m;
    const RouteDefinition *route = nullptr;
    if (!resolve(location, &m, &route)) {
        return;
    }
    QWidget *page = nullptr;
    // A route that has no page factory falls back to the error page, like an unknown location.
    if (route && route->page) {
        page = route->page(m);
    } else if (m_errorPage) {
        page = m_errorPage(m);
    }
    // The old entries are still in place here, so a factory that gives no page leaves the display
    // as it was.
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
    // The bottom entry is never popped, so there is always a page to return to.
    if (!canPop()) {
        return;
    }
    Entry top = m_entries.back();
    m_entries.pop_back();
    if (top.page) {
        top.page->deleteLater();
    }
    present();
}

bool Router::canPop() const { return m_entries.size() > 1; }

void Router::refresh() {
    if (m_entries.empty()) {
        return;
    }
    // A copy, because go clears the entries this text comes from.
    const QString here = m_entries.back().match.location;
    RouteMatch m;
    const RouteDefinition *route = nullptr;
    const auto target = resolve(here, &m, &route);
    if (target && *target != here) {
        // Only the top location is checked, but a redirect replaces the whole stack, pushed pages
        // included.
        go(*target);
    }
}

void Router::present() {
    if (m_entries.empty() || !m_stack) {
        return;
    }
    Entry &top = m_entries.back();
    // Looks at the whole stack, not just the top: with a page outside the shell pushed over a
    // shell page, the shell survives and pop returns to the same one.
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
            // Cleared so that the next shell route calls the factory again instead of using the
            // host about to be deleted.
            m_shell = nullptr;
        }
    }
    Q_EMIT locationChanged(top.match.location, top.match.name);
}

QString Router::currentLocation() const { return m_entries.empty() ? QString() : m_entries.back().match.location; }

QString Router::currentName() const { return m_entries.empty() ? QString() : m_entries.back().match.name; }

// Null as well when the widget was destroyed while its entry remained.
QWidget *Router::currentPage() const { return m_entries.empty() ? nullptr : m_entries.back().page.data(); }

}  // namespace qv
