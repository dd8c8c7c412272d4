#include "core/clock/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace qv {
namespace {

Clock *g_current = nullptr;

struct SleepAwaiter {
    Clock *clock;
    std::chrono::milliseconds delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        clock->schedule(delay, [handle]() { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// A wait that ends at its time or when its context is destroyed, whichever
// comes first; the other way out is then cancelled. The awaiter holds only
// plain values (GCC 12 mishandles awaiters with members of their own across
// the suspension); what both ways out share is made in await_suspend.
struct ContextSleepAwaiter {
    struct Shared {
        std::coroutine_handle<> handle;
        Clock *clock = nullptr;
        quint64 timerId = 0;
        QMetaObject::Connection gone;
        bool ended = false;
        bool *slept = nullptr;  // in the waiting frame, written before it resumes
    };

    Clock *clock;
    std::chrono::milliseconds delay;
    const QObject *context;
    bool *slept;

    bool await_ready() const noexcept { return context == nullptr; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto shared = std::make_shared<Shared>();
        shared->handle = handle;
        shared->clock = clock;
        shared->slept = slept;
        // A widget says destroyed() before its QPointers are cleared, so the
        // waiting coroutine resumes from the event loop, once the object is
        // wholly gone and its guards read null. The application object itself
        // (no loop to come back to) resumes it at once: a plain QObject's
        // guards are already cleared when it says destroyed().
        shared->gone = QObject::connect(const_cast<QObject *>(context), &QObject::destroyed, [shared](QObject *gone) {
            if (shared->ended) {
                return;
            }
            shared->ended = true;
            if (shared->clock == &Clock::current()) {
                shared->clock->cancel(shared->timerId);
            }
            QCoreApplication *app = QCoreApplication::instance();
            if (app && gone != app) {
                QMetaObject::invokeMethod(app, [shared] { shared->handle.resume(); }, Qt::QueuedConnection);
            } else {
                shared->handle.resume();
            }
        });
        shared->timerId = clock->schedule(delay, [shared]() {
            if (shared->ended) {
                return;
            }
            shared->ended = true;
            *shared->slept = true;
            QObject::disconnect(shared->gone);
            shared->handle.resume();
        });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay) {
    co_await SleepAwaiter{this, delay};
}

QCoro::Task<bool> Clock::sleepWhileAlive(std::chrono::milliseconds delay, const QObject *context) {
    bool slept = false;
    co_await ContextSleepAwaiter{this, delay, context, &slept};
    co_return slept;
}

Clock &Clock::current() {
    if (g_current) {
        return *g_current;
    }
    static SystemClock system;
    return system;
}

void Clock::setCurrent(Clock *clock) { g_current = clock; }

struct SystemClock::Impl {
    QElapsedTimer running;
    quint64 nextId = 1;
    std::unordered_map<quint64, QTimer *> timers;
};

SystemClock::SystemClock() : m_impl(std::make_unique<Impl>()) { m_impl->running.start(); }

SystemClock::~SystemClock() {
    for (auto &entry : m_impl->timers) {
        delete entry.second;
    }
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::monotonicMs() const { return m_impl->running.elapsed(); }

quint64 SystemClock::schedule(std::chrono::milliseconds delay, std::function<void()> fn) {
    const quint64 id = m_impl->nextId++;
    auto *timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    Impl *impl = m_impl.get();
    QObject::connect(timer, &QTimer::timeout, timer, [impl, id, timer, fn = std::move(fn)]() {
        impl->timers.erase(id);
        timer->deleteLater();
        fn();
    });
    m_impl->timers.emplace(id, timer);
    timer->start(std::max<qint64>(0, delay.count()));
    return id;
}

void SystemClock::cancel(quint64 id) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) {
        return;
    }
    it->second->stop();
    it->second->deleteLater();
    m_impl->timers.erase(it);
}

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

quint64 FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> fn) {
    const quint64 id = m_nextId++;
    const qint64 due = m_now.toMSecsSinceEpoch() + std::max<qint64>(0, delay.count());
    m_queue.emplace(std::make_pair(due, id), std::move(fn));
    return id;
}

void FakeClock::cancel(quint64 id) {
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
}

void FakeClock::advance(std::chrono::milliseconds by) {
    const qint64 start = m_now.toMSecsSinceEpoch();
    const qint64 startMonotonic = m_monotonicMs;
    const qint64 target = start + by.count();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto it = m_queue.begin();
        const qint64 due = it->first.first;
        auto fn = std::move(it->second);
        m_queue.erase(it);
        if (due > m_now.toMSecsSinceEpoch()) {
            m_now = QDateTime::fromMSecsSinceEpoch(due);
            m_monotonicMs = std::max(m_monotonicMs, startMonotonic + (due - start));
        }
        fn();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(target);
    m_monotonicMs = std::max(m_monotonicMs, startMonotonic + by.count());
}

ClockTimer::ClockTimer(QObject *parent) : QObject(parent) {}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start() {
    stop();
    arm();
}

void ClockTimer::start(std::chrono::milliseconds interval) {
    m_interval = interval;
    start();
}

void ClockTimer::stop() {
    // A clock replaced since arming (a test's fake clock gone) is not touched; its
    // pending callback only holds a guarded pointer to this timer.
    if (m_id != 0 && m_clock && m_clock == &Clock::current()) {
        m_clock->cancel(m_id);
    }
    m_id = 0;
    m_clock = nullptr;
}

void ClockTimer::arm() {
    m_clock = &Clock::current();
    QPointer<ClockTimer> self(this);
    m_id = m_clock->schedule(m_interval, [self]() {
        if (!self) {
            return;
        }
        self->m_id = 0;
        if (!self->m_singleShot) {
            self->arm();
        }
        Q_EMIT self->timeout();
    });
}

}  // namespace qv
