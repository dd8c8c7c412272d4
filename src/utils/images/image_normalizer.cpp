#include "utils/images/image_normalizer.h"

#include "core/platform/optional_library.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

namespace qv {

namespace {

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

quint8 byteAt(const QByteArray &bytes, qsizetype at) { return static_cast<quint8>(bytes.at(at)); }

quint32 bigEndian32(const QByteArray &bytes, qsizetype at) {
    return (quint32(byteAt(bytes, at)) << 24) | (quint32(byteAt(bytes, at + 1)) << 16) |
           (quint32(byteAt(bytes, at + 2)) << 8) | quint32(byteAt(bytes, at + 3));
}

// Walks the JPEG's segments from its start marker, skipping each segment by
// its length (so a thumbnail inside the EXIF block is passed over whole) and
// each scan's entropy-coded data up to the next marker, until the end marker.
bool jpegComplete(const QByteArray &bytes) {
    const qsizetype size = bytes.size();
    if (size < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8) {
        return false;
    }
    qsizetype at = 2;
    while (at < size) {
        if (byteAt(bytes, at) != 0xFF) {
            return false;
        }
        while (at < size && byteAt(bytes, at) == 0xFF) {
            ++at;  // fill bytes before a marker
        }
        if (at >= size) {
            return false;
        }
        const quint8 marker = byteAt(bytes, at++);
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;  // markers without a length
        }
        if (at + 2 > size) {
            return false;
        }
        const qsizetype length = (qsizetype(byteAt(bytes, at)) << 8) | byteAt(bytes, at + 1);
        if (length < 2) {
            return false;
        }
        at += length;
        if (marker != 0xDA) {
            continue;
        }
        // The scan's data: a 0xFF in it is followed by 0x00 (a stuffed byte)
        // or a restart marker; any other marker ends the scan.
        while (true) {
            if (at >= size) {
                return false;
            }
            const void *found = std::memchr(bytes.constData() + at, 0xFF, static_cast<size_t>(size - at));
            if (!found) {
                return false;
            }
            at = static_cast<const char *>(found) - bytes.constData();
            if (at + 1 >= size) {
                return false;
            }
            const quint8 next = byteAt(bytes, at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            if (next == 0xFF) {
                ++at;
                continue;
            }
            break;
        }
    }
    return false;
}

// Walks the PNG's chunks (length, type, data, CRC) until the IEND chunk.
bool pngComplete(const QByteArray &bytes) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature)) {
        return false;
    }
    qsizetype at = signature.size();
    while (at + 8 <= bytes.size()) {
        const qint64 length = bigEndian32(bytes, at);
        if (std::memcmp(bytes.constData() + at + 4, "IEND", 4) == 0) {
            return at + 12 <= bytes.size();
        }
        at += 12 + length;
    }
    return false;
}

// A WebP holds at least the size its RIFF header gives.
bool webpComplete(const QByteArray &bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF")) {
        return false;
    }
    const qint64 riffSize = qint64(byteAt(bytes, 4)) | (qint64(byteAt(bytes, 5)) << 8) |
                            (qint64(byteAt(bytes, 6)) << 16) | (qint64(byteAt(bytes, 7)) << 24);
    return bytes.size() >= riffSize + 8;
}

// Qt's allocation limit is one setting of the process: it is raised only for
// the time of a whole decode, one such decode at a time.
QImage readUnderRaisedLimit(QImageReader &reader) {
    static QMutex raising;
    const QMutexLocker locked(&raising);
    const int before = QImageReader::allocationLimit();
    const bool raise = before > 0 && before < ImageNormalizeLimits::kWholeDecodeAllocationMb;
    if (raise) {
        QImageReader::setAllocationLimit(ImageNormalizeLimits::kWholeDecodeAllocationMb);
    }
    QImage image = reader.read();
    if (raise) {
        QImageReader::setAllocationLimit(before);
    }
    return image;
}

// The size the bytes declare (header only), invalid when none.
QSize declaredSize(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

qint64 pixels(QSize size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; }

// The size a JPEG is decoded at: reduced by the largest of 8, 4 and 2 that
// keeps its larger side at least `atLeast`, else whole. libjpeg reduces by
// these factors inside its inverse DCT, faster than a whole decode; any other
// size Qt's reader makes by an M/8 decode (slower than a whole one) followed
// by a smooth scale of its own. Each side is the floor of the division, so the
// reader picks the exact factor; an odd side leaves a one-pixel trim to it.
QSize jpegReducedSize(QSize declared, int atLeast) {
    for (const int factor : {8, 4, 2}) {
        if (std::max(declared.width(), declared.height()) / factor >= atLeast) {
            return {std::max(1, declared.width() / factor), std::max(1, declared.height() / factor)};
        }
    }
    return declared;
}

}  // namespace

QSize boundedImageSize(QSize size, int larger) {
    const int side = std::max(size.width(), size.height());
    if (side <= larger || side <= 0) {
        return size;
    }
    const auto scaled = [&](int value) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(value) * larger / side)));
    };
    return {scaled(size.width()), scaled(size.height())};
}

namespace {

// The functions of libswscale used here. The program does not link it (with
// libavutil and the libraries that one brings it would weigh on every start):
// it is loaded the first time a picture is scaled.
struct SwscaleApi {
    decltype(&::sws_getContext) getContext = nullptr;
    decltype(&::sws_scale) scale = nullptr;
    decltype(&::sws_freeContext) freeContext = nullptr;
};

SwscaleApi g_swscale;

bool resolveSwscale(QLibrary &library, QString *why) {
    SwscaleApi api;
    using L = OptionalLibrary;
    const bool all = L::resolve(library, "sws_getContext", api.getContext, why) &&
                     L::resolve(library, "sws_scale", api.scale, why) &&
                     L::resolve(library, "sws_freeContext", api.freeContext, why);
    if (all) {
        g_swscale = api;
    }
    return all;
}

const SwscaleApi *swscale() {
    static OptionalLibrary library({{QStringLiteral("swscale"), LIBSWSCALE_VERSION_MAJOR}}, resolveSwscale);
    return library.ensureLoaded() ? &g_swscale : nullptr;
}

}  // namespace

QImage scaleImageBicubic(const QImage &image, QSize size) {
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
    const SwscaleApi *api = swscale();
    if (!api) {
        // A machine without the scaler still shrinks its pictures, with Qt's
        // own smooth filter.
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    SwsContext *context = api->getContext(source.width(), source.height(), kFormat, size.width(), size.height(),
                                          kFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!context) {
        return {};
    }
    QImage target(size, QImage::Format_RGB32);
    const uint8_t *const sourcePlanes[] = {source.constBits()};
    const int sourceStrides[] = {static_cast<int>(source.bytesPerLine())};
    uint8_t *const targetPlanes[] = {target.bits()};
    const int targetStrides[] = {static_cast<int>(target.bytesPerLine())};
    const int rows =
        api->scale(context, sourcePlanes, sourceStrides, 0, source.height(), targetPlanes, targetStrides);
    api->freeContext(context);
    if (rows != size.height()) {
        return {};
    }
    return target;
}

bool imageBytesComplete(const QByteArray &bytes, const QByteArray &format) {
    if (format == "jpeg" || format == "jpg") {
        return jpegComplete(bytes);
    }
    if (format == "png") {
        return pngComplete(bytes);
    }
    if (format == "webp") {
        return webpComplete(bytes);
    }
    return true;
}

BoundedImage readImageBounded(const QByteArray &bytes, int largerSide, const std::function<void()> &beforeDecode) {
    try {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        if (bytes.isEmpty() || !reader.canRead()) {
            return {.error = ImageNormalizeTexts::unsupported};
        }
        const QByteArray format = reader.format().toLower();
        const QSize declared = reader.size();
        if (pixels(declared) > ImageNormalizeLimits::kMaxPixels || !imageBytesComplete(bytes, format)) {
            return {.error = ImageNormalizeTexts::processing};
        }
        const int decodeBound = 2 * std::max(1, largerSide);
        if (format == "jpeg" && declared.isValid()) {
            // libjpeg's reduction averages in the DCT domain, as good as a
            // filter: the bicubic step then starts from no less than the bound.
            const QSize reduced = jpegReducedSize(declared, std::max(1, largerSide));
            if (reduced != declared) {
                reader.setScaledSize(reduced);
            }
        } else if (format == "png" && declared.isValid() &&
                   std::max(declared.width(), declared.height()) > decodeBound) {
            reader.setScaledSize(boundedImageSize(declared, decodeBound));
        }
        if (beforeDecode) {
            beforeDecode();
        }
        // Qt's PNG reader decodes the whole picture before it scales, and WebP
        // has no scaled read: both need room for the largest picture accepted.
        const bool wholeDecode = format == "png" || format == "webp";
        const QImage decoded = wholeDecode ? readUnderRaisedLimit(reader) : reader.read();
        if (decoded.isNull()) {
            return {.error = ImageNormalizeTexts::processing};
        }
        const QImage flat = opaque(decoded);
        if (flat.isNull()) {
            return {.error = ImageNormalizeTexts::processing};
        }
        return {.image = flat};
    } catch (...) {
        return {.error = ImageNormalizeTexts::processing};
    }
}

bool imageNormalizeOffThread(const QByteArray &bytes) {
    return bytes.size() > ImageNormalizeLimits::kForegroundMaxBytes ||
           pixels(declaredSize(bytes)) > ImageNormalizeLimits::kForegroundMaxPixels;
}

ImageNormalizeResult normalizeImageBytes(const QByteArray &bytes, const ImageNormalizeOptions &options) {
    try {
        const BoundedImage read = readImageBounded(bytes, options.largerSide, options.beforeDecode);
        if (!read.ok()) {
            return {.error = read.error};
        }
        const QImage picture = scaleImageBicubic(read.image, boundedImageSize(read.image.size(), options.largerSide));
        if (picture.isNull()) {
            return {.error = ImageNormalizeTexts::processing};
        }
        for (const int quality : options.qualities) {
            QByteArray jpeg = encodeJpeg(picture, quality);
            if (jpeg.isEmpty()) {
                return {.error = ImageNormalizeTexts::processing};
            }
            if (jpeg.size() <= options.maxBytes) {
                return {.jpeg = std::move(jpeg)};
            }
        }
        const QImage smaller =
            scaleImageBicubic(picture, boundedImageSize(picture.size(), options.fallbackLargerSide));
        QByteArray jpeg = smaller.isNull() ? QByteArray() : encodeJpeg(smaller, options.fallbackQuality);
        if (jpeg.isEmpty()) {
            return {.error = ImageNormalizeTexts::processing};
        }
        if (jpeg.size() > options.maxBytes) {
            return {.error = ImageNormalizeTexts::processedTooLarge};
        }
        return {.jpeg = std::move(jpeg)};
    } catch (...) {
        return {.error = ImageNormalizeTexts::processing};
    }
}

ImageFileRead readImageFileBounded(const QString &path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile()) {
        return {.error = ImageNormalizeTexts::unreadable};
    }
    if (info.size() > maxBytes) {
        return {.error = ImageNormalizeTexts::fileTooLarge};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {.error = ImageNormalizeTexts::unreadable};
    }
    // Read no more than the limit allows: a file that grew after the size
    // was taken is refused like one that was large from the start.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        return {.error = ImageNormalizeTexts::fileTooLarge};
    }
    if (bytes.isEmpty()) {
        return {.error = ImageNormalizeTexts::unreadable};
    }
    return {.bytes = std::move(bytes)};
}

QString normalizedJpegFileName(const QString &name, const QString &blankName) {
    QString base = name.trimmed().isEmpty() ? blankName : name;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        base.truncate(dot);
    }
    return base + QStringLiteral(".jpg");
}

QCoro::Task<ImageNormalizeResult> normalizeImage(QByteArray bytes, ImageNormalizeOptions options) {
    if (!imageNormalizeOffThread(bytes)) {
        co_return normalizeImageBytes(bytes, options);
    }
    QFuture<ImageNormalizeResult> running = QtConcurrent::run(
        [bytes = std::move(bytes), options = std::move(options)] { return normalizeImageBytes(bytes, options); });
    co_return co_await running;
}

}  // namespace qv
