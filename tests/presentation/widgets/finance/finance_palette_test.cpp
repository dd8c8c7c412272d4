/*
 * Checks the colours and shared widgets of the finance screens: the palette, panel and background,
 * figure cards, month selector, usage chip and drawer menu button. Sizes, colours and scales are
 * mostly read from static functions or accessors, while taps go through shown windows with real
 * mouse events. The palette and the painted widgets read one theme held for the whole process, so
 * a test that sets it must put the light one back.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core_ui/theme/readable_color.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_month_selector.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/paint/text_style.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Restores the light theme after a test that changes it.
struct ThemeGuard {
    // Runs on every way out of a test, also when an ASSERT returns early, so a dark theme does not
    // leak into the tests that follow.
    ~ThemeGuard() { AppColors::setCurrent(AppColors::light()); }
};

QColor pixelOf(QWidget *widget, QPoint at) {
    // grab() paints the widget with its children into an image. The point counts image pixels,
    // which match widget coordinates only at a scale factor of 1.
    return widget->grab().toImage().pixelColor(at);
}

}  // namespace

TEST(FinancePaletteTest, DarkIsFixedAndLightFollowsTheTheme) {
    ThemeGuard guard;
    AppColors dark = AppColors::dark();
    dark.surface = QColor(Qt::red);  // ignored: the dark set does not follow the theme
    // Must come before of(), which reads the theme in force at the time of the call.
    AppColors::setCurrent(dark);
    const FinancePalette d = FinancePalette::of();
    EXPECT_EQ(d.background, QColor::fromRgba(0xFF10122B));
    EXPECT_EQ(d.surface, QColor::fromRgba(0xFF1B1E3D));
    EXPECT_EQ(d.surfaceHigh, QColor::fromRgba(0xFF242850));
    EXPECT_EQ(d.border, QColor::fromRgba(0xFF2D3258));
    EXPECT_EQ(d.text, QColor(Qt::white));
    EXPECT_EQ(d.textMuted, QColor::fromRgba(0xFFB0B8D4));
    EXPECT_EQ(d.accent, QColor::fromRgba(0xFF4FACFE));
    EXPECT_EQ(FinanceDashboardTheme::tituloSecao().color, QColor(Qt::white));
    EXPECT_EQ(FinanceDashboardTheme::tituloSecao().font.weight(), QFont::ExtraBold);

    AppColors light = AppColors::light();
    AppColors::setCurrent(light);
    const FinancePalette l = FinancePalette::of();
    // The one light colour here with a fixed value; those below come from the theme.
    EXPECT_EQ(l.background, QColor::fromRgba(0xFFF3F5FB));
    EXPECT_EQ(l.surface, light.surface);
    EXPECT_EQ(l.surfaceHigh, light.surfaceContainerHighest);
    EXPECT_EQ(l.border, light.outlineVariant);
    EXPECT_EQ(l.text, light.onSurface);
    EXPECT_EQ(l.textMuted, light.onSurfaceVariant);
    EXPECT_EQ(l.accent, light.primary);
    EXPECT_EQ(FinanceDashboardTheme::subtituloSecao().color, light.onSurfaceVariant);

    // A default QColor is invalid and stands for a colour the theme lacks: the raised surface then
    // falls back to the plain surface and the muted text to the normal text. fromTheme() takes the
    // set directly, so the theme in force stays as it was.
    light.surfaceContainerHighest = QColor();
    light.onSurfaceVariant = QColor();
    const FinancePalette missing = FinancePalette::fromTheme(light);
    EXPECT_EQ(missing.surfaceHigh, light.surface);
    EXPECT_EQ(missing.textMuted, light.onSurface);
}

TEST(FinancePaletteTest, PanelAndBackgroundRepaintInTheThemeOfTheMoment) {
    ThemeGuard guard;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new FinanceDarkPanel({.child = new QLabel(QStringLiteral("Saldo")), .padding = QMargins(12, 12, 12, 12)});
    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    // The 20 px margin leaves a strip of bare background around the panel; the pixel at (2, 2)
    // falls in it.
    insetLayout->setContentsMargins(20, 20, 20, 20);
    insetLayout->addWidget(panel);
    auto *background = new FinanceScreenBackground(inset);
    layout->addWidget(background);
    window.resize(300, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(panel->hasShadow()) << "light themes add the soft shadow";
    EXPECT_EQ(pixelOf(background, QPoint(2, 2)), QColor::fromRgba(0xFFF3F5FB));

    AppColors::setCurrent(AppColors::dark());
    QEvent restyle(QEvent::StyleChange);
    // Only the panel is sent the event. The background gets none from the test and still has to
    // come out dark, so it must take its colour when it paints.
    QApplication::sendEvent(panel, &restyle);
    EXPECT_FALSE(panel->hasShadow());
    EXPECT_EQ(pixelOf(background, QPoint(2, 2)), QColor::fromRgba(0xFF10122B));
    // Three pixels down lies inside the 12 px padding, above the label, and half the width keeps
    // clear of the corners.
    EXPECT_EQ(pixelOf(panel, QPoint(panel->width() / 2, 3)), QColor::fromRgba(0xFF1B1E3D));
}

TEST(GradientFigureCardTest, TrendLineAndSubtitleOnlyOnRoomyCards) {
    struct Case {
        qreal height;
        bool compact;
        bool trend;
        bool subtitle;
        int valuePx;
        int titleLines;
    };
    // On normal cards the trend line is missing at 96 and there at 100, so the limit lies between
    // them. Compact cards have neither trend line nor subtitle at either height; they show a
    // smaller value and allow the title a second line.
    const QList<Case> cases = {
        {96, false, false, true, 22, 1},
        {110, false, true, true, 22, 1},
        {100, false, true, true, 22, 1},
        {110, true, false, false, 15, 2},
        {96, true, false, false, 15, 2},
    };
    for (const Case &c : cases) {
        const GradientFigureCard::Layout l = GradientFigureCard::layoutFor(
            {.title = QStringLiteral("Estoque atual"), .value = QStringLiteral("R$ 1.234,00"),
             .subtitle = QStringLiteral("12 materiais"), .height = c.height, .compact = c.compact});
        EXPECT_EQ(l.showsTrendLine, c.trend) << c.height << " compact " << c.compact;
        EXPECT_EQ(l.showsSubtitle, c.subtitle) << c.height << " compact " << c.compact;
        EXPECT_EQ(l.valuePixelSize, c.valuePx);
        EXPECT_EQ(l.titleMaxLines, c.titleLines);
    }
    // A subtitle of nothing but spaces counts as none, so no empty line is reserved for it.
    EXPECT_FALSE(GradientFigureCard::layoutFor({.subtitle = QStringLiteral("   ")}).showsSubtitle);
    EXPECT_EQ(GradientFigureCard::layoutFor({.compact = true}).padding, QMargins(8, 8, 8, 6));
    EXPECT_EQ(GradientFigureCard::layoutFor({}).padding, QMargins(16, 14, 16, 12));
    // The scale is the second width over the first, held at 1: a value 100 wide with room for 200
    // is not enlarged, one 200 wide with room for 100 is halved.
    EXPECT_DOUBLE_EQ(GradientFigureCard::valueScale(100, 200), 1.0);
    EXPECT_DOUBLE_EQ(GradientFigureCard::valueScale(200, 100), 0.5);
}

TEST(GradientFigureCardTest, TapsOnlyWithAnAction) {
    int taps = 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tappable = new GradientFigureCard({.title = QStringLiteral("Valor aplicado"),
                                                 .value = QStringLiteral("R$ 10,00"),
                                                 .colors = {QColor::fromRgba(0xFF4FACFE), QColor::fromRgba(0xFF0066FF)},
                                                 .onTap = [&] { ++taps; },
                                                 .height = 110});
    auto *still = new GradientFigureCard({.title = QStringLiteral("Potencial de venda"),
                                              .value = QStringLiteral("R$ 99,00"),
                                              .colors = {QColor(Qt::green), QColor(Qt::darkGreen)},
                                              .height = 96});
    layout->addWidget(tappable);
    layout->addWidget(still);
    window.resize(320, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(tappable->height(), 110);
    EXPECT_EQ(still->height(), 96);
    click(tappable);
    EXPECT_EQ(taps, 1);
    // A press dragged off the card before release does not tap.
    QTest::mousePress(tappable, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Built by hand so that the move reports the left button as held, as in a real drag; the
    // button that caused the event is none, because a move has none.
    QMouseEvent move(QEvent::MouseMove, QPointF(-50, -50), tappable->mapToGlobal(QPointF(-50, -50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tappable, &move);
    QTest::mouseRelease(tappable, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    // Still the 1 from the plain click: the release outside the card added nothing.
    EXPECT_EQ(taps, 1);
    click(still);
    EXPECT_FALSE(still->isTappable());
    // A card without an action must not take on the pressed look either, as it would promise a
    // tap.
    EXPECT_FALSE(still->isPressed());
}

TEST(FinanceMonthSelectorTest, NextIsDisabledUnlessAllowedAndTheRestStaysActive) {
    QStringList calls;
    FinanceMonthSelector selector({.label = QStringLiteral("Março de 2026"),
                                   .onPrevious = [&] { calls << QStringLiteral("prev"); },
                                   .onNext = [&] { calls << QStringLiteral("next"); },
                                   .onPick = [&] { calls << QStringLiteral("pick"); },
                                   .canGoNext = false});
    selector.resize(420, 80);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    EXPECT_EQ(selector.previousButton()->toolTip(), QStringLiteral("Mês anterior"));
    EXPECT_EQ(selector.nextButton()->toolTip(), QStringLiteral("Próximo mês"));
    EXPECT_FALSE(selector.nextButton()->isEnabled());
    EXPECT_TRUE(selector.previousButton()->isEnabled());
    EXPECT_EQ(selector.pickArea()->text(), QStringLiteral("Março de 2026"));
    // The button is disabled, so this click must leave no "next" in the list checked below; the
    // two after it show that the rest still responds.
    click(selector.nextButton());
    click(selector.previousButton());
    click(selector.pickArea());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("prev"), QStringLiteral("pick")}));

    struct Case {
        QDate shown;
        bool before;
    };
    // A day in the middle of the month, so that 1 March, earlier but in the same month, shows that
    // days do not count. December 2025 is before and January 2027 is not, although 12 > 3 and 1 <
    // 3: the year decides first.
    const QDate today(2026, 3, 15);
    for (const Case &c : QList<Case>{{QDate(2026, 2, 28), true}, {QDate(2025, 12, 1), true},
                                     {QDate(2026, 3, 1), false}, {QDate(2026, 4, 1), false},
                                     {QDate(2027, 1, 1), false}}) {
        EXPECT_EQ(FinanceMonthSelector::isMonthBefore(c.shown, today), c.before) << c.shown.toString().toStdString();
    }
}

TEST(CompactUsageChipTest, FiresOnPressEvenWhenDraggedAway) {
    int taps = 0;
    CompactUsageChip chip({.label = QStringLiteral("Ferro Velho Silva"), .onTap = [&] { ++taps; }});
    chip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
    EXPECT_GE(chip.sizeHint().width(), 48);
    EXPECT_GE(chip.sizeHint().height(), 40);
    QTest::mousePress(&chip, Qt::LeftButton);
    // Checked between press and release, since a count taken after both could not tell which of
    // them fired.
    EXPECT_EQ(taps, 1) << "before the release";
    QTest::mouseRelease(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(-100, -100));
    EXPECT_EQ(taps, 1);
}

namespace {

// A page that is also a drawer frame: it says whether it has a drawer and counts the requests to
// open it, so the test can tell which frame a button reached.
class ShellPage : public QWidget, public DrawerScreenFrame {
public:
    explicit ShellPage(bool drawer) : m_drawer(drawer) {}
    bool hasDrawer() const override { return m_drawer; }
    void openDrawer() override { ++opened; }
    int opened = 0;

private:
    bool m_drawer;
};

}  // namespace

TEST(DesktopDrawerMenuButtonTest, OpensTheDrawerOfTheNearestFrameOnly) {
    ShellPage outer(true);
    // Nested inside the outer page and without a drawer, so its button has a nearer frame that
    // cannot help and a farther one that could.
    auto *inner = new ShellPage(false);
    auto *innerLayout = new QVBoxLayout(inner);
    auto *innerButton = new DesktopDrawerMenuButton;
    innerLayout->addWidget(innerButton);
    auto *outerLayout = new QVBoxLayout(&outer);
    auto *outerButton = new DesktopDrawerMenuButton;
    outerLayout->addWidget(outerButton);
    outerLayout->addWidget(inner);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    EXPECT_EQ(outerButton->text(), QStringLiteral("Menu"));
    EXPECT_EQ(outerButton->currentBackground(), QColor::fromRgba(0xFF1E88E5));
    EXPECT_EQ(outerButton->buttonStyle().border, QColor::fromRgba(0xFF64B5F6));
    EXPECT_EQ(outerButton->buttonStyle().radius, 10);

    click(innerButton);
    EXPECT_EQ(inner->opened, 0) << "the nearest frame has no drawer";
    EXPECT_EQ(outer.opened, 0) << "and farther frames are not asked";
    click(outerButton);
    EXPECT_EQ(outer.opened, 1);

    DesktopDrawerMenuButton loose;
    loose.show();
    // The check is that the click does not crash: the button has no parent to search.
    click(&loose);  // no frame at all: nothing happens
}

namespace {

// White text on the figure cards reads at 4.5:1 (the subtitle's softer white
// too): a light colour of the gradient is darkened in its own hue, a dark one
// kept; the card's config keeps the colours it was given.
TEST(GradientFigureCardTest, TheGradientDarkensInItsHueUntilTheWhiteTextReads) {
    // From light to dark: the last one already carries white text well, so both the darkening and
    // the keeping are exercised.
    const QList<QRgb> given{0xFF38F9D7, 0xFF11998E, 0xFF2DD4BF, 0xFF10B981, 0xFFFFB347, 0xFF4FACFE, 0xFF1E3A8A};
    for (const bool subtitle : {false, true}) {
        // Made anew on each pass; otherwise the second pass would append to the colours of the
        // first and the sizes would no longer match.
        GradientFigureCard::Config config;
        config.title = QStringLiteral("Mais comprado");
        config.value = QStringLiteral("1.250 kg");
        config.subtitle = subtitle ? QStringLiteral("Cobre misto") : QString();
        for (const QRgb rgb : given) {
            config.colors.append(QColor::fromRgba(rgb));
        }
        GradientFigureCard card(config);
        // An ASSERT, because the loop below reads both lists by the same index.
        ASSERT_EQ(card.drawnColors().size(), given.size());
        for (qsizetype i = 0; i < given.size(); ++i) {
            const QColor from = QColor::fromRgba(given.at(i));
            const QColor drawn = card.drawnColors().at(i);
            EXPECT_EQ(card.config().colors.at(i), from);
            EXPECT_GE(qv::colorContrastRatio(Qt::white, drawn), 4.5) << from.name().toStdString();
            // Hues are whole degrees and the colour channels are rounded, so a darkened colour may
            // land a few degrees off.
            EXPECT_NEAR(drawn.hslHue(), from.hslHue(), 4) << from.name().toStdString();
            // With a subtitle, even a colour that passes against pure white may be darkened
            // further, because the softer white contrasts less; equality holds only without one.
            if (qv::colorContrastRatio(Qt::white, from) >= 4.5 && !subtitle) {
                EXPECT_EQ(drawn, from) << "a dark enough colour is kept";
            }
            if (subtitle) {
                // White at 82 % over the drawn colour, worked out per channel: where the colour
                // has 0.5, the text has 0.82 + 0.09 = 0.91.
                const QColor soft = QColor::fromRgbF(0.82 + 0.18 * drawn.redF(), 0.82 + 0.18 * drawn.greenF(),
                                                     0.82 + 0.18 * drawn.blueF());
                EXPECT_GE(qv::colorContrastRatio(soft, drawn), 4.5) << from.name().toStdString();
            }
        }
    }
}

// A desktop card that allows two title lines shows a long title whole.
TEST(GradientFigureCardTest, ALongTitleTakesASecondLineWhereAllowed) {
    GradientFigureCard::Config config;
    config.title = QStringLiteral("Usaram em mais de um pedido");
    config.value = QStringLiteral("12");
    config.colors = {QColor::fromRgba(0xFF10B981), QColor::fromRgba(0xFF059669)};
    config.height = 120;
    for (const int lines : {1, 2}) {
        config.titleMaxLines = lines;
        GradientFigureCard card(config);
        card.setFixedSize(210, 120);
        const GradientFigureCard::Layout &layout = card.cardLayout();
        // The width left for text inside the card; with 16 px of padding on either side it would
        // be 178.
        const int room = 210 - layout.padding.left() - layout.padding.right();
        // Wraps with the card's own font size and line limit, so the result follows the layout and
        // not numbers repeated here.
        const QStringList shown = wrapTextLines(config.title, pixelFont(layout.titlePixelSize, QFont::DemiBold), room,
                                                layout.titleMaxLines);
        // Compares two truths: with two lines the joined text must equal the title, with one it
        // must differ. The second half proves that the title really is too long for one line.
        EXPECT_EQ(shown.join(u' ') == config.title, lines == 2) << shown.join(u'|').toStdString();
    }
}

}  // namespace
