/*
 * Shrinks a photo's bytes toward the upload target by encoding it again as JPEG at falling quality
 * and then falling size. The coroutines await one QtConcurrent job at a time, and each job calls a
 * compressor closure that decodes on its first call and encodes from the kept picture afterwards.
 * Input that doesn't begin as a JPEG is encoded once at high quality before it may enter the same
 * loop.
 */
#include "utils/images/image_upload_compression.h"

#include "utils/images/image_normalizer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {
namespace {

constexpr int kMaxAttempts = 6;
constexpr int kFirstSideBound = 1280;

// attempted is kept apart from image because a failed decode also leaves a null image; the flag
// stops later attempts from decoding again.
struct DecodedPhoto {
    bool attempted = false;
    QImage image;
};

// Decoded by the picture normaliser's bounded read for the largest side an
// attempt asks: a truncated picture, or one above its pixel limit, gives none.
QImage decodePhoto(const QByteArray &bytes) { return readImageBounded(bytes, kFirstSideBound).image; }

std::optional<QByteArray> encodeJpeg(const QImage &image, int quality, int sideBound) {
    if (image.isNull()) {
        return std::nullopt;
    }
    // Each attempt scales from the decoded picture, not from the previous result, so losses don't
    // add up. A 4000x3000 JPEG is decoded at 2000x1500, then scaled here to 1280x960 for a bound
    // of 1280. A bound of 0 or less keeps the size.
    QImage scaled = image;
    if (sideBound > 0 && std::max(image.width(), image.height()) > sideBound) {
        scaled = image.scaled(sideBound, sideBound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(scaled)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

UploadImageCompressor jpegUploadCompressor(QByteArray input) {
    // Copies of the returned function share this state through the pointer, so the copy captured
    // by each job finds the picture already decoded. It has no lock: calls must not overlap.
    auto photo = std::make_shared<DecodedPhoto>();
    return [input = std::move(input), photo](int quality, int sideBound) -> std::optional<QByteArray> {
        if (!photo->attempted) {
            photo->attempted = true;
            photo->image = decodePhoto(input);
        }
        return encodeJpeg(photo->image, quality, sideBound);
    };
}

QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes) {
    if (bytes.isEmpty() || bytes.size() <= kUploadImageTargetBytes) {
        co_return bytes;
    }
    // The compressor takes its own copy of the bytes before the next line moves them away.
    UploadImageCompressor compressor = jpegUploadCompressor(bytes);
    QByteArray compressed = co_await compressImageForUpload(std::move(bytes), std::move(compressor));
    co_return compressed;
}

QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes, UploadImageCompressor compressor) {
    if (bytes.isEmpty() || bytes.size() <= kUploadImageTargetBytes || !compressor) {
        co_return bytes;
    }
    // Stays the original bytes until an attempt yields data, so a failed first attempt returns the
    // input unchanged.
    QByteArray fallback = bytes;
    int quality = 60;
    int sideBound = kFirstSideBound;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const int q = quality;
        const int bound = sideBound;
        // Attempts run one after another, so the compressor is never shared
        // between threads at the same time.
        QFuture<std::optional<QByteArray>> running =
            QtConcurrent::run([compressor, q, bound]() -> std::optional<QByteArray> {
                // An exception becomes an empty optional, which ends the loop with the fallback
                // instead of being rethrown at the co_await.
                try {
                    return compressor(q, bound);
                } catch (...) {
                    return std::nullopt;
                }
            });
        std::optional<QByteArray> result = co_await running;
        if (!result) {
            break;
        }
        if (!result->isEmpty()) {
            if (result->size() <= kUploadImageTargetBytes) {
                co_return *result;
            }
            fallback = *result;
        }
        // The six attempts run at quality 60, 50, 40, 30, 28, 28 with bounds 1280, 1280, 1280,
        // 1088, 925, 786: size starts to fall only from the fourth.
        quality = std::clamp(quality - 10, 28, 85);
        if (attempt >= 3) {
            sideBound = std::clamp(static_cast<int>(std::lround(sideBound * 0.85)), 640, 1280);
        }
    }
    co_return fallback;
}

bool isJpegBytes(const QByteArray &bytes) {
    return bytes.size() >= 3 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xD8 &&
           static_cast<uchar>(bytes[2]) == 0xFF;
}

QCoro::Task<std::optional<QByteArray>> compressImageToJpegForUpload(QByteArray bytes) {
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    if (isJpegBytes(bytes)) {
        auto compressing = compressImageForUpload(std::move(bytes));
        QByteArray jpeg = co_await std::move(compressing);
        co_return jpeg;
    }
    constexpr int kReencodeQuality = 85;
    // The same compressor serves this encode and the later attempts, so the picture is decoded
    // once.
    UploadImageCompressor compressor = jpegUploadCompressor(bytes);
    QFuture<std::optional<QByteArray>> encoding =
        QtConcurrent::run([compressor]() -> std::optional<QByteArray> {
            try {
                return compressor(kReencodeQuality, kFirstSideBound);
            } catch (...) {
                return std::nullopt;
            }
        });
    std::optional<QByteArray> jpeg = co_await encoding;
    if (!jpeg || jpeg->isEmpty()) {
        co_return std::nullopt;
    }
    if (jpeg->size() <= kUploadImageTargetBytes) {
        co_return jpeg;
    }
    // Too large still: the usual attempts, falling back to this JPEG.
    auto shrinking = compressImageForUpload(std::move(*jpeg), std::move(compressor));
    QByteArray shrunk = co_await std::move(shrinking);
    co_return shrunk;
}

}  // namespace qv
