/*
 * Draws the administration's own icons as vector strokes and hands them out as QuarvIcon.
 * adminGlyph looks in a cache first and on a miss lets render paint the path that outline builds.
 * permissionGroupIcon maps icon names to these glyphs or to the shared QuarvGlyph ones. Since the
 * icons are pixmaps, a QGuiApplication must exist before the first call.
 */
#include "presentation/features/administracao/widgets/admin_glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {
namespace {

constexpr int kRenderSize = 96;

// Adds an open polyline. Each call starts a new subpath, so separate strokes are not joined; a
// closed shape has to repeat its first point at the end.
void line(QPainterPath &path, std::initializer_list<QPointF> points) {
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

// Outline of the glyph on the 24 grid, drawn with a round pen of width 2.
QPainterPath outline(AdminGlyph glyph) {
    QPainterPath p;
    switch (glyph) {
    case AdminGlyph::add:
        line(p, {{12, 5}, {12, 19}});
        line(p, {{5, 12}, {19, 12}});
        break;
    case AdminGlyph::personAdd:
        p.addEllipse(QPointF(9, 8), 3.5, 3.5);
        p.moveTo(2.5, 20);
        p.cubicTo(2.5, 15, 15.5, 15, 15.5, 20);
        line(p, {{19, 7}, {19, 13}});
        line(p, {{16, 10}, {22, 10}});
        break;
    case AdminGlyph::search:
        p.addEllipse(QPointF(10, 10), 6, 6);
        line(p, {{14.5, 14.5}, {20, 20}});
        break;
    case AdminGlyph::lock:
        p.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        p.moveTo(8, 10.5);
        p.lineTo(8, 7.5);
        // The arc begins at (8, 7.5), exactly where the line before it ended, and a negative sweep
        // runs clockwise over the top to (16, 7.5). If the rectangle moves, both legs must move
        // with it, or arcTo adds a connecting line.
        p.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        p.lineTo(16, 10.5);
        break;
    case AdminGlyph::lockReset:
        // Moves to the start of the arc first; arcTo alone would draw a line to it from the path's
        // current position. The sweep of 290 degrees leaves a gap of 70.
        p.arcMoveTo(QRectF(3, 3, 18, 18), 200);
        p.arcTo(QRectF(3, 3, 18, 18), 200, -290);
        line(p, {{3.5, 9}, {3.8, 13.5}, {7.5, 11.5}});
        p.addRoundedRect(QRectF(9, 11.5, 6, 4.5), 1, 1);
        p.moveTo(10.5, 11.5);
        p.lineTo(10.5, 10.5);
        p.arcTo(QRectF(10.5, 9, 3, 3), 180, -180);
        p.lineTo(13.5, 11.5);
        break;
    case AdminGlyph::tag:
        line(p, {{3, 3}, {11, 3}, {21, 13}, {13, 21}, {3, 11}, {3, 3}});
        p.addEllipse(QPointF(7.5, 7.5), 1.2, 1.2);
        break;
    case AdminGlyph::doneAll:
        line(p, {{2, 13}, {6.5, 17.5}, {16, 7}});
        line(p, {{11, 16}, {12.5, 17.5}, {22, 7}});
        break;
    case AdminGlyph::removeDone:
        line(p, {{3, 13}, {7.5, 17.5}, {11, 13.5}});
        line(p, {{4, 4}, {20, 20}});
        line(p, {{14, 10.5}, {17, 7}});
        break;
    case AdminGlyph::partialCheck:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
        line(p, {{8, 12}, {16, 12}});
        break;
    case AdminGlyph::people:
        p.addEllipse(QPointF(9, 8), 3.2, 3.2);
        p.moveTo(3, 19);
        p.cubicTo(3, 14, 15, 14, 15, 19);
        p.addEllipse(QPointF(16.5, 8.5), 2.5, 2.5);
        p.moveTo(16, 13.5);
        p.cubicTo(19.5, 13.5, 21.5, 15.5, 21.5, 18.5);
        break;
    case AdminGlyph::arrowBack:
        line(p, {{20, 12}, {4, 12}});
        line(p, {{11, 5}, {4, 12}, {11, 19}});
        break;
    case AdminGlyph::menu:
        line(p, {{4, 7}, {20, 7}});
        line(p, {{4, 12}, {20, 12}});
        line(p, {{4, 17}, {20, 17}});
        break;
    case AdminGlyph::grid:
        p.addRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(13, 4, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(4, 13, 7, 7), 1.5, 1.5);
        p.addRoundedRect(QRectF(13, 13, 7, 7), 1.5, 1.5);
        break;
    case AdminGlyph::shield:
        // The outline runs down the right side, through two mirrored curves that meet at (12, 21),
        // and back up the left. The last call starts a new subpath at the point the curve reached,
        // and the round caps hide the joint.
        line(p, {{12, 3}, {19.5, 6}, {19.5, 11}});
        p.cubicTo(19.5, 16, 16, 19.5, 12, 21);
        p.cubicTo(8, 19.5, 4.5, 16, 4.5, 11);
        line(p, {{4.5, 11}, {4.5, 6}, {12, 3}});
        break;
    }
    // A value without a case above yields an empty path and so a fully transparent icon.
    return p;
}

QIcon render(AdminGlyph glyph) {
    QPixmap pixmap(kRenderSize, kRenderSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24 grid onto the pixmap with a factor of 96 / 24 = 4: the point (12, 5) lands on
    // pixel (48, 20), and the pen of width 2 becomes 8 pixels thick.
    painter.scale(kRenderSize / 24.0, kRenderSize / 24.0);
    QPen pen(Qt::black, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(glyph));
    // Painting has to be finished before the pixmap is passed on, as it is still in use by the
    // painter until then.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

// Each glyph is painted once, on first use, and kept for the life of the program under its enum
// value.
QuarvIcon adminGlyph(AdminGlyph glyph) {
    static QHash<int, QuarvIcon> cache;
    const int key = static_cast<int>(glyph);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.insert(key, QuarvIcon(render(glyph)));
    }
    return it.value();
}

QuarvIcon permissionGroupIcon(const QString &iconName) {
    static const QHash<QString, QuarvIcon> known = {
        {QStringLiteral("menu"), adminGlyph(AdminGlyph::menu)},
        {QStringLiteral("shopping_cart_outlined"), QuarvIcon(QuarvGlyph::shoppingCart)},
        {QStringLiteral("sell_outlined"), adminGlyph(AdminGlyph::tag)},
        {QStringLiteral("point_of_sale_outlined"), QuarvIcon(QuarvGlyph::pointOfSale)},
        {QStringLiteral("people_outline"), adminGlyph(AdminGlyph::people)},
        {QStringLiteral("badge_outlined"), QuarvIcon(QuarvGlyph::badge)},
        {QStringLiteral("scale_outlined"), QuarvIcon(QuarvGlyph::scale)},
        {QStringLiteral("admin_panel_settings_outlined"), adminGlyph(AdminGlyph::shield)},
    };
    // The match is exact and case-sensitive; an empty or unknown name gets the grid icon.
    return known.value(iconName, adminGlyph(AdminGlyph::grid));
}

}  // namespace qv
