#pragma once

// What the widget benchmarks share: waiting on a condition with the event
// loop running, counting a widget's paints, and the figures of timed frames.
#include "frame_times.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qv::bench {

// Processes events until the condition holds; false after `ms` milliseconds.
inline bool benchWaitUntil(const std::function<bool()> &condition, int ms = 10'000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Counts the paint events a widget receives.
class BenchPaintCounter : public QObject {
public:
    explicit BenchPaintCounter(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
        }
        return false;
    }

private:
    int m_paints = 0;
};


}  // namespace qv::bench
