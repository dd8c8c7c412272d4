#pragma once

#include <QSize>

class QWidget;

namespace qv {

// The room a dialog is laid out in: the window it covers, the on-screen
// keyboard and the height its frame is offered.
struct QuarvScreenMetrics {
    QSize size;
    int keyboardHeight = 0;
    int offeredHeight = 0;
};
// Metrics for a widget: those of the dialog route holding it, else of its window.
QuarvScreenMetrics quarvScreenMetricsFor(const QWidget *widget);
int quarvKeyboardHeight();

// Widgets whose layout depends on the window size; the dialog route calls
// adaptToScreen on every one it holds whenever the window changes.
class QuarvScreenAdaptive {
public:
    virtual ~QuarvScreenAdaptive() = default;
    virtual void adaptToScreen(const QuarvScreenMetrics &metrics) = 0;
};

}  // namespace qv
