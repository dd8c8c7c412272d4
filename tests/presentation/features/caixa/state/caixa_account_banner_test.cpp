/*
 * Checks the texts that warn about what a client owes: the banner title, its operation lines, the
 * operation labels and the count of purchases that paid nothing off. The functions under test take
 * the account as a raw QJsonObject, so the input mixes amounts as text, blank strings, nulls and a
 * second spelling of a key. The account's own message wins over a title composed from its open
 * operations, and a fixed sentence stands in when neither gives anything.
 */
#include "presentation/features/caixa/state/caixa_account_banner.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CaixaAccountBannerTest, TheTitleComesFromTheAccountsMessageElseFromItsOpenOperations) {
    // Four of the five entries count: the type is matched whatever its case, "20,5" is read as
    // 20.50, and the plain string is skipped. AJUSTE is not a known kind, so the title counts it
    // as an empréstimo, while its line shows the label it carries.
    const QJsonArray operations{
        QJsonObject{{"tipo", "ADIANTAMENTO"}, {"remainingAmount", 50}, {"movementId", 3}},
        QJsonObject{{"tipo", "adiantamento"}, {"remainingAmount", "20,5"}},
        QJsonObject{{"tipo", "PERMUTA"}, {"remainingAmount", 100}},
        QJsonObject{{"tipo", "AJUSTE"}, {"label", "Ajuste manual"}, {"remainingAmount", 1}},
        QJsonValue(u"not an operation"_s),
    };
    const CaixaAccountBanner blanks =
        caixaAccountBanner(QJsonObject{{"debtMessage", "   "}, {"openOperations", operations}});
    EXPECT_EQ(blanks.title, u"Este cliente possui 2 adiantamentos em aberto, 1 empréstimo em aberto e 1 permuta em aberto."_s);
    ASSERT_EQ(blanks.operationLines.size(), 4);
    EXPECT_EQ(blanks.operationLines.at(0), u"• Adiantamento em aberto: R$\u00a050,00"_s);
    EXPECT_EQ(blanks.operationLines.at(1), u"• Adiantamento em aberto: R$\u00a020,50"_s);
    EXPECT_EQ(blanks.operationLines.at(3), u"• Ajuste manual em aberto: R$\u00a01,00"_s);

    EXPECT_EQ(caixaDebtBannerMessage(QJsonObject{{"debtMessage", " Deve ao pátio "}}), u"Deve ao pátio"_s);
    EXPECT_EQ(caixaDebtBannerMessage(QJsonObject{{"openOperations", "none"}}),
              u"Este cliente possui saldo devedor em aberto."_s);
    EXPECT_EQ(caixaOpenOperationLabel(QJsonObject{{"tipo", "utilizacao_credito"}}), u"Empréstimo"_s);
    EXPECT_EQ(caixaOpenOperationLabel(QJsonObject{{"tipo", "X"}}), u"Crédito"_s);
}

TEST(CaixaAccountBannerTest, PurchasesWithoutAbatementAreCountedWithinLimits) {
    // Numeric text is parsed, 2.9 is cut to 2, 25000 is capped at 9999, and a negative number or a
    // word gives 0. A null under the first key lets the second key answer.
    const struct {
        QJsonObject account;
        int count;
    } cases[] = {
        {QJsonObject{{"comprasSemAbatimento", "3"}}, 3},
        {QJsonObject{{"comprasSemAbatimento", 25000}}, 9999},
        {QJsonObject{{"comprasSemAbatimento", 2.9}}, 2},
        {QJsonObject{{"comprasSemAbatimento", QJsonValue()}, {"compras_sem_abatimento", 4}}, 4},
        {QJsonObject{{"comprasSemAbatimento", "muitas"}}, 0},
        {QJsonObject{{"comprasSemAbatimento", -2}}, 0},
        {QJsonObject{}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(caixaComprasSemAbatimentoCount(c.account), c.count);
    }
    EXPECT_EQ(caixaComprasSemAbatimentoWarning(0), QString());
    EXPECT_EQ(caixaComprasSemAbatimentoWarning(1),
              u"Já trouxe material 1 vez desde o último abatimento sem abater nada da dívida."_s);
    EXPECT_EQ(caixaComprasSemAbatimentoWarning(3),
              u"Já trouxe material 3 vezes desde o último abatimento sem abater nada da dívida."_s);
}

}  // namespace
