/*
 * Drives a real wheel widget with synthetic mouse and scroll events and checks where it settles,
 * what it reports and what it paints. Time comes from a fake clock that the tests advance by hand,
 * so a snap can be examined at an exact millisecond without waiting. Input starts a drag or a
 * snap, advancing the clock carries the snap to its end, and the change callback then appends the
 * new index to a list in the fixture. Each check therefore depends on how far the clock has been
 * moved before it.
 */
#include "async_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/selection/wheel_physics.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// The tests rely on there being three labels, which makes 2 the last index.
const QStringList kReceiptChoices{QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")};

class WheelSelectorTest : public ::testing::Test {
protected:
    // The callback captures the fixture, so the wheel must not outlive it; the tests hold it in a
    // local, which is destroyed first. The fixed 320 by 52 size puts the middle at x 160, y 26,
    // the coordinates the event helpers use.
    std::unique_ptr<WheelSelector> make(int selected, QStringList items = kReceiptChoices) {
        auto wheel = std::make_unique<WheelSelector>(WheelSelector::Config{
            .items = std::move(items),
            .selectedIndex = selected,
            .onChanged = [this](int index) { reported.append(index); },
            .enabled = true,
            .height = 52,
        });
        wheel->resize(320, 52);
        wheel->show();
        return wheel;
    }

    // The event is delivered synchronously, so its effect can be checked on the next line. The
    // buttons argument is the state after the event, hence none on a release.
    void mouse(QWidget *w, QEvent::Type type, double x, Qt::MouseButtons buttons) {
        const QPointF pos(x, 26);
        QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    // Presses at x, moves by dx in steps (each `stepMs` apart), optionally
    // rests, and releases.
    void drag(WheelSelector *w, double x, double dx, int steps, int stepMs, int restMs) {
        mouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            clock.advance(std::chrono::milliseconds(stepMs));
            // Moves are spread evenly: from 250 by -120 in 4 steps they fall at 220, 190, 160 and
            // 130. The last one already reaches the release point, so the release itself adds no
            // distance.
            mouse(w, QEvent::MouseMove, x + dx * i / steps, Qt::LeftButton);
        }
        clock.advance(std::chrono::milliseconds(restMs));
        mouse(w, QEvent::MouseButtonRelease, x + dx, Qt::NoButton);
    }

    // An angle of 120 is one notch; a positive value scrolls up, towards lower indices.
    void scroll(QWidget *w, int angleY) {
        QWheelEvent event(QPointF(160, 26), w->mapToGlobal(QPointF(160, 26)), QPoint(), QPoint(0, angleY),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }

    // The label is located at the wheel's present position, and no time passes between press and
    // release.
    void click(WheelSelector *w, int index) {
        const double x = w->labelRect(index).center().x();
        mouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton);
        mouse(w, QEvent::MouseButtonRelease, x, Qt::NoButton);
    }

    FakeClock clock;
    // Declared after the clock it points to, so it is destroyed before that clock.
    ScopedClock scoped{&clock};
    QList<int> reported;
};

}  // namespace

TEST_F(WheelSelectorTest, StartsOnTheClampedIndexWithoutReporting) {
    for (const auto &[given, expected] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
        auto wheel = make(given);
        EXPECT_EQ(wheel->settledIndex(), expected);
        EXPECT_DOUBLE_EQ(wheel->position(), expected);
        EXPECT_DOUBLE_EQ(wheel->pulse(), 0);
    }
    clock.advance(1s);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WheelSelectorTest, ClickingAnotherLabelSnapsThereAndReportsOnce) {
    auto wheel = make(0);
    ASSERT_EQ(wheel->slotWidths().size(), 3);
    // The label in the middle, idle: nothing.
    click(wheel.get(), 0);
    EXPECT_FALSE(wheel->isAnimating());

    click(wheel.get(), 2);
    ASSERT_TRUE(wheel->isAnimating());
    // One millisecond short of the end nothing is reported yet, although the easing has the
    // position close to 2. The report and the full pulse arrive together with the landing.
    clock.advance(249ms);
    EXPECT_TRUE(reported.isEmpty()) << "a distance of 2 takes 250 ms";
    EXPECT_GT(wheel->position(), 1.9);
    clock.advance(1ms);
    EXPECT_EQ(reported, QList<int>{2});
    EXPECT_DOUBLE_EQ(wheel->position(), 2);
    EXPECT_DOUBLE_EQ(wheel->pulse(), 1);
    // The pulse has died away 90 ms after the landing.
    clock.advance(90ms);
    EXPECT_DOUBLE_EQ(wheel->pulse(), 0);
    clock.advance(1s);
    EXPECT_EQ(reported, QList<int>{2});
}

TEST_F(WheelSelectorTest, SlowDragSnapsToTheNearerLabel) {
    auto wheel = make(0);
    // Label widths differ with their text and font, so drag distances are given in average slots
    // rather than fixed pixels.
    const double slot = wheel::averageSlotWidth(wheel->slotWidths());
    // 0.6 slot to the left, then the pointer rests before the release: no fling.
    drag(wheel.get(), 160, -0.6 * slot, 6, 30, 100);
    EXPECT_FALSE(wheel->isDragging());
    // The release has started the snap, but the clock has not moved since, so the position is
    // still the dragged one. The remaining 0.4 slot then takes 150 ms.
    EXPECT_NEAR(wheel->position(), 0.6, 1e-9);
    clock.advance(150ms);
    EXPECT_EQ(reported, QList<int>{1});
    EXPECT_DOUBLE_EQ(wheel->position(), 1);
}

TEST_F(WheelSelectorTest, OverdragStopsPastTheEndAndSpringsBackWithAPulseOnly) {
    auto wheel = make(0);
    const double slot = wheel::averageSlotWidth(wheel->slotWidths());
    mouse(wheel.get(), QEvent::MouseButtonPress, 100, Qt::LeftButton);
    clock.advance(30ms);
    // Three slots to the right would give position -3, which is held at -0.35. The way back to 0
    // is short enough for the 150 ms snap.
    mouse(wheel.get(), QEvent::MouseMove, 100 + 3 * slot, Qt::LeftButton);
    EXPECT_TRUE(wheel->isDragging());
    EXPECT_DOUBLE_EQ(wheel->position(), -0.35);
    clock.advance(100ms);
    mouse(wheel.get(), QEvent::MouseButtonRelease, 100 + 3 * slot, Qt::NoButton);
    clock.advance(150ms);
    EXPECT_DOUBLE_EQ(wheel->position(), 0);
    EXPECT_DOUBLE_EQ(wheel->pulse(), 1) << "settling where it was settled still pulses";
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WheelSelectorTest, FastReleaseFlingsToTheLastLabel) {
    auto wheel = make(0);
    // About 1900 px/s to the left: far past the last label.
    drag(wheel.get(), 250, -120, 4, 16, 0);
    ASSERT_TRUE(wheel->isAnimating());
    // Longer than the longest snap of 420 ms, so the exact landing distance does not matter. Label
    // 1 is passed without being reported.
    clock.advance(500ms);
    EXPECT_EQ(reported, QList<int>{2});
    EXPECT_DOUBLE_EQ(wheel->position(), 2);
}

TEST_F(WheelSelectorTest, MouseWheelMovesOneLabelPerNotchWithinTheEnds) {
    auto wheel = make(0);
    scroll(wheel.get(), 120);  // up, at the first label
    EXPECT_FALSE(wheel->isAnimating());
    scroll(wheel.get(), -120);  // down
    clock.advance(150ms);
    EXPECT_EQ(reported, QList<int>{1});
    scroll(wheel.get(), -120);
    clock.advance(50ms);
    scroll(wheel.get(), -120) /* during the snap: already heading for the last */;
    clock.advance(200ms);
    EXPECT_EQ(reported, (QList<int>{1, 2}));
    scroll(wheel.get(), -120);  // down at the last label
    EXPECT_FALSE(wheel->isAnimating());
}

TEST_F(WheelSelectorTest, ParentIndexIsFollowedOnlyWhenIdle) {
    auto wheel = make(0);
    // During a drag the new index is ignored.
    mouse(wheel.get(), QEvent::MouseButtonPress, 160, Qt::LeftButton);
    // Moving 10 px is enough to count as a drag, yet with slots of at least 72 px it stays under
    // 0.14 slot, so the release returns to 0.
    mouse(wheel.get(), QEvent::MouseMove, 150, Qt::LeftButton);
    ASSERT_TRUE(wheel->isDragging());
    // The index is dropped, not kept for later: after the release the wheel settles on 0 rather
    // than 2.
    wheel->setSelectedIndex(2);
    clock.advance(100ms);
    mouse(wheel.get(), QEvent::MouseButtonRelease, 150, Qt::NoButton);
    clock.advance(500ms);
    EXPECT_DOUBLE_EQ(wheel->position(), 0);

    // During a snap it is ignored too.
    click(wheel.get(), 1);
    // The running snap to 1 wins, and its report tells the parent which index really holds.
    wheel->setSelectedIndex(0);
    clock.advance(500ms);
    EXPECT_EQ(reported, QList<int>{1});

    // Idle: followed and reported like any settle.
    wheel->setSelectedIndex(2);
    // A parent gets its own change back through the callback once the snap has ended.
    clock.advance(500ms);
    EXPECT_EQ(reported, (QList<int>{1, 2}));
}

TEST_F(WheelSelectorTest, DisabledWheelTakesNoDragNorScroll) {
    auto wheel = make(1);
    wheel->setWheelEnabled(false);
    // 100 px in 64 ms would fling an enabled wheel.
    drag(wheel.get(), 200, -100, 4, 16, 0);
    scroll(wheel.get(), -120);
    clock.advance(500ms);
    EXPECT_FALSE(wheel->isDragging());
    EXPECT_DOUBLE_EQ(wheel->position(), 1);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WheelSelectorTest, LabelInTheMiddleIsCentredAndPaints) {
    auto render = [](WheelSelector &w) {
        QPixmap target(w.size());
        // A new pixmap has undefined content, so without the fill the image comparisons below
        // would be unreliable.
        target.fill(Qt::transparent);
        w.render(&target);
        return target.toImage();
    };
    auto wheel = make(1);
    EXPECT_DOUBLE_EQ(wheel->labelRect(1).center().x(), 160);
    const QImage idle = render(*wheel);

    // Halfway through a snap the labels are drawn where the wheel is.
    click(wheel.get(), 0);
    // The snap over one label takes 150 ms, so 70 ms stops it well inside.
    clock.advance(70ms);
    ASSERT_TRUE(wheel->isAnimating());
    EXPECT_GT(wheel->position(), 0);
    EXPECT_LT(wheel->position(), 1);
    const QImage moving = render(*wheel);
    EXPECT_NE(moving, idle);

    // Settled on the first label, it paints like a wheel that started there.
    clock.advance(1s);
    ASSERT_FALSE(wheel->isAnimating());
    const QImage settled = render(*wheel);
    EXPECT_NE(settled, moving);
    EXPECT_NE(settled, idle);
    auto fresh = make(0);
    EXPECT_EQ(settled, render(*fresh));
}
