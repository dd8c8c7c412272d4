#include "presentation/features/offline/widgets/offline_dark_look.h"

#include "core_ui/theme/theme_controller.h"

#include <QWidget>

namespace qv {

void applyOfflineDarkLook(QWidget *page) {
    if (!page) {
        return;
    }
    static const ThemeData dark = MonochromeTheme::resolve(Brightness::dark, false);
    page->setPalette(AppliedTheme::paletteFor(dark));
    page->setAutoFillBackground(true);
}

}  // namespace qv
