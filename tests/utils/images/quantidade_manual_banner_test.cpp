#include "utils/images/dvr_stream_frame_normalizer.h"
#include "utils/images/quantidade_manual_banner.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QByteArray bannerJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

bool bannerIsRed(QRgb pixel) { return qRed(pixel) > 140 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
bool bannerIsWhite(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200; }

}  // namespace

TEST(QuantidadeManualBannerTest, BandHeightIsFourteenPercentWithinItsBounds) {
    const std::pair<int, int> cases[] = {{300, 56}, {720, 101}, {1080, 140}, {400, 56}, {1000, 140}, {500, 70}};
    for (const auto &[height, band] : cases) {
        EXPECT_EQ(QuantidadeManualBanner::alturaFaixa(height), band) << height;
    }
}

TEST(QuantidadeManualBannerTest, DrawsTheRedBandWithWhiteTextAtTheBottom) {
    const QByteArray marked = QuantidadeManualBanner::aplicar(bannerJpeg(1280, 720));
    ASSERT_TRUE(marked.startsWith("\xFF\xD8\xFF"));
    const QImage image = QImage::fromData(marked);
    ASSERT_EQ(image.size(), QSize(1280, 720));
    const int top = 720 - 101;
    // Above the band the photo is untouched; the band's right end carries no text.
    EXPECT_FALSE(bannerIsRed(image.pixel(640, top - 10)));
    EXPECT_TRUE(bannerIsRed(image.pixel(1270, top + 5)));
    EXPECT_TRUE(bannerIsRed(image.pixel(1270, 715)));
    // Both lines of text are written in white inside the band, from x 16.
    auto whiteIn = [&image](int y0, int y1) {
        int white = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 400; ++x) {
                white += bannerIsWhite(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return white;
    };
    EXPECT_GT(whiteIn(top + 10, top + 36), 200);
    EXPECT_GT(whiteIn(top + 40, top + 58), 100);
    EXPECT_EQ(whiteIn(top + 2, top + 8), 0);
    for (int y = top; y < 720; ++y) {
        EXPECT_FALSE(bannerIsWhite(image.pixel(10, y))) << y;  // text starts at x 16
    }
}

TEST(QuantidadeManualBannerTest, PortraitPhotosAreTurnedAndBadBytesLeftAlone) {
    const QImage turned = QImage::fromData(QuantidadeManualBanner::aplicar(bannerJpeg(480, 640)));
    EXPECT_EQ(turned.size(), QSize(640, 480));
    EXPECT_TRUE(bannerIsRed(turned.pixel(630, 475)));

    EXPECT_EQ(QuantidadeManualBanner::aplicar(QByteArray()), QByteArray());
    EXPECT_EQ(QuantidadeManualBanner::aplicar(QByteArray("not an image")), QByteArray("not an image"));
}
