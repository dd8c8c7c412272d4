/*
 * Tests the functions that work out a client's credit account from a list of movements, where a
 * credit given is a negative amount and a repayment a positive one. Repayments are matched to
 * credits first in, first out, and the allocations lead to cycles, remaining amounts and the right
 * to delete. Other tests cover the part payments of a barter, the texts made from kinds and
 * observations, and the grouping of movements into statement rows. ClientAccountLedger answers the
 * same questions for one list and must agree with the free functions. Movements are written as
 * short Mov literals that make() turns into account entries.
 */
#include "utils/credit/client_credit_operations.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<ClientOpenCreditOperation> ofKinds(const QStringList &kinds) {
    QList<ClientOpenCreditOperation> operations;
    for (const QString &kind : kinds) {
        ClientOpenCreditOperation operation;
        operation.tipo = kind;
        operations.append(operation);
    }
    return operations;
}

TEST(ClientCreditOperationsTest, TheLockSentenceCountsAdvancesLoansAndBartersInThatOrder) {
    // Letter case does not matter, so ADIANTAMENTO and adiantamento make 2 adiantamentos. What is
    // neither an advance nor a barter is counted as a loan, even the unknown OUTRO, which together
    // with AJUSTE_NEGATIVO gives 2 empréstimos. An empty list gives a general sentence without a
    // count.
    const struct {
        QStringList kinds;
        QString sentence;
    } cases[] = {
        {{}, u"Este cliente possui operações de crédito em aberto."_s},
        {{u"ADIANTAMENTO"_s, u"adiantamento"_s, u"PERMUTA"_s},
         u"Este cliente possui 2 adiantamentos em aberto e 1 permuta em aberto."_s},
        {{u"UTILIZACAO_CREDITO"_s}, u"Este cliente possui 1 empréstimo em aberto."_s},
        {{u"PERMUTA"_s, u"AJUSTE_NEGATIVO"_s, u"ADIANTAMENTO"_s, u"OUTRO"_s, u"PERMUTA"_s},
         u"Este cliente possui 1 adiantamento em aberto, 2 empréstimos em aberto e 2 permutas em aberto."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(buildOpenCreditLockMessage(ofKinds(c.kinds)), c.sentence) << c.kinds.join(u',').toStdString();
    }
}

TEST(ClientCreditOperationsTest, TheStatusLabelNamesTheKindsOpenAdvancesLoansThenBarters) {
    // A kind is named once however many operations it has: AJUSTE_NEGATIVO and UTILIZACAO_CREDITO
    // are both loans and give Empréstimo aberto. The plural abertos follows the number of kinds,
    // not of operations.
    const struct {
        QStringList kinds;
        QString label;
    } cases[] = {
        {{}, u"Sem crédito aberto"_s},
        {{u"adiantamento"_s}, u"Adiantamento aberto"_s},
        {{u"PERMUTA"_s, u"ADIANTAMENTO"_s}, u"Adiantamento e Permuta abertos"_s},
        {{u"AJUSTE_NEGATIVO"_s, u"UTILIZACAO_CREDITO"_s}, u"Empréstimo aberto"_s},
        {{u"Permuta"_s, u"UTILIZACAO_CREDITO"_s}, u"Empréstimo e Permuta abertos"_s},
        {{u"PERMUTA"_s, u"AJUSTE_NEGATIVO"_s, u"ADIANTAMENTO"_s}, u"Adiantamento, Empréstimo e Permuta abertos"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(buildCreditStatusLabel(ofKinds(c.kinds)), c.label) << c.kinds.join(u',').toStdString();
    }
}

// ---- fixtures ----------------------------------------------------------------

const QDateTime kDay1(QDate(2028, 3, 1), QTime(10, 0));

// Days count from 1, so day(1) is kDay1 itself. The seconds may be negative: day(4, -1) is one
// second short of three full days later.
QDateTime day(int n, int seconds = 0) { return kDay1.addDays(n - 1).addSecs(seconds); }

// Filled by position, so the order of the fields is part of the tests' data and a new field
// belongs at the end. Passing {} skips a field, as for obs and pedido before a status.
struct Mov {
    qint64 id;
    QString kind;
    double valor;
    std::optional<QDateTime> at;
    QString obs = {};
    std::optional<qint64> pedido = std::nullopt;
    QString status = u"ATIVO"_s;
    QString origem = u"CAIXA"_s;
    std::optional<QString> tipoPedido = std::nullopt;
};

// An empty obs becomes no observation at all, not an empty text. saldoApos has no place in Mov, so
// a test that needs it sets it on the entry afterwards.
ClientAccountEntry make(const Mov &m) {
    ClientAccountEntry e;
    e.id = m.id;
    e.clienteId = 7;
    e.tipoMovimento = m.kind;
    e.valor = m.valor;
    e.dataMovimento = m.at;
    e.observacao = m.obs.isEmpty() ? std::nullopt : std::optional<QString>(m.obs);
    e.pedidoId = m.pedido;
    e.status = m.status;
    e.origem = m.origem;
    e.tipoPedido = m.tipoPedido;
    return e;
}

QList<ClientAccountEntry> make(std::initializer_list<Mov> movs) {
    QList<ClientAccountEntry> list;
    for (const Mov &m : movs) {
        list.append(make(m));
    }
    return list;
}

QString plainMoney(double value) { return QString::number(value, 'f', 2); }

// ---- allocation and cycles -----------------------------------------------------

TEST(ClientCreditOperationsTest, RepaymentsSettleCreditsFirstInFirstOut) {
    struct Expected {
        qint64 credit;
        double abated;
        double remaining;
        QList<qint64> repayments;
    };
    // In the tagged case, 120 goes first to credit 2, which the tag names, and fills its 50. The
    // other 70 goes to credit 1 and leaves 30 of 100. In the last case payment 3 has already
    // settled credit 1, so the 5 that names it goes to credit 2.
    const struct {
        const char *name;
        QList<ClientAccountEntry> movements;
        QList<Expected> expected;
    } cases[] = {
        {"advance 100, payments 30 and 80: 30 then 70, 10 left unplaced",
         make({{1, u"ADIANTAMENTO"_s, -100, day(1)},
               {2, u"PAGAMENTO_CLIENTE"_s, 30, day(2)},
               {3, u"PAGAMENTO_CLIENTE"_s, 80, day(3)}}),
         {{1, 100, 0, {2, 3}}}},
        {"a tagged debit takes first, the rest goes to the oldest",
         make({{1, u"ADIANTAMENTO"_s, -100, day(1)},
               {2, u"ADIANTAMENTO"_s, -50, day(2)},
               {3, u"PAGAMENTO_CLIENTE"_s, 120, day(3), u"ref_mov:2"_s}}),
         {{1, 70, 30, {3}}, {2, 50, 0, {3}}}},
        {"a payment dated before any advance settles nothing, tag or not",
         make({{1, u"PAGAMENTO_CLIENTE"_s, 40, day(1), u"ref_mov:2"_s}, {2, u"ADIANTAMENTO"_s, -100, day(2)}}),
         {{2, 0, 100, {}}}},
        {"at the same time the advance must have the lower id",
         make({{5, u"ABATIMENTO_DIVIDA"_s, 40, day(1)},
               {6, u"ADIANTAMENTO"_s, -100, day(1)},
               {8, u"ABATIMENTO_DIVIDA"_s, 10, day(1)}}),
         {{6, 10, 90, {8}}}},
        {"reversed movements and counter-entries take no part",
         make({{1, u"ADIANTAMENTO"_s, -100, day(1), {}, {}, u"ESTORNADO"_s},
               {2, u"PERMUTA"_s, -60, day(1)},
               {3, u"PAGAMENTO_CLIENTE"_s, 25, day(2), {}, {}, u"estornado"_s},
               {4, u"ESTORNO_ADIANTAMENTO"_s, -100, day(2)},
               {5, u"ABATIMENTO_DIVIDA"_s, 20, day(3)}}),
         {{2, 20, 40, {5}}}},
        {"a repayment of 0.009 or less places nothing, though it rounds to a centavo",
         make({{1, u"PERMUTA"_s, -100, day(1)},
               {2, u"PAGAMENTO_CLIENTE"_s, 0.005, day(2)},
               {3, u"ABATIMENTO_DIVIDA"_s, 0.009, day(2), u"ref_mov:1"_s}}),
         {{1, 0, 100, {}}}},
        {"a repayment of one centavo places one centavo",
         make({{1, u"PERMUTA"_s, -100, day(1)}, {2, u"PAGAMENTO_CLIENTE"_s, 0.01, day(2)}}),
         {{1, 0.01, 99.99, {2}}}},
        {"a tag naming a settled debit falls back to the oldest open one",
         make({{1, u"UTILIZACAO_CREDITO"_s, -10, day(1)},
               {2, u"AJUSTE_NEGATIVO"_s, -10, day(1)},
               {3, u"PAGAMENTO_CLIENTE"_s, 10, day(2)},
               {4, u"PAGAMENTO_CLIENTE"_s, 5, day(3), u"ref_mov:1"_s}}),
         {{1, 10, 0, {3}}, {2, 5, 5, {4}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientCreditAllocations allocations = computeClientCreditAllocationsFifo(c.movements);
        ASSERT_EQ(allocations.size(), c.expected.size());
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const Expected &want = c.expected[i];
            const ClientCreditAllocation &got = allocations.list().at(i);
            EXPECT_EQ(got.creditMovementId, want.credit);
            EXPECT_DOUBLE_EQ(got.valorAbatido, want.abated);
            EXPECT_DOUBLE_EQ(got.saldoRestante, want.remaining);
            EXPECT_EQ(got.abatimentoIds, want.repayments);
            // Compares addresses: find() must hand out the element of the list itself, not a copy.
            // Such a pointer is good only as long as the allocations live.
            EXPECT_EQ(allocations.find(want.credit), &got);
        }
    }
}

TEST(ClientCreditOperationsTest, ACycleClosesAtItsLastRepaymentAndBelowACentCountsAsSettled) {
    // By date the order is 7, 1, 2, 3, 4, 5, 6. Payment 2 gives 5 to credit 7 and 25 to credit 1;
    // payment 3 adds the 75 still due and has 5 left, which settles nothing, since credit 4 is
    // dated later. Credit 6 has no payment after it and stays open.
    const QList<ClientAccountEntry> movements = make({{1, u"ADIANTAMENTO"_s, -100, day(1)},
                                                      {2, u"PAGAMENTO_CLIENTE"_s, 30, day(2)},
                                                      {3, u"PAGAMENTO_CLIENTE"_s, 80, day(3)},
                                                      {4, u"permuta"_s, -50, day(4)},
                                                      {5, u"PAGAMENTO_CLIENTE"_s, 49.995, day(5)},
                                                      {6, u"ADIANTAMENTO"_s, -20, day(6)},
                                                      {7, u"ADIANTAMENTO"_s, -5, std::nullopt}});
    const QList<ClientCreditCycleView> cycles = buildClientCreditCycleViews(movements);
    ASSERT_EQ(cycles.size(), 4);
    // The undated advance sorts first (1970) and takes the first payment's 5.
    EXPECT_EQ(cycles[0].creditMovementId, 7);
    EXPECT_FALSE(cycles[0].aberto);
    // The credit comes first, then the repayments that touched it; payment 2 is in two cycles
    // because it was split.
    EXPECT_EQ(cycles[0].movimentoIds, (QList<qint64>{7, 2}));

    EXPECT_EQ(cycles[1].creditMovementId, 1);
    EXPECT_FALSE(cycles[1].aberto);
    EXPECT_EQ(cycles[1].fim, day(3));
    EXPECT_EQ(cycles[1].movimentoIds, (QList<qint64>{1, 2, 3}));

    EXPECT_EQ(cycles[2].tipo, u"PERMUTA"_s);
    EXPECT_FALSE(cycles[2].aberto) << "49.995 reads as 50.00: nothing is left";
    EXPECT_EQ(cycles[2].fim, day(5));

    EXPECT_TRUE(cycles[3].aberto);
    EXPECT_FALSE(cycles[3].fim.has_value());
    EXPECT_DOUBLE_EQ(cycles[3].saldoRestante, 20);

    EXPECT_EQ(filterCreditCyclesByTipo(cycles, u"Permuta"_s).size(), 1);
    EXPECT_TRUE(filterCreditCyclesByTipo(cycles, u"AJUSTE_NEGATIVO"_s).isEmpty());
}

TEST(ClientCreditOperationsTest, ACreditCanBeDeletedOnlyUntilARepaymentTouchesIt) {
    QList<ClientAccountEntry> movements = make({{1, u"ADIANTAMENTO"_s, -100, day(1)},
                                                {2, u"ADIANTAMENTO"_s, -30, day(1), {}, {}, u"ESTORNADO"_s},
                                                {3, u"PAGAMENTO_CLIENTE"_s, 10, day(2)}});
    EXPECT_FALSE(clientCreditCanDeleteMovement(movements, movements[1])) << "reversed";
    EXPECT_FALSE(clientCreditCanDeleteMovement(movements, movements[2])) << "a repayment is no credit";
    EXPECT_FALSE(clientCreditCanDeleteMovement(movements, movements[0])) << "abated 10";
    // With the payment gone nothing is placed on credit 1, and it can be deleted again. A single
    // centavo is then enough to stop that, leaving 99.99 of 100.
    movements.removeLast();
    EXPECT_TRUE(clientCreditCanDeleteMovement(movements, movements[0]));
    movements.append(make({4, u"ABATIMENTO_DIVIDA"_s, 0.01, day(2), u"ref_mov:1"_s}));
    EXPECT_FALSE(clientCreditCanDeleteMovement(movements, movements[0]));
    EXPECT_DOUBLE_EQ(clientCreditAbatedAmount(movements, 1), 0.01);
    EXPECT_DOUBLE_EQ(clientCreditRemainingAmount(movements, movements[0]), 99.99);
    EXPECT_FALSE(ClientAccountLedger(movements).canDelete(movements[0]));
}

TEST(ClientCreditOperationsTest, CyclesTellTheirDaysAndTempo) {
    ClientCreditCycleView cycle;
    cycle.inicio = day(1);
    // Days are full spans of 24 hours, not calendar dates: from 10:00 on day 1 to 09:59:59 on day
    // 4 is 2. A settled cycle is measured to its end and ignores now, so day 11 gives 10 although
    // now is day 30. An end before the start gives 0 and not a negative count.
    const struct {
        bool aberto;
        std::optional<QDateTime> fim;
        QDateTime now;
        int days;
        QString label;
    } cases[] = {
        {true, std::nullopt, day(1, 3600), 0, u"Em aberto (hoje)"_s},
        {true, std::nullopt, day(4, -1), 2, u"Em aberto ha 2 dia(s)"_s},
        {false, day(1, 7200), day(30), 0, u"Quitada no mesmo dia"_s},
        {false, day(11), day(30), 10, u"Quitada em 10 dia(s)"_s},
        {false, day(1, -86400 * 3), day(30), 0, u"Quitada no mesmo dia"_s},
    };
    for (const auto &c : cases) {
        cycle.aberto = c.aberto;
        cycle.fim = c.fim;
        EXPECT_EQ(cycle.daysFor(c.now), c.days) << c.label.toStdString();
        EXPECT_EQ(clientCreditCycleTempoLabel(cycle, c.now), c.label);
    }
}

TEST(ClientCreditOperationsTest, ABarterSummarisesItsPartialPaymentsButNotItsOwnSaleReceipt) {
    // Payments 11 and 12 carry the barter's tag and add up to 300 of 500. Movement 13 is tagged
    // too but belongs to the barter's own order 77 as a sale, so its 50 is left out, and 14 is
    // reversed.
    QList<ClientAccountEntry> movements =
        make({{10, u"PERMUTA"_s, -500, day(1), {}, 77},
              {11, u"ABATIMENTO_DIVIDA"_s, 200, day(2), u"ref_mov:10"_s, 80},
              {12, u"PAGAMENTO_CLIENTE"_s, 100, day(3), u"pago | ref_mov:10"_s},
              {13, u"ABATIMENTO_DIVIDA"_s, 50, day(3), u"ref_mov:10"_s, 77, u"ATIVO"_s, u"CAIXA"_s, u"VENDA"_s},
              {14, u"PAGAMENTO_CLIENTE"_s, 90, day(3), u"ref_mov:10"_s, {}, u"ESTORNADO"_s}});
    // A copy, because the append below may move the list's elements and leave a reference
    // dangling.
    const ClientAccountEntry barter = movements[0];
    const QList<ClientAccountEntry> partial = permutaPagamentosParciais(barter, movements);
    ASSERT_EQ(partial.size(), 2);
    EXPECT_EQ(partial[0].id, 11);
    EXPECT_EQ(partial[1].id, 12);
    EXPECT_EQ(permutaPagamentosParciaisResumo(barter, plainMoney, movements),
              u"Recebido 300.00 de 500.00 · resta 200.00"_s);
    EXPECT_TRUE(permutaPagamentosParciais(movements[1], movements).isEmpty()) << "not a barter";

    movements.append(make({15, u"PAGAMENTO_CLIENTE"_s, 200, day(4), u"ref_mov:10"_s}));
    EXPECT_EQ(permutaPagamentosParciaisResumo(barter, plainMoney, movements),
              u"Recebido 500.00 de 500.00 · permuta quitada"_s);
    const ClientAccountLedger ledger(movements);
    EXPECT_EQ(ledger.permutaPagamentosParciaisResumo(barter, plainMoney),
              permutaPagamentosParciaisResumo(barter, plainMoney, movements));
    EXPECT_TRUE(ledger.permutaPagamentosParciaisResumo(barter).startsWith(u"Recebido R$"_s));
    // Nothing in the list names barter 20, so there is no summary rather than one of 0.00.
    EXPECT_EQ(permutaPagamentosParciaisResumo(make({20, u"PERMUTA"_s, -50, day(1)}), plainMoney, movements), QString());
}

// ---- references and observations ------------------------------------------------

TEST(ClientCreditOperationsTest, OnlyALowerCaseTagIsReadAsAReference) {
    // The first tag counts, so 12 wins over 13. A number too large for qint64 is treated as no
    // reference instead of being cut short.
    const struct {
        std::optional<QString> obs;
        std::optional<qint64> ref;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"abateu | ref_mov:12 | ref_mov:13"_s, 12},
        {u"pago REF_MOV:12"_s, std::nullopt},
        {u"ref_mov:99999999999999999999999"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientCreditRefFromObservacao(c.obs), c.ref) << c.obs.value_or(u"<none>"_s).toStdString();
    }
}

TEST(ClientCreditOperationsTest, TheUserPartLeavesOutSystemPhrasesTagsAndTerms) {
    // The text is split at bars, dashes and bullets, and pieces that come from the system are
    // dropped. A system phrase is recognised without its spaces too. The upper-case tag is removed
    // here although it is not read as a reference above.
    const struct {
        QString obs;
        QString user;
    } cases[] = {
        {u"Abatimento durante pagamento da compra | ref_mov:12 | troco em dinheiro"_s, u"troco em dinheiro"_s},
        {u"prazo 30 dias — cliente antigo"_s, u"cliente antigo"_s},
        {u"Abatimentodurantepagamentodavenda • pedido 55 • urgente"_s, u"urgente"_s},
        {u"pago em dinheiro REF_MOV:12"_s, u"pago em dinheiro"_s},
        {u"abateu o adiantamento"_s, u""_s},
        {u"ref_mov:4"_s, u""_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientAccountObservacaoUsuario(c.obs), c.user) << c.obs.toStdString();
    }
}

TEST(ClientCreditOperationsTest, TheShownObservationSaysHowARepaymentWasCompensated) {
    // The two repayment kinds get the sentence on compensation, and the order is named when there
    // is one. An advance shows just what the user wrote, which may be nothing: pedido 12 is a
    // system piece and gives an empty text.
    const struct {
        Mov mov;
        QString shown;
    } cases[] = {
        {{1, u"PAGAMENTO_CLIENTE"_s, 30, day(1), u"abateu o adiantamento"_s, 88},
         u"Recebido no pagamento do pedido 88. Compensado automaticamente no saldo devedor."_s},
        {{2, u"abatimento_divida"_s, 30, day(1), u"ref_mov:4 | troco em dinheiro"_s},
         u"Compensado automaticamente no saldo devedor. troco em dinheiro"_s},
        {{3, u"ADIANTAMENTO"_s, -30, day(1), u"ref_mov:4"_s}, u""_s},
        {{4, u"ADIANTAMENTO"_s, -30, day(1), u"emprestimo p/ frete | ref_mov:4"_s}, u"emprestimo p/ frete"_s},
        {{5, u"ADIANTAMENTO"_s, -30, day(1), u"Abatimento de dívida — prazo 15 dias — viagem"_s}, u"viagem"_s},
        {{6, u"ADIANTAMENTO"_s, -30, day(1), u"pedido 12"_s}, u""_s},
        {{7, u"ADIANTAMENTO"_s, -30, day(1), u"pago REF_MOV:12"_s}, u"pago"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatClientAccountObservacao(make(c.mov)), c.shown) << c.mov.obs.toStdString();
    }
}

TEST(ClientCreditOperationsTest, TheFirstRepaymentOfAnOrderIsItsLowestId) {
    // All five belong to order 5. Movement 1 is no repayment and 2 has a zero amount, so 4 is the
    // lowest id that counts, even though it is reversed; 6 and 9 come after it.
    const QList<ClientAccountEntry> movements =
        make({{9, u"PAGAMENTO_CLIENTE"_s, 10, day(2), {}, 5},
              {4, u"ABATIMENTO_DIVIDA"_s, 10, day(3), {}, 5, u"ESTORNADO"_s},
              {6, u"ABATIMENTO_DIVIDA"_s, 10, day(1), {}, 5},
              {2, u"ABATIMENTO_DIVIDA"_s, 0, day(1), {}, 5},
              {1, u"ADIANTAMENTO"_s, -10, day(1), {}, 5}});
    EXPECT_FALSE(isPrimeiroAbatimentoDoPedido(movements[0], movements));
    EXPECT_FALSE(isPrimeiroAbatimentoDoPedido(movements[2], movements)) << "a reversed 4 still counts";
    EXPECT_FALSE(isPrimeiroAbatimentoDoPedido(movements[4], movements)) << "not a repayment";
    const ClientAccountLedger ledger(movements);
    for (const ClientAccountEntry &entry : movements) {
        EXPECT_EQ(ledger.isPrimeiroAbatimentoDoPedido(entry), isPrimeiroAbatimentoDoPedido(entry, movements));
    }
    // The list still holds the reversed movement 4; only the copy asked about is active. It is
    // first because the check goes by id and not by date, as 6 is two days earlier.
    ClientAccountEntry reversedFirst = movements[1];
    reversedFirst.status = u"ATIVO"_s;
    EXPECT_TRUE(isPrimeiroAbatimentoDoPedido(reversedFirst, movements));
}

TEST(ClientCreditOperationsTest, KindsHaveTheirLabels) {
    const struct {
        QString kind;
        QString ui;
        QString operation;
    } cases[] = {
        {u"permuta"_s, u"Permuta"_s, u"permuta"_s},
        {u"AJUSTE_NEGATIVO"_s, u"Ajuste negativo"_s, u"ajuste negativo"_s},
        {u"UTILIZACAO_CREDITO"_s, u"Utilização de crédito"_s, u"emprestimo"_s},
        {u"ADIANTAMENTO"_s, u"Adiantamento"_s, u"emprestimo"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientCreditTipoLabelUi(c.kind), c.ui);
        EXPECT_EQ(clientCreditOperationLabel(c.kind), c.operation);
    }
}

// ---- statement rows ----------------------------------------------------------------

QList<qint64> idsOf(const ClientStatementRow &row) {
    QList<qint64> ids;
    for (const ClientAccountEntry &entry : row.entries()) {
        ids.append(entry.id);
    }
    return ids;
}

TEST(ClientCreditOperationsTest, RepaymentsOfOneReceiptFormOneRowAtTheFirstOfThem) {
    const QString format = u"dd/MM/yyyy"_s;
    // Movements 2 and 4 share order 40 and the same second, 400 ms apart, and form one row in the
    // place of 2, before movement 3. Their kinds differ and the origin caixa is written in lower
    // case, neither of which separates them. The other five stay single, so seven movements give
    // six rows.
    const QList<ClientAccountEntry> movements = make({
        {1, u"COMPRA_MATERIAL"_s, 200, day(1)},
        {2, u"PAGAMENTO_CLIENTE"_s, 30, day(1, 0), {}, 40},
        {3, u"VENDA_PRODUTO"_s, -10, day(1)},
        {4, u"ABATIMENTO_DIVIDA"_s, 20, day(1, 0).addMSecs(400), {}, 40, u"ATIVO"_s, u"caixa"_s},
        {5, u"PAGAMENTO_CLIENTE"_s, 15, day(1, 1), {}, 40},                       // one second later
        {6, u"PAGAMENTO_CLIENTE"_s, 15, day(1, 0), {}, 40, u"ESTORNADO"_s},       // reversed
        {7, u"PAGAMENTO_CLIENTE"_s, 0, day(1, 0), {}, 40},                        // nothing paid
    });
    const QList<ClientStatementRow> rows = buildClientStatementRows(movements, format, movements);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(idsOf(rows[0]), QList<qint64>{1});
    EXPECT_TRUE(rows[1].isGroup());
    EXPECT_EQ(idsOf(rows[1]), (QList<qint64>{2, 4}));
    ASSERT_EQ(rows[1].children->size(), 2);
    // With no tag to name a credit, both payments are shown as remainder and none of their 50
    // counts as compensated.
    for (const ClientStatementGroupChild &child : *rows[1].children) {
        EXPECT_TRUE(child.isRemainder);
        EXPECT_EQ(child.title, u"Crédito em conta corrente"_s);
        EXPECT_EQ(child.subtitle, u"Saldo remanescente"_s);
    }
    EXPECT_DOUBLE_EQ(rows[1].totalValor(), 50);
    EXPECT_DOUBLE_EQ(rows[1].creditoGerado(), 50);
    EXPECT_FALSE(rows[1].temCompensacao());
    EXPECT_EQ(rows[1].parentTitle(), u"Recebimento — Pedido 40"_s);
    EXPECT_EQ(idsOf(rows[2]), QList<qint64>{3});
    EXPECT_FALSE(rows[3].isGroup()) << "alone in its second, untagged";
    EXPECT_EQ(idsOf(rows[3]), QList<qint64>{5});
    EXPECT_EQ(idsOf(rows[4]), QList<qint64>{6});
    EXPECT_EQ(idsOf(rows[5]), QList<qint64>{7});
}

TEST(ClientCreditOperationsTest, ADebitSettledInTheSameSecondShowsInsideTheGroupThatNamesIt) {
    const QString format = u"dd/MM/yyyy"_s;
    // Payments 22 to 25 share an order and a second and form the group. Credit 21 is named by 22
    // in that same second and so moves inside it, while barter 20 is from the day before and keeps
    // its row. Reference 999 is in no movement and is shown by its number alone. With 20, the
    // group and 26 there are three rows.
    QList<ClientAccountEntry> movements = make({
        {20, u"PERMUTA"_s, -300, day(1), {}, 61},
        {21, u"ADIANTAMENTO"_s, -80, day(2, 0), {}, 62},
        {22, u"ABATIMENTO_DIVIDA"_s, 80, day(2, 0), u"ref_mov:21"_s, 62},
        {23, u"ABATIMENTO_DIVIDA"_s, 50, day(2, 0), u"Abatimento permuta venda | ref_mov:20"_s, 62},
        {24, u"ABATIMENTO_DIVIDA"_s, 5, day(2, 0), u"ref_mov:999"_s, 62},
        {25, u"ABATIMENTO_DIVIDA"_s, 7, day(2, 0), u"sobra"_s, 62},
        {26, u"ADIANTAMENTO"_s, -40, day(2, 0), {}, 62},  // same second, named by no tag
    });
    // The group reports the balance of payment 23, not that of credit 21 shown inside it.
    movements[1].saldoApos = -80;
    movements[3].saldoApos = -30;
    const QList<ClientStatementRow> rows = buildClientStatementRows(movements, format, movements);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(idsOf(rows[0]), QList<qint64>{20});
    const ClientStatementRow &group = rows[1];
    EXPECT_EQ(idsOf(group), (QList<qint64>{22, 23, 24, 25}));
    EXPECT_EQ(group.parentTitle(), u"Abatimento de dívida — Pedido 62"_s);
    EXPECT_EQ(group.saldoApos(), -30);
    ASSERT_EQ(group.children->size(), 4);
    const auto &children = *group.children;
    EXPECT_EQ(children[0].title, u"Adiantamento"_s);
    EXPECT_EQ(children[0].subtitle, u"02/03/2028 · #21"_s);
    // The title uses the barter's order, 61, and not its movement id, 20.
    EXPECT_EQ(children[1].title, u"Pagamento parcial da permuta #61"_s);
    EXPECT_EQ(children[1].subtitle, u"compra 62 · 02/03/2028"_s);
    EXPECT_EQ(children[2].title, u"Operação"_s);
    EXPECT_EQ(children[2].subtitle, u"#999"_s);
    EXPECT_TRUE(children[3].isRemainder) << "remainders come last";
    // 80, 50 and 5 are tagged and make 135, with the unknown reference included; the untagged 7 is
    // credit left over.
    EXPECT_DOUBLE_EQ(group.totalCompensado(), 135);
    EXPECT_DOUBLE_EQ(group.creditoGerado(), 7);
    EXPECT_TRUE(group.temCompensacao());
    EXPECT_EQ(group.observacaoUsuario(), u"sobra"_s);
    EXPECT_EQ(idsOf(rows[2]), QList<qint64>{26}) << "no tag names it: a row of its own";

    // One tagged repayment is a group of one.
    const QList<ClientAccountEntry> single = {movements[1], movements[2]};
    const QList<ClientStatementRow> one = buildClientStatementRows(single, format, movements);
    // Credit 21 gets no row of its own, since payment 22 names it in the same second.
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].isGroup());
    EXPECT_EQ(one[0].representative().id, 22);
}

// ---- one ledger per load ---------------------------------------------------------

// A long history: 300 credit debits and 1,200 tagged or untagged repayments
// in receipts of three, amounts with centavos that binary sums would drift on.
QList<ClientAccountEntry> longHistory() {
    QList<ClientAccountEntry> movements;
    qint64 id = 1;
    // Credits are an hour apart and their repayments fall 60 seconds after each, so credits and
    // repayments alternate in time. The tagged repayments go to their own credit while it is open;
    // the untagged 0.21 and 0.41 go to the oldest open one, which is often another.
    for (int credit = 0; credit < 300; ++credit) {
        const QDateTime at = day(1).addSecs(credit * 3600);
        const qint64 creditId = id++;
        const QString kind = credit % 3 == 0 ? u"PERMUTA"_s : u"ADIANTAMENTO"_s;
        movements.append(make({creditId, kind, -(10.10 + credit % 7), at, {}, 1000 + credit}));
        for (int receipt = 0; receipt < 4; ++receipt) {
            const QString obs = receipt % 2 == 0 ? u"ref_mov:"_s + QString::number(creditId) : u"troco"_s;
            movements.append(make({id++, u"ABATIMENTO_DIVIDA"_s, 0.10 * (receipt + 1) + 0.01, at.addSecs(60), obs,
                                   5000 + credit}));
        }
    }
    movements.append(make({id++, u"PAGAMENTO_CLIENTE"_s, 0.7, day(40), u"ref_mov:1"_s}));
    return movements;
}

TEST(ClientCreditOperationsTest, TheLedgerAnswersAsTheFreeFunctionsDo) {
    const QList<ClientAccountEntry> movements = longHistory();
    // The rows are built from the reversed list while the allocation uses the original, so display
    // order must not affect who settles what.
    QList<ClientAccountEntry> visible = movements;
    std::reverse(visible.begin(), visible.end());
    const ClientAccountLedger ledger(movements, visible, u"dd/MM/yyyy"_s);

    EXPECT_EQ(ledger.allocations().list(), computeClientCreditAllocationsFifo(movements).list());
    EXPECT_EQ(ledger.cycles(), buildClientCreditCycleViews(movements));
    EXPECT_EQ(ledger.rows(), buildClientStatementRows(visible, u"dd/MM/yyyy"_s, movements));
    EXPECT_EQ(ledger.rows(), ledger.rowsFor(visible, u"dd/MM/yyyy"_s));
    // Sampling every 97th of the 1,501 movements still reaches credits as well as tagged and
    // untagged repayments, because 97 is no multiple of the five movements made for each credit.
    for (qsizetype i = 0; i < movements.size(); i += 97) {
        const ClientAccountEntry &entry = movements[i];
        EXPECT_DOUBLE_EQ(ledger.remainingAmount(entry), clientCreditRemainingAmount(movements, entry));
        EXPECT_DOUBLE_EQ(ledger.abatedAmount(entry.id), clientCreditAbatedAmount(movements, entry.id));
        EXPECT_EQ(ledger.canDelete(entry), clientCreditCanDeleteMovement(movements, entry));
        EXPECT_EQ(ledger.permutaPagamentosParciais(entry), permutaPagamentosParciais(entry, movements));
        EXPECT_EQ(ledger.findById(entry.id)->id, entry.id);
    }
    EXPECT_EQ(ledger.findById(-1), nullptr);
    EXPECT_EQ(ledger.cycleFor(1)->creditMovementId, 1);

    // Every cycle's figures add up to the cent.
    for (const ClientCreditCycleView &cycle : ledger.cycles()) {
        // Each amount is rounded to whole centavos before adding, so the comparison is between
        // integers and is not upset by binary fractions.
        EXPECT_EQ(qRound64(cycle.valorAbatido * 100) + qRound64(cycle.saldoRestante * 100),
                  qRound64(cycle.valorOriginal * 100));
    }
    const QList<ClientOpenCreditOperation> open = ledger.openOperations(day(60));
    // Without this check an empty result would let the loop pass with nothing tested.
    ASSERT_FALSE(open.isEmpty());
    for (const ClientOpenCreditOperation &operation : open) {
        const ClientCreditCycleView *cycle = ledger.cycleFor(operation.movementId);
        ASSERT_NE(cycle, nullptr);
        EXPECT_TRUE(cycle->aberto);
        EXPECT_DOUBLE_EQ(operation.remainingAmount, cycle->saldoRestante);
        EXPECT_EQ(operation.label, clientCreditTipoLabelUi(cycle->tipo));
        EXPECT_FALSE(operation.podeExcluir) << "each has a repayment";
    }
}

TEST(ClientCreditOperationsTest, ThousandsOfCentavosSettleACreditExactly) {
    QList<ClientAccountEntry> movements = make({{1, u"ADIANTAMENTO"_s, -200, day(1)}});
    // The payments are one second apart, so the last falls on day(2, 1999), which must be the end
    // of the cycle. 0.10 has no exact binary form, and adding it 2,000 times as a double would
    // drift away from 200.
    for (int i = 0; i < 2000; ++i) {
        movements.append(make({i + 2, u"PAGAMENTO_CLIENTE"_s, 0.10, day(2, i)}));
    }
    const ClientAccountLedger ledger(movements);
    ASSERT_EQ(ledger.cycles().size(), 1);
    EXPECT_FALSE(ledger.cycles()[0].aberto);
    EXPECT_EQ(ledger.cycles()[0].fim, day(2, 1999));
    EXPECT_EQ(ledger.cycles()[0].valorAbatido, 200.0);
    EXPECT_EQ(ledger.allocations().list()[0].abatimentoIds.size(), 2000);

    // With 1,999 payments the sum is 199.90, so exactly 0.1 stays open.
    movements.removeLast();
    const ClientAccountLedger short1(movements);
    EXPECT_TRUE(short1.cycles()[0].aberto);
    EXPECT_EQ(short1.cycles()[0].saldoRestante, 0.1);
}

TEST(ClientCreditOperationsTest, OpenOperationsCompareAndHashByValue) {
    ClientOpenCreditOperation a{5, u"ADIANTAMENTO"_s, u"Adiantamento"_s, 100, 30, 70, day(1), 3, false};
    ClientOpenCreditOperation b = a;
    // Equal values must hash alike, or the QSet below could keep duplicates. The hashes of a and
    // the changed b are not compared, since different values may share one.
    EXPECT_EQ(a.props(), b.props());
    EXPECT_EQ(qHash(a), qHash(b));
    b.podeExcluir = true;
    EXPECT_NE(a, b);
    EXPECT_NE(a.props(), b.props());
    EXPECT_EQ((QSet<ClientOpenCreditOperation>{a, b, a}).size(), 2);
}

}  // namespace
