#include "presentation/widgets/input/focus_wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace qv {

namespace {

QPointer<FocusWheelGuard> g_focusWheelGuard;

bool isWheelChoice(const QObject *object) {
    if (qobject_cast<const QScrollBar *>(object)) {
        return false;
    }
    return qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object) ||
           qobject_cast<const QAbstractSlider *>(object);
}

// A combo whose list is open: the list has the wheel (it scrolls the entries,
// it picks nothing). The open list is the application's popup, a window of
// the combo's own; asking the combo for its view would make one.
bool popupOpen(const QWidget *widget) {
    const QWidget *popup = QApplication::activePopupWidget();
    return popup && qobject_cast<const QComboBox *>(widget) && popup->parentWidget() == widget;
}

}  // namespace

void FocusWheelGuard::install(QCoreApplication *application) {
    if (!application || g_focusWheelGuard) {
        return;
    }
    g_focusWheelGuard = new FocusWheelGuard(application);
    application->installEventFilter(g_focusWheelGuard);
}

bool FocusWheelGuard::isInstalled() { return !g_focusWheelGuard.isNull(); }

bool FocusWheelGuard::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish) || !isWheelChoice(watched)) {
        return QObject::eventFilter(watched, event);
    }
    auto *widget = static_cast<QWidget *>(watched);
    // A turn over a widget that takes focus by the wheel would be handed the
    // focus first, and then change it: such a choice takes focus by click and
    // Tab instead.
    if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
        widget->setFocusPolicy(Qt::StrongFocus);
    }
    if (type == QEvent::Polish || popupOpen(widget)) {
        return false;
    }
    // Not delivered to the choice, and left unaccepted: the application
    // hands the turn to the parent, up to the scroll area that holds it.
    event->ignore();
    return true;
}

}  // namespace qv
