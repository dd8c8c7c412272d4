#pragma once

#include "presentation/widgets/quarv_icon.h"

namespace qv {

// Glyphs of the small shared controls (chips, pickers, the chart, the scanner
// page and the floating menus), drawn like the dialog family's on a 24 grid.
enum class ControlGlyph {
    history,
    list,
    sortByAlpha,
    sort,
    search,
    add,
    chevronLeft,
    chevronRight,
    menu,
    close,
    qrCode,
    qrScanner,
    swipe,
    arrowBack,
};

// The glyph as an icon of the dialog family (tinted to the colour asked for).
// The same glyph always gives an equal icon.
QuarvIcon controlGlyph(ControlGlyph glyph);

}  // namespace qv
