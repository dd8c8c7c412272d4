#include "async_helpers.h"
#include "fake_service.h"

#include "utils/images/decoded_image.h"
#include "utils/images/image_upload_compression.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace qv;
using namespace qv::test;

namespace {

QByteArray encode(const QImage &image, const char *format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

QImage solidImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Noise does not compress, so its PNG is far above the upload target.
QImage noiseImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator generator(42);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = 0xFF000000u | (generator.generate() & 0x00FFFFFFu);
        }
    }
    return image;
}

ImageDecodeContext contextAt(qreal ratio, QSizeF viewport = {}) { return {ratio, viewport}; }

}  // namespace

TEST(DecodedImageSizeTest, CacheWidthIsClampedAndRounded) {
    struct Case {
        double logical;
        double ratio;
        int maxPx;
        int minPx;
        int expected;
    };
    const Case cases[] = {
        {10, 1, 1600, 48, 48},
        {5000, 1, 1600, 48, 1600},
        {100, 2, 1600, 48, 200},
        {100.4, 1, 1600, 48, 100},
        {100.5, 1, 1600, 48, 101},
        {std::numeric_limits<double>::infinity(), 1, 900, 48, 900},
        {20, 1.5, 1600, 10, 30},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(decodedImageCachePx(c.logical, c.ratio, c.maxPx, c.minPx), c.expected) << c.logical;
    }
    EXPECT_EQ(decodedImageCacheForSize(contextAt(1), 10), 48);
    EXPECT_EQ(decodedImageCacheForSize(contextAt(1), 5000), 1600);
    EXPECT_EQ(decodedImageCacheForSize(contextAt(2), 300, 500), 500);
}

TEST(DecodedImageSizeTest, ViewportWidthUsesTheLongerSideOnlyForNearlySquareWindows) {
    struct Case {
        QSizeF viewport;
        qreal ratio;
        int expected;
    };
    const Case cases[] = {
        {{1920, 1080}, 1, 1080},  // 1080 is not more than 60 % of 1920
        {{1200, 1000}, 1, 1200},
        {{1080, 1920}, 1, 1080},
        {{200, 150}, 1, 320},
        {{3000, 2900}, 1, 2048},
        {{800, 600}, 2, 1600},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(decodedImageCacheForViewport(contextAt(c.ratio, c.viewport)), c.expected)
            << c.viewport.width() << "x" << c.viewport.height();
    }
}

TEST(DecodedImageTest, MemoryImagesDecodeAtTheirViewWidth) {
    const QByteArray png = encode(solidImage(800, 400), "PNG");

    DecodedImageOptions options;
    options.width = 100;
    options.fit = ImageFit::contain;
    const DecodedImage wide = decodedMemoryImage(png, contextAt(2), options);
    EXPECT_EQ(wide.cacheWidth, 200);
    EXPECT_EQ(wide.image.size(), QSize(200, 100));
    EXPECT_EQ(wide.fit, ImageFit::contain);
    EXPECT_TRUE(wide.gaplessPlayback);
    EXPECT_EQ(wide.filterQuality, ImageFilterQuality::low);

    DecodedImageOptions byHeight;
    byHeight.height = 60;
    EXPECT_EQ(decodedMemoryImage(png, contextAt(1), byHeight).image.width(), 60);
    EXPECT_EQ(decodedMemoryImage(png, contextAt(1)).image.width(), 96);

    // An unbounded width decodes at the ceiling; small images are never enlarged.
    DecodedImageOptions unbounded;
    unbounded.width = std::numeric_limits<double>::infinity();
    unbounded.maxCachePx = 500;
    EXPECT_EQ(decodedMemoryImage(png, contextAt(1), unbounded).image.width(), 500);
    const QByteArray small = encode(solidImage(40, 20), "PNG");
    EXPECT_EQ(decodedMemoryImage(small, contextAt(1), unbounded).image.size(), QSize(40, 20));

    EXPECT_TRUE(decodedMemoryImage(QByteArray("not an image"), contextAt(1)).isNull());
    EXPECT_TRUE(decodedMemoryImage(QByteArray(), contextAt(1)).isNull());
}

TEST(DecodedImageTest, FitsPlaceTheImageInItsBox) {
    const QRectF box(0, 0, 100, 100);
    EXPECT_EQ(fittedImageRect({200, 100}, box, ImageFit::cover), QRectF(-50, 0, 200, 100));
    EXPECT_EQ(fittedImageRect({200, 100}, box, ImageFit::contain), QRectF(0, 25, 100, 50));
    EXPECT_EQ(fittedImageRect({200, 100}, box, ImageFit::fill), box);
    EXPECT_EQ(fittedImageRect({50, 20}, box, ImageFit::scaleDown), QRectF(25, 40, 50, 20));
}

TEST(DecodedImageTest, NetworkImagesAreFetchedAndDecoded) {
    FakeService service;
    service.start();
    service.on("GET", "/foto.png", FakeReply::text(encode(solidImage(600, 300), "PNG"), 200, "image/png"));
    service.on("GET", "/sumiu.png", FakeReply::empty(404));

    DecodedImageOptions options;
    options.width = 150;
    const DecodedImage image = runTask(
        decodedNetworkImage(QUrl(service.baseUrl() + "/foto.png"), contextAt(1), 1600, options));
    EXPECT_EQ(image.image.size(), QSize(150, 75));
    EXPECT_EQ(image.cacheWidth, 150);

    EXPECT_TRUE(runTask(decodedNetworkImage(QUrl(service.baseUrl() + "/sumiu.png"), contextAt(1), 1600)).isNull());
    // Only web addresses are fetched.
    EXPECT_TRUE(runTask(decodedNetworkImage(QUrl("file:///etc/hostname"), contextAt(1), 1600)).isNull());
    EXPECT_EQ(service.requests().size(), 2);
}

namespace {

struct Attempt {
    int quality;
    int sideBound;
    bool operator==(const Attempt &) const = default;
};

// A compressor that answers a scripted size per attempt (0 = empty result,
// -1 = failure) and records what it was asked.
UploadImageCompressor scripted(QList<Attempt> &log, QList<int> sizes) {
    auto remaining = std::make_shared<QList<int>>(std::move(sizes));
    return [&log, remaining](int quality, int sideBound) -> std::optional<QByteArray> {
        log.append({quality, sideBound});
        const int size = remaining->isEmpty() ? 300000 : remaining->takeFirst();
        if (size < 0) {
            return std::nullopt;
        }
        return QByteArray(size, 'j');
    };
}

}  // namespace

TEST(CompressImageForUploadTest, AttemptScheduleAndFallbacks) {
    const QByteArray input(300000, 'i');
    const QList<Attempt> schedule{{60, 1280}, {50, 1280}, {40, 1280}, {30, 1088}, {28, 925}, {28, 786}};
    {
        SCOPED_TRACE("never small enough: the last result");
        QList<Attempt> log;
        const QByteArray out = runTask(
            compressImageForUpload(input, scripted(log, {290000, 280000, 270000, 260000, 250000, 240000})));
        EXPECT_EQ(log, schedule);
        EXPECT_EQ(out.size(), 240000);
    }
    {
        SCOPED_TRACE("the first result that fits is returned at once");
        QList<Attempt> log;
        const QByteArray out = runTask(compressImageForUpload(input, scripted(log, {250000, 204800})));
        EXPECT_EQ(log.size(), 2);
        EXPECT_EQ(out.size(), 204800);
    }
    {
        SCOPED_TRACE("a failure ends the attempts with the result before it");
        QList<Attempt> log;
        const QByteArray out = runTask(compressImageForUpload(input, scripted(log, {250000, 0, -1})));
        EXPECT_EQ(log.size(), 3);
        EXPECT_EQ(out.size(), 250000);
    }
    {
        SCOPED_TRACE("a failure at once gives the input");
        QList<Attempt> log;
        EXPECT_EQ(runTask(compressImageForUpload(input, scripted(log, {-1}))), input);
        EXPECT_EQ(log.size(), 1);
    }
    {
        SCOPED_TRACE("small inputs are never compressed");
        QList<Attempt> log;
        const QByteArray limit(204800, 'x');
        EXPECT_EQ(runTask(compressImageForUpload(limit, scripted(log, {}))), limit);
        EXPECT_EQ(runTask(compressImageForUpload(QByteArray(), scripted(log, {}))), QByteArray());
        EXPECT_TRUE(log.isEmpty());
        runTask(compressImageForUpload(QByteArray(204801, 'x'), scripted(log, {100})));
        EXPECT_EQ(log.size(), 1);
    }
}

TEST(CompressImageForUploadTest, LargePhotoBecomesAJpegWithinTheTarget) {
    QImage photo = noiseImage(1600, 1200).convertToFormat(QImage::Format_ARGB32);
    // A transparent corner must come out white, not black.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            photo.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    const QByteArray png = encode(photo, "PNG");
    ASSERT_GT(png.size(), kUploadImageTargetBytes);

    const QByteArray out = runTask(compressImageForUpload(png));
    EXPECT_LE(out.size(), kUploadImageTargetBytes);
    QBuffer buffer;
    buffer.setData(out);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage decoded = reader.read();
    EXPECT_LE(std::max(decoded.width(), decoded.height()), 1280);
    EXPECT_NEAR(static_cast<double>(decoded.width()) / decoded.height(), 4.0 / 3.0, 0.01);
    EXPECT_GT(qGray(decoded.pixel(10, 10)), 230);

    // Bytes that are not an image are uploaded as they are.
    const QByteArray junk(300000, 'z');
    EXPECT_EQ(runTask(compressImageForUpload(junk)), junk);
}

TEST(CompressImageForUploadTest, PhotosAreDecodedByTheBoundedReadOfThePictureNormaliser) {
    // A camera photo of 8000×6000 is read scaled: it compresses even where a
    // whole read would not fit the allocation limit.
    QImage big(8000, 6000, QImage::Format_RGB32);
    big.fill(qRgb(10, 120, 200));
    for (int y = 0; y < big.height(); y += 40) {
        std::fill_n(reinterpret_cast<QRgb *>(big.scanLine(y)), big.width(), qRgb(250, 250, 0));
    }
    const QByteArray photo = encode(big, "JPEG");
    big = QImage();
    ASSERT_GT(photo.size(), kUploadImageTargetBytes);
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(64);
    const QByteArray out = runTask(compressImageForUpload(photo), std::chrono::milliseconds(120000));
    QImageReader::setAllocationLimit(before);
    EXPECT_LE(out.size(), kUploadImageTargetBytes);
    EXPECT_LE(std::max(QImage::fromData(out).width(), QImage::fromData(out).height()), 1280);

    // A photo cut short is never re-encoded into a grey-filled picture: it
    // goes as it is.
    const QByteArray cut = encode(noiseImage(1600, 1200), "JPEG").left(400000);
    ASSERT_GT(cut.size(), kUploadImageTargetBytes);
    EXPECT_EQ(runTask(compressImageForUpload(cut)), cut);
}
