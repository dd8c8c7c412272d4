/*
 * Exercises the state behind the confirmation of a purchase payment or a sale receipt, built from
 * a lookup and a flag that decides whether dinheiro is on offer. Edits to the discount, abatement,
 * credit or parts recompute the final value and, where the rules allow, the other parts.
 * Confirming follows a fixed order: prepareConfirmation fills and trims the amounts, validate
 * returns the first problem or nullopt, and buildPaymentParts produces what is sent. Purchases and
 * sales differ throughout: a purchase's parts must add up to its final value, while a sale may be
 * received in part but not beyond its pending balance.
 */
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

using State = CaixaFinancialConfirmationState;

// Without a second argument the original value equals the final one, so a test sees a difference
// between them just when it asks for one.
CaixaPaymentLookup purchase(double valorFinal, double valorOriginal = 0) {
    CaixaPaymentLookup lookup;
    lookup.kind = u"compra"_s;
    lookup.number = u"7001"_s;
    lookup.valorFinal = valorFinal;
    lookup.value = valorFinal;
    lookup.valorOriginal = valorOriginal > 0 ? valorOriginal : valorFinal;
    return lookup;
}

// valorRecebido stands for money received earlier. The state subtracts it from the pending
// balance, not from the final value.
CaixaPaymentLookup sale(double valorOriginal, double valorRecebido = 0) {
    CaixaPaymentLookup lookup;
    lookup.kind = u"venda"_s;
    lookup.number = u"8001"_s;
    lookup.valorOriginal = valorOriginal;
    lookup.value = valorOriginal;
    lookup.valorFinal = valorOriginal;
    lookup.valorRecebido = valorRecebido;
    return lookup;
}

// Returns the values of the four slots, including those beyond paymentPartsCount, so callers cut
// the list with mid() to the parts they mean.
QStringList partValues(const State &state) {
    QStringList values;
    for (const State::Slot &slot : state.partSlots()) {
        values << slot.value;
    }
    return values;
}

TEST(CaixaFinancialConfirmationStateTest, ThePurchaseStartsFromItsFinalValueAndTheSaleFromItsOriginalTotal) {
    State fromFinal(purchase(900, 1000), true);
    // The negotiated 900 is the base even though the lookup also carries an original of 1000; the
    // original is used when the final value is zero, as in the next case. A purchase has its first
    // part filled in at once, whereas a sale's starts empty.
    EXPECT_DOUBLE_EQ(fromFinal.valorOriginal(), 900);
    EXPECT_EQ(fromFinal.partSlots().at(0).value, u"900,00"_s);
    EXPECT_EQ(fromFinal.partSlots().at(0).method, u"pix"_s);
    // The slots exist from the start and paymentPartsCount says how many are in use, so a valid
    // slot index is not proof of an active part.
    EXPECT_EQ(fromFinal.partSlots().size(), 4);
    EXPECT_EQ(fromFinal.paymentPartsCount(), 1);

    State noFinal(purchase(0, 1000), true);
    EXPECT_DOUBLE_EQ(noFinal.valorOriginal(), 1000);

    CaixaPaymentLookup capitals = purchase(50);
    capitals.kind = u"COMPRA"_s;
    EXPECT_TRUE(State(capitals, true).isCompra());
    CaixaPaymentLookup noKind = purchase(50);
    // An empty kind is treated as a sale, so the purchase rules need an explicit "compra", in
    // either case.
    noKind.kind.clear();
    EXPECT_FALSE(State(noKind, true).isCompra());

    // A sale: the discount and the earlier receipts.
    State received(sale(500, 200), true);
    // 500 - 50 = 450 is the final value; less the 200 received before, 250 is still pending.
    received.setDescontoText(u"50"_s);
    EXPECT_DOUBLE_EQ(received.valorFinal(), 450);
    EXPECT_DOUBLE_EQ(received.valorRecebidoAnterior(), 200);
    EXPECT_DOUBLE_EQ(received.saldoPendenteAtual(), 250);
    EXPECT_TRUE(received.partSlots().at(0).value.isEmpty());

    // A discount above the value leaves nothing, never less.
    State tooMuch(sale(100), true);
    tooMuch.setDescontoText(u"150"_s);
    EXPECT_DOUBLE_EQ(tooMuch.valorFinal(), 0);
}

TEST(CaixaFinancialConfirmationStateTest, TheClientAccountGivesTheDebtAndTheCredit) {
    // The sign of saldo decides its meaning: -120 is a debt of 120, and 80 is a credit of 80. The
    // explicit fields replace it one by one, and a null field counts as missing, so a saldo of 40
    // still gives a credit of 40.
    const struct {
        const char *name;
        QJsonObject account;
        double debt;
        double credit;
    } cases[] = {
        {"negative balance", QJsonObject{{"saldo", -120}}, 120, 0},
        {"positive balance", QJsonObject{{"saldo", 80}}, 0, 80},
        {"own fields win", QJsonObject{{"saldo", -5}, {"dividaPendente", "300,00"}, {"creditoDisponivel", 7}}, 300, 7},
        {"null fields fall back", QJsonObject{{"saldo", 40}, {"dividaPendente", QJsonValue()}}, 0, 40},
    };
    for (const auto &c : cases) {
        CaixaPaymentLookup lookup = sale(100);
        lookup.clientAccount = c.account;
        const State state(lookup, true);
        EXPECT_DOUBLE_EQ(state.dividaPendente(), c.debt) << c.name;
        EXPECT_DOUBLE_EQ(state.creditoDisponivel(), c.credit) << c.name;
    }
    const State none(sale(100), true);
    EXPECT_DOUBLE_EQ(none.dividaPendente(), 0);
    EXPECT_DOUBLE_EQ(none.creditoDisponivel(), 0);
}

TEST(CaixaFinancialConfirmationStateTest, TickingTheAbatementSuggestsWhatTheDebtAndThePurchaseAllow) {
    // The suggestion is the smaller of the debt and the purchase after its discount. With 200 - 20
    // = 180, a debt of 300 gives 180 and leaves nothing to pay; a debt of 100 gives 100 and leaves
    // a part of 80. A discount of 250 leaves no value to abate, so the field stays blank.
    const struct {
        double debt;
        QString discount;
        QString filled;
        QString part;
    } cases[] = {
        {300, u"20"_s, u"180,00"_s, QString()},
        {100, u"20"_s, u"100,00"_s, u"80,00"_s},
        {100, u"250"_s, QString(), QString()},
    };
    for (const auto &c : cases) {
        CaixaPaymentLookup lookup = purchase(200);
        lookup.clientAccount = QJsonObject{{"dividaPendente", c.debt}};
        State state(lookup, true);
        // The discount goes in before the tick because the suggestion is worked out from the value
        // that remains at that moment.
        state.setDescontoText(c.discount);
        state.setAbaterDivida(true);
        EXPECT_EQ(state.abatimentoText(), c.filled) << c.debt << " " << c.discount.toStdString();
        // The single part follows the new final value.
        EXPECT_EQ(state.partSlots().at(0).value, c.part) << c.debt << " " << c.discount.toStdString();
        state.setAbaterDivida(false);
        EXPECT_TRUE(state.abatimentoText().isEmpty());
    }
}

TEST(CaixaFinancialConfirmationStateTest, ASaleKeepsItsPartsWithinThePendingBalance) {
    State one(sale(100), true);
    // Typing more than is pending rewrites the field as the full balance in the state's own
    // format. An amount within the balance stays exactly as typed, as the "60" below does.
    one.setPartValueText(0, u"150"_s);
    EXPECT_EQ(one.partSlots().at(0).value, u"100,00"_s);

    State two(sale(100), true);
    two.addPaymentPart();
    EXPECT_EQ(two.paymentPartsCount(), 2);
    two.setPartValueText(0, u"60"_s);
    // The second part receives the rest, 100 - 60 = 40, written with two decimals because the
    // state filled it in.
    EXPECT_EQ(partValues(two).mid(0, 2), (QStringList{u"60"_s, u"40,00"_s}));

    // Typing into part 1 of three empties the others and refills part 2.
    State three(sale(300), true);
    three.addPaymentPart();
    three.addPaymentPart();
    // These two amounts are there to be discarded: the later edit of the first part must replace
    // the 50 with 300 - 100 = 200 and clear the 10.
    three.setPartValueText(1, u"50"_s);
    three.setPartValueText(2, u"10"_s);
    three.setPartValueText(0, u"100"_s);
    EXPECT_EQ(partValues(three).mid(0, 3), (QStringList{u"100"_s, u"200,00"_s, QString()}));

    // A value the state wrote reads back as written.
    EXPECT_DOUBLE_EQ(three.partValue(1), 200);
}

TEST(CaixaFinancialConfirmationStateTest, LookupPartsKeepOnlyTheMethodsOnOffer) {
    // The lookup's parts restore both methods and values. Restoring depends on the flag, since a
    // method that is not on offer cannot stay selected.
    CaixaPaymentLookup lookup = purchase(1000);
    lookup.paymentParts = {{u"pix"_s, 300}, {u"dinheiro"_s, 200}, {u"cheque"_s, 500}};
    const State open(lookup, true);
    EXPECT_EQ(open.paymentPartsCount(), 3);
    EXPECT_EQ(open.partSlots().at(1).method, u"dinheiro"_s);
    EXPECT_EQ(partValues(open).mid(0, 3), (QStringList{u"300,00"_s, u"200,00"_s, u"500,00"_s}));

    const State closed(lookup, false);
    // With dinheiro not on offer, its part falls back to the first available method, pix, but
    // keeps its 200. Dropping the part would leave the purchase 200 short of its total.
    EXPECT_EQ(closed.partSlots().at(1).method, u"pix"_s);
    EXPECT_EQ(closed.partSlots().at(1).value, u"200,00"_s);
    EXPECT_EQ(closed.availableMethods(), (QStringList{u"pix"_s, u"transferencia"_s, u"cheque"_s}));

    // A sale takes only the methods, and after an earlier receipt one part.
    CaixaPaymentLookup partial = sale(500, 100);
    partial.paymentParts = {{u"pix"_s, 100}, {u"cheque"_s, 400}};
    State partialState(partial, true);
    EXPECT_EQ(partialState.paymentPartsCount(), 1);
    EXPECT_TRUE(partialState.partSlots().at(0).value.isEmpty());
    // The pending balance is 500 - 100 = 400, so the added part is filled with 400 - 100 = 300.
    // Its method comes from the lookup's second part, although the state started with one part.
    partialState.setPartValueText(0, u"100"_s);
    partialState.addPaymentPart();
    EXPECT_EQ(partialState.partSlots().at(1).method, u"cheque"_s);
    EXPECT_EQ(partialState.partSlots().at(1).value, u"300,00"_s);
    EXPECT_FALSE(partialState.canAddPaymentPart() && partialState.paymentPartsCount() > 4);
}

TEST(CaixaFinancialConfirmationStateTest, ValidationTable) {
    // Every case supplies a factory, so it builds its own state and no edits leak from one case to
    // the next. A nullopt error means that the confirmation may go ahead.
    struct Case {
        const char *name;
        std::function<State()> make;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"sum to the centavo", [] {
             State s(purchase(500), true);
             s.addPaymentPart();
             s.setPartValueText(0, u"300"_s);
             s.setPartValueText(1, u"200,00"_s);
             return s;
         },
         std::nullopt},
        {"sum a centavo short", [] {
             // 300 + 199,99 = 499,99: a difference of a single centavo is already refused, so the
             // comparison leaves no tolerance of that size.
             State s(purchase(500), true);
             s.addPaymentPart();
             s.setPartValueText(0, u"300"_s);
             s.setPartValueText(1, u"199,99"_s);
             return s;
         },
         u"A soma das formas deve ser igual ao valor final."_s},
        {"sum three cents short", [] {
             State s(purchase(500), true);
             s.addPaymentPart();
             s.setPartValueText(0, u"300"_s);
             s.setPartValueText(1, u"199,97"_s);
             return s;
         },
         u"A soma das formas deve ser igual ao valor final."_s},
        {"half a cent of discount is no amount", [] {
             // The part is malformed too, and no reason is given, yet the message names the
             // discount: its text is checked before both. Rounding 0,005 to zero or to a centavo
             // would hide what the user typed.
             State s(purchase(500), true);
             s.setDescontoText(u"0,005"_s);
             s.setPartValueText(0, u"499,995"_s);
             return s;
         },
         u"Valor inválido em Valor desconto."_s},
        {"a part with a third decimal is not rounded away", [] {
             // The message numbers parts from 1, so slot 0 is reported as "Valor 1".
             State s(sale(100), true);
             s.setPartValueText(0, u"10,005"_s);
             return s;
         },
         u"Valor inválido em Valor 1."_s},
        {"a credit with an exponent", [] {
             // A general number parser would read "1e1" as 10, which lies within the credit of 50.
             // It is refused for its notation, not for its size.
             CaixaPaymentLookup lookup = sale(100);
             lookup.clientAccount = QJsonObject{{"creditoDisponivel", 50}};
             State s(lookup, true);
             s.setUtilizarCredito(true);
             s.setCreditoText(u"1e1"_s);
             return s;
         },
         u"Valor inválido em Valor a utilizar."_s},
        {"grouped thousands with centavos in a purchase part", [] {
             // The dot groups thousands and the comma starts the decimals, so the text equals the
             // purchase's 1500.5 exactly.
             State s(purchase(1500.5), true);
             s.setPartValueText(0, u"1.500,50"_s);
             return s;
         },
         std::nullopt},
        {"a discount needs its reason", [] {
             // The amount itself is readable and below 500, so what is missing is the text that
             // setMotivoDesconto stores.
             State s(purchase(500), true);
             s.setDescontoText(u"10,50"_s);
             return s;
         },
         u"Informe o motivo do desconto comercial."_s},
        {"grouped thousands in a sale part", [] {
             // 1.000 does not cover the 2000, and a sale accepts that; the same shortfall in a
             // purchase would fail the sum check.
             State s(sale(2000), true);
             s.setPartValueText(0, u"1.000"_s);
             return s;
         },
         std::nullopt},
        {"letters in the discount", [] {
             State s(purchase(500), true);
             s.setDescontoText(u"abc"_s);
             return s;
         },
         u"Valor inválido em Valor desconto."_s},
        {"letters in a part", [] {
             State s(sale(100), true);
             s.setPartValueText(0, u"12x"_s);
             return s;
         },
         u"Valor inválido em Valor 1."_s},
        {"negative discount", [] {
             // A negative amount does parse, so it gets its own message instead of the one for
             // unreadable text.
             State s(purchase(500), true);
             s.setDescontoText(u"-5"_s);
             return s;
         },
         u"Desconto comercial não pode ser negativo."_s},
        {"abatement without a debt", [] {
             // The lookup has no client account, which gives a debt of 0, so an abatement of any
             // size is refused.
             State s(purchase(500), true);
             s.setAbaterDivida(true);
             s.setAbatimentoText(u"10"_s);
             return s;
         },
         u"Cliente não possui dívida pendente para abatimento."_s},
        {"abatement above the debt", [] {
             // prepareConfirmation does not lower the typed 90 to the debt of 80; the excess has
             // to reach validate and be reported.
             CaixaPaymentLookup lookup = purchase(500);
             lookup.clientAccount = QJsonObject{{"dividaPendente", 80}};
             State s(lookup, true);
             s.setAbaterDivida(true);
             s.setAbatimentoText(u"90"_s);
             return s;
         },
         u"Abatimento não pode ultrapassar o saldo devedor nem o valor da compra."_s},
        {"a purchase covered by the abatement", [] {
             // The abatement suggested is min(500, 200) = 200, which brings the final value to 0.
             // With nothing left to pay, no part is required.
             CaixaPaymentLookup lookup = purchase(200);
             lookup.clientAccount = QJsonObject{{"dividaPendente", 500}};
             State s(lookup, true);
             s.setAbaterDivida(true);
             return s;
         },
         std::nullopt},
        {"a sale with nothing received", [] { return State(sale(100), true); }, u"Informe o valor a receber."_s},
        {"a sale paid by credit alone", [] {
             // No part is typed, as in the case before, but the credit of 50 counts as something
             // received and the sale passes.
             CaixaPaymentLookup lookup = sale(100);
             lookup.clientAccount = QJsonObject{{"creditoDisponivel", 50}};
             State s(lookup, true);
             s.setUtilizarCredito(true);
             return s;
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        State state = c.make();
        // prepareConfirmation comes first because it changes the amounts validate looks at, so the
        // errors expected above are those of the prepared state.
        state.prepareConfirmation();
        EXPECT_EQ(state.validate(), c.error) << c.name;
    }
}

TEST(CaixaFinancialConfirmationStateTest, TheConfirmationFillsTheAbatementAndSendsOnlyPartsWithAValue) {
    CaixaPaymentLookup lookup = purchase(500);
    lookup.clientAccount = QJsonObject{{"dividaPendente", 80}};
    State state(lookup, true);
    state.setAbaterDivida(true);
    // Ticking had filled in 80,00. Clearing it afterwards checks that the confirmation fills it
    // again and recomputes the part, 500 - 80 = 420, so that the sum still matches.
    state.setAbatimentoText(QString());
    state.prepareConfirmation();
    EXPECT_EQ(state.abatimentoText(), u"80,00"_s);
    EXPECT_EQ(state.partSlots().at(0).value, u"420,00"_s);
    EXPECT_EQ(state.validate(), std::nullopt);

    // A sale part above the balance is cut, an emptied part is left out, and
    // the sender and note go only when typed.
    State received(sale(200), true);
    received.addPaymentPart();
    received.setPartValueText(0, u"200,03"_s);
    received.setPartSender(0, u"  Ana Souza "_s);
    received.prepareConfirmation();
    const QList<QJsonObject> parts = received.buildPaymentParts();
    ASSERT_EQ(parts.size(), 1);
    // The whole object is compared, so an unexpected key, such as an empty note, would fail here.
    // The sender's name is trimmed on the way out.
    EXPECT_EQ(parts.at(0), (QJsonObject{{"method", "pix"}, {"value", 200.0}, {"accountName", "Ana Souza"}}));
    EXPECT_EQ(received.validate(), std::nullopt);
}

TEST(CaixaFinancialConfirmationStateTest, AnAppliedReviewMovesTheSinglePartToTheNewTotal) {
    CaixaPaymentLookup lookup = purchase(500);
    lookup.clientAccount = QJsonObject{{"dividaPendente", 50}};
    State state(lookup, true);
    state.setDescontoText(u"10"_s);
    state.setMotivoDesconto(u"acordo"_s);
    CaixaPaymentLookup reviewed = purchase(640);
    reviewed.clientAccount = QJsonObject{{"dividaPendente", 999}};
    // The new total replaces the base while the typed discount stays: 640 - 10 = 630. The reviewed
    // lookup's debt of 999 must not replace the 50.
    state.applyReviewedPayment(reviewed, 640);
    EXPECT_DOUBLE_EQ(state.valorOriginal(), 640);
    EXPECT_DOUBLE_EQ(state.dividaPendente(), 50);  // read once, at the start
    EXPECT_EQ(state.descontoText(), u"10"_s);
    EXPECT_EQ(state.partSlots().at(0).value, u"630,00"_s);
}

TEST(CaixaFinancialConfirmationStateTest, AmountsAreWrittenWithTheDecimalComma) {
    // Input text has no thousands separator, unlike formatMoney. Zero and negative amounts become
    // an empty field, which the state treats as nothing typed.
    EXPECT_EQ(State::formatInput(1234.5), u"1234,50"_s);
    EXPECT_EQ(State::formatInput(0), QString());
    EXPECT_EQ(State::formatInput(-3), QString());
    EXPECT_EQ(State::formatMoney(1234.5), u"R$\u00a01.234,50"_s);
    EXPECT_EQ(State::methodLabel(u"credito_cliente"_s), u"Crédito Cliente"_s);
    // An unknown method is shown by its own key, so a label is never blank for it.
    EXPECT_EQ(State::methodLabel(u"boleto"_s), u"boleto"_s);
}

}  // namespace
