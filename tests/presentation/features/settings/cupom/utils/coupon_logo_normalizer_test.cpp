/*
 * Checks that a logo is scaled to fit a 144 × 144 PNG without alpha, centred on white, and that
 * bytes which are no picture are refused. The pictures are made in memory in a single colour, so a
 * few pixels at the borders show where the drawing begins and ends.
 */
#include "presentation/features/settings/cupom/utils/coupon_logo_normalizer.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QByteArray normalizerPicture(int width, int height, QColor colour, const char *format = "PNG") {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool normalizerWhite(const QImage &image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

}  // namespace

TEST(CouponLogoNormalizer, AWidePictureIsFittedAndCentredOnWhite) {
    const std::optional<QByteArray> out = normalizeLogoForEscPosBox(normalizerPicture(300, 150, QColor(200, 0, 0)));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->startsWith("\x89PNG"));
    const QImage image = QImage::fromData(*out, "PNG");
    ASSERT_EQ(image.size(), QSize(144, 144));
    EXPECT_FALSE(image.hasAlphaChannel());
    // 144 × 72 drawn at (0, 36).
    EXPECT_TRUE(normalizerWhite(image, 0, 35));
    EXPECT_EQ(image.pixelColor(0, 36), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(143, 107), QColor(200, 0, 0));
    EXPECT_TRUE(normalizerWhite(image, 143, 108));
}

TEST(CouponLogoNormalizer, SmallPicturesAreEnlargedAndTransparencyBecomesWhite) {
    const QImage square = QImage::fromData(*normalizeLogoForEscPosBox(normalizerPicture(100, 100, QColor(0, 0, 180), "JPG")));
    ASSERT_EQ(square.size(), QSize(144, 144));
    // JPG is lossy, so a low red value stands for the blue here instead of an exact colour.
    EXPECT_LT(square.pixelColor(0, 0).red(), 40);
    EXPECT_LT(square.pixelColor(143, 143).red(), 40);

    const QImage clear = QImage::fromData(*normalizeLogoForEscPosBox(normalizerPicture(50, 50, Qt::transparent)));
    EXPECT_TRUE(normalizerWhite(clear, 72, 72));

    EXPECT_FALSE(normalizeLogoForEscPosBox(QByteArrayLiteral("logo.txt: not a picture")));
    EXPECT_FALSE(isDecodableCouponLogo(QByteArrayLiteral("logo.txt: not a picture")));
    EXPECT_TRUE(isDecodableCouponLogo(normalizerPicture(3, 3, Qt::black)));
}
