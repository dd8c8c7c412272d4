#pragma once

#include <QList>

namespace qv {

// Motion and geometry of the pick-one wheels, as plain functions of numbers.
namespace wheel {

// Cubic Bézier easing through (0,0), (x1,y1), (x2,y2), (1,1), evaluated at x in 0..1.
double cubicBezierEase(double x1, double y1, double x2, double y2, double x);
// The ease-out cubic curve (0.215, 0.61, 0.355, 1.0).
double easeOutCubic(double t);

// Rounds halves away from zero (1.5 gives 2, −1.5 gives −2).
int roundHalfAway(double value);
// An index put into 0 … max(0, count − 1).
int clampIndex(int index, int count);
// The index nearest to a position in slot units.
int nearestIndex(double position, int count);

// How long a snap over the distance (in slots) takes, in milliseconds.
int snapDurationMs(double distance);

// Drag coefficient of the fling, per second.
inline constexpr double kFlingDrag = 0.12;
// Releases slower than this (pixels per second) do not fling.
inline constexpr double kFlingMinVelocity = 120.0;
// How far a drag may go past either end, in slots.
inline constexpr double kOverdrag = 0.35;

// Position after t seconds of a friction run from start at the velocity (units per second).
double frictionPosition(double start, double velocity, double drag, double seconds);
// Where a fling released at position with the pointer velocity (pixels per
// second; positive moves the labels right) comes down, in slots: the friction
// run stepped every 16 ms up to 0.85 s, or its resting point when it stops earlier.
// Returns the position itself when the slot width is not positive.
double flingLanding(double position, double pointerVelocity, double averageSlotWidth);

// The position after a drag by dx pixels, kept within the overdrag margin.
double dragPosition(double position, double dx, double averageSlotWidth, int count);

// The width of a slot for a label measured in the normal and the bold style.
double slotWidth(double normalTextWidth, double boldTextWidth);
// Centre of slot i on the track that starts at 0 on the left.
double slotCenter(const QList<double> &widths, int index);
// The track point under the middle of the control at a (fractional) position.
double trackCenterAt(const QList<double> &widths, double position);
double totalTrackWidth(const QList<double> &widths);
// Total / count, or 72 without widths.
double averageSlotWidth(const QList<double> &widths);
// Left edge of label i in a control of the given width.
double labelLeft(const QList<double> &widths, int index, double position, double controlWidth);

// How one label is drawn at distance d (in slots) from the position.
struct LabelLook {
    bool visible = false;
    double closeness = 0;  // g
    double scale = 1;
    double opacity = 1;
    double shiftDown = 0;
    double tilt = 0;  // radians about the horizontal axis
    bool emphasised = false;
};
LabelLook labelLook(double distance, double pulse);

// The blue box behind the label in the middle.
struct HighlightLook {
    double width = 0;
    double height = 0;
    double fillTopAlpha = 0;
    double fillBottomAlpha = 0;
    double borderAlpha = 0;
    double glowAlpha = 0;
};
HighlightLook highlightLook(double nearestSlotWidth, double pulse);

}  // namespace wheel
}  // namespace qv
