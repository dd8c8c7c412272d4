/*
 * Converts theme settings to and from a JSON object and keeps that object as compact text in the
 * secure store. Reading goes from ThemePreferences::load() to ThemeSettings::fromMap(), which
 * settles the preset first and then takes the colour from it; saving goes through toMap(). The
 * name functions supply the stored spelling and are also what the reverse lookups compare against.
 * The with...() methods return changed copies and leave their source untouched.
 */
#include "core_ui/theme/theme_settings.h"

#include "core/storage/secure_store.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <stdexcept>

namespace qv {
namespace {

// These keys are shared by fromMap() and toMap(). Renaming one makes the value in records already
// saved go unread, so that setting falls back to its default.
const QString kSeedKey = QStringLiteral("seedColor");
const QString kModeKey = QStringLiteral("themeMode");
const QString kHighContrastKey = QStringLiteral("highContrast");
const QString kReducedMotionKey = QStringLiteral("reducedMotion");
const QString kMonochromeKey = QStringLiteral("monochromeVisual");
const QString kPresetKey = QStringLiteral("preset");

// An integer from a stored number or decimal text; the fallback otherwise.
qint64 intValue(const QJsonValue &value, qint64 fallback) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The bound lies just under the qint64 limit of about 9.22e18; converting a double outside
        // that range is undefined behaviour, so it must be checked before the cast.
        if (!std::isfinite(number) || std::abs(number) > 9.0e18) {
            return fallback;
        }
        return static_cast<qint64>(std::trunc(number));
    }
    if (value.isString()) {
        bool ok = false;
        // Base 10 is explicit, so " 4278212536 " is accepted after trimming while hexadecimal text
        // such as "0xFF0057B8" gives the fallback.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? parsed : fallback;
    }
    return fallback;
}

// A missing or null switch counts as off, but any other type throws. Nothing in fromMap() catches
// this, so in load() a single switch stored as "true" or 1 turns the whole record into defaults.
bool switchValue(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    if (value.isUndefined() || value.isNull()) {
        return false;
    }
    if (!value.isBool()) {
        throw std::invalid_argument(QStringLiteral("%1 is not a boolean").arg(key).toStdString());
    }
    return value.toBool();
}

// Several seeds may lead to one preset. The match covers all 32 bits, alpha included.
struct LegacySeed {
    QRgb seed;
    AppThemePreset preset;
};

// Seeds that earlier versions stored without a preset name.
constexpr LegacySeed kLegacySeeds[] = {
    {0xFF0057B8, AppThemePreset::padrao},
    {0xFF33691E, AppThemePreset::verde},   {0xFF006A6D, AppThemePreset::verde},
    {0xFF2E7D32, AppThemePreset::verde},   {0xFF00E676, AppThemePreset::verde},
    {0xFF512DA8, AppThemePreset::roxo},    {0xFF5D1049, AppThemePreset::roxo},
    {0xFF7B1FA2, AppThemePreset::roxo},    {0xFFD500F9, AppThemePreset::roxo},
    {0xFF8C4411, AppThemePreset::laranja}, {0xFFE65100, AppThemePreset::laranja},
    {0xFFFF6D00, AppThemePreset::laranja},
    {0xFFA00037, AppThemePreset::magenta}, {0xFFC2185B, AppThemePreset::magenta},
    {0xFFFF1744, AppThemePreset::magenta},
    {0xFF37474F, AppThemePreset::ciano},   {0xFF00838F, AppThemePreset::ciano},
    {0xFF00E5FF, AppThemePreset::ciano},
};

}  // namespace

QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

// Compares with the output of themeModeName(), so both directions stay in step. The match is
// exact: "Dark" is not recognised, unlike preset names, which ignore case.
std::optional<ThemeMode> themeModeFromName(const QString &name) {
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

// appThemePresetFromStorage() recognises names only through this list, so a new preset must be
// added here as well as to the name and seed switches.
const std::array<AppThemePreset, 7> &allAppThemePresets() {
    static constexpr std::array<AppThemePreset, 7> presets{
        AppThemePreset::padrao, AppThemePreset::verde,   AppThemePreset::roxo,
        AppThemePreset::ciano,  AppThemePreset::laranja, AppThemePreset::magenta,
        AppThemePreset::personalizado};
    return presets;
}

QString appThemePresetName(AppThemePreset preset) {
    switch (preset) {
    case AppThemePreset::padrao:
        return QStringLiteral("padrao");
    case AppThemePreset::verde:
        return QStringLiteral("verde");
    case AppThemePreset::roxo:
        return QStringLiteral("roxo");
    case AppThemePreset::ciano:
        return QStringLiteral("ciano");
    case AppThemePreset::laranja:
        return QStringLiteral("laranja");
    case AppThemePreset::magenta:
        return QStringLiteral("magenta");
    case AppThemePreset::personalizado:
        break;
    }
    return QStringLiteral("personalizado");
}

// Empty for personalizado, whose colour is the user's own; fromMap() relies on that to know when
// to keep the stored seed.
std::optional<QRgb> appThemePresetSeed(AppThemePreset preset) {
    switch (preset) {
    case AppThemePreset::padrao:
        return 0xFF0057B8;
    case AppThemePreset::verde:
        return 0xFF00E676;
    case AppThemePreset::roxo:
        return 0xFFD500F9;
    case AppThemePreset::ciano:
        return 0xFF00E5FF;
    case AppThemePreset::laranja:
        return 0xFFFF6D00;
    case AppThemePreset::magenta:
        return 0xFFFF1744;
    case AppThemePreset::personalizado:
        break;
    }
    return std::nullopt;
}

// The name wins over the colour. A missing or unknown name falls through to the seed table, and a
// colour not found there means personalizado.
AppThemePreset appThemePresetFromStorage(const std::optional<QString> &name, QRgb seedColor) {
    if (name) {
        const QString wanted = name->trimmed().toLower();
        for (AppThemePreset preset : allAppThemePresets()) {
            if (appThemePresetName(preset) == wanted) {
                return preset;
            }
        }
    }
    for (const LegacySeed &legacy : kLegacySeeds) {
        if (legacy.seed == seedColor) {
            return legacy.preset;
        }
    }
    return AppThemePreset::personalizado;
}

// Leaves the preset as it is. For a custom colour to survive saving and loading, the preset must
// also be personalizado, because fromMap() replaces the seed of any other preset.
ThemeSettings ThemeSettings::withSeedColor(QRgb value) const {
    ThemeSettings copy = *this;
    copy.seedColor = value;
    return copy;
}

ThemeSettings ThemeSettings::withThemeMode(ThemeMode value) const {
    ThemeSettings copy = *this;
    copy.themeMode = value;
    return copy;
}

ThemeSettings ThemeSettings::withHighContrast(bool value) const {
    ThemeSettings copy = *this;
    copy.highContrast = value;
    return copy;
}

ThemeSettings ThemeSettings::withReducedMotion(bool value) const {
    ThemeSettings copy = *this;
    copy.reducedMotion = value;
    return copy;
}

ThemeSettings ThemeSettings::withMonochromeVisual(bool value) const {
    ThemeSettings copy = *this;
    copy.monochromeVisual = value;
    return copy;
}

ThemeSettings ThemeSettings::withPreset(AppThemePreset value) const {
    ThemeSettings copy = *this;
    copy.preset = value;
    return copy;
}

// Unusable mode, seed and preset values are replaced one by one, while a switch of the wrong type
// throws. Masking the seed lets a negative signed form work too: -16754760 becomes 0xFF0057B8.
ThemeSettings ThemeSettings::fromMap(const QJsonObject &map) {
    ThemeSettings settings;
    const QJsonValue mode = map.value(kModeKey);
    settings.themeMode = mode.isString() ? themeModeFromName(mode.toString()).value_or(ThemeMode::system)
                                         : ThemeMode::system;

    // The colour keeps the low 32 bits: alpha, red, green, blue.
    const QRgb storedSeed =
        static_cast<QRgb>(static_cast<quint64>(intValue(map.value(kSeedKey), kDefaultSeed)) & 0xFFFFFFFFu);

    const QJsonValue presetValue = map.value(kPresetKey);
    const std::optional<QString> presetName =
        presetValue.isString() ? std::optional<QString>(presetValue.toString()) : std::nullopt;
    // Must precede the seed assignment, which depends on the preset. With no name and seed
    // 0xFF2E7D32, the table gives verde, and the colour then becomes verde's 0xFF00E676.
    settings.preset = appThemePresetFromStorage(presetName, storedSeed);
    // A seed stored with a lower alpha (as older versions kept what was typed)
    // is read opaque.
    settings.seedColor = appThemePresetSeed(settings.preset).value_or(storedSeed | 0xFF000000u);

    settings.highContrast = switchValue(map, kHighContrastKey);
    settings.reducedMotion = switchValue(map, kReducedMotionKey);
    settings.monochromeVisual = switchValue(map, kMonochromeKey);
    return settings;
}

QJsonObject ThemeSettings::toMap() const {
    QJsonObject map;
    // QRgb is unsigned and QJsonValue has no constructor for that type; qint64 holds the full
    // range, so 0xFF0057B8 is stored as the positive number 4278212536.
    map.insert(kSeedKey, static_cast<qint64>(seedColor));
    map.insert(kModeKey, themeModeName(themeMode));
    map.insert(kHighContrastKey, highContrast);
    map.insert(kReducedMotionKey, reducedMotion);
    map.insert(kMonochromeKey, monochromeVisual);
    map.insert(kPresetKey, appThemePresetName(preset));
    return map;
}

// Does not throw: absent or blank text, malformed JSON, a top-level array and exceptions from the
// store or fromMap() all yield default settings.
ThemeSettings ThemePreferences::load() {
    try {
        const std::optional<QString> raw = SecureStore::instance().read(kStorageKey);
        if (!raw || raw->trimmed().isEmpty()) {
            return ThemeSettings{};
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            return ThemeSettings{};
        }
        return ThemeSettings::fromMap(doc.object());
    } catch (...) {
        return ThemeSettings{};
    }
}

// Unlike load(), this catches nothing, so an exception from the store reaches the caller.
void ThemePreferences::save(const ThemeSettings &settings) {
    const QByteArray json = QJsonDocument(settings.toMap()).toJson(QJsonDocument::Compact);
    SecureStore::instance().write(kStorageKey, QString::fromUtf8(json));
}

}  // namespace qv
