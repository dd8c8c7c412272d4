/*
 * Pins the value behaviour of SalesState: its initial content, changes through copyWith, equality
 * and totals. copyWith returns a new state and takes a set of named changes in which a field can
 * be left out, given a value or explicitly cleared. Other sales code builds on that difference,
 * for example when loading an order clears the old supplier but keeps the catalogue.
 */
#include "presentation/features/sales/state/sales_state.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SalesStateTest, InitialStateHoldsOnlyTheDefaultTableAndHalfShare) {
    const SalesState &state = SalesState::initial();
    EXPECT_TRUE(state.purchases.isEmpty());
    EXPECT_DOUBLE_EQ(state.partnerShare, 0.5);
    EXPECT_EQ(state.priceTables.keys(), QStringList{QStringLiteral("Padrão")});
    // The default table exists by name but holds no prices.
    EXPECT_TRUE(state.priceTables.value(QStringLiteral("Padrão")).isEmpty());
    EXPECT_EQ(state.activePurchasePriceTable, QStringLiteral("Padrão"));
    EXPECT_FALSE(state.selectedSupplier.has_value());
    EXPECT_FALSE(state.nextOrderNumber.has_value());
    // A default-constructed state must equal the initial one, since tests and callers use both as
    // a starting point.
    EXPECT_EQ(state, SalesState{});
}

TEST(SalesStateTest, CopyWithTellsALeftOutFieldFromAnExplicitClear) {
    // The named fields have to follow the order in which the struct declares them, as C++ requires
    // for designated initializers.
    const SalesState base = SalesState::initial().copyWith({
        .selectedClient = "Maria",
        .selectedSupplier = QStringLiteral("Ferro Velho João"),
        .nextOrderNumber = 42,
        .editingOrderNumber = std::optional<QString>(QStringLiteral("1234")),
        .editingFlow = SaleFlowType::purchase,
        .activePurchasePriceTable = QStringLiteral("Tabela A"),
    });
    // Stops early if the values were not set, because the clearing checks below would then pass
    // without proving anything.
    ASSERT_EQ(base.selectedSupplier, QStringLiteral("Ferro Velho João"));
    ASSERT_EQ(base.nextOrderNumber, 42);
    ASSERT_EQ(base.editingFlow, SaleFlowType::purchase);

    // Nothing given keeps everything.
    EXPECT_EQ(base.copyWith({}), base);

    // An explicit none clears a clearable field and leaves the others.
    const SalesState cleared = base.copyWith({.selectedSupplier = std::nullopt, .nextOrderNumber = std::nullopt});
    EXPECT_FALSE(cleared.selectedSupplier.has_value());
    EXPECT_FALSE(cleared.nextOrderNumber.has_value());
    EXPECT_EQ(cleared.selectedClient, QStringLiteral("Maria"));
    EXPECT_EQ(cleared.editingOrderNumber, QStringLiteral("1234"));

    // An empty optional is a clear too; a none on a field that cannot be none keeps it.
    const SalesState again = base.copyWith({.editingOrderNumber = std::optional<QString>{},
                                            .activePurchasePriceTable = std::nullopt});
    // A typed empty optional clears the field just as std::nullopt does.
    EXPECT_FALSE(again.editingOrderNumber.has_value());
    // The active table must always have a name, so a none here is taken as "not given" and the old
    // name stays.
    EXPECT_EQ(again.activePurchasePriceTable, QStringLiteral("Tabela A"));
}

TEST(SalesStateTest, EqualityCoversListsMapsAndEditingFields) {
    const SalesState base;
    const PurchaseLine line{.id = "k1", .material = "Cobre", .quantity = 1, .unitPrice = 2};
    EXPECT_NE(base.copyWith({.purchases = QList<PurchaseLine>{line}}), base);
    // The two lists are built separately, so they must be equal by content and not just by sharing
    // data.
    EXPECT_EQ(base.copyWith({.purchases = QList<PurchaseLine>{line}}),
              base.copyWith({.purchases = QList<PurchaseLine>{line}}));
    PriceTableMap tables = SalesState::defaultPriceTables();
    // Changes a price inside a nested map; the brackets create the new table on first use.
    tables[QStringLiteral("Tabela A")][QStringLiteral("7")] = 3.5;
    EXPECT_NE(base.copyWith({.priceTables = tables}), base);
    // Any timestamp must differ from having none, even one only a millisecond after the epoch.
    EXPECT_NE(base.copyWith({.editingTimestamp = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC)}), base);
    EXPECT_NE(base.copyWith({.editingIsPermuta = true}), base);
    EXPECT_NE(base.copyWith({.offlineImagensTick = 1}), base);
}

TEST(SalesStateTest, TotalsSumRoundedLineTotalsAndPartnerProfitIsSplitByShare) {
    // 3.333 times 1.50 is 4.9995, which counts as 5.0 once the line is rounded.
    const PurchaseLine purchase{.material = "Cobre", .quantity = 3.333, .unitPrice = 1.50};
    const SaleLine sale{.material = "Cobre", .quantity = 3.333, .unitPrice = 1.50};
    const SalesState state = SalesState{}.copyWith({
        .purchases = QList<PurchaseLine>{purchase, purchase},
        .sales = QList<SaleLine>{sale},
        .partnerLines = QList<PartnerLine>{{.material = "Ferro", .quantity = 10, .purchaseUnitPrice = 2.0,
                                            .saleUnitPrice = 3.0}},
    });
    // Two lines of 5.0 make 10.0, where the unrounded products would add up to 9.999.
    EXPECT_DOUBLE_EQ(state.purchaseTotal(), 10.0);
    EXPECT_DOUBLE_EQ(state.saleTotal(), 5.0);
    // The margin is 3.0 less 2.0, times 10 units, which gives 10.0; the initial share of 0.5 then
    // halves it.
    EXPECT_DOUBLE_EQ(state.partnerGrossProfit(), 10.0);
    EXPECT_DOUBLE_EQ(state.partnerPartnerShare(), 5.0);
    EXPECT_DOUBLE_EQ(state.partnerCompanyShare(), 5.0);

    // The share belongs to the partner: 0.25 of 10.0 gives the partner 2.5 and leaves 7.5 for the
    // company.
    const SalesState quarter = state.copyWith({.partnerShare = 0.25});
    EXPECT_DOUBLE_EQ(quarter.partnerPartnerShare(), 2.5);
    EXPECT_DOUBLE_EQ(quarter.partnerCompanyShare(), 7.5);
}

TEST(SalesStateTest, FlowTextForms) {
    EXPECT_EQ(toString(SaleFlowType::purchase), QStringLiteral("SaleFlowType.purchase"));
    EXPECT_EQ(toString(SaleFlowType::partner), QStringLiteral("SaleFlowType.partner"));
    // The bare name, without the type prefix, is also the form seen in session ids such as
    // "sale_1234_1731594813275", so changing it would affect stored drafts.
    EXPECT_EQ(saleFlowTypeName(SaleFlowType::sale), QStringLiteral("sale"));
}
