#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;
class QWidget;

namespace qv {

class FullPageRoute;

// The location a route was matched for.
struct RouteMatch {
    QString location;  // path and query as asked
    QString path;
    QString name;
    QMap<QString, QString> params;  // ":name" segments of the pattern
    QUrlQuery query;

    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

using PageFactory = std::function<QWidget *(const RouteMatch &match)>;
using RouteRedirect = std::function<std::optional<QString>(const RouteMatch &match)>;

struct RouteDefinition {
    QString pattern;  // "/caixa", "/coletas/detalhe/:id"
    QString name;
    PageFactory page;        // empty for redirect-only routes
    RouteRedirect redirect;  // the route's own redirect (runs after the global one)
    bool inShell = false;    // shown inside the application shell
};

// Hosts the pages of shell routes (the application shell with its drawer).
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual QWidget *shellWidget() = 0;
    // Shows the page of a shell route; the shell owns it from now on.
    virtual void showShellPage(QWidget *page, const RouteMatch &match) = 0;
};

// The application's declarative router: a route table with path parameters and
// one shell route, a global redirect re-run on every navigation and on refresh(),
// and the one page stack shown in the main window: the pages of locations and
// the full pages pushed over them.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(QObject *parent = nullptr);
    ~Router() override;

    void addRoute(RouteDefinition route);
    void setRedirect(std::function<std::optional<QString>(const RouteMatch &match)> redirect);
    void setErrorPage(PageFactory page);
    void setShellFactory(std::function<ShellHost *()> factory);
    // Shows pages in this stack (the main window's page area).
    void attach(QStackedWidget *stack);

    // go() and pop() take pages away: when one of them holds unsaved edits
    // (a QuarvUnsavedPopScope with changes), its question comes first and the
    // navigation happens only once it let go. A navigation asked while a
    // question is open is dropped.
    void go(const QString &location);
    void push(const QString &location);
    void pop();
    // Whether a question about unsaved edits holds a navigation back.
    bool isAskingToLeave() const { return m_askingToLeave; }
    bool canPop() const;
    // Pushes a full page (taken over) on the stack, over the current location,
    // which stays the same. Completes with the value the page was popped with
    // (FullPageRoute::pop), or with nothing when pop(), a new location or the
    // router's end took it away.
    QCoro::Task<std::optional<QVariant>> pushPage(QWidget *page);
    // The router whose stack shows the window of widget (a dialog over that
    // window counts); without a widget, the active window's. Null when none.
    static Router *of(QWidget *widget);
    // pushPage on the router of context; without one the page is deleted and
    // the task completes with nothing. While the page is up the re-entry of
    // context and of every widget above it is held (ReentryHold): a tabbed
    // section the page was opened from is still on its tab when it closes.
    static QCoro::Task<std::optional<QVariant>> pushPageFrom(QWidget *context, QWidget *page);
    // A full page over what the operator is looking at. From the router's own
    // window it is pushPageFrom. From a dialog over that window (context in
    // a window of its own) the page opens as a dialog page: a window-modal
    // window above that dialog, covering the router's window, that takes the
    // keyboard; the dialog carries on when it closes. Completes as pushPage.
    static QCoro::Task<std::optional<QVariant>> pushPageOver(QWidget *context, QWidget *page);
    // Evaluates the redirect again for the current location (session changes).
    void refresh();

    QString currentLocation() const;
    QString currentName() const;
    QWidget *currentPage() const;
    ShellHost *shell() const { return m_shell; }

    // Matches a location against the table (no redirect): the route, if any.
    std::optional<RouteMatch> match(const QString &location) const;
    static std::optional<QMap<QString, QString>> matchPattern(const QString &pattern, const QString &path);

    static constexpr int kRedirectLimit = 5;

Q_SIGNALS:
    void locationChanged(const QString &location, const QString &name);

private:
    struct Entry {
        RouteMatch match;
        QPointer<QWidget> page;
        bool inShell = false;
        QPointer<FullPageRoute> fullPage;  // set for pushed full pages (then also the page)
    };
    std::optional<QString> resolve(const QString &location, RouteMatch *resolved, const RouteDefinition **route) const;
    void show(const QString &location, bool replace);
    QList<QWidget *> pagesLeftBy(bool replace) const;
    // Asks the pages' guards, then runs the navigation when they let go.
    QCoro::Task<> leaveEditedPagesThen(QList<QWidget *> pages, std::function<void()> navigate);
    void present();
    void removeFullPage(FullPageRoute *route);

    std::vector<RouteDefinition> m_routes;
    std::function<std::optional<QString>(const RouteMatch &)> m_redirect;
    PageFactory m_errorPage;
    std::function<ShellHost *()> m_shellFactory;
    ShellHost *m_shell = nullptr;
    QPointer<QStackedWidget> m_stack;
    std::vector<Entry> m_entries;
    bool m_askingToLeave = false;
};

}  // namespace qv
