#include "async_helpers.h"
#include "timed_keys.h"

#include "core/clock/clock.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// A window with a field whose Enter submits through the guard (registered
// with it), a plain field and a password field; keys go to the window.
class ScannerEnterGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        plain = new QLineEdit(&window);
        password = new QLineEdit(&window);
        password->setEchoMode(QLineEdit::Password);
        layout->addWidget(field);
        layout->addWidget(plain);
        layout->addWidget(password);
        for (QLineEdit *edit : {field, password}) {
            ScannerEnterGuard::registerField(edit);
            QObject::connect(edit, &QLineEdit::returnPressed, edit,
                             [this] { ScannerEnterGuard::runIfHumanEnter([this] { ++submits; }); });
        }
        QObject::connect(plain, &QLineEdit::returnPressed, plain, [this] { ++plainSubmits; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focus(field);
        ScannerEnterGuard::ensureAttached();
    }
    void TearDown() override { ScannerEnterGuard::detach(); }

    void focus(QLineEdit *edit) {
        edit->setFocus();
        ASSERT_TRUE(waitUntil([edit] { return QApplication::focusWidget() == edit; }, 500ms));
    }
    // Types the text with the gap before each key, then Enter after the same gap.
    void typeAndEnter(const QString &text, std::chrono::milliseconds gap) {
        keys.type(text, gap);
        keys.press(Qt::Key_Return, gap);
    }

    FakeClock clock;
    ScopedClock scoped{&clock};
    TimedKeys keys{&clock};
    QWidget window;
    QLineEdit *field = nullptr;
    QLineEdit *plain = nullptr;
    QLineEdit *password = nullptr;
    int submits = 0;
    int plainSubmits = 0;
};

TEST_F(ScannerEnterGuardTest, ReaderBurstsBlockTheSubmitAndCleanTheRegisteredField) {
    const struct {
        const char *typed;
        int gapMs;
        bool blocked;
        const char *fieldAfter;
    } cases[] = {
        {"12345", 60, true, "12345"},         // digits only: the field is not polluted
        {"ABC123", 10, true, ""},              // letters: cleared
        {"123456789012", 5, true, ""},         // 12 or more characters: cleared
        {"1234", 5, false, "1234"},            // four key presses, each counted once: no reader
        {"12345", 100, false, "12345"},        // a person's pace
        {"12345", 80, true, "12345"},          // 80 ms still keeps the burst
        {"12345", 81, false, "12345"},         // 81 ms starts again at every key
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.typed << " @" << c.gapMs);
        field->clear();
        submits = 0;
        keys.wait(2000ms);  // past any earlier block
        typeAndEnter(QString::fromLatin1(c.typed), std::chrono::milliseconds(c.gapMs));
        EXPECT_EQ(submits, c.blocked ? 0 : 1);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.fieldAfter));
    }
}

TEST_F(ScannerEnterGuardTest, KeysAreTimedWhenTypedNotWhenTheBusyLoopGetsToThem) {
    // Typed 110 ms apart, handled all at once: the clock does not move.
    TimedKeys busy;
    busy.type(QStringLiteral("joao1234567"), 110ms);
    busy.press(Qt::Key_Return, 110ms);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(field->text(), QStringLiteral("joao1234567"));
}

TEST_F(ScannerEnterGuardTest, OnlyRegisteredFieldsAreCleanedAndNeverAPassword) {
    // A reader's code in a field that did not register stays there for its own Enter.
    focus(plain);
    typeAndEnter(QStringLiteral("000201BR.GOV.BCB.PIX0136abc"), 10ms);
    EXPECT_EQ(plain->text(), QStringLiteral("000201BR.GOV.BCB.PIX0136abc"));
    EXPECT_EQ(plainSubmits, 1);

    // A password typed fast keeps every character; its wrapped submit still waits.
    keys.wait(2000ms);
    focus(password);
    typeAndEnter(QStringLiteral("segredo1"), 20ms);
    EXPECT_EQ(password->text(), QStringLiteral("segredo1"));
    EXPECT_EQ(submits, 0) << "a wrapped submit is still blocked after a reader's Enter";
}

TEST_F(ScannerEnterGuardTest, TheBlockLasts600MsAndEscapeDropsABurst) {
    EXPECT_FALSE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
    typeAndEnter(QStringLiteral("98765"), 10ms);
    EXPECT_EQ(submits, 0);
    keys.press(Qt::Key_Return, 599ms);
    EXPECT_EQ(submits, 0) << "a person's Enter within the block is dropped too";
    keys.press(Qt::Key_Return, 1ms);
    EXPECT_EQ(submits, 1);

    // A long reader text and a late Enter still count as a reader's...
    field->clear();
    keys.type(QString(30, QLatin1Char('7')), 5ms);
    keys.press(Qt::Key_Return, 2000ms);
    EXPECT_EQ(submits, 1);
    // ...unless Escape came in between.
    keys.wait(1000ms);
    field->clear();
    keys.type(QStringLiteral("55555"), 5ms);
    keys.press(Qt::Key_Escape, 5ms);
    keys.press(Qt::Key_Return, 5ms);
    EXPECT_EQ(submits, 2);
}

TEST_F(ScannerEnterGuardTest, DetachedGuardLetsEverythingThrough) {
    ScannerEnterGuard::detach();
    EXPECT_FALSE(ScannerEnterGuard::isAttached());
    typeAndEnter(QStringLiteral("12345"), 1ms);
    EXPECT_EQ(submits, 1);
}

}  // namespace
