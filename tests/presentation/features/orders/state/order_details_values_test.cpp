// What the order details derive from the service's header and item rows.
#include "presentation/features/orders/state/order_details_values.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(OrderDetailsValuesTest, LooseNumbersAreReadAsTheServiceWritesThem) {
    struct Case {
        QJsonValue value;
        double expected;
    };
    // When both separators occur, the last one is the decimal mark, so "1.234,56" and "1,234.5"
    // both lose their thousands mark. A lone dot is decimal, which makes "1.500" one and a half
    // and not fifteen hundred. Exponents, booleans, null and arrays read as 0.
    const Case cases[] = {
        {QJsonValue(12.5), 12.5},      {QJsonValue(u"12,5"_s), 12.5}, {QJsonValue(u"1.234,56"_s), 1234.56},
        {QJsonValue(u"1.500"_s), 1.5}, {QJsonValue(u"1,234.5"_s), 1234.5}, {QJsonValue(u"1e3"_s), 0},
        {QJsonValue(u" 7 "_s), 7},     {QJsonValue(u"abc"_s), 0},     {QJsonValue(true), 0},
        {QJsonValue(QJsonValue::Null), 0}, {QJsonValue(QJsonArray{1}), 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(orderDoubleValue(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }
}

TEST(OrderDetailsValuesTest, TheWeightCountsEveryQuantityKeyWhileTheRowShowsOnlyItsNumber) {
    const QList<QJsonObject> items = {
        QJsonObject{{"quantidade", 5}},
        QJsonObject{{"quantity", u"1.234,56"_s}},
        QJsonObject{{"qty", -2}},
    };
    // 5 + 1234.56 - 2 = 1237.56: each of the three quantity keys is read, and a negative quantity
    // is subtracted, not ignored. The tolerance absorbs binary rounding in the sum.
    EXPECT_NEAR(orderTotalWeight(items), 1237.56, 1e-9);
    // The item that adds 5 to the weight shows 0 in its row, because the row does not read
    // "quantidade". Merging the two lookups would change one of these results.
    EXPECT_EQ(orderItemShownQuantity(items.at(0)), 0);
    EXPECT_EQ(formatOrderWeight(orderTotalWeight(items)), u"1.237,56"_s);
}

TEST(OrderDetailsValuesTest, TheWeightAddsKilogramLinesAndCountedUnitsAreTotalledApart) {
    struct Case {
        const char *name;
        QList<QJsonObject> items;
        QString expected;
    };
    // In the first case 400 + 64.2 + 1 gives 465,20, with " quilo " trimmed and taken as
    // kilograms. The weight is printed even when it is zero. In the mixed case "UN" and "un" share
    // one total, 20 + 2 = 22; whole totals have no decimals, while 1.5 prints as 1,50.
    const Case cases[] = {
        {"kg only: a line without a unit is in kilograms",
         {QJsonObject{{"quantity", 400}, {"unit", "KG"}}, QJsonObject{{"quantity", 64.2}},
          QJsonObject{{"quantidade", 1}, {"unidade", " quilo "}}},
         u"Itens: 3 | Peso total: 465,20 kg"_s},
        {"units only", {QJsonObject{{"quantity", 22}, {"unit", "UN"}}}, u"Itens: 1 | Peso total: 0,00 kg | 22 UN"_s},
        {"mixed, each counted unit summed in its own total",
         {QJsonObject{{"quantity", 464.2}, {"unit", "kg"}}, QJsonObject{{"quantity", 20}, {"unit", "UN"}},
          QJsonObject{{"quantity", 2}, {"unidade_medida", "un"}}, QJsonObject{{"quantity", 1.5}, {"unit", "CX"}}},
         u"Itens: 4 | Peso total: 464,20 kg | 22 UN | 1,50 CX"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatOrderItemsAndWeight(c.items), c.expected) << c.name;
    }
}

TEST(OrderDetailsValuesTest, SaleAndPurchaseProfitsSkipRowsWithoutTheirPrices) {
    // Each row adds quantity times price minus cost, and the rows mix key spellings and number
    // formats on purpose.
    const QList<QJsonObject> sale = {
        QJsonObject{{"quantity", 10}, {"valor", 5}, {"custo_medio", 3}},        // +20
        QJsonObject{{"quantity", 2}, {"valor", 5}},                             // no cost: skipped
        QJsonObject{{"quantity", 1}, {"unitPrice", 4}, {"averageCost", 0}},     // a cost of 0 counts: +4
        QJsonObject{{"quantity", 0}, {"valor", 9}, {"custo_medio", 1}},         // no quantity
        QJsonObject{{"quantity", u"2,5"_s}, {"valor", u"10"_s}, {"custo_medio", u"8"_s}},  // +5
    };
    // 10 x (5 - 3) + 1 x (4 - 0) + 2.5 x (10 - 8) = 20 + 4 + 5 = 29. The row without a cost adds
    // nothing; treating its cost as 0 would add 10.
    EXPECT_DOUBLE_EQ(orderSaleProfit(sale), 29);
    // Here profit is the sale value minus the purchase price. Unlike a cost of 0 in a sale, a sale
    // value of 0 means the row has no price to compare, so it adds nothing instead of a loss of
    // 20.
    const QList<QJsonObject> purchase = {
        QJsonObject{{"quantity", 10}, {"unitPrice", 2}, {"valor_venda", 3}},  // +10
        QJsonObject{{"quantity", 10}, {"unitPrice", 2}, {"valor_venda", 0}},  // frozen value 0: nothing
        QJsonObject{{"quantity", 10}, {"unitPrice", 2}, {"valor_venda", u"x"_s}},
        QJsonObject{{"quantity", 4}, {"valor", 1}, {"valor_venda", u"1.000,00"_s}},  // +3996
    };
    // 10 x (3 - 2) + 4 x (1000 - 1) = 10 + 3996 = 4006; "1.000,00" has to be read as one thousand
    // for this to hold.
    EXPECT_DOUBLE_EQ(orderPurchaseProfit(purchase), 4006);
}

TEST(OrderDetailsValuesTest, SaleTestCoversTheTypesSalesAreSavedWith) {
    struct Case {
        const char *type;
        bool sale;
    };
    const Case cases[] = {{"V", true},       {"v", true},      {"Venda", true}, {"sale", true},
                          {"vendas", true},  {"compra", false}, {"entrada", false}, {"socio", false}};
    for (const Case &c : cases) {
        EXPECT_EQ(orderIsSale(QJsonObject{{"type", c.type}}), c.sale) << c.type;
    }
    // The type may also arrive under "tipo".
    EXPECT_TRUE(orderIsSale(QJsonObject{{"tipo", "venda"}}));
}

TEST(OrderDetailsValuesTest, RestrictedPurchaseTestAlsoKnowsTheOrdersListsPurchaseWords) {
    // "Entrada de material" shows that a longer phrase containing a purchase word is accepted, not
    // just the exact word.
    for (const char *type : {"compra", "c", "purchase", "entrada", "Entrada de material"}) {
        EXPECT_TRUE(orderIsPurchaseForRestriction(QJsonObject{{"type", type}})) << type;
    }
    for (const char *type : {"venda", "sale", "socio", ""}) {
        EXPECT_FALSE(orderIsPurchaseForRestriction(QJsonObject{{"type", type}})) << type;
    }
}

TEST(OrderDetailsValuesTest, CounterpartyAndCodeFollowTheirKeyOrder) {
    EXPECT_EQ(orderCounterpartyLabel(u"compra"_s, {}), u"Fornecedor"_s);
    EXPECT_EQ(orderCounterpartyLabel(u"venda"_s, {}), u"Cliente"_s);
    EXPECT_EQ(orderCounterpartyLabel(u"sociedade"_s, {}), u"Sócio"_s);
    // An unknown type gives no label at all, so the caller must handle an absent value.
    EXPECT_EQ(orderCounterpartyLabel(u"Pedido"_s, {}), std::nullopt);
    // A label stored in the header beats the one derived from the type.
    EXPECT_EQ(orderCounterpartyLabel(u"compra"_s, QJsonObject{{"counterpartyLabel", "Parceiro"}}), u"Parceiro"_s);
    // A name that is present is shown as it stands, even when blank; "--" appears only when there
    // is none.
    EXPECT_EQ(orderCounterpartyShown(QJsonObject{{"clientName", " "}}), u" "_s);
    EXPECT_EQ(orderCounterpartyShown({}), u"--"_s);

    // Here a blank value is skipped and the next key is tried, and the result is trimmed, unlike
    // the counterparty name above.
    EXPECT_EQ(orderAuthenticationCode(QJsonObject{{"authenticationCode", " "}, {"codigo_autenticacao", " X9 "}}),
              u"X9"_s);
    // The number in the header wins over the one passed in, and a JSON number is turned into text;
    // the argument is used only when the header has none.
    EXPECT_EQ(orderShownNumber(QJsonObject{{"orderNumber", 12}}, u"0012"_s), u"12"_s);
    EXPECT_EQ(orderShownNumber({}, u"0012"_s), u"0012"_s);
}

TEST(OrderDetailsValuesTest, PaymentMethodPrefersTheBankAccount) {
    // Both a bank name and a PIX key are present, and the bank wins.
    EXPECT_EQ(orderPayee(QJsonObject{{"banco_nome", "Itaú"}, {"chave_pix", "a@b.c"}}).methodLabel(),
              u"Conta Bancária"_s);
    EXPECT_EQ(orderPayee(QJsonObject{{"tipo_pagamento", "PIX"}}).methodLabel(), u"PIX"_s);
    // The key type alone can mark a bank account, even when written without the accent.
    EXPECT_EQ(orderPayee(QJsonObject{{"tipo_chave_pix", "Conta bancaria"}}).methodLabel(), u"Conta Bancária"_s);
    EXPECT_EQ(orderPayee({}).methodLabel(), u"Não informado"_s);
}

TEST(OrderDetailsValuesTest, TextFormsOfQuantitiesDatesAndStatuses) {
    // Rounding to two decimals comes before the check for a whole number, so 1.9999999 becomes "2"
    // and not "2,00".
    EXPECT_EQ(formatEditableDouble(1.9999999), u"2"_s);
    EXPECT_EQ(formatEditableDouble(12.5), u"12,50"_s);
    EXPECT_EQ(formatEditableDouble(0.333), u"0,33"_s);
    // NaN would otherwise end up as text in an edit field, so it is shown as 0.
    EXPECT_EQ(formatEditableDouble(std::numeric_limits<double>::quiet_NaN()), u"0"_s);
    // A line without a unit is taken as kilograms, the same rule the weight total follows.
    EXPECT_EQ(formatQuantityLabel(std::nullopt, 3), u"3 KG"_s);
    EXPECT_EQ(formatQuantityLabel(u"un"_s, 3), u"3 UN"_s);

    EXPECT_EQ(formatFinancialDate(QJsonValue(u"  "_s)), u"—"_s);
    // Text that is not a date is passed through, so what the service sent stays visible.
    EXPECT_EQ(formatFinancialDate(QJsonValue(u"ontem"_s)), u"ontem"_s);
    EXPECT_EQ(formatOrderTimestamp(QJsonValue()), u"--"_s);
    // Known statuses are matched after trimming and without case; an unknown one, such as
    // "estornado", is shown as received.
    EXPECT_EQ(financialStatusLabel(QJsonValue(u"PAGO "_s)), u"Pago"_s);
    EXPECT_EQ(financialStatusLabel(QJsonValue(u"estornado"_s)), u"estornado"_s);
    EXPECT_EQ(financialStatusLabel(QJsonValue(u""_s)), u"Pendente"_s);
    EXPECT_EQ(orderTotal({}, {}), 0);
}

TEST(OrderDetailsValuesTest, ItemIdTakesTheFirstPositiveOne) {
    // An id of 0 does not count, so the search moves on to the next key, where " 8 " is trimmed
    // and parsed.
    EXPECT_EQ(orderItemId(QJsonObject{{"itemId", 0}, {"item_id", u" 8 "_s}}), 8);
    // A fractional id is cut, not rounded: 4.7 gives 4.
    EXPECT_EQ(orderItemId(QJsonObject{{"id", 4.7}}), 4);
    EXPECT_EQ(orderItemId(QJsonObject{{"id", u"x"_s}}), std::nullopt);
}
