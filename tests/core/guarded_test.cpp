#include "async_helpers.h"

#include "core/async/error_boundary.h"
#include "core/async/guarded.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

// A gate: the tasks waiting on it end when the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    QObject *object() { return this; }
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

QCoro::Task<> opening(QObject *gate) { co_await qCoro(static_cast<Gate *>(gate), &Gate::opened); }

QCoro::Task<int> valueWhenOpened(QObject *gate, int value) {
    co_await opening(gate);
    co_return value;
}

QCoro::Task<int> failureWhenOpened(QObject *gate, std::exception_ptr error) {
    co_await opening(gate);
    std::rethrow_exception(error);
}

QCoro::Task<> doneWhenOpened(QObject *gate) { co_await opening(gate); }

void open(Gate &gate) { gate.open(); }

// A screen's member coroutine in small: it writes into itself after the await,
// as screens do, and records how it ended.
struct Screen : QObject {
    int value = 0;

    // `finished` is the caller's: the screen may be gone when the load ends.
    QCoro::Task<> load(QObject *gate, bool *finished) {
        auto loading = valueWhenOpened(gate, 7);
        const std::optional<int> loaded = co_await guarded(this, std::move(loading));
        *finished = true;
        if (!loaded) {
            co_return;
        }
        value = *loaded;
    }
};

struct Outcome {
    std::optional<std::optional<int>> result;
    std::exception_ptr error;
    bool done = false;
};

QCoro::Task<> awaitGuarded(QObject *context, QCoro::Task<int> task, Outcome &out) {
    try {
        out.result = co_await guarded(context, std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    out.done = true;
}

}  // namespace

TEST(GuardedTest, ALiveContextGetsTheValueAndADestroyedOneNothing) {
    Gate gate;
    bool finished = false;
    auto alive = std::make_unique<Screen>();
    auto loading = alive->load(gate.object(), &finished);
    open(gate);
    runTask(std::move(loading));
    EXPECT_TRUE(finished);
    EXPECT_EQ(alive->value, 7);

    // The screen goes while its load waits; the load ends without writing into it.
    Gate secondGate;
    finished = false;
    auto *gone = new Screen;
    auto orphan = gone->load(secondGate.object(), &finished);
    delete gone;
    open(secondGate);
    runTask(std::move(orphan));
    EXPECT_TRUE(finished);
}

TEST(GuardedTest, AFailureReachesALiveContextAndGoesWithADestroyedOne) {
    const auto error = std::make_exception_ptr(std::runtime_error("broken"));

    Gate gate;
    QObject context;
    Outcome live;
    auto waiting = awaitGuarded(&context, failureWhenOpened(gate.object(), error), live);
    open(gate);
    ASSERT_TRUE(waitUntil([&] { return live.done; }));
    EXPECT_TRUE(live.error);
    EXPECT_FALSE(live.result);

    QStringList lines;
    const int sink = addDebugPrintSink([&](const QString &line) { lines.append(line); });
    Gate secondGate;
    auto *dying = new QObject;
    Outcome dead;
    auto orphan = awaitGuarded(dying, failureWhenOpened(secondGate.object(), error), dead);
    delete dying;
    open(secondGate);
    ASSERT_TRUE(waitUntil([&] { return dead.done; }));
    removeDebugPrintSink(sink);
    EXPECT_FALSE(dead.error);
    ASSERT_TRUE(dead.result);
    EXPECT_FALSE(*dead.result);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("broken")));
}

TEST(GuardedTest, TheVoidFormSaysWhetherTheContextStillLives) {
    Gate gate;
    QObject context;
    auto waiting = guarded(&context, doneWhenOpened(gate.object()));
    open(gate);
    EXPECT_TRUE(runTask(std::move(waiting)));

    Gate secondGate;
    auto *dying = new QObject;
    auto orphan = guarded(dying, doneWhenOpened(secondGate.object()));
    delete dying;
    open(secondGate);
    EXPECT_FALSE(runTask(std::move(orphan)));
}

TEST(ErrorBoundaryTest, EveryFailureBecomesTheTextForTheUser) {
    const QString fallback = QStringLiteral("Falha ao carregar.");
    const HttpRequest request;
    const struct {
        const char *name;
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {"a failure written for the user", std::make_exception_ptr(UserFacingException("Usuario ja existe.")),
         QStringLiteral("Usuario ja existe.")},
        {"one with a blank text", std::make_exception_ptr(UserFacingException("  ")), fallback},
        {"a connection failure",
         std::make_exception_ptr(ApiFailure(ApiFailureKind::connectionError, request, QStringLiteral("refused"))),
         userFacingError(ApiFailure(ApiFailureKind::connectionError, request, QStringLiteral("refused")), fallback)},
        {"a programming error", std::make_exception_ptr(std::logic_error("index out of range at QList::at")),
         fallback},
        {"nothing thrown", std::exception_ptr(), fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenErrorText(c.error, fallback), c.expected);
    }
    // A connection failure is not shown with its raw text.
    EXPECT_NE(screenErrorText(cases[2].error, fallback), QStringLiteral("refused"));
}

TEST(ErrorBoundaryTest, TheAwaitedFormGivesTheValueOrTheTextAndNothingForADestroyedContext) {
    Gate gate;
    QObject context;
    auto loading = withErrorBoundary(&context, valueWhenOpened(gate.object(), 3), QStringLiteral("x"));
    open(gate);
    const auto loaded = runTask(std::move(loading));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->ok());
    EXPECT_EQ(*loaded->value, 3);

    Gate failingGate;
    auto failing = withErrorBoundary(
        &context,
        failureWhenOpened(failingGate.object(), std::make_exception_ptr(UserFacingException("Sem permissao."))),
        QStringLiteral("x"));
    open(failingGate);
    const auto failed = runTask(std::move(failing));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok());
    EXPECT_EQ(failed->error, QStringLiteral("Sem permissao."));

    Gate lastGate;
    auto *dying = new QObject;
    auto orphan = withErrorBoundary(dying, doneWhenOpened(lastGate.object()), QStringLiteral("x"));
    delete dying;
    open(lastGate);
    EXPECT_FALSE(runTask(std::move(orphan)));
}

#include "guarded_test.moc"
