#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace qv {

// One run of an operation that callers arriving meanwhile join instead of
// starting a second one (a load that several screens ask for at once).
class SharedRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SharedRun() override;

    bool running() const { return m_current != nullptr; }
    // Runs the task as the current run and waits for it; its failure reaches
    // this caller and every caller that joined it.
    QCoro::Task<> run(QCoro::Task<> task);
    // Waits for the run in progress (returns at once when none) and passes its
    // failure on. Returns without one when this object goes first: the waiting
    // callers are resumed by the destructor itself (a queued signal to an
    // object being destroyed would never arrive, and they would wait forever).
    QCoro::Task<> join();

Q_SIGNALS:
    void finished();

private:
    struct Outcome {
        bool done = false;
        bool abandoned = false;
        std::exception_ptr error;
        // The callers of join() waiting for this run, resumed when it ends.
        std::vector<std::coroutine_handle<>> waiters;
    };
    // Resumes every caller waiting on the outcome, once.
    static void wake(Outcome &outcome);
    std::shared_ptr<Outcome> m_current;
};

}  // namespace qv
