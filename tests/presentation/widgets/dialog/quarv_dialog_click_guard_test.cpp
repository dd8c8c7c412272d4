// A dialog that shows under a double click: which clicks it ignores, timed on
// the events' own timestamps, and which dialogs are held at all.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dialog/quarv_dialog_click_guard.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A window with a button that a press goes to, on a program clock that
// stands still unless advanced.
struct ClickGuardHost {
    ClickGuardHost() {
        QuarvDialogClickGuard::install();
        window.resize(500, 400);
        opener = new QPushButton(u"Abrir"_s, &window);
        opener->setGeometry(200, 150, 100, 40);
        window.show();
    }
    FakeClock clock;
    ScopedClock installed{&clock};
    QWidget window;
    QPushButton *opener = nullptr;
};

}  // namespace

TEST(QuarvDialogClickGuardTest, ADialogShownSoonAfterAPressIgnoresClicksUntil400MsAfterIt) {
    ClickGuardHost host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    FakeClock &clock = host.clock;
    QPushButton *opener = host.opener;

    struct Case {
        int shownAfterMs;  // on the program's clock, after the press reached the program
        int clickedAfterMs;  // the dialog's click, on the events' clock, after the press
        bool answered;
    } cases[] = {
        {0, 80, false},
        {0, 399, false},
        {0, 400, true},
        {399, 120, false},
        // Shown long after the press: not a double click's dialog.
        {400, 80, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.shownAfterMs) + " / " + std::to_string(c.clickedAfterMs));
        const int press = nextMouseTimestamp();
        clickThroughWindowAt(opener, press);
        clock.advance(std::chrono::milliseconds(c.shownAfterMs));
        auto dialog = std::make_unique<QDialog>(&host.window);
        dialog->resize(300, 200);
        auto *ok = new QPushButton(u"OK"_s, dialog.get());
        ok->setGeometry(100, 80, 100, 40);
        int answers = 0;
        QObject::connect(ok, &QPushButton::clicked, [&answers] { ++answers; });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(QuarvDialogClickGuard::instance()->holds(dialog.get()), c.shownAfterMs < 400);
        clickThroughWindowAt(ok, press + c.clickedAfterMs);
        EXPECT_EQ(answers > 0, c.answered);
        // Any later click is an answer.
        clickThroughWindowAt(ok, press + 1000);
        EXPECT_EQ(answers, c.answered ? 2 : 1);
        EXPECT_FALSE(QuarvDialogClickGuard::instance()->holds(dialog.get()));
    }
}

TEST(QuarvDialogClickGuardTest, EventsWithoutATimestampAndWidgetsThatAreNoDialogsAreNeverHeld) {
    ClickGuardHost host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    QPushButton *opener = host.opener;

    // A plain window shown at once after a press is no dialog.
    clickThroughWindowAt(opener, nextMouseTimestamp());
    QWidget plain;
    plain.resize(200, 100);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_FALSE(QuarvDialogClickGuard::instance()->holds(&plain));

    // A held dialog still takes events that carry no timestamp (made by the
    // program itself): they are not a person's double click.
    QDialog held(&host.window);
    held.resize(300, 200);
    auto *ok = new QPushButton(u"OK"_s, &held);
    ok->setGeometry(100, 80, 100, 40);
    int answers = 0;
    QObject::connect(ok, &QPushButton::clicked, [&answers] { ++answers; });
    clickThroughWindowAt(opener, nextMouseTimestamp());
    held.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&held));
    ASSERT_TRUE(QuarvDialogClickGuard::instance()->holds(&held));
    const QPointF at(ok->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, at, ok->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, ok->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    ASSERT_EQ(press.timestamp(), 0u);
    QApplication::sendEvent(ok, &press);
    QApplication::sendEvent(ok, &release);
    EXPECT_EQ(answers, 1);
}
