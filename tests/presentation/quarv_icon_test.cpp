/*
 * Renders icons to images and reads their pixels, covering the drawing of every glyph up to
 * kLastGlyph, the tint, the faded disabled state and equality. Glyph outlines are also checked as
 * paths, before any rendering.
 */
#include "presentation/widgets/quarv_icon.h"

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The loop below ends here, so a glyph added after this one is not tested until the constant is
// moved.
constexpr int kLastGlyph = static_cast<int>(QuarvGlyph::safety);

// Counts fully opaque pixels and ignores antialiased edges, whose colour is less exact. The sample
// is the last such pixel, and stays untouched if there is none.
int opaquePixels(const QImage &image, QColor *sample = nullptr) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++count;
                if (sample) {
                    *sample = c;
                }
            }
        }
    }
    return count;
}

}  // namespace

// A glyph without a drawing (a case missing from the painter) would show as a
// blank button; one outside the 24 grid would be cut off.
TEST(QuarvIconTest, EveryGlyphDrawsInsideItsGrid) {
    for (int i = 0; i <= kLastGlyph; ++i) {
        const auto glyph = static_cast<QuarvGlyph>(i);
        const QRectF bounds = quarvGlyphPath(glyph).boundingRect();
        EXPECT_FALSE(bounds.isEmpty()) << "glyph " << i;
        // Allows half a unit beyond the grid on every side, from -0.5 to 24.5.
        EXPECT_TRUE(QRectF(0, 0, 24, 24).adjusted(-0.5, -0.5, 0.5, 0.5).contains(bounds)) << "glyph " << i;

        const QImage image = QuarvIcon(glyph).pixmap(48, Qt::red).toImage();
        EXPECT_GT(opaquePixels(image), 20) << "glyph " << i;
    }
}

TEST(QuarvIconTest, GlyphsAndQIconsTakeTheColourAskedFor) {
    QColor seen;
    const QImage glyph = QuarvIcon(QuarvGlyph::checkCircle).pixmap(32, QColor(0x12, 0x34, 0x56)).toImage();
    ASSERT_GT(opaquePixels(glyph, &seen), 0);
    EXPECT_EQ(seen, QColor(0x12, 0x34, 0x56));

    QPixmap black(16, 16);
    black.fill(Qt::black);
    // A black source turning green shows that the tint replaces the colour instead of blending
    // with it.
    const QImage tinted = QuarvIcon(QIcon(black)).pixmap(16, Qt::green).toImage();
    EXPECT_EQ(tinted.pixelColor(8, 8), QColor(Qt::green));
    // The false switches tinting off, so the requested colour is ignored.
    const QImage untinted = QuarvIcon(QIcon(black), false).pixmap(16, Qt::green).toImage();
    EXPECT_EQ(untinted.pixelColor(8, 8), QColor(Qt::black));
}

TEST(QuarvIconTest, QIconFadesWhenDisabled) {
    const QIcon icon = QuarvIcon(QuarvGlyph::menu).toQIcon(24, Qt::blue);
    // A fixed ratio of 1.0 keeps the image at 24 pixels on dense screens too, so (12, 12) is the
    // centre.
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    // The middle bar of the menu glyph runs through the centre.
    EXPECT_EQ(normal.pixelColor(12, 12).alpha(), 255);
    // 97 of 255 is about 38 percent opacity, with 2 steps of room for rounding. The colour itself
    // must not change.
    EXPECT_NEAR(disabled.pixelColor(12, 12).alpha(), 97, 2);
    EXPECT_EQ(disabled.pixelColor(12, 12).blue(), 255);
}

TEST(QuarvIconTest, EqualityFollowsTheGlyphOrTheIcon) {
    EXPECT_EQ(QuarvIcon(QuarvGlyph::lock), QuarvIcon(QuarvGlyph::lock));
    EXPECT_FALSE(QuarvIcon(QuarvGlyph::lock) == QuarvIcon(QuarvGlyph::lockReset));
    QPixmap black(8, 8);
    black.fill(Qt::black);
    const QIcon icon(black);
    EXPECT_EQ(QuarvIcon(icon), QuarvIcon(icon));
    // The same icon with and without tinting counts as different, since the two draw differently.
    EXPECT_FALSE(QuarvIcon(icon) == QuarvIcon(icon, false));
}
