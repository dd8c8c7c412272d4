#include "core/clock/clock.h"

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
// comes first; the other way out is then cancelled.
struct ContextSleepAwaiter {
    struct Shared {
        std::coroutine_handle<> handle;
        Clock *clock = nullptr;
        quint64 timerId = 0;
        QMetaObject::Connection gone;
        bool ended = false;
        bool slept = false;
    };

    Clock *clock;
    std::chrono::milliseconds delay;
    const QObject *context;
    std::shared_ptr<Shared> shared;

    bool await_ready() const noexcept { return context == nullptr; }
    void await_suspend(std::coroutine_handle<> handle) {
        shared->handle = handle;
        shared->clock = clock;
        // destroyed() comes from ~QObject, after the object's QPointers were
        // cleared: the resumed coroutine sees its guards empty.
        shared->gone = QObject::connect(const_cast<QObject *>(context), &QObject::destroyed, [state = shared]() {
            if (state->ended) {
                return;
            }
            state->ended = true;
            if (state->clock == &Clock::current()) {
                state->clock->cancel(state->timerId);
            }
            state->handle.resume();
        });
        shared->timerId = clock->schedule(delay, [state = shared]() {
            if (state->ended) {
                return;
            }
            state->ended = true;
            state->slept = true;
            QObject::disconnect(state->gone);
            state->handle.resume();
        });
    }
    bool await_resume() const noexcept { return shared->slept; }
};

}  // namespace

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay) {
    co_await SleepAwaiter{this, delay};
}

QCoro::Task<bool> Clock::sleepWhileAlive(std::chrono::milliseconds delay, const QObject *context) {
    // A named awaiter: GCC 12 mishandles the destruction of a temporary
    // awaiter with members of their own across the suspension.
    ContextSleepAwaiter waiting{this, delay, context, std::make_shared<ContextSleepAwaiter::Shared>()};
    const bool slept = co_await waiting;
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
