/*
 * Checks how coupon layout settings are read from JSON, written back, copied with changes and
 * saved per paper format. Reading is tolerant: a missing or unusable value falls back to a fixed
 * one instead of failing. The saved-layout test writes raw text to the config store, reads it
 * through CouponPreferences, and then restarts the application state to see that a saved layout
 * survives. The last test covers the copy rules of the company style.
 */
#include "async_helpers.h"

#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "domain/entities/coupon_company_style.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "test_environment.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {
// Text that is not valid JSON would give an empty object here, so a typo in a test shows up as
// fallback values.
QJsonObject layoutJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
}  // namespace

TEST(CouponLayoutSettings, ReadingAndWriting) {
    const CouponLayoutSettings empty = CouponLayoutSettings::fromJson({});
    EXPECT_EQ(empty, (CouponLayoutSettings{10, 8, 12, 8, 14, 11, 11, 10, 12, 10, 45, CouponAuthDisplay::codeOnly,
                                           CouponItemDisplayMode::traditional}));
    // The fallbacks for missing keys match none of the format defaults, so reading an empty object
    // is no substitute for defaultsFor.
    for (const CouponFormat format : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        EXPECT_NE(CouponLayoutSettings::defaultsFor(format), empty);
    }
    EXPECT_EQ(CouponLayoutSettings::defaultsFor(CouponFormat::mm80).bodyFontSize, 10.5);

    const CouponLayoutSettings read = CouponLayoutSettings::fromJson(
        layoutJson(R"({"qrCodeSizeMm":"50","bodyFontSize":"5,0","marginTopMm":true,"footerFontSize":7.5,)"
             R"("authDisplay":"QRONLY","itemDisplayMode":"groupedByMaterial"})"));
    // A number written as a string is accepted, but "5,0" with a comma and the boolean are not and
    // fall back to 11 and 10. "QRONLY" falls back too, because the names are case-sensitive.
    EXPECT_EQ(read.qrCodeSizeMm, 50);
    EXPECT_EQ(read.bodyFontSize, 11);
    EXPECT_EQ(read.marginTopMm, 10);
    EXPECT_EQ(read.footerFontSize, 7.5);
    EXPECT_EQ(read.authDisplay, CouponAuthDisplay::codeOnly);
    EXPECT_EQ(read.itemDisplayMode, CouponItemDisplayMode::groupedByMaterial);
    EXPECT_EQ(CouponLayoutSettings::fromJson(layoutJson(R"({"authDisplay":1})")).authDisplay, CouponAuthDisplay::codeOnly);

    const CouponLayoutSettings custom =
        CouponLayoutSettings::defaultsFor(CouponFormat::mm58).copyWith(CouponAuthDisplay::qrAndCode);
    EXPECT_EQ(CouponLayoutSettings::fromJson(custom.toJson()), custom);
    EXPECT_EQ(custom.toJson().value(u"authDisplay"_s).toString(), u"qrAndCode"_s);
    // Eleven sizes and two display modes are all written out.
    EXPECT_EQ(custom.toJson().size(), 13);
    // An empty optional means "keep the current value", not "reset it".
    EXPECT_EQ(custom.copyWith(std::nullopt).authDisplay, CouponAuthDisplay::qrAndCode);

    EXPECT_TRUE(showsQr(CouponAuthDisplay::qrOnly) && showsCode(CouponAuthDisplay::codeOnly));
    EXPECT_FALSE(showsQr(CouponAuthDisplay::codeOnly) || showsCode(CouponAuthDisplay::none));
    EXPECT_EQ(couponTemplateVariantFromName(u"tabular"_s), CouponTemplateVariant::tabular);
    EXPECT_EQ(couponTemplateVariantFromName(u"Tabular"_s), std::nullopt);
}

TEST(CouponLayoutSettings, SavedLayoutPerFormat) {
    runTask(LocalAppConfigStore::writeString(u"coupon_layout_mm80"_s, u"{\"qrCodeSizeMm\": 40}"_s));
    runTask(LocalAppConfigStore::writeString(u"coupon_layout_mm58"_s, u"{não é json"_s));
    EXPECT_EQ(runTask(CouponPreferences::getLayoutSettings(CouponFormat::mm80)).qrCodeSizeMm, 40);
    // A partly saved layout is completed with the JSON fallback of 11, not with the 80 mm default
    // of 10.5. Only broken text, as for 58 mm, or no saved text brings the format's defaults.
    EXPECT_EQ(runTask(CouponPreferences::getLayoutSettings(CouponFormat::mm80)).bodyFontSize, 11);
    EXPECT_EQ(runTask(CouponPreferences::getLayoutSettings(CouponFormat::mm58)),
              CouponLayoutSettings::defaultsFor(CouponFormat::mm58));
    EXPECT_EQ(runTask(CouponPreferences::getLayoutSettings(CouponFormat::a4)),
              CouponLayoutSettings::defaultsFor(CouponFormat::a4));

    const CouponLayoutSettings grouped =
        CouponLayoutSettings::defaultsFor(CouponFormat::a4).copyWith(std::nullopt, CouponItemDisplayMode::groupedByMaterial);
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::a4, grouped));
    restartApplicationState();
    // The state was restarted in between, so the layout has to come back from what was saved.
    EXPECT_EQ(runTask(CouponPreferences::getLayoutSettings(CouponFormat::a4)), grouped);
}

TEST(CouponCompanyStyleCopy, ClearingTheLogoPathWins) {
    CouponCompanyStyle style;
    style.logoPath = u"/tmp/logo.png"_s;
    CouponCompanyStyleChanges keep;
    keep.showLogo = false;
    EXPECT_EQ(style.copyWith(keep).logoPath, u"/tmp/logo.png"_s);
    EXPECT_FALSE(style.copyWith(keep).showLogo);
    CouponCompanyStyleChanges clear;
    // An unset path in the changes means "keep", as the first copy shows, so removing the logo
    // needs this separate flag.
    clear.clearLogoPath = true;
    clear.nameFontSize = 24;
    const CouponCompanyStyle cleared = style.copyWith(clear);
    EXPECT_FALSE(cleared.logoPath);
    EXPECT_EQ(cleared.nameFontSize, 24);
}
