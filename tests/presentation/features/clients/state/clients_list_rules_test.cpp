/*
 * Pins down how the clients list is classified, sorted, totalled, filtered and paged. A balance is
 * a signed amount in which a negative value means the client owes, and amounts under a cent count
 * as settled in the labels, the order and the total alike. The last test runs these rules together
 * through viewOfClientsAnswer, which turns one service answer into rows, a total and a flag for
 * further pages.
 */
#include "presentation/features/clients/state/clients_list_rules.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

ContactSummary listedClient(const QString &nome, std::optional<double> saldo = std::nullopt,
                      std::optional<QString> codigo = std::nullopt, std::optional<QString> documento = std::nullopt) {
    ContactSummary c;
    c.nome = nome;
    c.codigo = std::move(codigo);
    c.documento = std::move(documento);
    c.saldoContaCorrente = saldo;
    return c;
}

// Reduces rows to their names in order, so one comparison checks both which rows are kept and
// where they stand.
QStringList names(const QList<ContactSummary> &rows) {
    QStringList out;
    for (const ContactSummary &row : rows) {
        out.append(row.nome);
    }
    return out;
}

}  // namespace

TEST(ClientsListRules, BalanceClassesAndLabelsKeepTheToleranceOfACent) {
    struct Case {
        std::optional<double> saldo;
        bool devedor;
        bool credor;
        std::optional<QString> label;
    };
    // One cent is already a balance: 0.01 is a credit, while 0.005 and -0.009 are settled. No
    // balance at all gives no label, which differs from a balance of zero. A debt is printed
    // without its minus sign.
    const QList<Case> cases = {
        {std::nullopt, false, false, std::nullopt},
        {0.0, false, false, QStringLiteral("Conta em dia")},
        {0.005, false, false, QStringLiteral("Conta em dia")},
        {-0.009, false, false, QStringLiteral("Conta em dia")},
        {0.01, false, true, QStringLiteral("Saldo a favor do cliente: ") + brlCurrencyText(0.01)},
        {-1250.5, true, false, QStringLiteral("Cliente deve à empresa: ") + brlCurrencyText(1250.5)},
    };
    for (const Case &c : cases) {
        // -99999 marks the case without a balance in a failure message.
        SCOPED_TRACE(c.saldo ? *c.saldo : -99999);
        EXPECT_EQ(isSaldoDevedor(c.saldo), c.devedor);
        EXPECT_EQ(isSaldoCredor(c.saldo), c.credor);
        EXPECT_EQ(formatClientSaldoLabel(c.saldo), c.label);
    }
    // The digits are written out here because the cases above build their expected text with
    // brlCurrencyText too, and would not notice a change in that function.
    EXPECT_TRUE(formatClientSaldoLabel(-1250.5)->endsWith(QStringLiteral("1.250,50")));
}

TEST(ClientsListRules, DebtorsComeFirstByDebtThenEveryoneElseByLowerCasedName) {
    QList<ContactSummary> rows = {listedClient("carla", 20), listedClient("Bruno", -50), listedClient("ana"),
                                  listedClient("Duda", -300), listedClient("Beto", -50), listedClient("Zeca", 0.005)};
    QList<ContactSummary> withRight = rows;
    sortClientsForDisplay(withRight, true);
    // Equal debts keep the service's order; "ana" before "carla" though 'B' < 'a'.
    EXPECT_EQ(names(withRight), QStringList({"Duda", "Bruno", "Beto", "ana", "carla", "Zeca"}));

    QList<ContactSummary> withoutRight = rows;
    // Without the right to see balances, debts must not shape the order either: Duda, who owes
    // 300, falls back to her place by name.
    sortClientsForDisplay(withoutRight, false);
    EXPECT_EQ(names(withoutRight), QStringList({"ana", "Beto", "Bruno", "carla", "Duda", "Zeca"}));
}

TEST(ClientsListRules, TheTotalAddsEachDebtInWholeCentsAndNothingElse) {
    // 0.1 + 0.2 as doubles is not 0.3; in cents it is.
    const QList<ContactSummary> rows = {listedClient("a", -0.1), listedClient("b", -0.2), listedClient("c", 500), listedClient("d"),
                                        listedClient("e", -0.005)};
    // 10 + 20 cents. The credit of 500 is not set against the debts, and the missing balance and
    // the half cent add nothing.
    EXPECT_EQ(totalAReceberCents(rows), 30);
    EXPECT_TRUE(totalAReceberIsDue(30));
    EXPECT_FALSE(totalAReceberIsDue(0));
    EXPECT_EQ(formatTotalAReceber(123456), brlCurrencyText(1234.56));
    // Many debts of a third of a real: rounded one by one, never drifting.
    QList<ContactSummary> many;
    for (int i = 0; i < 1500; ++i) {
        many.append(listedClient(QString::number(i), -1.0 / 3.0));
    }
    // Each debt of 33.33 cents becomes 33, which makes 49500 in all; adding first and rounding at
    // the end would give 50000.
    EXPECT_EQ(totalAReceberCents(many), 1500 * 33);
}

TEST(ClientsListRules, TheLocalFilterMatchesInLowerCaseAndPrefersAnExactNameOnlyWhenAsked) {
    // "Bia" carries the code "ANA-7", so a search for "ana" finds her although her name does not
    // match.
    const QList<ContactSummary> rows = {listedClient("Ana"), listedClient("Ana Maria", std::nullopt, "A-10"),
                                        listedClient("João", std::nullopt, std::nullopt, "390.533.447-05"),
                                        listedClient("Bia", std::nullopt, "ANA-7")};
    struct Case {
        QString query;
        bool exact;
        QStringList kept;
    };
    // The exact flag narrows the result only if some name equals the trimmed query. "ana" then
    // keeps "Ana" alone, while "ana m" equals no name and falls back to containment. Kept rows
    // stay in their incoming order.
    const QList<Case> cases = {
        {"", false, {"Ana", "Ana Maria", "João", "Bia"}},
        {"ANA", false, {"Ana", "Ana Maria", "Bia"}},  // name or code
        {"ana", true, {"Ana"}},
        {" Ana ", true, {"Ana"}},
        {"ana m", true, {"Ana Maria"}},  // no exact name: containment
        {"joao", false, {}},             // accents as they stand
        {"joão", false, {"João"}},
        {"447-05", false, {"João"}},     // the document
        {"a-10", false, {"Ana Maria"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(names(filterClientsByQuery(rows, c.query, c.exact)), c.kept);
    }
}

TEST(ClientsListRules, PagingGrowsBy500UpTo1500AndOnlyAnUnfilteredFullAnswerHasMore) {
    EXPECT_EQ(ClientsPaging::nextLimit(500), 1000);
    EXPECT_EQ(ClientsPaging::nextLimit(1000), 1500);
    EXPECT_EQ(ClientsPaging::nextLimit(1500), 1500);
    // A full answer suggests that more rows exist, while 499 of 500 shows the end. A search never
    // offers more, and at 1500 the limit cannot grow, so even a full answer ends the paging.
    EXPECT_TRUE(ClientsPaging::hasMoreAfter("", 500, 500));
    EXPECT_FALSE(ClientsPaging::hasMoreAfter("", 499, 500));
    EXPECT_FALSE(ClientsPaging::hasMoreAfter("ana", 500, 500));
    EXPECT_TRUE(ClientsPaging::hasMoreAfter("", 1000, 1000));
    EXPECT_FALSE(ClientsPaging::hasMoreAfter("", 1500, 1500));
}

TEST(ClientsListRules, ASearchAnswerKeepsTheLastTotal) {
    const QList<ContactSummary> answer = {listedClient("Ana", -50), listedClient("Beto", -300), listedClient("Caio", 20)};
    const ClientsAnswerView unfiltered = viewOfClientsAnswer(answer, "", false, 500, true);
    EXPECT_EQ(names(unfiltered.rows), QStringList({"Beto", "Ana", "Caio"}));
    // 50 + 300 reais in cents; Caio's credit is left out.
    EXPECT_EQ(unfiltered.totalCents, 35000);
    EXPECT_FALSE(unfiltered.hasMore);
    const ClientsAnswerView searched = viewOfClientsAnswer(answer, "an", false, 500, true);
    EXPECT_EQ(names(searched.rows), QStringList({"Ana"}));
    // A search sees only part of the debts, so the view carries no total and the caller can go on
    // showing the previous one.
    EXPECT_EQ(searched.totalCents, std::nullopt);
}
