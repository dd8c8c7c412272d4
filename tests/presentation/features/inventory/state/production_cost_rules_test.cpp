// The money side of a production run: net and unit cost, and the profit
// forecast of selling the source as it is against running the production.
#include "presentation/features/inventory/state/production_cost_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// These tests build wizard states by hand and check the figures worked out from them, with amounts
// in whole centavos and the unit cost as a double per kilogram. costDismantle gives a run of 100
// kg split into 60 and 30, so 10 are missing. The figures are a snapshot and do not follow the
// state, which is why they are computed again after each change of destination, outputs or loss.
InventoryItem costLine(const QString &code, const QString &name, double averageCost, double salePrice) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.quantity = 1000;
    item.averageCost = averageCost;
    item.salePrice = salePrice;
    return item;
}

ProductionWizardState costDismantle() {
    ProductionWizardState state;
    state.kind = ProductionKind::desmanche;
    state.origem = costLine(u"SUC"_s, u"Sucata"_s, 2.0, 3.0);
    state.qtdOrigem = u"100"_s;
    state.custos = {{u"MAO_OBRA"_s, QString(), 3000}};
    state.targets = {{costLine(u"CU"_s, u"Cobre"_s, 0, 0), 60}, {costLine(u"AL"_s, u"Alumínio"_s, 0, 0), 30}};
    // Entering this step fills the missing quantity, 100 - 60 - 30 = 10, so the source quantity
    // and the outputs have to be set before the call.
    productionGo(state, ProductionStep::custosPerda);
    return state;
}

}  // namespace

TEST(ProductionCostRulesTest, TheUnitCostSharesTheNetCostOverUsefulAndReclassifiedKilograms) {
    ProductionWizardState state = costDismantle();
    ProductionFigures figures = productionFigures(state);
    // 100 kg at 2.00 make 20000 centavos, and the labour cost adds 3000. The 23000 are shared over
    // the 90 useful kilograms, which gives 2.5556 with four decimals.
    EXPECT_EQ(figures.insumosCents, 20000);
    EXPECT_EQ(figures.extraCents, 3000);
    EXPECT_EQ(figures.netCents, 23000);
    EXPECT_EQ(productionMoneyText(figures.netCents), u"R$\u00a0230,00"_s);
    EXPECT_EQ(productionMoneyKgText(figures.unitCost), u"R$\u00a02,5556"_s);

    productionSetDestination(state, ProductionTexts::kReprocessed);
    state.materialReclassificacao = costLine(u"FE"_s, u"Ferro"_s, 0, 0);
    figures = productionFigures(state);
    // The 10 reclassified kilograms now share the cost too, so 23000 centavos over 100 kg give
    // 2.30.
    EXPECT_DOUBLE_EQ(figures.usefulForCost, 100);
    EXPECT_EQ(productionMoneyKgText(figures.unitCost), u"R$\u00a02,3000"_s);

    // Recovered value lowers the net cost; nothing useful makes no division.
    productionSetDestination(state, ProductionTexts::kSold);
    state.valorRecuperado = u"10,00"_s;
    // The 1000 centavos recovered come off the net cost: 23000 - 1000 = 22000.
    EXPECT_EQ(productionFigures(state).netCents, 22000);
    state.targets.clear();
    state.qtdPerda = u"100"_s;
    EXPECT_DOUBLE_EQ(productionFigures(state).unitCost, 0);
}

TEST(ProductionCostRulesTest, TheForecastComparesSellingAsItIsWithPressing) {
    ProductionWizardState press;
    press.kind = ProductionKind::prensa;
    press.origem = costLine(u"SUC"_s, u"Sucata"_s, 2.0, 3.0);
    press.qtdOrigem = u"100"_s;
    press.materialFardo = costLine(u"FAR"_s, u"Fardo"_s, 1.0, 4.0);
    press.pesoFinal = u"90"_s;
    const ProductionProfitForecast forecast = productionProfitForecast(press);
    // Selling the source as it is brings 100 × 3.00 = 30000 and leaves 10000 after its cost of
    // 20000. Pressing brings 90 × 4.00 = 36000 and leaves 16000. The margin is 16000 / 36000 =
    // 44.4 percent and the gain 16000 - 10000 = 6000. The bale's own average cost of 1.00 plays no
    // part.
    EXPECT_EQ(forecast.saleWithoutCents, 30000);
    EXPECT_EQ(forecast.sourceCostCents, 20000);
    EXPECT_EQ(forecast.profitWithoutCents, 10000);
    EXPECT_EQ(forecast.saleWithCents, 36000);
    EXPECT_EQ(forecast.profitWithCents, 16000);
    EXPECT_EQ(productionPercentText(forecast.marginPercent), u"44,4"_s);
    EXPECT_EQ(productionSignedMoneyText(forecast.gainCents), u"+R$\u00a060,00"_s);
    ASSERT_EQ(forecast.lines.size(), 1);
    EXPECT_EQ(forecast.lines.at(0).nome, u"Fardo"_s);

    // Outputs without a sale price: margin 0 and the negative net cost.
    const ProductionProfitForecast unpriced = productionProfitForecast(costDismantle());
    EXPECT_EQ(unpriced.saleWithCents, 0);
    // The margin is a share of the sale, which is 0 here, so it is set to 0 instead of dividing by
    // zero.
    EXPECT_DOUBLE_EQ(unpriced.marginPercent, 0);
    EXPECT_EQ(unpriced.profitWithCents, -23000);
    EXPECT_EQ(unpriced.lines.size(), 2);
    EXPECT_EQ(productionSignedMoneyText(-500), u"-R$\u00a05,00"_s);
}
