/*
 * Checks the helpers that read a loosely typed payment lookup: whether prices diverge from the
 * price table and on which items, the labels shown beside them, and the names of the people
 * involved. The first test runs a table of lookups through the flag check, then reads a list of
 * items and the labels. The second resolves the finisher's name first and hands it to the
 * beneficiary lookup, which needs it to avoid naming the same person twice.
 */
#include "presentation/features/caixa/state/caixa_payment_notices.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CaixaPaymentNoticesTest, OnlyTheServicesTrueFlagsMeanDivergingPrices) {
    // One price is a text with a decimal comma and the other a number; both must come out as
    // numbers, 30.5 and 32.
    const QJsonObject flaggedItem{{"material", "Cobre"}, {"preco_diverge", true}, {"preco_tabela", "30,5"},
                                  {"unitPrice", 32}};
    // A false flag on the whole order does not hide a true one on an item, and the 7 in that list
    // is skipped. The text "true" and an object in place of the list both count as no divergence.
    const struct {
        const char *name;
        QJsonObject lookup;
        bool diverges;
    } cases[] = {
        {"whole order", QJsonObject{{"precosDivergemTabela", true}}, true},
        {"whole order, snake case", QJsonObject{{"precos_divergem_tabela", true}}, true},
        {"one item", QJsonObject{{"precosDivergemTabela", false}, {"items", QJsonArray{7, flaggedItem}}}, true},
        {"a text is not a flag", QJsonObject{{"precosDivergemTabela", "true"},
                                             {"items", QJsonArray{QJsonObject{{"precoDiverge", "true"}}}}}, false},
        {"items that are no list", QJsonObject{{"items", QJsonObject{{"precoDiverge", true}}}}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(caixaPaymentHasPriceDivergence(c.lookup), c.diverges) << c.name;
    }
    const QList<CaixaDivergentItem> items =
        caixaDivergentItems(QJsonObject{{"items", QJsonArray{QJsonObject{{"precoDiverge", false}}, flaggedItem,
                                                             QJsonObject{{"precoDiverge", true}}}}});
    // The item whose flag is false is dropped, so flaggedItem moves up to index 0.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(items.at(0).currentPrice, 30.5);
    EXPECT_DOUBLE_EQ(items.at(0).orderPrice, 32);
    EXPECT_EQ(items.at(1).material, u"Item"_s);
    EXPECT_EQ(caixaPriceTableName(QJsonObject{{"tabelaPrecosNome", "  "}}), u"Padrão"_s);
    EXPECT_EQ(caixaOrderChip(QJsonObject{{"orderNumber", " 77 "}}), u"Pedido 77"_s);
    EXPECT_EQ(caixaOrderChip(QJsonObject{}), QString());
}

TEST(CaixaPaymentNoticesTest, WhoFinishedThePaymentAndToWhomItWasPaid) {
    const struct {
        const char *name;
        QJsonObject lookup;
        QString finisher;
        QString beneficiary;
    } cases[] = {
        {"first name alone", QJsonObject{{"confirmedByFirstName", "Ana"}, {"confirmedByLastName", ""}}, u"Ana"_s, {}},
        {"whole name", QJsonObject{{"confirmedByFirstName", "Ana"}, {"confirmedByLastName", "Souza"},
                                   {"confirmedBy", "x"}}, u"Ana Souza"_s, {}},
        {"a null text is skipped", QJsonObject{{"confirmedByName", "null"}, {"paidBy", "Rui"}}, u"Rui"_s, {}},
        {"beneficiary key", QJsonObject{{"confirmedBy", "Rui"}, {"nome_pix", "Joana"}, {"name", "Outro"}},
         u"Rui"_s, u"Joana"_s},
        {"the counterparty as the last resort", QJsonObject{{"confirmedBy", "Rui"}, {"name", "Ferro Velho"}},
         u"Rui"_s, u"Ferro Velho"_s},
        {"the finisher is no beneficiary", QJsonObject{{"confirmedBy", "Rui Lima"}, {"name", "rui lima"}},
         u"Rui Lima"_s, {}},
        {"an empty record", QJsonObject{}, {}, {}},
    };
    for (const auto &c : cases) {
        const QString finisher = caixaResolveConfirmedByName(c.lookup);
        EXPECT_EQ(finisher, c.finisher) << c.name;
        // The comparison with the finisher ignores case: "rui lima" is dropped when "Rui Lima"
        // confirmed the payment.
        EXPECT_EQ(caixaResolveBeneficiaryName(c.lookup, finisher), c.beneficiary) << c.name;
    }
}

}  // namespace
