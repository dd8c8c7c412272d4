#pragma once

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

namespace qv {

// Source of time for everything that waits or compares instants, so tests can
// drive it. Clock::current() is the process-wide one (the system clock unless a
// test installs another).
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Milliseconds on a clock that only moves forward while the program runs:
    // setting the wall clock back or ahead does not move it. Only differences
    // between two readings of one run mean anything.
    virtual qint64 monotonicMs() const = 0;

    // Runs fn once after the delay; returns an id for cancel().
    virtual quint64 schedule(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
    virtual void cancel(quint64 id) = 0;

    // Suspends the awaiting coroutine for the delay.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);
    // The same wait, ended when `context` is destroyed: true when the whole
    // delay passed, false when the context went first. A loop that waits on
    // behalf of an object ends with it, so no coroutine is left parked on a
    // timer when the program ends. On the false answer the context's guards
    // (QPointer) read null: the coroutine resumes from the event loop once the
    // object is wholly gone (at once when the context is the application).
    QCoro::Task<bool> sleepWhileAlive(std::chrono::milliseconds delay, const QObject *context);

    static Clock &current();
    // Installs a clock for the process (nullptr restores the system clock).
    static void setCurrent(Clock *clock);
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> fn) override;
    void cancel(quint64 id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A clock that moves only when told to: advance() runs every scheduled callback
// whose time has come, in time order, with now() at that callback's instant.
// advance() moves the monotonic reading with the wall clock; setNow() turns
// the wall clock alone, as a person changing the computer's time does.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> fn) override;
    void cancel(quint64 id) override;

    void advance(std::chrono::milliseconds by);
    void setNow(const QDateTime &now) { m_now = now; }
    int pendingCount() const { return static_cast<int>(m_queue.size()); }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
    quint64 m_nextId = 1;
    std::multimap<std::pair<qint64, quint64>, std::function<void()>> m_queue;
};

// Installs a clock for the life of this object.
class ScopedClock {
public:
    explicit ScopedClock(Clock *clock) { Clock::setCurrent(clock); }
    ~ScopedClock() { Clock::setCurrent(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

// A single-shot or repeating timer driven by Clock::current().
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    std::chrono::milliseconds interval() const { return m_interval; }
    bool isActive() const { return m_id != 0; }

    void start();
    void start(std::chrono::milliseconds interval);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    void arm();

    Clock *m_clock = nullptr;
    quint64 m_id = 0;
    bool m_singleShot = false;
    std::chrono::milliseconds m_interval{0};
};

}  // namespace qv
