/*
 * Fills a window with one page stack and attaches the router to it before adding and opening the
 * first route, so that page has a place to appear.
 */
#include "routed_window.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv::test {

RoutedWindow::RoutedWindow(QWidget *firstPage) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_router.attach(m_stack);
    QWidget *page = firstPage ? firstPage : new QWidget;
    m_router.addRoute({QStringLiteral("/"), QStringLiteral("first"), [page](const RouteMatch &) { return page; }});
    m_router.go(QStringLiteral("/"));
}

}  // namespace qv::test
