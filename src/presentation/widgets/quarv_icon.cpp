/*
 * Draws icons that are either a built-in glyph or a QIcon, optionally tinted. Glyphs are composed
 * once from simple shapes on a 24-unit grid, cached as filled paths and scaled to the target
 * rectangle when painted. A QIcon goes through a pixmap instead, where the tint is applied.
 * Pixmaps of glyphs are made by the same painting code, and toQIcon() bundles two such pixmaps, so
 * all outputs share one drawing.
 */
#include "presentation/widgets/quarv_icon.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

namespace qv {
namespace {

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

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
    // addPolygon() leaves the outline open, so it is closed here for later stroking and path
    // operations.
    p.closeSubpath();
    return p;
}

// A polyline turned into a filled outline of the given width.
QPainterPath stroke(std::initializer_list<QPointF> points, qreal width = 2.0) {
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
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Glyphs are painted with fillPath() alone, so lines must become areas. simplified() merges
    // the overlaps, which the default odd-even fill would otherwise leave as holes.
    return stroker.createStroke(line).simplified();
}

QPainterPath strokePath(const QPainterPath &path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// A bold character centred on (cx, cy) with the given height.
QPainterPath character(const QString &text, qreal cx, qreal cy, qreal height) {
    QFont font;
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath p;
    p.addText(0, 0, font, text);
    const QRectF box = p.boundingRect();
    // A font that yields no outline for the text gives an empty box, and the division below would
    // be by zero.
    if (box.isEmpty()) {
        return p;
    }
    // The real outline is measured rather than the font's line height, so the visible character
    // gets the height asked for: an outline 70 high scaled to 11 uses a factor of about 0.157.
    const qreal scale = height / box.height();
    // The steps apply to the path in reverse order: its centre moves to the origin, it is scaled
    // there, and then it moves to (cx, cy).
    QTransform t;
    t.translate(cx, cy);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(p);
}

QPainterPath exclamation(qreal cx, qreal top, qreal bottom) {
    // The bar ends 3.2 above bottom and the dot starts 2.35 above it, which leaves a gap of 0.85.
    // For top 6.5 and bottom 17.6 the bar runs to 14.4 and the dot from 15.25 to 17.75.
    QPainterPath p = rect(cx - 1.1, top, 2.2, bottom - top - 3.2, 1.0);
    p.addPath(circle(cx, bottom - 1.1, 1.25));
    return p;
}

// Symbols inside a shape are subtracted, so they are real holes that show the background, and one
// colour is enough for the whole glyph. Parts that overlap must be joined with united(), because
// under the odd-even fill addPath() would turn the overlap into a hole; addPath() is used for
// parts that stay apart.
QPainterPath buildGlyph(QuarvGlyph glyph) {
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
        // The stroke with round joins, united with the triangle itself, rounds the corners and
        // grows the shape by 0.8 on each side.
        QPainterPath tri = strokePath(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}), 1.6);
        tri = tri.united(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}));
        return tri.subtracted(exclamation(12, 9, 18.6));
    }
    case QuarvGlyph::error:
        return circle(12, 12, 10).subtracted(exclamation(12, 6.5, 17.6));
    case QuarvGlyph::priceChange:
        return rect(2, 4, 20, 16, 2.5).subtracted(character(QStringLiteral("$"), 12, 12, 12));
    case QuarvGlyph::print: {
        QPainterPath body = rect(2, 8, 20, 9.5, 2).subtracted(rect(6, 13, 12, 9));
        // The sheet's lower edge at y = 7 stays clear of the body's top at 8, so addPath() is
        // enough here.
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
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Eight keys are cut out as holes, from (5, 13.8) for the first to (16.4, 17.4)
                // for the last.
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
            // The arc starts at the right end of the rim, where the line has just arrived, and the
            // sweep of -180 goes clockwise below it to the left end. The bowl's lowest point is y
            // = 16.5, half the ellipse's height of 6 under the rim.
            bowl.arcTo(QRectF(cx - 4, 10.5, 8, 6), 0, -180);
            bowl.closeSubpath();
            p = p.united(bowl);
        }
        return p;
    }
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
        // Both ends of the curve lie at y = 18.6, so closing it gives a flat base.
        shoulders.cubicTo(4.6, 15.0, 11.4, 15.0, 11.8, 18.6);
        shoulders.closeSubpath();
        card = card.subtracted(shoulders);
        card = card.subtracted(rect(13.5, 11, 6, 1.7, 0.8));
        card = card.subtracted(rect(13.5, 14.6, 4.5, 1.7, 0.8));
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
        QPainterPath p = polygon({{3, 21}, {3.6, 16.6}, {14.8, 5.4}, {18.6, 9.2}, {7.4, 20.4}});
        return p.united(polygon({{16.2, 4.0}, {17.6, 2.6}, {21.4, 6.4}, {20.0, 7.8}}));
    }
    }
    // Reached only by a value that matches none of the cases; filling the empty path draws
    // nothing.
    return {};
}

}  // namespace

// A glyph is built on its first request and kept, so the costly path operations in buildGlyph()
// aren't repeated at each paint.
const QPainterPath &quarvGlyphPath(QuarvGlyph glyph) {
    static QHash<int, QPainterPath> cache;
    const int key = static_cast<int>(glyph);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.insert(key, buildGlyph(glyph));
    }
    return *it;
}

QuarvIcon::QuarvIcon(QuarvGlyph glyph) : m_glyph(glyph) {}

// With this constructor m_glyph stays unset, which is how the other methods tell an image from a
// glyph.
QuarvIcon::QuarvIcon(QIcon icon, bool tinted) : m_icon(std::move(icon)), m_tinted(tinted) {}

void QuarvIcon::paint(QPainter *painter, const QRectF &rect, const QColor &color) const {
    if (isNull() || rect.isEmpty()) {
        return;
    }
    if (m_glyph) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the 24-unit grid onto the rectangle, each axis by itself: 48 × 24 stretches a glyph
        // to double width. The translation comes first so that it isn't scaled.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        painter->fillPath(quarvGlyphPath(*m_glyph), color);
        painter->restore();
        return;
    }
    // The target device's ratio is used so that an image is rendered at the device's own
    // resolution; without a device it counts as 1.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = qMax(1, qRound(qMin(rect.width(), rect.height())));
    painter->drawPixmap(rect.toRect(), pixmap(side, color, dpr));
}

QPixmap QuarvIcon::pixmap(int size, const QColor &color, qreal devicePixelRatio) const {
    // The size is in logical pixels: 16 at a ratio of 2 gives 32 device pixels. At least one pixel
    // is kept, as a pixmap of size 0 would be null.
    const int device = qMax(1, qRound(size * devicePixelRatio));
    QPixmap out;
    if (m_glyph) {
        out = QPixmap(device, device);
        out.fill(Qt::transparent);
        QPainter p(&out);
        // This can't recurse endlessly: paint() fills a glyph's path directly and calls pixmap()
        // only for images.
        QuarvIcon(*m_glyph).paint(&p, QRectF(0, 0, device, device), color);
    } else if (!m_icon.isNull()) {
        out = m_icon.pixmap(QSize(device, device));
        if (m_tinted && !out.isNull()) {
            QPainter p(&out);
            // SourceIn keeps the image's alpha and replaces its colour, so soft edges stay soft in
            // the new colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(out.rect(), color);
        }
    }
    // Set last, because the drawing above counts in device pixels; a ratio set earlier would scale
    // the painter's coordinates as well. Both painters have ended with their blocks by now.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QIcon QuarvIcon::toQIcon(int size, const QColor &color) const {
    if (isNull()) {
        return {};
    }
    QIcon icon;
    // For size 16 this stores pixmaps of 16 and 32 device pixels, for normal and double-density
    // screens. The colour is fixed in them, so another colour needs a new QIcon.
    icon.addPixmap(pixmap(size, color, 1.0));
    icon.addPixmap(pixmap(size, color, 2.0));
    return icon;
}

bool QuarvIcon::operator==(const QuarvIcon &other) const {
    if (m_glyph || other.m_glyph) {
        // A glyph never equals an image, since one side is then unset.
        return m_glyph == other.m_glyph;
    }
    // The cache key identifies shared icon data, not its look: copies of one QIcon compare equal,
    // while two icons loaded separately from the same picture don't.
    return m_icon.cacheKey() == other.m_icon.cacheKey() && m_tinted == other.m_tinted;
}

}  // namespace qv
