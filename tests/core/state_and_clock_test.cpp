#include "async_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/state/notifier.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

struct CounterState {
    int value = 0;
    bool operator==(const CounterState &) const = default;
};

class CounterController : public Notifier<CounterState> {
public:
    explicit CounterController(AppScope &) {}
    void increment() { setState(CounterState{state().value + 1}); }
    void keep() { setState(state()); }
};

QCoro::Task<int> sleeper(int *stage) {
    *stage = 1;
    co_await Clock::current().sleep(1000ms);
    *stage = 2;
    co_await Clock::current().sleep(500ms);
    *stage = 3;
    co_return 7;
}

}  // namespace

TEST(NotifierTest, ChangedOnlyWhenTheStateDiffers) {
    AppScope scope;
    auto &c = scope.get<CounterController>();
    int changes = 0;
    QObject::connect(&c, &NotifierBase::changed, [&] { ++changes; });
    c.increment();
    c.keep();
    c.increment();
    EXPECT_EQ(c.state().value, 2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(&scope.get<CounterController>(), &c);
}

TEST(AppScopeTest, OverridesReplaceCreationAndInvalidateRebuilds) {
    AppScope scope;
    scope.overrideWith<CounterController>([](AppScope &s) {
        auto c = std::make_shared<CounterController>(s);
        c->increment();
        return c;
    });
    EXPECT_EQ(scope.get<CounterController>().state().value, 1);
    scope.get<CounterController>().increment();
    scope.invalidate<CounterController>();
    EXPECT_EQ(scope.get<CounterController>().state().value, 1);
}

TEST(FakeClockTest, SleepsResumeOnlyWhenTimeIsAdvanced) {
    FakeClock clock;
    ScopedClock installed(&clock);
    int stage = 0;
    auto task = sleeper(&stage);
    EXPECT_EQ(stage, 1);
    clock.advance(999ms);
    EXPECT_EQ(stage, 1);
    clock.advance(1ms);
    EXPECT_EQ(stage, 2);
    clock.advance(10s);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(qv::test::runTask(std::move(task)), 7);
}

TEST(ClockTimerTest, RepeatingTimerFiresEveryIntervalUntilStopped) {
    FakeClock clock;
    ScopedClock installed(&clock);
    ClockTimer timer;
    timer.setInterval(10s);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start();
    clock.advance(35s);
    EXPECT_EQ(fired, 3);
    timer.stop();
    clock.advance(60s);
    EXPECT_EQ(fired, 3);
}

TEST(LoggerTest, RecordsBelowTheRootLevelAreDroppedAndLinesHaveTheFixedForm) {
    QStringList lines;
    const int sink = Logger::addSink([&](const LogRecord &r) { lines.append(formatLogRecord(r)); });
    Logger::setRootLevel(LogLevel::Info);
    Logger log(QStringLiteral("Caixa"));
    log.fine(QStringLiteral("hidden"));
    log.info(QStringLiteral("aberto"));
    log.severe(QStringLiteral("falhou"), QStringLiteral("boom"), QStringLiteral("#0 main"));
    Logger::removeSink(sink);
    EXPECT_EQ(lines, (QStringList{"[INFO] Caixa: aberto",
                                  "[SEVERE] Caixa: falhou\n  Error: boom\n  StackTrace: #0 main"}));
}

TEST(SpawnTest, UncaughtErrorOfADetachedTaskReachesTheZoneHandler) {
    QString seen;
    std::optional<UncaughtErrorSource> source;
    setZoneErrorHandler([&](std::exception_ptr e, const QString &, UncaughtErrorSource from) {
        seen = describeException(e);
        source = from;
    });
    spawn([]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(1ms);
        throw std::runtime_error("falha tardia");
    }());
    EXPECT_TRUE(qv::test::waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringLiteral("falha tardia"));
    EXPECT_EQ(source, UncaughtErrorSource::asynchronous);
    setZoneErrorHandler({});
}
