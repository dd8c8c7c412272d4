#pragma once

#include <QColor>

namespace qv {

// `color` as text on `background`: unchanged when it already reaches a
// contrast of 4.5:1 there, else darkened (on a light background) or
// lightened (on a dark one) in small steps until it does. Accent and status
// tints made for dark cards stay readable on light surfaces with it.
QColor readableTextColor(const QColor &color, const QColor &background);

// A fill for `text` to lie on: unchanged when the text already reaches
// `minimum` on it, else darkened (under light text) or lightened (under dark
// text) in its own hue in small steps until the text does.
QColor readableFillColor(const QColor &fill, const QColor &text, double minimum = 4.5);

// A fill under white text, some of it softened to `softestWhite` opacity (a
// card's subtitle): darkened in its own hue until the softest of the white
// reads at 4.5:1 on it.
QColor readableFillUnderWhite(const QColor &fill, double softestWhite = 1.0);

// The contrast ratio of two opaque colours (1 to 21).
double colorContrastRatio(const QColor &a, const QColor &b);

}  // namespace qv
