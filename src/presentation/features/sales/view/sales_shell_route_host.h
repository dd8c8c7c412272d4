#pragma once

#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace qv {

class Router;
class SalesShellRoutePage;

// Keeps one operation window while the location moves among the "/sales"
// locations. The router builds a page per location; each page of this host is
// a thin holder, and the one window moves into the newest holder (and back
// into an older one when a pushed location is popped). The window is built
// with the first page's view and closes with the last page that holds it.
class SalesShellRouteHost : public std::enable_shared_from_this<SalesShellRouteHost> {
public:
    SalesShellRouteHost(Router *router, SalesShellScreen::Content content);

    // The page of a location that shows `view` (the window's initial view when
    // no window exists yet).
    QWidget *page(SalesView view);
    SalesShellScreen *window() const { return m_window; }

private:
    friend class SalesShellRoutePage;
    void adopt(SalesShellRoutePage *page, SalesView view);
    void release(SalesShellRoutePage *page);
    void moveWindowInto(SalesShellRoutePage *page);

    QPointer<Router> m_router;
    SalesShellScreen::Content m_content;
    QPointer<SalesShellScreen> m_window;
    QList<SalesShellRoutePage *> m_pages;  // alive, oldest first
};

// A location's page of the operation window: holds the window while it is the
// newest page of its host.
class SalesShellRoutePage : public QWidget {
    Q_OBJECT
public:
    SalesShellRoutePage(std::shared_ptr<SalesShellRouteHost> host, SalesView view);
    ~SalesShellRoutePage() override;

    SalesShellScreen *shellScreen() const;
    // The view of the page's location.
    SalesView view() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SalesShellRouteHost> m_host;
    SalesView m_view;
};

}  // namespace qv
