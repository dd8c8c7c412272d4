/*
 * Measures the room for a dialog, from the enclosing route if there is one, else from the widget's
 * window or the primary screen.
 */
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QWidget>

namespace qv {
int quarvKeyboardHeight() {
    QInputMethod *im = QGuiApplication::inputMethod();
    // A hidden keyboard counts as zero, whatever rectangle it reports.
    if (!im || !im->isVisible()) {
        return 0;
    }
    return qMax(0, qRound(im->keyboardRectangle().height()));
}

QuarvScreenMetrics quarvScreenMetricsFor(const QWidget *widget) {
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(widget)) {
        return route->screenMetrics();
    }
    QuarvScreenMetrics m;
    m.keyboardHeight = quarvKeyboardHeight();
    const QWidget *window = widget ? widget->window() : nullptr;
    if (window) {
        m.size = window->size();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m.size = screen->availableGeometry().size();
    }
    // A window 768 high with a 300 px keyboard offers 420; a very low one can give a negative
    // height.
    m.offeredHeight = m.size.height() - 48 - m.keyboardHeight;
    return m;
}

}  // namespace qv
