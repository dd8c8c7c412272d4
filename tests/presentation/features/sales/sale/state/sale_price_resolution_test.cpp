// Which table a sale's counterparty gets and which price a material has in
// the tables the operation window holds.
#include "presentation/features/sales/sale/state/sale_price_resolution.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sale_pricing;
using namespace Qt::StringLiterals;

namespace {

MaterialItem material(const QString &id, const QString &code, const QString &name) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.status = u"Ativo"_s;
    return item;
}

// "Especial" and "Atacado" exist; "Extinta" is assigned but not loaded.
SalesState pricedState() {
    // Latão costs 21 in "Atacado" and 19 in "Padrão", so the price found tells which table was
    // used.
    SalesState state;
    state.materials = {material(u"1"_s, u"01"_s, u"Cobre"_s), material(u"2"_s, u"02"_s, u"Alumínio"_s),
                       material(u"3"_s, u"03"_s, u"Latão"_s)};
    // Alumínio is priced twice, 6 under its name and 7 under its code, to show which key is tried
    // first.
    state.priceTables.insert(u"Especial"_s, {{u"1"_s, 32}, {u"Alumínio"_s, 6}, {u"02"_s, 7}});
    // The key has blanks and a small first letter, so a plain lookup of "Latão" misses it and the
    // entries have to be compared one by one.
    state.priceTables.insert(u"Atacado"_s, {{u" latão "_s, 21}});
    state.priceTables[u"Padrão"_s] = {{u"3"_s, 19}, {u"Sucata mista"_s, 2.5}};
    state.clientPriceTableAssignments = {{u"metal sul"_s, u"Especial"_s},
                                         {u"abc"_s, u"Atacado"_s},
                                         {u"123"_s, u"Atacado"_s},
                                         {u"sucata velha"_s, u"Extinta"_s},
                                         {u"mariana metais"_s, u"Especial"_s}};
    state.activePurchasePriceTable = u"Atacado"_s;
    return state;
}

// One counterparty with the answer of each resolver, since the two differ in their fallback and in
// how they treat a table that is not loaded.
struct TableCase {
    const char *name;
    std::optional<QString> counterparty;
    QString counterpartyTable;  // resolveCounterpartyPriceTableName
    QString saleTable;          // resolveSalePriceTableFromState with it as the client
};

class SaleTableResolutionTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(SaleTableResolutionTest, BothResolversGiveTheirTable) {
    const TableCase &c = GetParam();
    SalesState state = pricedState();
    EXPECT_EQ(resolveCounterpartyPriceTableName(state, c.counterparty), c.counterpartyTable);
    // The first resolver takes the counterparty as an argument, while the second reads it from the
    // state, so it is set just before that call.
    state.selectedClient = c.counterparty;
    EXPECT_EQ(resolveSalePriceTableFromState(state), c.saleTable);
}

// Without a match the counterparty resolver gives the active purchase table, "Atacado", and the
// sale resolver gives "Padrão". "Ana" is part of the key "mariana metais" and still gets these
// fallbacks. For "Sucata Velha" the sale resolver returns the assigned "Extinta" although it is
// not loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaleTableResolutionTest,
    ::testing::Values(
        TableCase{"assigned_any_case_and_blanks", u"  Metal SUL "_s, u"Especial"_s, u"Especial"_s},
        // Names match keys exactly: containing a key, or being part of one,
        // gives no table of that key.
        TableCase{"name_containing_a_key", u"Cliente ABC Ltda"_s, u"Atacado"_s, u"Padrão"_s},
        TableCase{"name_inside_a_key", u"Ana"_s, u"Atacado"_s, u"Padrão"_s},
        TableCase{"digit_key_only_for_the_sale_table", u"123"_s, u"Atacado"_s, u"Atacado"_s},
        TableCase{"missing_table_refused_by_the_counterparty_resolver", u"Sucata Velha"_s, u"Atacado"_s,
                  u"Extinta"_s},
        TableCase{"no_client", std::nullopt, u"Atacado"_s, u"Padrão"_s},
        TableCase{"blank_client", u"   "_s, u"Atacado"_s, u"Padrão"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaleTableResolution, WithoutAnActiveTableTheCounterpartyResolverFallsBackToPadrao) {
    SalesState state = pricedState();
    // A name made of blanks counts as no active table, so the fallback moves on from "Atacado" to
    // "Padrão".
    state.activePurchasePriceTable = u"  "_s;
    EXPECT_EQ(resolveCounterpartyPriceTableName(state, u"Ana"_s), u"Padrão"_s);
    EXPECT_EQ(resolveCounterpartyPriceTableName(state, std::nullopt), u"Padrão"_s);
}

// An empty materialId leaves only the text to search by, an empty table means none is preferred,
// and an empty price means that none is found.
struct PriceCase {
    const char *name;
    QString text;
    std::optional<qint64> materialId;
    std::optional<QString> table;
    std::optional<double> price;
};

class SaleUnitPriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(SaleUnitPriceTest, FindsThePriceOfTheMaterial) {
    const PriceCase &c = GetParam();
    // The prices are stored numbers handed back without arithmetic, so comparing the doubles
    // exactly holds.
    EXPECT_EQ(resolveTableUnitPriceForMaterial(pricedState(), c.text, c.materialId, c.table), c.price);
}

// Latão with id 3 has no entry in "Especial", so the search goes on to "Padrão" and gives 19. With
// no table named the active "Atacado" gives 21, but the unknown "Nenhuma" gives 19, so a wrong
// name leads to "Padrão" and not to the active table.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaleUnitPriceTest,
    ::testing::Values(
        // Found by id although the typed text names nothing.
        PriceCase{"by_id_whatever_the_text", u"cobre velho"_s, 1, u"Especial"_s, 32.0},
        // The code key comes before the name key in the candidates.
        PriceCase{"code_before_name", u"Alumínio"_s, std::nullopt, u"Especial"_s, 7.0},
        PriceCase{"only_in_padrao", u"Latão"_s, 3, u"Especial"_s, 19.0},
        PriceCase{"entry_scan_ignores_case_and_blanks", u"LATÃO"_s, std::nullopt, u"Atacado"_s, 21.0},
        PriceCase{"active_table_when_none_preferred", u"latão"_s, std::nullopt, std::nullopt, 21.0},
        PriceCase{"not_in_the_catalogue_but_a_key", u"Sucata mista"_s, std::nullopt, u"Especial"_s, 2.5},
        PriceCase{"nothing_anywhere", u"Ferro"_s, std::nullopt, u"Especial"_s, std::nullopt},
        PriceCase{"unknown_table_uses_padrao", u"Latão"_s, std::nullopt, u"Nenhuma"_s, 19.0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
