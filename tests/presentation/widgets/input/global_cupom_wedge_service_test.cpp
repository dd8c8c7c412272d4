#include "async_helpers.h"
#include "timed_keys.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/input/app_key_hook.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A window with a focused field whose Enter is counted; the guard and the
// wedge service attached as the application root does; keys go to the window
// and the fake clock moves with them.
class GlobalCupomWedgeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        QObject::connect(field, &QLineEdit::returnPressed, field, [this] { ++fieldEnters; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focusField();
        sink = addDebugPrintSink([this](const QString &line) { lines.append(line); });
        ScannerEnterGuard::ensureAttached();
        attach();
    }
    void TearDown() override {
        removeDebugPrintSink(sink);
        wedge().detach();
        ScannerEnterGuard::detach();
    }

    static GlobalCupomWedgeService &wedge() { return GlobalCupomWedgeService::instance(); }
    void attach() {
        wedge().ensureAttached([this] { return enabled; },
                               [this](QString code) -> QCoro::Task<> {
                                   opened.append(code);
                                   co_return;
                               },
                               [] { return nullptr; });
    }
    void focusField() {
        field->setFocus();
        ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == field; }, 500ms));
    }
    // Lets an accepted scan open and the detector resume; starts each case clean.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        keys.wait(2000ms);
        field->clear();
        focusField();
        opened.clear();
        fieldEnters = 0;
    }
    // One key event carrying several characters (a reader that sends a chunk).
    void sendChunk(const QString &text, std::chrono::milliseconds after) { keys.chunk(text, after); }

    FakeClock clock;
    ScopedClock scoped{&clock};
    TimedKeys keys{&clock};
    QWidget window;
    QLineEdit *field = nullptr;
    bool enabled = true;
    int fieldEnters = 0;
    QStringList opened;
    QStringList lines;
    int sink = 0;
};

TEST_F(GlobalCupomWedgeServiceTest, OnlyAReaderBurstOfACodeConsumesItsEnterAndOpensIt) {
    struct Case {
        const char *name;
        QString text;
        std::vector<int> gaps;  // before each character after the first
        int enterAfterMs;
        bool consumed;
    };
    const QString longDigits(91, QLatin1Char('7'));
    const std::vector<int> longGaps(90, 55);  // 4950 ms up to the last key
    const std::vector<Case> cases = {
        {"reader pace", u"12345"_s, {30, 30, 30, 30}, 30, true},
        {"a person's pace", u"12345"_s, {150, 150, 150, 150}, 150, false},
        {"gap of 120 ms stays in the burst", u"12345"_s, {10, 10, 10, 120}, 10, true},
        {"gap of 121 ms starts again", u"12345"_s, {10, 10, 10, 121}, 10, false},
        {"average of 55 ms", u"12345"_s, {55, 55, 55, 55}, 55, true},
        {"average of 55.5 ms", u"12345"_s, {55, 55, 55, 57}, 10, false},
        {"burst of 5000 ms", longDigits, longGaps, 50, true},
        {"burst of 5001 ms", longDigits, longGaps, 51, false},
        {"too short", u"123"_s, {10, 10}, 10, false},
        {"not a code", u"ab cd!"_s, {10, 10, 10, 10, 10}, 10, false},
        {"blanks around are trimmed", u" 4321 "_s, {10, 10, 10, 10, 10}, 10, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        for (qsizetype i = 0; i < c.text.size(); ++i) {
            keys.type(c.text.mid(i, 1), std::chrono::milliseconds(i == 0 ? 10 : c.gaps.at(size_t(i - 1))));
        }
        keys.press(Qt::Key_Return, std::chrono::milliseconds(c.enterAfterMs));
        EXPECT_EQ(fieldEnters, c.consumed ? 0 : 1) << "the Enter reaches the field unless consumed";
        ASSERT_TRUE(waitUntil([&] { return opened.size() == (c.consumed ? 1 : 0); }, 1000ms));
        if (c.consumed) {
            EXPECT_EQ(opened.first(), c.text.trimmed());
            EXPECT_TRUE(wedge().paused()) << "paused from the acceptance";
            clock.advance(GlobalCupomWedgeService::kResumeDelay);
            EXPECT_FALSE(wedge().paused()) << "resumed 500 ms after the opening";
        } else {
            EXPECT_EQ(field->text(), c.text) << "typed keys stay in the field";
        }
    }
    // The accepted code's length is written, never the code.
    EXPECT_TRUE(lines.contains(u"[CupomWedge] bip (rajada+Enter) \u2192 caixa: 5 chars"_s));
}

TEST_F(GlobalCupomWedgeServiceTest, CharactersArrivingTogetherCountAsOneKey) {
    const struct {
        const char *name;
        const char *first;
        const char *second;
        int secondAfterMs;
        int enterAfterMs;
        bool consumed;
    } cases[] = {
        {"5 characters in two events", "123", "45", 20, 10, true},
        {"6 characters in two events", "123", "456", 20, 10, false},
        {"4 characters at once, Enter after 100 ms", "1234", nullptr, 0, 100, true},
        {"4 characters at once, Enter after 101 ms", "1234", nullptr, 0, 101, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        sendChunk(QString::fromLatin1(c.first), 10ms);
        if (c.second) {
            sendChunk(QString::fromLatin1(c.second), std::chrono::milliseconds(c.secondAfterMs));
        }
        keys.press(Qt::Key_Return, std::chrono::milliseconds(c.enterAfterMs));
        EXPECT_EQ(fieldEnters, c.consumed ? 0 : 1);
        ASSERT_TRUE(waitUntil([&] { return opened.size() == (c.consumed ? 1 : 0); }, 1000ms));
        clock.advance(GlobalCupomWedgeService::kResumeDelay);
    }
}

TEST_F(GlobalCupomWedgeServiceTest, KeysAreTimedAsTypedSoAPersonIsNeverTakenForAReader) {
    // An amount field whose submit goes through the guard, as the cash desk's,
    // and a password field.
    auto *money = new QLineEdit(&window);
    auto *password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    window.layout()->addWidget(money);
    window.layout()->addWidget(password);
    ScannerEnterGuard::registerField(money);
    int submits = 0;
    for (QLineEdit *edit : {money, password}) {
        QObject::connect(edit, &QLineEdit::returnPressed, edit,
                         [&submits] { ScannerEnterGuard::runIfHumanEnter([&submits] { ++submits; }); });
    }
    const struct {
        const char *name;
        QLineEdit *into;
        QString text;
        int gapMs;
        bool reader;  // the guard takes its Enter for a reader's
        bool opens;   // the wedge opens it as a code
    } cases[] = {
        {"an amount at a person's pace", money, u"100,00"_s, 150, false, false},
        {"a password at a person's pace", password, u"73519482"_s, 150, false, false},
        {"an amount at a reader's pace", money, u"100,00"_s, 8, true, false},
        {"digits at a reader's pace", money, u"73519482"_s, 8, true, true},
        // A password manager types as fast as a reader: still the password's.
        {"a password at a reader's pace", password, u"73519482"_s, 8, true, false},
    };
    // Stamped when typed while the program's clock stands still: a busy event
    // loop that gets to all the keys at once.
    TimedKeys busy;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        busy.wait(2000ms);
        money->clear();
        password->clear();
        submits = 0;
        lines.clear();
        c.into->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == c.into; }, 500ms));

        busy.type(c.text, std::chrono::milliseconds(c.gapMs));
        busy.press(Qt::Key_Return, std::chrono::milliseconds(c.gapMs));
        ASSERT_TRUE(waitUntil([&] { return opened.size() == (c.opens ? 1 : 0); }, 1000ms));
        const bool guardFired = std::any_of(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(u"[ScannerEnterGuard] Enter de leitor detectado"_s);
        });
        EXPECT_EQ(guardFired, c.reader);
        EXPECT_EQ(ScannerEnterGuard::instance().deveIgnorarSubmitEnter(), c.reader);
        if (c.into == password) {
            EXPECT_EQ(password->text(), c.text) << "a password field is never touched";
        }
        if (!c.reader) {
            EXPECT_EQ(c.into->text(), c.text) << "every key reached the field once";
            EXPECT_EQ(submits, 1) << "its Enter submitted";
        }
        if (!c.opens) {
            for (const QString &line : lines) {
                EXPECT_FALSE(line.contains(c.text)) << "what was typed is never written: " << line.toStdString();
            }
        } else {
            EXPECT_EQ(opened.first(), c.text);
            clock.advance(GlobalCupomWedgeService::kResumeDelay);
        }
    }
}

TEST_F(GlobalCupomWedgeServiceTest, ASecondScanWithin800MsIsSwallowedAndOpensNothing) {
    keys.type(u"12345"_s, 10ms);
    keys.press(Qt::Key_Return, 10ms);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 1000ms));
    clock.advance(GlobalCupomWedgeService::kResumeDelay);
    ASSERT_FALSE(wedge().paused());
    focusField();

    // 500 ms for the resume, then a burst of 50 ms: still within 800 ms.
    keys.type(u"12345"_s, 10ms);
    keys.press(Qt::Key_Return, 10ms);
    EXPECT_EQ(fieldEnters, 0) << "the repeated scan's Enter is consumed";
    EXPECT_TRUE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter()) << "and marked as a reader's";
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 1);

    // Past the window the next scan opens again.
    keys.wait(800ms);
    keys.type(u"12345"_s, 10ms);
    keys.press(Qt::Key_Return, 10ms);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }, 1000ms));
}

TEST_F(GlobalCupomWedgeServiceTest, PausedOrNotEnabledEveryKeyGoesThrough) {
    wedge().setPaused(true);
    keys.type(u"12345"_s, 30ms);
    keys.press(Qt::Key_Return, 30ms);
    EXPECT_EQ(fieldEnters, 1);
    EXPECT_EQ(field->text(), u"12345"_s);
    wedge().setPaused(false);

    // Not enabled (no user, or one without the cash desk): keys reset the
    // detector, so enabling mid-burst does not complete it either.
    settle();
    enabled = false;
    keys.type(u"1234"_s, 30ms);
    enabled = true;
    keys.type(u"5"_s, 30ms);
    keys.press(Qt::Key_Return, 30ms);
    EXPECT_EQ(fieldEnters, 1);

    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GlobalCupomWedgeServiceTest, OneHookRunsTheGuardFirstWhateverTheAttachOrder) {
    // Attached again (as on a return to the foreground), then the guard after
    // the service: still one handler, still the guard before the detector.
    attach();
    ScannerEnterGuard::ensureAttached();
    EXPECT_TRUE(AppKeyHook::instance().isInstalled());

    keys.type(u"98765"_s, 20ms);
    keys.press(Qt::Key_Return, 20ms);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 1000ms));
    EXPECT_EQ(opened.first(), u"98765"_s);
    EXPECT_EQ(fieldEnters, 0);
    // The guard got the Enter the detector consumed: it saw the whole burst.
    EXPECT_TRUE(lines.contains(u"[ScannerEnterGuard] Enter de leitor detectado (5 chars) \u2014 bloqueia submit do campo"_s));
    EXPECT_TRUE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());

    // Detached, the Enter reaches the field again and nothing opens.
    clock.advance(GlobalCupomWedgeService::kResumeDelay);
    settle();
    wedge().detach();
    keys.type(u"98765"_s, 20ms);
    keys.press(Qt::Key_Return, 20ms);
    EXPECT_EQ(fieldEnters, 1);
    ScannerEnterGuard::detach();
    EXPECT_FALSE(AppKeyHook::instance().isInstalled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
