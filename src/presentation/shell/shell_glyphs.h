#pragma once

#include "presentation/widgets/quarv_icon.h"

namespace qv {

// Glyphs of the application shell: the drawer's entries, its header and the
// connection overlay. Drawn on the same 24-unit grid as the dialog family.
enum class ShellGlyph {
    dashboard,
    work,
    listAlt,
    wallet,
    inventory,
    people,
    warehouse,
    pointOfSale,
    recycling,
    scale,
    localShipping,
    badge,
    draw,
    adminPanel,
    settings,
    logout,
    menu,
    close,
    qrScanner,
    wifiTetheringError,
    wifiOff,
    cloudOff,
    refresh,
};

// The glyph as an icon of the dialog family (tinted to the colour asked for);
// the same glyph always gives an equal icon.
QuarvIcon shellGlyph(ShellGlyph glyph);

}  // namespace qv
