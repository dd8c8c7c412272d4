// The receipt of a stored sale.
#include "presentation/features/sales/sale/finalize/state/sale_coupon_builder.h"

#include "presentation/features/sales/state/sale_line_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Both lines come to 1 × 10. The second is a copy with a gross weight of 1.5 less a tare of 0.5,
// which agrees with its quantity of 1. The client is padded to show that the receipt trims the
// name.
SalesState twoLines() {
    SalesState state;
    state.selectedClient = u"  Ana  "_s;
    SaleLine plain;
    plain.material = u"Cobre"_s;
    plain.quantity = 1;
    plain.unitPrice = 10;
    SaleLine tared = plain;
    tared.id = u"tared"_s;
    tared.material = u"Ferro"_s;
    tared.pesoBruto = 1.5;
    tared.descontoPeso = 0.5;
    tared.tipoDesconto = ItemPesoDescontoTipo::tara;
    state.sales = {plain, tared};
    return state;
}

TEST(SaleCouponBuilder, FillsTotalsAndCountsFromTheSaleWhenTheAnswerHasNone) {
    OrderSubmissionResult result;
    result.orderNumber = 88;
    result.total = 0;
    result.itemCount = 0;
    SaleCouponFields fields;
    fields.headerLines = QStringList{u"Metais do Sul"_s};
    const CouponData data = buildSaleCouponData(twoLines(), result, sale_line_rules::money, fields);
    // A total and a count of 0 in the answer count as missing, so they are worked out from the
    // lines: 10 + 10 = 20, and 2 items.
    EXPECT_DOUBLE_EQ(data.total, 20);
    EXPECT_EQ(data.itemCount, 2);
    EXPECT_EQ(data.companyName, u"Metais do Sul"_s);
    // The first header line became the company name and must not be printed a second time.
    EXPECT_TRUE(data.headerLines.isEmpty());
    EXPECT_EQ(data.counterpartyLabel, u"Cliente"_s);
    EXPECT_EQ(data.counterpartyValue, u"Ana"_s);
    // Without a code of its own, the receipt uses the order number.
    EXPECT_EQ(data.authenticationCode, u"88"_s);
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_FALSE(data.lines.at(1).detail) << "no discount detail while the setting is off";
}

TEST(SaleCouponBuilder, TheReadBackNameAndTheTareDetailWhenAsked) {
    OrderSubmissionResult result;
    result.orderNumber = 0;
    result.total = 55;
    result.itemCount = 4;
    result.authenticationCode = u"   "_s;
    SaleCouponFields fields;
    fields.headerLines = QStringList{};
    fields.clientName = u" Ana Souza "_s;
    fields.showTaraImpureza = true;
    const CouponData data = buildSaleCouponData(twoLines(), result, sale_line_rules::money, fields);
    EXPECT_EQ(data.companyName, u"Quarvex Desktop"_s);
    // The answer's 55 and 4 differ from the sale's own 20 and 2, so this shows that the answer
    // wins.
    EXPECT_DOUBLE_EQ(data.total, 55);
    EXPECT_EQ(data.itemCount, 4);
    EXPECT_EQ(data.counterpartyValue, u"Ana Souza"_s);
    EXPECT_FALSE(data.authenticationCode) << "order 0 and a blank code";
    // Even with the setting on, a line without a discount gets no detail.
    EXPECT_FALSE(data.lines.at(0).detail);
    EXPECT_TRUE(data.lines.at(1).detail);
}

}  // namespace
