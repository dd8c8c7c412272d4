/*
 * Pins the rules around confirming a payment: how typed or scanned text becomes a code, which
 * tenant ids count as the same, and which message a failure shows. These are plain functions
 * checked by tables of input and expected output. The last test works on shared state instead, the
 * confirmed codes reached through the root AppScope, so it opens a session before it touches them.
 */
#include "presentation/features/caixa/state/caixa_payment_rules.h"

#include "core/state/app_scope.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Blanks are dropped inside the code as well as around it, and letter case is kept. In a link,
// authCode wins over codigo wherever it stands, unless it is blank once decoded; then codigo is
// used, and id serves when neither is there. Parameters after the # are read too. A link with none
// of these comes back whole.
TEST(CaixaPaymentRulesTest, TheCodeOfATypedOrScannedText) {
    const struct {
        QString text;
        QString code;
    } cases[] = {
        {u"  40 00 "_s, u"4000"_s},
        {u"   "_s, QString()},
        {u"https://x.example/pedido?codigo=AB12&authCode=%20cd%2034%20"_s, u"cd34"_s},
        {u"https://x.example/pedido?authCode=%20%20&codigo=AB12"_s, u"AB12"_s},
        {u"https://x.example/pedido?id=77"_s, u"77"_s},
        {u"https://x.example/app#/caixa?foo=1&authCode=ab%2012"_s, u"ab12"_s},
        {u"https://x.example/nada"_s, u"https://x.example/nada"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(normalizeCaixaPaymentAuthInput(c.text), c.code) << c.text.toStdString();
    }
}

// Ids match when equal or when they differ by the thousands of a branch: 1012 leaves 12 and
// matches 12 from either side, while 1013 leaves 13 and does not. A missing or zero local id
// matches nothing here, yet 1000 matches itself although its remainder is 0.
TEST(CaixaPaymentRulesTest, TenantsMatchUpToTheThousandOfABranch) {
    const struct {
        qint64 tenant;
        std::optional<qint64> local;
        bool matches;
    } cases[] = {
        {1012, 12, true}, {12, 1012, true}, {12, 12, true}, {13, 12, false},
        {1013, 12, false}, {12, std::nullopt, false}, {12, 0, false}, {1000, 1000, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(caixaPixTenantMatches(c.tenant, c.local), c.matches) << c.tenant << " " << c.local.value_or(-1);
    }
}

TEST(CaixaPaymentRulesTest, UnexpectedFailuresReadAsTheirKind) {
    EXPECT_EQ(caixaPaymentErrorMessage(u"ApiFailure bad response status code of 404: x"_s),
              u"Número do pedido não encontrado. Confira o número no cupom (ou código legado antigo) e tente de novo."_s);
    EXPECT_EQ(caixaPaymentErrorMessage(u"status code of 409"_s), u"Esta operação já foi processada."_s);
    EXPECT_EQ(caixaPaymentErrorMessage(u"ApiFailure receive timeout: "_s),
              u"Não foi possível confirmar o pagamento agora. Verifique a conexão e tente novamente."_s);
    EXPECT_EQ(caixaPaymentErrorMessage(u"algo"_s), u"Não foi possível confirmar o pagamento. Tente novamente."_s);
}

TEST(CaixaPaymentRulesTest, ConfirmedCodesAreForgottenByOrderAndWithTheSession) {
    AppScope::root().beginSession();
    CaixaConfirmedPayments &codes = caixaConfirmedPayments(AppScope::root());
    codes.remember(u"AB12"_s, u"4000"_s, u"Marta"_s);
    // The padded order number must still be found by the plain 4000 below, and leaving out the
    // name makes confirmedBy return an empty text.
    codes.remember(u"4000"_s, u" 4000 "_s);
    codes.remember(u"4001"_s, u"4001"_s, u"Ana"_s);
    EXPECT_EQ(codes.confirmedBy(u"AB12"_s), u"Marta"_s);
    EXPECT_EQ(codes.confirmedBy(u"4000"_s), QString());

    // Forgetting goes by order number, not by code, so AB12 goes together with 4000 because both
    // were stored under order 4000.
    forgetConfirmedOrder(AppScope::root(), u"4000"_s);
    EXPECT_FALSE(codes.contains(u"AB12"_s));
    EXPECT_FALSE(codes.contains(u"4000"_s));
    EXPECT_TRUE(codes.contains(u"4001"_s));

    // Another unit or another login starts with none.
    AppScope::root().renewSession();
    EXPECT_FALSE(caixaConfirmedPayments(AppScope::root()).contains(u"4001"_s));
}

}  // namespace
