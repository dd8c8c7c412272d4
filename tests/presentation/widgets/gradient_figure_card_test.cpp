// The gradient figure card: what it draws for each form, in its colours and sizes.
#include "widget_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/gradient_figure_sparkline_painter.h"
#include "presentation/widgets/paint/text_style.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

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

// Whether any almost white pixel lies in the box.
bool hasWhiteInBox(const QImage &image, const QRect &box) {
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 235 && c.red() > 235 && c.green() > 235 && c.blue() > 235) {
                return true;
            }
        }
    }
    return false;
}

// The card drawn alone on a transparent image: what lies outside its shape
// stays clear.
QImage paintedAlone(GradientFigureCard &card) {
    QImage image(card.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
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

TEST(GradientFigureSparklinePainterTest, TwelveFixedPointsAcrossTheBox) {
    const QList<QPointF> pts = GradientFigureSparklinePainter::points(QSizeF(110, 22));
    ASSERT_EQ(pts.size(), 12);
    EXPECT_EQ(pts.first(), QPointF(0, 0.45 * 22));
    EXPECT_DOUBLE_EQ(pts.at(1).x(), 10);
    EXPECT_DOUBLE_EQ(pts.at(1).y(), (1 - 0.62) * 22);
    EXPECT_DOUBLE_EQ(pts.at(3).y(), (1 - 0.7) * 22);
    EXPECT_DOUBLE_EQ(pts.last().x(), 110);
    EXPECT_NEAR(pts.last().y(), (1 - 0.9) * 22, 1e-9);
}

// The options of the card's shape and fill, each seen in the pixels: the
// corner its radius leaves, the edge its inset leaves, the outline of a
// chosen card, the colours as given or darkened, the shadow and the focus.
TEST(GradientFigureCardTest, EachOptionShowsInThePixelsDrawn) {
    const QColor green(0x1B, 0x5E, 0x20);
    const QColor blue(0x0D, 0x47, 0xA1);
    const QColor light(0xFF, 0xEB, 0x3B);
    const QColor red(0xEF, 0x44, 0x44);
    struct Case {
        const char *name;
        GradientFigureCard::Config config;
        bool selected;
        bool cornerFilled;  // the pixel at (4, 4)
        bool topEdgeFilled;  // the middle of the top row
        bool outline;        // white along the top edge
        bool fillAsGiven;    // the left end shows the gradient of the colours as given
        int farAlpha;        // the alpha near the right end
        bool shadow;
        Qt::FocusPolicy focus;
    };
    const auto config = [](QList<QColor> colors) {
        GradientFigureCard::Config c;
        c.title = QStringLiteral("Em risco");
        c.value = QStringLiteral("2");
        c.colors = std::move(colors);
        c.height = 96;
        c.shadow = false;
        return c;
    };
    auto radius16 = config({green, blue});
    radius16.radius = 16;
    auto inset = config({green, blue});
    inset.radius = 14;
    inset.inset = 1;
    auto chosen = config({green, blue});
    chosen.radius = 6;
    chosen.inset = 1;
    auto asGiven = config({light, light});
    asGiven.readableFill = false;
    auto readable = config({light, light});
    auto translucent = config({red, withOpacity(red, 0.75)});
    translucent.readableFill = false;
    auto shadowed = config({green, blue});
    shadowed.shadow = true;
    auto tappable = config({green, blue});
    tappable.onTap = [] {};
    auto quietTap = tappable;
    quietTap.tapHighlight = false;
    const QList<Case> cases = {
        {"radius 12, no inset", config({green, blue}), false, true, true, false, true, 255, false, Qt::NoFocus},
        {"radius 16 leaves the corner", radius16, false, false, true, false, true, 255, false, Qt::NoFocus},
        {"inset 1 and radius 14 leave the edge", inset, false, false, false, false, true, 255, false, Qt::NoFocus},
        {"chosen: a white outline over the edge", chosen, true, true, true, true, true, 255, false, Qt::NoFocus},
        {"colours as given: a light one stays", asGiven, false, true, true, false, true, 255, false, Qt::NoFocus},
        {"readable: a light one is darkened", readable, false, true, true, false, false, 255, false, Qt::NoFocus},
        {"a translucent end is kept", translucent, false, true, true, false, true, 195, false, Qt::NoFocus},
        {"a shadow under the card", shadowed, false, true, true, false, true, 255, true, Qt::NoFocus},
        {"a tap takes the keyboard focus", tappable, false, true, true, false, true, 255, false, Qt::StrongFocus},
        {"a quiet tap takes none", quietTap, false, true, true, false, true, 255, false, Qt::NoFocus},
    };
    for (const Case &c : cases) {
        GradientFigureCard card(c.config);
        card.resize(300, card.height());
        card.setSelected(c.selected);
        EXPECT_EQ(card.isSelected(), c.selected) << c.name;
        EXPECT_EQ(card.graphicsEffect() != nullptr, c.shadow) << c.name;
        EXPECT_EQ(card.focusPolicy(), c.focus) << c.name;
        if (c.shadow) {
            continue;  // the shadow's effect draws the card on screen only
        }
        const QImage image = paintedAlone(card);
        const int mid = card.width() / 2;
        EXPECT_EQ(image.pixelColor(4, 4).alpha() > 128, c.cornerFilled) << c.name;
        EXPECT_EQ(image.pixelColor(mid, 0).alpha() > 128, c.topEdgeFilled) << c.name;
        EXPECT_EQ(near(image.pixelColor(mid, 1), Qt::white, 12), c.outline)
            << c.name << " " << image.pixelColor(mid, 1).name().toStdString();
        const QPointF leftPoint(4, card.height() / 2.0);
        const QColor left = image.pixelColor(leftPoint.toPoint());
        const QColor given =
            gradientAt(c.config.colors.first(), c.config.colors.last(), QSizeF(card.size()), leftPoint);
        EXPECT_EQ(near(left, given), c.fillAsGiven) << c.name << " " << left.name().toStdString();
        EXPECT_NEAR(image.pixelColor(card.width() - 8, card.height() / 2).alpha(), c.farAlpha, 4) << c.name;
    }
}

// A press shades a card that highlights its tap and leaves a quiet one as it
// is; both report the tap, only the first one to Enter.
TEST(GradientFigureCardTest, AQuietTapShadesNothingAndTakesNoKeys) {
    for (const bool highlight : {true, false}) {
        int taps = 0;
        GradientFigureCard card({.title = QStringLiteral("Todos"), .value = QStringLiteral("12"),
                                 .colors = {Qt::darkGreen, Qt::darkBlue}, .onTap = [&] { ++taps; }, .height = 96,
                                 .shadow = false, .tapHighlight = highlight});
        card.resize(240, card.height());
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        const QImage before = paintedAlone(card);
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(paintedAlone(card) != before, highlight) << highlight;
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(taps, 1) << highlight;
        QTest::keyClick(&card, Qt::Key_Return);
        EXPECT_EQ(taps, highlight ? 2 : 1) << highlight;
    }
}

// Where each form puts its texts: the stacked one from the top (the title cut
// beside the icon, the lines under the value), the figure-below one its value
// at the bottom under the title, the background one none at all.
TEST(GradientFigureCardTest, EachFormPutsItsTextsInItsPlace) {
    const QColor teal(0x0F, 0x76, 0x6E);
    const QColor navy(0x1E, 0x3A, 0x8A);
    GradientFigureCard::Config base;
    base.title = QStringLiteral("Compras de hoje com um título longo demais para a linha");
    base.value = QStringLiteral("R$ 3.984,27");
    base.colors = {teal, navy};
    base.height = 138;
    base.shadow = false;
    struct Case {
        const char *name;
        GradientFigureCard::Config config;
        bool whiteAtTop;     // the title's band from the top padding
        bool whiteAtBottom;  // the band above the bottom padding
        bool whiteAnywhere;
        QSize sizeHint;
    };
    auto stacked = base;
    stacked.form = GradientFigureCard::Form::Stacked;
    stacked.radius = 16;
    stacked.lines = {{QuarvIcon(), QStringLiteral("4.471,8 kg")}, {QuarvIcon(), QStringLiteral("6 pedidos")}};
    auto stackedShort = stacked;
    stackedShort.lines = {};
    stackedShort.subtitle = QStringLiteral("R$ 2.224,80");
    stackedShort.name = QStringLiteral("Ferro pesado");
    stackedShort.height = 150;
    auto below = base;
    below.form = GradientFigureCard::Form::FigureBelow;
    below.title = QStringLiteral("No comportamento esperado");
    below.value = QStringLiteral("7");
    below.height = 96;
    auto background = base;
    background.form = GradientFigureCard::Form::Background;
    const QList<Case> cases = {
        {"centred", base, false, false, true, QSize(200, 138)},
        {"stacked with lines", stacked, true, false, true, QSize(220, 138)},
        {"stacked with a name and a line", stackedShort, true, false, true, QSize(220, 150)},
        {"figure below", below, true, true, true, QSize(200, 96)},
        {"background", background, false, false, false, QSize(200, 138)},
    };
    for (const Case &c : cases) {
        GradientFigureCard card(c.config);
        card.resize(320, card.height());
        const GradientFigureCard::Layout &layout = card.cardLayout();
        const QImage image = paintedAlone(card);
        const int top = layout.padding.top();
        const int titleHeight = QFontMetrics(pixelFont(layout.titlePixelSize, QFont::DemiBold)).height();
        const int bottom = card.height() - layout.padding.bottom();
        EXPECT_EQ(hasWhiteInBox(image, QRect(0, top, card.width(), titleHeight)), c.whiteAtTop) << c.name;
        EXPECT_EQ(hasWhiteInBox(image, QRect(0, bottom - 12, card.width(), 12)), c.whiteAtBottom) << c.name;
        EXPECT_EQ(hasWhiteInBox(image, image.rect()), c.whiteAnywhere) << c.name;
        if (c.config.form != GradientFigureCard::Form::Background) {
            EXPECT_EQ(card.sizeHint(), c.sizeHint) << c.name;
        }
        if (c.config.form == GradientFigureCard::Form::Stacked) {
            // The title is cut before the icon's column.
            const int iconLeft = card.width() - layout.padding.right() - layout.iconSize;
            EXPECT_FALSE(hasWhiteInBox(image, QRect(iconLeft - 3, top, layout.iconSize, titleHeight))) << c.name;
            EXPECT_EQ(layout.valuePixelSize, 24) << c.name;
            EXPECT_DOUBLE_EQ(layout.iconOpacity, 0.28) << c.name;
        }
    }

    // The background form is as large as the layout of its children.
    GradientFigureCard card(background);
    auto *column = new QVBoxLayout(&card);
    column->setContentsMargins(16, 12, 16, 12);
    auto *label = new QLabel(QStringLiteral("Volume de compras"), &card);
    column->addWidget(label);
    EXPECT_EQ(card.sizeHint().width(), column->sizeHint().width());
    EXPECT_EQ(card.height(), 138);
}

// Compact or not, the figure-below card changes its title and its sizes
// (a quiet form, sized by whoever holds it).
TEST(GradientFigureCardTest, ACompactCardShowsItsCompactTitleInSmallerType) {
    GradientFigureCard card({.title = QStringLiteral("No comportamento esperado"),
                             .value = QStringLiteral("7"),
                             .colors = {QColor(0x22, 0xC5, 0x5E)},
                             .height = 0,
                             .form = GradientFigureCard::Form::FigureBelow,
                             .compactTitle = QStringLiteral("Esperado"),
                             .shadow = false});
    card.setGeometry(0, 0, 250, 96);
    EXPECT_EQ(card.height(), 96);
    EXPECT_EQ(card.shownTitle(), QStringLiteral("No comportamento esperado"));
    EXPECT_EQ(card.cardLayout().titlePixelSize, 13);
    EXPECT_EQ(card.cardLayout().valuePixelSize, 26);
    EXPECT_EQ(card.cardLayout().titleMaxLines, 4);
    const QImage wide = paintedAlone(card);

    card.setCompact(true);
    card.setGeometry(0, 0, 160, 72);
    EXPECT_TRUE(card.isCompact());
    EXPECT_EQ(card.height(), 72);
    EXPECT_EQ(card.shownTitle(), QStringLiteral("Esperado"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Esperado"));
    EXPECT_EQ(card.cardLayout().titlePixelSize, 12);
    EXPECT_EQ(card.cardLayout().valuePixelSize, 20);
    EXPECT_EQ(card.cardLayout().padding, QMargins(10, 8, 10, 8));
    // The count sits on the bottom padding.
    const QImage compact = paintedAlone(card);
    EXPECT_TRUE(hasWhiteInBox(compact, QRect(0, 72 - 8 - 10, 60, 10)));
    EXPECT_TRUE(hasWhiteInBox(wide, QRect(0, 96 - 12 - 12, 60, 12)));

    card.setTitle(QStringLiteral("Outro"));
    EXPECT_EQ(card.shownTitle(), QStringLiteral("Esperado"));
    card.setCompact(false);
    EXPECT_EQ(card.shownTitle(), QStringLiteral("Outro"));
}
