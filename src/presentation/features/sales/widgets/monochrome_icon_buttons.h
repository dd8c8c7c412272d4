#pragma once

#include "core_ui/theme/theme_controller.h"

#include <QColor>

#include <optional>

namespace qv {

// Tonal icon buttons in the monochrome look; outside it both give none and the
// button keeps the theme's own tonal colours.
class MonochromeIconButtons {
public:
    // Surface-container-highest behind on-surface (on-surface at 38 % disabled).
    static std::optional<FilledButtonStyle> filledTonalStyleIfMono(const MonochromeVisualBuildContext &context);
    static std::optional<QColor> filledTonalIconColorIfMono(const MonochromeVisualBuildContext &context);
};

}  // namespace qv
