/*
 * Decodes images at about the pixel width they are shown at, to save memory, and paints them into
 * a box. A logical size and the screen's pixel ratio give a cache width, which decodeImageAtWidth
 * uses as an upper limit. Images from memory are decoded on the calling thread; those from the
 * network are fetched first and decoded on a worker thread. The resulting DecodedImage carries its
 * fit and filter quality to paintDecodedImage.
 */
#include "utils/images/decoded_image.h"

#include "core/http/http_client.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qv {
namespace {

// The limits are applied before rounding, so infinite or huge values never reach the integer
// conversion. The upper limit comes last and wins when the two cross: minPx 48 with maxPx 40 gives
// 40.
int clampRounded(double value, int minPx, int maxPx) {
    if (std::isnan(value)) {
        return minPx;
    }
    value = std::max(value, static_cast<double>(minPx));
    value = std::min(value, static_cast<double>(maxPx));
    return static_cast<int>(std::lround(value));
}

}  // namespace

ImageDecodeContext ImageDecodeContext::fromWindow(const QWindow *window) {
    ImageDecodeContext context;
    // Without a window the ratio stays 1.0 and the viewport size invalid, for which
    // decodedImageCacheForViewport answers its minimum of 320.
    if (window) {
        context.devicePixelRatio = window->devicePixelRatio();
        context.viewportSize = window->size();
    }
    return context;
}

int decodedImageCachePx(double logicalSize, double pixelRatio, int maxPx, int minPx) {
    return clampRounded(logicalSize * pixelRatio, minPx, maxPx);
}

int decodedImageCacheForSize(const ImageDecodeContext &context, double logicalSize, int maxPx) {
    return decodedImageCachePx(logicalSize, context.devicePixelRatio, maxPx);
}

int decodedImageCacheForViewport(const ImageDecodeContext &context) {
    const double shorter = std::min(context.viewportSize.width(), context.viewportSize.height());
    const double longer = std::max(context.viewportSize.width(), context.viewportSize.height());
    // A nearly square window uses its longer side, an elongated one its shorter. At ratio 1, 1000
    // by 800 gives 1000 because 800 exceeds 600, while 1000 by 500 gives 500.
    const double side = shorter > longer * 0.6 ? longer : shorter;
    return clampRounded(side * context.devicePixelRatio, 320, 2048);
}

int decodedImageCacheWidth(const ImageDecodeContext &context, const DecodedImageOptions &options) {
    const double logical = options.width.value_or(options.height.value_or(96.0));
    return decodedImageCacheForSize(context, logical, options.maxCachePx);
}

QImage decodeImageAtWidth(const QByteArray &bytes, int width) {
    if (bytes.isEmpty()) {
        return {};
    }
    // The buffer is declared before the reader, which keeps a pointer to it, and so outlives it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // This is the stored size, before the orientation tag is applied. For an image turned by 90
    // degrees its width is the final height, so the early scaling below is skipped and the scaling
    // after the read handles it.
    QSize size = reader.size();
    // Readers that decode at a smaller size do so for far less memory.
    if (size.isValid() && width > 0 && size.width() > width && !(reader.transformation() & QImageIOHandler::TransformationRotate90)) {
        // A 4000 by 3000 image at width 800 is read as 800 by 600. The minimum of 1 keeps a very
        // flat image from rounding to height 0.
        reader.setScaledSize(QSize(width, std::max(1, static_cast<int>(std::lround(
                                                     static_cast<double>(size.height()) * width / size.width())))));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    // Catches what was not reduced during the read: turned images and formats whose size is
    // unknown beforehand.
    if (width > 0 && image.width() > width) {
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    }
    return image;
}

DecodedImage decodedMemoryImage(const QByteArray &bytes, const ImageDecodeContext &context,
                                DecodedImageOptions options) {
    DecodedImage out;
    out.cacheWidth = decodedImageCacheWidth(context, options);
    out.fit = options.fit;
    out.width = options.width;
    out.height = options.height;
    out.filterQuality = options.filterQuality;
    out.image = decodeImageAtWidth(bytes, out.cacheWidth);
    return out;
}

QCoro::Task<DecodedImage> decodedNetworkImage(QUrl url, ImageDecodeContext context, int maxCachePx,
                                              DecodedImageOptions options) {
    HttpClientOptions clientOptions;
    clientOptions.connectTimeout = std::chrono::seconds(15);
    clientOptions.receiveTimeout = std::chrono::seconds(30);
    HttpClient client(clientOptions);
    // Awaiting here keeps the local client alive until the download and decoding are done.
    DecodedImage image = co_await decodedNetworkImage(client, std::move(url), context, maxCachePx, std::move(options));
    co_return image;
}

QCoro::Task<DecodedImage> decodedNetworkImage(HttpClient client, QUrl url, ImageDecodeContext context,
                                              int maxCachePx, DecodedImageOptions options) {
    // The parameter replaces the limit in the options, and the filter quality is set to low
    // whatever the caller chose.
    options.maxCachePx = maxCachePx;
    options.filterQuality = ImageFilterQuality::low;
    // The layout fields are filled before any early return, so a failed load still tells the view
    // its size and fit.
    DecodedImage out;
    out.cacheWidth = decodedImageCacheWidth(context, options);
    out.fit = options.fit;
    out.width = options.width;
    out.height = options.height;
    out.filterQuality = options.filterQuality;

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        co_return out;
    }
    QByteArray bytes;
    try {
        HttpRequest request;
        request.path = url.toString(QUrl::FullyEncoded);
        request.responseType = ResponseType::Bytes;
        QCoro::Task<HttpResponse> fetching = client.fetch(std::move(request));
        HttpResponse response = co_await std::move(fetching);
        bytes = response.rawBody;
    } catch (...) {
        co_return out;
    }
    const int width = out.cacheWidth;
    // The lambda captures copies, so the worker does not depend on this coroutine's locals.
    QFuture<QImage> decoding = QtConcurrent::run([bytes, width] { return decodeImageAtWidth(bytes, width); });
    QImage decoded = co_await decoding;
    out.image = decoded;
    co_return out;
}

// For a 400 by 200 image in a 100 by 100 box the scales are 0.25 and 0.5: contain gives 100 by 50,
// cover gives 200 by 100 and sticks out 50 on the left and right. The result can therefore exceed
// the box, and the caller has to clip. An empty image or box returns the box and avoids dividing
// by zero.
QRectF fittedImageRect(const QSizeF &imageSize, const QRectF &box, ImageFit fit) {
    if (imageSize.isEmpty() || box.isEmpty()) {
        return box;
    }
    const double sx = box.width() / imageSize.width();
    const double sy = box.height() / imageSize.height();
    double scaleX = 1.0;
    double scaleY = 1.0;
    switch (fit) {
    case ImageFit::fill:
        scaleX = sx;
        scaleY = sy;
        break;
    case ImageFit::cover:
        scaleX = scaleY = std::max(sx, sy);
        break;
    case ImageFit::contain:
        scaleX = scaleY = std::min(sx, sy);
        break;
    case ImageFit::fitWidth:
        scaleX = scaleY = sx;
        break;
    case ImageFit::fitHeight:
        scaleX = scaleY = sy;
        break;
    case ImageFit::none:
        break;
    case ImageFit::scaleDown:
        scaleX = scaleY = std::min(1.0, std::min(sx, sy));
        break;
    }
    const QSizeF size(imageSize.width() * scaleX, imageSize.height() * scaleY);
    return QRectF(box.center().x() - size.width() / 2.0, box.center().y() - size.height() / 2.0, size.width(),
                  size.height());
}

void paintDecodedImage(QPainter &painter, const QRectF &box, const DecodedImage &image) {
    if (image.isNull()) {
        return;
    }
    // Converts pixels to logical units, which matters for the fits none and scaleDown: 200 pixels
    // at ratio 2 count as 100.
    const qreal ratio = image.image.devicePixelRatio() > 0 ? image.image.devicePixelRatio() : 1.0;
    const QSizeF logical = QSizeF(image.image.size()) / ratio;
    const QRectF target = fittedImageRect(logical, box, image.fit);
    painter.save();
    // Intersecting keeps a clip the caller has already set, and the save and restore around it
    // undo the change.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, image.filterQuality != ImageFilterQuality::none);
    painter.drawImage(target, image.image);
    painter.restore();
}

}  // namespace qv
