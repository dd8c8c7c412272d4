#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

namespace qv {

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(const QString &name);

// The colour presets offered to the user, in the order they are shown.
enum class AppThemePreset { padrao, verde, roxo, ciano, laranja, magenta, personalizado };

const std::array<AppThemePreset, 7> &allAppThemePresets();
QString appThemePresetName(AppThemePreset preset);
// The seed a preset imposes; none for personalizado (the settings' own seed).
std::optional<QRgb> appThemePresetSeed(AppThemePreset preset);
// The preset of a stored name (trimmed, any case); without a known name, the
// preset whose seed earlier versions stored, else personalizado.
AppThemePreset appThemePresetFromStorage(const std::optional<QString> &name, QRgb seedColor);

// The look the user chose, kept on this computer.
struct ThemeSettings {
    static constexpr QRgb kDefaultSeed = 0xFF0057B8;

    QRgb seedColor = kDefaultSeed;
    ThemeMode themeMode = ThemeMode::system;
    bool highContrast = false;
    bool reducedMotion = false;
    bool monochromeVisual = false;
    AppThemePreset preset = AppThemePreset::padrao;

    // The drawers keep their fixed per-entry icon colours.
    bool useLegacyDrawerColors() const { return !monochromeVisual && preset == AppThemePreset::padrao; }

    ThemeSettings withSeedColor(QRgb value) const;
    ThemeSettings withThemeMode(ThemeMode value) const;
    ThemeSettings withHighContrast(bool value) const;
    ThemeSettings withReducedMotion(bool value) const;
    ThemeSettings withMonochromeVisual(bool value) const;
    ThemeSettings withPreset(AppThemePreset value) const;

    // Reads a stored record. Throws std::invalid_argument when a switch holds
    // something other than a boolean.
    static ThemeSettings fromMap(const QJsonObject &map);
    QJsonObject toMap() const;

    bool operator==(const ThemeSettings &other) const = default;
};

// Where the settings are kept: the secure store, one JSON object.
class ThemePreferences {
public:
    static inline const QString kStorageKey = QStringLiteral("app_theme_settings");

    // The stored settings; the defaults when nothing usable is stored. Never fails.
    static ThemeSettings load();
    // Writes the whole record; throws when the store fails.
    static void save(const ThemeSettings &settings);
};

}  // namespace qv
