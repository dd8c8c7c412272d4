#pragma once

#include "time_scale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qv::test {

// Processes events until the condition holds or the deadline passes (the
// timeout times the tests' time scale, see time_scale.h).
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    QDeadlineTimer deadline(scaled(timeout));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Processes pending events for a short while (lets queued work run).
inline void pumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(20)) {
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Processes events until everything already posted has been handled: a marker
// posted now arrives after it. The moment to check that something did not
// happen in reply to what the test just did (no fixed wait).
inline bool waitForPostedEvents() {
    auto arrived = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [arrived] { *arrived = true; });
    return waitUntil([arrived] { return *arrived; });
}

// Runs a task to its end on the event loop and returns its value (rethrowing its
// error); the timeout is scaled as waitUntil's. Tests only: production code
// never waits like this.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T> &v, std::exception_ptr &e,
                      bool &d) -> QCoro::Task<> {
        try {
            v.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto running = wrapper(std::move(task), value, error, done);
    if (!waitUntil([&] { return done; }, timeout)) {
        throw std::runtime_error("runTask: the task did not finish in time");
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

inline void runTask(QCoro::Task<> task,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) {
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, std::exception_ptr &e, bool &d) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto running = wrapper(std::move(task), error, done);
    if (!waitUntil([&] { return done; }, timeout)) {
        throw std::runtime_error("runTask: the task did not finish in time");
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace qv::test
