#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace qv {

// The process's handler of uncaught errors (the start-up's guarded zone).
using ZoneErrorHandler = std::function<void(std::exception_ptr error, const QString &stackTrace)>;
void setZoneErrorHandler(ZoneErrorHandler handler);
// Hands an uncaught error to the zone handler (or logs it when none is set).
void reportUncaughtError(std::exception_ptr error, const QString &stackTrace = {});

namespace detail {
template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}
}  // namespace detail

// Starts a task nobody awaits; its uncaught error reaches the zone handler.
template <typename T>
void spawn(QCoro::Task<T> task) {
    detail::runDetached(std::move(task));
}

}  // namespace qv
