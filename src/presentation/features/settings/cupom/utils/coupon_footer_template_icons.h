#pragma once

#include <QColor>
#include <QPixmap>

namespace qv {

// The pictures of the Instagram and Google Maps footer template tiles, drawn
// in the colours of those services' marks.

// A camera outline on the violet-to-orange square, size × size.
QPixmap instagramFooterTemplateImage(int size, qreal devicePixelRatio);
// A small star in the accent colour beside a map pin.
QPixmap googleMapsFooterTemplateImage(const QColor &starColour, int width, int height, qreal devicePixelRatio);

}  // namespace qv
