// The session's end reaches the event loop as a signal of the watcher, not as
// the end of the process; without a watcher, SIGTERM ends it as before.

#include "async_helpers.h"

#include "utils/startup/session_end_watcher.h"

#include <QSignalSpy>

#include <csignal>
#include <memory>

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
TEST(SessionEndWatcherTest, SigtermAndSigintReachTheEventLoopOnceEachAndTheDefaultComesBackAfterwards) {
    ASSERT_TRUE(endsTheProcess(SIGTERM));
    {
        SessionEndWatcher watcher;
        ASSERT_TRUE(watcher.isWatching());
        // Only one watcher holds the signals.
        SessionEndWatcher second;
        EXPECT_FALSE(second.isWatching());
        QSignalSpy ending(&watcher, &SessionEndWatcher::sessionEnding);
        QSignalSpy secondEnding(&second, &SessionEndWatcher::sessionEnding);

        for (const int signal : {SIGTERM, SIGINT}) {
            const int before = static_cast<int>(ending.count());
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_TRUE(waitUntil([&] { return ending.count() > before; })) << signal;
            // Handled, not counted twice.
            EXPECT_TRUE(waitForPostedEvents());
            EXPECT_EQ(ending.count(), before + 1) << signal;
        }
        EXPECT_EQ(secondEnding.count(), 0);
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
#endif
