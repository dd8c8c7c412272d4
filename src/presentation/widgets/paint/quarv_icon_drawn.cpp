/*
 * Builds icon shapes as QPainterPath areas on a grid about 24 units wide, with the centre at (12,
 * 12) and y growing downwards. drawnQuarvGlyph offers the requested glyph to one group function
 * after another. Each group either returns a finished path or std::nullopt to pass, and
 * outlineGlyph takes whatever no group claims. The groups compose small helpers for circles,
 * boxes, arcs and strokes with united, subtracted and addPath. Lines become filled outlines before
 * they are combined, so the result is meant to be filled, not stroked. No state is kept between
 * calls, and nothing here applies a colour or a final size.
 */
#include "presentation/widgets/paint/quarv_icon_drawn.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <optional>

namespace qv {
namespace {

// Here r is the distance from the centre to the edge, so the shape is 2 * r across. The paths made
// by these helpers keep Qt's default odd-even fill rule. Two shapes that overlap inside one path
// after addPath therefore leave a hole where they cross, while united merges them into one solid
// area.
QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// The radius applies to both axes of each corner. Callers pass half of the shorter side to get
// fully round ends: a bar 2.2 high with radius 1.1 becomes a pill, and a square of 2.2 with radius
// 1.1 becomes a dot.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) {
    QPainterPath p;
    if (radius > 0) {
        p.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    } else {
        p.addRect(QRectF(x, y, w, h));
    }
    return p;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the outline open unless the last point repeats the first. Filling would
    // close it implicitly, but stroking would not: the warning triangle passes this path to
    // strokePath and would lose one side without this call.
    p.closeSubpath();
    return p;
}

// A polyline turned into a filled outline of the given width.
QPainterPath stroke(std::initializer_list<QPointF> points, qreal width = 2.0) {
    QPainterPath line;
    // The first point only positions the pen. Without the moveTo the line would start at (0, 0),
    // the default position of an empty path. A list with a single point adds no segment and so
    // gives no visible shape.
    bool first = true;
    for (const QPointF &pt : points) {
        if (first) {
            line.moveTo(pt);
            first = false;
        } else {
            line.lineTo(pt);
        }
    }
    QPainterPathStroker stroker;
    // The points describe the centre line, so the outline reaches width / 2 to either side and,
    // because of the round caps, also beyond both ends. A line from (12, 5) to (12, 19) with width
    // 2.4 covers y from 3.8 to 20.2.
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The raw stroke outline can cross itself at joins. simplified() merges those crossings into
    // one plain area, which the later united, subtracted and addPath calls can use without stray
    // holes.
    return stroker.createStroke(line).simplified();
}

// Does for a ready-made path, including curves and several subpaths, what stroke() does for a list
// of points. Closed subpaths get an outline on both sides of their edge, so a circle of radius 6
// stroked at 2.2 covers the radii from 4.9 to 7.1.
QPainterPath strokePath(const QPainterPath &path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// A bold character centred on (cx, cy) with the given height.
QPainterPath character(const QString &text, qreal cx, qreal cy, qreal height) {
    // No family is named, so the letter shape comes from the application's default font and can
    // differ between systems. The pixel size of 100 is only a working size, because the result is
    // rescaled to the requested height below.
    QFont font;
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath p;
    p.addText(0, 0, font, text);
    // The box encloses the outline of the text itself, not its line height or advance. Centring on
    // it places the visible mark in the middle, whatever the baseline or side bearings of the font
    // are.
    const QRectF box = p.boundingRect();
    // A font that yields no outline gives an empty box. Returning here avoids dividing by a zero
    // height, and the caller then combines its shape with an empty path.
    if (box.isEmpty()) {
        return p;
    }
    const qreal scale = height / box.height();
    // QTransform applies the last call to the points first: the box centre moves to the origin,
    // the outline is scaled there, and only then is it moved to (cx, cy). Another order would also
    // scale the target position. For a box 70 high and a height of 11 the factor is about 0.157,
    // used for both axes to keep the proportions.
    QTransform t;
    t.translate(cx, cy);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(p);
}

QPainterPath exclamation(qreal cx, qreal top, qreal bottom) {
    QPainterPath p = rect(cx - 1.1, top, 2.2, bottom - top - 3.2, 1.0);
    p.addPath(circle(cx, bottom - 1.1, 1.25));
    return p;
}

// Appends an open polyline to the path.
void addLine(QPainterPath &path, std::initializer_list<QPointF> points) {
    // The moveTo for the first point starts a new subpath, so the line is not joined to whatever
    // the path already holds. Nothing closes it at the end. A caller that wants a closed shape
    // repeats the first point, as the tag glyph does.
    bool first = true;
    for (const QPointF &pt : points) {
        if (first) {
            path.moveTo(pt);
            first = false;
        } else {
            path.lineTo(pt);
        }
    }
}

// The outline of a rounded box, drawn inward with the given thickness.
QPainterPath frame(qreal x, qreal y, qreal w, qreal h, qreal radius = 0, qreal thickness = 1.8) {
    // The inner corner shrinks with the thickness to keep the border even around the bend, but
    // must not go negative. With the default thickness of 1.8, a radius of 2 leaves 0.2 inside,
    // while 1.2 leaves 0 and so a square inner corner. Both sides have to be longer than 2 *
    // thickness for a hole to remain.
    const qreal inner = qMax<qreal>(0, radius - thickness);
    return rect(x, y, w, h, radius).subtracted(
        rect(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness, inner));
}

// r is the outer radius and the thickness grows inward: r = 9.2 with 1.9 leaves a hole of radius
// 7.3. This differs from arc(), where r is the centre line. The thickness has to stay below r.
QPainterPath circleRing(qreal cx, qreal cy, qreal r, qreal thickness = 1.8) {
    return circle(cx, cy, r).subtracted(circle(cx, cy, r - thickness));
}

// An arc of the circle around (cx, cy), from startDeg over spanDeg (counter-clockwise).
QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg, qreal width = 2.0) {
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    QPainterPath p;
    // arcTo draws a straight line from the current position to the start of the arc. Moving there
    // first prevents a spoke from (0, 0). Angle 0 points right and 90 points up. A start of 35
    // with a span of 110 ends at 145, which gives a bow symmetric around the top.
    p.arcMoveTo(box, startDeg);
    p.arcTo(box, startDeg, spanDeg);
    // The width is spread evenly over both sides of r: radius 7.5 with width 2 covers 6.5 to 8.5,
    // and the round caps extend the ends a little beyond the given angles.
    return strokePath(p, width);
}

// A QR finder square (outline with a dot) at (x, y), 7 units across.
QPainterPath finder(qreal x, qreal y) {
    // The hole runs from 1.6 to 5.4 and the dot from 2.5 to 4.5, which leaves a gap of 0.9 all
    // round. As the two never touch, addPath is enough.
    QPainterPath p = rect(x, y, 7, 7, 1).subtracted(rect(x + 1.6, y + 1.6, 3.8, 3.8));
    p.addPath(rect(x + 2.5, y + 2.5, 2, 2));
    return p;
}

// Three bows around one centre at (12, cy). Each start and span is chosen so that the middle falls
// on 90 degrees, for example 52 + 76 / 2, which keeps the fan upright. With cy = 21 the centre
// lines peak at y = 6, 10.8 and 15.6.
QPainterPath wifiFan(qreal cy) {
    QPainterPath p = arc(12, cy, 15, 52, 76, 2.0);
    p = p.united(arc(12, cy, 10.2, 50, 80, 2.0));
    p = p.united(arc(12, cy, 5.4, 46, 88, 2.0));
    return p;
}

// The curves run clockwise from the lower left over the top to (18, 19). Closing the subpath draws
// the flat base back to (6.5, 19), which would otherwise be missing from the stroked outline.
QPainterPath cloudOutline() {
    QPainterPath p;
    p.moveTo(6.5, 19);
    p.cubicTo(3.5, 19, 1.8, 16.8, 1.8, 14.6);
    p.cubicTo(1.8, 12.2, 3.6, 10.5, 5.8, 10.3);
    p.cubicTo(6.6, 7.0, 9.2, 5, 12.2, 5);
    p.cubicTo(15.6, 5, 18.2, 7.4, 18.7, 10.5);
    p.cubicTo(20.8, 10.8, 22.2, 12.6, 22.2, 14.7);
    p.cubicTo(22.2, 17.1, 20.3, 19, 18, 19);
    p.closeSubpath();
    return strokePath(p, 1.9);
}

// Crosses a glyph out with a diagonal bar, clearing a gap around it.
QPainterPath slashed(const QPainterPath &glyph) {
    // The clearing bar is 4.2 wide and the visible one 1.9, so a gap of 1.15 stays free on either
    // side. The glyph must be cut before the bar is added, because the cut would remove the bar as
    // well.
    QPainterPath line;
    line.moveTo(3, 3);
    line.lineTo(21, 21);
    return glyph.subtracted(strokePath(line, 4.2)).united(stroke({{3.5, 3.5}, {20.5, 20.5}}, 1.9));
}

// The teeth are merged with a full disc first, and the inside is hollowed out afterwards. That
// leaves a rim between the radii 5.2 and 7, with a separate hub ring from 1.7 to 3.4 inside it.
QPainterPath gear() {
    QPainterPath p = circle(12, 12, 7);
    for (int i = 0; i < 8; ++i) {
        // Each tooth is drawn pointing up from the origin, rotated there in steps of 45 degrees
        // and then moved to the centre. The translate call comes first because QTransform applies
        // it last. A tooth spans the distances 6 to 10, so its rounded lower corners vanish inside
        // the disc of radius 7.
        QTransform t;
        t.translate(12, 12);
        t.rotate(i * 45.0);
        p = p.united(t.map(rect(-1.9, -10, 3.8, 4, 0.8)));
    }
    return p.subtracted(circle(12, 12, 5.2)).united(circle(12, 12, 3.4).subtracted(circle(12, 12, 1.7)));
}

QPainterPath recyclingArrows() {
    // Three chevron arrows chasing one another around a triangle.
    const QPointF a(12, 3.5), b(21, 19), c(3, 19);
    // Gives the point at the fraction t of the way: 0 is the start and 1 the end. From (12, 3.5)
    // to (21, 19), 0.12 gives (13.08, 5.36) and 0.72 gives (18.48, 14.66), so each shaft leaves
    // room at both corners for its neighbours.
    auto along = [](QPointF from, QPointF to, qreal t) { return from + (to - from) * t; };
    QPainterPath p;
    const QPointF corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const QPointF from = corners[i];
        // The modulo closes the triangle: after the last corner the target is the first one again,
        // so the three arrows run in the same sense.
        const QPointF to = corners[(i + 1) % 3];
        const QPointF start = along(from, to, 0.12);
        const QPointF end = along(from, to, 0.72);
        p = p.united(stroke({start, end}, 1.9));
        // dir has length 1, which makes the offsets below plain grid units for every side. It
        // relies on the three corners being distinct, as equal ones would divide by zero.
        const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF normal(-dir.y(), dir.x());
        const QPointF tip = end + dir * 1.6;
        // The head is a chevron around the end of the shaft: its tip lies 1.6 ahead, its two wings
        // 1.2 behind and 2.2 to either side. It is thus 2.8 long and 4.4 wide along its centre
        // lines.
        p = p.united(stroke({end - dir * 1.2 + normal * 2.2, tip, end - dir * 1.2 - normal * 2.2}, 1.9));
    }
    return p;
}

// The outline mirrors around x = 12, so a change to one side needs its counterpart on the other:
// 19.8 pairs with 4.2, and 16.6 with 7.4. It is stroked, which leaves the inside free for a small
// figure made of a ring and an arc from 35 to 145 degrees.
QPainterPath shield() {
    QPainterPath outline;
    outline.moveTo(12, 2.2);
    outline.lineTo(19.8, 5.2);
    outline.lineTo(19.8, 11);
    outline.cubicTo(19.8, 15.8, 16.6, 19.8, 12, 21.8);
    outline.cubicTo(7.4, 19.8, 4.2, 15.8, 4.2, 11);
    outline.lineTo(4.2, 5.2);
    outline.closeSubpath();
    QPainterPath p = strokePath(outline, 1.8);
    p = p.united(circleRing(12, 9.6, 2.4, 1.6));
    p = p.united(arc(12, 17.4, 4.2, 35, 110, 1.6));
    return p;
}

// The line-drawn glyphs: outlines stroked with a round pen of width 2.
QPainterPath outlineGlyph(QuarvGlyph glyph) {
    // The cases only collect centre lines in p, and the single strokePath call at the end turns
    // them all into an area. Sizes therefore grow by 1 on each side: a circle given as radius 4
    // ends up with an outer radius of 5. Crossing lines merge in that step.
    QPainterPath p;
    switch (glyph) {
    case QuarvGlyph::person:
        p.addEllipse(QPointF(12, 8), 4, 4);
        // The box has its centre at (12, 20), so the half turn from 0 to 180 degrees starts at
        // (20, 20), peaks at (12, 14) and ends at (4, 20): the shoulders below the head.
        p.arcMoveTo(QRectF(4, 14, 16, 12), 0);
        p.arcTo(QRectF(4, 14, 16, 12), 0, 180);
        break;
    case QuarvGlyph::personAdd:
        p.addEllipse(QPointF(9, 8), 3.5, 3.5);
        p.moveTo(2.5, 20);
        p.cubicTo(2.5, 15, 15.5, 15, 15.5, 20);
        addLine(p, {{19, 7}, {19, 13}});
        addLine(p, {{16, 10}, {22, 10}});
        break;
    case QuarvGlyph::mail:
        p.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        addLine(p, {{3.5, 6.5}, {12, 13}, {20.5, 6.5}});
        break;
    case QuarvGlyph::visibility:
    case QuarvGlyph::visibilityOff:
        p.moveTo(2, 12);
        // The control point lies outside the curve. The lid peaks halfway between the corner
        // height 12 and the control height 2, at y = 7, and the lower lid likewise at y = 17.
        p.quadTo(12, 2, 22, 12);
        p.quadTo(12, 22, 2, 12);
        p.addEllipse(QPointF(12, 12), 3, 3);
        if (glyph == QuarvGlyph::visibilityOff) {
            addLine(p, {{3, 3}, {21, 21}});
        }
        break;
    case QuarvGlyph::lock:
        p.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        p.moveTo(8, 10.5);
        p.lineTo(8, 7.5);
        // The negative span runs clockwise from the left over the top. The box is centred on (12,
        // 7.5), so the arc begins exactly at the current point (8, 7.5) and ends at (16, 7.5),
        // where the right leg continues without a jump.
        p.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        p.lineTo(16, 10.5);
        break;
    case QuarvGlyph::lockReset:
        p.arcMoveTo(QRectF(3, 3, 18, 18), 200);
        // Runs clockwise from the lower left over the top to the very bottom: 200 - 290 is -90.
        // The remaining 70 degrees stay open, and the arrow head sits near the start of the arc.
        p.arcTo(QRectF(3, 3, 18, 18), 200, -290);
        addLine(p, {{3.5, 9}, {3.8, 13.5}, {7.5, 11.5}});
        p.addRoundedRect(QRectF(9, 11.5, 6, 4.5), 1, 1);
        p.moveTo(10.5, 11.5);
        p.lineTo(10.5, 10.5);
        p.arcTo(QRectF(10.5, 9, 3, 3), 180, -180);
        p.lineTo(13.5, 11.5);
        break;
    case QuarvGlyph::tag:
        addLine(p, {{3, 3}, {11, 3}, {21, 13}, {13, 21}, {3, 11}, {3, 3}});
        p.addEllipse(QPointF(7.5, 7.5), 1.2, 1.2);
        break;
    case QuarvGlyph::doneAll:
        addLine(p, {{2, 13}, {6.5, 17.5}, {16, 7}});
        addLine(p, {{11, 16}, {12.5, 17.5}, {22, 7}});
        break;
    case QuarvGlyph::removeDone:
        addLine(p, {{3, 13}, {7.5, 17.5}, {11, 13.5}});
        addLine(p, {{4, 4}, {20, 20}});
        addLine(p, {{14, 10.5}, {17, 7}});
        break;
    case QuarvGlyph::partialCheck:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
        addLine(p, {{8, 12}, {16, 12}});
        break;
    case QuarvGlyph::grid:
        p.addRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(13, 4, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(4, 13, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(13, 13, 7, 7), 1.5, 1.5);
        break;
    // A glyph without a case here leaves p empty, and stroking an empty path gives an empty path.
    // The caller then gets nothing to draw instead of an error.
    default:
        break;
    }
    return strokePath(p, 2.0);
}

// The dialog kinds.
std::optional<QPainterPath> dialogGlyph(QuarvGlyph glyph) {
    // Most of these are solid shapes with the sign cut out of them, so whatever lies behind the
    // icon shows through the sign. The subtraction needs real areas, which is why even the tick is
    // passed through stroke() first.
    switch (glyph) {
    case QuarvGlyph::info: {
        QPainterPath cut = rect(10.9, 10.2, 2.2, 7.0, 0.8);
        cut.addPath(circle(12, 7.6, 1.3));
        return circle(12, 12, 10).subtracted(cut);
    }
    case QuarvGlyph::checkCircle:
        return circle(12, 12, 10).subtracted(stroke({{7.2, 12.4}, {10.5, 15.6}, {16.8, 9.0}}, 2.2));
    case QuarvGlyph::help:
        return circle(12, 12, 10).subtracted(character(QStringLiteral("?"), 12, 12, 11));
    case QuarvGlyph::warning: {
        // Stroking the edge with a round pen adds 0.8 outside and rounds the corners, but covers
        // only a band along the edge. The union with the solid triangle fills the middle before
        // the exclamation mark is cut out.
        QPainterPath tri = strokePath(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}), 1.6);
        tri = tri.united(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}));
        return tri.subtracted(exclamation(12, 9, 18.6));
    }
    case QuarvGlyph::error:
        return circle(12, 12, 10).subtracted(exclamation(12, 6.5, 17.6));
    case QuarvGlyph::priceChange:
        return rect(2, 4, 20, 16, 2.5).subtracted(character(QStringLiteral("$"), 12, 12, 12));
    case QuarvGlyph::print: {
        // The lower slot is cut wider than the sheet placed in it. The slot spans x from 6 to 18,
        // and the stroked sheet from 6.1 to 17.9, so the two stay just apart. The upper sheet ends
        // at y = 7, one unit above the body.
        QPainterPath body = rect(2, 8, 20, 9.5, 2).subtracted(rect(6, 13, 12, 9));
        body.addPath(rect(6, 3, 12, 4));
        body = body.united(strokePath(rect(7, 14, 10, 6.5), 1.8));
        body = body.subtracted(circle(18.2, 11, 1.0));
        return body;
    }
    case QuarvGlyph::shoppingCart: {
        QPainterPath p = stroke({{2, 4}, {4.8, 4}, {7.6, 15}, {18.6, 15}, {21, 7.2}, {6, 7.2}}, 2.0);
        p = p.united(polygon({{6.2, 7.2}, {20.6, 7.2}, {18.6, 14}, {7.6, 14}}));
        p = p.united(circle(9, 19.2, 1.9));
        p = p.united(circle(18, 19.2, 1.9));
        return p;
    }
    case QuarvGlyph::pointOfSale: {
        QPainterPath p = strokePath(rect(5, 2.5, 14, 6.5, 1), 1.8);
        p = p.united(rect(11, 9, 2, 3));
        QPainterPath body = rect(2.5, 12, 19, 9.5, 2);
        // Cuts two rows of four keys. The columns are 3.8 apart and the rows 3.6, so the last key
        // starts at (16.4, 17.4) and ends at (18.6, 19.4), still inside the body that reaches
        // (21.5, 21.5).
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                body = body.subtracted(rect(5 + col * 3.8, 13.8 + row * 3.6, 2.2, 2.0, 0.4));
            }
        }
        return p.united(body);
    }
    case QuarvGlyph::scale: {
        QPainterPath p = rect(11, 4.5, 2, 14.5);
        p = p.united(rect(6, 19, 12, 2.2, 1));
        p = p.united(rect(3, 6, 18, 1.8, 0.9));
        p = p.united(circle(12, 4.2, 1.6));
        for (qreal cx : {4.5, 19.5}) {
            p = p.united(stroke({{cx, 7.0}, {cx - 3.2, 13.5}}, 1.3));
            p = p.united(stroke({{cx, 7.0}, {cx + 3.2, 13.5}}, 1.3));
            QPainterPath bowl;
            bowl.moveTo(cx - 4, 13.5);
            bowl.lineTo(cx + 4, 13.5);
            // The box is centred at y = 13.5, so the arc starts at the right end of the rim, runs
            // clockwise through the lowest point at y = 16.5 and returns to the left end. A
            // positive span would bulge upwards instead.
            bowl.arcTo(QRectF(cx - 4, 10.5, 8, 6), 0, -180);
            bowl.closeSubpath();
            p = p.united(bowl);
        }
        return p;
    }
    default:
        return std::nullopt;
    }
}

// Buttons and menu entries.
std::optional<QPainterPath> buttonGlyph(QuarvGlyph glyph) {
    // Returning std::nullopt from the default case tells drawnQuarvGlyph to ask the next group. An
    // empty path would count as an answer and end the search.
    switch (glyph) {
    case QuarvGlyph::deleteForever: {
        QPainterPath p = rect(4.5, 4.5, 15, 2.2, 1);
        p = p.united(rect(9, 2.5, 6, 3, 1));
        QPainterPath bin = polygon({{6, 8}, {18, 8}, {17, 21.5}, {7, 21.5}});
        bin = bin.subtracted(stroke({{9.6, 11.4}, {14.4, 17.2}}, 1.8));
        bin = bin.subtracted(stroke({{14.4, 11.4}, {9.6, 17.2}}, 1.8));
        return p.united(bin);
    }
    case QuarvGlyph::logout: {
        QPainterPath p = stroke({{10.5, 3.5}, {4, 3.5}, {4, 20.5}, {10.5, 20.5}}, 2.0);
        p = p.united(stroke({{9, 12}, {20, 12}}, 2.0));
        p = p.united(stroke({{16, 8}, {20, 12}, {16, 16}}, 2.0));
        return p;
    }
    case QuarvGlyph::moreHoriz: {
        QPainterPath p = circle(5.5, 12, 2.1);
        p.addPath(circle(12, 12, 2.1));
        p.addPath(circle(18.5, 12, 2.1));
        return p;
    }
    case QuarvGlyph::badge: {
        QPainterPath card = rect(2, 6.5, 20, 15, 2.2);
        card = card.subtracted(circle(8, 12.2, 2.2));
        QPainterPath shoulders;
        shoulders.moveTo(4.2, 18.6);
        shoulders.cubicTo(4.6, 15.0, 11.4, 15.0, 11.8, 18.6);
        shoulders.closeSubpath();
        card = card.subtracted(shoulders);
        card = card.subtracted(rect(13.5, 11, 6, 1.7, 0.8));
        card = card.subtracted(rect(13.5, 14.6, 4.5, 1.7, 0.8));
        // The clip is merged rather than appended because its stroked outline dips into the top of
        // the card, which begins at y = 6.5. Merging comes after the cuts so that they leave the
        // clip alone.
        card = card.united(strokePath(rect(9, 2.8, 6, 5, 1), 1.6));
        return card;
    }
    case QuarvGlyph::save: {
        QPainterPath p = polygon({{3, 3}, {17, 3}, {21, 7}, {21, 21}, {3, 21}});
        p = p.subtracted(rect(6, 5, 10, 4.8, 0.6));
        p = p.subtracted(circle(12, 15.2, 2.8));
        return p;
    }
    case QuarvGlyph::close: {
        QPainterPath p = stroke({{6, 6}, {18, 18}}, 2.2);
        return p.united(stroke({{18, 6}, {6, 18}}, 2.2));
    }
    case QuarvGlyph::chevronRight:
        return stroke({{9, 5.5}, {15.5, 12}, {9, 18.5}}, 2.2);
    case QuarvGlyph::edit: {
        // The shaft and the separate end piece face each other with parallel edges shifted by
        // (1.4, -1.4), which leaves a gap of about 2 units between them.
        QPainterPath p = polygon({{3, 21}, {3.6, 16.6}, {14.8, 5.4}, {18.6, 9.2}, {7.4, 20.4}});
        return p.united(polygon({{16.2, 4.0}, {17.6, 2.6}, {21.4, 6.4}, {20.0, 7.8}}));
    }
    case QuarvGlyph::systemUpdate: {
        // A circling arrow with its head at the top right, a download arrow inside.
        QPainterPath p = arc(12, 12, 8.5, 60, 300, 2.2);
        p = p.united(stroke({{16.8, 2.6}, {16.6, 6.8}, {12.6, 6.0}}, 2.2));
        p = p.united(stroke({{12, 8.6}, {12, 15.2}}, 2.2));
        return p.united(stroke({{9.4, 12.8}, {12, 15.4}, {14.6, 12.8}}, 2.2));
    }
    default:
        return std::nullopt;
    }
}

// Small shared controls: chips, pickers, the chart, the scanner page, menus.
std::optional<QPainterPath> controlGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::chevronLeft:
        return stroke({{15, 5.5}, {8.5, 12}, {15, 18.5}}, 2.2);
    case QuarvGlyph::arrowBack:
        return stroke({{20, 12}, {4.5, 12}}, 2.2).united(stroke({{11, 5.5}, {4.5, 12}, {11, 18.5}}, 2.2));
    case QuarvGlyph::add:
        return stroke({{12, 5}, {12, 19}}, 2.4).united(stroke({{5, 12}, {19, 12}}, 2.4));
    case QuarvGlyph::search:
        return strokePath(circle(10, 10, 6), 2.2).united(stroke({{14.5, 14.5}, {20.5, 20.5}}, 2.6));
    case QuarvGlyph::menu: {
        QPainterPath p = rect(3, 5.9, 18, 2.2, 1.1);
        p.addPath(rect(3, 10.9, 18, 2.2, 1.1));
        p.addPath(rect(3, 15.9, 18, 2.2, 1.1));
        return p;
    }
    case QuarvGlyph::list: {
        QPainterPath p;
        // y is the middle of each row. The dot is 2.2 high and the bar 2.0, hence the different
        // offsets of 1.1 and 1.0 that keep them on the same axis.
        for (qreal y : {6.0, 12.0, 18.0}) {
            p.addPath(rect(3, y - 1.1, 2.2, 2.2, 1.1));
            p.addPath(rect(7.5, y - 1.0, 13.5, 2.0, 1.0));
        }
        return p;
    }
    case QuarvGlyph::sort: {
        QPainterPath p = rect(3, 5, 18, 2.2, 1.1);
        p.addPath(rect(3, 10.9, 12, 2.2, 1.1));
        p.addPath(rect(3, 16.8, 6, 2.2, 1.1));
        return p;
    }
    case QuarvGlyph::sortByAlpha: {
        // Both letters are scaled to a height of 8.5. The upper one covers y from 3.25 to 11.75
        // and the lower one from 13.75 to 22.25, so they cannot overlap and are simply appended.
        QPainterPath p = character(QStringLiteral("A"), 7, 7.5, 8.5);
        p.addPath(character(QStringLiteral("Z"), 7, 18, 8.5));
        p = p.united(stroke({{17, 4}, {17, 19}}, 2.0));
        return p.united(stroke({{13.5, 15.5}, {17, 19.5}, {20.5, 15.5}}, 2.0));
    }
    case QuarvGlyph::history: {
        QPainterPath turn;
        turn.arcMoveTo(QRectF(4, 3, 18, 18), 200);
        // Clockwise from 200 degrees over the top and on to -120, which is the same direction as
        // 240. The 40 degrees in between stay open at the lower left. The box is centred on (13,
        // 12), where the clock hands pass.
        turn.arcTo(QRectF(4, 3, 18, 18), 200, -320);
        QPainterPath p = strokePath(turn, 2.0);
        p = p.united(stroke({{2.2, 9.2}, {4.6, 12.6}, {7.6, 10.0}}, 2.0));
        return p.united(stroke({{13, 7.5}, {13, 12.5}, {16.5, 14.6}}, 1.9));
    }
    case QuarvGlyph::qrCode: {
        QPainterPath p = finder(3, 3);
        p.addPath(finder(14, 3));
        p.addPath(finder(3, 14));
        for (const QPointF &cell : {QPointF(14, 14), QPointF(18, 14), QPointF(16, 16), QPointF(14, 18),
                                    QPointF(18, 18), QPointF(11, 3), QPointF(11, 8), QPointF(3, 11),
                                    QPointF(8, 11), QPointF(11, 11)}) {
            p.addPath(rect(cell.x(), cell.y(), 2.2, 2.2));
        }
        return p;
    }
    case QuarvGlyph::qrScanner: {
        QPainterPath p = stroke({{3, 8}, {3, 3}, {8, 3}}, 2.0);
        p = p.united(stroke({{16, 3}, {21, 3}, {21, 8}}, 2.0));
        p = p.united(stroke({{21, 16}, {21, 21}, {16, 21}}, 2.0));
        p = p.united(stroke({{8, 21}, {3, 21}, {3, 16}}, 2.0));
        p = p.united(rect(6.5, 6.5, 4, 4, 0.5)).united(rect(13.5, 6.5, 4, 4, 0.5));
        return p.united(rect(6.5, 13.5, 4, 4, 0.5)).united(rect(13.5, 13.5, 4, 4, 0.5));
    }
    case QuarvGlyph::swipe: {
        QPainterPath p = stroke({{3, 7}, {21, 7}}, 1.8);
        p = p.united(stroke({{6, 4}, {3, 7}, {6, 10}}, 1.8));
        p = p.united(stroke({{18, 4}, {21, 7}, {18, 10}}, 1.8));
        return p.united(rect(10, 11, 4, 10, 2));
    }
    default:
        return std::nullopt;
    }
}

// The application shell's drawer and the connection overlay.
std::optional<QPainterPath> shellGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::dashboard: {
        // The tiles are staggered: 10 over 6 on the left and 6 over 10 on the right. With the gap
        // of 2 between them, both columns span y from 3 to 21.
        QPainterPath p = frame(3, 3, 8, 10, 1.2);
        p = p.united(frame(13, 3, 8, 6, 1.2));
        p = p.united(frame(13, 11, 8, 10, 1.2));
        return p.united(frame(3, 15, 8, 6, 1.2));
    }
    case QuarvGlyph::work:
        return frame(2.5, 7, 19, 13.5, 2).united(stroke({{8.8, 7}, {8.8, 4}, {15.2, 4}, {15.2, 7}}, 1.8));
    case QuarvGlyph::listAlt: {
        QPainterPath p = frame(3, 3, 18, 18, 2);
        for (qreal y : {8.0, 12.0, 16.0}) {
            p = p.united(circle(7.5, y, 1.1));
            p = p.united(stroke({{10.5, y}, {17, y}}, 1.7));
        }
        return p;
    }
    case QuarvGlyph::wallet:
        return frame(3, 5, 18, 15, 2.5).united(frame(13, 9.5, 8, 6, 1.5, 1.6)).united(circle(16.2, 12.5, 1.2));
    case QuarvGlyph::inventory: {
        QPainterPath p = frame(2.5, 3, 19, 5.5, 1);
        // The lid ends at y = 8.5 and the box starts at 8, so the two borders overlap. They need
        // the union, since appending would leave a hole along that strip.
        p = p.united(frame(4, 8, 16, 13, 1));
        return p.united(stroke({{9.5, 12}, {14.5, 12}}, 1.8));
    }
    case QuarvGlyph::people: {
        QPainterPath p = circleRing(9, 8, 3.4);
        p = p.united(circleRing(16.5, 8.6, 2.7, 1.6));
        p = p.united(arc(9, 20.5, 6.2, 10, 160, 1.8));
        // The second person's shoulders stop at 120 degrees instead of 170, which cuts the bow
        // short on the side facing the person in front.
        return p.united(arc(17, 20.5, 5.0, 10, 110, 1.6));
    }
    case QuarvGlyph::warehouse: {
        QPainterPath p = stroke({{2.5, 20.5}, {2.5, 8.5}, {12, 3.5}, {21.5, 8.5}, {21.5, 20.5}}, 1.8);
        p = p.united(stroke({{7, 20.5}, {7, 12}, {17, 12}, {17, 20.5}}, 1.7));
        p = p.united(stroke({{7, 15}, {17, 15}}, 1.5));
        return p.united(stroke({{7, 18}, {17, 18}}, 1.5));
    }
    case QuarvGlyph::recycling:
        return recyclingArrows();
    case QuarvGlyph::localShipping: {
        QPainterPath p = frame(1.5, 5.5, 13, 10.5, 1);
        p = p.united(stroke({{14.5, 9}, {18.5, 9}, {22, 12.5}, {22, 16}, {14.5, 16}}, 1.8));
        p = p.united(circleRing(6.2, 18, 2.2, 1.6));
        return p.united(circleRing(17.6, 18, 2.2, 1.6));
    }
    case QuarvGlyph::draw: {
        QPainterPath p = stroke({{6, 15.5}, {16.5, 5}, {19, 7.5}, {8.5, 18}, {5, 19}, {6, 15.5}}, 1.7);
        p = p.united(stroke({{14.5, 7}, {17, 9.5}}, 1.5));
        QPainterPath wave;
        wave.moveTo(11, 20.5);
        wave.cubicTo(13.5, 18.5, 15, 22, 17.5, 20);
        wave.cubicTo(18.6, 19.2, 19.6, 19.6, 21, 20.4);
        return p.united(strokePath(wave, 1.5));
    }
    case QuarvGlyph::adminPanel:
        return shield();
    case QuarvGlyph::settings:
        return gear();
    case QuarvGlyph::wifiTetheringError: {
        QPainterPath p = circle(11, 13, 2);
        // The arcs already open to the right, and the rectangles trim their ends to straight edges
        // at x = 15.5 and x = 17. That keeps the space free for the exclamation mark, whose bar
        // begins at x = 19.5.
        p = p.united(arc(11, 13, 5, 30, 300, 1.8).subtracted(rect(15.5, 3, 9, 21)));
        p = p.united(arc(11, 13, 9, 30, 300, 1.8).subtracted(rect(17, 2, 7, 22)));
        p = p.united(stroke({{20.5, 7}, {20.5, 13.5}}, 2.0));
        return p.united(circle(20.5, 17.5, 1.2));
    }
    case QuarvGlyph::wifiOff:
        // The dot is merged into the fan before the bar is applied, so the cleared gap runs
        // through the whole symbol. Its top at y = 17.5 stays clear of the innermost bow, whose
        // lower edge peaks at 16.6.
        return slashed(wifiFan(21).united(circle(12, 19.2, 1.7)));
    case QuarvGlyph::cloudOff:
        return slashed(cloudOutline());
    case QuarvGlyph::refresh:
        // The arc ends at 350 degrees, so the part from there to 60 degrees is open for the
        // corner-shaped arrow head at the upper right.
        return arc(12, 12, 7.5, 60, 290, 2.0).united(stroke({{19.5, 3.8}, {19.5, 8.8}, {14.5, 8.8}}, 2.0));
    default:
        return std::nullopt;
    }
}

// Notification panel and quick notes.
std::optional<QPainterPath> noticeGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::notifications: {
        QPainterPath p;
        p.moveTo(12, 3);
        p.cubicTo(8.2, 3, 6, 5.8, 6, 9.5);
        p.lineTo(6, 15);
        p.lineTo(4, 17.5);
        p.lineTo(20, 17.5);
        p.lineTo(18, 15);
        p.lineTo(18, 9.5);
        p.cubicTo(18, 5.8, 15.8, 3, 12, 3);
        p.closeSubpath();
        // The clapper starts at y = 18, half a unit below the rim at 17.5. As they do not touch,
        // it can be appended to the bell.
        p.addPath(circle(12, 20, 2));
        return p;
    }
    case QuarvGlyph::cloudUpload: {
        QPainterPath cloud;
        cloud.addEllipse(QRectF(3, 9, 8, 8));
        cloud.addEllipse(QRectF(7, 5, 10, 10));
        cloud.addEllipse(QRectF(13, 9, 8, 8));
        cloud.addRect(QRectF(7, 12, 10, 5));
        return cloud.simplified().subtracted(
            polygon({{12, 8}, {15.5, 11.5}, {13, 11.5}, {13, 15}, {11, 15}, {11, 11.5}, {8.5, 11.5}}));
    }
    case QuarvGlyph::walletFilled: {
        QPainterPath p = rect(3, 6, 18, 13, 2).subtracted(rect(14, 10, 7, 5, 1.5));
        p.addPath(circle(17, 12.5, 1));
        return p;
    }
    case QuarvGlyph::restore: {
        // The rectangle removes the lower left part of the ring and leaves a cut end at y = 12.
        // The triangle added next has its base on that same height and points down, so it reads as
        // the head of the curved arrow.
        QPainterPath p = circleRing(13, 12, 8, 1.8).subtracted(rect(2, 12, 8, 10));
        p.addPath(polygon({{1.5, 12}, {8.5, 12}, {5, 15.5}}));
        p.addPath(rect(12.2, 8, 1.6, 5));
        p.addPath(rect(12.2, 11.4, 4, 1.6));
        return p;
    }
    case QuarvGlyph::stickyNote: {
        QPainterPath p = polygon({{4, 4}, {20, 4}, {20, 14}, {14, 20}, {4, 20}});
        p = p.subtracted(polygon({{14, 20}, {14, 14}, {20, 14}}));
        QPainterPath lines = rect(7, 8, 10, 1.6);
        lines.addPath(rect(7, 11.5, 7, 1.6));
        return p.subtracted(lines);
    }
    case QuarvGlyph::note: {
        QPainterPath lines = rect(8, 8, 8, 1.6);
        lines.addPath(rect(8, 11.5, 8, 1.6));
        lines.addPath(rect(8, 15, 5, 1.6));
        return rect(5, 3, 14, 18, 2).subtracted(lines);
    }
    case QuarvGlyph::safety: {
        // A helmet.
        QPainterPath p;
        p.moveTo(3, 17);
        p.cubicTo(3, 10, 7, 6, 12, 6);
        p.cubicTo(17, 6, 21, 10, 21, 17);
        p.closeSubpath();
        p.addPath(rect(2, 16.5, 20, 3, 1.2));
        return p.subtracted(rect(11, 6, 2, 6));
    }
    default:
        return std::nullopt;
    }
}

// Organisation units.
std::optional<QPainterPath> unitGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::business:
    case QuarvGlyph::addBusiness: {
        // An office block with windows beside a lower wing.
        QPainterPath windows = rect(6, 7, 2, 2);
        windows.addPath(rect(6, 11, 2, 2));
        windows.addPath(rect(6, 15, 2, 2));
        QPainterPath p = rect(3, 3, 8, 18).subtracted(windows);
        p.addPath(frame(11, 9, 8, 12));
        if (glyph == QuarvGlyph::addBusiness) {
            // The corner must be emptied before the plus sign is added, or the walls of the lower
            // wing would run through it. The cleared area starts half a unit to the left of the
            // plus sign.
            p = p.subtracted(rect(15, 13, 9, 9));
            p.addPath(rect(18.2, 14.5, 1.6, 7));
            p.addPath(rect(15.5, 17.2, 7, 1.6));
        }
        return p;
    }
    case QuarvGlyph::store: {
        // An awning over a shop front with its door.
        QPainterPath p = rect(3, 4, 18, 2);
        p.addPath(polygon({{3, 7}, {21, 7}, {22, 11}, {2, 11}}));
        // The door reaches down to y = 20, the bottom edge of the front, so it is open towards the
        // ground instead of being a closed window.
        p.addPath(rect(4, 12, 16, 8).subtracted(rect(7, 14, 5, 6)));
        return p;
    }
    case QuarvGlyph::insertChart: {
        // The bars share a base line at y = 17 and differ only in their top. To change a value, y
        // and height must move together: 11 + 6, 7 + 10 and 13 + 4.
        QPainterPath bars = rect(7, 11, 2, 6);
        bars.addPath(rect(11, 7, 2, 10));
        bars.addPath(rect(15, 13, 2, 4));
        return rect(3, 3, 18, 18, 2).subtracted(bars);
    }
    case QuarvGlyph::swapHoriz: {
        QPainterPath p = polygon({{7, 5}, {3, 9}, {7, 13}});
        p.addPath(rect(6, 8.2, 13, 1.6));
        p.addPath(polygon({{17, 11}, {21, 15}, {17, 19}}));
        p.addPath(rect(5, 14.2, 13, 1.6));
        return p;
    }
    case QuarvGlyph::send:
        // One concave polygon: the point (17, 12) pulls a narrow notch in from the left edge,
        // which separates the two wings without any subtraction.
        return polygon({{2, 21}, {23, 12}, {2, 3}, {2, 10}, {17, 12}, {2, 14}});
    case QuarvGlyph::arrowDropDown:
        return polygon({{7, 10}, {17, 10}, {12, 15}});
    case QuarvGlyph::cloudQueue:
        return cloudOutline().united(stroke({{8.5, 14}, {15.5, 14}}, 1.8));
    case QuarvGlyph::cloudDone:
        return cloudOutline().united(stroke({{8.6, 13.2}, {11, 15.6}, {15.6, 11}}, 1.8));
    case QuarvGlyph::errorOutline:
        return circleRing(12, 12, 9.2, 1.9).united(exclamation(12, 7, 17));
    case QuarvGlyph::contentCopy:
        // A sheet in front of another one.
        return frame(8, 7, 12, 15, 1.5).united(stroke({{4, 17}, {4, 3}, {15, 3}}, 1.9));
    case QuarvGlyph::personSearch: {
        // A person beside a magnifier.
        QPainterPath p = circle(9, 7.5, 4);
        p.addPath(rect(2, 14, 11, 6, 3));
        p = p.united(circleRing(17, 15, 3, 1.8));
        return p.united(stroke({{19.2, 17.2}, {22, 20}}, 1.9));
    }
    default:
        return std::nullopt;
    }
}

// Previews, the receipt settings and their footer templates.
std::optional<QPainterPath> previewGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::zoomIn:
    case QuarvGlyph::zoomOut: {
        QPainterPath p = circleRing(10, 10, 6, 1.9).united(stroke({{14.5, 14.5}, {20.5, 20.5}}, 2.4));
        p.addPath(rect(7, 9.2, 6, 1.6));
        if (glyph == QuarvGlyph::zoomIn) {
            p.addPath(rect(9.2, 7, 1.6, 6));
        }
        return p;
    }
    case QuarvGlyph::fitScreen: {
        QPainterPath p = stroke({{3, 8}, {3, 4}, {7, 4}}, 1.8);
        p.addPath(stroke({{17, 4}, {21, 4}, {21, 8}}, 1.8));
        p.addPath(stroke({{21, 16}, {21, 20}, {17, 20}}, 1.8));
        p.addPath(stroke({{7, 20}, {3, 20}, {3, 16}}, 1.8));
        p.addPath(frame(7, 8, 10, 8, 1));
        return p;
    }
    case QuarvGlyph::pictureAsPdf: {
        QPainterPath p = frame(7, 3, 14, 14, 1.5);
        p.addPath(stroke({{3, 7}, {3, 21}, {17, 21}}, 1.8));
        p.addPath(rect(10, 7, 8, 1.6));
        p.addPath(rect(10, 10.2, 8, 1.6));
        return p;
    }
    case QuarvGlyph::layers: {
        QPainterPath p = polygon({{12, 3}, {21, 9}, {12, 15}, {3, 9}});
        p.addPath(stroke({{3.5, 13}, {12, 18.5}, {20.5, 13}}, 1.8));
        return p;
    }
    case QuarvGlyph::share: {
        QPainterPath p = circle(18, 5, 3);
        p.addPath(circle(6, 12, 3));
        p.addPath(circle(18, 19, 3));
        p.addPath(stroke({{18, 5}, {6, 12}, {18, 19}}, 1.6));
        return p;
    }
    case QuarvGlyph::upload: {
        QPainterPath p = polygon({{12, 3}, {18, 10}, {14, 10}, {14, 16}, {10, 16}, {10, 10}, {6, 10}});
        p.addPath(rect(5, 18, 14, 2));
        return p;
    }
    case QuarvGlyph::deleteOutline: {
        QPainterPath p = frame(6, 7, 12, 14, 1.5);
        p.addPath(rect(4, 4, 16, 2));
        p.addPath(rect(9, 2.5, 6, 2));
        return p;
    }
    case QuarvGlyph::contentCut: {
        QPainterPath p = circleRing(6, 18, 3, 1.8);
        p.addPath(circleRing(18, 18, 3, 1.8));
        p.addPath(stroke({{8, 15.5}, {19, 3}}, 1.8));
        p.addPath(stroke({{16, 15.5}, {5, 3}}, 1.8));
        return p;
    }
    case QuarvGlyph::formatAlignLeft:
    case QuarvGlyph::formatAlignCenter:
    case QuarvGlyph::formatAlignRight: {
        // The full lines span x from 3 to 21 and the short ones are 12 wide. Aligned left they
        // start at 3, and aligned right at 21 - 12 = 9. The alignments differ in nothing else.
        const qreal shortX = glyph == QuarvGlyph::formatAlignLeft ? 3 : glyph == QuarvGlyph::formatAlignCenter ? 7 : 9;
        QPainterPath p = rect(3, 4, 18, 2);
        p.addPath(rect(shortX, 8, 12, 2));
        p.addPath(rect(3, 12, 18, 2));
        p.addPath(rect(shortX, 16, 12, 2));
        p.addPath(rect(3, 20, 18, 1.6));
        return p;
    }
    case QuarvGlyph::image: {
        QPainterPath p = frame(3, 3, 18, 18, 2);
        p.addPath(polygon({{6, 17}, {10, 11}, {13, 15}, {15, 12.5}, {18, 17}}));
        return p;
    }
    case QuarvGlyph::star:
        return polygon({{12, 2.5}, {14.6, 9}, {21.5, 9.3}, {16.1, 13.7}, {18, 20.5}, {12, 16.6}, {6, 20.5},
                        {7.9, 13.7}, {2.5, 9.3}, {9.4, 9}});
    case QuarvGlyph::message: {
        QPainterPath p = polygon({{3, 3}, {21, 3}, {21, 17}, {7, 17}, {3, 21}});
        QPainterPath lines = rect(6, 7, 12, 1.6);
        lines.addPath(rect(6, 10.2, 12, 1.6));
        lines.addPath(rect(6, 13.4, 8, 1.6));
        return p.subtracted(lines);
    }
    case QuarvGlyph::qrCode2: {
        QPainterPath p = finder(3, 3);
        p.addPath(finder(14, 3));
        p.addPath(finder(3, 14));
        p.addPath(rect(15, 15, 2.5, 2.5));
        p.addPath(rect(18.5, 18.5, 2.5, 2.5));
        return p;
    }
    default:
        return std::nullopt;
    }
}

// The settings hub and the look settings.
std::optional<QPainterPath> settingsGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::palette: {
        // A painter's palette: a disc with its paint wells and the thumb hole.
        QPainterPath p = circle(12, 12, 9.5);
        for (const QPointF &well : {QPointF(7.2, 10.8), QPointF(9.6, 6.8), QPointF(14.4, 6.8), QPointF(16.8, 10.8)}) {
            p = p.subtracted(circle(well.x(), well.y(), 1.5));
        }
        return p.subtracted(circle(15, 16.2, 2.2));
    }
    case QuarvGlyph::tune: {
        // Three sliders with their knobs.
        QPainterPath p = rect(3, 5.2, 18, 1.6);
        p.addPath(rect(3, 11.2, 18, 1.6));
        p.addPath(rect(3, 17.2, 18, 1.6));
        // The knobs cross their bars, for example y from 3 to 9 over a bar from 5.2 to 6.8. They
        // are merged, because appending them would turn each crossing into a hole. The bars do not
        // touch one another and can be appended.
        return p.united(rect(14, 3, 2.4, 6, 1)).united(rect(6.5, 9, 2.4, 6, 1)).united(rect(11, 15, 2.4, 6, 1));
    }
    case QuarvGlyph::tabletAndroid: {
        QPainterPath p = frame(4.5, 2, 15, 20, 2);
        p.addPath(rect(9.5, 18.4, 5, 1.4));
        return p;
    }
    case QuarvGlyph::fingerprint:
        // Ridges around a core.
        return circleRing(12, 12, 9, 1.5).united(circleRing(12, 12, 5.8, 1.5)).united(rect(11.25, 8.5, 1.5, 7, 0.75));
    case QuarvGlyph::checklist: {
        QPainterPath p = stroke({{3, 7}, {5, 9}, {8.5, 5.2}}, 1.8);
        p = p.united(stroke({{3, 16}, {5, 18}, {8.5, 14.2}}, 1.8));
        p.addPath(rect(11, 6.2, 10, 1.6));
        p.addPath(rect(11, 15.2, 10, 1.6));
        return p;
    }
    case QuarvGlyph::receiptLong: {
        QPainterPath p = frame(5, 2, 14, 20, 1.5);
        p.addPath(rect(8, 7, 8, 1.6));
        p.addPath(rect(8, 11, 8, 1.6));
        p.addPath(rect(8, 15, 5, 1.6));
        return p;
    }
    case QuarvGlyph::lightMode: {
        // A sun: a disc and eight rays.
        QPainterPath p = circle(12, 12, 4.5);
        p.addPath(rect(11.2, 1.5, 1.6, 3.5));
        p.addPath(rect(11.2, 19, 1.6, 3.5));
        p.addPath(rect(1.5, 11.2, 3.5, 1.6));
        p.addPath(rect(19, 11.2, 3.5, 1.6));
        // The diagonal rays run from about 10.0 to 7.2 units from the centre, close to the 10.5 to
        // 7 of the straight ones. Their ends differ a little because the round caps add another
        // 0.8.
        p = p.united(stroke({{4.9, 4.9}, {6.9, 6.9}}, 1.6)).united(stroke({{17.1, 17.1}, {19.1, 19.1}}, 1.6));
        return p.united(stroke({{19.1, 4.9}, {17.1, 6.9}}, 1.6)).united(stroke({{4.9, 19.1}, {6.9, 17.1}}, 1.6));
    }
    // The cutting circle is shifted to the upper right by (4.5, -3.5), about 5.7 units. It reaches
    // past the disc there, which opens the crescent, and leaves it thickest at the lower left with
    // 9 - (7.5 - 5.7) = 7.2 units.
    case QuarvGlyph::darkMode:
        // A crescent moon.
        return circle(12, 12, 9).subtracted(circle(16.5, 8.5, 7.5));
    // The letter is built from a polygon and a crossbar instead of character(), so its shape does
    // not depend on the installed font. The crossbar overlaps both legs and is merged for that
    // reason.
    case QuarvGlyph::brightnessAuto:
        // A round badge with the letter A.
        return circleRing(12, 12, 9, 1.8).united(polygon({{7.8, 17}, {11, 7}, {13, 7}, {16.2, 17}, {14.4, 17},
                                                          {12, 9.6}, {9.6, 17}}))
            .united(rect(9.8, 12.6, 4.4, 1.5));
    default:
        return std::nullopt;
    }
}

// The time clock's glyphs: calendars, a clock face, the download arrow, a
// pointing hand, the "no entry" disc and a ticked sheet.
std::optional<QPainterPath> pontoGlyph(QuarvGlyph glyph) {
    switch (glyph) {
    case QuarvGlyph::dateRange:
    case QuarvGlyph::calendarToday: {
        QPainterPath p = frame(3, 4, 18, 17, 2);
        p.addPath(rect(3, 8, 18, 1.6));
        p.addPath(rect(7, 2, 1.8, 4, 0.9));
        p.addPath(rect(15.2, 2, 1.8, 4, 0.9));
        // Both glyphs share the calendar page and differ only in the marks on it: three cells of
        // width 3 with gaps of 0.5 for the range, or one larger block for the single day.
        if (glyph == QuarvGlyph::dateRange) {
            p.addPath(rect(7, 12, 3, 2.5));
            p.addPath(rect(10.5, 12, 3, 2.5));
            p.addPath(rect(14, 12, 3, 2.5));
        } else {
            p.addPath(rect(7, 12, 4.5, 4));
        }
        return p;
    }
    case QuarvGlyph::schedule:
        return circleRing(12, 12, 9, 1.8).united(stroke({{12, 7}, {12, 12}, {15.5, 14.5}}, 1.8));
    case QuarvGlyph::download:
        return stroke({{12, 3.5}, {12, 14}}, 2)
            .united(stroke({{7.5, 10}, {12, 14.5}, {16.5, 10}}, 2))
            .united(rect(5, 18, 14, 2, 1));
    case QuarvGlyph::touchApp:
        // The finger, the palm and the ring around the fingertip cross one another, so each is
        // merged. The finger's radius of 1.8 is half its width, which gives it a round tip.
        return rect(10.2, 5, 3.6, 11, 1.8)
            .united(rect(7, 12, 11, 8.5, 3))
            .united(circleRing(12, 6.5, 4.6, 1.4));
    case QuarvGlyph::block:
        return circleRing(12, 12, 9, 2).united(stroke({{5.8, 18.2}, {18.2, 5.8}}, 2));
    case QuarvGlyph::factCheck: {
        QPainterPath p = frame(2.5, 4, 19, 16, 2);
        p.addPath(rect(5.5, 8, 6, 1.6));
        p.addPath(rect(5.5, 12, 6, 1.6));
        p.addPath(rect(5.5, 16, 4, 1.6));
        return p.united(stroke({{12.5, 13}, {14.5, 15}, {18.5, 10.5}}, 1.8));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

// Asks the groups in the listed order and returns the first path found. No enumerator name appears
// in two groups, so the order does not affect the result, but for a name added twice the earlier
// group would win. A glyph that neither a group nor outlineGlyph knows yields an empty path. The
// path is built anew on every call.
QPainterPath drawnQuarvGlyph(QuarvGlyph glyph) {
    // The braced list works only while all the group functions have exactly the same signature.
    // outlineGlyph returns a plain path, cannot decline, and therefore has to stay outside the
    // loop as the last resort.
    for (auto group : {dialogGlyph, buttonGlyph, controlGlyph, shellGlyph, noticeGlyph, unitGlyph, previewGlyph, settingsGlyph, pontoGlyph}) {
        if (std::optional<QPainterPath> path = group(glyph)) {
            return *path;
        }
    }
    // Sign-in and user administration: line drawings.
    return outlineGlyph(glyph);
}

}  // namespace qv
