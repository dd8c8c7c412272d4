/*
 * Follows the theme from stored settings to drawn pixels. Colour conversions and generated schemes
 * are compared with reference values, and on top of them AppTheme and MonochromeTheme turn a
 * ThemeSettings and a brightness into a ThemeData. The controller changes the settings, publishes
 * them and then saves them, while applyThemeSettings() puts the resolved theme into the palette,
 * the style sheet and the shared colours. The controller, the store and the applied theme are
 * reached as shared instances, so a test sets up the store before it first asks for the
 * controller.
 */
#include "async_helpers.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "core_ui/theme/theme_controller.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The cast is unchecked, so it holds only while the test program has an InMemorySecureStore
// installed as the instance.
InMemorySecureStore &memoryStore() { return static_cast<InMemorySecureStore &>(SecureStore::instance()); }

// Channels may differ by one step from the reference values (rounding in the search).
::testing::AssertionResult nearArgb(QRgb actual, QRgb expected) {
    // Only red, green and blue are compared. Alpha is left out, so opacity needs a check of its
    // own.
    const bool close = std::abs(qRed(actual) - qRed(expected)) <= 1 &&
                       std::abs(qGreen(actual) - qGreen(expected)) <= 1 &&
                       std::abs(qBlue(actual) - qBlue(expected)) <= 1;
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << QColor::fromRgb(actual).name().toStdString() << " vs "
                                         << QColor::fromRgb(expected).name().toStdString();
}

}  // namespace

TEST(ThemeColourScienceTest, HctMatchesReferenceValues) {
    const Hct blue = Hct::fromArgb(0xFF0000FF);
    // Hue is an angle in degrees and tone runs from 0 for black to 100 for white, which is why
    // pure blue, a dark colour to the eye, has a lower tone than pure red.
    EXPECT_NEAR(blue.hue, 282.788, 0.01);
    EXPECT_NEAR(blue.chroma, 87.230, 0.01);
    EXPECT_NEAR(blue.tone, 32.302, 0.01);
    const Hct red = Hct::fromArgb(0xFFFF0000);
    EXPECT_NEAR(red.hue, 27.408, 0.01);
    EXPECT_NEAR(red.chroma, 113.358, 0.01);
    EXPECT_NEAR(red.tone, 53.241, 0.01);

    // The tonal palette of pure blue.
    const std::pair<double, QRgb> tones[] = {
        {100, 0xFFFFFFFF}, {95, 0xFFF1EFFF}, {90, 0xFFE0E0FF}, {80, 0xFFBEC2FF}, {70, 0xFF9DA3FF},
        {60, 0xFF7C84FF},  {50, 0xFF5A64FF}, {40, 0xFF343DFF}, {30, 0xFF0000EF}, {20, 0xFF0001AC},
        {10, 0xFF00006E},  {0, 0xFF000000},
    };
    for (const auto &[tone, expected] : tones) {
        // Blue's chroma of about 87 does not exist at very light or very dark tones. There the
        // palette gives up chroma and keeps the tone, until 100 is plain white and 0 plain black.
        EXPECT_TRUE(nearArgb(tonalPaletteTone(blue.hue, blue.chroma, tone), expected)) << "tone " << tone;
    }
    // A colour asked for at a tone keeps that tone.
    for (double tone : {10.0, 40.0, 90.0}) {
        // The colour is converted to 8-bit channels and back, which cannot hit a tone exactly,
        // hence the margin of 0.5.
        EXPECT_NEAR(Hct::fromArgb(Hct::toArgb(140.0, 30.0, tone)).tone, tone, 0.5);
    }
}

TEST(ThemeColourScienceTest, TonalSpotSchemeFromTheBaselineSeed) {
    const AppColors light = AppColors::fromSeed(0xFF6750A4, false);
    EXPECT_TRUE(nearArgb(light.primary.rgb(), 0xFF65558F));
    EXPECT_TRUE(nearArgb(light.onPrimary.rgb(), 0xFFFFFFFF));
    // Roles are placed by tone, and the distance between tones gives the contrast. In light, text
    // at 10 on a surface at 98 is 88 apart; in dark the surface drops to 6 and the primary rises
    // to 80.
    EXPECT_NEAR(Hct::fromArgb(light.primaryContainer.rgb()).tone, 90, 0.5);
    EXPECT_NEAR(Hct::fromArgb(light.surface.rgb()).tone, 98, 0.5);
    EXPECT_NEAR(Hct::fromArgb(light.onSurface.rgb()).tone, 10, 0.5);
    const AppColors dark = AppColors::fromSeed(0xFF6750A4, true);
    EXPECT_NEAR(Hct::fromArgb(dark.primary.rgb()).tone, 80, 0.5);
    EXPECT_NEAR(Hct::fromArgb(dark.surface.rgb()).tone, 6, 0.5);
    EXPECT_TRUE(dark.isDark);
    // The vibrant variant keeps far more chroma in the primary.
    const AppColors vibrant = AppColors::fromSeed(0xFF6750A4, false, AppColors::SchemeVariant::vibrant);
    // Both schemes are light and come from the same seed, so the gap of 20 is due to the variant
    // alone.
    EXPECT_GT(Hct::fromArgb(vibrant.primary.rgb()).chroma, Hct::fromArgb(light.primary.rgb()).chroma + 20);
}

TEST(AppThemeTest, ColourHelpersOnHsl) {
    // Lightness and saturation clamps of the vivid accent.
    const QColor accentDark = AppTheme::vividAccent(QColor::fromRgba(0xFF003300), Brightness::dark);
    EXPECT_NEAR(accentDark.toHsl().lightnessF(), 0.48, 0.01);
    EXPECT_NEAR(accentDark.toHsl().hslSaturationF(), 1.0, 0.01);
    // The opposite case is a pale green with lightness of about 0.84 and saturation of about 0.24.
    // The first comes down to 0.52, the second goes up to 0.75, and the hue must not move.
    const QColor accentLight = AppTheme::vividAccent(QColor::fromRgba(0xFFCCE0CC), Brightness::light);
    EXPECT_NEAR(accentLight.toHsl().lightnessF(), 0.52, 0.01);
    EXPECT_NEAR(accentLight.toHsl().hslSaturationF(), 0.75, 0.01);
    EXPECT_NEAR(accentLight.toHsl().hslHueF(), QColor::fromRgba(0xFFCCE0CC).toHsl().hslHueF(), 0.01);

    // The text colour depends on how light the background is: the bright green takes black, the
    // deep blue white.
    EXPECT_EQ(AppTheme::onFor(QColor::fromRgba(0xFF00E676)), QColor(Qt::black));
    EXPECT_EQ(AppTheme::onFor(QColor::fromRgba(0xFF0057B8)), QColor(Qt::white));

    const QColor grey = QColor::fromHslF(0.5f, 0.5f, 0.5f);
    // Contrast moves the lightness by 0.15 away from the background: 0.5 + 0.15 = 0.65 in dark and
    // 0.5 - 0.15 = 0.35 in light.
    EXPECT_NEAR(AppTheme::withContrast(grey, Brightness::dark).toHsl().lightnessF(), 0.65, 0.01);
    EXPECT_NEAR(AppTheme::withContrast(grey, Brightness::light).toHsl().lightnessF(), 0.35, 0.01);
    // Here 0.95 + 0.15 would give 1.10, so the result stops at 1.0.
    EXPECT_NEAR(AppTheme::withContrast(QColor::fromHslF(0.5f, 0.5f, 0.95f), Brightness::dark).toHsl().lightnessF(),
                1.0, 0.01);
}

TEST(AppThemeTest, PadraoWithHighContrast) {
    const ThemeSettings settings = ThemeSettings{}.withHighContrast(true);
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        const bool dark = brightness == Brightness::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        // The scheme before high contrast, built from the seed that default settings carry. The
        // checks below are stated as differences from it.
        const AppColors base = AppColors::fromSeed(0xFF0057B8, dark, AppColors::SchemeVariant::tonalSpot);
        const ThemeData theme = AppTheme::resolve(settings, brightness);
        EXPECT_FALSE(theme.monochromeVisual);
        EXPECT_EQ(theme.brightness, brightness);
        const float delta = dark ? 0.15f : -0.15f;
        EXPECT_NEAR(theme.colors.primary.toHsl().lightnessF(), base.primary.toHsl().lightnessF() + delta, 0.01);
        EXPECT_NEAR(theme.colors.secondary.toHsl().lightnessF(), base.secondary.toHsl().lightnessF() + delta, 0.01);
        EXPECT_EQ(theme.colors.onSurface, dark ? QColor(Qt::white) : QColor(Qt::black));
        // Only the light look changes its surface, to the brighter one. The tertiary colour is
        // left as generated in both.
        EXPECT_EQ(theme.colors.surface, dark ? base.surface : base.surfaceBright);
        EXPECT_EQ(theme.colors.tertiary, base.tertiary);
    }
    // Without the switch the generated scheme is used as it is.
    EXPECT_EQ(AppTheme::resolve(ThemeSettings{}, Brightness::light).colors,
              AppColors::fromSeed(0xFF0057B8, false, AppColors::SchemeVariant::tonalSpot));
}

// A seed whose alpha is below FF (typed "000057B8") never makes the look
// transparent: the controller keeps it opaque, and a record that still holds
// one draws opaque.
TEST(AppThemeTest, ASeedOfAnyAlphaDrawsOpaque) {
    ThemeSettings settings = ThemeSettings{}.withPreset(AppThemePreset::personalizado);
    // The alphas are 00 and 80, but red, green and blue are the same as in 0xFF0057B8, so both
    // must give the primary of that opaque seed.
    for (const QRgb seed : {0x000057B8u, 0x800057B8u}) {
        // Written straight into the record, because the controller's setter would raise the alpha
        // to FF before the resolver saw it.
        settings.seedColor = seed;
        for (Brightness brightness : {Brightness::light, Brightness::dark}) {
            const ThemeData theme = AppTheme::resolve(settings, brightness);
            EXPECT_EQ(theme.colors.primary.alpha(), 255) << std::hex << seed;
            EXPECT_EQ(theme.colors.primary, AppTheme::resolve(settings.withSeedColor(0xFF0057B8), brightness).colors.primary);
            EXPECT_EQ(theme.components.filledBackground.alpha(), 255);
        }
    }
}

TEST(AppThemeTest, VividPresetUsesTheAccentForTheMainRoles) {
    // On a plain record withSeedColor() leaves the preset alone, so this stays verde. The
    // controller's setSeedColor() would switch it to personalizado.
    const ThemeSettings settings = ThemeSettings{}.withPreset(AppThemePreset::verde).withSeedColor(0xFF00E676);
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ThemeData theme = AppTheme::resolve(settings, brightness);
        // The accent is clamped differently for each brightness, so it is worked out inside the
        // loop.
        const QColor accent = AppTheme::vividAccent(QColor::fromRgba(0xFF00E676), brightness);
        EXPECT_EQ(theme.colors.primary, accent);
        EXPECT_EQ(theme.colors.secondary, accent);
        EXPECT_EQ(theme.colors.tertiary, accent);
        EXPECT_EQ(theme.colors.onPrimary, AppTheme::onFor(accent));
        // The container is the accent at 28% opacity and lets the surface show through. Its text
        // is therefore white in dark and the full accent in light, not the black or white that
        // onFor() picks for a solid accent.
        EXPECT_EQ(theme.colors.primaryContainer, withOpacity(accent, 0.28));
        EXPECT_EQ(theme.colors.onPrimaryContainer,
                  brightness == Brightness::dark ? QColor(Qt::white) : accent);
        // Roles outside the accent, such as the surface, come from the vibrant variant, while the
        // default look uses tonalSpot.
        const AppColors vibrant = AppColors::fromSeed(0xFF00E676, brightness == Brightness::dark,
                                                      AppColors::SchemeVariant::vibrant);
        EXPECT_EQ(theme.colors.surface, vibrant.surface);
    }
    EXPECT_EQ(AppTheme::resolve(settings.withReducedMotion(true), Brightness::light).pageTransition,
              PageTransition::none);
    EXPECT_EQ(AppTheme::resolve(settings, Brightness::light).pageTransition, PageTransition::zoom);
}

TEST(MonochromeThemeTest, SlotsAreInkBackgroundAndTints) {
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        const bool dark = brightness == Brightness::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor bg = dark ? QColor(Qt::black) : QColor(Qt::white);
        const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
        // A tint is the background moved part of the way to the ink. In dark, 0.14 of 255 lifts
        // black to a grey of about 36; in light, 0.08 lowers white to about 235.
        const QColor tint1 = lerpColor(bg, ink, dark ? 0.14 : 0.08);
        const QColor tint2 = lerpColor(bg, ink, dark ? 0.22 : 0.14);
        // Reached through the settings: the monochrome switch overrides preset and contrast.
        const ThemeData theme = AppTheme::resolve(
            ThemeSettings{}.withMonochromeVisual(true).withPreset(AppThemePreset::roxo).withHighContrast(true),
            brightness);
        const AppColors &c = theme.colors;
        EXPECT_TRUE(theme.monochromeVisual);
        // The error colour is the same ink as the primary, so in this look an error cannot be told
        // by its colour alone.
        for (const QColor &slot : {c.primary, c.secondary, c.tertiary, c.onPrimaryContainer, c.onSurface, c.outline,
                                   c.error, c.inverseSurface}) {
            EXPECT_EQ(slot, ink);
        }
        // The low containers are plain background; only the high ones and the role containers
        // below get a tint.
        for (const QColor &slot : {c.onPrimary, c.onError, c.surface, c.surfaceContainerLow,
                                   c.surfaceContainerLowest, c.surfaceTint, c.onInverseSurface, c.inversePrimary}) {
            EXPECT_EQ(slot, bg);
        }
        EXPECT_EQ(c.primaryContainer, tint1);
        EXPECT_EQ(c.surfaceContainerHigh, tint1);
        EXPECT_EQ(c.secondaryContainer, tint2);
        EXPECT_EQ(c.surfaceContainerHighest, tint2);
        // Quieter text and lines are the ink at reduced opacity, 0.70 for text and 0.55 for lines,
        // so one rule serves both brightnesses.
        EXPECT_EQ(c.onSurfaceVariant, withOpacity(ink, 0.70));
        EXPECT_EQ(c.outlineVariant, withOpacity(ink, 0.55));
        EXPECT_EQ(theme.scaffoldBackground, bg);
        EXPECT_EQ(theme.dividerColor, withOpacity(ink, 0.55));
        EXPECT_EQ(theme.text.titleLarge.weight, QFont::Bold);
        EXPECT_EQ(theme.text.labelLarge.weight, QFont::DemiBold);
        EXPECT_EQ(theme.text.bodySmall.color, withOpacity(ink, 0.70));
        EXPECT_EQ(theme.components.filledBackground, ink);
        EXPECT_EQ(theme.components.filledForeground, bg);
        EXPECT_EQ(theme.components.inputFocusedOutline, ink);
    }
    // The resolver is called directly here; with true as its second argument it drops the page
    // transition.
    EXPECT_EQ(MonochromeTheme::resolve(Brightness::light, true).pageTransition, PageTransition::none);
}

TEST(ThemeBranchLookTest, TealSeedOutsideTheMonochromeLook) {
    // Mode and contrast are set away from their defaults, so a skin that rebuilt the record
    // instead of changing only seed and preset would be noticed.
    const ThemeSettings settings = ThemeSettings{}.withThemeMode(ThemeMode::dark).withHighContrast(true);
    const ThemeSettings branch = applyFilialOperationalSkin(settings);
    EXPECT_EQ(branch.seedColor, 0xFF0F766Eu);
    EXPECT_EQ(branch.preset, AppThemePreset::personalizado);
    EXPECT_EQ(branch.themeMode, ThemeMode::dark);
    EXPECT_TRUE(branch.highContrast);

    const ThemeSettings mono = ThemeSettings{}.withMonochromeVisual(true);
    // A monochrome record comes back unchanged, seed and preset included, so the teal never enters
    // that look.
    EXPECT_EQ(applyFilialOperationalSkin(mono), mono);
    EXPECT_FALSE(applyFilialOperationalSkin(mono).useLegacyDrawerColors());
}

TEST(MonochromeVisualBuildContextTest, QueriesFollowTheLook) {
    const QColor legacy = QColor::fromRgba(0xFFE91E63);
    const ThemeData normal = AppTheme::resolve(ThemeSettings{}, Brightness::light);
    const ThemeData mono = MonochromeTheme::resolve(Brightness::dark, false);
    const MonochromeVisualBuildContext n(normal);
    const MonochromeVisualBuildContext m(mono);

    EXPECT_FALSE(n.isMonochromeVisual());
    EXPECT_TRUE(m.isMonochromeVisual());
    // Outside monochrome the flag chooses between the caller's own colour and the theme's primary.
    // In monochrome the ink replaces the caller's colour even with the flag set.
    EXPECT_EQ(n.monoNavIconColor(legacy, true), legacy);
    EXPECT_EQ(n.monoNavIconColor(legacy, false), normal.colors.primary);
    EXPECT_EQ(m.monoNavIconColor(legacy, true), QColor(Qt::white));
    // The size stays 11 in every case and only the colour changes; in monochrome it is the softer
    // onSurfaceVariant, not the full ink used for the icon.
    EXPECT_EQ(n.monoNavSubtitleStyle(legacy, true), (ThemeTextStyle{11, legacy}));
    EXPECT_EQ(n.monoNavSubtitleStyle(legacy, false), (ThemeTextStyle{11, normal.colors.primary}));
    EXPECT_EQ(m.monoNavSubtitleStyle(legacy, true), (ThemeTextStyle{11, mono.colors.onSurfaceVariant}));
    EXPECT_EQ(n.monoStatusColor(legacy), legacy);
    EXPECT_EQ(m.monoStatusColor(legacy), QColor(Qt::white));

    // An empty optional means there is no override, and a caller must test for it before reading
    // the style.
    EXPECT_FALSE(MonochromeFilledButtons::tonalStyleIfMono(n).has_value());
    const auto style = MonochromeFilledButtons::tonalStyleIfMono(m);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->background, mono.colors.surfaceContainerHighest);
    EXPECT_EQ(style->foreground, mono.colors.onSurface);
    EXPECT_EQ(style->disabledBackground, withOpacity(mono.colors.surfaceContainerHighest, 0.45));
    EXPECT_EQ(style->disabledForeground, withOpacity(mono.colors.onSurface, 0.38));
}

class ThemeControllerTest : public ::testing::Test {
protected:

    // Reads the record back from storage, so comparing with it proves the save and not just the
    // state held in memory.
    static ThemeSettings stored() { return ThemePreferences::load(); }
};

TEST_F(ThemeControllerTest, StartsFromTheStoredRecordOnce) {
    // Saved before the provider is first called, since the controller takes its starting state
    // from the record.
    ThemePreferences::save(ThemeSettings{}.withPreset(AppThemePreset::ciano).withSeedColor(0xFF00E5FF));
    ThemeController &controller = themeControllerProvider();
    EXPECT_EQ(&controller, &themeControllerProvider());
    EXPECT_EQ(controller.state().preset, AppThemePreset::ciano);

    // A second initialise does not reload over a newer state.
    runTask(controller.setThemeMode(ThemeMode::light));
    // Puts default settings in the store behind the controller's back. A reload would then replace
    // ciano and the light mode, which the checks below would show.
    ThemePreferences::save(ThemeSettings{});
    runTask(controller.initialize());
    EXPECT_EQ(controller.state().themeMode, ThemeMode::light);
    EXPECT_EQ(controller.state().preset, AppThemePreset::ciano);
}

TEST_F(ThemeControllerTest, SettersPublishThenSaveTheWholeRecord) {
    ThemeController &controller = themeControllerProvider();
    // Attached once the controller exists, so the count covers the setter calls that follow.
    QSignalSpy changed(&controller, &NotifierBase::changed);

    runTask(controller.setPreset(AppThemePreset::magenta));
    // A named preset brings its own seed along, so one call changes both fields.
    EXPECT_EQ(controller.state().seedColor, 0xFFFF1744u);
    EXPECT_EQ(stored(), controller.state());

    // Personalizado keeps the current seed; a seed always means personalizado.
    runTask(controller.setPreset(AppThemePreset::personalizado));
    EXPECT_EQ(controller.state().seedColor, 0xFFFF1744u);
    EXPECT_EQ(controller.state().preset, AppThemePreset::personalizado);
    runTask(controller.setPreset(AppThemePreset::verde));
    runTask(controller.setSeedColor(0xFF00E676));
    EXPECT_EQ(controller.state().preset, AppThemePreset::personalizado);
    EXPECT_EQ(controller.state().seedColor, 0xFF00E676u);
    // The alpha of 00 is raised to FF, which gives exactly the seed already set.
    runTask(controller.setSeedColor(0x0000E676));
    EXPECT_EQ(controller.state().seedColor, 0xFF00E676u);

    runTask(controller.setThemeMode(ThemeMode::dark));
    runTask(controller.setHighContrast(true));
    runTask(controller.setReducedMotion(true));
    runTask(controller.setMonochromeVisual(true));
    const ThemeSettings expected{0xFF00E676, ThemeMode::dark, true, true, true, AppThemePreset::personalizado};
    EXPECT_EQ(controller.state(), expected);
    EXPECT_EQ(stored(), expected);
    // Nine setter calls give eight signals: the seed with alpha 00 became the colour already in
    // place, so the state stayed equal and nothing was published.
    EXPECT_EQ(changed.count(), 8);

    runTask(controller.restoreDefaults());
    EXPECT_EQ(controller.state(), ThemeSettings{});
    EXPECT_EQ(stored(), ThemeSettings{});
}

TEST_F(ThemeControllerTest, FailedSaveKeepsTheNewStateAndIsLogged) {
    ThemeController &controller = themeControllerProvider();
    QStringList lines;
    // The lambda refers to the local list, so the sink must be removed before that list goes out
    // of scope.
    const int sink = addDebugPrintSink([&](const QString &line) { lines << line; });
    memoryStore().setFailing(true);
    // A failed save does not reach the caller as an exception; the new look stays in use and the
    // failure goes to the log.
    EXPECT_NO_THROW(runTask(controller.setThemeMode(ThemeMode::dark)));
    // The store has to work again before stored() reads from it at the end.
    memoryStore().setFailing(false);
    removeDebugPrintSink(sink);
    EXPECT_EQ(controller.state().themeMode, ThemeMode::dark);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("ThemePreferences.save: "));
    // The record still holds the defaults, so the dark mode lives only in the controller's state
    // and would not outlast it.
    EXPECT_EQ(stored(), ThemeSettings{});
}

TEST_F(ThemeControllerTest, ApplyingSetsPaletteStyleSheetAndSharedColours) {
    QSignalSpy applied(&AppliedTheme::instance(), &AppliedTheme::themeChanged);
    const ThemeData light = applyThemeSettings(ThemeSettings{}.withThemeMode(ThemeMode::light));
    EXPECT_EQ(light.brightness, Brightness::light);
    EXPECT_EQ(applied.count(), 1);
    // Code that paints for itself can read AppColors::current(), while standard widgets use the
    // palette and the style sheet. All of them must come from the same ThemeData or the window
    // would mix two themes.
    EXPECT_EQ(AppColors::current(), light.colors);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.colors.surface);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), light.colors.primary);
    // One selector serves as a sign that the sheet was installed; its rules are not compared.
    EXPECT_TRUE(qApp->styleSheet().contains("QTabBar::tab:selected"));
    EXPECT_FALSE(MonochromeVisualBuildContext::current().isMonochromeVisual());

    // Monochrome does not fix the brightness: the dark mode still decides it, giving a black
    // window with white ink.
    const ThemeData mono = applyThemeSettings(ThemeSettings{}.withThemeMode(ThemeMode::dark).withMonochromeVisual(true));
    EXPECT_EQ(mono.brightness, Brightness::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(AppColors::current().primary, QColor(Qt::white));
    EXPECT_TRUE(MonochromeVisualBuildContext::current().isMonochromeVisual());
    EXPECT_EQ(applied.count(), 2);

    // The system mode follows the platform.
    EXPECT_EQ(applyThemeSettings(ThemeSettings{}).brightness, platformBrightness());
}

// A menu item that cannot be chosen is drawn in faded ink, the others in the
// menu's own, under the applied theme's style sheet.
TEST(AppliedThemeTest, ADisabledMenuItemIsDrawnFaded) {
    AppliedTheme::instance().apply(AppTheme::resolve(ThemeSettings{}, Brightness::light));
    QMenu menu;
    QAction *shown = menu.addAction(QStringLiteral("Estornar"));
    QAction *blocked = menu.addAction(QStringLiteral("Excluir operação"));
    blocked->setEnabled(false);
    // The menu is never shown, so it is polished and sized by hand. Without these steps the style
    // sheet and the item rectangles might not be ready for the picture.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Gives the smallest sum of the three channels in an item, from 0 for black to 765 for white.
    // Smoothed letter edges blend with the background, so the darkest pixel comes closest to the
    // ink itself.
    const auto darkest = [&](QAction *action) {
        // Clipped to the picture so that pixel() is not asked for a point outside it. An item
        // wholly outside gives an empty area and the start value 765, which fails the check on the
        // enabled item.
        const QRect area = menu.actionGeometry(action) & image.rect();
        int least = 255 * 3;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                least = std::min(least, qRed(p) + qGreen(p) + qBlue(p));
            }
        }
        return least;
    };
    // The enabled item's ink is near black; the disabled one's stays far lighter.
    EXPECT_LT(darkest(shown), 200);
    // The gap is measured from the enabled item: if its darkest pixel sums to 60, the blocked one
    // must stay above 210.
    EXPECT_GT(darkest(blocked), darkest(shown) + 150) << darkest(blocked) << " vs " << darkest(shown);
}
