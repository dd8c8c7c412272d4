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

    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor inverseSurface;
    QColor onInverseSurface;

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

    static const AppColors &current();
    static void setCurrent(AppColors colors);
};

// The colour with its alpha set to opacity (0..1).
QColor withOpacity(const QColor &color, qreal opacity);

}  // namespace qv
