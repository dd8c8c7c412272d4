#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_icon_drawn.h"

#include "core/logging/logger.h"
#include "utils/despesa_icone.h"

#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr int kLastGlyph = static_cast<int>(QuarvGlyph::water);
// The glyphs up to here have a built-in drawing; those after come from the font only.
constexpr int kLastDrawnGlyph = static_cast<int>(QuarvGlyph::factCheck);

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

// Every pixel painted at all carries the colour (edge pixels up to the
// rounding of their partial cover).
bool onlyInColour(const QImage &image, const QColor &colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) {
                continue;
            }
            const int slack = 255 / c.alpha() + 1;
            if (std::abs(c.red() - colour.red()) > slack || std::abs(c.green() - colour.green()) > slack ||
                std::abs(c.blue() - colour.blue()) > slack) {
                return false;
            }
        }
    }
    return true;
}

bool insideTheGrid(const QRectF &bounds) {
    return QRectF(0, 0, 24, 24).adjusted(-0.5, -0.5, 0.5, 0.5).contains(bounds);
}

}  // namespace

// The icon font comes with the system's packages (scripts/setup.sh installs it).
TEST(QuarvIconTest, GlyphsComeFromTheIconFont) {
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kQuarvIconFontPath)));
    EXPECT_TRUE(quarvIconFontLoaded());
}

// A glyph without an outline would show as a blank button; one outside the
// 24 grid would be cut off; one in another colour would ignore the theme.
TEST(QuarvIconTest, EveryGlyphRendersOnItsGridInTheColourAskedFor) {
    const QColor colour(0x12, 0x80, 0xC4);
    for (int i = 0; i <= kLastGlyph; ++i) {
        const auto glyph = static_cast<QuarvGlyph>(i);
        SCOPED_TRACE(quarvGlyphIconName(glyph));
        const QRectF bounds = quarvGlyphPath(glyph).boundingRect();
        EXPECT_FALSE(bounds.isEmpty());
        EXPECT_TRUE(insideTheGrid(bounds)) << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                                           << bounds.height();

        const QImage image = QuarvIcon(glyph).pixmap(48, colour).toImage();
        QColor seen;
        EXPECT_GT(opaquePixels(image, &seen), 20);
        EXPECT_EQ(seen, colour);
        EXPECT_TRUE(onlyInColour(image, colour));
    }
}

// A wrong codepoint often lands on another glyph's icon. Only the two wallets
// share an icon, and the icon set draws a few pairs alike under two
// codepoints: "restore" and "history", "card_giftcard" and "redeem", "https"
// and "lock", "backup" and "cloud_upload".
TEST(QuarvIconTest, GlyphsAreDistinctIconsOfTheFont) {
    const QSet<QString> alikePairs{QStringLiteral("history restore"), QStringLiteral("card_giftcard redeem"),
                                   QStringLiteral("https lock"), QStringLiteral("backup cloud_upload")};
    const auto alike = [&alikePairs](const QString &a, const QString &b) {
        return alikePairs.contains(a < b ? a + u' ' + b : b + u' ' + a);
    };
    QHash<QByteArray, QString> seen;
    for (int i = 0; i <= kLastGlyph; ++i) {
        const auto glyph = static_cast<QuarvGlyph>(i);
        const QImage image = QuarvIcon(glyph).pixmap(24, Qt::black).toImage();
        const QByteArray key(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        const QString name = QString::fromLatin1(quarvGlyphIconName(glyph));
        if (seen.contains(key) && !alike(name, seen.value(key))) {
            EXPECT_EQ(seen.value(key), name) << "paints like " << seen.value(key).toStdString();
        }
        seen.insert(key, name);
    }
    EXPECT_EQ(quarvGlyphCodepoint(QuarvGlyph::wallet), quarvGlyphCodepoint(QuarvGlyph::walletFilled));
}

// The codepoints are those the font's own list gives for the names.
TEST(QuarvIconTest, CodepointsMatchTheFontsNameList) {
    QFile list(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    if (!list.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "the icon font's name list is not installed";
    }
    QHash<QString, uint> codepoints;
    const QRegularExpression entry(QStringLiteral(R"re("([a-z0-9_]+)":\s*([0-9a-f]+))re"));
    for (auto it = entry.globalMatch(QString::fromUtf8(list.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        codepoints.insert(m.captured(1), m.captured(2).toUInt(nullptr, 16));
    }
    ASSERT_GT(codepoints.size(), 1000);
    for (int i = 0; i <= kLastGlyph; ++i) {
        const auto glyph = static_cast<QuarvGlyph>(i);
        const QString name = QString::fromLatin1(quarvGlyphIconName(glyph));
        ASSERT_TRUE(codepoints.contains(name)) << name.toStdString();
        EXPECT_EQ(codepoints.value(name), uint(quarvGlyphCodepoint(glyph))) << name.toStdString();
    }
}

// The icons of the expense categories are glyphs of the font, each under its
// own name, so their codepoints are checked by the test above.
TEST(QuarvIconTest, EveryExpenseIconIsAGlyph) {
    for (const QString &name : despesaIconeNomes()) {
        const std::optional<QuarvGlyph> glyph = quarvGlyphForIconName(name);
        ASSERT_TRUE(glyph.has_value()) << name.toStdString();
        EXPECT_EQ(QString::fromLatin1(quarvGlyphIconName(*glyph)), name);
    }
    EXPECT_EQ(quarvGlyphForIconName(u"inventory_2"), QuarvGlyph::inventory);
    EXPECT_EQ(quarvGlyphForIconName(u"inventory"), QuarvGlyph::inventoryClipboard);
    EXPECT_EQ(quarvGlyphForIconName(u"delete"), QuarvGlyph::deleteOutline);
    EXPECT_FALSE(quarvGlyphForIconName(u"no_such_icon").has_value());
    EXPECT_FALSE(quarvGlyphForIconName(u"").has_value());
}

// Without the font file the glyphs are drawn by the built-in painter, and the
// missing file is said in the log.
TEST(QuarvIconTest, MissingFontIsLoggedAndEveryGlyphHasItsDrawing) {
    QStringList warnings;
    const int sink = Logger::addSink([&warnings](const LogRecord &record) {
        if (record.level == LogLevel::Warning) {
            warnings.append(record.message);
        }
    });
    EXPECT_EQ(addQuarvIconFont(QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf")), -1);
    Logger::removeSink(sink);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf")));
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("fonts-material-design-icons-iconfont")));

    for (int i = 0; i <= kLastDrawnGlyph; ++i) {
        const QRectF bounds = drawnQuarvGlyph(static_cast<QuarvGlyph>(i)).boundingRect();
        EXPECT_FALSE(bounds.isEmpty()) << "glyph " << i;
        EXPECT_TRUE(insideTheGrid(bounds)) << "glyph " << i;
    }
}

TEST(QuarvIconTest, QIconsTakeTheColourAskedForUnlessTintingIsOff) {
    QPixmap black(16, 16);
    black.fill(Qt::black);
    const QImage tinted = QuarvIcon(QIcon(black)).pixmap(16, Qt::green).toImage();
    EXPECT_EQ(tinted.pixelColor(8, 8), QColor(Qt::green));
    const QImage untinted = QuarvIcon(QIcon(black), false).pixmap(16, Qt::green).toImage();
    EXPECT_EQ(untinted.pixelColor(8, 8), QColor(Qt::black));
}

TEST(QuarvIconTest, QIconFadesWhenDisabled) {
    const QIcon icon = QuarvIcon(QuarvGlyph::menu).toQIcon(24, Qt::blue);
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    // The middle bar of the menu glyph runs through the centre.
    const int full = normal.pixelColor(12, 12).alpha();
    EXPECT_GE(full, 250);
    EXPECT_NEAR(disabled.pixelColor(12, 12).alpha(), full * 0.38, 2);
    EXPECT_EQ(disabled.pixelColor(12, 12).blue(), 255);
}

TEST(QuarvIconTest, EqualityFollowsTheGlyphOrTheIcon) {
    EXPECT_EQ(QuarvIcon(QuarvGlyph::lock), QuarvIcon(QuarvGlyph::lock));
    EXPECT_FALSE(QuarvIcon(QuarvGlyph::lock) == QuarvIcon(QuarvGlyph::lockReset));
    QPixmap black(8, 8);
    black.fill(Qt::black);
    const QIcon icon(black);
    EXPECT_EQ(QuarvIcon(icon), QuarvIcon(icon));
    EXPECT_FALSE(QuarvIcon(icon) == QuarvIcon(icon, false));
}
