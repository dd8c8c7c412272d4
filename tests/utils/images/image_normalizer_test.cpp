#include "async_helpers.h"

#include "utils/images/image_normalizer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>

namespace qv::image_normalizer_test {
namespace {

using test::runTask;
using namespace std::chrono_literals;

QByteArray encoded(const QImage &image, const char *format, int quality = -1, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

// A picture with detail, so a scaler that drops rows or columns shows.
QImage stripes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = (x / 100) % 2 ? qRgb(200, 30, 30) : qRgb(20, 40, 220);
        }
    }
    return image;
}

// "<format> <width>x<height>" of a file as ImageMagick reads it.
QString identify(const QByteArray &bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("picture");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess process;
    process.start("identify", {"-format", "%m %wx%h", path});
    EXPECT_TRUE(process.waitForFinished(20000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QSize jpegSize(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}

// Where and how often the normaliser decoded.
struct DecodeProbe {
    std::atomic<int> calls{0};
    std::atomic<QThread *> thread{nullptr};

    ImageNormalizeOptions options() {
        ImageNormalizeOptions options;
        options.beforeDecode = [this] {
            ++calls;
            thread = QThread::currentThread();
        };
        return options;
    }
};

// A PNG of its header, declaring the size, a first row of data and its end chunk.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray ihdr("IHDR");
    char fields[13] = {};
    qToBigEndian(width, fields);
    qToBigEndian(height, fields + 4);
    fields[8] = 8;  // bit depth
    fields[9] = 2;  // RGB
    ihdr.append(fields, sizeof fields);
    const auto chunk = [](const QByteArray &typeAndData) {
        char length[4];
        qToBigEndian(static_cast<quint32>(typeAndData.size() - 4), length);
        char crc[4];
        qToBigEndian(static_cast<quint32>(
                         crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()), typeAndData.size())),
                     crc);
        return QByteArray(length, 4) + typeAndData + QByteArray(crc, 4);
    };
    const QByteArray firstRow = QByteArray("IDAT") + qCompress(QByteArray(1 + 3 * width, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk(firstRow) + chunk("IEND");
}

// The two pictures of the stalls the screen used to suffer, made once: a
// 5790×5790 PNG of about 112 KB (flat, so it compresses small) and an
// 8000×6000 JPEG.
const QByteArray &flatPng() {
    static const QByteArray png = [] {
        QImage flat(5790, 5790, QImage::Format_RGB32);
        flat.fill(qRgb(200, 10, 10));
        return encoded(flat, "PNG");
    }();
    return png;
}

const QByteArray &bigJpeg() {
    static const QByteArray jpeg = [] {
        QImage big(8000, 6000, QImage::Format_RGB32);
        big.fill(qRgb(10, 120, 200));
        for (int y = 0; y < big.height(); y += 40) {
            std::fill_n(reinterpret_cast<QRgb *>(big.scanLine(y)), big.width(), qRgb(250, 250, 0));
        }
        return encoded(big, "JPEG", 85);
    }();
    return jpeg;
}

TEST(ImageNormalizerTest, LargePicturesComeOutAsJpegsOfAtMost1280Pixels) {
    const ImageNormalizeResult large = normalizeImageBytes(encoded(stripes({4000, 3000}), "PNG"));
    ASSERT_TRUE(large.ok()) << large.error.toStdString();
    EXPECT_EQ(identify(large.jpeg), "JPEG 1280x960");
    // The scaled read and the bicubic scale keep the stripes' colours where they are.
    const QImage back = QImage::fromData(large.jpeg);
    EXPECT_GT(qRed(back.pixel(10, 10)), 0);
    EXPECT_LT(qRed(back.pixel(10, 10)), 80);
    EXPECT_GT(qRed(back.pixel(48, 500)), 150);

    const ImageNormalizeResult tall = normalizeImageBytes(encoded(stripes({600, 2000}), "PNG"));
    ASSERT_TRUE(tall.ok());
    EXPECT_EQ(identify(tall.jpeg), "JPEG 384x1280");

    // A small picture keeps its size and is re-encoded.
    const ImageNormalizeResult small = normalizeImageBytes(encoded(stripes({1000, 800}), "PNG"));
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(identify(small.jpeg), "JPEG 1000x800");

    // Sizes and qualities are the caller's.
    ImageNormalizeOptions thumbnail;
    thumbnail.largerSide = 400;
    thumbnail.qualities = {30};
    const ImageNormalizeResult smaller = normalizeImageBytes(encoded(stripes({4000, 3000}), "JPEG"), thumbnail);
    ASSERT_TRUE(smaller.ok());
    EXPECT_EQ(identify(smaller.jpeg), "JPEG 400x300");
    EXPECT_LT(smaller.jpeg.size(), large.jpeg.size());
}

TEST(ImageNormalizerTest, WebpAndTransparentPngAreAcceptedAndTextIsRefused) {
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("webp")) << "the WEBP image plugin is installed";
    const ImageNormalizeResult webp = normalizeImageBytes(encoded(stripes({1600, 900}), "WEBP"));
    ASSERT_TRUE(webp.ok()) << webp.error.toStdString();
    EXPECT_EQ(identify(webp.jpeg), "JPEG 1280x720");

    QImage clear(200, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const ImageNormalizeResult png = normalizeImageBytes(encoded(clear, "PNG"));
    ASSERT_TRUE(png.ok());
    EXPECT_GT(qGray(QImage::fromData(png.jpeg).pixel(50, 50)), 240) << "transparency is laid on white";

    for (const QByteArray &bytes : {QByteArray("não sou uma imagem"), QByteArray()}) {
        const ImageNormalizeResult refused = normalizeImageBytes(bytes);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.error, "Formato de imagem não suportado. Use JPG, PNG ou WEBP.");
    }
}

TEST(ImageNormalizerTest, BoundedSizes) {
    EXPECT_EQ(boundedImageSize({4000, 3000}, 1280), QSize(1280, 960));
    EXPECT_EQ(boundedImageSize({1281, 3}, 1280), QSize(1280, 3));
    EXPECT_EQ(boundedImageSize({5000, 1}, 1280), QSize(1280, 1)) << "never below one pixel";
    EXPECT_EQ(boundedImageSize({1280, 700}, 1280), QSize(1280, 700));
}

TEST(ImageNormalizerTest, PicturesOfManyPixelsAreNormalisedOnAWorkerEvenWhenTheirFilesAreSmall) {
    const QThread *uiThread = QCoreApplication::instance()->thread();
    ASSERT_LT(flatPng().size(), ImageNormalizeLimits::kForegroundMaxBytes) << "small file, many pixels";
    const std::tuple<const char *, QByteArray, QSize> cases[] = {
        {"5790x5790 PNG", flatPng(), QSize(1280, 1280)},
        {"8000x6000 JPEG", bigJpeg(), QSize(1280, 960)},
    };
    for (const auto &[name, bytes, size] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(imageNormalizeOffThread(bytes));
        DecodeProbe probe;
        const ImageNormalizeResult result = runTask(normalizeImage(bytes, probe.options()), 180s);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(jpegSize(result.jpeg), size);
        EXPECT_EQ(probe.calls, 1);
        EXPECT_NE(probe.thread.load(), nullptr);
        EXPECT_NE(probe.thread.load(), uiThread) << "decoded on the user-interface thread";
    }

    // A small picture stays where it is asked for.
    const QByteArray small = encoded(stripes({1000, 800}), "PNG");
    EXPECT_FALSE(imageNormalizeOffThread(small));
    DecodeProbe probe;
    ASSERT_TRUE(runTask(normalizeImage(small, probe.options())).ok());
    EXPECT_EQ(probe.thread.load(), uiThread);
}

TEST(ImageNormalizerTest, TheJpegIsReadScaledSoTheWholePictureIsNeverInMemory) {
    // 8000×6000 whole is 183 MiB; read scaled it fits far below 64 MiB.
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(64);
    QBuffer buffer;
    buffer.setData(bigJpeg());
    buffer.open(QIODevice::ReadOnly);
    QImageReader whole(&buffer);
    const bool wholeRead = !whole.read().isNull();
    const ImageNormalizeResult result = normalizeImageBytes(bigJpeg());
    QImageReader::setAllocationLimit(before);
    EXPECT_FALSE(wholeRead) << "the limit stops a whole read";
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(jpegSize(result.jpeg), QSize(1280, 960));
}

TEST(ImageNormalizerTest, TruncatedPicturesAreRefusedAndCompleteOnesAccepted) {
    const QImage photo = stripes({1600, 1200});
    const QByteArray jpeg = encoded(photo, "JPEG", 85);
    const QByteArray progressive = encoded(photo, "JPEG", 85, true);
    const QByteArray png = encoded(photo, "PNG");
    const QByteArray webp = encoded(photo, "WEBP");
    const std::tuple<const char *, QByteArray, bool> cases[] = {
        {"JPEG cut to a third", jpeg.left(jpeg.size() / 3), false},
        {"JPEG without its end marker", jpeg.chopped(2), false},
        {"progressive JPEG cut in its last scans", progressive.left(progressive.size() * 2 / 3), false},
        {"PNG cut in half", png.left(png.size() / 2), false},
        {"PNG without its IEND chunk", png.chopped(12), false},
        {"WebP cut in half", webp.left(webp.size() / 2), false},
        {"JPEG", jpeg, true},
        {"JPEG with bytes after its end marker", jpeg + QByteArray(300, '\0') + "trailer", true},
        {"progressive JPEG", progressive, true},
        {"PNG", png, true},
        {"WebP", webp, true},
    };
    for (const auto &[name, bytes, accepted] : cases) {
        SCOPED_TRACE(name);
        const ImageNormalizeResult result = normalizeImageBytes(bytes);
        EXPECT_EQ(result.ok(), accepted);
        if (!accepted) {
            EXPECT_EQ(result.error, "Não foi possível processar a imagem selecionada.");
        }
    }
    // Through the worker as well.
    const ImageNormalizeResult third = runTask(normalizeImage(bigJpeg().left(bigJpeg().size() / 3)), 180s);
    EXPECT_EQ(third.error, "Não foi possível processar a imagem selecionada.");
}

TEST(ImageNormalizerTest, APictureDeclaringMoreThan100MegapixelsIsRefusedUndecoded) {
    const QByteArray huge = pngHeaderOnly(12000, 12000);
    QBuffer buffer;
    buffer.setData(huge);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_EQ(QImageReader(&buffer).size(), QSize(12000, 12000)) << "the header reads as declared";

    DecodeProbe probe;
    const ImageNormalizeResult here = normalizeImageBytes(huge, probe.options());
    EXPECT_EQ(here.error, "Não foi possível processar a imagem selecionada.");
    EXPECT_TRUE(imageNormalizeOffThread(huge));
    const ImageNormalizeResult worker = runTask(normalizeImage(huge, probe.options()));
    EXPECT_EQ(worker.error, "Não foi possível processar a imagem selecionada.");
    EXPECT_EQ(probe.calls, 0) << "nothing was decoded";
}

}  // namespace
}  // namespace qv::image_normalizer_test
