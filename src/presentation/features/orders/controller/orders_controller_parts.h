#pragma once

// What the orders controller's files share: its log, and the queue of
// wake-ups a coroutine parks in until its turn comes.
#include "core/logging/logger.h"

#include <QString>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>

namespace qv::orders_controller_parts {

inline const Logger &ordersLog() {
    static const Logger logger(QStringLiteral("OrdersController"));
    return logger;
}

inline void ordersLogFailure(const QString &prefix, const std::exception_ptr &error) {
    ordersLog().warning(prefix + describeException(error), describeException(error));
}

// Resumes one coroutine parked in a queue of wake-ups.
class OrdersQueueWaiter {
public:
    explicit OrdersQueueWaiter(std::deque<std::function<void()>> &queue) : m_queue(queue) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        m_queue.push_back([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    std::deque<std::function<void()>> &m_queue;
};

inline void ordersWakeFirst(std::deque<std::function<void()>> &queue) {
    if (queue.empty()) {
        return;
    }
    std::function<void()> next = std::move(queue.front());
    queue.pop_front();
    next();
}

}  // namespace qv::orders_controller_parts
