#pragma once

#include "presentation/widgets/quarv_icon.h"

#include <QString>

namespace qv {

// Glyphs of the administration screens (users and profiles) that the dialog
// family has no shape for, drawn on the same 24-unit grid.
enum class AdminGlyph {
    add,
    personAdd,
    search,
    lock,
    lockReset,
    tag,
    doneAll,
    removeDone,
    partialCheck,
    people,
    arrowBack,
    menu,
    grid,
    shield,
};

// The glyph as an icon of the dialog family (tinted to the colour asked for);
// the same glyph always gives an equal icon.
QuarvIcon adminGlyph(AdminGlyph glyph);

// The icon of a screen group of the permission catalogue, by its icon name.
QuarvIcon permissionGroupIcon(const QString &iconName);

}  // namespace qv
