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

    // `color` as text on `background`: unchanged when it already reaches a
    // contrast of 4.5:1 there, else darkened (on a light background) or
    // lightened (on a dark one) in small steps until it does. The tabs' type
    // and accent colours are light tints meant for dark cards; this keeps
    // them readable on the light surfaces of the tabs.
    static QColor readableOn(const QColor &color, const QColor &background);
};

}  // namespace qv
