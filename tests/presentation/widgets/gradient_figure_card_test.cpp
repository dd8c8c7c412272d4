// The gradient figure card: what it draws for each form, in its colours and sizes.
#include "widget_helpers.h"

#include "presentation/widgets/gradient_figure_card.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The colour of a diagonal two-stop gradient over a box of size at point.
QColor gradientAt(const QColor &from, const QColor &to, QSizeF size, QPointF point) {
    const qreal t = std::clamp((point.x() * size.width() + point.y() * size.height()) /
                                   (size.width() * size.width() + size.height() * size.height()),
                               0.0, 1.0);
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

bool near(const QColor &a, const QColor &b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether any almost white pixel lies in the band of rows [top, bottom) left of right.
bool hasWhiteIn(const QImage &image, int top, int bottom, int right) {
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        for (int x = 0; x < std::min(image.width(), right); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(GradientFigureCardTest, PaintsItsFormInItsColoursAndSizes) {
    struct Case {
        const char *name;
        GradientFigureCard::Config config;
        int height;
        QSize sizeHint;
        int iconSize;
        int valuePixelSize;
        bool subtitle;
        bool trendLine;
    };
    const QColor green(0x1B, 0x5E, 0x20);
    const QColor blue(0x0D, 0x47, 0xA1);
    const QColor light(0xFF, 0xEB, 0x3B);  // too light under white: darkened when drawn
    const QList<Case> cases = {
        {"roomy, with subtitle",
         {.title = QStringLiteral("Vendas"), .value = QStringLiteral("R$ 1.234,56"),
          .subtitle = QStringLiteral("no mês"), .colors = {green, blue}, .height = 110},
         110, QSize(200, 110), 36, 22, true, true},
        {"short, no trend line",
         {.title = QStringLiteral("Compras"), .value = QStringLiteral("12"), .colors = {blue, green}, .height = 90},
         90, QSize(200, 90), 36, 22, false, false},
        {"compact hides the subtitle",
         {.title = QStringLiteral("Itens"), .value = QStringLiteral("3"), .subtitle = QStringLiteral("hoje"),
          .colors = {green, blue}, .height = 72, .compact = true},
         72, QSize(140, 72), 22, 15, false, false},
        {"one colour, light",
         {.title = QStringLiteral("Saldo"), .value = QStringLiteral("-R$ 1,00"), .colors = {light}, .height = 96},
         96, QSize(200, 96), 36, 22, false, false},
    };
    for (const Case &c : cases) {
        GradientFigureCard card(c.config);
        card.resize(320, card.height());
        EXPECT_EQ(card.height(), c.height) << c.name;
        EXPECT_EQ(card.sizeHint(), c.sizeHint) << c.name;
        EXPECT_EQ(card.cardLayout().iconSize, c.iconSize) << c.name;
        EXPECT_EQ(card.cardLayout().valuePixelSize, c.valuePixelSize) << c.name;
        EXPECT_EQ(card.cardLayout().showsSubtitle, c.subtitle) << c.name;
        EXPECT_EQ(card.cardLayout().showsTrendLine, c.trendLine) << c.name;
        EXPECT_EQ(card.accessibleName(), c.config.title) << c.name;
        EXPECT_EQ(card.accessibleDescription(), c.config.value) << c.name;

        // The drawn stops: each colour of the config, darkened where white text
        // would not read on it.
        ASSERT_EQ(card.drawnColors().size(), c.config.colors.size()) << c.name;
        for (int i = 0; i < c.config.colors.size(); ++i) {
            const QColor drawn = card.drawnColors().at(i);
            if (c.config.colors.at(i) == light) {
                EXPECT_LT(drawn.lightness(), light.lightness()) << c.name;
            } else {
                EXPECT_TRUE(near(drawn, c.config.colors.at(i), 0)) << c.name;
            }
        }

        // Two points of the gradient, clear of the texts, the icon and the line.
        const QImage image = card.grab().toImage();
        const QColor from = card.drawnColors().first();
        const QColor to = card.drawnColors().last();
        const QSizeF size = QSizeF(card.size());
        const QPointF left(4, card.height() / 2.0);
        const QPointF right(card.width() - 4, card.height() / 2.0 + 4);
        EXPECT_TRUE(near(image.pixelColor(left.toPoint()), gradientAt(from, to, size, left)))
            << c.name << " left " << image.pixelColor(left.toPoint()).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(right.toPoint()), gradientAt(from, to, size, right)))
            << c.name << " right " << image.pixelColor(right.toPoint()).name().toStdString();

        // The texts are drawn white in the card's column, left of the icon.
        const int textRight = card.width() - card.cardLayout().padding.right() - card.cardLayout().iconSize;
        EXPECT_TRUE(hasWhiteIn(image, 0, card.height(), textRight)) << c.name;
    }
}

TEST(GradientFigureCardTest, ANewValueIsDrawnWithoutLayingOutAgain) {
    GradientFigureCard card({.title = QStringLiteral("Vendas"), .value = QStringLiteral("R$ 0,00"),
                             .colors = {Qt::darkGreen, Qt::darkBlue}, .height = 90});
    card.resize(260, card.height());
    const QImage before = card.grab().toImage();
    card.setValue(QStringLiteral("R$ 9.999,99"));
    EXPECT_EQ(card.accessibleDescription(), QStringLiteral("R$ 9.999,99"));
    EXPECT_EQ(card.height(), 90);
    EXPECT_NE(card.grab().toImage(), before);
}
