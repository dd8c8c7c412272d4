#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class QPainter;
class QWindow;

namespace qv {

class HttpClient;

// What the decode sizes depend on: the screen's pixel ratio and the size of the
// window the image is shown in.
struct ImageDecodeContext {
    qreal devicePixelRatio = 1.0;
    QSizeF viewportSize;

    static ImageDecodeContext fromWindow(const QWindow *window);
};

// How an image fills the box it is shown in.
enum class ImageFit { cover, contain, fill, fitWidth, fitHeight, none, scaleDown };
enum class ImageFilterQuality { none, low, medium, high };

// The pixel width an image of a logical size is decoded at: size times ratio,
// kept within minPx..maxPx, rounded.
int decodedImageCachePx(double logicalSize, double pixelRatio, int maxPx, int minPx = 48);
int decodedImageCacheForSize(const ImageDecodeContext &context, double logicalSize, int maxPx = 1600);
// The width full-screen previews decode at.
int decodedImageCacheForViewport(const ImageDecodeContext &context);

struct DecodedImageOptions {
    ImageFit fit = ImageFit::cover;
    std::optional<double> width;
    std::optional<double> height;
    int maxCachePx = 1600;
    ImageFilterQuality filterQuality = ImageFilterQuality::low;
};

// An image ready for a view: decoded at its cache width, with how to lay it out.
// Views keep showing the previous image while a new one loads (gapless).
struct DecodedImage {
    QImage image;
    int cacheWidth = 0;
    ImageFit fit = ImageFit::cover;
    std::optional<double> width;
    std::optional<double> height;
    ImageFilterQuality filterQuality = ImageFilterQuality::low;
    bool gaplessPlayback = true;

    bool isNull() const { return image.isNull(); }
};

// The decode width of a view: from its width, else its height, else 96.
int decodedImageCacheWidth(const ImageDecodeContext &context, const DecodedImageOptions &options);

// Decodes encoded bytes no wider than the width (aspect kept, never enlarged);
// a null image when the bytes are not an image.
QImage decodeImageAtWidth(const QByteArray &bytes, int width);

DecodedImage decodedMemoryImage(const QByteArray &bytes, const ImageDecodeContext &context,
                                DecodedImageOptions options = {});

// Downloads and decodes an image (http and https addresses only); a null image
// when it cannot be had, so the view shows its error placeholder.
QCoro::Task<DecodedImage> decodedNetworkImage(QUrl url, ImageDecodeContext context, int maxCachePx,
                                              DecodedImageOptions options = {});
QCoro::Task<DecodedImage> decodedNetworkImage(HttpClient client, QUrl url, ImageDecodeContext context,
                                              int maxCachePx, DecodedImageOptions options = {});

// Where an image of a size goes inside a box for a fit (centred).
QRectF fittedImageRect(const QSizeF &imageSize, const QRectF &box, ImageFit fit);
// Paints the image into the box with its fit and filter quality, clipped to the box.
void paintDecodedImage(QPainter &painter, const QRectF &box, const DecodedImage &image);

}  // namespace qv
