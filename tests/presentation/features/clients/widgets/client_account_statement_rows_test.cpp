// The statement's rows as drawn from one ledger: cards that open one at a
// time, groups that open together, where the actions menu appears.
#include "presentation/features/clients/widgets/client_account_statement_rows.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// The movements share one month and hour, so the day alone sets their order in time; the tests
// list them newest first. A note holding "ref_mov:10" ties a payment to movement 10.
ClientAccountEntry rowsMovement(qint64 id, const char *tipo, double valor, int day, std::optional<QString> obs = {}) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = QString::fromLatin1(tipo);
    e.valor = valor;
    e.dataMovimento = QDateTime(QDate(2028, 2, day), QTime(10, 0));
    e.observacao = std::move(obs);
    return e;
}

// The ledger and the rows are built from the same full list, so no movement is filtered out. Each
// call makes a new ledger, even for the same movements.
ClientAccountRowsContent rowsContentOf(const QList<ClientAccountEntry> &all, bool compact, bool actions = true) {
    auto ledger = std::make_shared<const ClientAccountLedger>(all);
    return ClientAccountRowsContent{.ledger = ledger, .rows = ledger->rowsFor(all, u"dd/MM/yyyy"_s),
                                    .compact = compact, .actionsAllowed = actions};
}

// An id without a row of its own gives -1, which is never a valid row, so a failed lookup shows up
// in the checks instead of pointing at row 0.
int rowsRowOf(const ClientAccountStatementList &list, qint64 id) { return list.rowOf(id).value_or(-1); }

TEST(ClientAccountStatementRowsTest, ASecondCardClosesTheFirstButGroupsStayOpen) {
    const ClientAccountEntry permuta = rowsMovement(10, "PERMUTA", -500, 1);
    ClientAccountEntry first = rowsMovement(11, "PAGAMENTO_CLIENTE", 100, 3, u"ref_mov:10"_s);
    ClientAccountEntry second = rowsMovement(12, "PAGAMENTO_CLIENTE", 50, 5, u"ref_mov:10"_s);
    // Both payments refer to permuta 10 and come from CAIXA, yet they must end up in two separate
    // groups for the test to open them side by side.
    first.origem = second.origem = u"CAIXA"_s;
    const QList<ClientAccountEntry> all{second, first, rowsMovement(3, "AJUSTE_POSITIVO", 10, 2),
                                        rowsMovement(2, "AJUSTE_POSITIVO", 20, 1), permuta};
    ClientAccountStatementList list;
    list.resize(600, 900);
    list.setContent(rowsContentOf(all, true));
    ClientAccountStatementModel *model = list.model();

    model->toggle(rowsRowOf(list, 3));
    EXPECT_EQ(model->expandedEntry(), 3);
    model->toggle(rowsRowOf(list, 2));
    EXPECT_EQ(model->expandedEntry(), 2);
    EXPECT_FALSE(model->isOpen(rowsRowOf(list, 3)));
    // Toggling the open card closes it and leaves no card expanded, rather than going back to the
    // one opened before.
    model->toggle(rowsRowOf(list, 2));
    EXPECT_EQ(model->expandedEntry(), std::nullopt);

    const int groupA = rowsRowOf(list, 11);
    const int groupB = rowsRowOf(list, 12);
    ASSERT_NE(groupA, groupB);
    ASSERT_TRUE(model->row(groupA).isGroup());
    model->toggle(groupA);
    model->toggle(groupB);
    EXPECT_TRUE(model->isOpen(groupA));
    EXPECT_TRUE(model->isOpen(groupB));

    // A reload of the same movements keeps what was open.
    model->toggle(rowsRowOf(list, 3));
    // The content comes with a new ledger, so what is open has to be remembered by movement and
    // not by the old objects. The rows are looked up again afterwards for the same reason.
    list.setContent(rowsContentOf(all, true));
    EXPECT_TRUE(model->isOpen(rowsRowOf(list, 3)));
    EXPECT_TRUE(model->isOpen(rowsRowOf(list, 11)));
}

TEST(ClientAccountStatementRowsTest, APermutaWithThreePartialPaymentsCountsThem) {
    // Two client payments and one debt reduction point at permuta 20, and all three count as
    // partial payments. The first note shows that the reference need not stand at the start of the
    // text.
    const QList<ClientAccountEntry> all{rowsMovement(23, "PAGAMENTO_CLIENTE", 50, 9, u"pagou ref_mov:20"_s),
                                        rowsMovement(22, "PAGAMENTO_CLIENTE", 100, 7, u"ref_mov:20"_s),
                                        rowsMovement(21, "ABATIMENTO_DIVIDA", 100, 5, u"ref_mov:20"_s),
                                        rowsMovement(20, "PERMUTA", -500, 1)};
    ClientAccountStatementList list;
    list.resize(600, 900);
    list.setContent(rowsContentOf(all, true));
    const int row = rowsRowOf(list, 20);
    ASSERT_GE(row, 0);
    list.model()->toggle(row);
    const QStringList card = list.shownTexts(row);
    EXPECT_TRUE(card.contains(u"3 pagamentos parciais"_s)) << card.join(u" | "_s).toStdString();
    EXPECT_TRUE(card.contains(u"Pagamentos parciais da permuta"_s));

    list.setContent(rowsContentOf(all, false));
    const QStringList tile = list.shownTexts(rowsRowOf(list, 20));
    EXPECT_TRUE(tile.contains(u"Pagamentos parciais da permuta"_s));
    // The filter matches substrings, but the heading "Pagamentos parciais" does not contain
    // "Pagamento parcial". The three hits are therefore the payments themselves.
    EXPECT_EQ(tile.filter(u"Pagamento parcial"_s).size(), 3);
}

TEST(ClientAccountStatementRowsTest, TheMenuIsOnMovementsThatCanBeActedOn) {
    // The four movements separate the conditions: 5 is already reversed, so it gets no menu
    // although podeEstornar is set; 4 gets one through podeEstornar; 3 has neither reason; 2 gets
    // one as an advance, without podeEstornar.
    ClientAccountEntry reversed = rowsMovement(5, "ADIANTAMENTO", -80, 4);
    reversed.status = u"ESTORNADO"_s;
    reversed.podeEstornar = true;
    ClientAccountEntry reversible = rowsMovement(4, "AJUSTE_POSITIVO", 10, 3);
    reversible.podeEstornar = true;
    const QList<ClientAccountEntry> all{reversed, reversible, rowsMovement(3, "AJUSTE_POSITIVO", 5, 2),
                                        rowsMovement(2, "ADIANTAMENTO", -100, 1)};
    for (const bool compact : {false, true}) {
        ClientAccountStatementList list;
        list.resize(700, 900);
        list.setContent(rowsContentOf(all, compact));
        // A compact card shows its menu once open.
        const auto menusOf = [&](qint64 id) {
            const int row = rowsRowOf(list, id);
            // A toggle on an open card would close it and hide its menu, so the card is toggled
            // only while closed.
            if (compact && !list.model()->isOpen(row)) {
                list.model()->toggle(row);
            }
            return list.menuEntries(row);
        };
        EXPECT_TRUE(menusOf(5).isEmpty()) << compact;
        EXPECT_EQ(menusOf(4), QList<qint64>{4}) << compact;
        EXPECT_TRUE(menusOf(3).isEmpty()) << compact;
        EXPECT_EQ(menusOf(2), QList<qint64>{2}) << compact;

        // With actions disallowed, even the advance that had a menu a moment ago must lose it.
        list.setContent(rowsContentOf(all, compact, false));
        EXPECT_TRUE(menusOf(2).isEmpty()) << compact;
    }
}

TEST(ClientAccountStatementRowsTest, AReceiptLikeMovementReadsWithoutSignInItsOwnColour) {
    // A client payment with a negative value keeps the "Recebido" wording and drops the minus
    // sign. The debit colour and the upward arrow are then what tells it apart.
    ClientAccountEntry refund = rowsMovement(7, "PAGAMENTO_CLIENTE", -25, 2);
    refund.saldoApos = -25;
    ClientAccountStatementList list;
    list.resize(800, 600);
    list.setContent(rowsContentOf({refund}, false));
    const ClientAccountRowPlan plan = list.model()->plan(0, QRect(0, 0, 800, 0));
    ASSERT_FALSE(plan.lines.isEmpty());
    EXPECT_TRUE(plan.lines.first().right.startsWith(u"Recebido: "_s));
    EXPECT_FALSE(plan.lines.first().right.contains(u'-'));
    EXPECT_EQ(plan.lines.first().rightColor, ClientAccountRowColors::kDebit);
    EXPECT_EQ(plan.lines.first().glyph, u"↑"_s);
}

}  // namespace
