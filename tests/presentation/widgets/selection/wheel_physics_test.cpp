/*
 * Pins down the arithmetic behind the wheel in slot units, where position 0 is the centre of the
 * first label, 1 that of the next, and fractions lie between. Pixel distances and velocities
 * become positions through an average slot width, a position yields the index to settle on, and
 * the track functions turn it back into pixels for drawing. The functions are called directly with
 * plain numbers, so no widget or clock takes part.
 */
#include "presentation/widgets/selection/wheel_physics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

TEST(WheelPhysicsTest, SnapDurationFollowsTheDistance) {
    struct Case {
        double distance;
        int ms;
    };
    // A distance up to 1.05 takes 150 ms and up to 2.05 takes 250 ms, so a slight excess over a
    // whole label keeps the shorter time. The later rows fit 90 + 80 * distance, with 2.35 giving
    // 278, until the cap of 420 is reached at 4.125.
    const Case cases[] = {
        {0.0, 150}, {1.0, 150}, {1.05, 150}, {1.06, 250}, {2.0, 250}, {2.05, 250},
        // A fling released 0.35 before the first of three labels landing on the last.
        {2.35, 278}, {3.0, 330}, {4.0, 410}, {4.125, 420}, {9.0, 420},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wheel::snapDurationMs(c.distance), c.ms) << "distance " << c.distance;
    }
}

TEST(WheelPhysicsTest, FlingLandingAndTheIndexItSettlesOn) {
    // Average slot width 100 px, released exactly at 0; negative velocity moves the labels left.
    struct Case {
        double velocity;
        double landing;
        int index;
    };
    // 600 px/s over 100 px slots is 6 slots per second and carries 2.36 slots; a quarter of that
    // speed carries 0.59, which rounds to 1. The last row lands before the first label and is
    // clamped to 0.
    const Case cases[] = {
        {-600, 2.36, 2},
        {-150, 0.59, 1},
        {600, -2.36, 0},
    };
    for (const Case &c : cases) {
        const double landing = wheel::flingLanding(0, c.velocity, 100);
        EXPECT_NEAR(landing, c.landing, 0.005) << "velocity " << c.velocity;
        EXPECT_EQ(wheel::nearestIndex(landing, 5), c.index) << "velocity " << c.velocity;
    }
    // The landing is the friction run at 0.848 s.
    EXPECT_DOUBLE_EQ(wheel::flingLanding(1, -600, 100), wheel::frictionPosition(1, 6, wheel::kFlingDrag, 0.848));
    // A run that is already at rest lands where it is; no slot width, no fling.
    EXPECT_NEAR(wheel::flingLanding(1, -0.00001, 100), 1, 1e-6);
    EXPECT_DOUBLE_EQ(wheel::flingLanding(1, -600, 0), 1);
}

TEST(WheelPhysicsTest, IndicesRoundHalvesAwayFromZeroAndClamp) {
    EXPECT_EQ(wheel::roundHalfAway(1.5), 2);
    EXPECT_EQ(wheel::roundHalfAway(-1.5), -2);
    EXPECT_EQ(wheel::roundHalfAway(0.49), 0);
    EXPECT_EQ(wheel::nearestIndex(0.5, 3), 1);
    EXPECT_EQ(wheel::nearestIndex(-0.35, 3), 0);
    EXPECT_EQ(wheel::nearestIndex(2.35, 3), 2);
    EXPECT_EQ(wheel::clampIndex(7, 3), 2);
    EXPECT_EQ(wheel::clampIndex(-3, 3), 0);
    // With no items the result is still 0, so it does not prove that a label exists at that index.
    EXPECT_EQ(wheel::clampIndex(4, 0), 0);
}

TEST(WheelPhysicsTest, DragStopsThreeTenthsAndAHalfPastEitherEnd) {
    EXPECT_DOUBLE_EQ(wheel::dragPosition(0, -50, 100, 3), 0.5) << "dragging left moves to higher indices";
    // 500 px would be 5 slots, but the position is held 0.35 before index 0, and likewise 0.35
    // past index 2 below.
    EXPECT_DOUBLE_EQ(wheel::dragPosition(0, 500, 100, 3), -0.35);
    EXPECT_DOUBLE_EQ(wheel::dragPosition(2, -500, 100, 3), 2.35);
}

TEST(WheelPhysicsTest, TrackGeometryPutsThePositionInTheMiddle) {
    // The slots start at 0, 100 and 180, which puts the centres at 50, 140 and 240; position 0.5
    // lies halfway between the first two, at 95.
    const QList<double> widths{100, 80, 120};
    EXPECT_DOUBLE_EQ(wheel::slotCenter(widths, 0), 50);
    EXPECT_DOUBLE_EQ(wheel::slotCenter(widths, 1), 140);
    EXPECT_DOUBLE_EQ(wheel::slotCenter(widths, 2), 240);
    EXPECT_DOUBLE_EQ(wheel::trackCenterAt(widths, 0.5), 95);
    EXPECT_DOUBLE_EQ(wheel::trackCenterAt(widths, -0.35), 50) << "before the first slot: its centre";
    EXPECT_DOUBLE_EQ(wheel::trackCenterAt(widths, 2.35), 240) << "past the last slot: its centre";
    EXPECT_DOUBLE_EQ(wheel::trackCenterAt({}, 1), 0);
    EXPECT_DOUBLE_EQ(wheel::averageSlotWidth(widths), 100);
    EXPECT_DOUBLE_EQ(wheel::averageSlotWidth({}), 72);
    // At position 1 label 1 is centred in a 320 wide control.
    EXPECT_DOUBLE_EQ(wheel::labelLeft(widths, 1, 1, 320) + 80 / 2.0, 160);
    // Label 2 begins where label 1 ends, half of 80 px right of the middle.
    EXPECT_DOUBLE_EQ(wheel::labelLeft(widths, 2, 1, 320), 160 + 40);
    EXPECT_DOUBLE_EQ(wheel::slotWidth(20, 25), 72) << "at least 72";
    EXPECT_DOUBLE_EQ(wheel::slotWidth(60, 66), 102) << "the larger width plus 36";
}

TEST(WheelPhysicsTest, LabelsFadeAndShrinkAwayFromTheMiddle) {
    const wheel::LabelLook middle = wheel::labelLook(0, 0);
    EXPECT_DOUBLE_EQ(middle.closeness, 1);
    EXPECT_DOUBLE_EQ(middle.scale, 1.12);
    EXPECT_DOUBLE_EQ(middle.opacity, 1);
    EXPECT_TRUE(middle.emphasised);
    EXPECT_NEAR(wheel::labelLook(0, 1).scale, 1.17 * 1.05, 1e-12) << "the snap pulse enlarges it";
    const wheel::LabelLook far = wheel::labelLook(2, 0);
    EXPECT_DOUBLE_EQ(far.scale, 0.82);
    EXPECT_DOUBLE_EQ(far.opacity, 0.38);
    EXPECT_DOUBLE_EQ(far.tilt, 0.42);
    EXPECT_FALSE(far.emphasised);
    // The cutoff is inclusive: a label exactly 2.6 slots away is still drawn.
    EXPECT_TRUE(wheel::labelLook(2.6, 0).visible);
    EXPECT_FALSE(wheel::labelLook(2.61, 0).visible);
    EXPECT_FALSE(wheel::labelLook(0.48, 0).emphasised);
    const wheel::HighlightLook pulsed = wheel::highlightLook(100, 1);
    EXPECT_DOUBLE_EQ(pulsed.width, 114);
    EXPECT_DOUBLE_EQ(pulsed.height, 48);
}

TEST(WheelPhysicsTest, EaseOutCubicIsTheBezierCurve) {
    EXPECT_DOUBLE_EQ(wheel::easeOutCubic(0), 0);
    EXPECT_DOUBLE_EQ(wheel::easeOutCubic(1), 1);
    // Control points (0.215, 0.61) and (0.355, 1): at curve parameter 0.5,
    // x = 0.33875 and y = 0.72875.
    EXPECT_NEAR(wheel::easeOutCubic(0.33875), 0.72875, 1e-6);
    // Equal neighbours are accepted, but a drop would mean motion running backwards.
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double value = wheel::easeOutCubic(i / 100.0);
        EXPECT_GE(value, previous);
        previous = value;
    }
}
