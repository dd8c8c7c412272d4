/*
 * Checks logo files and turns them into a square PNG of side kCouponLogoBoxSide, with the picture
 * centred on white. Normalising decodes the bytes, scales them by area averaging with the
 * proportions kept, paints the result on an opaque canvas and encodes that. The work uses QImage,
 * which may be used outside the GUI thread, so the background variant can run the same function on
 * a pool thread.
 */
#include "presentation/features/settings/cupom/utils/coupon_logo_normalizer.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QImage decodeCouponLogo(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so width and height below are those of the
    // upright picture.
    reader.setAutoTransform(true);
    return reader.read();
}

// Area averaging: each target pixel is the mean of the source area it
// covers, with partial pixels weighted by their share.
QImage areaAveraged(const QImage &source, int width, int height) {
    // Non-premultiplied, because the loop multiplies by alpha itself.
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(width, height, QImage::Format_ARGB32);
    const double sx = static_cast<double>(src.width()) / width;
    const double sy = static_cast<double>(src.height()) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy;
        const double y1 = std::min<double>(src.height(), (y + 1) * sy);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx;
            const double x1 = std::min<double>(src.width(), (x + 1) * sx);
            double r = 0, g = 0, b = 0, a = 0, weight = 0;
            for (int py = static_cast<int>(y0); py < std::ceil(y1); ++py) {
                // The share of this source row inside the target pixel. Shrinking 3 rows to 2
                // makes the first target cover 0 to 1.5: row 0 weighs 1 and row 1 weighs 0.5.
                const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                const auto *row = reinterpret_cast<const QRgb *>(src.constScanLine(py));
                for (int px = static_cast<int>(x0); px < std::ceil(x1); ++px) {
                    const double w = wy * (std::min<double>(px + 1, x1) - std::max<double>(px, x0));
                    if (w <= 0) {
                        continue;
                    }
                    const QRgb pixel = row[px];
                    const double alpha = qAlpha(pixel) / 255.0;
                    // Colour counts by its opacity, so the hidden colour of transparent pixels
                    // doesn't bleed in. Opaque red averaged with an equal transparent area stays
                    // 255 red, with alpha 128.
                    r += qRed(pixel) * alpha * w;
                    g += qGreen(pixel) * alpha * w;
                    b += qBlue(pixel) * alpha * w;
                    a += alpha * w;
                    weight += w;
                }
            }
            // Nothing visible was covered; dividing by a below would be a division by zero.
            if (weight <= 0 || a <= 0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const auto channel = [&](double value) { return std::clamp(static_cast<int>(std::lround(value / a)), 0, 255); };
            line[x] = qRgba(channel(r), channel(g), channel(b),
                            std::clamp(static_cast<int>(std::lround(a / weight * 255)), 0, 255));
        }
    }
    return out;
}

}  // namespace

bool isDecodableCouponLogo(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Looks at the format and the stated size without decoding the pixels, so a damaged file can
    // pass here and still give nullopt later.
    return reader.canRead() && reader.size().isValid();
}

std::optional<QByteArray> normalizeLogoForEscPosBox(const QByteArray &bytes) {
    const QImage picture = decodeCouponLogo(bytes);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        return std::nullopt;
    }
    // The smaller ratio makes the longer side fill the box; small pictures are enlarged too. A
    // picture twice as wide as high becomes full width and half height.
    const double scale = std::min(static_cast<double>(kCouponLogoBoxSide) / picture.width(),
                                  static_cast<double>(kCouponLogoBoxSide) / picture.height());
    // The lower bound keeps a very thin picture from rounding to zero pixels.
    const int width = std::clamp(static_cast<int>(std::lround(picture.width() * scale)), 1, kCouponLogoBoxSide);
    const int height = std::clamp(static_cast<int>(std::lround(picture.height() * scale)), 1, kCouponLogoBoxSide);
    const QImage scaled = areaAveraged(picture, width, height);

    QImage canvas(kCouponLogoBoxSide, kCouponLogoBoxSide, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is saved.
        QPainter painter(&canvas);
        const int left = static_cast<int>(std::lround((kCouponLogoBoxSide - width) / 2.0));
        const int top = static_cast<int>(std::lround((kCouponLogoBoxSide - height) / 2.0));
        painter.drawImage(QPoint(left, top), scaled);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!canvas.save(&out, "PNG")) {
        return std::nullopt;
    }
    return QByteArray(png.constData(), png.size());
}

// Takes the bytes by value, so they outlive the caller's buffer while the task is suspended.
QCoro::Task<std::optional<QByteArray>> normalizeLogoForEscPosBoxInBackground(QByteArray bytes) {
    QFuture<std::optional<QByteArray>> running =
        QtConcurrent::run([bytes = std::move(bytes)] { return normalizeLogoForEscPosBox(bytes); });
    co_return co_await running;
}

}  // namespace qv
