#include "async_helpers.h"

#include "core/async/shared_run.h"
#include "core/async/spawn.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

// The work of a run: it ends when the test opens the gate.
class RunGate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

QCoro::Task<> work(RunGate *gate, bool fail) {
    co_await qCoro(gate, &RunGate::opened);
    if (fail) {
        throw std::runtime_error("a failed run");
    }
}

// How a caller of run() or join() ended.
struct Ending {
    bool ended = false;
    bool failed = false;
};

QCoro::Task<> running(SharedRun *shared, RunGate *gate, bool fail, std::shared_ptr<Ending> ending) {
    try {
        co_await shared->run(work(gate, fail));
    } catch (const std::runtime_error &) {
        ending->failed = true;
    }
    ending->ended = true;
}

QCoro::Task<> joining(SharedRun *shared, std::shared_ptr<Ending> ending) {
    try {
        co_await shared->join();
    } catch (const std::runtime_error &) {
        ending->failed = true;
    }
    ending->ended = true;
}

// Every caller that joined a run ends with it, with its failure or without;
// when the shared object goes first, they end at once, in its destructor,
// never left waiting (a queued signal to the dying object never arrives).
TEST(SharedRunTest, JoinersEndWithTheRunOrAtOnceWhenTheObjectGoesFirst) {
    enum class End { succeeds, fails, objectDestroyed };
    for (const End end : {End::succeeds, End::fails, End::objectDestroyed}) {
        SCOPED_TRACE(static_cast<int>(end));
        RunGate gate;
        auto *shared = new SharedRun;
        const auto owner = std::make_shared<Ending>();
        const auto first = std::make_shared<Ending>();
        const auto second = std::make_shared<Ending>();
        spawn(running(shared, &gate, end == End::fails, owner));
        ASSERT_TRUE(shared->running());
        spawn(joining(shared, first));
        spawn(joining(shared, second));
        pumpEvents();
        EXPECT_FALSE(first->ended);
        EXPECT_FALSE(second->ended);
        if (end == End::objectDestroyed) {
            delete shared;
            // Synchronously, before any event is processed.
            EXPECT_TRUE(first->ended);
            EXPECT_TRUE(second->ended);
            EXPECT_FALSE(first->failed);
            gate.open();
            ASSERT_TRUE(waitUntil([&] { return owner->ended; }));
            continue;
        }
        gate.open();
        ASSERT_TRUE(waitUntil([&] { return owner->ended && first->ended && second->ended; }));
        const bool failed = end == End::fails;
        EXPECT_EQ(owner->failed, failed);
        EXPECT_EQ(first->failed, failed);
        EXPECT_EQ(second->failed, failed);
        EXPECT_FALSE(shared->running());
        // A join after the run ends returns at once.
        const auto late = std::make_shared<Ending>();
        spawn(joining(shared, late));
        EXPECT_TRUE(late->ended);
        delete shared;
    }
}

}  // namespace

#include "shared_run_test.moc"
