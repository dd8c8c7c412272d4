/*
 * Checks price comparisons and the label, count and money texts of materials, with values on
 * either side of each limit.
 */
#include "presentation/features/materials/state/material_price_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MaterialPriceRulesTest, PricesDifferBeyondATenThousandthAndLabelsNameTheMaterial) {
    EXPECT_FALSE(purchaseAboveSale(10.0, 9.9999));
    EXPECT_TRUE(purchaseAboveSale(10.0, 9.99));
    // A gap of 0.00005 stays within the tolerance, while 0.0002 exceeds it.
    EXPECT_FALSE(materialPricesDiffer(1.00005, 1.0));
    EXPECT_TRUE(materialPricesDiffer(1.0002, 1.0));
    EXPECT_EQ(materialPriceChangeLabel(MaterialItem{.code = " 07 ", .name = "Cobre"}), "Cobre (07)");
    // A blank code drops the parentheses as well.
    EXPECT_EQ(materialPriceChangeLabel(MaterialItem{.code = "  ", .name = "Cobre"}), "Cobre");
    EXPECT_EQ(materialPriceChangesChip(1), "1 material");
    EXPECT_EQ(materialPriceChangesChip(3), "3 materiais");
    EXPECT_EQ(materialPriceMoney(1234.5), "R$ 1.234,50");
    EXPECT_EQ(materialPriceMoney(-2), "-R$ 2,00");
}

}  // namespace
}  // namespace qv
