/*
 * Pins the display of offline quantities: a dot between thousands, a decimal comma, and as many
 * decimals as the sales preference says, two until the test sets three.
 */
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include "async_helpers.h"

#include "utils/preferences/sales_mobile_special_preferences.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;
using namespace qv::test;

namespace {

TEST(OfflineQuantityFormatTest, FollowsTheQuantityDecimalsAndRoundsAwayFloatingPointNoise) {
    EXPECT_EQ(formatOfflineQuantity(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(formatOfflineQuantityWithUnit(QStringLiteral(" kg "), 3), QStringLiteral("3,00 KG"));
    // A missing unit falls back to KG.
    EXPECT_EQ(formatOfflineQuantityWithUnit(QString(), 3), QStringLiteral("3,00 KG"));
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    EXPECT_EQ(offlineQuantityDecimalPlaces(), 3);
    // The sum is slightly above 0.3 in binary floating point; rounding to three places hides that.
    EXPECT_EQ(formatOfflineQuantity(0.1 + 0.2), QStringLiteral("0,300"));
    // NaN and infinity are shown as zero.
    EXPECT_EQ(formatOfflineQuantity(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0,000"));
    EXPECT_EQ(formatOfflineQuantity(std::numeric_limits<double>::infinity()), QStringLiteral("0,000"));
    EXPECT_EQ(formatOfflineQuantity(1500), QStringLiteral("1.500,000"));
}

}  // namespace
