/*
 * Checks how stored text becomes sales settings and price-table colours, and how both are written
 * back. The sales settings live in static state that ensureLoaded fills from config.json;
 * accessors and notifiers then serve the values from memory. A test that needs a fresh read
 * therefore puts the file in place and calls restartApplicationState before loading again. The
 * colours take another path: they are kept in SecureStore as hexadecimal text, one entry per table
 * name.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/secure_store.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/price_table_color_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QColor>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Prefs = SalesMobileSpecialPreferences;

// Replaces the whole file, so keys of an earlier case do not linger. The content is flushed when
// the QFile goes out of scope, before the caller loads. A failed ASSERT leaves only this helper,
// not the test that called it.
void writeConfig(const QByteArray &json) {
    const QString dir = QDir::homePath() + QStringLiteral("/.quarvex");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

TEST(SalesMobileSpecialPreferences, NoKeysGiveTheDefaults) {
    runTask(Prefs::ensureLoaded());
    EXPECT_TRUE(Prefs::isLoaded());
    EXPECT_TRUE(Prefs::animationSoundEnabled());
    EXPECT_EQ(Prefs::drawerDirection(), SalesMobileDrawerDirection::rightToLeft);
    EXPECT_FALSE(Prefs::finalizeChecklistEnabled());
    EXPECT_EQ(Prefs::quantityDecimalPlaces(), 2);
    EXPECT_EQ(Prefs::quantityInputMode(), SalesQuantityInputMode::manual);
    EXPECT_EQ(Prefs::manualAndScaleEntryStyle(), SalesManualAndScaleEntryStyle::focusLiveScale);
}

TEST(SalesMobileSpecialPreferences, StoredValuesAreReadByTheirRules) {
    struct Case {
        QByteArray json;
        int decimals;
        SalesQuantityInputMode mode;
        SalesManualAndScaleEntryStyle style;
        SalesMobileDrawerDirection direction;
        bool sound;
        bool checklist;
    };
    // The first case shows that blanks around numbers and ids are ignored and that booleans match
    // in any letter case. In the second, the blank sound text keeps the default true, while "yes"
    // is not "true" and gives false. Keys left out of the third case fall back to the defaults.
    const Case cases[] = {
        {R"({"sales_quantity_decimal_places":" 3 ","sales_quantity_input_mode":" scale_only ",
             "sales_manual_and_scale_entry_style":"empty_until_f6","sales_mobile_drawer_direction":" top_to_bottom",
             "sales_mobile_drawer_animation_sound":"FALSE","sales_finalize_checklist_enabled":"True"})",
         3, SalesQuantityInputMode::scaleOnly, SalesManualAndScaleEntryStyle::emptyUntilF6,
         SalesMobileDrawerDirection::topToBottom, false, true},
        // Ids are compared exactly after trimming; 4 and words give 2 decimals.
        {R"({"sales_quantity_decimal_places":"4","sales_quantity_input_mode":"Scale_only",
             "sales_manual_and_scale_entry_style":"EMPTY_UNTIL_F6","sales_mobile_drawer_direction":"left_to_right",
             "sales_mobile_drawer_animation_sound":"  ","sales_finalize_checklist_enabled":"yes"})",
         2, SalesQuantityInputMode::manual, SalesManualAndScaleEntryStyle::focusLiveScale,
         SalesMobileDrawerDirection::rightToLeft, true, false},
        {R"({"sales_quantity_decimal_places":"tres","sales_quantity_input_mode":"manual_and_scale"})", 2,
         SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::focusLiveScale,
         SalesMobileDrawerDirection::rightToLeft, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        writeConfig(c.json);
        // Without the restart the values loaded for the previous case would still be in memory,
        // and ensureLoaded would have no reason to read the new file.
        restartApplicationState();
        runTask(Prefs::ensureLoaded());
        EXPECT_EQ(Prefs::quantityDecimalPlaces(), c.decimals);
        EXPECT_EQ(Prefs::quantityInputMode(), c.mode);
        EXPECT_EQ(Prefs::manualAndScaleEntryStyle(), c.style);
        EXPECT_EQ(Prefs::drawerDirection(), c.direction);
        EXPECT_EQ(Prefs::animationSoundEnabled(), c.sound);
        EXPECT_EQ(Prefs::finalizeChecklistEnabled(), c.checklist);
    }
}

TEST(SalesMobileSpecialPreferences, SettersNotifyWriteAndSurviveARestart) {
    runTask(Prefs::ensureLoaded());
    int modeChanges = 0;
    QObject::connect(&Prefs::quantityInputModeNotifier(), &NotifierBase::changed, [&] { ++modeChanges; });
    runTask(Prefs::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
    // 5 is not an accepted number of places, so the setter replaces it with 2, both in the
    // notifier and in the stored text.
    runTask(Prefs::setQuantityDecimalPlaces(5));
    runTask(Prefs::setFinalizeChecklistEnabled(true));
    runTask(Prefs::setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle::emptyUntilF6));
    // Four setters ran but only one touched the mode: each setting announces its changes through
    // its own notifier.
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(Prefs::quantityDecimalPlacesNotifier().state(), 2);
    // The file holds the textual ids, not enum numbers, so these strings must stay as they are for
    // existing files to keep their meaning.
    EXPECT_EQ(LocalAppConfigStore::readString(Prefs::kQuantityInputModeKey), QStringLiteral("manual_and_scale"));
    EXPECT_EQ(LocalAppConfigStore::readString(Prefs::kQuantityDecimalPlacesKey), QStringLiteral("2"));
    EXPECT_EQ(LocalAppConfigStore::readString(Prefs::kFinalizeChecklistKey), QStringLiteral("true"));

    // Drops the values held in memory, so what is read next has to come from the file the setters
    // wrote.
    restartApplicationState();
    runTask(Prefs::ensureLoaded());
    EXPECT_EQ(Prefs::quantityInputMode(), SalesQuantityInputMode::manualAndScale);
    EXPECT_EQ(Prefs::manualAndScaleEntryStyle(), SalesManualAndScaleEntryStyle::emptyUntilF6);
    EXPECT_TRUE(Prefs::finalizeChecklistEnabled());
}

TEST(SalesMobileSpecialPreferences, FirstLoadKeepsAnUnstoredBooleanAndResetsTheRest) {
    // Values changed in memory before the first load (a setter whose write
    // failed): the load keeps a boolean that is not stored and gives every
    // other setting its stored value or its default.
    writeConfig(R"({"sales_quantity_input_mode":"scale_only"})");
    // Setting the notifier directly changes memory only; nothing reaches the file. After the load
    // the checklist is still true, while the decimals go from 3 back to 2 because their key is not
    // stored.
    Prefs::finalizeChecklistEnabledNotifier().setState(true);
    Prefs::quantityDecimalPlacesNotifier().setState(3);
    runTask(Prefs::ensureLoaded());
    EXPECT_TRUE(Prefs::finalizeChecklistEnabled());
    EXPECT_EQ(Prefs::quantityDecimalPlaces(), 2);
    EXPECT_EQ(Prefs::quantityInputMode(), SalesQuantityInputMode::scaleOnly);
}

TEST(PriceTableColorPreferences, ColoursRoundTripInUnpaddedLowerCaseHex) {
    // The name is trimmed before it becomes part of the key, and the value is alpha, red, green,
    // blue: an opaque 38 8e 3c is stored as ff388e3c.
    runTask(PriceTableColorPreferences::setColor(QStringLiteral("  Atacado "), QColor(0x38, 0x8e, 0x3c)));
    EXPECT_EQ(SecureStore::instance().read(QStringLiteral("price_table_color_Atacado")), QStringLiteral("ff388e3c"));
    EXPECT_EQ(runTask(PriceTableColorPreferences::getColor(QStringLiteral("Atacado"))), QColor(0x38, 0x8e, 0x3c));

    // Alpha 0 makes the leading digits zero, and they are not padded: 0x00123456 is stored as
    // "123456". Six digits must therefore read back as fully transparent; taking them for an
    // opaque RGB value would give ff123456 and fail the comparison of all four channels.
    const QColor clear = QColor::fromRgba(0x00123456u);
    runTask(PriceTableColorPreferences::setColor(QStringLiteral("Varejo"), clear));
    EXPECT_EQ(SecureStore::instance().read(QStringLiteral("price_table_color_Varejo")), QStringLiteral("123456"));
    const std::optional<QColor> back = runTask(PriceTableColorPreferences::getColor(QStringLiteral("Varejo")));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba(), clear.rgba());

    // Empty, blank and non-hexadecimal text all read as no colour, the same answer as for a table
    // that was never stored.
    for (const char *bad : {"", "  ", "verde"}) {
        SecureStore::instance().write(QStringLiteral("price_table_color_X"), QString::fromLatin1(bad));
        EXPECT_FALSE(runTask(PriceTableColorPreferences::getColor(QStringLiteral("X"))).has_value()) << bad;
    }
    EXPECT_FALSE(runTask(PriceTableColorPreferences::getColor(QStringLiteral("Nenhuma"))).has_value());
}

}  // namespace
