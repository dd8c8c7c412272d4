/*
 * Covers the host window with a page and lets the opener await its result as a coroutine. push
 * suspends until the route is popped or destroyed; popWith stores the value before it signals, so
 * the resumed push finds it there. Pops come from code inside the page, through pop, or from the
 * Escape and Back keys.
 */
#include "presentation/routing/full_page_route.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/route_end_watcher.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace qv {

FullPageRoute::FullPageRoute(QWidget *host, QWidget *page) : QWidget(host), m_host(host), m_page(page) {
    setObjectName(QStringLiteral("fullPageRoute"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::current().surface);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the route the page's parent, so the page is deleted together with it.
    layout->addWidget(page);
    if (m_host) {
        m_host->installEventFilter(this);
        setGeometry(m_host->rect());
    }
}

QCoro::Task<std::optional<QVariant>> FullPageRoute::push(QWidget *context, QWidget *page) {
    QWidget *host = dialogHost(context, true);
    if (!host) {
        delete page;
        co_return std::nullopt;
    }
    // The host may destroy the route during the wait, hence the QPointer: push then resumes with a
    // null route and returns nothing.
    QPointer<FullPageRoute> route = new FullPageRoute(host, page);
    auto watcher = std::make_unique<RouteEndWatcher>();
    QObject::connect(route, &FullPageRoute::popped, watcher.get(), &RouteEndWatcher::fire);
    QObject::connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    route->show();
    route->raise();
    route->setFocus();
    page->setFocus();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    std::optional<QVariant> result;
    if (route) {
        result = route->result();
        route->hide();
        route->deleteLater();
    }
    co_return result;
}

FullPageRoute *FullPageRoute::enclosing(const QWidget *widget) {
    // The search starts at the widget itself and stops at the innermost route, so with nested
    // routes only the top one around the widget is popped.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<FullPageRoute *>(const_cast<QWidget *>(w))) {
            return route;
        }
    }
    return nullptr;
}

bool FullPageRoute::pop(const QWidget *inside, std::optional<QVariant> value) {
    if (FullPageRoute *route = enclosing(inside)) {
        route->popWith(std::move(value));
        return true;
    }
    return false;
}

void FullPageRoute::popWith(std::optional<QVariant> value) {
    // Only the first pop counts: after a pop with 5, an Escape pressed before the route is deleted
    // leaves the result at 5.
    if (m_popped) {
        return;
    }
    m_popped = true;
    m_result = std::move(value);
    Q_EMIT popped();
}

bool FullPageRoute::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void FullPageRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // The filter guards only these keys; pop and popWith do not ask it.
        if (!m_popFilter || m_popFilter()) {
            popWith(std::nullopt);
        }
        // Accepted even when the filter refuses, so that the key does not travel on to the host
        // window.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
