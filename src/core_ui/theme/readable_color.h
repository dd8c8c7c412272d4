#pragma once

#include <QColor>

namespace qv {

// `color` as text on `background`: unchanged when it already reaches a
// contrast of 4.5:1 there, else darkened (on a light background) or
// lightened (on a dark one) in small steps until it does. Accent and status
// tints made for dark cards stay readable on light surfaces with it.
QColor readableTextColor(const QColor &color, const QColor &background);

// The contrast ratio of two opaque colours (1 to 21).
double colorContrastRatio(const QColor &a, const QColor &b);

}  // namespace qv
