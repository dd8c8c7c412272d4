#pragma once

// The colour of a material on the stock screen: the same in the list, the
// chart and its legend, taken from the colour scheme now applied.
#include "core_ui/theme/app_colors.h"

#include <QColor>

namespace qv {

// The eight colours materials cycle through, from the scheme's roles: primary,
// secondary, tertiary (secondary without one), primary container (primary),
// secondary container (secondary), tertiary container, error, outline variant
// (on-surface without one).
QList<QColor> inventoryColourPalette(const AppColors &colors);

// The colour of the material at `index` of the stock list as loaded: the
// palette entry at index modulo 8 (never negative), lightened by 0.08 in HSL
// with the lightness held between 0.25 and 0.8.
QColor inventoryColourForIndex(const AppColors &colors, int index);
// The same for the colours now applied to the application.
QColor inventoryColourForIndex(int index);

}  // namespace qv
