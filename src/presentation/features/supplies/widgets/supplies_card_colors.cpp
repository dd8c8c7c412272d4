/*
 * Resolves a supplies card's colour from the context passed in and keeps no state between calls:
 * the monochrome look takes the scheme's neutrals, the other look takes white at a set opacity or
 * a fixed or given tint.
 */
#include "presentation/features/supplies/widgets/supplies_card_colors.h"

#include "core_ui/theme/readable_color.h"

namespace qv {

namespace {

// Replaces the alpha that came in instead of scaling it: a base already at 0.5 leaves
// chipBackground at 0.15, not 0.075.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

// Lets a scheme leave a role out: a default QColor is invalid, and onSurface then takes its place.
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

// `base` counts only in the normal look; in monochrome the chips share one tint of onSurface,
// whatever their type.
QColor SuppliesCardColors::chipBackground(const MonochromeVisualBuildContext &context, const QColor &base) {
    return context.isMonochromeVisual() ? withAlpha(context.colors().onSurface, 0.10) : withAlpha(base, 0.15);
}

QColor SuppliesCardColors::readableOn(const QColor &color, const QColor &background) {
    return readableTextColor(color, background);
}

}  // namespace qv
