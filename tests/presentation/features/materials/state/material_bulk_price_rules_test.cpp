#include "presentation/features/materials/state/material_bulk_price_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

MaterialItem material(const QString &code, const QString &name, double sale) {
    return MaterialItem{.code = code, .name = name, .salePrice = sale};
}

TEST(MaterialBulkPriceRulesTest, ATypedPriceIsReadInTheSystemsNotationAndAnEmptyFieldKeepsItsStart) {
    const struct {
        const char *text;
        std::optional<double> price;
    } cases[] = {
        {"1.234,56", 1234.56}, {"12,5", 12.5}, {"1.500", 1500.0}, {"1234,50", 1234.5}, {"9,9999", 9.9999},
        {" 7 ", 7.0},          {"", 42.0},     {"   ", 42.0},    {"abc", std::nullopt}, {"1,2,3", std::nullopt},
        {"-3", -3.0},          {"1e3", std::nullopt}, {"1,23456", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<double> read = readTypedPrice(QString::fromUtf8(c.text), 42.0);
        ASSERT_EQ(read.has_value(), c.price.has_value()) << c.text;
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.price) << c.text;
        }
    }
}

TEST(MaterialBulkPriceRulesTest, TheSaleListStartsWithADecimalCommaThatReadsBackAsTheSamePrice) {
    EXPECT_EQ(saleListPriceText(1234.5), "1234,50");
    EXPECT_EQ(saleListPriceText(0), "");
    EXPECT_EQ(saleListPriceText(1500), "1500,00") << "no thousands separator";
    for (const double price : {1234.5, 1500.0, 0.1, 9.99}) {
        EXPECT_DOUBLE_EQ(*readTypedPrice(saleListPriceText(price), -1), price);
    }
}

TEST(MaterialBulkPriceRulesTest, TheSaleListIsCheckedInOrderAndStopsAtTheFirstRowThatMayNotBeSaved) {
    const MaterialItem copper = material("07", "Cobre", 12);
    const MaterialItem iron = material("03", "Ferro", 1);
    // A ten-thousandth below the purchase price passes; a cent does not.
    EXPECT_EQ(checkSaleList({{copper, 10, "9,9999"}}), "");
    EXPECT_EQ(checkSaleList({{copper, 10, "9,99"}}), "Venda de 07 não pode ser menor que a compra (R$ 10,00).");
    // A negative price stops at its row though an earlier row holds a sound change.
    EXPECT_EQ(checkSaleList({{copper, 10, "15"}, {iron, 0.5, "-1"}, {material("", "Latão", 3), 9, "1"}}),
              "Preço de venda inválido para 03.");
    // A text that is not a price is named, never taken for the old price.
    EXPECT_EQ(checkSaleList({{copper, 10, "abc"}}), "Preço de venda inválido para 07.");
    EXPECT_EQ(checkSaleList({{material(" ", "Latão", 3), 1, "x"}}), "Preço de venda inválido para Latão.");
    // A row left as it started is not written and holds nothing back, even
    // where the catalogue already sells below the purchase price.
    EXPECT_EQ(checkSaleList({{material("09", "Bronze", 0), 4, ""}, {copper, 10, "12,00"}, {iron, 0.5, "2"}}), "");

    const QList<double> prices =
        saleListPrices({{material("09", "Bronze", 0), 4, ""}, {copper, 10, "13,5"}, {iron, 0.5, " "}});
    EXPECT_EQ(prices, QList<double>({0, 13.5, 1}));
}

TEST(MaterialBulkPriceRulesTest, TheListIsOrderedByNameAndThePartialMessageCountsBoth) {
    const QList<MaterialItem> sorted =
        sortedForSaleList({material("1", "ferro", 0), material("2", "Alumínio", 0), material("3", "Cobre", 0),
                           material("4", "FERRO", 0)});
    QStringList codes;
    for (const MaterialItem &m : sorted) {
        codes.append(m.code);
    }
    EXPECT_EQ(codes, QStringList({"2", "3", "1", "4"})) << "letter case aside, equal names keep their order";
    EXPECT_EQ(MaterialBulkPriceTexts::saleListPartial(2, 1), QString::fromUtf8("Atualização parcial: 2 sucesso(s), 1 falha(s)."));
}

}  // namespace
}  // namespace qv
