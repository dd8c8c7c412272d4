/*
 * Wraps a page in an opaque widget without margins that can be popped once, with or without a
 * value. Popping only records the result and emits popped(); taking the widget off the screen and
 * deleting it is left to whoever listens.
 */
#include "presentation/navigation/full_page_route.h"

#include "core_ui/theme/app_colors.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace qv {

FullPageRoute::FullPageRoute(QWidget *page) : m_page(page) {
    setObjectName(QStringLiteral("fullPageRoute"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::current().surface);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

FullPageRoute *FullPageRoute::enclosing(const QWidget *widget) {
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
    if (m_popped) {
        return;
    }
    m_popped = true;
    // Stored before the signal goes out, because listeners read result() from inside popped().
    m_result = std::move(value);
    Q_EMIT popped();
}

void FullPageRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        if (!m_popFilter || m_popFilter()) {
            popWith(std::nullopt);
        }
        // Accepted even when the filter refuses, so the key does not travel on to a parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
