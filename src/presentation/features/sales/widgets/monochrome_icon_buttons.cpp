/*
 * Gives tonal buttons their monochrome colours from the context's palette, or nullopt when the
 * context is not monochrome, which callers must handle.
 */
#include "presentation/features/sales/widgets/monochrome_icon_buttons.h"

namespace qv {

std::optional<FilledButtonStyle> MonochromeIconButtons::filledTonalStyleIfMono(
    const MonochromeVisualBuildContext &context) {
    if (!context.isMonochromeVisual()) {
        return std::nullopt;
    }
    const AppColors &c = context.colors();
    // An invalid QColor means the palette lacks this tone; the plain surface then stands in.
    const QColor background = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
    return FilledButtonStyle{background, c.onSurface, background, withOpacity(c.onSurface, 0.38)};
}

std::optional<QColor> MonochromeIconButtons::filledTonalIconColorIfMono(const MonochromeVisualBuildContext &context) {
    if (!context.isMonochromeVisual()) {
        return std::nullopt;
    }
    return context.colors().onSurface;
}

}  // namespace qv
