#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace qv {

// Where an uncaught error was raised: in the start-up sequence itself, or in a
// task or event handler that ran on its own later (asynchronous).
enum class UncaughtErrorSource { startUp, asynchronous };

// The process's handler of uncaught errors (the start-up's guarded zone).
using ZoneErrorHandler =
    std::function<void(std::exception_ptr error, const QString &stackTrace, UncaughtErrorSource source)>;
void setZoneErrorHandler(ZoneErrorHandler handler);
// Hands an uncaught error to the zone handler (or logs it when none is set).
void reportUncaughtError(std::exception_ptr error, const QString &stackTrace = {},
                         UncaughtErrorSource source = UncaughtErrorSource::asynchronous);

namespace detail {
template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception(), {}, UncaughtErrorSource::asynchronous);
    }
}
}  // namespace detail

// Starts a task nobody awaits; its uncaught error reaches the zone handler.
template <typename T>
void spawn(QCoro::Task<T> task) {
    detail::runDetached(std::move(task));
}

}  // namespace qv
