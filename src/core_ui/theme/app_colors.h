#pragma once

#include <QColor>

namespace qv {

// The colour roles the widgets draw with. One process-wide set, read through
// current(); the theme replaces it with setCurrent() and re-styles the open
// windows itself (nothing here notifies).
struct AppColors {
    bool isDark = false;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;

    QColor surface;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;

    QColor outline;
    QColor outlineVariant;

    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    // Dim layer behind modal dialogs, and the colour of shadows.
    QColor scrim;
    QColor shadow;

    // The default light and dark sets, built around the product's blue.
    static AppColors light();
    static AppColors dark();

    // How a scheme is spread from its seed: the calm tonal-spot palettes or the
    // saturated vibrant ones.
    enum class SchemeVariant { tonalSpot, vibrant };
    // The full set of roles generated from a seed colour for one brightness
    // (tonal palettes in the HCT colour space).
    static AppColors fromSeed(QRgb seed, bool dark, SchemeVariant variant = SchemeVariant::tonalSpot);

    bool operator==(const AppColors &other) const = default;

    static const AppColors &current();
    static void setCurrent(AppColors colors);
};

// The colour with its alpha set to opacity (0..1).
QColor withOpacity(const QColor &color, qreal opacity);

// Linear mix from a towards b (t = 0 gives a, 1 gives b), alpha included.
QColor lerpColor(const QColor &a, const QColor &b, qreal t);

// The colour's hue, chroma and tone in the HCT colour space (CAM16 hue and
// chroma, L* tone), and the sRGB colour closest to a requested HCT triple.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(QRgb argb);
    static QRgb toArgb(double hue, double chroma, double tone);
};

// The colour of a tonal palette (hue, chroma) at a tone of 0..100.
QRgb tonalPaletteTone(double hue, double chroma, double tone);

}  // namespace qv
