// One reading at a time: the speaking state, stops and failures, with a fake
// engine; and espeak-ng itself, fed on its standard input, writing a WAV file.
#include "async_helpers.h"
#include "test_environment.h"

#include "core/errors/user_facing_exception.h"
#include "services/termo_digital/termo_speech.h"

#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Speaks until finished or stopped; records what it was given.
class HeldSpeechEngine final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString text) override {
        spoken.append(text);
        // Readings are numbered from 1 in the order they came. This one is held until released
        // reaches its number, so the second goes on once released is 2.
        const qsizetype mine = spoken.size();
        while (released < mine) {
            auto waiting = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(waiting);
        }
        co_return outcomes.value(mine, SpeechOutcome{});
    }
    void stop() override {
        ++stops;
        // Readings still held get a failed outcome, as a killed program would give. With two
        // spoken and one released, just number 2 is marked.
        for (qsizetype i = released + 1; i <= spoken.size(); ++i) {
            outcomes.insert(i, SpeechOutcome{false, u"killed"_s});
        }
        released = spoken.size();
    }
    // Gives the outcome to the latest reading but releases all of them; an earlier one still held
    // would end with the default outcome.
    void finish(SpeechOutcome outcome) {
        outcomes.insert(spoken.size(), std::move(outcome));
        released = spoken.size();
    }

    QStringList spoken;
    QMap<qsizetype, SpeechOutcome> outcomes;
    qsizetype released = 0;
    int stops = 0;
};

}  // namespace

TEST(TermoSpeechTest, AReadingSpeaksTheCleanedTextAndAFailureIsKept) {
    auto &engine = putInScope<SpeechEngine, HeldSpeechEngine>();
    bool failed = false;
    // The lambda captures nothing and takes failed as a parameter: a coroutine keeps its
    // parameters in its frame, while captures would go with the temporary lambda.
    auto reading = [](bool &failed) -> QCoro::Task<> {
        try {
            auto speaking = TermoSpeech::falar(u"R$ 1,00 por kg"_s);
            co_await std::move(speaking);
        } catch (const UserFacingException &) {
            failed = true;
        }
    }(failed);
    // The text has to reach the engine first, as finish gives its outcome to the latest reading
    // spoken.
    ASSERT_TRUE(waitUntil([&] { return engine.spoken.size() == 1; }));
    EXPECT_EQ(engine.spoken.first(), u"um real por quilos"_s);
    EXPECT_TRUE(TermoSpeech::falando());
    engine.finish(SpeechOutcome{false, u"sem voz"_s});
    runTask(std::move(reading));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(TermoSpeech::falando());
    EXPECT_EQ(TermoSpeech::ultimaFalha(), u"sem voz"_s);
}

TEST(TermoSpeechTest, StoppingIsNoFailureAndANewReadingReplacesTheOld) {
    auto &engine = putInScope<SpeechEngine, HeldSpeechEngine>();
    auto first = TermoSpeech::falar(u"primeira"_s);
    ASSERT_TRUE(waitUntil([&] { return engine.spoken.size() == 1; }));
    auto second = TermoSpeech::falar(u"segunda"_s);
    ASSERT_TRUE(waitUntil([&] { return engine.spoken.size() == 2; }));
    // The replaced reading ends without an exception, though the engine's outcome for it was a
    // failure.
    runTask(std::move(first));
    // The first one's end leaves the state to the second.
    EXPECT_TRUE(TermoSpeech::falando());
    TermoSpeech::parar();
    EXPECT_FALSE(TermoSpeech::falando());
    EXPECT_NO_THROW(runTask(std::move(second)));
    // The engine reported killed for both readings, yet a stop on purpose must leave no failure
    // behind.
    EXPECT_EQ(TermoSpeech::ultimaFalha(), std::nullopt);

    // Text of blanks alone does not throw; it sets its own failure and never gets to the engine,
    // whose count stays at 2.
    runTask(TermoSpeech::falar(u"  \t  "_s));
    EXPECT_EQ(TermoSpeech::ultimaFalha(), TermoSpeech::kTextoVazio);
    EXPECT_EQ(engine.spoken.size(), 2);
}

TEST(EspeakSpeechEngineTest, TheTextGoesInOnStandardInputAndAStopEndsTheProgram) {
    if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty()) {
        GTEST_SKIP() << "espeak-ng is not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wav = folder.filePath(u"fala.wav"_s);
    // A text that would be an option on a command line is only read.
    EspeakSpeechEngine engine(u"espeak-ng"_s, {u"-w"_s, wav});
    const SpeechOutcome outcome = runTask(engine.speak(u"--help Pedido numero um"_s));
    EXPECT_TRUE(outcome.ok) << outcome.failure.toStdString();
    // QFile gives size 0 for a file that is not there, so this also fails when no WAV was written.
    EXPECT_GT(QFile(wav).size(), 44);

    // A program that cannot be started comes back as a failed outcome with a reason, not as an
    // exception.
    EspeakSpeechEngine missing(u"/nonexistent/espeak-ng"_s);
    const SpeechOutcome absent = runTask(missing.speak(u"texto"_s));
    EXPECT_FALSE(absent.ok);
    EXPECT_FALSE(absent.failure.isEmpty());
}

