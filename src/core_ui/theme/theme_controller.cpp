/*
 * Turns the user's theme settings into a complete theme and puts it on the running application.
 * ThemeController holds the settings and saves each change, but does not itself draw anything.
 * applyThemeSettings() picks the brightness, has AppTheme or MonochromeTheme resolve the settings
 * to colours and component roles, and hands the result to AppliedTheme. That object updates the
 * shared colour set, the palette and the style sheet, then signals. The platform's own look is
 * captured before the first change, so that it can be restored when AppliedTheme is destroyed.
 */
#include "core_ui/theme/theme_controller.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

#include <exception>

namespace qv {
namespace {

constexpr QRgb kFilialSeed = kFilialAccentArgb;

// A seed drawn as a colour: always fully opaque, whatever alpha it was typed
// or stored with (a primary of alpha 0 would hide every control drawn in it).
QColor opaque(QRgb value) { return QColor::fromRgb(qRed(value), qGreen(value), qBlue(value)); }

// Alpha is written as an integer from 0 to 255, like the other channels.
QString css(const QColor &c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

PageTransition transitionFor(bool reducedMotion) {
    return reducedMotion ? PageTransition::none : PageTransition::zoom;
}

// The toolkit's defaults over a colour scheme.
ThemeData standardTheme(const AppColors &c, Brightness brightness, bool reducedMotion) {
    // Reads the scheme as final: each component role is copied from it here, so accent and
    // contrast changes have to be made before this call.
    ThemeData t;
    t.brightness = brightness;
    t.colors = c;
    t.monochromeVisual = false;
    t.pageTransition = transitionFor(reducedMotion);
    t.scaffoldBackground = c.surface;
    t.canvasColor = c.surface;
    t.cardColor = c.surfaceContainerLow;
    t.dividerColor = c.outlineVariant;
    t.dividerThickness = 1;
    // Translucent tints of the text colour show on whichever surface lies below, so one value
    // serves them all.
    t.splashColor = withOpacity(c.onSurface, 0.12);
    t.highlightColor = withOpacity(c.onSurface, 0.08);
    t.iconColor = c.onSurfaceVariant;

    const ThemeTextRole regular{c.onSurface, QFont::Normal};
    const ThemeTextRole medium{c.onSurface, QFont::Medium};
    // Filled by position, so the order must match the fields of the text struct. The last entry is
    // the muted one.
    t.text = {regular, regular, medium, medium, medium, regular, {c.onSurfaceVariant, QFont::Normal}};

    // A reference into t, so the assignments below land in the returned theme.
    ThemeComponents &k = t.components;
    k.appBarBackground = c.surface;
    k.appBarForeground = c.onSurface;
    k.drawerBackground = c.surfaceContainerLow;
    k.navigationIndicator = c.secondaryContainer;
    k.navigationForeground = c.onSurfaceVariant;
    k.listTileForeground = c.onSurface;
    k.listTileSelected = withOpacity(c.primary, 0.12);
    k.tabIndicator = c.primary;
    k.tabLabel = c.primary;
    k.tabUnselectedLabel = c.onSurfaceVariant;
    k.tabDivider = c.outlineVariant;
    k.filledBackground = c.primary;
    k.filledForeground = c.onPrimary;
    k.filledDisabledBackground = withOpacity(c.onSurface, 0.12);
    k.filledDisabledForeground = withOpacity(c.onSurface, 0.38);
    k.outlinedForeground = c.primary;
    k.outlinedBorder = c.outline;
    k.textButtonForeground = c.primary;
    k.iconButton = c.onSurfaceVariant;
    k.iconButtonDisabled = withOpacity(c.onSurface, 0.38);
    k.segmentedBorder = c.outline;
    k.segmentedSelectedBackground = c.secondaryContainer;
    k.segmentedSelectedForeground = c.onSecondaryContainer;
    k.segmentedBackground = c.surface;
    k.segmentedForeground = c.onSurface;
    k.segmentedDisabledForeground = withOpacity(c.onSurface, 0.38);
    k.menuBackground = c.surfaceContainer;
    k.menuForeground = c.onSurface;
    k.inputLabel = c.onSurfaceVariant;
    k.inputHint = c.onSurfaceVariant;
    k.inputOutline = c.outline;
    k.inputFocusedOutline = c.primary;
    k.inputFocusedWidth = 2;
    k.inputFilled = false;
    k.snackBackground = c.inverseSurface;
    k.snackForeground = c.onInverseSurface;
    k.progress = c.primary;
    k.chipBackground = c.surface;
    k.chipBorder = c.outlineVariant;
    k.chipLabel = c.onSurfaceVariant;
    k.chipCheck = c.onSecondaryContainer;
    k.chipSelected = c.secondaryContainer;
    k.switchThumbOn = c.onPrimary;
    k.switchThumbOff = c.outline;
    k.switchTrackOn = c.primary;
    k.switchTrackOff = c.surfaceContainerHighest;
    return t;
}

// What the application looked like before any theme, plus whether Fusion has replaced its style.
// The destructor of AppliedTheme needs both to put things back.
struct PlatformLook {
    bool captured = false;
    Brightness brightness = Brightness::light;
    QPalette palette;
    QString styleName;
    bool fusionInstalled = false;
};

// The platform's own look, captured before the first theme is applied. It
// belongs to the toolkit, not to the application's state, so it is kept for
// the whole process.
PlatformLook &platformLook() {
    static PlatformLook look;
    return look;
}

void capturePlatformLook() {
    PlatformLook &look = platformLook();
    // Only the first call may read the palette. After apply() has run, the application's palette
    // is the theme's own, and a second capture would take that for the platform's look.
    if (look.captured) {
        return;
    }
    look.captured = true;
    look.palette = QGuiApplication::palette();
    // An application without widgets has no style. The name then stays empty, and the destructor
    // restores no style.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()); app && app->style()) {
        look.styleName = app->style()->name();
    }
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant appsLight = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // A missing value falls through to the palette test below; a stored 0 means that apps are
    // dark.
    if (appsLight.isValid()) {
        look.brightness = appsLight.toInt() == 0 ? Brightness::dark : Brightness::light;
        return;
    }
#endif
    // With no setting to read, the window colour decides: lightness below 128 of 255 counts as
    // dark.
    look.brightness = look.palette.color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light;
}

}  // namespace

// ---- theme data ----

QColor AppTheme::vividAccent(const QColor &color, Brightness brightness) {
    // Keeps the hue and pulls saturation and lightness into a range that reads as an accent on the
    // given brightness. A pale seed of lightness 0.80 drops to 0.52 in light mode and 0.72 in dark
    // mode.
    const QColor hsl = color.toHsl();
    // Qt reports hue -1 for greys, which fromHslF() would not accept. Hue 0 takes its place, and
    // since saturation is raised to at least 0.75, a grey seed yields a red accent.
    const float hue = hsl.hslHueF() < 0 ? 0.0f : hsl.hslHueF();
    const float saturation = qBound(0.75f, hsl.hslSaturationF(), 1.0f);
    const float lightness = brightness == Brightness::dark ? qBound(0.48f, hsl.lightnessF(), 0.72f)
                                                           : qBound(0.32f, hsl.lightnessF(), 0.52f);
    return QColor::fromHslF(hue, saturation, lightness, hsl.alphaF()).toRgb();
}

QColor AppTheme::onFor(const QColor &color) {
    auto channel = [](float v) {
        return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    // Picks black or white text by relative luminance, ignoring alpha. Pure yellow, at about 0.93,
    // gets black; pure red, at about 0.21, gets white.
    return luminance > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor AppTheme::withContrast(const QColor &color, Brightness brightness) {
    const QColor hsl = color.toHsl();
    const float hue = hsl.hslHueF() < 0 ? 0.0f : hsl.hslHueF();
    // Moves lightness away from the background by 0.15: up in dark mode, down in light mode. The
    // clamp means that 0.90 in dark mode stops at 1.0.
    const float delta = brightness == Brightness::dark ? 0.15f : -0.15f;
    const float lightness = qBound(0.0f, hsl.lightnessF() + delta, 1.0f);
    return QColor::fromHslF(hue, hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

ThemeData AppTheme::resolve(const ThemeSettings &settings, Brightness brightness) {
    // Monochrome overrides the rest: preset, seed and high contrast have no effect on it, and only
    // brightness and reduced motion are passed on.
    if (settings.monochromeVisual) {
        return MonochromeTheme::resolve(brightness, settings.reducedMotion);
    }
    const bool dark = brightness == Brightness::dark;
    // Each preset other than padrao takes the vivid path.
    const bool vivid = settings.preset != AppThemePreset::padrao;
    AppColors c = AppColors::fromSeed(opaque(settings.seedColor).rgba(), dark,
                                      vivid ? AppColors::SchemeVariant::vibrant : AppColors::SchemeVariant::tonalSpot);
    if (vivid) {
        const QColor accent = vividAccent(opaque(settings.seedColor), brightness);
        const QColor on = onFor(accent);
        // The generated accents give way to one accent shared by all three roles. The surfaces,
        // neutrals and error colours of the vibrant scheme stay.
        c.primary = c.secondary = c.tertiary = accent;
        c.onPrimary = c.onSecondary = c.onTertiary = on;
        // The container is a 28% wash of the accent over whatever lies below, so its text is white
        // on dark and the accent itself on light.
        c.primaryContainer = withOpacity(accent, 0.28);
        c.onPrimaryContainer = dark ? QColor(Qt::white) : accent;
    }
    // Comes after the vivid step, so it shifts the accent actually in use, and before
    // standardTheme(), so the components pick up the shifted colours.
    if (settings.highContrast) {
        c.primary = withContrast(c.primary, brightness);
        c.secondary = withContrast(c.secondary, brightness);
        if (!dark) {
            c.surface = c.surfaceBright.isValid() ? c.surfaceBright : c.surface;
        }
        c.onSurface = dark ? QColor(Qt::white) : QColor(Qt::black);
    }
    return standardTheme(c, brightness, settings.reducedMotion);
}

ThemeData MonochromeTheme::resolve(Brightness brightness, bool reducedMotion) {
    const bool dark = brightness == Brightness::dark;
    const QColor background = dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    // Opaque greys between background and ink. In light mode they are 235 and 219 in each channel,
    // in dark mode 36 and 56. Dark mode uses larger fractions because small steps from black are
    // harder to see.
    const QColor tint1 = lerpColor(background, ink, dark ? 0.14 : 0.08);
    const QColor tint2 = lerpColor(background, ink, dark ? 0.22 : 0.14);

    // Generated first so that the roles not replaced below, such as surfaceDim, surfaceBright,
    // errorContainer and scrim, still hold a valid colour.
    AppColors c = AppColors::fromSeed(ink.rgba(), dark);
    c.primary = c.secondary = c.tertiary = ink;
    c.onPrimaryContainer = c.onSecondaryContainer = c.onTertiaryContainer = ink;
    // Error is plain ink as well, so in this theme a widget has to convey a failure by text or
    // icon and not by hue.
    c.onSurface = c.outline = c.error = c.inverseSurface = ink;
    c.onPrimary = c.onSecondary = c.onTertiary = c.onError = background;
    c.surface = c.surfaceContainerLow = c.surfaceContainerLowest = background;
    c.surfaceTint = c.onInverseSurface = c.inversePrimary = background;
    c.primaryContainer = c.tertiaryContainer = c.surfaceContainer = c.surfaceContainerHigh = tint1;
    c.secondaryContainer = c.surfaceContainerHighest = tint2;
    // Muted text is ink at reduced opacity, so it still follows the brightness without a separate
    // grey for each mode.
    c.onSurfaceVariant = withOpacity(ink, 0.70);
    c.outlineVariant = withOpacity(ink, 0.55);

    ThemeData t;
    t.brightness = brightness;
    t.colors = c;
    t.monochromeVisual = true;
    t.pageTransition = transitionFor(reducedMotion);
    t.scaffoldBackground = t.canvasColor = t.cardColor = background;
    t.dividerColor = withOpacity(ink, 0.55);
    t.dividerThickness = 1;
    t.splashColor = withOpacity(ink, 0.12);
    t.highlightColor = withOpacity(ink, 0.08);
    t.iconColor = ink;
    const ThemeTextRole bold{ink, QFont::Bold};
    const ThemeTextRole semiBold{ink, QFont::DemiBold};
    t.text = {bold, bold, semiBold, semiBold, semiBold, {ink, QFont::Normal}, {withOpacity(ink, 0.70), QFont::Normal}};

    ThemeComponents &k = t.components;
    k.appBarBackground = background;
    k.appBarForeground = ink;
    k.drawerBackground = background;
    k.navigationIndicator = withOpacity(ink, 0.14);
    k.navigationForeground = ink;
    k.listTileForeground = ink;
    k.listTileSelected = withOpacity(ink, 0.12);
    k.tabIndicator = ink;
    k.tabLabel = ink;
    k.tabUnselectedLabel = withOpacity(ink, 0.54);
    k.tabDivider = withOpacity(ink, 0.20);
    k.filledBackground = ink;
    k.filledForeground = background;
    k.filledDisabledBackground = withOpacity(ink, 0.35);
    k.filledDisabledForeground = withOpacity(background, 0.70);
    k.outlinedForeground = ink;
    k.outlinedBorder = ink;
    k.textButtonForeground = ink;
    k.iconButton = ink;
    k.iconButtonDisabled = withOpacity(ink, 0.54);
    k.segmentedBorder = withOpacity(ink, 0.55);
    // The selected segment swaps ink and background, since no accent is available to mark it.
    k.segmentedSelectedBackground = ink;
    k.segmentedSelectedForeground = background;
    k.segmentedBackground = background;
    k.segmentedForeground = ink;
    k.segmentedDisabledForeground = withOpacity(ink, 0.54);
    k.menuBackground = background;
    k.menuForeground = ink;
    k.inputLabel = withOpacity(ink, 0.70);
    k.inputHint = withOpacity(ink, 0.54);
    k.inputOutline = withOpacity(ink, 0.55);
    k.inputFocusedOutline = ink;
    k.inputFocusedWidth = 2;
    k.inputFilled = false;
    k.snackBackground = ink;
    k.snackForeground = background;
    k.progress = ink;
    k.chipBackground = background;
    k.chipBorder = withOpacity(ink, 0.55);
    k.chipLabel = ink;
    k.chipCheck = ink;
    k.chipSelected = withOpacity(ink, 0.15);
    // Thumb and track are both ink, so the track is kept translucent; at full strength the thumb
    // would vanish into it.
    k.switchThumbOn = ink;
    k.switchThumbOff = withOpacity(ink, 0.70);
    k.switchTrackOn = withOpacity(ink, 0.35);
    k.switchTrackOff = withOpacity(ink, 0.55);
    return t;
}

ThemeSettings applyFilialOperationalSkin(const ThemeSettings &settings) {
    // Monochrome settings pass through untouched. Otherwise a changed copy is returned with the
    // fixed seed and a preset that resolve() draws vividly. Nothing is saved here, so the user's
    // stored choice stays as it was.
    if (settings.monochromeVisual) {
        return settings;
    }
    return settings.withSeedColor(kFilialSeed).withPreset(AppThemePreset::personalizado);
}

// ---- context queries ----

MonochromeVisualBuildContext::MonochromeVisualBuildContext(const ThemeData &theme)
    : m_monochrome(theme.monochromeVisual), m_colors(theme.colors) {}

MonochromeVisualBuildContext MonochromeVisualBuildContext::current() {
    const std::optional<ThemeData> &applied = AppliedTheme::instance().current();
    // Until the first apply() there is no theme to read, so the default settings in light mode
    // stand in.
    if (applied) {
        return MonochromeVisualBuildContext(*applied);
    }
    return MonochromeVisualBuildContext(AppTheme::resolve(ThemeSettings{}, Brightness::light));
}

QColor MonochromeVisualBuildContext::monoNavIconColor(const QColor &legacyColor, bool useLegacyDrawerColors) const {
    // Monochrome wins over the caller's legacy colour; the flag matters only in a coloured theme.
    if (m_monochrome) {
        return m_colors.onSurface;
    }
    return useLegacyDrawerColors ? legacyColor : m_colors.primary;
}

ThemeTextStyle MonochromeVisualBuildContext::monoNavSubtitleStyle(const QColor &legacyColor,
                                                                  bool useLegacyDrawerColors) const {
    ThemeTextStyle style;
    style.fontSize = 11;
    if (m_monochrome) {
        // Falls back to the main text colour if the scheme leaves the muted role unset, since an
        // invalid QColor would not carry the theme's ink.
        style.color = m_colors.onSurfaceVariant.isValid() ? m_colors.onSurfaceVariant : m_colors.onSurface;
    } else {
        style.color = useLegacyDrawerColors ? legacyColor : m_colors.primary;
    }
    return style;
}

QColor MonochromeVisualBuildContext::monoStatusColor(const QColor &color) const {
    // Status hues collapse to the text colour in monochrome, so the caller's text or icon has to
    // tell the states apart.
    return m_monochrome ? m_colors.onSurface : color;
}

std::optional<FilledButtonStyle> MonochromeFilledButtons::tonalStyleIfMono(
    const MonochromeVisualBuildContext &context) {
    // An empty result means there is no monochrome override to apply.
    if (!context.isMonochromeVisual()) {
        return std::nullopt;
    }
    const AppColors &c = context.colors();
    const QColor background = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
    return FilledButtonStyle{background, c.onSurface, withOpacity(background, 0.45), withOpacity(c.onSurface, 0.38)};
}

// ---- controller ----

ThemeController::ThemeController(QObject *parent) : Notifier<ThemeSettings>(ThemeSettings{}, parent) {
    // The controller starts from default settings, and initialize() replaces them with the stored
    // ones.
    spawn(initialize());
}

QCoro::Task<> ThemeController::initialize() {
    // The flag makes loading a one-time step; a second load could overwrite a change made since
    // the first.
    if (m_initializeStarted) {
        co_return;
    }
    m_initializeStarted = true;
    setState(ThemePreferences::load());
}

QCoro::Task<> ThemeController::update(ThemeSettings next) {
    // State changes before the save, so the new theme takes effect even when storing fails. The
    // failure is logged and not passed on, so a caller that awaits the task sees it finish
    // normally; the choice then lasts only for this run.
    setState(next);
    try {
        ThemePreferences::save(next);
    } catch (...) {
        debugPrint(QStringLiteral("ThemePreferences.save: ") + describeException(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> ThemeController::setThemeMode(ThemeMode mode) { return update(state().withThemeMode(mode)); }

// Picking a colour by hand also switches the preset to personalizado, so the two never disagree
// after this call.
QCoro::Task<> ThemeController::setSeedColor(QRgb color) {
    // The seed is kept opaque: only its red, green and blue count.
    return update(state().withSeedColor(color | 0xFF000000u).withPreset(AppThemePreset::personalizado));
}

QCoro::Task<> ThemeController::setPreset(AppThemePreset preset) {
    const ThemeSettings current = state();
    // A preset without a seed of its own keeps the current one.
    return update(current.withPreset(preset).withSeedColor(appThemePresetSeed(preset).value_or(current.seedColor)));
}

QCoro::Task<> ThemeController::setHighContrast(bool on) { return update(state().withHighContrast(on)); }

QCoro::Task<> ThemeController::setReducedMotion(bool on) { return update(state().withReducedMotion(on)); }

QCoro::Task<> ThemeController::setMonochromeVisual(bool on) { return update(state().withMonochromeVisual(on)); }

// Goes through update() like the other setters, so the defaults are stored as well as shown.
QCoro::Task<> ThemeController::restoreDefaults() { return update(ThemeSettings{}); }

ThemeController &themeControllerProvider() { return AppScope::root().get<ThemeController>(); }

// ---- applying ----

Brightness platformBrightness() {
    // Makes sure of the capture first, because this may be asked before any theme is applied. The
    // answer is the brightness at that first capture; a later change of the platform's setting is
    // not picked up.
    capturePlatformLook();
    return platformLook().brightness;
}

Brightness brightnessFor(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        // Leaves the switch for the platform's brightness, with no default label, so that a
        // compiler can warn about a mode added later.
        break;
    }
    return platformBrightness();
}

AppliedTheme &AppliedTheme::instance() { return AppScope::root().get<AppliedTheme>(); }

QPalette AppliedTheme::paletteFor(const ThemeData &theme) {
    const AppColors &c = theme.colors;
    const ThemeComponents &k = theme.components;
    QPalette p;
    // Writes the colour to the active, inactive and disabled groups alike. The disabled exceptions
    // further down must therefore come after these calls, or they would be overwritten.
    auto set = [&p](QPalette::ColorRole role, const QColor &color) { p.setColor(QPalette::All, role, color); };
    set(QPalette::Window, theme.scaffoldBackground);
    set(QPalette::WindowText, c.onSurface);
    set(QPalette::Base, theme.monochromeVisual ? theme.scaffoldBackground : c.surfaceContainerLowest);
    set(QPalette::AlternateBase, c.surfaceContainerLow);
    set(QPalette::Text, c.onSurface);
    set(QPalette::PlaceholderText, k.inputHint);
    set(QPalette::Button, theme.monochromeVisual ? theme.scaffoldBackground : c.surfaceContainerLow);
    set(QPalette::ButtonText, k.outlinedForeground);
    set(QPalette::BrightText, c.error);
    set(QPalette::Highlight, c.primary);
    set(QPalette::HighlightedText, c.onPrimary);
    set(QPalette::Link, c.primary);
    set(QPalette::LinkVisited, c.tertiary);
    set(QPalette::ToolTipBase, c.inverseSurface);
    set(QPalette::ToolTipText, c.onInverseSurface);
    set(QPalette::Light, c.surfaceContainerLowest);
    set(QPalette::Midlight, c.surfaceContainerHigh);
    set(QPalette::Mid, c.outlineVariant);
    set(QPalette::Dark, c.outline);
    set(QPalette::Shadow, c.shadow);
    // Disabled text is the normal text colour at 38% opacity, so it fades towards whatever it is
    // drawn on.
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(c.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

// Covers what the palette cannot express, such as borders, padding and the separate tab and menu
// states. Colours come from the component roles where one exists.
QString AppliedTheme::styleSheetFor(const ThemeData &theme) {
    const AppColors &c = theme.colors;
    const ThemeComponents &k = theme.components;
    QString sheet;
    sheet += QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 4px 8px; }\n")
                 .arg(css(c.onInverseSurface), css(c.inverseSurface));
    // A menu's colour holds for every item: a disabled one is given its faded ink, as the palette fades it.
    const QColor menuDisabled = QColor::fromRgbF(
        0.38 * k.menuForeground.redF() + 0.62 * k.menuBackground.redF(),
        0.38 * k.menuForeground.greenF() + 0.62 * k.menuBackground.greenF(),
        0.38 * k.menuForeground.blueF() + 0.62 * k.menuBackground.blueF());
    // The disabled colour is mixed in advance to an opaque value: black ink on a white menu
    // becomes a grey of about 158 in each channel.
    sheet += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }\n"
                            "QMenu::item:selected { background: %4; }\n"
                            "QMenu::item:disabled { color: %5; }\n")
                 .arg(css(k.menuBackground), css(k.menuForeground), css(c.outlineVariant), css(k.listTileSelected),
                      css(menuDisabled));
    // A background rule is written only for filled inputs; otherwise its placeholder becomes
    // empty. The focused border width comes from the theme.
    sheet += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox "
                            "{ border: 1px solid %1; border-radius: 4px; padding: 4px 6px; %2 }\n"
                            "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, "
                            "QComboBox:focus { border: %3px solid %4; }\n")
                 .arg(css(k.inputOutline),
                      k.inputFilled ? QStringLiteral("background: %1;").arg(css(c.surfaceContainerHighest)) : QString(),
                      QString::number(k.inputFocusedWidth), css(k.inputFocusedOutline));
    sheet += QStringLiteral("QTabBar::tab { color: %1; background: transparent; border: none; "
                            "border-bottom: 1px solid %2; padding: 8px 16px; }\n"
                            "QTabBar::tab:selected { color: %3; border-bottom: 3px solid %4; }\n")
                 .arg(css(k.tabUnselectedLabel), css(k.tabDivider), css(k.tabLabel), css(k.tabIndicator));
    // Buttons opt in through the dynamic property qvFilled; others are not matched. Qt evaluates
    // such selectors when a widget is polished, so a button whose property changes later has to be
    // polished again.
    sheet += QStringLiteral("QPushButton[qvFilled=\"true\"] { color: %1; background: %2; border: none; "
                            "border-radius: 8px; padding: 8px 20px; }\n"
                            "QPushButton[qvFilled=\"true\"]:disabled { color: %3; background: %4; }\n")
                 .arg(css(k.filledForeground), css(k.filledBackground), css(k.filledDisabledForeground),
                      css(k.filledDisabledBackground));
    sheet += QStringLiteral("QProgressBar::chunk { background: %1; }\n").arg(css(k.progress));
    return sheet;
}

void AppliedTheme::apply(const ThemeData &theme) {
    // Has to come before anything below changes the application, or the theme's own style and
    // palette would be recorded as the platform's.
    capturePlatformLook();
    PlatformLook &look = platformLook();
    // The shared roles first: widgets that re-style on the palette change read them.
    AppColors::setCurrent(theme.colors);
    // Stored before the palette changes, so that code reacting to that change already finds this
    // theme through current().
    m_current = theme;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Fusion draws every control from the palette on every platform.
        if (!look.fusionInstalled) {
            if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                QApplication::setStyle(fusion);
            }
            // Set whether or not the style could be created, so Fusion is requested once and not
            // on each theme change.
            look.fusionInstalled = true;
        }
        QApplication::setPalette(paletteFor(theme));
        app->setStyleSheet(styleSheetFor(theme));
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Without widgets there is no style or style sheet, and the palette is all that can be
        // set.
        QGuiApplication::setPalette(paletteFor(theme));
    }
    // Emitted last, when the shared colours, stored theme, palette and style sheet all agree.
    Q_EMIT themeChanged();
}

// Puts the platform's look back while an application object still exists. The sheet goes first,
// then the style, and the palette last. The captured look itself is kept, since it belongs to the
// process.
AppliedTheme::~AppliedTheme() {
    PlatformLook &look = platformLook();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        app->setStyleSheet(QString());
        if (look.captured) {
            if (look.fusionInstalled && !look.styleName.isEmpty()) {
                if (QStyle *style = QStyleFactory::create(look.styleName)) {
                    QApplication::setStyle(style);
                }
                // Cleared so that an AppliedTheme created later installs Fusion again.
                look.fusionInstalled = false;
            }
            QApplication::setPalette(look.palette);
        }
    }
}

ThemeData applyThemeSettings(const ThemeSettings &effective) {
    // Brightness is settled first because resolve() needs a definite light or dark, not the system
    // mode. The settings are used as given and not saved, so a temporary skin can pass through
    // here.
    const ThemeData theme = AppTheme::resolve(effective, brightnessFor(effective.themeMode));
    AppliedTheme::instance().apply(theme);
    return theme;
}

}  // namespace qv
