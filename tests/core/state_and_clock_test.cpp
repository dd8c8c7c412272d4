/*
 * Checks the state scopes, the notifier, the fake clock, the logger and the handling of errors in
 * detached tasks. The scope tests store small types that count their instances or log their
 * destruction, then begin, renew and end sessions and look at what is left. The clock tests
 * install a fake clock and move time by hand, so no real time passes in their sleeps. Log sinks,
 * the zone error handler and the instance counters outlive a single test, so a test that adds a
 * sink or a handler takes it away again.
 */
#include "async_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/state/notifier.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

struct CounterState {
    int value = 0;
    // Compares by value, so the state that keep() passes counts as no change.
    bool operator==(const CounterState &) const = default;
};

class CounterController : public Notifier<CounterState> {
public:
    // Takes the scope it is created in but needs nothing from it. Tracked below has no such
    // constructor, and get() builds both kinds.
    explicit CounterController(AppScope &) {}
    void increment() { setState(CounterState{state().value + 1}); }
    void keep() { setState(state()); }
};

// Writes its progress through the pointer, so a test can see between two advances which sleep it
// has reached. The int behind the pointer must outlive the task.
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
    // Three calls but two signals: keep() sets the state 1 over the state 1 and stays silent.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(&scope.get<CounterController>(), &c);
}

TEST(AppScopeTest, OverridesReplaceCreationAndInvalidateRebuilds) {
    AppScope scope;
    // The factory hands out a counter already at 1, which tells its instances from default ones,
    // which start at 0.
    scope.overrideWith<CounterController>([](AppScope &s) {
        auto c = std::make_shared<CounterController>(s);
        c->increment();
        return c;
    });
    EXPECT_EQ(scope.get<CounterController>().state().value, 1);
    scope.get<CounterController>().increment();
    scope.invalidate<CounterController>();
    // The counter had reached 2. Reading 1 shows that the old instance was dropped and the factory
    // ran again; a plain default rebuild would give 0.
    EXPECT_EQ(scope.get<CounterController>().state().value, 1);
}

namespace {

// Counts its instances, so a test sees when the scope destroys it.
template <ScopeLifetime Lifetime>
struct Tracked {
    static constexpr ScopeLifetime kScopeLifetime = Lifetime;
    // Each lifetime is a type of its own and so has its own counter. The counts are exact only if
    // the scopes of earlier tests have destroyed their entries.
    static inline int alive = 0;
    int value = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};
using SessionEntry = Tracked<ScopeLifetime::session>;
using LoginEntry = Tracked<ScopeLifetime::login>;
using ProcessEntry = Tracked<ScopeLifetime::process>;

}  // namespace

TEST(AppScopeTest, EachEntryLivesInTheScopeItsTypeNames) {
    AppScope scope;
    scope.beginSession();
    // Asked of the root or of the session, an entry is the same one.
    EXPECT_EQ(&scope.get<SessionEntry>(), &scope.currentSession().get<SessionEntry>());
    // A process entry asked of the session still belongs to the root, so both paths lead to one
    // address and the count below stays at 1.
    EXPECT_EQ(&scope.currentSession().get<ProcessEntry>(), &scope.get<ProcessEntry>());
    EXPECT_EQ(scope.currentSession().find<ProcessEntry>(), &scope.get<ProcessEntry>());
    EXPECT_EQ(SessionEntry::alive, 1);
    EXPECT_EQ(ProcessEntry::alive, 1);
}

TEST(AppScopeTest, LogoutDestroysTheSessionAndTheNextLoginStartsEmpty) {
    AppScope scope;
    EXPECT_FALSE(scope.hasSession());
    scope.beginSession();
    scope.get<SessionEntry>().value = 42;
    scope.get<LoginEntry>().value = 7;
    scope.get<ProcessEntry>().value = 3;
    scope.endSession();
    EXPECT_FALSE(scope.hasSession());
    // The counters are read before any further get(), which would create new entries and hide
    // whether the old ones went.
    EXPECT_EQ(SessionEntry::alive, 0);
    EXPECT_EQ(LoginEntry::alive, 0);
    EXPECT_EQ(scope.find<SessionEntry>(), nullptr);
    EXPECT_EQ(scope.get<ProcessEntry>().value, 3);

    scope.beginSession();
    EXPECT_EQ(scope.get<SessionEntry>().value, 0);
    EXPECT_EQ(scope.get<LoginEntry>().value, 0);
    // A second login without a logout between still starts from nothing.
    scope.get<SessionEntry>().value = 5;
    scope.beginSession();
    EXPECT_EQ(scope.get<SessionEntry>().value, 0);
    // One instance means the earlier session's entry was destroyed, and not merely hidden behind
    // the new one.
    EXPECT_EQ(SessionEntry::alive, 1);
}

TEST(AppScopeTest, RenewingTheSessionDropsUnitEntriesAndKeepsTheLogin) {
    AppScope scope;
    AppScope &session = scope.beginSession();
    scope.get<SessionEntry>().value = 42;
    scope.get<LoginEntry>().value = 7;
    // Renewal returns the same scope object, so a reference to the session taken before stays
    // valid. The entries of session lifetime are what goes.
    EXPECT_EQ(&scope.renewSession(), &session);
    // find() looks without creating, so the count checked next is still 0.
    EXPECT_EQ(session.find<SessionEntry>(), nullptr);
    EXPECT_EQ(SessionEntry::alive, 0);
    EXPECT_EQ(scope.get<LoginEntry>().value, 7);
}

TEST(AppScopeTest, WithoutASessionLookupsFindNothingAndReadsGetAnEmptyStandIn) {
    AppScope scope;
    EXPECT_EQ(scope.find<SessionEntry>(), nullptr);
    EXPECT_FALSE(scope.hasSession());
    // Unlike find(), get() must return a reference, so it opens a session when there is none;
    // hasSession() is true from here on.
    EXPECT_EQ(scope.get<SessionEntry>().value, 0);
    EXPECT_TRUE(scope.hasSession());
    scope.get<SessionEntry>().value = 9;
    scope.beginSession();
    EXPECT_EQ(scope.get<SessionEntry>().value, 0);
}

TEST(AppScopeTest, FactoriesApplyToEverySessionAndSharedEntriesOutliveTheirSession) {
    AppScope scope;
    scope.overrideWith<SessionEntry>([](AppScope &) {
        auto entry = std::make_shared<SessionEntry>();
        entry->value = 11;
        return entry;
    });
    scope.beginSession();
    std::shared_ptr<SessionEntry> held = scope.share<SessionEntry>();
    EXPECT_EQ(held->value, 11);
    scope.beginSession();
    EXPECT_EQ(scope.get<SessionEntry>().value, 11);
    EXPECT_NE(&scope.get<SessionEntry>(), held.get());
    // One entry is kept alive by held although its session is over, the other belongs to the
    // current session. Releasing held leaves 1.
    EXPECT_EQ(SessionEntry::alive, 2);
    held.reset();
    EXPECT_EQ(SessionEntry::alive, 1);
}

TEST(AppScopeTest, EntriesAreDestroyedNewestFirst) {
    struct First {
        std::vector<int> *log;
        ~First() { log->push_back(1); }
    };
    struct Second {
        std::vector<int> *log;
        ~Second() { log->push_back(2); }
    };
    std::vector<int> log;
    {
        // The inner block destroys the scope before log is read. The entries are built in place by
        // make_shared, so no temporary copy adds a number of its own.
        AppScope scope;
        scope.overrideInstance<First>(std::make_shared<First>(&log));
        scope.overrideInstance<Second>(std::make_shared<Second>(&log));
    }
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

#ifndef QT_NO_DEBUG
TEST(AppScopeDeathTest, OverridingAnEntryInUseIsAFault) {
    // In this style gtest starts the test program anew for the dying statement instead of only
    // forking, which matters once threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AppScope scope;
            scope.get<CounterController>();
            scope.overrideInstance<CounterController>(std::make_shared<CounterController>(scope));
        },
        "overridden after its first use");
}
#else
// Without Qt's debug checks the late override is ignored, and references to the first instance
// stay good.
TEST(AppScopeTest, OverridingAnEntryInUseIsRefused) {
    AppScope scope;
    CounterController &used = scope.get<CounterController>();
    scope.overrideInstance<CounterController>(std::make_shared<CounterController>(scope));
    EXPECT_EQ(&scope.get<CounterController>(), &used);
}
#endif

TEST(FakeClockTest, SleepsResumeOnlyWhenTimeIsAdvanced) {
    FakeClock clock;
    // Declared after the clock, so it is destroyed first and never outlasts the clock it points
    // to.
    ScopedClock installed(&clock);
    int stage = 0;
    auto task = sleeper(&stage);
    // A QCoro task starts at once and runs to its first suspension, so stage is 1 before time has
    // moved.
    EXPECT_EQ(stage, 1);
    clock.advance(999ms);
    EXPECT_EQ(stage, 1);
    clock.advance(1ms);
    EXPECT_EQ(stage, 2);
    // The second sleep began at 1000ms and is due at 1500ms; this step goes to 11000ms and passes
    // it in one go. The task is then finished, and runTask() just collects the 7.
    clock.advance(10s);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(qv::test::runTask(std::move(task)), 7);
}

// A wait on behalf of an object ends with it: the coroutine resumes with
// false and its guard reads null; with the object alive it sleeps
// the whole delay. Nothing is left parked on the clock either way.
TEST(FakeClockTest, AWaitOnBehalfOfAnObjectEndsWhenTheObjectGoes) {
    FakeClock clock;
    ScopedClock installed(&clock);
    struct Seen {
        // The starting values of slept and guardEmpty are the opposite of what the destroyed case
        // expects, so that case can't pass by default. The waiter sets ended last, when the other
        // two are final.
        bool ended = false;
        bool slept = true;
        bool guardEmpty = false;
    };
    auto waiter = [](QObject *owner, Seen *seen) -> QCoro::Task<> {
        const QPointer<QObject> guard(owner);
        seen->slept = co_await Clock::current().sleepWhileAlive(10s, owner);
        seen->guardEmpty = guard.isNull();
        seen->ended = true;
    };

    auto owner = std::make_unique<QObject>();
    Seen gone;
    spawn(waiter(owner.get(), &gone));
    clock.advance(5s);
    EXPECT_FALSE(gone.ended);
    // Just 5s of the 10s have passed and time doesn't move again, so what ends the wait is the
    // object's destruction.
    owner.reset();
    EXPECT_TRUE(qv::test::waitUntil([&] { return gone.ended; }));
    EXPECT_FALSE(gone.slept);
    EXPECT_TRUE(gone.guardEmpty);
    EXPECT_EQ(clock.pendingCount(), 0);

    QObject alive;
    Seen whole;
    spawn(waiter(&alive, &whole));
    clock.advance(9s);
    EXPECT_FALSE(whole.ended);
    clock.advance(1s);
    // No events are pumped here: the coroutine resumes inside advance() itself.
    EXPECT_TRUE(whole.ended);
    EXPECT_TRUE(whole.slept);
    EXPECT_FALSE(whole.guardEmpty);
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
    // One step of 35s covers the due times 10s, 20s and 30s, and the timer fires for each of them.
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
    // The sink writes to lines by reference, so it has to be removed before lines goes out of
    // scope.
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
    // The lambda is a temporary, gone at the end of this statement while its coroutine still
    // sleeps, so it must not capture anything. The sleep makes the throw happen after spawn() has
    // returned.
    spawn([]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(1ms);
        throw std::runtime_error("falha tardia");
    }());
    EXPECT_TRUE(qv::test::waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringLiteral("falha tardia"));
    EXPECT_EQ(source, UncaughtErrorSource::asynchronous);
    // The handler refers to seen and source on this stack, so it is cleared before they disappear.
    setZoneErrorHandler({});
}
