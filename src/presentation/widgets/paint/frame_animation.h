#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

namespace qv {

class ClockTimer;

// Drives an animation from 0 to 1 over a duration in frames of about 16 ms on
// Clock::current(), so tests move it with a fake clock. The last frame falls
// exactly at the end of the duration.
class FrameAnimation : public QObject {
    Q_OBJECT
public:
    explicit FrameAnimation(QObject *parent = nullptr);
    ~FrameAnimation() override;

    // Starts from 0 (stopping a running run without completing it).
    void start(std::chrono::milliseconds duration);
    // Stops where it is; emits nothing.
    void stop();
    bool isRunning() const { return m_running; }
    // Linear progress 0..1 of the current or last run.
    double progress() const { return m_progress; }

Q_SIGNALS:
    void ticked(double progress);
    void completed();

private:
    void frame();
    void armNext();

    ClockTimer *m_timer = nullptr;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    double m_progress = 0;
    bool m_running = false;
    quint64 m_run = 0;
};

}  // namespace qv
