/*
 * Remembers where a left press began and runs the callback on release if the drag reached
 * m_distance downwards. The press point is stored only for a press made at the top, so it is both
 * the start of the measure and the permission to pull. The object is a child of the widget it
 * filters and is deleted with it.
 */
#include "presentation/widgets/input/pull_to_refresh_gesture.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

namespace qv {

PullToRefreshGesture::PullToRefreshGesture(QAbstractScrollArea *area, std::function<void()> onPulled, int distance)
    : QObject(area->viewport()), m_area(area), m_onPulled(std::move(onPulled)), m_distance(distance) {
    area->viewport()->installEventFilter(this);
}

PullToRefreshGesture::PullToRefreshGesture(QWidget *watched, std::function<void()> onPulled, int distance)
    : QObject(watched), m_onPulled(std::move(onPulled)), m_distance(distance) {
    watched->installEventFilter(this);
}

bool PullToRefreshGesture::atTop() const {
    // Null for the constructor that watches a plain widget, which counts as being at its top.
    if (!m_area) {
        return true;
    }
    const QScrollBar *bar = m_area->verticalScrollBar();
    return bar->value() == bar->minimum();
}

bool PullToRefreshGesture::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pulled = false;
        m_pressAt.reset();
        if (mouse->button() == Qt::LeftButton && atTop()) {
            m_pressAt = mouse->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With the default distance of 72, a press at y 100 counts as a pull from y 172 on. Moving
        // back up does not take m_pulled back, so the release still runs the callback.
        if (m_pressAt && mouse->globalPosition().toPoint().y() - m_pressAt->y() >= m_distance) {
            m_pulled = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // The state is cleared before the callback, so one that runs a nested event loop finds the
        // gesture ready for the next press.
        const bool pulled = m_pulled;
        m_pressAt.reset();
        m_pulled = false;
        if (pulled && m_onPulled) {
            m_onPulled();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
