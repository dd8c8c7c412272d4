#include "async_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class ScannerEnterGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        field->setFocus();
        waitUntil([&] { return QApplication::focusWidget() == field; }, std::chrono::milliseconds(500));
        ScannerEnterGuard::ensureAttached();
        connect();
    }
    void TearDown() override { ScannerEnterGuard::detach(); }

    void connect() {
        QObject::connect(field, &QLineEdit::returnPressed, field,
                         [this] { ScannerEnterGuard::runIfHumanEnter([this] { ++submits; }); });
    }
    // Types the text with the given gap between keys, then Enter.
    void type(const QString &text, int gapMs) {
        for (const QChar c : text) {
            QTest::keyClicks(field, QString(c));
            clock.advance(std::chrono::milliseconds(gapMs));
        }
    }
    void enter() { QTest::keyClick(field, Qt::Key_Return); }

    FakeClock clock;
    ScopedClock scoped{&clock};
    QWidget window;
    QLineEdit *field = nullptr;
    int submits = 0;
};

TEST_F(ScannerEnterGuardTest, ReaderBurstsBlockTheSubmitAndCleanTheField) {
    const struct {
        const char *typed;
        int gapMs;
        bool blocked;
        const char *fieldAfter;
    } cases[] = {
        {"12345", 60, true, "12345"},               // digits only: the field is not polluted
        {"ABC123", 10, true, ""},                    // letters: cleared
        {"123456789012", 5, true, ""},               // 12 or more characters: cleared
        {"1234", 5, false, "1234"},                  // too short for a reader
        {"12345", 100, false, "12345"},              // a person's pace
        {"12345", 80, true, "12345"},                // 80 ms still keeps the burst
        {"12345", 81, false, "12345"},               // 81 ms starts again at every key
    };
    for (const auto &c : cases) {
        field->clear();
        submits = 0;
        clock.advance(std::chrono::milliseconds(2000));  // past any earlier block
        type(QString::fromLatin1(c.typed), c.gapMs);
        enter();
        EXPECT_EQ(submits, c.blocked ? 0 : 1) << c.typed << " @" << c.gapMs;
        EXPECT_EQ(field->text(), QString::fromLatin1(c.fieldAfter)) << c.typed << " @" << c.gapMs;
    }
}

TEST_F(ScannerEnterGuardTest, TheBlockLasts600MsAndEscapeDropsABurst) {
    EXPECT_FALSE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
    type(QStringLiteral("98765"), 10);
    enter();
    EXPECT_EQ(submits, 0);
    clock.advance(std::chrono::milliseconds(599));
    enter();
    EXPECT_EQ(submits, 0) << "a person's Enter within the block is dropped too";
    clock.advance(std::chrono::milliseconds(1));
    enter();
    EXPECT_EQ(submits, 1);

    // A long reader text and a late Enter still count as a reader's...
    field->clear();
    type(QString(30, QLatin1Char('7')), 5);
    clock.advance(std::chrono::milliseconds(2000));
    enter();
    EXPECT_EQ(submits, 1);
    // ...unless Escape came in between.
    clock.advance(std::chrono::milliseconds(1000));
    field->clear();
    type(QStringLiteral("55555"), 5);
    QTest::keyClick(field, Qt::Key_Escape);
    enter();
    EXPECT_EQ(submits, 2);
}

TEST_F(ScannerEnterGuardTest, DetachedGuardLetsEverythingThrough) {
    ScannerEnterGuard::detach();
    EXPECT_FALSE(ScannerEnterGuard::isAttached());
    type(QStringLiteral("12345"), 1);
    enter();
    EXPECT_EQ(submits, 1);
}

}  // namespace
