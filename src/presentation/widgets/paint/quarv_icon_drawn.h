#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QPainterPath>

namespace qv {

// The built-in drawing of a glyph on the 24-unit grid: plain filled shapes,
// used for any glyph the icon font cannot give (the font file missing, or a
// font without that codepoint).
QPainterPath drawnQuarvGlyph(QuarvGlyph glyph);

}  // namespace qv
