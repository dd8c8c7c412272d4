/*
 * Pins down how the cash screen derives its figures from three sources: the session status, the
 * service's optional summary and the loaded movements. The balance tests show which source wins
 * when several are present, and the sums show which movements count as cash, entry or exit. The
 * remaining tests group movements by payment method, for which a movement's type is first reduced
 * to a method key. Two helpers build the inputs; their default times put a movement two hours
 * after the session opened.
 */
#include "presentation/features/caixa/state/caixa_balances.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// The default time falls after the 08:00 opening set by openSession, so a test that needs a
// movement from before the session must pass its own time.
CashMovement movement(const QString &type, double value, const QString &at = u"2026-03-04 10:00:00"_s,
                      const QString &status = u"ATIVO"_s) {
    CashMovement m;
    m.type = type;
    m.value = value;
    m.dateTime = at;
    m.status = status;
    return m;
}

// The summary is present even when saldoDisponivel is nullopt. A test of the state before any
// summary was read has to reset it as well.
CaixaBalanceInputs openSession(double initial, std::optional<double> saldoDisponivel) {
    CaixaBalanceInputs in;
    in.status.hasOpenSession = true;
    in.status.initialBalance = initial;
    in.status.openedAt = u"2026-03-04 08:00:00"_s;
    CashSummary summary;
    summary.saldoDisponivel = saldoDisponivel;
    in.summary = summary;
    return in;
}

TEST(CaixaBalancesTest, TheAvailableCashBalance) {
    const QList<CashMovement> sinceOpening{movement(u"entrada_dinheiro"_s, 120), movement(u"saida_dinheiro"_s, 20)};
    struct Case {
        const char *name;
        CaixaBalanceInputs inputs;
        double expected;
    };
    // The service still reports the opening 500, so its figure is taken as not yet moved and the
    // cash since the opening is added: 500 + 120 - 20 = 600.
    CaixaBalanceInputs unchanged = openSession(500, 500);
    unchanged.movements = sinceOpening;
    // 520 differs from the opening 500, so the service's figure is final. Adding the movements too
    // would count the same cash twice and give 620.
    CaixaBalanceInputs serviceMoved = openSession(500, 520);
    serviceMoved.movements = sinceOpening;
    CaixaBalanceInputs withinACentavo = openSession(500, 500.005);
    withinACentavo.movements = sinceOpening;
    // The summary's opening balance of 300 replaces the status's 250. The service figure equals
    // that 300, so it counts as unchanged and the result is 300 + 100 = 400; compared with 250 it
    // would look moved and give 300.
    CaixaBalanceInputs summaryInitial = openSession(250, 300);
    summaryInitial.summary->saldoInicialSessao = 300;
    summaryInitial.movements = sinceOpening;
    CaixaBalanceInputs closed;
    CashSummary period;
    period.totalEntradasDinheiro = 300;
    period.totalSaidasDinheiro = 100;
    closed.summary = period;
    // With no summary the loaded movements are summed without looking at the opening time: the
    // 07:00 entry counts although the session opened at 08:00, giving 500 + 40 = 540.
    CaixaBalanceInputs beforeOpening = openSession(500, std::nullopt);
    beforeOpening.summary.reset();
    beforeOpening.movements = {movement(u"entrada_dinheiro"_s, 40, u"2026-03-04 07:00:00"_s)};

    const Case cases[] = {
        {"the movements since the opening", unchanged, 600},
        {"the service's own figure", serviceMoved, 520},
        {"a service figure within a centavo is unchanged", withinACentavo, 600},
        {"the summary's opening balance", summaryInitial, 400},
        {"no session: the period's cash", closed, 200},
        {"nothing read yet: the loaded movements", beforeOpening, 540},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(caixaAvailableCashBalance(c.inputs), c.expected) << c.name;
    }
    EXPECT_EQ(caixaSaldoDisponivelLabel(600, true), u"R$ 600,00"_s);
    EXPECT_EQ(caixaSaldoDisponivelLabel(200, false), u"R$ 200,00 (no período)"_s);
    // A zero opening balance is a real amount while a session is open, but shows as a dash when
    // there is none.
    EXPECT_EQ(caixaSaldoInicialLabel(0, false), u"—"_s);
    EXPECT_EQ(caixaSaldoInicialLabel(50, false), u"R$ 50,00"_s);
    EXPECT_EQ(caixaSaldoInicialLabel(0, true), u"R$ 0,00"_s);
}

TEST(CaixaBalancesTest, CashSumsCountOnlyLiveMovementsThatNameDinheiro) {
    const QList<CashMovement> movements{
        movement(u"entrada_dinheiro"_s, 100),
        movement(u"entrada_especie"_s, 70),
        movement(u"entrada_dinheiro"_s, 30, u"2026-03-04 10:00:00"_s, u" estornado "_s),
        movement(u"estorno_entrada_dinheiro"_s, 30),
        movement(u"entrada_dinheiro"_s, 15, u"2026-03-04 07:00:00"_s),
        movement(u"saida_dinheiro"_s, 20),
    };
    // 100 + 15 = 115. The especie entry is left out because its type does not contain the word
    // dinheiro, the reversed one because its status is trimmed and compared without regard to
    // case, and the estorno entry because it is neither an entry nor an exit here.
    EXPECT_DOUBLE_EQ(caixaSumMoneyMovements(movements, true), 115);
    EXPECT_DOUBLE_EQ(caixaSumMoneyMovements(movements, false), 20);
    // The same sum loses the 15 from 07:00, before the opening.
    EXPECT_DOUBLE_EQ(caixaSumMoneyMovementsSinceOpening(movements, u"2026-03-04 08:00:00"_s, true), 100);
    // Without a summary the money totals fall back on the movements.
    CaixaBalanceInputs inputs;
    inputs.movements = movements;
    EXPECT_DOUBLE_EQ(caixaMoneyTotals(inputs).entries, 115);
    // The session's figures of a summary come first.
    CashSummary summary;
    summary.totalEntradasDinheiro = 900;
    summary.totalEntradasDinheiroSessao = 60;
    inputs.summary = summary;
    EXPECT_DOUBLE_EQ(caixaMoneyTotals(inputs).entries, 60);
    // The movements still hold an exit of 20, but once a summary exists they are not consulted,
    // and a total it lacks counts as 0.
    EXPECT_DOUBLE_EQ(caixaMoneyTotals(inputs).exits, 0);
}

TEST(CaixaBalancesTest, TheFourMethodCardsAndThePeriodTotals) {
    const QList<CashMovement> movements{
        movement(u"entrada_especie"_s, 70),
        movement(u"Saída_Cartão"_s, 25),
        movement(u"entrada_pix"_s, 10),
        movement(u"entrada_permuta"_s, 5),
        movement(u"entrada_pix"_s, 40, u"2026-03-04 10:00:00"_s, u"ESTORNADO"_s),
        movement(u"ajuste"_s, 99),
    };
    // The cards are a fixed set in a fixed order, so Transferência is there with zeros and permuta
    // has no card. Unlike the cash sums above, this grouping treats especie as dinheiro, and it
    // copes with accents and capitals in the type.
    const QList<CaixaMethodCard> cards = caixaPaymentMethodCards(movements);
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(0).methodKey, u"cartao"_s);
    EXPECT_EQ(cards.at(0).summary, (CaixaMethodSummary{u"Cartão"_s, 0, 25}));
    EXPECT_EQ(cards.at(1).summary, (CaixaMethodSummary{u"Dinheiro"_s, 70, 0}));
    EXPECT_EQ(cards.at(2).summary, (CaixaMethodSummary{u"PIX"_s, 10, 0}));
    EXPECT_EQ(cards.at(3).summary, (CaixaMethodSummary{u"Transferência"_s, 0, 0}));
    const CaixaTotals period = caixaPeriodTotals(movements);
    // 70 + 10 + 5 = 85: permuta counts in the totals despite having no card. The reversed PIX
    // entry of 40 and the ajuste of 99 add nothing to either side.
    EXPECT_DOUBLE_EQ(period.entries, 85);
    EXPECT_DOUBLE_EQ(period.exits, 25);
    const QList<CaixaMethodSummary> all = caixaPaymentMethodSummaries(movements);
    // Unlike the cards, this list holds just the methods that occur, so Permuta appears and
    // Transferência does not.
    ASSERT_EQ(all.size(), 4);
    // Plain text order: "PIX" before "Permuta".
    EXPECT_EQ(all.at(2).label, u"PIX"_s);
    EXPECT_EQ(all.at(3).label, u"Permuta"_s);

    for (const CaixaMethodCard &card : caixaPaymentMethodCards({})) {
        EXPECT_EQ(card.summary.entries + card.summary.exits, 0) << card.methodKey.toStdString();
    }
}

TEST(CaixaBalancesTest, MethodKeysOfTypesAndLabels) {
    const struct {
        QString text;
        QString key;
    } cases[] = {
        {u"entrada_especie"_s, u"dinheiro"_s}, {u"CASH"_s, u"dinheiro"_s},        {u"Pix"_s, u"pix"_s},
        {u"saida_cartão"_s, u"cartao"_s},      {u"entrada_ted"_s, u"transferencia"_s},
        {u"entrada_permuta"_s, u"permuta"_s},  {u"Crédito Cliente"_s, u"credito_cliente"_s},
        {u"credito"_s, u"outros"_s},           {u"Abatimento de dívidas"_s, u"abatimento"_s},
        {u"manual"_s, u"manual"_s},            {u""_s, u"outros"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(caixaMovementMethodKey(c.text), c.key) << c.text.toStdString();
        // The label of a key must lead back to that key, since labels and raw types go through the
        // same function. A label whose wording is not recognised would split one method into two
        // groups.
        EXPECT_EQ(caixaMovementMethodKey(caixaMovementMethodLabel(c.text)), c.key) << c.text.toStdString();
    }
}

}  // namespace
