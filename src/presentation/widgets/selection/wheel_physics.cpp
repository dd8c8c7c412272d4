/*
 * Answers the wheel's motion and layout questions with stateless arithmetic. Positions are
 * measured in slots: 0 is the centre of the first label and 1.5 lies midway between the second and
 * the third. The drag and fling functions produce a new position, trackCenterAt and labelLeft turn
 * a position into pixels, and the look functions turn a distance or a pulse into sizes and alphas.
 * One easing curve serves both the timed motion and the falloff of a label's look.
 */
#include "presentation/widgets/selection/wheel_physics.h"

#include <algorithm>
#include <cmath>

namespace qv::wheel {
namespace {

constexpr double kMinSlotWidth = 72.0;
constexpr double kSlotPadding = 36.0;
// Velocity below which the friction run counts as stopped (units per second).
constexpr double kRestVelocity = 1e-3;
constexpr double kFlingStep = 0.016;
constexpr double kFlingHorizon = 0.85;

double bezierAt(double a, double b, double t) {
    // One coordinate of the curve with end points 0 and 1.
    const double u = 1.0 - t;
    return 3.0 * u * u * t * a + 3.0 * u * t * t * b + t * t * t;
}

// Derivative of bezierAt by t, the divisor of the Newton steps below.
double bezierSlope(double a, double b, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * a + 6.0 * u * t * (b - a) + 3.0 * t * t * (1.0 - b);
}

}  // namespace

double cubicBezierEase(double x1, double y1, double x2, double y2, double x) {
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    // Newton steps on x(t) = x, falling back to bisection where the slope is flat.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezierAt(x1, x2, t) - x;
        if (std::abs(error) < 1e-7) {
            return bezierAt(y1, y2, t);
        }
        const double slope = bezierSlope(x1, x2, t);
        if (std::abs(slope) < 1e-6) {
            break;
        }
        t -= error / slope;
    }
    // Newton may run out of steps or leave 0..1, so the search starts afresh from x. Halving needs
    // x(t) to rise steadily, which holds for x1 and x2 within 0..1.
    double lo = 0.0;
    double hi = 1.0;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezierAt(x1, x2, t);
        if (std::abs(value - x) < 1e-9) {
            break;
        }
        if (value < x) {
            lo = t;
        } else {
            hi = t;
        }
        t = (lo + hi) / 2.0;
    }
    return bezierAt(y1, y2, t);
}

double easeOutCubic(double t) { return cubicBezierEase(0.215, 0.61, 0.355, 1.0, t); }

int roundHalfAway(double value) { return static_cast<int>(std::round(value)); }

int clampIndex(int index, int count) { return std::clamp(index, 0, std::max(0, count - 1)); }

int nearestIndex(double position, int count) { return clampIndex(roundHalfAway(position), count); }

int snapDurationMs(double distance) {
    if (distance <= 1.05) {
        return 150;
    }
    if (distance <= 2.05) {
        return 250;
    }
    // Past two slots each further slot adds 80 ms up to the cap: 3 slots take 330 ms, 4 take 410,
    // and 5 would take 490 but get 420.
    return std::clamp(roundHalfAway(250.0 + 80.0 * (distance - 2.0)), 250, 420);
}

// Integral of velocity * drag^t over the time. The drag must be positive and not 1, since log(1)
// would make the divisor zero.
double frictionPosition(double start, double velocity, double drag, double seconds) {
    return start + velocity * (std::pow(drag, seconds) - 1.0) / std::log(drag);
}

double flingLanding(double position, double pointerVelocity, double averageSlotWidth) {
    if (averageSlotWidth <= 0) {
        return position;
    }
    // Moving the pointer left raises the position, hence the sign. With 72 px slots, -720 px/s
    // becomes 10 slots per second and lands about 3.94 slots on after 0.848 s, short of the 4.72
    // slots of a full run to rest.
    const double velocity = -pointerVelocity / averageSlotWidth;
    const double resting = position - velocity / std::log(kFlingDrag);
    double landing = position;
    // Whole 16 ms steps up to the horizon (0 … 0.848 s).
    const int steps = static_cast<int>(std::floor(kFlingHorizon / kFlingStep + 1e-9));
    for (int k = 0; k <= steps; ++k) {
        const double t = k * kFlingStep;
        if (std::abs(velocity * std::pow(kFlingDrag, t)) < kRestVelocity) {
            return resting;
        }
        landing = frictionPosition(position, velocity, kFlingDrag, t);
    }
    return landing;
}

double dragPosition(double position, double dx, double averageSlotWidth, int count) {
    if (averageSlotWidth <= 0) {
        return position;
    }
    // Five labels allow -0.35 to 4.35; an empty list is treated like a single label.
    const double upper = std::max(0, count - 1) + kOverdrag;
    return std::clamp(position - dx / averageSlotWidth, -kOverdrag, upper);
}

double slotWidth(double normalTextWidth, double boldTextWidth) {
    return std::max(kMinSlotWidth, std::max(normalTextWidth, boldTextWidth) + kSlotPadding);
}

double slotCenter(const QList<double> &widths, int index) {
    double left = 0;
    for (int i = 0; i < index && i < widths.size(); ++i) {
        left += widths.at(i);
    }
    return index >= 0 && index < widths.size() ? left + widths.at(index) / 2.0 : left;
}

double trackCenterAt(const QList<double> &widths, double position) {
    if (widths.isEmpty()) {
        return 0;
    }
    const int n = static_cast<int>(widths.size());
    // The clamps keep the track centred on the end label during overdrag, while looks based on the
    // raw distance still change. Widths 72 and 100 have their centres at 36 and 122, so position
    // 0.5 gives 79.
    const int i = std::clamp(static_cast<int>(std::floor(position)), 0, n - 1);
    const int j = std::clamp(i + 1, 0, n - 1);
    const double t = std::clamp(position - i, 0.0, 1.0);
    const double a = slotCenter(widths, i);
    const double b = slotCenter(widths, j);
    return a + t * (b - a);
}

double totalTrackWidth(const QList<double> &widths) {
    double total = 0;
    for (double w : widths) {
        total += w;
    }
    return total;
}

double averageSlotWidth(const QList<double> &widths) {
    return widths.isEmpty() ? kMinSlotWidth : totalTrackWidth(widths) / double(widths.size());
}

double labelLeft(const QList<double> &widths, int index, double position, double controlWidth) {
    const double width = index >= 0 && index < widths.size() ? widths.at(index) : 0;
    // In a 320 px control with 72 px slots at position 1, label 2 starts at 160 - 108 + 180 - 36 =
    // 196.
    return controlWidth / 2.0 - trackCenterAt(widths, position) + slotCenter(widths, index) - width / 2.0;
}

LabelLook labelLook(double distance, double pulse) {
    LabelLook look;
    const double d = std::abs(distance);
    look.visible = d <= 2.6;
    const double g = easeOutCubic(std::clamp(1.0 - d / 1.35, 0.0, 1.0));
    look.closeness = g;
    look.scale = (0.82 + g * (1.12 + 0.05 * pulse - 0.82)) * (1.0 + 0.05 * pulse);
    look.opacity = 0.38 + 0.62 * g;
    look.shiftDown = 6.0 * (1.0 - g);
    look.tilt = 0.42 * (1.0 - g);
    // The limit lies under half a slot, so at most one label is emphasised and none is midway
    // between two.
    look.emphasised = d < 0.48;
    return look;
}

HighlightLook highlightLook(double nearestSlotWidth, double pulse) {
    HighlightLook look;
    look.width = nearestSlotWidth + 8.0 + 6.0 * pulse;
    look.height = 44.0 + 4.0 * pulse;
    look.fillTopAlpha = 0.18 + 0.08 * pulse;
    look.fillBottomAlpha = 0.28 + 0.06 * pulse;
    look.borderAlpha = 0.35 + 0.15 * pulse;
    look.glowAlpha = 0.22 + 0.12 * pulse;
    return look;
}

}  // namespace qv::wheel
