#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

namespace qv {

// Icons of the operation window's rows and buttons that the shared glyph set
// does not name: each is taken from the Material icon font by its codepoint,
// or is the given shared glyph when the font is missing or lacks it.
enum class OperationViewIcon {
    arrowUpward,
    arrowDownward,
    photoLibrary,
    deleteOutline,
    playlistAdd,
    cancelOutline,
    checkCircleOutline,
    personSearch,
    personRemove,
};

QuarvIcon operationViewIcon(OperationViewIcon icon);

}  // namespace qv
