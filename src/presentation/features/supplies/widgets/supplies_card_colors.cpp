#include "presentation/features/supplies/widgets/supplies_card_colors.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

qreal channel(qreal value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

qreal contrast(const QColor &a, const QColor &b) {
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor orFallback(const QColor &color, const QColor &fallback) { return color.isValid() ? color : fallback; }

}  // namespace

QColor SuppliesCardColors::cardBorder(const MonochromeVisualBuildContext &context) {
    if (context.isMonochromeVisual()) {
        return orFallback(context.colors().outlineVariant, context.colors().onSurface);
    }
    return withAlpha(Qt::white, 0.45);
}

QColor SuppliesCardColors::valueAccent(const MonochromeVisualBuildContext &context) {
    return context.isMonochromeVisual() ? context.colors().onSurface : QColor(0xFF, 0x52, 0x52);
}

QColor SuppliesCardColors::secondaryText(const MonochromeVisualBuildContext &context) {
    if (context.isMonochromeVisual()) {
        return orFallback(context.colors().onSurfaceVariant, context.colors().onSurface);
    }
    return withAlpha(Qt::white, 0.82);
}

QColor SuppliesCardColors::primaryText(const MonochromeVisualBuildContext &context) {
    return context.isMonochromeVisual() ? context.colors().onSurface : QColor(Qt::white);
}

QColor SuppliesCardColors::avatarBackground(const MonochromeVisualBuildContext &context) {
    return context.isMonochromeVisual() ? withAlpha(context.colors().onSurface, 0.12) : withAlpha(Qt::white, 0.14);
}

QColor SuppliesCardColors::chipBackground(const MonochromeVisualBuildContext &context, const QColor &base) {
    return context.isMonochromeVisual() ? withAlpha(context.colors().onSurface, 0.10) : withAlpha(base, 0.15);
}

QColor SuppliesCardColors::readableOn(const QColor &color, const QColor &background) {
    QColor out = color.toRgb();
    out.setAlphaF(1.0);
    const bool lightBackground = luminance(background) > 0.18;
    for (int step = 0; step < 40 && contrast(out, background) < 4.5; ++step) {
        const qreal k = lightBackground ? 0.9 : 1.1;
        out = QColor::fromRgbF(std::clamp(out.redF() * k + (lightBackground ? 0.0 : 0.02), 0.0, 1.0),
                               std::clamp(out.greenF() * k + (lightBackground ? 0.0 : 0.02), 0.0, 1.0),
                               std::clamp(out.blueF() * k + (lightBackground ? 0.0 : 0.02), 0.0, 1.0));
    }
    return out;
}

}  // namespace qv
