/*
 * Exercises two preference stores that keep small pieces of interface state. The visibility
 * switches are loaded from config.json once and then served from memory, so a test that wants
 * another file read restarts the application state first. The usage counts sit as one JSON object
 * per scope in KeyValuePreferences, under keys of the form "type::name", and are parsed again on
 * use. Helpers in both halves plant and inspect the raw stored text, which shows what was really
 * written rather than what the reader makes of it.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/counterparty_usage_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class UiVisibilityPreferencesTest : public ::testing::Test {
protected:
    static QString configPath() { return QDir::homePath() + QStringLiteral("/.quarvex/config.json"); }

    // Overwrites the complete file without going through LocalAppConfigStore. The switches do not
    // notice this once they are loaded, so it has to run before the first load of a test or after
    // a restart.
    static void writeConfig(const QJsonObject &entries) {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.quarvex"));
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(entries).toJson());
    }

    // A file that is missing or does not parse comes back as an empty object, so a failed write
    // shows up as empty strings in the comparisons.
    static QJsonObject readConfig() {
        QFile file(configPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

}  // namespace

TEST_F(UiVisibilityPreferencesTest, BothSwitchesStartShown) {
    runTask(UiVisibilityPreferences::ensureLoaded());
    EXPECT_TRUE(UiVisibilityPreferences::isLoaded());
    EXPECT_TRUE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
    EXPECT_TRUE(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());
}

TEST_F(UiVisibilityPreferencesTest, StoredTextsAreReadOnceAndBlankKeepsTheSwitch) {
    struct Case {
        const char *stored;
        bool expected;
    };
    // Only the word true, in any letter case and with blanks around it, turns a switch on; "sim"
    // counts as false. Blank text is no answer at all and leaves the default, shown.
    const Case cases[] = {{" TRUE ", true}, {"false", false}, {"sim", false}, {"   ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        restartApplicationState();
        // The second switch is stored as false in every round. Its default is true, so the check
        // on it proves that the file was read even where the first switch is expected to be shown.
        writeConfig({{UiVisibilityPreferences::kOperacoesValoresMonetariosVisiveisKey, c.stored},
                     {UiVisibilityPreferences::kPedidosDetalheTotaisLucroVisiveisKey, "false"}});
        runTask(UiVisibilityPreferences::ensureLoaded());
        EXPECT_EQ(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis(), c.expected);
        EXPECT_FALSE(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());
    }

    // Loaded once per process: a later change of the file is not read.
    runTask(LocalAppConfigStore::writeString(UiVisibilityPreferences::kPedidosDetalheTotaisLucroVisiveisKey,
                                             QStringLiteral("true")));
    runTask(UiVisibilityPreferences::ensureLoaded());
    EXPECT_FALSE(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());
}

TEST_F(UiVisibilityPreferencesTest, SettersLoadFirstThenWriteTheirKey) {
    writeConfig({{UiVisibilityPreferences::kPedidosDetalheTotaisLucroVisiveisKey, "false"}});
    // No ensureLoaded comes before this call: the setter has to load by itself. Had it not, the
    // other switch would still report its default true.
    runTask(UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(false));
    EXPECT_FALSE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
    // The other switch was read from the file before the write.
    EXPECT_FALSE(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());

    // Writing one key must keep the others: the file is expected to hold the false written by the
    // earlier call as well as this true.
    runTask(UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(true));
    const QJsonObject stored = readConfig();
    EXPECT_EQ(stored.value(UiVisibilityPreferences::kOperacoesValoresMonetariosVisiveisKey).toString(), "false");
    EXPECT_EQ(stored.value(UiVisibilityPreferences::kPedidosDetalheTotaisLucroVisiveisKey).toString(), "true");
}

namespace {

// Goes around registerUsage so that tests can plant counts and malformed entries that registering
// would not produce.
void storeUsage(CounterpartyUsageScope scope, const QByteArray &json) {
    KeyValuePreferences::instance().setString(CounterpartyUsagePreferences::storageKey(scope),
                                              QString::fromUtf8(json));
}

// Returns the stored object unfiltered. Reading through loadUsage would hide unusable entries that
// were left behind in the store.
QJsonObject storedUsage(CounterpartyUsageScope scope) {
    const auto raw = KeyValuePreferences::instance().getString(CounterpartyUsagePreferences::storageKey(scope));
    return raw ? QJsonDocument::fromJson(raw->toUtf8()).object() : QJsonObject();
}

}  // namespace

// Ana and Bruno are tied at 3, so the key decides and "client::ana" comes first. The two spellings
// of Ana share that key and give one result, written like the first of them. The 9 under
// "supplier::ana" belongs to another type and adds nothing.
TEST(CounterpartyUsagePreferencesTest, TopNamesByCountThenKeyInTheSpellingSeenFirst) {
    storeUsage(CounterpartyUsageScope::operations, R"({"client::ana":3,"client::bruno":3,"supplier::ana":9})");
    const QStringList top = CounterpartyUsagePreferences::resolveTop(
        {QStringLiteral("Ana"), QStringLiteral("  ana "), QStringLiteral("Bruno")},
        CounterpartyUsageScope::operations, QStringLiteral("client"));
    EXPECT_EQ(top, (QStringList{"Ana", "Bruno"}));

    // The other scope has its own key.
    EXPECT_TRUE(CounterpartyUsagePreferences::resolveTop({QStringLiteral("Ana")},
                                                         CounterpartyUsageScope::clientsScreen,
                                                         QStringLiteral("client"))
                    .isEmpty());
    EXPECT_TRUE(CounterpartyUsagePreferences::resolveTop({}, CounterpartyUsageScope::operations,
                                                         QStringLiteral("client"))
                    .isEmpty());
}

// The name is the part between the first and second "::", so "client::d::extra" counts 5 for D.
// That gives A 9, B 8, C 6, D 5 and E 4, and F with 3 is the sixth and cut off. Ghost is not in
// the list, "clientx" is another type, and the 20 under an empty name does not match the empty
// entry of the list.
TEST(CounterpartyUsagePreferencesTest, AtMostFiveNamesOnlyFromTheList) {
    storeUsage(CounterpartyUsageScope::clientsScreen,
               R"({"client::a":9,"client::b":8,"client::ghost":7,"client::c":6,"client::d::extra":5,)"
               R"("client::e":4,"client::f":3,"client::":20,"clientx::a":30})");
    const QStringList names{"A", "B", "C", "D", "E", "F", ""};
    EXPECT_EQ(CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::clientsScreen,
                                                       QStringLiteral("Client")),
              (QStringList{"A", "B", "C", "D", "E"}));
}

// Name and type are both trimmed or lowered into one key, so the two spellings of Ana Maria add up
// to 2. A blank name is not counted, and the accent in "Zé" stays in the key.
TEST(CounterpartyUsagePreferencesTest, RegisterCountsUnderTheLowerCaseKey) {
    CounterpartyUsagePreferences::registerUsage(QStringLiteral("  Ana Maria "), CounterpartyUsageScope::operations,
                                                QStringLiteral("Client"));
    CounterpartyUsagePreferences::registerUsage(QStringLiteral("ana maria"), CounterpartyUsageScope::operations,
                                                QStringLiteral("client"));
    CounterpartyUsagePreferences::registerUsage(QStringLiteral("   "), CounterpartyUsageScope::operations,
                                                QStringLiteral("client"));
    CounterpartyUsagePreferences::registerUsage(QStringLiteral("Zé"), CounterpartyUsageScope::clientsScreen,
                                                QStringLiteral("client"));
    EXPECT_EQ(storedUsage(CounterpartyUsageScope::operations), (QJsonObject{{"client::ana maria", 2}}));
    EXPECT_EQ(storedUsage(CounterpartyUsageScope::clientsScreen), (QJsonObject{{"client::zé", 1}}));
}

// Kept are the text "3", read as a number, and the key with blanks around it, which is trimmed.
// Zero, negative, fractional, boolean and non-numeric counts are dropped, as is the blank key.
TEST(CounterpartyUsagePreferencesTest, UnusableEntriesAreDroppedOnReadAndOnTheNextRegister) {
    storeUsage(CounterpartyUsageScope::operations,
               R"({"client::a":"3"," client::b ":2,"client::zero":0,"client::neg":-2,"client::text":"x",)"
               R"("client::half":2.5,"client::flag":true,"  ":4})");
    const QMap<QString, int> usage = CounterpartyUsagePreferences::loadUsage(CounterpartyUsageScope::operations);
    EXPECT_EQ(usage, (QMap<QString, int>{{"client::a", 3}, {"client::b", 2}}));

    // Registering writes back the filtered map, not the text it found: a goes from 3 to 4 and is
    // now a number, and the dropped entries disappear from the store.
    CounterpartyUsagePreferences::registerUsage(QStringLiteral("a"), CounterpartyUsageScope::operations,
                                                QStringLiteral("client"));
    EXPECT_EQ(storedUsage(CounterpartyUsageScope::operations), (QJsonObject{{"client::a", 4}, {"client::b", 2}}));

    // An array, text that is not JSON and an empty text all mean no usage yet, not a failure.
    for (const QByteArray &raw : {QByteArray("[1,2]"), QByteArray("not json"), QByteArray("")}) {
        storeUsage(CounterpartyUsageScope::operations, raw);
        EXPECT_TRUE(CounterpartyUsagePreferences::loadUsage(CounterpartyUsageScope::operations).isEmpty()) << raw.constData();
    }
}
