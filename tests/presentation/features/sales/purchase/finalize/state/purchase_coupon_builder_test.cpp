/*
 * Builds coupon data from a fixed two-line purchase and checks which source wins for each coupon
 * field. The helpers supply the state, the service's answer and a payee, and build() joins them
 * with the fields under test. The first test covers header, totals, codes and counterparty; the
 * second runs a table of payment details across printing, preview and restricted mode.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_coupon_builder.h"

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::Literals::StringLiterals;

// The lines come to 10 x 30 = 300 and 5 x 2 = 10, so 310 in all, the same total as the default
// answer in build(). For the second line, pesoBruto 7 less descontoPeso 2 gives its quantity of 5.
// The supplier is padded with spaces to show that the coupon trims it.
SalesState twoLines() {
    SalesState state;
    PurchaseLine cobre;
    cobre.material = u"Cobre"_s;
    cobre.quantity = 10;
    cobre.unitPrice = 30;
    PurchaseLine ferro;
    ferro.material = u"Ferro"_s;
    ferro.quantity = 5;
    ferro.unitPrice = 2;
    ferro.pesoBruto = 7;
    ferro.descontoPeso = 2;
    ferro.tipoDesconto = ItemPesoDescontoTipo::tara;
    state.purchases = {cobre, ferro};
    state.selectedSupplier = u"  Metal Sul "_s;
    return state;
}

OrderSubmissionResult answer(qint64 number, double total, int items) {
    OrderSubmissionResult result;
    result.orderNumber = number;
    result.total = total;
    result.itemCount = items;
    result.transactionType = u"purchase"_s;
    result.authenticationCode = u"AUTH-1"_s;
    return result;
}

// The name is padded on purpose; the payment test expects it back without the spaces.
PixInfo payee(const QString &type, const QString &key) {
    PixInfo info;
    info.payeeId = 5;
    info.name = u" Ana Souza "_s;
    info.type = type;
    info.key = key;
    info.phone = u"(11) 98888-7777"_s;
    info.cpfCnpj = u"123.456.789-09"_s;
    info.bankName = u"Banco X"_s;
    info.agency = u"0001"_s;
    info.account = u"12345-6"_s;
    info.accountType = u"Corrente"_s;
    return info;
}

CouponData build(const PurchaseCouponFields &fields, OrderSubmissionResult result = answer(42, 310, 2),
                 std::optional<QString> legacy = std::nullopt) {
    PurchaseCouponFields f = fields;
    // Only a header that was never set gets the default. An empty list counts as set and stays
    // empty, which the first test needs for its case without a header.
    if (!f.headerLines) {
        f.headerLines = QStringList{u"Sucata Boa"_s, u"Rua A, 1"_s};
    }
    return buildPurchaseCouponData(twoLines(), result, formatOperationMoney, legacy, f);
}

TEST(PurchaseCouponBuilderTest, FillsHeaderTotalsLinesAndCounterparty) {
    PurchaseCouponFields fields;
    fields.showTaraImpureza = true;
    const CouponData data = build(fields);
    // The first header line becomes the company name and is taken out of headerLines, so just the
    // address remains there.
    EXPECT_EQ(data.companyName, u"Sucata Boa"_s);
    EXPECT_EQ(data.headerLines, QStringList{u"Rua A, 1"_s});
    EXPECT_EQ(data.orderNumber, u"42"_s);
    // A real order number outranks the AUTH-1 code that the answer also carries.
    EXPECT_EQ(data.authenticationCode, u"42"_s);
    EXPECT_EQ(data.counterpartyLabel, u"Fornecedor"_s);
    EXPECT_EQ(data.counterpartyValue, u"Metal Sul"_s);
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_EQ(data.lines.at(0).material, u"Cobre"_s);
    EXPECT_TRUE(data.lines.at(0).quantity.endsWith(u" KG"_s));
    EXPECT_EQ(data.lines.at(0).total, formatOperationMoney(300));
    // With showTaraImpureza on, a detail appears only for the line that has a weight discount;
    // with it off, further down, that line loses its detail too.
    EXPECT_FALSE(data.lines.at(0).detail.has_value());
    EXPECT_TRUE(data.lines.at(1).detail.has_value());

    // No header lines at all; a zero answer takes the lines' totals and count;
    // order number 0 takes the legacy code, else the answer's code.
    fields.headerLines = QStringList{};
    fields.showTaraImpureza = false;
    fields.counterpartyName = u"Metal Sul Ltda"_s;
    // The counterparty name set in the fields now outranks the supplier in the state, and the
    // padded legacy code must come out trimmed.
    const CouponData zero = build(fields, answer(0, 0, 0), u" LEG-9 "_s);
    EXPECT_EQ(zero.companyName, u"Quarvex Desktop"_s);
    EXPECT_TRUE(zero.headerLines.isEmpty());
    EXPECT_DOUBLE_EQ(zero.total, 310);
    EXPECT_EQ(zero.itemCount, 2);
    EXPECT_EQ(zero.authenticationCode, u"LEG-9"_s);
    EXPECT_EQ(zero.counterpartyValue, u"Metal Sul Ltda"_s);
    EXPECT_FALSE(zero.lines.at(1).detail.has_value());
    EXPECT_EQ(build(fields, answer(0, 0, 0)).authenticationCode, u"AUTH-1"_s);
}

TEST(PurchaseCouponBuilderTest, PaymentDetailsFollowTheReceiptChoiceAndRestrictedMode) {
    const QString uuid = u"123e4567-e89b-42d3-a456-426614174000"_s;
    // An empty optional means that the coupon must leave that field unset, not blank.
    struct Case {
        const char *what;
        PixInfo payee;
        bool printing;
        bool restricted;
        std::optional<QString> name, key, document, bank;
        bool amountInQr;
    };
    const QString ana = u"Ana Souza"_s;
    const QString doc = u"123.456.789-09"_s;
    // The bank name follows printing alone, and the key also needs a real value: a key that merely
    // repeats its type label is left out. Name and document appear when printing or in restricted
    // mode, so only the plain preview has neither.
    const QList<Case> cases{
        {"printed CPF key", payee(u"CPF"_s, doc), true, false, ana, doc, doc, u"Banco X"_s, true},
        {"preview carries nothing", payee(u"CPF"_s, doc), false, false, {}, {}, {}, {}, false},
        {"restricted preview: name and document", payee(u"CPF"_s, doc), false, true, ana, {}, doc, {}, false},
        {"restricted print: never the amount", payee(u"CPF"_s, doc), true, true, ana, doc, doc, u"Banco X"_s, false},
        {"printed account: no key", payee(u"Conta bancaria"_s, u"Conta bancaria"_s), true, false, ana, {}, doc,
         u"Banco X"_s, true},
        {"printed random key: real key and name", payee(u"Chave aleatoria"_s, uuid), true, false, ana, uuid, doc,
         u"Banco X"_s, true},
        {"random type label is never a key", payee(u"Chave aleatoria"_s, u"Chave aleatoria"_s), true, false, ana, {},
         doc, u"Banco X"_s, true},
    };
    for (const Case &c : cases) {
        PurchaseCouponFields fields;
        fields.payee = c.payee;
        fields.printing = c.printing;
        fields.restricted = c.restricted;
        // Asked for in every row, so a false amountInQr comes from the mode: the amount goes into
        // the code only when printing without restriction.
        fields.pixQrIncludeAmount = true;
        // Also on in every row, and restricted mode alone turns it off.
        fields.printAuthQrOnly = true;
        PixInfo brought;
        brought.name = u"João"_s;
        brought.phone = u"(11) 5555-4444"_s;
        fields.broughtBy = brought;
        const CouponData data = build(fields);
        // Names the row in any failure below, since all rows share the same checks.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data.pixBeneficiaryName, c.name);
        EXPECT_EQ(data.pixKey, c.key);
        EXPECT_EQ(data.pixCpfCnpj, c.document);
        EXPECT_EQ(data.bankName, c.bank);
        EXPECT_EQ(data.pixIncludeAmountInQr, c.amountInQr);
        EXPECT_EQ(data.restrictedPurchase, c.restricted);
        EXPECT_EQ(data.printAuthQrOnly, !c.restricted);
        // Who brought the goods is carried over in every row, whatever the printing or restricted
        // setting.
        EXPECT_EQ(data.responsavelTrouxeNome, u"João"_s);
        EXPECT_EQ(data.responsavelTrouxeContato, u"(11) 5555-4444"_s);
    }
}

}  // namespace
}  // namespace qv
