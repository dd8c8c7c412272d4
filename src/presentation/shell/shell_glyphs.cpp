/*
 * Draws the shell's glyphs as filled vector paths on a 24 by 24 grid and hands them out as icons.
 * Small helpers turn lines, boxes and circles into closed areas, and buildPath combines these by
 * union and subtraction into one path per glyph. shellGlyph is the way in: it passes three glyphs
 * on to controlGlyph and wraps the others in a GlyphEngine, which scales the path to the size
 * asked for. Each icon built here is kept in a cache shared by all calls, so its path is computed
 * once.
 */
#include "presentation/shell/shell_glyphs.h"

#include "presentation/widgets/control_glyphs.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>

#include <cmath>

namespace qv {
namespace {

// Turns a line into the area it covers, because the engine only fills paths and never strokes
// them. simplified() merges the overlaps a stroke makes at its corners, which keeps later unions
// and subtractions working on one plain shape.
QPainterPath strokeOf(const QPainterPath &path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// Joins the points in order without closing the line; an outline that has to close repeats its
// first point at the end. The round caps add half the width at both ends, so a line from x 9.5 to
// 14.5 with width 1.8 covers 8.6 to 15.4.
QPainterPath polyline(std::initializer_list<QPointF> points, qreal width = 2.0) {
    QPainterPath line;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first) {
            line.moveTo(pt);
            first = false;
        } else {
            line.lineTo(pt);
        }
    }
    return strokeOf(line, width);
}

QPainterPath box(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return p;
}

// The outline of a rounded box, drawn inward with the given thickness.
QPainterPath ring(qreal x, qreal y, qreal w, qreal h, qreal radius = 0, qreal thickness = 1.8) {
    // The inner corner radius shrinks with the thickness and stops at 0, since a thin radius would
    // otherwise turn negative: radius 1.2 with thickness 1.8 gives square inner corners. Both w
    // and h must exceed twice the thickness, or no hole is left.
    const qreal inner = qMax<qreal>(0, radius - thickness);
    return box(x, y, w, h, radius).subtracted(box(x + thickness, y + thickness, w - 2 * thickness,
                                                  h - 2 * thickness, inner));
}

// The thickness goes inward, so r is the outer radius and has to be larger than the thickness.
QPainterPath circleRing(qreal cx, qreal cy, qreal r, qreal thickness = 1.8) {
    QPainterPath outer;
    outer.addEllipse(QPointF(cx, cy), r, r);
    QPainterPath inner;
    inner.addEllipse(QPointF(cx, cy), r - thickness, r - thickness);
    return outer.subtracted(inner);
}

QPainterPath dot(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// An arc of the circle around (cx, cy), from startDeg over spanDeg (counter-clockwise).
QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg, qreal width = 2.0) {
    const QRectF rect(cx - r, cy - r, 2 * r, 2 * r);
    QPainterPath p;
    // Without this move arcTo would first draw a line from the path's origin to the start of the
    // arc. Angle 0 points right and 90 points up.
    p.arcMoveTo(rect, startDeg);
    p.arcTo(rect, startDeg, spanDeg);
    return strokeOf(p, width);
}

// Each span is centred on 90 degrees (52 + 76 / 2, 50 + 80 / 2, 46 + 88 / 2), which keeps the
// three arcs symmetric around x = 12. Moving cy shifts the whole fan.
QPainterPath wifiFan(qreal cy) {
    QPainterPath p = arc(12, cy, 15, 52, 76, 2.0);
    p = p.united(arc(12, cy, 10.2, 50, 80, 2.0));
    p = p.united(arc(12, cy, 5.4, 46, 88, 2.0));
    return p;
}

QPainterPath cloudOutline() {
    QPainterPath p;
    p.moveTo(6.5, 19);
    p.cubicTo(3.5, 19, 1.8, 16.8, 1.8, 14.6);
    p.cubicTo(1.8, 12.2, 3.6, 10.5, 5.8, 10.3);
    p.cubicTo(6.6, 7.0, 9.2, 5, 12.2, 5);
    p.cubicTo(15.6, 5, 18.2, 7.4, 18.7, 10.5);
    p.cubicTo(20.8, 10.8, 22.2, 12.6, 22.2, 14.7);
    p.cubicTo(22.2, 17.1, 20.3, 19, 18, 19);
    // Closing the path draws the flat base, from (18, 19) back to (6.5, 19).
    p.closeSubpath();
    return strokeOf(p, 1.9);
}

QPainterPath gear() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 7, 7);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(12, 12);
        t.rotate(i * 45.0);
        // A tooth reaches from radius 10 down to 6, so it overlaps the disc of radius 7 by one
        // unit and fuses with it. The hole of radius 5.2 stays clear of the teeth and leaves a rim
        // 1.8 thick.
        p = p.united(t.map(box(-1.9, -10, 3.8, 4, 0.8)));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 5.2, 5.2);
    QPainterPath hub;
    hub.addEllipse(QPointF(12, 12), 3.4, 3.4);
    QPainterPath hubHole;
    hubHole.addEllipse(QPointF(12, 12), 1.7, 1.7);
    return p.subtracted(hole).united(hub.subtracted(hubHole));
}

QPainterPath recyclingArrows() {
    // Three chevron arrows chasing one another around a triangle.
    const QPointF a(12, 3.5), b(21, 19), c(3, 19);
    auto along = [](QPointF from, QPointF to, qreal t) { return from + (to - from) * t; };
    QPainterPath p;
    const QPointF corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const QPointF from = corners[i];
        const QPointF to = corners[(i + 1) % 3];
        // The shaft covers 12 to 72 percent of its side, which leaves room at the corner for the
        // arrow head. On the bottom side, from x 21 to 3, it runs from 18.84 to 8.04; the tip lies
        // at 6.44 and the two barbs start at 9.24, 2.2 above and below the shaft.
        const QPointF start = along(from, to, 0.12);
        const QPointF end = along(from, to, 0.72);
        p = p.united(polyline({start, end}, 1.9));
        const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF normal(-dir.y(), dir.x());
        const QPointF tip = end + dir * 1.6;
        p = p.united(polyline({end - dir * 1.2 + normal * 2.2, tip, end - dir * 1.2 - normal * 2.2}, 1.9));
    }
    return p;
}

QPainterPath shield() {
    QPainterPath outline;
    outline.moveTo(12, 2.2);
    outline.lineTo(19.8, 5.2);
    outline.lineTo(19.8, 11);
    outline.cubicTo(19.8, 15.8, 16.6, 19.8, 12, 21.8);
    outline.cubicTo(7.4, 19.8, 4.2, 15.8, 4.2, 11);
    outline.lineTo(4.2, 5.2);
    outline.closeSubpath();
    QPainterPath p = strokeOf(outline, 1.8);
    p = p.united(circleRing(12, 9.6, 2.4, 1.6));
    p = p.united(arc(12, 17.4, 4.2, 35, 110, 1.6));
    return p;
}

// Gives a glyph's area in grid units. The switch has no default label, so a compiler that checks
// enum switches can point out a new glyph that lacks a case.
QPainterPath buildPath(ShellGlyph glyph) {
    switch (glyph) {
    case ShellGlyph::dashboard: {
        QPainterPath p = ring(3, 3, 8, 10, 1.2);
        p = p.united(ring(13, 3, 8, 6, 1.2));
        p = p.united(ring(13, 11, 8, 10, 1.2));
        return p.united(ring(3, 15, 8, 6, 1.2));
    }
    case ShellGlyph::work: {
        QPainterPath p = ring(2.5, 7, 19, 13.5, 2);
        return p.united(polyline({{8.8, 7}, {8.8, 4}, {15.2, 4}, {15.2, 7}}, 1.8));
    }
    case ShellGlyph::listAlt: {
        QPainterPath p = ring(3, 3, 18, 18, 2);
        for (qreal y : {8.0, 12.0, 16.0}) {
            p = p.united(dot(7.5, y, 1.1));
            p = p.united(polyline({{10.5, y}, {17, y}}, 1.7));
        }
        return p;
    }
    case ShellGlyph::wallet: {
        QPainterPath p = ring(3, 5, 18, 15, 2.5);
        // The clasp ends at x = 21, exactly on the right edge of the body, so the two outlines
        // share that side.
        p = p.united(ring(13, 9.5, 8, 6, 1.5, 1.6));
        return p.united(dot(16.2, 12.5, 1.2));
    }
    case ShellGlyph::inventory: {
        QPainterPath p = ring(2.5, 3, 19, 5.5, 1);
        // The body starts half a unit above the lid's lower edge, which joins the two outlines.
        p = p.united(ring(4, 8, 16, 13, 1));
        return p.united(polyline({{9.5, 12}, {14.5, 12}}, 1.8));
    }
    case ShellGlyph::people: {
        QPainterPath p = circleRing(9, 8, 3.4);
        p = p.united(circleRing(16.5, 8.6, 2.7, 1.6));
        p = p.united(arc(9, 20.5, 6.2, 10, 160, 1.8));
        // The second figure's shoulders stop at 120 degrees, while the first figure's go on to
        // 170; a full arc would run into the figure in front.
        return p.united(arc(17, 20.5, 5.0, 10, 110, 1.6));
    }
    case ShellGlyph::warehouse: {
        QPainterPath p = polyline({{2.5, 20.5}, {2.5, 8.5}, {12, 3.5}, {21.5, 8.5}, {21.5, 20.5}}, 1.8);
        p = p.united(polyline({{7, 20.5}, {7, 12}, {17, 12}, {17, 20.5}}, 1.7));
        p = p.united(polyline({{7, 15}, {17, 15}}, 1.5));
        return p.united(polyline({{7, 18}, {17, 18}}, 1.5));
    }
    case ShellGlyph::pointOfSale:
        return quarvGlyphPath(QuarvGlyph::pointOfSale);
    case ShellGlyph::recycling:
        return recyclingArrows();
    case ShellGlyph::scale:
        return quarvGlyphPath(QuarvGlyph::scale);
    case ShellGlyph::localShipping: {
        QPainterPath p = ring(1.5, 5.5, 13, 10.5, 1);
        p = p.united(polyline({{14.5, 9}, {18.5, 9}, {22, 12.5}, {22, 16}, {14.5, 16}}, 1.8));
        p = p.united(circleRing(6.2, 18, 2.2, 1.6));
        return p.united(circleRing(17.6, 18, 2.2, 1.6));
    }
    case ShellGlyph::badge:
        return quarvGlyphPath(QuarvGlyph::badge);
    case ShellGlyph::draw: {
        QPainterPath p = polyline({{6, 15.5}, {16.5, 5}, {19, 7.5}, {8.5, 18}, {5, 19}, {6, 15.5}}, 1.7);
        p = p.united(polyline({{14.5, 7}, {17, 9.5}}, 1.5));
        QPainterPath wave;
        wave.moveTo(11, 20.5);
        wave.cubicTo(13.5, 18.5, 15, 22, 17.5, 20);
        wave.cubicTo(18.6, 19.2, 19.6, 19.6, 21, 20.4);
        return p.united(strokeOf(wave, 1.5));
    }
    case ShellGlyph::adminPanel:
        return shield();
    case ShellGlyph::settings:
        return gear();
    case ShellGlyph::logout:
        return quarvGlyphPath(QuarvGlyph::logout);
    case ShellGlyph::wifiTetheringError: {
        QPainterPath p = dot(11, 13, 2);
        // The boxes cut off the right-hand ends of both arcs to make room for the exclamation
        // mark. The outer arc ends at x = 17 and the mark's left edge is at 19.5, so 2.5 units
        // stay free.
        p = p.united(arc(11, 13, 5, 30, 300, 1.8).subtracted(box(15.5, 3, 9, 21)));
        p = p.united(arc(11, 13, 9, 30, 300, 1.8).subtracted(box(17, 2, 7, 22)));
        p = p.united(polyline({{20.5, 7}, {20.5, 13.5}}, 2.0));
        return p.united(dot(20.5, 17.5, 1.2));
    }
    case ShellGlyph::wifiOff: {
        QPainterPath p = wifiFan(21).united(dot(12, 19.2, 1.7));
        // A band 4.2 wide is cut out before the slash of width 1.9 is added, which leaves a gap of
        // 1.15 on either side of it. In the opposite order the cut would remove the slash as well.
        p = p.subtracted(strokeOf([] {
                             QPainterPath line;
                             line.moveTo(3, 3);
                             line.lineTo(21, 21);
                             return line;
                         }(),
                                  4.2));
        return p.united(polyline({{3.5, 3.5}, {20.5, 20.5}}, 1.9));
    }
    case ShellGlyph::cloudOff: {
        QPainterPath p = cloudOutline();
        p = p.subtracted(strokeOf([] {
                             QPainterPath line;
                             line.moveTo(3, 3);
                             line.lineTo(21, 21);
                             return line;
                         }(),
                                  4.2));
        return p.united(polyline({{3.5, 3.5}, {20.5, 20.5}}, 1.9));
    }
    case ShellGlyph::refresh: {
        // The arc runs from 60 to 350 degrees; the arrow head sits in the opening of 70 degrees
        // that remains on the right.
        QPainterPath p = arc(12, 12, 7.5, 60, 290, 2.0);
        return p.united(polyline({{19.5, 3.8}, {19.5, 8.8}, {14.5, 8.8}}, 2.0));
    }
    case ShellGlyph::menu:
    // shellGlyph answers these three before it gets here, so they have no path of their own.
    case ShellGlyph::close:
    case ShellGlyph::qrScanner:
        break;
    }
    return {};
}

// Paints a glyph at any size; the dialog family tints it through its alpha.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(QPainterPath path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the grid onto the rectangle: at 48 by 48 pixels a dot of radius 1.2 gets radius
        // 2.4. A rectangle that is not square stretches the glyph.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        // Only the alpha carries meaning for the tinting. A disabled glyph gets 97 of 255, about
        // 38 percent.
        painter->fillPath(m_path, mode == QIcon::Disabled ? QColor(0, 0, 0, 97) : QColor(Qt::black));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap out(size);
        // A new pixmap has undefined contents, and the area around the glyph has to be transparent
        // for the tint to leave it alone.
        out.fill(Qt::transparent);
        QPainter p(&out);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }

    QIconEngine *clone() const override { return new GlyphEngine(m_path); }

private:
    QPainterPath m_path;
};

}  // namespace

QuarvIcon shellGlyph(ShellGlyph glyph) {
    switch (glyph) {
    case ShellGlyph::menu:
        return controlGlyph(ControlGlyph::menu);
    case ShellGlyph::close:
        return controlGlyph(ControlGlyph::close);
    case ShellGlyph::qrScanner:
        return controlGlyph(ControlGlyph::qrScanner);
    default:
        break;
    }
    // The cache lives as long as the program and has no lock, so calls belong on the GUI thread.
    // Copies of one cached QIcon share its data, which is what makes repeated calls give equal
    // icons. The QIcon owns the engine passed to it.
    static QHash<int, QIcon> cache;
    const int key = static_cast<int>(glyph);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.insert(key, QIcon(new GlyphEngine(buildPath(glyph))));
    }
    return QuarvIcon(*it);
}

}  // namespace qv
