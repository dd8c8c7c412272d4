/*
 * Keeps one event filter on the application in step with two conditions, a wedge handler being set
 * or the guard being attached, and passes counted key presses to both in a fixed order.
 * setWedgeHandler calls update() itself; a change in the guard's attachment takes effect here only
 * once update() is called.
 */
#include "presentation/widgets/input/app_key_hook.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QApplication>
#include <QKeyEvent>

namespace qv {

AppKeyHook::AppKeyHook() = default;

AppKeyHook::~AppKeyHook() {
    if (m_installed && qApp) {
        qApp->removeEventFilter(this);
    }
}

AppKeyHook &AppKeyHook::instance() { return AppScope::root().get<AppKeyHook>(); }

void AppKeyHook::setWedgeHandler(Handler handler) {
    m_wedge = std::move(handler);
    update();
}

void AppKeyHook::update() {
    const bool wanted = m_wedge || ScannerEnterGuard::isAttached();
    // Without an application nothing changes, m_installed included, so a later update() can still
    // install the filter.
    if (wanted == m_installed || !qApp) {
        return;
    }
    if (wanted) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    m_installed = wanted;
}

bool AppKeyHook::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !ScannerEnterGuard::isCountedDelivery(watched)) {
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (ScannerEnterGuard *guard = AppScope::root().find<ScannerEnterGuard>(); guard && ScannerEnterGuard::isAttached()) {
        guard->onKeyEvent(key);
    }
    // Copied first: the handler may replace itself.
    if (const Handler wedge = m_wedge) {
        return wedge(key);
    }
    return false;
}

}  // namespace qv
