// Whether a sale line sells below its material's cost.
#include "presentation/features/sales/state/sale_line_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sale_line_rules;
using namespace Qt::StringLiterals;

namespace {

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
struct CostCase {
    const char *name;
    double averageCost;
    double purchasePrice;
    double unitPrice;
    bool warns;
};

class SaleBelowCostTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(SaleBelowCostTest, WarnsOnlyBelowTheCost) {
    const CostCase &c = GetParam();
    MaterialItem item;
    item.averageCost = c.averageCost;
    item.price = c.purchasePrice;
    // The average cost counts first and the purchase price only stands in when the average is 0.
    // So a price of 11 warns with costs 0 and 12, but not with 8 and 12. Being 0.01 under a cost
    // of 10 warns, while 0.00005 under it does not.
    EXPECT_EQ(sellsBelowCost(materialCost(item), c.unitPrice), c.warns);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleBelowCostTest,
                         ::testing::Values(CostCase{"a_cent_below", 10, 0, 9.99, true},
                                           CostCase{"within_the_tolerance", 10, 0, 9.99995, false},
                                           CostCase{"at_the_cost", 10, 0, 10, false},
                                           CostCase{"price_zero_never", 10, 0, 0, false},
                                           CostCase{"no_cost_never", 0, 0, 1, false},
                                           CostCase{"purchase_price_when_no_average", 0, 12, 11, true},
                                           CostCase{"average_wins_over_purchase_price", 8, 12, 11, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The loss shown is 10 - 9.5 = 0.50. Each piece ends at "R$" and the next begins at the digits, so
// whatever spacing the money format puts between them is not tested.
TEST(SaleBelowCost, TheQuestionGivesCostPriceAndLossInMoney) {
    const QString message = belowCostMessage(u"Cobre"_s, 10, 9.5);
    EXPECT_TRUE(message.startsWith(u"O material Cobre será vendido com prejuízo unitário.\n\nCusto médio: R$"_s))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"10,00\nVenda: R$"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"9,50\nPrejuízo unitário: R$"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"0,50\n\nIsso pode ocorrer"_s)) << message.toStdString();
}

}  // namespace
