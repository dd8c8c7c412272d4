#pragma once

#include "core/state/notifier.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_settings.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

enum class Brightness { light, dark };

// How pages change: no animation with reduced motion, else the zoom of the
// desktop platforms.
enum class PageTransition { none, zoom };

struct ThemeTextRole {
    QColor color;
    int weight = QFont::Normal;
    bool operator==(const ThemeTextRole &other) const = default;
};

struct ThemeTextTheme {
    ThemeTextRole headline;
    ThemeTextRole titleLarge;
    ThemeTextRole titleMedium;
    ThemeTextRole titleSmall;
    ThemeTextRole labelLarge;
    ThemeTextRole body;
    ThemeTextRole bodySmall;
    bool operator==(const ThemeTextTheme &other) const = default;
};

// Colours of the common controls, beyond the scheme's roles.
struct ThemeComponents {
    QColor appBarBackground, appBarForeground;
    QColor drawerBackground, navigationIndicator, navigationForeground;
    QColor listTileForeground, listTileSelected;
    QColor tabIndicator, tabLabel, tabUnselectedLabel, tabDivider;
    QColor filledBackground, filledForeground, filledDisabledBackground, filledDisabledForeground;
    QColor outlinedForeground, outlinedBorder;
    QColor textButtonForeground;
    QColor iconButton, iconButtonDisabled;
    QColor segmentedBorder, segmentedSelectedBackground, segmentedSelectedForeground;
    QColor segmentedBackground, segmentedForeground, segmentedDisabledForeground;
    QColor menuBackground, menuForeground;
    QColor inputLabel, inputHint, inputOutline, inputFocusedOutline;
    int inputFocusedWidth = 2;
    bool inputFilled = false;
    QColor snackBackground, snackForeground;
    QColor progress;
    QColor chipBackground, chipBorder, chipLabel, chipCheck, chipSelected;
    QColor switchThumbOn, switchThumbOff, switchTrackOn, switchTrackOff;
    bool operator==(const ThemeComponents &other) const = default;
};

// Everything a screen draws with for one brightness.
struct ThemeData {
    Brightness brightness = Brightness::light;
    AppColors colors;
    // Marks the black-and-white look for every screen.
    bool monochromeVisual = false;
    PageTransition pageTransition = PageTransition::zoom;
    QColor scaffoldBackground, canvasColor, cardColor;
    QColor dividerColor;
    int dividerThickness = 1;
    QColor splashColor, highlightColor, iconColor;
    ThemeTextTheme text;
    ThemeComponents components;

    bool isDark() const { return brightness == Brightness::dark; }
    bool operator==(const ThemeData &other) const = default;
};

class AppTheme {
public:
    // The theme of the settings for one brightness.
    static ThemeData resolve(const ThemeSettings &settings, Brightness brightness);

    // Colour helpers on the hue-saturation-lightness form.
    static QColor vividAccent(const QColor &color, Brightness brightness);
    static QColor onFor(const QColor &color);
    static QColor withContrast(const QColor &color, Brightness brightness);
};

class MonochromeTheme {
public:
    static ThemeData resolve(Brightness brightness, bool reducedMotion);
};

// The settings of the teal look of a branch unit (the monochrome look stays).
ThemeSettings applyFilialOperationalSkin(const ThemeSettings &settings);

struct ThemeTextStyle {
    qreal fontSize = 14;
    QColor color;
    bool operator==(const ThemeTextStyle &other) const = default;
};

struct FilledButtonStyle {
    QColor background;
    QColor foreground;
    QColor disabledBackground;
    QColor disabledForeground;
    bool operator==(const FilledButtonStyle &other) const = default;
};

// What screens and drawers ask of the theme they are drawn in, so they can
// follow the monochrome look.
class MonochromeVisualBuildContext {
public:
    explicit MonochromeVisualBuildContext(const ThemeData &theme);
    // The theme now applied to the application (the default light one before any).
    static MonochromeVisualBuildContext current();

    bool isMonochromeVisual() const { return m_monochrome; }
    QColor monoNavIconColor(const QColor &legacyColor, bool useLegacyDrawerColors) const;
    ThemeTextStyle monoNavSubtitleStyle(const QColor &legacyColor, bool useLegacyDrawerColors) const;
    QColor monoStatusColor(const QColor &color) const;

    const AppColors &colors() const { return m_colors; }

private:
    bool m_monochrome = false;
    AppColors m_colors;
};

class MonochromeFilledButtons {
public:
    // The tonal filled-button style of the monochrome look; none otherwise (the
    // screen keeps its own style).
    static std::optional<FilledButtonStyle> tonalStyleIfMono(const MonochromeVisualBuildContext &context);
};

// The user's theme settings: starts with the defaults and replaces them with
// the stored record once loaded. Every setter publishes the new record first,
// then saves it; a failed save is logged and the record stays for this run.
class ThemeController : public Notifier<ThemeSettings> {
    Q_OBJECT
public:
    explicit ThemeController(QObject *parent = nullptr);

    // Loads the stored settings; runs once per controller.
    QCoro::Task<> initialize();

    QCoro::Task<> setThemeMode(ThemeMode mode);
    QCoro::Task<> setSeedColor(QRgb color);
    QCoro::Task<> setPreset(AppThemePreset preset);
    QCoro::Task<> setHighContrast(bool on);
    QCoro::Task<> setReducedMotion(bool on);
    QCoro::Task<> setMonochromeVisual(bool on);
    QCoro::Task<> restoreDefaults();

private:
    QCoro::Task<> update(ThemeSettings next);

    bool m_initializeStarted = false;
};

// The process's theme controller (created on first use).
ThemeController &themeControllerProvider();

// The brightness the operating system asks for (read once, before our own
// palette replaces the platform's).
Brightness platformBrightness();
// The brightness a mode gives on this computer.
Brightness brightnessFor(ThemeMode mode);

// The theme applied to the whole application: palette, style sheet and the
// shared colour roles. Open windows listen to themeChanged() to re-style what
// they draw themselves. An entry of the state container's root; when it goes,
// the platform's palette and no style sheet are put back.
class AppliedTheme : public QObject {
    Q_OBJECT
public:
    AppliedTheme() = default;
    ~AppliedTheme() override;

    static AppliedTheme &instance();

    void apply(const ThemeData &theme);
    const std::optional<ThemeData> &current() const { return m_current; }

    static QPalette paletteFor(const ThemeData &theme);
    static QString styleSheetFor(const ThemeData &theme);

Q_SIGNALS:
    void themeChanged();

private:
    std::optional<ThemeData> m_current;
};

// Resolves the effective settings for the brightness of their mode and applies
// the result; returns the applied theme.
ThemeData applyThemeSettings(const ThemeSettings &effective);

}  // namespace qv
