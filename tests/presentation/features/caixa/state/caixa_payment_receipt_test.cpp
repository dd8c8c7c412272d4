/*
 * Checks how a payment receipt is put together from the confirmed lookup, the order when there is
 * one, and the cashier's payment parts, discount and abatement. The tests of the builder start
 * from paidPurchase, change the few fields they are about and read the resulting header, where
 * many values stand under both a camel case and a snake case key. The last test covers the choice
 * of paper and of the order number.
 */
#include "presentation/features/caixa/state/caixa_payment_receipt.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// A purchase paid by a single PIX part and without an order, so the receipt has only the lookup to
// draw on. The amount goes into both valorFinal and the part; tests that replace the parts keep
// their sum equal to it.
CaixaPaymentReceiptInput paidPurchase(double paid) {
    CaixaPaymentReceiptInput input;
    input.orderNumber = u"321"_s;
    // Month, day, hour, minute and second have one digit each, so the printed date shows whether
    // they are padded with zeros.
    input.paymentDate = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
    input.lookup.kind = u"compra"_s;
    input.lookup.number = u"321"_s;
    input.lookup.name = u"Ferro Velho Silva"_s;
    input.lookup.valorFinal = paid;
    input.paymentParts = {QJsonObject{{"method", "PIX"}, {"value", paid}}};
    return input;
}

TEST(CaixaPaymentReceiptTest, AnOrderTheServiceNoLongerReturnsIsPrintedFromTheLookup) {
    CaixaPaymentReceiptInput input = paidPurchase(150);
    CaixaPaymentItem item;
    item.material = u"Cobre"_s;
    item.total = 150;
    // With no order set, these typed items are what the receipt's item list has to be built from.
    input.lookup.items = {item};
    input.lookup.authCode = u"AB12"_s;
    input.operatorName = u"Marta"_s;

    const CaixaPaymentReceipt receipt = buildCaixaPaymentReceipt(input);
    const QJsonObject &h = receipt.header;
    EXPECT_EQ(h.value("orderNumber").toString(), u"321"_s);
    EXPECT_EQ(h.value("clientName").toString(), u"Ferro Velho Silva"_s);
    EXPECT_EQ(h.value("total").toDouble(), 150);
    EXPECT_EQ(h.value("type").toString(), u"compra"_s);
    ASSERT_EQ(receipt.items.size(), 1);
    EXPECT_EQ(receipt.items.at(0).value("material").toString(), u"Cobre"_s);
    // Marked paid, whole, with who confirmed it and when.
    for (const char *key : {"status_pagamento", "statusPagamento", "paymentStatus", "status"}) {
        EXPECT_EQ(h.value(QLatin1String(key)).toString(), u"pago"_s) << key;
    }
    EXPECT_TRUE(h.value("alreadyPaid").toBool());
    // Compared with a JSON false because a missing key would also pass a toBool() check.
    EXPECT_EQ(h.value("modoRestrito"), QJsonValue(false));
    EXPECT_EQ(h.value("restrictedPurchase"), QJsonValue(false));
    EXPECT_EQ(h.value("authenticationCode").toString(), u"AB12"_s);
    EXPECT_EQ(h.value("operador").toString(), u"Marta"_s);
    EXPECT_EQ(h.value("dataPagamento").toString(), u"2026-03-04 09:05:07"_s);
    EXPECT_EQ(h.value("valorPago").toDouble(), 150);
}

TEST(CaixaPaymentReceiptTest, PaymentMethodsFillTheFirstFourSlotsInOrder) {
    CaixaPaymentReceiptInput input = paidPurchase(90);
    // Each part may name its method and amount under different keys, and an amount may be a text
    // with a decimal comma.
    input.paymentParts = {QJsonObject{{"method", " PIX "}, {"value", 30}}, QJsonObject{{"forma", "Dinheiro"}, {"valor", "30,5"}},
                          QJsonObject{{"method", ""}, {"value", 1}}, QJsonObject{{"paymentMethod", "PIX"}, {"amount", 28.5}}};
    const QJsonObject h = buildCaixaPaymentReceipt(input).header;
    EXPECT_EQ(h.value("forma_pagamento").toString(), u"PIX"_s);
    EXPECT_EQ(h.value("formaPagamento").toString(), u"PIX"_s);
    EXPECT_EQ(h.value("forma_pagamento_2").toString(), u"Dinheiro"_s);
    // The part with a blank method takes no slot, so the fourth part moves up to the third. The
    // second PIX is not merged with the first.
    EXPECT_EQ(h.value("forma_pagamento_3").toString(), u"PIX"_s);
    EXPECT_FALSE(h.contains("forma_pagamento_4"));
    // The blank part still counts towards the amount paid: 30 + 30.5 + 1 + 28.5 = 90.
    EXPECT_DOUBLE_EQ(h.value("valorPago").toDouble(), 90);
}

// The parts' amounts as the service writes them ("1.500" is one real and a
// half), added in whole centavos: the paid amount is exact.
TEST(CaixaPaymentReceiptTest, ThePaidAmountAddsThePartsInCentavos) {
    CaixaPaymentReceiptInput input = paidPurchase(1.8);
    input.paymentParts = {QJsonObject{{"method", "PIX"}, {"value", "1.500"}},
                          QJsonObject{{"method", "Dinheiro"}, {"valor", "0,1"}},
                          QJsonObject{{"method", "Cheque"}, {"amount", 0.2}}};
    const QJsonObject h = buildCaixaPaymentReceipt(input).header;
    // The parts are 150, 10 and 20 centavos, 180 together. Plain equality is deliberate in effect:
    // it rejects a last-digit error that EXPECT_DOUBLE_EQ would accept.
    EXPECT_EQ(h.value("valorPago").toDouble(), 1.8);
    EXPECT_EQ(h.value("valor_pago").toDouble(), 1.8);
}

TEST(CaixaPaymentReceiptTest, OriginalValueAndRemainingDebtAreWorkedOutFromWhatIsKnown) {
    // pendingDebt is the client's debt before this payment and serviceRemaining the debt the
    // service reports after it. An empty remaining means that the key must be absent, not 0.
    struct Case {
        const char *name;
        double discount;
        double abatement;
        std::optional<double> pendingDebt;
        std::optional<double> serviceRemaining;
        double original;
        std::optional<double> remaining;
    };
    // The original value is the 90 paid plus what was taken off: 90 + 10 = 100, or 90 + 50 = 140.
    // The remaining debt is the pending debt less the abatement, 80 - 20 = 60, and stops at 0 when
    // the abatement is larger, as with 30 - 50. A figure from the service replaces the
    // calculation: 75, not 60.
    const Case cases[] = {
        {"discount", 10, 0, std::nullopt, std::nullopt, 100, std::nullopt},
        {"abatement", 0, 10, std::nullopt, std::nullopt, 100, std::nullopt},
        {"abatement above the pending debt", 0, 50, 30, std::nullopt, 140, 0},
        {"abatement below the pending debt", 0, 20, 80, std::nullopt, 110, 60},
        {"the service's remaining debt wins", 0, 20, 80, 75, 110, 75},
    };
    for (const Case &c : cases) {
        CaixaPaymentReceiptInput input = paidPurchase(90);
        input.discount = c.discount;
        input.abatement = c.abatement;
        // Without a pending debt the client account is left unset, and an abatement alone yields
        // no remaining debt.
        if (c.pendingDebt) {
            input.lookup.clientAccount = QJsonObject{{"dividaPendente", *c.pendingDebt}};
        }
        input.lookup.saldoDevedorRestante = c.serviceRemaining;
        const QJsonObject h = buildCaixaPaymentReceipt(input).header;
        EXPECT_DOUBLE_EQ(h.value("valorOriginal").toDouble(), c.original) << c.name;
        EXPECT_DOUBLE_EQ(h.value("valor_original").toDouble(), c.original) << c.name;
        if (c.remaining) {
            EXPECT_DOUBLE_EQ(h.value("saldoDevedorRestante").toDouble(), *c.remaining) << c.name;
            EXPECT_DOUBLE_EQ(h.value("saldo_devedor_restante").toDouble(), *c.remaining) << c.name;
        } else {
            EXPECT_FALSE(h.contains("saldoDevedorRestante")) << c.name;
        }
        if (c.discount > 0) {
            EXPECT_DOUBLE_EQ(h.value("valor_desconto").toDouble(), c.discount) << c.name;
        }
        if (c.abatement > 0) {
            EXPECT_DOUBLE_EQ(h.value("valor_abatimento").toDouble(), c.abatement) << c.name;
        }
    }
}

TEST(CaixaPaymentReceiptTest, WhatTheConfirmationAnsweredWinsOverTheOrderEvenAtZero) {
    // The confirmed values are optional because 0 and no answer mean different things: 0 is a
    // result that overrides the order, while an empty value lets the order's own figure through.
    struct Case {
        const char *name;
        std::optional<double> confirmedRemaining;  // the confirmation's answer, written into the lookup
        std::optional<double> confirmedAbatement;
        QVariantMap orderHeader;
        std::optional<double> remaining;  // printed, none when left out
        std::optional<double> original;
    };
    // The debt as the order still records it; it may be printed only when the confirmation gave no
    // figure.
    const QVariantMap staleDebt{{u"saldoDevedorRestante"_s, 80.0}};
    // In the abatement rows the original value shows which source was used: the order's 40 gives
    // 90 + 40 = 130, while a confirmed 0 leaves nothing to add back, so no original value is
    // printed.
    const Case cases[] = {
        {"a debt paid off", 0.0, std::nullopt, staleDebt, 0.0, std::nullopt},
        {"a debt paid off, the order holds none", 0.0, std::nullopt, {}, 0.0, std::nullopt},
        {"a debt left", 25.0, std::nullopt, staleDebt, 25.0, std::nullopt},
        {"nothing answered: the order's value", std::nullopt, std::nullopt, staleDebt, 80.0, std::nullopt},
        {"an abatement of 0 hides the order's", std::nullopt, 0.0, {{u"abatimento_total"_s, 40.0}}, std::nullopt,
         std::nullopt},
        {"no abatement answered: the order's", std::nullopt, std::nullopt, {{u"abatimento_total"_s, 40.0}},
         std::nullopt, 130.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaixaPaymentReceiptInput input = paidPurchase(90);
        input.lookup.saldoDevedorRestante = c.confirmedRemaining;
        input.lookup.abatimentoDivida = c.confirmedAbatement;
        // Rows with an empty header run without an order, which checks that a confirmed 0 is
        // printed from the lookup alone.
        if (!c.orderHeader.isEmpty()) {
            OrderDetail order;
            order.header = c.orderHeader;
            order.header.insert(u"orderNumber"_s, u"321"_s);
            input.order = order;
        }
        const QJsonObject h = buildCaixaPaymentReceipt(input).header;
        if (c.remaining) {
            EXPECT_EQ(h.value("saldoDevedorRestante"), QJsonValue(*c.remaining));
            EXPECT_EQ(h.value("saldo_devedor_restante"), QJsonValue(*c.remaining));
        } else {
            EXPECT_FALSE(h.contains("saldoDevedorRestante"));
        }
        if (c.original) {
            EXPECT_EQ(h.value("valorOriginal"), QJsonValue(*c.original));
        } else {
            EXPECT_FALSE(h.contains("valorOriginal"));
        }
    }
}

TEST(CaixaPaymentReceiptTest, TheOrdersOwnHeaderWinsAndTheLookupFillsOnlyItsBlanks) {
    CaixaPaymentReceiptInput input = paidPurchase(90);
    OrderDetail order;
    // The payee differs from the lookup's "Ferro Velho Silva", so the printed name tells which
    // source won. The key of blanks stands for a field the order has but does not fill.
    order.header = QVariantMap{{u"orderNumber"_s, 321}, {u"type"_s, u"compra"_s}, {u"total"_s, 90.0},
                               {u"nome_pix"_s, u"Joana Pereira"_s}, {u"chave_pix"_s, u"  "_s},
                               {u"descontoComercial"_s, 5.0}, {u"motivoDesconto"_s, u"Cliente antigo"_s}};
    order.items = {QJsonObject{{"material", "Alumínio"}}};
    input.order = order;
    input.paymentParts.clear();

    const CaixaPaymentReceipt receipt = buildCaixaPaymentReceipt(input);
    const QJsonObject &h = receipt.header;
    EXPECT_EQ(h.value("nome_pix").toString(), u"Joana Pereira"_s);
    // The lookup's counterparty stands in for a blank key only where the
    // typed lookup carries one; the key stays blank otherwise.
    EXPECT_EQ(h.value("chave_pix").toString().trimmed(), QString());
    EXPECT_EQ(receipt.items.at(0).value("material").toString(), u"Alumínio"_s);
    // Without parts the paid amount is the order's total; the order's discount
    // and its reason stand when the cashier gave none.
    EXPECT_DOUBLE_EQ(h.value("valorPago").toDouble(), 90);
    EXPECT_DOUBLE_EQ(h.value("valor_desconto").toDouble(), 5);
    EXPECT_EQ(h.value("motivo_desconto").toString(), u"Cliente antigo"_s);
    // The discount found in the order enters the original value like one given by the cashier: 90
    // + 5 = 95.
    EXPECT_DOUBLE_EQ(h.value("valorOriginal").toDouble(), 95);

    // A blank payee name in the order is filled from the lookup.
    order.header.insert(u"nome_pix"_s, QString());
    // The input holds its own copy of the order, so the changed header has to be assigned again
    // before the next build.
    input.order = order;
    EXPECT_EQ(buildCaixaPaymentReceipt(input).header.value("nome_pix").toString(), u"Ferro Velho Silva"_s);
}

TEST(CaixaPaymentReceiptTest, TheReceiptPrintsOnTheRollTheUserPrefersOrAt80mm) {
    // A4 is not a roll, so that preference falls back to 80 mm; the two roll widths are kept as
    // they are.
    EXPECT_EQ(caixaPaymentReceiptFormat(CouponFormat::a4), CouponFormat::mm80);
    EXPECT_EQ(caixaPaymentReceiptFormat(CouponFormat::mm80), CouponFormat::mm80);
    EXPECT_EQ(caixaPaymentReceiptFormat(CouponFormat::mm58), CouponFormat::mm58);

    CaixaPaymentLookup lookup;
    lookup.number = u" 77 "_s;
    // The number passed in comes first, and the lookup's is used only when it is blank. Both are
    // trimmed.
    EXPECT_EQ(caixaPaymentReceiptOrderNumber(u" 12 "_s, lookup), u"12"_s);
    EXPECT_EQ(caixaPaymentReceiptOrderNumber(u"  "_s, lookup), u"77"_s);
}

}  // namespace
