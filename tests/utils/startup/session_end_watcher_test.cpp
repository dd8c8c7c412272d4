// The session's end reaches the event loop as a signal of the watcher, not as
// the end of the process; a second one, or one without a watcher, ends it as
// before.

#include "async_helpers.h"

#include "utils/startup/session_end_watcher.h"

#include <QSignalSpy>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

bool endsTheProcess(int signal) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

}  // namespace

#ifndef Q_OS_WIN
TEST(SessionEndWatcherTest, TheFirstSigtermOrSigintReachesTheEventLoopOnceAndGivesTheDefaultBack) {
    ASSERT_TRUE(endsTheProcess(SIGTERM));
    for (const int signal : {SIGTERM, SIGINT}) {
        SessionEndWatcher watcher;
        ASSERT_TRUE(watcher.isWatching());
        // Only one watcher holds the signals.
        SessionEndWatcher second;
        EXPECT_FALSE(second.isWatching());
        EXPECT_FALSE(endsTheProcess(SIGTERM));
        EXPECT_FALSE(endsTheProcess(SIGINT));
        QSignalSpy ending(&watcher, &SessionEndWatcher::sessionEnding);
        QSignalSpy secondEnding(&second, &SessionEndWatcher::sessionEnding);

        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(waitUntil([&] { return ending.count() == 1; })) << signal;
        // Handled, not counted twice.
        EXPECT_TRUE(waitForPostedEvents());
        EXPECT_EQ(ending.count(), 1) << signal;
        EXPECT_EQ(secondEnding.count(), 0);
        // Taken once: another of either would end the process now.
        EXPECT_TRUE(endsTheProcess(SIGTERM)) << signal;
        EXPECT_TRUE(endsTheProcess(SIGINT)) << signal;
    }
    EXPECT_TRUE(endsTheProcess(SIGTERM));
    EXPECT_TRUE(endsTheProcess(SIGINT));

    // A later watcher takes the signals again; what came before it is not news.
    SessionEndWatcher later;
    ASSERT_TRUE(later.isWatching());
    QSignalSpy ending(&later, &SessionEndWatcher::sessionEnding);
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(ending.count(), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(waitUntil([&] { return ending.count() == 1; }));
}

// The second request ends the process itself, before the loop has even read
// the first: a teardown that hangs is no reason to need SIGKILL.
TEST(SessionEndWatcherDeathTest, ASecondSignalEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &[first, then] : {std::pair{SIGTERM, SIGTERM}, std::pair{SIGINT, SIGTERM},
                                      std::pair{SIGTERM, SIGINT}}) {
        EXPECT_EXIT(
            {
                SessionEndWatcher watcher;
                ::raise(first);
                ::raise(then);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(then), "")
            << first << " then " << then;
    }
}
#endif
