#pragma once

#include "core/async/guarded.h"

#include <QString>

#include <exception>
#include <optional>

namespace qv {

// The error boundary of screens and controllers: the one rule that turns any
// failure into the text the user sees. A UserFacingException (the failures of
// the login, of the user management and the other failures written for the
// user) shows its own message; anything else goes through
// userFacingError(error, fallback): the readable text of a service failure, or
// the fallback.
//
//     try {
//         co_await std::move(saving);
//     } catch (...) {
//         failure = screenErrorText(std::current_exception(), kSaveFailed);
//     }
QString screenErrorText(const std::exception_ptr &error, const QString &fallback);

// What an awaited task gave a screen: its value, or the text of its failure.
template <typename T>
struct ScreenResult {
    std::optional<T> value;
    QString error;  // the text to show when there is no value

    bool ok() const { return value.has_value(); }
};

template <>
struct ScreenResult<void> {
    bool succeeded = false;
    QString error;

    bool ok() const { return succeeded; }
};

// Awaits `task` for `context` (see guarded()) behind the error boundary: empty
// when the context was destroyed meanwhile; otherwise the value, or the text of
// the failure by screenErrorText().
//
//     auto loading = m_client.fetchUsers();
//     const auto loaded = co_await withErrorBoundary(this, std::move(loading), kLoadFailed);
//     if (!loaded) {
//         co_return;
//     }
//     loaded->ok() ? showUsers(*loaded->value) : showError(loaded->error);
template <typename T>
QCoro::Task<std::optional<ScreenResult<T>>> withErrorBoundary(QObject *context, QCoro::Task<T> task,
                                                              QString fallback) {
    const QPointer<QObject> alive(context);
    ScreenResult<T> result;
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.succeeded = true;
        } else {
            result.value.emplace(co_await std::move(task));
        }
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
        result.error = screenErrorText(error, fallback);
    }
    co_return result;
}

}  // namespace qv
