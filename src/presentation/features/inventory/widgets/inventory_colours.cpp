/*
 * Turns a material's index into a colour by picking one of eight scheme colours and lightening it
 * in HSL.
 */
#include "presentation/features/inventory/widgets/inventory_colours.h"

#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <algorithm>

namespace qv {
namespace {

QColor colourOrElse(const QColor &colour, const QColor &fallback) { return colour.isValid() ? colour : fallback; }

}  // namespace

QList<QColor> inventoryColourPalette(const AppColors &colors) {
    // The order decides which index gets which colour.
    return {
        colors.primary,
        colors.secondary,
        colourOrElse(colors.tertiary, colors.secondary),
        colourOrElse(colors.primaryContainer, colors.primary),
        colourOrElse(colors.secondaryContainer, colors.secondary),
        colors.tertiaryContainer,
        colors.error,
        colourOrElse(colors.outlineVariant, colors.onSurface),
    };
}

QColor inventoryColourForIndex(const AppColors &colors, int index) {
    const QList<QColor> palette = inventoryColourPalette(colors);
    // inventoryPaletteSlot() must stay within the eight entries above, so a change of the
    // palette's length has to stop the build here.
    static_assert(inventory::kInventoryPaletteSize == 8);
    const QColor hsl = palette.at(inventory::inventoryPaletteSlot(index)).toHsl();
    // A lightness of 0.5 becomes 0.58, 0.1 is raised to 0.25 and 0.78 is held at 0.8.
    const qreal lightness = std::clamp(hsl.lightnessF() + 0.08, 0.25, 0.8);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

QColor inventoryColourForIndex(int index) { return inventoryColourForIndex(AppColors::current(), index); }

}  // namespace qv
