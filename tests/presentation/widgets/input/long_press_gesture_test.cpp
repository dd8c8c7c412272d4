/*
 * Sends hand-made mouse and context menu events to a row watched by a LongPressGesture and checks
 * when the gesture fires, what cancels it and whether the release still reaches the row. The
 * fixture's signal handlers record the target, the position and the delay, and by default they
 * claim the press, so the row's own counters show what the gesture let through. The last test uses
 * no watched row and calls press, move and release on a gesture directly.
 */
#include "async_helpers.h"

#include "presentation/widgets/input/long_press_gesture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A row that counts what reaches it past the gesture.
class CountingRow : public QWidget {
public:
    int releases = 0;
    int contextMenus = 0;

protected:
    // Stays uncounted when the gesture swallows the release, which is how the tests tell a claimed
    // long press from a tap.
    void mouseReleaseEvent(QMouseEvent *event) override {
        ++releases;
        event->accept();
    }
    void contextMenuEvent(QContextMenuEvent *event) override {
        ++contextMenus;
        event->accept();
    }
};

class LongPressGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gesture.setInterval(kIntervalMs);
        gesture.watch(&row);
        // Claiming happens inside the handler, while the press is still held, so the release that
        // follows can be kept from the row.
        QObject::connect(&gesture, &LongPressGesture::longPressed, &gesture, [this](QWidget *target, const QPoint &at) {
            ++fired;
            firedOn = target;
            firedAt = at;
            firedAfterMs = sincePress.elapsed();
            if (consume) {
                gesture.consumeRelease();
            }
        });
        QObject::connect(&gesture, &LongPressGesture::contextMenuRequested, &gesture,
                         [this](QWidget *target, const QPoint &at) {
                             ++menus;
                             firedOn = target;
                             firedAt = at;
                         });
    }

    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
        // Follows Qt's convention: buttons() is the state after the event, so it is empty on a
        // release, while a move names no button of its own but still reports the one held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, row.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        // Delivery is synchronous and runs the row's event filters first, so the counters can be
        // checked on the next line.
        QApplication::sendEvent(&row, &event);
    }
    void press(const QPoint &at) {
        sincePress.start();
        mouse(QEvent::MouseButtonPress, at);
    }

    static constexpr int kIntervalMs = 60;
    // Declared before the gesture and so destroyed after it: the watched widget outlives its
    // watcher.
    CountingRow row;
    LongPressGesture gesture;
    QElapsedTimer sincePress;
    // When false, the long press still fires but nobody claims it.
    bool consume = true;
    int fired = 0;
    int menus = 0;
    QWidget *firedOn = nullptr;
    QPoint firedAt;
    qint64 firedAfterMs = -1;
};

TEST_F(LongPressGestureTest, HeldPressFiresOnceAfterTheIntervalAndItsReleaseIsNoTap) {
    // Read from a fresh gesture, because the fixture has already shortened its own to 60 ms.
    EXPECT_EQ(LongPressGesture().interval(), 500);

    press({20, 10});
    EXPECT_TRUE(gesture.isPending());
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(waitUntil([&] { return fired > 0; }));
    // Not at the press itself: a coarse timer may run a little early, and
    // the elapsed time is counted in whole milliseconds, so only half the
    // interval is asserted.
    EXPECT_GE(firedAfterMs, kIntervalMs / 2);
    EXPECT_EQ(firedOn, &row);
    EXPECT_EQ(firedAt, QPoint(20, 10));
    // Single shot: nothing is left to fire again while the button stays down.
    EXPECT_FALSE(gesture.isPending());

    mouse(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_EQ(row.releases, 0);
    EXPECT_EQ(fired, 1);

    // The next press starts clean: a plain click's release goes through.
    press({20, 10});
    mouse(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_EQ(row.releases, 1);
    EXPECT_FALSE(gesture.isPending());
    EXPECT_EQ(fired, 1);
}

TEST_F(LongPressGestureTest, ReleaseAfterAnUnclaimedLongPressIsDelivered) {
    consume = false;
    press({5, 5});
    ASSERT_TRUE(waitUntil([&] { return fired == 1; }));
    mouse(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(row.releases, 1);
}

TEST_F(LongPressGestureTest, MovingFartherThanTheSlopCancels) {
    const int drag = QApplication::startDragDistance();
    struct Case {
        const char *name;
        int slop;  // -1: the platform's drag distance
        QPoint moveBy;
        bool cancels;
    };
    // The distance is the sum of the horizontal and vertical parts, and reaching the limit exactly
    // is still allowed. With a drag distance of 10, the diagonal case moves (-6, 6): 12 in sum and
    // so past it, though only about 8.5 in a straight line. With a slop of 8, (4, 4) sums to 8 and
    // fires, while (0, -9) gives 9 and cancels.
    const Case cases[] = {
        {"within the drag distance", -1, {drag, 0}, false},
        {"past the drag distance", -1, {drag, 1}, true},
        {"diagonal past the drag distance", -1, {-(drag / 2) - 1, drag / 2 + 1}, true},
        {"within a narrow slop", 8, {4, 4}, false},
        {"past a narrow slop", 8, {0, -9}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gesture.setSlop(c.slop);
        // The wait below looks for exactly one firing, so the count of the previous case must not
        // remain.
        fired = 0;
        const QPoint start(40, 30);
        press(start);
        mouse(QEvent::MouseMove, start + c.moveBy);
        if (c.cancels) {
            // Stopped, so it can never fire for this press.
            EXPECT_FALSE(gesture.isPending());
            // Coming back does not rearm it.
            mouse(QEvent::MouseMove, start);
            EXPECT_FALSE(gesture.isPending());
        } else {
            // A tolerated move leaves the press running, and it fires without a new press.
            ASSERT_TRUE(waitUntil([&] { return fired == 1; }));
        }
        mouse(QEvent::MouseButtonRelease, start + c.moveBy);
        EXPECT_FALSE(gesture.isPending());
    }
}

TEST_F(LongPressGestureTest, EarlyReleaseOrCancelStopsIt) {
    press({10, 10});
    mouse(QEvent::MouseButtonRelease, {10, 10});
    EXPECT_FALSE(gesture.isPending());
    EXPECT_EQ(row.releases, 1);

    press({10, 10});
    gesture.cancel();
    // No wait is needed to prove the stop: with nothing pending, this press cannot fire later.
    EXPECT_FALSE(gesture.isPending());
    EXPECT_EQ(gesture.pressedWidget(), nullptr);
    EXPECT_EQ(fired, 0);
}

TEST_F(LongPressGestureTest, RightClickAsksForTheMenuAtOnceAndOnlyALeftPressArms) {
    mouse(QEvent::MouseButtonPress, {12, 7}, Qt::RightButton);
    EXPECT_FALSE(gesture.isPending());

    // Sent separately, since a mouse press delivered through sendEvent does not make Qt produce a
    // context menu event.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(12, 7), row.mapToGlobal(QPoint(12, 7)));
    QApplication::sendEvent(&row, &event);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(firedOn, &row);
    EXPECT_EQ(firedAt, QPoint(12, 7));
    // The gesture takes the menu event for itself and answers with its signal, yet the right
    // button's release below still reaches the row.
    EXPECT_EQ(row.contextMenus, 0);
    mouse(QEvent::MouseButtonRelease, {12, 7}, Qt::RightButton);
    EXPECT_EQ(row.releases, 1);
    EXPECT_EQ(fired, 0);
}

TEST_F(LongPressGestureTest, FedByHandWithoutTheFilter) {
    LongPressGesture fed;
    fed.setInterval(kIntervalMs);
    int fires = 0;
    QObject::connect(&fed, &LongPressGesture::longPressed, &fed, [&] {
        ++fires;
        fed.consumeRelease();
    });
    fed.press(&row, {3, 3});
    // A move of 4 pixels in all, too small to cancel the press.
    fed.move({5, 5});
    ASSERT_TRUE(waitUntil([&] { return fires == 1; }));
    // True tells the caller that this release belongs to a claimed long press and must not be
    // handled as a tap.
    EXPECT_TRUE(fed.release());
    // Told once: a later release without a fired press is a tap.
    EXPECT_FALSE(fed.release());
    fed.press(&row, {3, 3});
    EXPECT_FALSE(fed.release());
}

}  // namespace
