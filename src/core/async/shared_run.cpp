#include "core/async/shared_run.h"

#include <QPointer>

#include <utility>

namespace qv {

namespace {

// Suspends a caller of join() until the run it joined ends or is abandoned.
struct JoinWait {
    bool ready;
    std::vector<std::coroutine_handle<>> *waiters;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> caller) { waiters->push_back(caller); }
    void await_resume() const noexcept {}
};

}  // namespace

SharedRun::~SharedRun() {
    if (const std::shared_ptr<Outcome> outcome = std::exchange(m_current, nullptr)) {
        outcome->abandoned = true;
        Q_EMIT finished();
        wake(*outcome);
    }
}

void SharedRun::wake(Outcome &outcome) {
    // A caller resumed here may join again or start another run: it finds
    // the list already taken.
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(outcome.waiters, {});
    for (const std::coroutine_handle<> caller : waiters) {
        caller.resume();
    }
}

QCoro::Task<> SharedRun::run(QCoro::Task<> task) {
    const auto outcome = std::make_shared<Outcome>();
    m_current = outcome;
    const QPointer<SharedRun> self(this);
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (self && !outcome->abandoned) {
        if (self->m_current == outcome) {
            self->m_current.reset();
        }
        Q_EMIT self->finished();
    }
    // Nothing of this object is touched after its waiters run: one of them
    // may destroy it.
    wake(*outcome);
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
}

QCoro::Task<> SharedRun::join() {
    const std::shared_ptr<Outcome> outcome = m_current;
    if (!outcome) {
        co_return;
    }
    co_await JoinWait{outcome->done || outcome->abandoned, &outcome->waiters};
    if (outcome->done && outcome->error) {
        std::rethrow_exception(outcome->error);
    }
}

}  // namespace qv
