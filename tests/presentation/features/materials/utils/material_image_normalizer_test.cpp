#include "presentation/features/materials/utils/material_image_normalizer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv {
namespace {

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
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

TEST(MaterialImageNormalizerTest, LargePicturesComeOutAsJpegsOfAtMost1280Pixels) {
    const MaterialImageResult large = normalizeMaterialImageBytes(encoded(stripes({4000, 3000}), "PNG"));
    ASSERT_TRUE(large.ok()) << large.error.toStdString();
    EXPECT_EQ(identify(large.jpeg), "JPEG 1280x960");
    // The bicubic scale keeps the stripes' colours where they are.
    const QImage back = QImage::fromData(large.jpeg);
    EXPECT_GT(qRed(back.pixel(10, 10)), 0);
    EXPECT_LT(qRed(back.pixel(10, 10)), 80);
    EXPECT_GT(qRed(back.pixel(48, 500)), 150);

    const MaterialImageResult tall = normalizeMaterialImageBytes(encoded(stripes({600, 2000}), "PNG"));
    ASSERT_TRUE(tall.ok());
    EXPECT_EQ(identify(tall.jpeg), "JPEG 384x1280");

    // A small picture keeps its size and is re-encoded.
    const MaterialImageResult small = normalizeMaterialImageBytes(encoded(stripes({1000, 800}), "PNG"));
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(identify(small.jpeg), "JPEG 1000x800");
}

TEST(MaterialImageNormalizerTest, WebpAndTransparentPngAreAcceptedAndTextIsRefused) {
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("webp")) << "the WEBP image plugin is installed";
    const MaterialImageResult webp = normalizeMaterialImageBytes(encoded(stripes({1600, 900}), "WEBP"));
    ASSERT_TRUE(webp.ok()) << webp.error.toStdString();
    EXPECT_EQ(identify(webp.jpeg), "JPEG 1280x720");

    QImage clear(200, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const MaterialImageResult png = normalizeMaterialImageBytes(encoded(clear, "PNG"));
    ASSERT_TRUE(png.ok());
    EXPECT_GT(qGray(QImage::fromData(png.jpeg).pixel(50, 50)), 240) << "transparency is laid on white";

    for (const QByteArray &bytes : {QByteArray("não sou uma imagem"), QByteArray()}) {
        const MaterialImageResult refused = normalizeMaterialImageBytes(bytes);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.error, "Formato de imagem não suportado. Use JPG, PNG ou WEBP.");
    }
}

TEST(MaterialImageNormalizerTest, BoundedSizesAndSentFileNames) {
    EXPECT_EQ(materialImageBoundedSize({4000, 3000}, 1280), QSize(1280, 960));
    EXPECT_EQ(materialImageBoundedSize({1281, 3}, 1280), QSize(1280, 3));
    EXPECT_EQ(materialImageBoundedSize({5000, 1}, 1280), QSize(1280, 1)) << "never below one pixel";
    EXPECT_EQ(materialImageBoundedSize({1280, 700}, 1280), QSize(1280, 700));
    const std::pair<QString, QString> names[] = {
        {"foto.final.png", "foto.final.jpg"}, {".png", "material.jpg"}, {" foto.PNG ", "foto.jpg"},
        {"foto", "foto.jpg"},                 {"", "material.jpg"},    {"foto .webp", "foto.jpg"},
    };
    for (const auto &[name, sent] : names) {
        EXPECT_EQ(normalizeMaterialImageFilename(name), sent) << name.toStdString();
    }
}

}  // namespace
}  // namespace qv
