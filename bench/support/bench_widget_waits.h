#pragma once

// What the widget benchmarks share: waiting on a condition with the event
// loop running, counting a widget's paints, and the figures of a run of frames.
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

// The times of a run of frames, in milliseconds. The first frame is a
// warm-up (the first after show(), or after the scene was set): it counts in
// the mean, not in the worst; the 95th percentile is of the frames after it.
class BenchFrameTimes {
public:
    void add(double ms) {
        m_total += ms;
        ++m_count;
        if (m_count > 1) {
            m_rest.push_back(ms);
        }
    }
    int count() const { return m_count; }
    double mean() const { return m_count > 0 ? m_total / m_count : 0.0; }
    double worstAfterWarmUp() const {
        return m_rest.empty() ? mean() : *std::max_element(m_rest.cbegin(), m_rest.cend());
    }
    // The nearest-rank 95th percentile of the frames after the warm-up.
    double p95() const {
        if (m_rest.empty()) {
            return mean();
        }
        std::vector<double> sorted = m_rest;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
        return sorted.at(std::clamp<size_t>(rank, 1, sorted.size()) - 1);
    }

private:
    double m_total = 0;
    int m_count = 0;
    std::vector<double> m_rest;
};

}  // namespace qv::bench
