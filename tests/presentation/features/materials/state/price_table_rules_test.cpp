/*
 * Checks the rules for editing a price table, from the typed text to the list of changes that is
 * sent and the summary shown for it. Prices are held under a key that may be a material's id or
 * its code, so most rules first look up the material for a key and then compare prices with a
 * small tolerance. The shared list of three materials covers the awkward identities: one without
 * an id, and one without a code whose id has spaces around it. Keys without a material are kept
 * and treated as unknown, not dropped.
 */
#include "presentation/features/materials/state/price_table_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// The second material can be reached by its code "02" alone, the third by its id once trimmed to
// "m3". Purchase prices serve the change checks and sale prices the upper limit.
QList<MaterialItem> catalogue() {
    return {
        MaterialItem{.id = "m1", .code = "01", .name = "Cobre", .price = 10, .salePrice = 12},
        MaterialItem{.id = "", .code = "02", .name = "alumínio", .price = 5, .salePrice = 6},
        MaterialItem{.id = " m3 ", .code = "", .name = "Bateria", .price = 2, .salePrice = 3},
    };
}

TEST(PriceTableRulesTest, TypedPricesReadInBrazilianNotationAndRefuseWhatIsNoPrice) {
    struct Case {
        const char *text;
        std::optional<double> value;
        bool invalid;
    };
    // Blank text is neither a price nor an error: the value is empty and the invalid flag stays
    // false, which sets it apart from "abc" or "-3".
    const Case cases[] = {
        {"1.234,56", 1234.56, false}, {"12,5", 12.5, false}, {"1.500", 1500.0, false}, {"  7 ", 7.0, false},
        {"", std::nullopt, false},    {"   ", std::nullopt, false}, {"abc", std::nullopt, true},
        {"-3", std::nullopt, true},   {"1,2,3", std::nullopt, true},
    };
    for (const Case &c : cases) {
        const TypedPrice typed = readTypedTablePrice(QString::fromUtf8(c.text));
        EXPECT_EQ(typed.invalid, c.invalid) << c.text;
        // Ends the test on a mismatch, so the dereferences below find a value on both sides.
        ASSERT_EQ(typed.value.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(*typed.value, *c.value) << c.text;
        }
    }
    // A cancel compares the typed number, the start for an unreadable text, 0 for a blank one.
    EXPECT_DOUBLE_EQ(priceTableCancelValue("abc", 4), 4);
    EXPECT_DOUBLE_EQ(priceTableCancelValue(" ", 4), 0);
    EXPECT_DOUBLE_EQ(priceTableCancelValue("4,5", 4), 4.5);
}

TEST(PriceTableRulesTest, FieldTextsAndTitles) {
    EXPECT_EQ(priceTableFieldText(0), "");
    EXPECT_EQ(priceTableFieldText(3.5), "3,50");
    // NaN and very large numbers do not get the two-decimal comma notation.
    EXPECT_EQ(priceTableFieldText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(priceTableFieldText(2e21), "2e+21");
    // The default table is recognised without its accent and shown with it; other names appear as
    // given.
    EXPECT_EQ(PriceTableTexts::purchaseTitle(" padrao "), "Preços padrão compra");
    EXPECT_EQ(PriceTableTexts::purchaseTitle("Atacado"), "Preços Atacado compra");
    EXPECT_EQ(PriceTableTexts::updated("Atacado"), "Tabela \"Atacado\" atualizada.");
    EXPECT_EQ(PriceTableTexts::savedTitle("Atacado"), "Tabela \"Atacado\" salva");
    EXPECT_EQ(PriceTableTexts::partlySaved(3, 5), "Tabela salva em parte: 3 de 5 preços.");
}

TEST(PriceTableRulesTest, KeysFindTheirMaterialByTrimmedIdCodeOrPriceKey) {
    const QList<MaterialItem> materials = catalogue();
    EXPECT_EQ(priceTableItemForKey(materials, " m1 ")->name, "Cobre");
    EXPECT_EQ(priceTableItemForKey(materials, "01")->name, "Cobre") << "by code";
    EXPECT_EQ(priceTableItemForKey(materials, "02")->name, "alumínio");
    EXPECT_EQ(priceTableItemForKey(materials, "m3")->name, "Bateria") << "a trimmed id";
    // A blank key must find nothing, although "alumínio" has an empty id and "Bateria" an empty
    // code that it would equal.
    EXPECT_EQ(priceTableItemForKey(materials, "  "), nullptr);
    EXPECT_EQ(priceTableItemForKey(materials, "99"), nullptr);
    EXPECT_EQ(priceTableLabelForKey(materials, "m1"), "Cobre (01)");
    EXPECT_EQ(priceTableLabelForKey(materials, "m3"), "Bateria");
    EXPECT_EQ(priceTableLabelForKey(materials, " 99 "), "99") << "an unknown key is its own label";
}

TEST(PriceTableRulesTest, OnlyRealChangesAreSentUnlessEveryPriceIsAsked) {
    const QList<MaterialItem> materials = catalogue();
    // The table holds a price for "m1" alone, so "m1" is compared with 11 and not with its
    // catalogue price of 10. The others fall back to the catalogue.
    const QMap<QString, double> previous{{"m1", 11.0}};
    const QList<QPair<QString, double>> given{
        {" m1 ", 11.00005},  // same as the table, within the tolerance
        {"02", 5.0},         // not in the table, same as the catalogue
        {"m3", 2.5},         // not in the table, differs from the catalogue
        {"x9", 1.0},         // no material: always a change
        {"  ", 4.0},         // blank key: dropped
    };
    const QList<QPair<QString, double>> changes = priceTableChanges(materials, previous, given, false);
    ASSERT_EQ(changes.size(), 2);
    // The order given is kept: 2.5 against 2 for "m3", then the unknown "x9".
    EXPECT_EQ(changes.at(0).first, "m3");
    EXPECT_EQ(changes.at(1).first, "x9");
    // Asking for every price turns the comparison off, but the blank key is still dropped, which
    // leaves four of five.
    EXPECT_EQ(priceTableChanges(materials, previous, given, true).size(), 4) << "a new table sends every price";
}

TEST(PriceTableRulesTest, APurchaseAboveTheCatalogueSaleBeyondTheToleranceRefusesTheSave) {
    const QList<MaterialItem> materials = catalogue();
    // 12.0001 over a sale price of 12 is within the tolerance, and "x9" has no material and so no
    // sale price to exceed.
    EXPECT_FALSE(firstChangeAboveSale(materials, {{"m1", 12.0001}, {"x9", 1000.0}}).has_value());
    // "m1" at 11 stays below 12, so the search goes on to "02", where 6.01 exceeds 6.
    const std::optional<MaterialItem> above = firstChangeAboveSale(materials, {{"m1", 11.0}, {"02", 6.01}});
    ASSERT_TRUE(above.has_value());
    EXPECT_EQ(above->name, "alumínio");
}

TEST(PriceTableRulesTest, TheSummaryListsChangedPurchasePricesByLabelIgnoringCase) {
    const QList<MaterialItem> materials = catalogue();
    const QMap<QString, double> previous{{"m1", 10.0}, {"02", 5.0}, {"m3", 2.0}};
    // "m3" moves by 0.00001 and drops out of the summary. "x9" has no earlier price, so it is
    // listed with 0 as the price before.
    const QMap<QString, double> next{{"m1", 10.5}, {"02", 4.0}, {"m3", 2.00001}, {"x9", 7.0}};
    const QList<MaterialPriceChange> changes = diffPurchasePriceMap(materials, next, previous);
    ASSERT_EQ(changes.size(), 3);
    // In a plain character order "alumínio" would follow "Cobre", because capitals come first; it
    // leads here because case is ignored.
    EXPECT_EQ(changes.at(0).label, "alumínio (02)");
    EXPECT_EQ(changes.at(1).label, "Cobre (01)");
    EXPECT_EQ(changes.at(2).label, "x9");
    EXPECT_EQ(changes.at(1).kind, "Compra");
    EXPECT_DOUBLE_EQ(changes.at(1).before, 10.0);
    EXPECT_DOUBLE_EQ(changes.at(1).after, 10.5);
    EXPECT_DOUBLE_EQ(changes.at(2).before, 0.0);
}

TEST(PriceTableRulesTest, ANewTableMayNotTakeAnExistingOrTheDefaultName) {
    const QStringList existing{"Padrão", "Atacado"};
    EXPECT_TRUE(priceTableNameTaken(" atacado ", existing));
    EXPECT_TRUE(priceTableNameTaken("Padrao", existing));
    // The default name is taken even when the list of existing tables does not hold it.
    EXPECT_TRUE(priceTableNameTaken("PADRÃO", {"Atacado"}));
    EXPECT_FALSE(priceTableNameTaken("Varejo", existing));
}

}  // namespace
}  // namespace qv
