/*
 * Builds each glyph as a filled outline on a 24 by 24 grid and wraps it in an icon engine that
 * scales it to the size asked for. buildPath puts the shapes together from the small helpers above
 * it, turning lines into outlines first because the engine only fills. controlGlyph builds a glyph
 * on its first request and keeps the icon for later ones.
 */
#include "presentation/widgets/control_glyphs.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

namespace qv {
namespace {

// Turns a line into the outline of its stroke, so that it can be filled. simplified() merges the
// places where the outline crosses itself; under the path's default odd-even rule they would
// otherwise show as holes.
QPainterPath strokeOf(const QPainterPath &path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// Joins the points in order and leaves the line open: the last point is not connected back to the
// first.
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

// A radius of half the height gives fully rounded ends, as in the bars 2.2 high with radius 1.1.
QPainterPath box(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return p;
}

// Draws the text as an outline whose bounding box is centred on (cx, cy) and is exactly `height`
// tall. The font size of 100 only sets the precision of the outline, since the result is rescaled.
QPainterPath letters(const QString &text, qreal cx, qreal cy, qreal height) {
    QFont font;
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath p;
    p.addText(0, 0, font, text);
    const QRectF bounds = p.boundingRect();
    // Without this, text that leaves no outline would lead to a division by a zero height.
    if (bounds.isEmpty()) {
        return p;
    }
    const qreal scale = height / bounds.height();
    QTransform t;
    // QTransform applies the last call first: the centre of the text moves to the origin, is
    // scaled there, and then goes to (cx, cy).
    t.translate(cx, cy);
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(p);
}

// A QR finder square (outline with a dot) at (x, y), 7 units across.
QPainterPath finder(qreal x, qreal y) {
    // The hole starts 1.6 in and is 3.8 wide, so the frame is 1.6 thick all round; the dot of 2
    // then has a gap of 0.9 on each side.
    QPainterPath p = box(x, y, 7, 7, 1).subtracted(box(x + 1.6, y + 1.6, 3.8, 3.8));
    p.addPath(box(x + 2.5, y + 2.5, 2, 2));
    return p;
}

QPainterPath buildPath(ControlGlyph glyph) {
    switch (glyph) {
    case ControlGlyph::history: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4, 3, 18, 18), 200);
        // Angles run counter-clockwise from three o'clock, so the negative sweep goes clockwise.
        // From 200 it ends at -120, the same as 240, which leaves a gap of 40 degrees at the lower
        // left by the arrowhead.
        arc.arcTo(QRectF(4, 3, 18, 18), 200, -320);
        QPainterPath p = strokeOf(arc, 2.0);
        // united() rather than addPath(), because the arrowhead overlaps the arc and an overlap
        // added as it is would be cut out by the odd-even fill.
        p = p.united(polyline({{2.2, 9.2}, {4.6, 12.6}, {7.6, 10.0}}, 2.0));
        p = p.united(polyline({{13, 7.5}, {13, 12.5}, {16.5, 14.6}}, 1.9));
        return p;
    }
    case ControlGlyph::list: {
        QPainterPath p;
        // Each y is the centre line of a row: at 6 the bullet spans 4.9 to 7.1 and the bar 5 to 7.
        for (qreal y : {6.0, 12.0, 18.0}) {
            p.addPath(box(3, y - 1.1, 2.2, 2.2, 1.1));
            p.addPath(box(7.5, y - 1.0, 13.5, 2.0, 1.0));
        }
        return p;
    }
    case ControlGlyph::sortByAlpha: {
        QPainterPath p = letters(QStringLiteral("A"), 7, 7.5, 8.5);
        p.addPath(letters(QStringLiteral("Z"), 7, 18, 8.5));
        p = p.united(polyline({{17, 4}, {17, 19}}, 2.0));
        p = p.united(polyline({{13.5, 15.5}, {17, 19.5}, {20.5, 15.5}}, 2.0));
        return p;
    }
    case ControlGlyph::sort: {
        QPainterPath p = box(3, 5, 18, 2.2, 1.1);
        p.addPath(box(3, 10.9, 12, 2.2, 1.1));
        p.addPath(box(3, 16.8, 6, 2.2, 1.1));
        return p;
    }
    case ControlGlyph::search: {
        QPainterPath ring;
        ring.addEllipse(QPointF(10, 10), 6, 6);
        QPainterPath p = strokeOf(ring, 2.2);
        // The handle starts inside the ring's stroke, about 6.4 from the centre where the stroke
        // runs from 4.9 to 7.1, so the two join without a gap.
        return p.united(polyline({{14.5, 14.5}, {20.5, 20.5}}, 2.6));
    }
    case ControlGlyph::add:
        return polyline({{12, 5}, {12, 19}}, 2.4).united(polyline({{5, 12}, {19, 12}}, 2.4));
    case ControlGlyph::chevronLeft:
        return polyline({{15, 5.5}, {8.5, 12}, {15, 18.5}}, 2.2);
    case ControlGlyph::chevronRight:
        return polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}, 2.2);
    case ControlGlyph::menu: {
        QPainterPath p = box(3, 5.9, 18, 2.2, 1.1);
        p.addPath(box(3, 10.9, 18, 2.2, 1.1));
        p.addPath(box(3, 15.9, 18, 2.2, 1.1));
        return p;
    }
    case ControlGlyph::close:
        return polyline({{6, 6}, {18, 18}}, 2.2).united(polyline({{18, 6}, {6, 18}}, 2.2));
    case ControlGlyph::qrCode: {
        QPainterPath p = finder(3, 3);
        p.addPath(finder(14, 3));
        p.addPath(finder(3, 14));
        for (const QPointF &cell : {QPointF(14, 14), QPointF(18, 14), QPointF(16, 16), QPointF(14, 18),
                                    QPointF(18, 18), QPointF(11, 3), QPointF(11, 8), QPointF(3, 11),
                                    QPointF(8, 11), QPointF(11, 11)}) {
            p.addPath(box(cell.x(), cell.y(), 2.2, 2.2));
        }
        return p;
    }
    case ControlGlyph::qrScanner: {
        QPainterPath p = polyline({{3, 8}, {3, 3}, {8, 3}}, 2.0);
        p = p.united(polyline({{16, 3}, {21, 3}, {21, 8}}, 2.0));
        p = p.united(polyline({{21, 16}, {21, 21}, {16, 21}}, 2.0));
        p = p.united(polyline({{8, 21}, {3, 21}, {3, 16}}, 2.0));
        // The four squares span 6.5 to 10.5 and 13.5 to 17.5, which keeps them symmetric about the
        // centre at 12.
        p = p.united(box(6.5, 6.5, 4, 4, 0.5)).united(box(13.5, 6.5, 4, 4, 0.5));
        p = p.united(box(6.5, 13.5, 4, 4, 0.5)).united(box(13.5, 13.5, 4, 4, 0.5));
        return p;
    }
    case ControlGlyph::swipe: {
        QPainterPath p = polyline({{3, 7}, {21, 7}}, 1.8);
        p = p.united(polyline({{6, 4}, {3, 7}, {6, 10}}, 1.8));
        p = p.united(polyline({{18, 4}, {21, 7}, {18, 10}}, 1.8));
        p = p.united(box(10, 11, 4, 10, 2));
        return p;
    }
    case ControlGlyph::arrowBack: {
        QPainterPath p = polyline({{20, 12}, {4.5, 12}}, 2.2);
        return p.united(polyline({{11, 5.5}, {4.5, 12}, {11, 18.5}}, 2.2));
    }
    }
    // Reached only by a value outside the enumerators, and gives an empty path that paints
    // nothing. The switch has no default, so compilers can warn when a new glyph lacks its case.
    return {};
}

// Paints a glyph at any size; the dialog family tints it through its alpha.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(QPainterPath path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Moving comes before scaling, so the offset stays in the painter's own units. The two
        // axes scale separately: a rectangle 48 by 24 doubles the width only.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        // Black carries no colour of its own here; only the alpha differs, with 97 of 255 being
        // about 38% for disabled. The other modes paint like the normal one.
        painter->fillPath(m_path, mode == QIcon::Disabled ? QColor(0, 0, 0, 97) : QColor(Qt::black));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap out(size);
        // A new pixmap's content is undefined until filled, and the area around the glyph must
        // stay clear.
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

QuarvIcon controlGlyph(ControlGlyph glyph) {
    // Shared by all callers without a lock, so calls belong on the GUI thread.
    static QHash<int, QIcon> cache;
    const int key = static_cast<int>(glyph);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The QIcon takes ownership of the engine, and insert() returns the new entry, so `it` is
        // valid on both paths.
        it = cache.insert(key, QIcon(new GlyphEngine(buildPath(glyph))));
    }
    return QuarvIcon(*it);
}

}  // namespace qv
