#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace qv {

namespace detail {
// Notes the failure of a task whose context was destroyed before it ended.
void dropFailureOfGoneContext(const std::exception_ptr &error);
}  // namespace detail

// Awaits `task` on behalf of `context`, the QObject whose member coroutine is
// waiting for it. The result is empty when the context was destroyed while the
// task ran; the waiting coroutine then returns without touching its object:
//
//     auto fetching = m_client.fetchUsers();
//     const std::optional<QList<UserAccount>> users = co_await guarded(this, std::move(fetching));
//     if (!users) {
//         co_return;  // the screen is gone
//     }
//     showUsers(*users);
//
// A failure of the task reaches the waiting coroutine only while the context
// lives; once the context is gone the failure goes with it (there is nobody
// left to show it to), noted as a debug line.
template <typename T>
    requires(!std::is_void_v<T>)
QCoro::Task<std::optional<T>> guarded(QObject *context, QCoro::Task<T> task) {
    const QPointer<QObject> alive(context);
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) {
        if (error) {
            detail::dropFailureOfGoneContext(error);
        }
        co_return std::nullopt;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return value;
}

// The same for a task without a value: true when the task ended and the
// context still lives.
//
//     const bool closed = co_await guarded(this, std::move(closing));
//     if (!closed) {
//         co_return;
//     }
//
// The await goes into a named local before any test of its result: GCC 12
// mishandles a task awaited inside a condition (or an operand of ?:, && or
// ||), leaking its frame or crashing on resume.
QCoro::Task<bool> guarded(QObject *context, QCoro::Task<> task);

}  // namespace qv
