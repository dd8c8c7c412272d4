#pragma once

// The rounded frame of a list's card (its fill, its 1-pixel outline and, with
// the focus, a 2-pixel ring) drawn from a pixmap made once per size and
// colours: an antialiased rounded outline rasterised on every paint costs
// more than the rest of a card together.
#include <QColor>
#include <QRect>

#include <optional>

class QPainter;

namespace qv {

struct CardFrameLook {
    int radius = 12;
    QColor fill;
    QColor outline;
    std::optional<QColor> focusRing;  // the 2-pixel ring of the focused card
};

// Draws the frame filling card, as fillPath() then drawPath() of the rounded
// rectangle half a pixel inside it would.
void paintCardFrame(QPainter *painter, const QRect &card, const CardFrameLook &look);

// Covers what lies outside the rounded rectangle in rect with the colour
// around it, from a pixmap made once per size: a picture drawn square then
// covered shows rounded, as filling the rounded rectangle with the picture as
// a brush would show it, without that fill's per-pixel sampling.
void paintRoundedCorners(QPainter *painter, const QRect &rect, int radius, const QColor &around);

}  // namespace qv
