// Reading the period's invalidation summary HR sees.
#include "presentation/features/employees/state/ponto_rh_invalidacao_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Feeds small JSON summaries through the rules that read them, decide whether the panel shows, and
// word its chips. This helper turns a text into the object those rules take, and text that is not
// a JSON object gives an empty one, so a typo in a test reads as missing fields. No widget or
// service takes part.
QJsonObject rhResumoJson(const char *texto) { return QJsonDocument::fromJson(texto).object(); }

}  // namespace

TEST(PontoRhInvalidacaoRulesTest, CountsReadFromTheirTextAndWhatDoesNotReadIsZeroOrSkipped) {
    // Text is trimmed and parsed, so " 2 " reads as 2; 2.5 and "x" give 0. The entries 7 and "y"
    // are not objects and are dropped, which leaves two categories.
    const PontoResumoInvalidacoes lido = lerResumoInvalidacoes(rhResumoJson(
        R"({"total_invalidacoes": "5", "pendentes_confirmacao": 2.5,
            "por_categoria": [{"categoria": "DUPLICATA", "total": 3, "pendentes": "x"}, 7, "y",
                              {"categoria": "ERRO_IMPORTACAO", "total": " 2 ", "pendentes": 1}]})"));
    EXPECT_EQ(lido.total, 5);
    EXPECT_EQ(lido.pendentes, 0);
    EXPECT_EQ(lido.porCategoria, (QList<PontoResumoInvalidacaoCategoria>{{u"DUPLICATA"_s, 3, 0},
                                                                         {u"ERRO_IMPORTACAO"_s, 2, 1}}));

    // An object where the list belongs gives no categories rather than one.
    EXPECT_TRUE(lerResumoInvalidacoes(rhResumoJson(R"({"por_categoria": {"categoria": "TESTE"}})")).porCategoria.isEmpty());
    EXPECT_EQ(lerResumoInvalidacoes(rhResumoJson(R"({"total_invalidacoes": true})")).total, 0);
}

TEST(PontoRhInvalidacaoRulesTest, ThePanelShowsOnlyWithATotalOrAPendingCount) {
    EXPECT_FALSE(painelInvalidacoesVisivel(std::nullopt));
    // The category's own total of 4 does not count: both top-level figures are 0, so the panel
    // stays hidden.
    EXPECT_FALSE(painelInvalidacoesVisivel(rhResumoJson(
        R"({"total_invalidacoes": 0, "pendentes_confirmacao": 0, "por_categoria": [{"categoria": "TESTE", "total": 4}]})")));
    EXPECT_TRUE(painelInvalidacoesVisivel(rhResumoJson(R"({"total_invalidacoes": 3, "pendentes_confirmacao": 0})")));
    EXPECT_TRUE(painelInvalidacoesVisivel(rhResumoJson(R"({"pendentes_confirmacao": "1"})")));
}

TEST(PontoRhInvalidacaoRulesTest, CategoryChipsReadTheLabelTheTotalAndThePendingCount) {
    EXPECT_EQ(textoChipCategoriaResumo({u"ERRO_IMPORTACAO"_s, 2, 1}), u"Erro de importação: 2 (1 pend.)"_s);
    // The code is trimmed and matched in any case, and no pending count means no bracket.
    EXPECT_EQ(textoChipCategoriaResumo({u" duplicata "_s, 4, 0}), u"Duplicata: 4"_s);
    // A code without a label of its own is shown with its underscores as spaces.
    EXPECT_EQ(textoChipCategoriaResumo({u"FALTA_JUSTIFICADA_RH"_s, 1, 0}), u"FALTA JUSTIFICADA RH: 1"_s);
}
