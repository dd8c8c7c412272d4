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

QColor readableTextColor(const QColor &color, const QColor &background) {
    QColor out = color.toRgb();
    out.setAlphaF(1.0);
    const bool lightBackground = luminance(background) > 0.18;
    for (int step = 0; step < 40 && colorContrastRatio(out, background) < 4.5; ++step) {
        const double k = lightBackground ? 0.9 : 1.1;
        const double lift = lightBackground ? 0.0 : 0.02;
        out = QColor::fromRgbF(std::clamp(out.redF() * k + lift, 0.0, 1.0), std::clamp(out.greenF() * k + lift, 0.0, 1.0),
                               std::clamp(out.blueF() * k + lift, 0.0, 1.0));
    }
    return out;
}

}  // namespace qv
