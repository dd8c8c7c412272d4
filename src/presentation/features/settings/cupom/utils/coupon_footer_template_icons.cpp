/*
 * Draws the two tile pictures with QPainter instead of loading image files. Each one starts from a
 * transparent pixmap sized for the screen's pixel ratio and is then painted in logical units, with
 * measures taken as fractions of the size or height so that the drawing scales.
 */
#include "presentation/features/settings/cupom/utils/coupon_footer_template_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace qv {

namespace {

QPixmap blankPixmap(int width, int height, qreal devicePixelRatio) {
    // Rounded up so a fractional ratio doesn't lose the last row or column: 33 at 1.25 is 41.25,
    // which gives 42 pixels.
    QPixmap pixmap(static_cast<int>(std::ceil(width * devicePixelRatio)),
                   static_cast<int>(std::ceil(height * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPainterPath starPath(const QPointF &centre, double outer) {
    QPainterPath path;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        // Starts straight up, as y grows downwards, and turns 36 degrees a step. Even steps land
        // on the five tips, odd ones on the notches between them.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

}  // namespace

QPixmap instagramFooterTemplateImage(int size, qreal devicePixelRatio) {
    QPixmap pixmap = blankPixmap(size, size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box(0, 0, size, size);
    QLinearGradient gradient(box.bottomLeft(), box.topRight());
    gradient.setColorAt(0.0, QColor(0xFE, 0xDA, 0x75));
    gradient.setColorAt(0.35, QColor(0xFA, 0x7E, 0x1E));
    gradient.setColorAt(0.6, QColor(0xD6, 0x29, 0x76));
    gradient.setColorAt(1.0, QColor(0x4F, 0x5B, 0xD5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, size * 0.28, size * 0.28);
    QPen pen(Qt::white, size * 0.08);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // For a size of 100 the white outline runs from 22 to 78, with the stroke of 8 centred on that
    // edge.
    const double inset = size * 0.22;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), size * 0.16, size * 0.16);
    painter.drawEllipse(box.center(), size * 0.14, size * 0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(size * 0.68, size * 0.32), size * 0.045, size * 0.045);
    return pixmap;
}

QPixmap googleMapsFooterTemplateImage(const QColor &starColour, int width, int height, qreal devicePixelRatio) {
    QPixmap pixmap = blankPixmap(width, height, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(starColour);
    // The star is placed from the left by height, the pin from the right by width. At height 40
    // the star ends near 23 and the pin takes the last 30, so a width under about 53 makes them
    // overlap.
    painter.drawPath(starPath(QPointF(height * 0.3, height * 0.5), height * 0.28));

    // The pin: a drop with a hole, in the four colours of the mark.
    const double pinWidth = height * 0.72;
    const double left = width - pinWidth - 1;
    const QPointF head(left + pinWidth / 2, height * 0.38);
    const double radius = pinWidth / 2;
    QPainterPath pin;
    pin.addEllipse(head, radius, radius);
    QPainterPath tip;
    // The base corners lie almost exactly on the circle (0.86² + 0.5² is about 0.99), so the sides
    // leave the round head without a step.
    tip.addPolygon(QPolygonF({QPointF(head.x() - radius * 0.86, head.y() + radius * 0.5),
                              QPointF(head.x() + radius * 0.86, head.y() + radius * 0.5),
                              QPointF(head.x(), height - 1.0)}));
    // United rather than added to one path, since the default odd-even fill would leave the
    // overlap of head and tip unpainted.
    pin = pin.united(tip);
    QPainterPath hole;
    hole.addEllipse(head, radius * 0.38, radius * 0.38);
    // Cut out of the shape, not painted over, so the background shows through.
    pin = pin.subtracted(hole);
    QLinearGradient colours(QPointF(left, 0), QPointF(left + pinWidth, height));
    colours.setColorAt(0.0, QColor(0x1A, 0x73, 0xE8));
    colours.setColorAt(0.4, QColor(0xEA, 0x43, 0x35));
    colours.setColorAt(0.7, QColor(0xFB, 0xBC, 0x04));
    colours.setColorAt(1.0, QColor(0x34, 0xA8, 0x53));
    painter.setBrush(colours);
    painter.drawPath(pin);
    return pixmap;
}

}  // namespace qv
