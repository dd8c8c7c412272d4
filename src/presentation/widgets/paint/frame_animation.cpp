/*
 * Runs a timed progress from 0 to 1 with a single-shot timer that is armed anew for each frame.
 * Progress comes from the clock, not from counted frames, so late frames skip ahead and do not
 * lengthen the run.
 */
#include "presentation/widgets/paint/frame_animation.h"

#include "core/clock/clock.h"

#include <algorithm>

namespace qv {
namespace {
constexpr qint64 kFrameMs = 16;
}

FrameAnimation::FrameAnimation(QObject *parent) : QObject(parent), m_timer(new ClockTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &FrameAnimation::frame);
}

FrameAnimation::~FrameAnimation() = default;

void FrameAnimation::start(std::chrono::milliseconds duration) {
    m_timer->stop();
    ++m_run;
    m_startMs = Clock::current().nowMs();
    m_durationMs = std::max<qint64>(0, duration.count());
    m_progress = 0;
    m_running = true;
    if (m_durationMs == 0) {
        // Nothing to wait for; still finish on a later turn like any other run.
        m_timer->start(std::chrono::milliseconds(0));
        return;
    }
    armNext();
}

void FrameAnimation::stop() {
    m_timer->stop();
    ++m_run;
    m_running = false;
}

void FrameAnimation::armNext() {
    const qint64 elapsed = Clock::current().nowMs() - m_startMs;
    const qint64 left = m_durationMs - elapsed;
    // The last wait is cut short: 96 ms into a run of 100 ms it is 4 ms, not 16.
    m_timer->start(std::chrono::milliseconds(std::clamp<qint64>(left, 0, kFrameMs)));
}

void FrameAnimation::frame() {
    if (!m_running) {
        return;
    }
    const qint64 elapsed = Clock::current().nowMs() - m_startMs;
    m_progress = m_durationMs <= 0 ? 1.0 : std::clamp(double(elapsed) / double(m_durationMs), 0.0, 1.0);
    const bool done = m_progress >= 1.0;
    if (!done) {
        // Armed before the signal, so that a stop() or start() made by a slot has the last word on
        // the timer.
        armNext();
    }
    // A slot may delete, stop or restart this object; the guard pointer and the run number reveal
    // it before completed() goes out.
    const quint64 run = m_run;
    QPointer<FrameAnimation> self(this);
    Q_EMIT ticked(m_progress);
    if (!self || !done || run != m_run || !m_running) {
        return;
    }
    m_running = false;
    Q_EMIT completed();
}

}  // namespace qv
