#include "presentation/features/sales/view/sales_shell_route_host.h"

#include "core_ui/widgets/tab_reset_on_activate.h"

#include "presentation/navigation/router.h"

#include <QVBoxLayout>

#include <optional>

namespace qv {

SalesShellRouteHost::SalesShellRouteHost(Router *router, SalesShellScreen::Content content)
    : m_router(router), m_content(std::move(content)) {}

QWidget *SalesShellRouteHost::page(SalesView view) { return new SalesShellRoutePage(shared_from_this(), view); }

void SalesShellRouteHost::adopt(SalesShellRoutePage *page, SalesView view) {
    m_pages.append(page);
    if (!m_window) {
        m_window = new SalesShellScreen(view, m_router, m_content, page);
        page->layout()->addWidget(m_window);
        return;
    }
    moveWindowInto(page);
}

void SalesShellRouteHost::release(SalesShellRoutePage *page) {
    m_pages.removeAll(page);
    if (!m_window || m_window->parentWidget() != page) {
        return;
    }
    if (m_pages.isEmpty()) {
        return;  // the window closes with its last page
    }
    moveWindowInto(m_pages.last());
}

void SalesShellRouteHost::moveWindowInto(SalesShellRoutePage *page) {
    if (m_window->parentWidget() == page) {
        return;
    }
    // Moving to the page of another view leaves the view shown: its screen
    // goes as soon as the window follows the location, and taking it away
    // for the move is no leaving and coming back (it would load again for
    // nothing). The same view shown again is a return to it.
    std::optional<ReentryHold> leaving;
    if (page->view() != m_window->shownView()) {
        leaving.emplace(m_window, ReentryHold::Reach::within);
    }
    m_window->setParent(page);
    page->layout()->addWidget(m_window);
    m_window->show();
}

SalesShellRoutePage::SalesShellRoutePage(std::shared_ptr<SalesShellRouteHost> host, SalesView view)
    : m_host(std::move(host)), m_view(view) {
    setObjectName(QStringLiteral("salesShellRoutePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_host->adopt(this, view);
}

SalesShellRoutePage::~SalesShellRoutePage() { m_host->release(this); }

void SalesShellRoutePage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The page shown again (a pushed location popped over it) takes the window
    // back, whether or not the page that held it is gone yet.
    if (m_host->window()) {
        m_host->moveWindowInto(this);
    }
}

SalesShellScreen *SalesShellRoutePage::shellScreen() const {
    SalesShellScreen *shown = m_host->window();
    return shown && shown->parentWidget() == this ? shown : nullptr;
}

}  // namespace qv
