/*
 * Builds the light and dark palettes from fixed ARGB values and holds the one set in use for the
 * whole process. The active set lives in a function-local static that starts as the light palette;
 * current() hands out a reference to it and setCurrent() overwrites it in place. The palette
 * builders return fresh copies, so changing one of those has no effect until it is passed to
 * setCurrent().
 */
#include "core/theme/app_colors.h"

namespace qv {
namespace {

// Reads 0xAARRGGBB with its alpha: 0xFF0057B8 is alpha 255, red 0, green 87, blue 184.
// QColor::fromRgb would ignore the alpha byte.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

AppColors &currentSet() {
    static AppColors colors = AppColors::light();
    return colors;
}

}  // namespace

AppColors AppColors::light() {
    AppColors c;
    c.isDark = false;
    c.primary = argb(0xFF0057B8);
    c.onPrimary = argb(0xFFFFFFFF);
    c.primaryContainer = argb(0xFFD8E2FF);
    c.onPrimaryContainer = argb(0xFF001A41);
    c.secondary = argb(0xFF565E71);
    c.onSecondary = argb(0xFFFFFFFF);
    c.secondaryContainer = argb(0xFFDAE2F9);
    c.onSecondaryContainer = argb(0xFF131C2B);
    c.surface = argb(0xFFF9F9FF);
    c.onSurface = argb(0xFF191C20);
    c.onSurfaceVariant = argb(0xFF44474F);
    // The container steps run from white down to darker greys here; in dark() they run from near
    // black up to lighter ones, so a higher step stands out more in both.
    c.surfaceContainerLowest = argb(0xFFFFFFFF);
    c.surfaceContainerLow = argb(0xFFF3F3FA);
    c.surfaceContainer = argb(0xFFEDEDF4);
    c.surfaceContainerHigh = argb(0xFFE7E8EE);
    c.surfaceContainerHighest = argb(0xFFE2E2E9);
    c.inverseSurface = argb(0xFF2E3036);
    c.onInverseSurface = argb(0xFFF0F0F7);
    c.outline = argb(0xFF74777F);
    c.outlineVariant = argb(0xFFC4C6D0);
    c.error = argb(0xFFBA1A1A);
    c.onError = argb(0xFFFFFFFF);
    c.errorContainer = argb(0xFFFFDAD6);
    c.onErrorContainer = argb(0xFF410002);
    c.scrim = argb(0xFF000000);
    c.shadow = argb(0xFF000000);
    return c;
}

AppColors AppColors::dark() {
    AppColors c;
    c.isDark = true;
    c.primary = argb(0xFFADC6FF);
    c.onPrimary = argb(0xFF002E69);
    c.primaryContainer = argb(0xFF004494);
    c.onPrimaryContainer = argb(0xFFD8E2FF);
    c.secondary = argb(0xFFBEC6DC);
    c.onSecondary = argb(0xFF283141);
    c.secondaryContainer = argb(0xFF3E4759);
    c.onSecondaryContainer = argb(0xFFDAE2F9);
    c.surface = argb(0xFF111318);
    c.onSurface = argb(0xFFE2E2E9);
    c.onSurfaceVariant = argb(0xFFC4C6D0);
    c.surfaceContainerLowest = argb(0xFF0C0E13);
    c.surfaceContainerLow = argb(0xFF191C20);
    c.surfaceContainer = argb(0xFF1D2024);
    c.surfaceContainerHigh = argb(0xFF282A2F);
    c.surfaceContainerHighest = argb(0xFF33353A);
    c.inverseSurface = argb(0xFFE2E2E9);
    c.onInverseSurface = argb(0xFF2E3036);
    c.outline = argb(0xFF8E9099);
    c.outlineVariant = argb(0xFF44474F);
    c.error = argb(0xFFFFB4AB);
    c.onError = argb(0xFF690005);
    c.errorContainer = argb(0xFF93000A);
    c.onErrorContainer = argb(0xFFFFDAD6);
    c.scrim = argb(0xFF000000);
    c.shadow = argb(0xFF000000);
    return c;
}

// The reference stays valid for the life of the process and shows the new colours after
// setCurrent(); a copy keeps the old ones.
const AppColors &AppColors::current() {
    return currentSet();
}

void AppColors::setCurrent(AppColors colors) {
    currentSet() = std::move(colors);
}

QColor withOpacity(const QColor &color, qreal opacity) {
    QColor out = color;
    out.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return out;
}

}  // namespace qv
