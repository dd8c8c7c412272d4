#pragma once

#include "time_scale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>

namespace qv::test {

// Processes events until the condition holds or the deadline passes (the
// timeout times the tests' time scale, see time_scale.h). Once it holds after
// events were processed, what those events posted in turn (a widget's queued
// show, a layout request, a queued call) is handled too, as an unhurried
// machine handles it in the same turn: the state a test sees next does not
// depend on how loaded the machine is.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Waits until `sent` (how many requests the program has made so far) has
// not grown for eight turns of 25 ms in which no exchange was in flight
// (HttpClient::exchangesInFlight(): every request answered and its answer
// taken), so what those answers posted has been handled too. The moment a
// screen has settled, however slowly the answers come. A screen that has not
// settled once `timeout` (scaled) has passed fails the test at `where` (the
// caller), saying how many exchanges were still in flight and whether
// requests were still being sent; false then. An exchange waiting on the
// user's answer to a question on screen is not in flight (the write
// confirmation's, see HttpClient::WaitingOnUser): a screen settles with such a
// question open. A reply the test holds is in flight until it is released: a
// test holding one waits on what it means instead (the held request arrived).
bool waitUntilQuiet(const std::function<qsizetype()> &sent,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
                    std::source_location where = std::source_location::current());

// Processes pending events for a short while (lets queued work run), then
// whatever they posted.
void pumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(20));

// Processes events until everything already posted has been handled: a marker
// posted now arrives after it. The moment to check that something did not
// happen in reply to what the test just did (no fixed wait).
bool waitForPostedEvents();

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
