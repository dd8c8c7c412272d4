#pragma once

// The colour roles of the supplies cards. The normal look puts white text on
// the tabs' dark cards; the monochrome look takes the neutral colours of the
// theme's scheme.
#include "core_ui/theme/theme_controller.h"

#include <QColor>

namespace qv {

struct SuppliesCardColors {
    static QColor cardBorder(const MonochromeVisualBuildContext &context);
    static QColor valueAccent(const MonochromeVisualBuildContext &context);
    static QColor secondaryText(const MonochromeVisualBuildContext &context);
    static QColor primaryText(const MonochromeVisualBuildContext &context);
    static QColor avatarBackground(const MonochromeVisualBuildContext &context);
    static QColor chipBackground(const MonochromeVisualBuildContext &context, const QColor &base);

    // `color` as text on `background`, readable at 4.5:1 (readableTextColor):
    // the tabs' type and accent tints are meant for dark cards.
    static QColor readableOn(const QColor &color, const QColor &background);
};

}  // namespace qv
