#include "async_helpers.h"
#include "test_environment.h"

#include "utils/preferences/balanceiro_printer_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_format.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QString balanceiroConfigPath() { return QDir::homePath() + QStringLiteral("/.quarvex/config.json"); }

void writeBalanceiroConfig(const QJsonObject &entries) {
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.quarvex"));
    QFile file(balanceiroConfigPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(entries).toJson());
}

QJsonObject readBalanceiroConfig() {
    QFile file(balanceiroConfigPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

TEST(CouponFormatTest, NamesRoundTripExactly) {
    for (const CouponFormat format : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        EXPECT_EQ(couponFormatFromName(couponFormatName(format)), format);
    }
    EXPECT_EQ(couponFormatName(CouponFormat::mm80), QStringLiteral("mm80"));
    EXPECT_FALSE(couponFormatFromName(QStringLiteral("MM80")).has_value());
    EXPECT_FALSE(couponFormatFromName(QStringLiteral(" a4")).has_value());
}

TEST(BalanceiroPrinterPreferencesTest, NoFileGivesNoPrinter58mmAndDvrOn) {
    runTask(BalanceiroPrinterPreferences::ensureLoaded());
    EXPECT_TRUE(BalanceiroPrinterPreferences::isLoaded());
    EXPECT_EQ(BalanceiroPrinterPreferences::printerId(), std::nullopt);
    EXPECT_EQ(BalanceiroPrinterPreferences::format(), CouponFormat::mm58);
    EXPECT_TRUE(BalanceiroPrinterPreferences::useDvr());
}

TEST(BalanceiroPrinterPreferencesTest, StoredTextsAreReadByTheirRules) {
    struct Case {
        const char *printer;
        const char *format;
        const char *useDvr;
        std::optional<QString> expectedPrinter;
        CouponFormat expectedFormat;
        bool expectedUseDvr;
    };
    const Case cases[] = {
        {"  Elgin i9  ", " mm80 ", "TRUE", QStringLiteral("Elgin i9"), CouponFormat::mm80, true},
        {"   ", "MM80", "sim", std::nullopt, CouponFormat::mm58, false},
        {"", "a4", "", std::nullopt, CouponFormat::mm58, true},
        {"p1", "mm58", " False ", QStringLiteral("p1"), CouponFormat::mm58, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        restartApplicationState();
        writeBalanceiroConfig({{BalanceiroPrinterPreferences::kPrinterIdKey, c.printer},
                               {BalanceiroPrinterPreferences::kPrintFormatKey, c.format},
                               {BalanceiroPrinterPreferences::kUseDvrKey, c.useDvr}});
        runTask(BalanceiroPrinterPreferences::ensureLoaded());
        EXPECT_EQ(BalanceiroPrinterPreferences::printerId(), c.expectedPrinter);
        EXPECT_EQ(BalanceiroPrinterPreferences::format(), c.expectedFormat);
        EXPECT_EQ(BalanceiroPrinterPreferences::useDvr(), c.expectedUseDvr);
        // The notifiers carry what was loaded.
        EXPECT_EQ(BalanceiroPrinterPreferences::printerNotifier().state(), c.expectedPrinter);
        EXPECT_EQ(BalanceiroPrinterPreferences::formatNotifier().state(), c.expectedFormat);
        EXPECT_EQ(BalanceiroPrinterPreferences::useDvrNotifier().state(), c.expectedUseDvr);
    }
}

TEST(BalanceiroPrinterPreferencesTest, SettersPublishAndStoreTheirValues) {
    runTask(BalanceiroPrinterPreferences::ensureLoaded());
    int formatChanges = 0;
    QObject::connect(&BalanceiroPrinterPreferences::formatNotifier(), &NotifierBase::changed,
                     [&] { ++formatChanges; });

    runTask(BalanceiroPrinterPreferences::setFormat(CouponFormat::a4));
    EXPECT_EQ(BalanceiroPrinterPreferences::format(), CouponFormat::mm58);
    EXPECT_EQ(readBalanceiroConfig().value(BalanceiroPrinterPreferences::kPrintFormatKey).toString(), "mm58");
    EXPECT_EQ(formatChanges, 0);  // mm58 already

    runTask(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm80));
    EXPECT_EQ(BalanceiroPrinterPreferences::formatNotifier().state(), CouponFormat::mm80);
    EXPECT_EQ(formatChanges, 1);

    runTask(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("  Bematech  ")));
    EXPECT_EQ(readBalanceiroConfig().value(BalanceiroPrinterPreferences::kPrinterIdKey).toString(), "Bematech");
    runTask(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("   ")));
    EXPECT_EQ(BalanceiroPrinterPreferences::printerNotifier().state(), std::nullopt);
    EXPECT_FALSE(readBalanceiroConfig().contains(BalanceiroPrinterPreferences::kPrinterIdKey));

    runTask(BalanceiroPrinterPreferences::setUseDvr(false));
    EXPECT_EQ(readBalanceiroConfig().value(BalanceiroPrinterPreferences::kUseDvrKey).toString(), "false");

    // The next run reads back what was stored.
    restartApplicationState();
    runTask(BalanceiroPrinterPreferences::ensureLoaded());
    EXPECT_EQ(BalanceiroPrinterPreferences::format(), CouponFormat::mm80);
    EXPECT_FALSE(BalanceiroPrinterPreferences::useDvr());
    EXPECT_EQ(BalanceiroPrinterPreferences::printerId(), std::nullopt);
}

TEST(BalanceiroPrinterPreferencesTest, ASetterBeforeLoadingWinsOverTheFile) {
    writeBalanceiroConfig({{BalanceiroPrinterPreferences::kUseDvrKey, "false"}});
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    runTask(BalanceiroPrinterPreferences::ensureLoaded());
    EXPECT_TRUE(BalanceiroPrinterPreferences::useDvr());
}
