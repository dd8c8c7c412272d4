#include "utils/images/dvr_stream_frame_normalizer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decoded(const QByteArray &bytes) { return QImage::fromData(bytes); }

// A portrait frame with a red top half, so a clockwise turn puts red on the right.
QImage portraitFrame() {
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    return image;
}

}  // namespace

TEST(DvrStreamFrameNormalizerTest, PortraitFrameTurnsClockwiseIntoALandscapeJpeg) {
    const std::optional<QByteArray> result = DvrStreamFrameNormalizer::prepararJpegCaptura(encoded(portraitFrame(), "PNG"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->startsWith("\xFF\xD8\xFF"));
    const QImage image = decoded(*result);
    ASSERT_EQ(image.size(), QSize(640, 480));
    const QColor right = image.pixelColor(600, 240);
    const QColor left = image.pixelColor(40, 240);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.blue(), 60);
    EXPECT_GT(left.blue(), 200);
}

TEST(DvrStreamFrameNormalizerTest, LandscapeFrameKeepsItsSizeAndIsReencoded) {
    QImage landscape(1920, 1080, QImage::Format_RGB32);
    landscape.fill(Qt::darkGreen);
    const std::optional<QByteArray> result = DvrStreamFrameNormalizer::prepararJpegCaptura(encoded(landscape, "PNG"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(decoded(*result).size(), QSize(1920, 1080));
}

TEST(DvrStreamFrameNormalizerTest, EmptyInputIsNoneAndUndecodableInputComesBackUnchanged) {
    EXPECT_EQ(DvrStreamFrameNormalizer::prepararJpegCaptura(QByteArray()), std::nullopt);
    const QByteArray html("<html><body>401 Unauthorized</body></html>");
    EXPECT_EQ(DvrStreamFrameNormalizer::prepararJpegCaptura(html), html);
}
