#include "core/storage/secure_store.h"
#include "core_ui/theme/theme_settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

void storeRaw(const QString &value) { SecureStore::instance().write(ThemePreferences::kStorageKey, value); }

struct FromMapCase {
    const char *name;
    const char *json;
    AppThemePreset preset;
    QRgb seed;
    ThemeMode mode;
};

}  // namespace

TEST(ThemeSettingsTest, StoredRecordsReadAsTheirPresetAndSeed) {
    const FromMapCase cases[] = {
        // The preset's seed wins over the stored one; the name is trimmed and any case.
        {"named preset", R"({"seedColor":"4278212536","preset":"ROXO ","themeMode":"dark"})",
         AppThemePreset::roxo, 0xFFD500F9, ThemeMode::dark},
        {"legacy seed without preset", R"({"seedColor":4281236786})", AppThemePreset::verde, 0xFF00E676,
         ThemeMode::system},
        {"unknown seed without preset", R"({"seedColor":4278190335})", AppThemePreset::personalizado,
         0xFF0000FF, ThemeMode::system},
        {"personalizado keeps its seed", R"({"seedColor":4278190335,"preset":"personalizado"})",
         AppThemePreset::personalizado, 0xFF0000FF, ThemeMode::system},
        {"fractional seed is truncated", R"({"seedColor":4278190335.9})", AppThemePreset::personalizado,
         0xFF0000FF, ThemeMode::system},
        {"unreadable seed text gives the default", R"({"seedColor":"azul","themeMode":"DARK"})",
         AppThemePreset::padrao, 0xFF0057B8, ThemeMode::system},
        {"unknown preset name falls back to the seed", R"({"seedColor":4294929664,"preset":"neon"})",
         AppThemePreset::laranja, 0xFFFF6D00, ThemeMode::system},
        {"seed of another type gives the default", R"({"seedColor":true,"themeMode":"light"})",
         AppThemePreset::padrao, 0xFF0057B8, ThemeMode::light},
        // 0x000057B8: a seed kept with alpha 0 comes back opaque.
        {"transparent seed reads opaque", R"({"seedColor":22456,"preset":"personalizado"})",
         AppThemePreset::personalizado, 0xFF0057B8, ThemeMode::system},
    };
    for (const FromMapCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ThemeSettings settings = ThemeSettings::fromMap(parse(c.json));
        EXPECT_EQ(settings.preset, c.preset);
        EXPECT_EQ(settings.seedColor, c.seed);
        EXPECT_EQ(settings.themeMode, c.mode);
    }
}

TEST(ThemeSettingsTest, LegacySeedTableCoversEveryPreset) {
    const std::pair<QRgb, AppThemePreset> cases[] = {
        {0xFF0057B8, AppThemePreset::padrao},  {0xFF006A6D, AppThemePreset::verde},
        {0xFF5D1049, AppThemePreset::roxo},    {0xFFE65100, AppThemePreset::laranja},
        {0xFFA00037, AppThemePreset::magenta}, {0xFF37474F, AppThemePreset::ciano},
        {0xFF00838F, AppThemePreset::ciano},   {0xFF123456, AppThemePreset::personalizado},
    };
    for (const auto &[seed, preset] : cases) {
        EXPECT_EQ(appThemePresetFromStorage(std::nullopt, seed), preset) << std::hex << seed;
    }
    EXPECT_EQ(appThemePresetFromStorage(QStringLiteral("  Magenta"), 0xFF0057B8), AppThemePreset::magenta);
}

TEST(ThemeSettingsTest, DerivedLegacyDrawerColours) {
    EXPECT_TRUE(ThemeSettings{}.useLegacyDrawerColors());
    EXPECT_FALSE(ThemeSettings{}.withMonochromeVisual(true).useLegacyDrawerColors());
    EXPECT_FALSE(ThemeSettings{}.withPreset(AppThemePreset::verde).useLegacyDrawerColors());
}

TEST(ThemePreferencesTest, SavedRecordIsTheJsonOfTheSixKeysAndLoadsBack) {
    ThemeSettings settings;
    settings.seedColor = 0xFF123456;
    settings.preset = AppThemePreset::personalizado;
    settings.themeMode = ThemeMode::dark;
    settings.highContrast = true;
    settings.monochromeVisual = true;
    ThemePreferences::save(settings);

    const QJsonObject stored =
        QJsonDocument::fromJson(SecureStore::instance().read(ThemePreferences::kStorageKey)->toUtf8()).object();
    EXPECT_EQ(stored.size(), 6);
    EXPECT_EQ(stored.value("seedColor").toDouble(), 4279383126.0);
    EXPECT_EQ(stored.value("themeMode").toString(), "dark");
    EXPECT_EQ(stored.value("preset").toString(), "personalizado");
    EXPECT_EQ(stored.value("highContrast"), QJsonValue(true));
    EXPECT_EQ(stored.value("reducedMotion"), QJsonValue(false));
    EXPECT_EQ(stored.value("monochromeVisual"), QJsonValue(true));

    EXPECT_EQ(ThemePreferences::load(), settings);

    // The default seed is written as the 32-bit word.
    ThemePreferences::save(ThemeSettings{});
    EXPECT_TRUE(SecureStore::instance().read(ThemePreferences::kStorageKey)->contains("4278212536"));
}

TEST(ThemePreferencesTest, AnythingUnusableGivesTheDefaults) {
    const ThemeSettings defaults;
    EXPECT_EQ(ThemePreferences::load(), defaults);  // nothing stored

    const char *unusable[] = {
        "",
        "   ",
        "{not json",
        "[1,2]",
        // One switch of the wrong type discards the whole record.
        R"({"seedColor":4278190335,"preset":"verde","themeMode":"dark","highContrast":"true"})",
        R"({"preset":"roxo","monochromeVisual":1})",
    };
    for (const char *raw : unusable) {
        SCOPED_TRACE(raw);
        storeRaw(QString::fromUtf8(raw));
        EXPECT_EQ(ThemePreferences::load(), defaults);
    }

    storeRaw(QStringLiteral(R"({"preset":"roxo"})"));
    auto &store = static_cast<InMemorySecureStore &>(SecureStore::instance());
    store.setFailing(true);
    EXPECT_EQ(ThemePreferences::load(), defaults);
    store.setFailing(false);
}
