/*
 * Moves a colour darker or lighter until it reaches a wanted contrast against another, using
 * relative luminance. The text and fill helpers share one stepping loop and differ in which alpha
 * they return.
 */
#include "core_ui/theme/readable_color.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

double channel(double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

double luminance(const QColor &color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double colorContrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// `color` darkened (or lightened) in steps of its own channels until it stands
// at `minimum` from `other`.
QColor awayFrom(const QColor &color, const QColor &other, double minimum) {
    QColor out = color.toRgb();
    out.setAlphaF(1.0);
    // Near luminance 0.18 black and white both reach about 4.6:1, so above it darkening has more
    // room, below it lightening.
    const bool lightBackground = luminance(other) > 0.18;
    // The step limit ends the loop for contrasts that cannot be reached; the result may then fall
    // short of the minimum.
    for (int step = 0; step < 60 && colorContrastRatio(out, other) < minimum; ++step) {
        const double k = lightBackground ? 0.9 : 1.1;
        // Black times 1.1 stays black, so lightening needs an added amount.
        const double lift = lightBackground ? 0.0 : 0.02;
        out = QColor::fromRgbF(std::clamp(out.redF() * k + lift, 0.0, 1.0), std::clamp(out.greenF() * k + lift, 0.0, 1.0),
                               std::clamp(out.blueF() * k + lift, 0.0, 1.0));
    }
    return out;
}

}  // namespace

QColor readableTextColor(const QColor &color, const QColor &background) { return awayFrom(color, background, 4.5); }

QColor readableFillColor(const QColor &fill, const QColor &text, double minimum) {
    QColor out = awayFrom(fill, text, minimum);
    // Contrast was measured on the opaque colour; the fill's own alpha returns here.
    out.setAlphaF(fill.alphaF());
    return out;
}

QColor readableFillUnderWhite(const QColor &fill, double softestWhite) {
    const auto softWhiteOn = [softestWhite](const QColor &under) {
        return QColor::fromRgbF(softestWhite + (1 - softestWhite) * under.redF(),
                                softestWhite + (1 - softestWhite) * under.greenF(),
                                softestWhite + (1 - softestWhite) * under.blueF());
    };
    QColor out = readableFillColor(fill, Qt::white);
    // Softened white blends with the fill, so its contrast shifts with each candidate. Raising the
    // target against pure white by 0.25 darkens the fill until the blend passes.
    for (double minimum = 4.75; colorContrastRatio(softWhiteOn(out), out) < 4.5 && minimum < 21; minimum += 0.25) {
        out = readableFillColor(fill, Qt::white, minimum);
    }
    return out;
}

}  // namespace qv
