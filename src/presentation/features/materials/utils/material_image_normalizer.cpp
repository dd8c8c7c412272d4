#include "presentation/features/materials/utils/material_image_normalizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

extern "C" {
#include <libswscale/swscale.h>
}

namespace qv {

namespace {

constexpr int kFirstQuality = 60;
constexpr int kSecondQuality = 50;
constexpr int kFallbackQuality = 45;

QByteArray encodeJpeg(const QImage &image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality)) {
        return {};
    }
    return bytes;
}

// The picture as opaque RGB32: transparency laid on white, as a JPEG has none.
QImage opaque(const QImage &image) {
    if (!image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    return canvas;
}

}  // namespace

QSize materialImageBoundedSize(QSize size, int larger) {
    const int side = std::max(size.width(), size.height());
    if (side <= larger || side <= 0) {
        return size;
    }
    const auto scaled = [&](int value) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(value) * larger / side)));
    };
    return {scaled(size.width()), scaled(size.height())};
}

QImage scaleMaterialImageBicubic(const QImage &image, QSize size) {
    const QImage source = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull() || size.isEmpty()) {
        return {};
    }
    if (source.size() == size) {
        return source;
    }
    // RGB32 is 0xffRRGGBB per pixel: B, G, R, A in memory on this byte order.
    constexpr AVPixelFormat kFormat =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    SwsContext *context = sws_getContext(source.width(), source.height(), kFormat, size.width(), size.height(),
                                         kFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!context) {
        return {};
    }
    QImage target(size, QImage::Format_RGB32);
    const uint8_t *const sourcePlanes[] = {source.constBits()};
    const int sourceStrides[] = {static_cast<int>(source.bytesPerLine())};
    uint8_t *const targetPlanes[] = {target.bits()};
    const int targetStrides[] = {static_cast<int>(target.bytesPerLine())};
    const int rows = sws_scale(context, sourcePlanes, sourceStrides, 0, source.height(), targetPlanes, targetStrides);
    sws_freeContext(context);
    if (rows != size.height()) {
        return {};
    }
    return target;
}

MaterialImageResult normalizeMaterialImageBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        return {.error = MaterialImageTexts::unsupported};
    }
    const QImage flat = opaque(decoded);
    const QSize bounded = materialImageBoundedSize(flat.size(), MaterialImageLimits::kLargerSide);
    const QImage picture = scaleMaterialImageBicubic(flat, bounded);
    if (picture.isNull()) {
        return {.error = MaterialImageTexts::processing};
    }
    for (const int quality : {kFirstQuality, kSecondQuality}) {
        QByteArray jpeg = encodeJpeg(picture, quality);
        if (jpeg.isEmpty()) {
            return {.error = MaterialImageTexts::processing};
        }
        if (jpeg.size() <= MaterialImageLimits::kMaxNormalizedBytes) {
            return {.jpeg = std::move(jpeg)};
        }
    }
    const QImage smaller =
        scaleMaterialImageBicubic(picture, materialImageBoundedSize(picture.size(), MaterialImageLimits::kFallbackLargerSide));
    QByteArray jpeg = smaller.isNull() ? QByteArray() : encodeJpeg(smaller, kFallbackQuality);
    if (jpeg.isEmpty()) {
        return {.error = MaterialImageTexts::processing};
    }
    return {.jpeg = std::move(jpeg)};
}

QCoro::Task<MaterialImageResult> normalizeMaterialImage(QByteArray bytes) {
    if (bytes.size() <= MaterialImageLimits::kForegroundMaxBytes) {
        co_return normalizeMaterialImageBytes(bytes);
    }
    QFuture<MaterialImageResult> running =
        QtConcurrent::run([bytes = std::move(bytes)] { return normalizeMaterialImageBytes(bytes); });
    co_return co_await running;
}

QString normalizeMaterialImageFilename(const QString &name) {
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]*$"));
    QString base = name.trimmed();
    base.remove(lastExtension);
    base = base.trimmed();
    if (base.isEmpty()) {
        base = QStringLiteral("material");
    }
    return base + QStringLiteral(".jpg");
}

}  // namespace qv
