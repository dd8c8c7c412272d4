/*
 * Paints card frames and rounded corner masks by drawing each look once into a pixmap and copying
 * that pixmap on later paints. Both paint functions build a text key, look it up in the
 * application-wide QPixmapCache, render on a miss and hand the pixmap to drawInBands. The cache
 * may drop entries at will, so a miss is normal at any time.
 */
#include "presentation/widgets/paint/card_frame.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

namespace qv {

namespace {

void drawFrame(QPainter *painter, const QRectF &card, const CardFrameLook &look) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath frame;
    // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres: for a card 100
    // wide the path runs from 0.5 to 99.5 and the stroke fills the first and last column exactly,
    // without smearing over two.
    frame.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
    painter->fillPath(frame, look.fill);
    painter->setPen(QPen(look.outline, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(frame);
    if (look.focusRing) {
        painter->setPen(QPen(*look.focusRing, 2));
        painter->drawPath(frame);
    }
}

// The key must carry everything drawFrame depends on; a new field of the look that is left out
// would bring back a pixmap drawn for another look. No ring is written as 0, which equals a fully
// transparent ring and so looks the same.
QString frameKey(const QSize &size, qreal ratio, const CardFrameLook &look) {
    return QStringLiteral("qv-card-frame:%1x%2@%3:%4:%5:%6:%7")
        .arg(size.width())
        .arg(size.height())
        .arg(ratio)
        .arg(look.radius)
        .arg(look.fill.rgba(), 0, 16)
        .arg(look.outline.rgba(), 0, 16)
        .arg(look.focusRing ? look.focusRing->rgba() : 0, 0, 16);
}

bool drawsPixelAligned(const QPainter *painter) {
    return painter->transform().type() <= QTransform::TxTranslate;
}

// Draws the pixmap in bands of at most 64 rows: the raster engine hands the
// blend of a taller one to its worker threads and waits for them, which on a
// busy machine costs more than the blend itself.
void drawInBands(QPainter *painter, const QPoint &at, const QPixmap &pixmap) {
    constexpr int kBand = 64;
    const qreal ratio = pixmap.devicePixelRatio();
    const int height = pixmap.height();
    // A pixmap 150 rows high goes out as bands of 64, 64 and 22. Source rows are device pixels
    // while the target is logical, hence the division: at ratio 2 the second band starts 32 units
    // down.
    for (int top = 0; top < height; top += kBand) {
        const int rows = std::min(kBand, height - top);
        painter->drawPixmap(QPointF(at.x(), at.y() + top / ratio), pixmap, QRectF(0, top, pixmap.width(), rows));
    }
}

}  // namespace

void paintRoundedCorners(QPainter *painter, const QRect &rect, int radius, const QColor &around) {
    if (rect.isEmpty()) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("qv-rounded-corners:%1x%2@%3:%4:%5")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(ratio)
                            .arg(radius)
                            .arg(around.rgba(), 0, 16);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(around);
        QPainter onPixmap(&pixmap);
        onPixmap.setRenderHint(QPainter::Antialiasing, true);
        // Clear mode erases the rounded rectangle from the filled square, so the corners keep the
        // colour and the antialiased edge keeps part of it. The black brush only supplies
        // coverage.
        onPixmap.setCompositionMode(QPainter::CompositionMode_Clear);
        onPixmap.setPen(Qt::NoPen);
        onPixmap.setBrush(Qt::black);
        onPixmap.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())), radius, radius);
        onPixmap.end();
        QPixmapCache::insert(key, pixmap);
    }
    drawInBands(painter, rect.topLeft(), pixmap);
}

void paintCardFrame(QPainter *painter, const QRect &card, const CardFrameLook &look) {
    if (card.isEmpty()) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // A painter turned or scaled draws the frame itself: a pixmap would blur.
    if (!drawsPixelAligned(painter)) {
        painter->save();
        drawFrame(painter, card, look);
        painter->restore();
        return;
    }
    // The position is not in the key, so cards of equal size and look share one pixmap.
    const QString key = frameKey(card.size(), ratio, look);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(card.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        drawFrame(&onPixmap, QRectF(QPointF(0, 0), QSizeF(card.size())), look);
        onPixmap.end();
        QPixmapCache::insert(key, pixmap);
    }
    drawInBands(painter, card.topLeft(), pixmap);
}

}  // namespace qv
