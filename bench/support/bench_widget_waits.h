#pragma once

// What the widget benchmarks share: waiting on a condition with the event
// loop running, counting a widget's paints, and the figures of timed frames.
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

// The times of frames painted one after another. The first frame after the
// widget is shown fills the caches (glyphs, fonts, the backing store) and is
// kept apart as the warm-up; the worst, the 95th percentile and the mean are
// of the frames after it.
class BenchFrameTimes {
public:
    void add(double ms) {
        if (!m_warmedUp) {
            m_warmedUp = true;
            m_warmUpMs = ms;
            return;
        }
        m_frames.push_back(ms);
    }
    double warmUpMs() const { return m_warmUpMs; }
    double worstMs() const { return m_frames.empty() ? m_warmUpMs : *std::max_element(m_frames.begin(), m_frames.end()); }
    // The nearest-rank 95th percentile.
    double p95Ms() const {
        if (m_frames.empty()) {
            return m_warmUpMs;
        }
        std::vector<double> sorted = m_frames;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }
    double meanMs() const {
        if (m_frames.empty()) {
            return m_warmUpMs;
        }
        double total = 0;
        for (const double ms : m_frames) {
            total += ms;
        }
        return total / static_cast<double>(m_frames.size());
    }

private:
    bool m_warmedUp = false;
    double m_warmUpMs = 0;
    std::vector<double> m_frames;
};

}  // namespace qv::bench
