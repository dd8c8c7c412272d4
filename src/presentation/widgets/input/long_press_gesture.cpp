/*
 * Recognises a held left press from filtered mouse events or from press, move and release calls
 * made by hand. A press stores its target and point and starts a single-shot timer; if neither a
 * move nor the release stops it in time, longPressed is emitted. The listener may call
 * consumeRelease while the button is still down, and release hands that flag back once, which
 * makes eventFilter swallow the mouse release.
 */
#include "presentation/widgets/input/long_press_gesture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace qv {

LongPressGesture::LongPressGesture(QObject *parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(kDefaultIntervalMs);
    // m_target is a QPointer, so a widget destroyed during the hold reaches the listeners as null
    // and not as a dangling pointer.
    connect(m_timer, &QTimer::timeout, this, [this] { Q_EMIT longPressed(m_target.data(), m_pressedAt); });
}

void LongPressGesture::watch(QWidget *widget) {
    if (widget) {
        widget->installEventFilter(this);
    }
}

int LongPressGesture::interval() const { return m_timer->interval(); }
void LongPressGesture::setInterval(int ms) { m_timer->setInterval(ms); }

// A negative m_slop means the platform's distance; 0 is a real setting under which the smallest
// move ends the press.
int LongPressGesture::slop() const { return m_slop >= 0 ? m_slop : QApplication::startDragDistance(); }
void LongPressGesture::setSlop(int pixels) { m_slop = pixels; }

void LongPressGesture::press(QWidget *target, const QPoint &pos) {
    m_target = target;
    m_pressedAt = pos;
    m_consumed = false;
    m_timer->start();
}

void LongPressGesture::move(const QPoint &pos) {
    // With a slop of 10, a move of 6 across and 4 down has length 10 and keeps the press, while 7
    // and 4 make 11 and end it. Moving back does not start the timer again.
    if (m_timer->isActive() && (pos - m_pressedAt).manhattanLength() > slop()) {
        m_timer->stop();
    }
}

bool LongPressGesture::release() {
    m_timer->stop();
    const bool consumed = m_consumed;
    m_consumed = false;
    return consumed;
}

void LongPressGesture::cancel() {
    m_timer->stop();
    m_target = nullptr;
    m_consumed = false;
}

void LongPressGesture::consumeRelease() { m_consumed = true; }

bool LongPressGesture::isPending() const { return m_timer->isActive(); }
QWidget *LongPressGesture::pressedWidget() const { return m_target.data(); }
QPoint LongPressGesture::pressedAt() const { return m_pressedAt; }

bool LongPressGesture::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            press(widget, mouse->position().toPoint());
        }
        break;
    }
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        if (release()) {
            return true;
        }
        break;
    case QEvent::ContextMenu:
        Q_EMIT contextMenuRequested(widget, static_cast<QContextMenuEvent *>(event)->pos());
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
