/*
 * Prints a receipt footer as text lines and, for a template, a raster graphic under them. The
 * entry coroutine derives the template and the split from the footer text, sends the text through
 * writeText, then a blank line, then the graphic through writeBytes. Icon bytes come from the
 * loader held in the application's root scope or, when that is empty, from the packaged resources.
 * Finished rasters stay in a mutex-guarded cache shared by the whole process, so a repeated footer
 * can skip the drawing.
 */
#include "utils/receipts/coupon_footer_escpos.h"

#include "core/state/app_scope.h"
#include "utils/images/packaged_assets.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_shared.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

// The loader is looked up again at each asset read, so a replacement takes effect from the next
// footer.
struct CouponFooterAssets {
    std::function<std::optional<QByteArray>(const QString &asset)> loader;
};

std::optional<QByteArray> readPackagedAsset(const QString &asset) {
    return readPackagedResource(QStringLiteral(":/") + asset);
}

int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

void writeFooterTextLines(const QString &text, int width, const EscPosWriteText &writeText) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    const QString domain = couponProductDomain();
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            // A blank line inside the text is kept as vertical space; the wrapper would return no
            // pieces for it and the gap would vanish.
            writeText(QString(), EscPosTextStyle{});
            continue;
        }
        // Decided on the whole line before wrapping, so every piece of it is bold even when the
        // wrap splits the domain. The empty check matters because contains() is true for an empty
        // text and would turn every line bold.
        const bool bold = !domain.isEmpty() && line.toLower().contains(domain);
        for (const QString &piece : wrapCouponTextLines(line, width)) {
            EscPosTextStyle style;
            style.align = 1;
            style.bold = bold;
            writeText(piece, style);
        }
    }
}

void writeSloganAndCustomFooterText(const QString &custom, const QString &leading, int width,
                                    const EscPosWriteText &writeText) {
    // The dashed line and the blank line after it separate two parts, so they are written only
    // when there is a leading part.
    if (!leading.trimmed().isEmpty()) {
        writeFooterTextLines(leading, width, writeText);
        EscPosTextStyle centred;
        centred.align = 1;
        writeText(coupon_footer_detail::dashedLine(width), centred);
        writeText(QString(), EscPosTextStyle{});
    }
    writeFooterTextLines(custom, width, writeText);
}

// A loader that throws counts as a missing asset, so the cache key is still built, with no icon
// bytes in it.
std::optional<QByteArray> footerAssetBytes(const QString &asset) {
    const auto &loader = AppScope::root().get<CouponFooterAssets>().loader;
    try {
        return loader ? loader(asset) : readPackagedAsset(asset);
    } catch (...) {
        return std::nullopt;
    }
}

// The footer graphics, drawn once per process for each paper and icon: the
// key holds the icon's bytes, so another icon draws anew.
QByteArray cachedFooterRaster(const QString &asset, CouponFormat format, const std::function<QByteArray()> &draw) {
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> rasters;
    QByteArray key = (asset + u'|' + couponFormatName(format)).toUtf8();
    // The zero byte ends the name part, so it cannot run into the icon's bytes. A missing icon
    // gets a key of its own, so a raster drawn without it is not reused once the icon loads.
    key.append('\0').append(footerAssetBytes(asset).value_or(QByteArray()));
    {
        QMutexLocker lock(&mutex);
        if (const auto found = rasters.constFind(key); found != rasters.cend()) {
            return *found;
        }
    }
    // Drawn with the mutex released, so a slow drawing does not hold up other threads. Two threads
    // that miss the same key may both draw, and the later insert replaces the earlier one. An
    // exception from draw() leaves the cache unchanged.
    const QByteArray raster = draw();
    QMutexLocker lock(&mutex);
    // Keeps at most 16 rasters by dropping all of them before the next insert; they are redrawn
    // when needed.
    if (rasters.size() >= 16) {
        rasters.clear();
    }
    rasters.insert(key, raster);
    return raster;
}

void appendInstagramFooter(CouponFormat format, const EscPosWriteBytes &writeBytes) {
    const QByteArray raster = cachedFooterRaster(kCouponFooterInstagramAsset, format, [format] {
        const int paper = coupon_footer_detail::paperDots(format);
        const std::optional<QImage> icon =
            coupon_footer_detail::loadAssetRaster(kCouponFooterInstagramAsset, roundHalfAway(0.55 * paper), 0);
        return icon ? escPosRasterImageBytes(coupon_footer_detail::centerOnPaper(*icon, format), 0, false)
                    : QByteArray();
    });
    // Without the icon this template has nothing to draw, so the line feed is left out too.
    if (raster.isEmpty()) {
        return;
    }
    writeBytes(raster);
    writeBytes(QByteArray("\n"));
}

void appendGoogleMapsFooter(CouponFormat format, const EscPosWriteBytes &writeBytes) {
    // No empty check as for Instagram: the stars are drawn in code, so there is an image even when
    // the icon is missing.
    writeBytes(cachedFooterRaster(kCouponFooterGoogleMapsAsset, format, [format] {
        return escPosRasterImageBytes(coupon_footer_detail::googleMapsFooterImage(format), 0, false);
    }));
    writeBytes(QByteArray("\n"));
}

}  // namespace

void setCouponFooterAssetLoader(std::function<std::optional<QByteArray>(const QString &asset)> loader) {
    // The raster cache needs no clearing here: its keys hold the icon's bytes, so different images
    // from the new loader miss the old entries.
    AppScope::root().get<CouponFooterAssets>().loader = std::move(loader);
}

QStringList wrapCouponTextLines(const QString &text, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    if (width < 1) {
        return {trimmed};
    }
    return wrapCouponText(trimmed, width);
}

// The parameters are taken by value so that they live in the coroutine's frame and not in the
// caller's temporaries.
QCoro::Task<> appendCouponFooterEscPosBlock(QString footer, CouponFormat format, int width,
                                            EscPosWriteBytes writeBytes, EscPosWriteText writeText) {
    const QString trimmed = footer.trimmed();
    if (trimmed.isEmpty()) {
        co_return;
    }
    const CouponFooterTemplateKind kind = CouponFooterTemplates::detectKind(trimmed);
    const auto [leading, custom] = CouponFooterTemplates::splitSloganAndCustom(trimmed);
    if (!custom.isEmpty()) {
        writeSloganAndCustomFooterText(custom, leading, width, writeText);
    } else {
        // With no custom part the whole footer is printed, less its blank and star lines; a footer
        // of stars alone prints no text.
        const QString printable = CouponFooterTemplates::textForEscPosPrint(trimmed);
        if (!printable.isEmpty()) {
            writeFooterTextLines(printable, width, writeText);
        }
    }
    if (kind == CouponFooterTemplateKind::plain) {
        co_return;
    }
    writeText(QString(), EscPosTextStyle{});
    // Only the graphic is guarded: an exception from the text written above reaches whoever awaits
    // the task.
    try {
        if (kind == CouponFooterTemplateKind::googleMaps) {
            appendGoogleMapsFooter(format, writeBytes);
        } else {
            appendInstagramFooter(format, writeBytes);
        }
    } catch (...) {
        // A graphic that cannot be drawn is left out of the receipt.
    }
}

namespace coupon_footer_detail {

int paperDots(CouponFormat format) { return format == CouponFormat::mm58 ? kEscPosDotsMm58 : kEscPosDotsDefault; }

QString dashedLine(int width) { return width < 1 ? QStringLiteral("-") : QString(width, u'-'); }

std::optional<QImage> loadAssetRaster(const QString &asset, int maxWidth, int maxHeight) {
    const auto &loader = AppScope::root().get<CouponFooterAssets>().loader;
    std::optional<QByteArray> bytes;
    try {
        bytes = loader ? loader(asset) : readPackagedAsset(asset);
    } catch (...) {
        return std::nullopt;
    }
    if (!bytes || bytes->isEmpty()) {
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(*bytes) || image.isNull()) {
        return std::nullopt;
    }
    // The width wins when both limits are above 0, and with both at 0 the image keeps its size.
    // Despite the parameter names, a smaller image is enlarged to the limit.
    if (maxWidth > 0) {
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    } else if (maxHeight > 0) {
        image = image.scaledToHeight(maxHeight, Qt::SmoothTransformation);
    }
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

QImage centerOnPaper(const QImage &image, CouponFormat format) {
    const int paper = paperDots(format);
    if (image.width() >= paper) {
        return image;
    }
    // The white canvas also serves as the ground for transparent pixels of the image.
    QImage canvas(paper, image.height(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage((paper - image.width()) / 2, 0, image);
    return canvas;
}

// Ten points 36 degrees apart, outer and inner radius in turn. The quarter turn subtracted puts
// the first one at (cx, cy - outer), the top tip, as y grows downwards.
QVector<QPointF> starVertices(double cx, double cy, double outer, double inner) {
    QVector<QPointF> points;
    points.reserve(10);
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = i * M_PI / 5 - M_PI / 2;
        points.append(QPointF(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
    }
    return points;
}

// Even-odd test: each edge crossed to the right of the point flips the result, so an odd number of
// crossings means inside. j trails i by one and starts at the last vertex, which closes the
// outline.
bool pointInPolygon(const QVector<QPointF> &points, double x, double y) {
    bool inside = false;
    for (qsizetype i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const double xi = points[i].x();
        const double yi = points[i].y();
        const double xj = points[j].x();
        const double yj = points[j].y();
        // Strict on one side only, so a vertex exactly at height y is not counted twice where two
        // edges pass through it. Horizontal edges fail the test and never reach the division.
        if ((yi > y) != (yj > y)) {
            const double crossing = (xj - xi) * (y - yi) / ((yj - yi) + 0.00001) + xi;
            if (x < crossing) {
                inside = !inside;
            }
        }
    }
    return inside;
}

QImage buildStarBitmap(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double outer = 0.46 * size;
    const QVector<QPointF> polygon = starVertices(size / 2.0, size / 2.0, outer, 0.42 * outer);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (pointInPolygon(polygon, x, y)) {
                image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    return image;
}

QImage buildFiveStarsRow(int gap, int size) {
    QImage row(5 * size + 4 * gap, size, QImage::Format_RGB32);
    row.fill(Qt::white);
    const QImage star = buildStarBitmap(size);
    QPainter painter(&row);
    for (int i = 0; i < 5; ++i) {
        painter.drawImage((size + gap) * i, 0, star);
    }
    return row;
}

// Sizes the row at a nominal height first, then scales all of it to 92% of the paper width. On
// mm58 the height 52 gives stars of 48, star gaps of 5 and an icon gap of 6, so the stars take 5 *
// 48 + 4 * 5 = 260; with an icon 52 wide the row is 318 and the scale is target / 318.
QImage googleMapsFooterImage(CouponFormat format) {
    const int paper = paperDots(format);
    const int target = roundHalfAway(0.92 * paper);
    const int baseHeight = format == CouponFormat::mm58 ? 52 : 72;
    const int starSize = roundHalfAway(0.92 * baseHeight);
    const int starGap = std::max(2, roundHalfAway(0.1 * starSize));
    const int iconGap = std::max(6, roundHalfAway(0.12 * baseHeight));

    // Loaded only to learn the icon's width at the nominal height. The icon is loaded again below
    // at its final height, so it is resampled once from the source and not twice.
    const std::optional<QImage> probe = loadAssetRaster(kCouponFooterGoogleMapsAsset, 0, baseHeight);
    // A missing icon still counts as half the height, so the scale stays defined and the stars do
    // not grow to fill the whole target width.
    const int iconWidth = probe ? probe->width() : baseHeight / 2;
    const int rowWidth = 5 * starSize + 4 * starGap;
    const double scale = static_cast<double>(target) / (rowWidth + iconGap + iconWidth);

    const std::optional<QImage> icon =
        loadAssetRaster(kCouponFooterGoogleMapsAsset, 0, roundHalfAway(baseHeight * scale));
    const QImage stars =
        buildFiveStarsRow(starGap, starSize).scaledToWidth(roundHalfAway(rowWidth * scale), Qt::SmoothTransformation);
    const int scaledGap = roundHalfAway(iconGap * scale);

    QImage composed = stars;
    if (icon) {
        const int height = std::max(stars.height(), icon->height());
        composed = QImage(stars.width() + scaledGap + icon->width(), height, QImage::Format_RGB32);
        composed.fill(Qt::white);
        QPainter painter(&composed);
        // Both images stand on the bottom edge, since rounding and the icon's shape can give them
        // different heights.
        painter.drawImage(0, height - stars.height(), stars);
        painter.drawImage(stars.width() + scaledGap, height - icon->height(), *icon);
    }
    return centerOnPaper(composed, format);
}

}  // namespace coupon_footer_detail

}  // namespace qv
