#include "presentation/widgets/dialog/quarv_dialog_click_guard.h"

#include "core/clock/clock.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>

#include <algorithm>

namespace qv {

namespace {

QPointer<QuarvDialogClickGuard> &installed() {
    static QPointer<QuarvDialogClickGuard> guard;
    return guard;
}

}  // namespace

QuarvDialogClickGuard::QuarvDialogClickGuard(QObject *parent) : QObject(parent) {}

void QuarvDialogClickGuard::install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installed()) {
        return;
    }
    // Owned by the application: a program that makes a new application
    // (the tests do) gets a new filter with it.
    auto *guard = new QuarvDialogClickGuard(app);
    app->installEventFilter(guard);
    installed() = guard;
}

QuarvDialogClickGuard *QuarvDialogClickGuard::instance() { return installed().data(); }

bool QuarvDialogClickGuard::holds(const QWidget *window) const {
    return std::any_of(m_held.begin(), m_held.end(), [window](const Held &held) { return held.window == window; });
}

void QuarvDialogClickGuard::windowShown(QWidget *window) {
    // A reading before the press's comes from another clock (one put in
    // place meanwhile): no press is known on this one.
    const qint64 since = Clock::current().monotonicMs() - m_lastPressArrived;
    if (m_lastPress == 0 || since < 0 || since >= kIgnoreMs) {
        return;
    }
    m_held.removeIf([window](const Held &held) { return !held.window || held.window == window; });
    m_held.append(Held{window, m_lastPress});
}

bool QuarvDialogClickGuard::mouseButtonEvent(QWidget *target, quint64 timestamp, bool press) {
    if (timestamp == 0) {
        return false;
    }
    bool drop = false;
    QWidget *window = target->window();
    m_held.removeIf([](const Held &held) { return !held.window; });
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held.at(i).window != window) {
            continue;
        }
        // A timestamp before the press comes from another clock (another
        // source of events): the window is no longer held for it.
        const quint64 since = m_held.at(i).pressTimestamp;
        if (timestamp >= since && timestamp - since < static_cast<quint64>(kIgnoreMs)) {
            drop = true;
        } else {
            m_held.removeAt(i);
        }
        break;
    }
    if (press) {
        m_lastPress = timestamp;
        m_lastPressArrived = Clock::current().monotonicMs();
    }
    return drop;
}

bool QuarvDialogClickGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && qobject_cast<QDialog *>(widget)) {
                windowShown(widget);
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouseButtonEvent(static_cast<QWidget *>(watched), mouse->timestamp(),
                                 event->type() != QEvent::MouseButtonRelease)) {
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
