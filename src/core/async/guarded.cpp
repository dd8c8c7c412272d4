/*
 * Awaits a task without a value, then rethrows its failure or only logs it, depending on whether
 * the context still lives.
 */
#include "core/async/guarded.h"

#include "core/logging/logger.h"

namespace qv {

namespace detail {

void dropFailureOfGoneContext(const std::exception_ptr &error) {
    debugPrint(QStringLiteral("guarded: a task failed after its context was destroyed: ") + describeException(error));
}

}  // namespace detail

QCoro::Task<bool> guarded(QObject *context, QCoro::Task<> task) {
    // Taken before the await: the raw pointer may dangle afterwards, whereas this one turns null.
    const QPointer<QObject> alive(context);
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) {
        if (error) {
            detail::dropFailureOfGoneContext(error);
        }
        co_return false;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return true;
}

}  // namespace qv
