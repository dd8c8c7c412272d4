#include "presentation/features/offline/widgets/offline_dark_look.h"

#include "core_ui/theme/theme_controller.h"

#include <QWidget>

namespace qv {

void applyOfflineDarkLook(QWidget *widget) {
    if (!widget) {
        return;
    }
    static const ThemeData dark = MonochromeTheme::resolve(Brightness::dark, false);
    widget->setPalette(AppliedTheme::paletteFor(dark));
    widget->setAutoFillBackground(true);
}

}  // namespace qv
