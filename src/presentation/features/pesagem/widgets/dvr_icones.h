#pragma once

#include <QColor>
#include <QIcon>

namespace qv {

// The video camera and the generic network device of the DVR screens, drawn
// from the icon font (a built-in glyph stands in when the font is missing).
QIcon dvrIconeCamera(int size, const QColor &color);
QIcon dvrIconeDispositivo(int size, const QColor &color);
// The USB plug of the serial scale search.
QIcon dvrIconeUsb(int size, const QColor &color);

}  // namespace qv
