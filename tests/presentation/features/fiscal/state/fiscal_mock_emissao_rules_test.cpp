// The mock emission's order number and its result and history texts.
#include "presentation/features/fiscal/state/fiscal_mock_emissao_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

// Blanks around the number are dropped, so " 12 " gives 12. "12a" is not cut down to 12: it gives
// no order number, as an empty field does.
TEST(FiscalMockEmissaoRules, OnlyAWholeNumberIsSentAsTheOrder) {
    EXPECT_EQ(fiscalMockNumeroPedido(u" 12 "_s), 12);
    EXPECT_EQ(fiscalMockNumeroPedido(u"12a"_s), std::nullopt);
    EXPECT_EQ(fiscalMockNumeroPedido(u""_s), std::nullopt);
}

TEST(FiscalMockEmissaoRules, TheCardNeedsADocumentAndShowsWhatIsMissing) {
    EXPECT_EQ(fiscalMockResultLines(std::nullopt), std::nullopt);
    // A reply that says ok but has no documento gives no card. An empty documento does give one,
    // with "null" for the status.
    EXPECT_EQ(fiscalMockResultLines(QJsonObject{{"ok", true}}), std::nullopt);
    EXPECT_EQ(fiscalMockResultLines(QJsonObject{{"documento", QJsonObject{{"status", "rejeitado"}, {"x_motivo", "Teste"}}}}),
              (QStringList{u"Resultado: rejeitado"_s, u"Chave: —"_s, u"Protocolo: —"_s, u"Teste"_s}));
    EXPECT_EQ(fiscalMockResultLines(QJsonObject{{"documento", QJsonObject{}}})->first(), u"Resultado: null"_s);
    EXPECT_EQ(fiscalMockHistoryTitle(QJsonObject{{"status", "autorizado"}, {"numero_pedido", 12}}),
              u"autorizado · pedido 12"_s);
    EXPECT_EQ(fiscalMockHistoryTitle(QJsonObject{}), u"null · pedido —"_s);
    EXPECT_EQ(fiscalMockHistorySubtitle(QJsonObject{{"x_motivo", "Rejeitada"}}), u"Rejeitada"_s);
    // The access key comes before the reason: with both present the subtitle is "3525", and the
    // reason shows only when there is no key.
    EXPECT_EQ(fiscalMockHistorySubtitle(QJsonObject{{"chave_acesso", "3525"}, {"x_motivo", "ok"}}), u"3525"_s);
}
