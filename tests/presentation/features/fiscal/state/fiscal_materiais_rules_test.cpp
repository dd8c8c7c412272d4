// The fiscal settings of materials: the filter's keys, a row's texts and the
// body of a save.
#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(FiscalMateriaisRules, EachFilterReadsItsOwnKey) {
    // The chip reads "configurado"; "Pendentes" reads "pendente": a row with
    // neither shows "Pendente" yet is listed only under "Todos".
    const QJsonObject configurado{{"configurado", true}, {"pendente", false}};
    const QJsonObject pendente{{"configurado", false}, {"pendente", true}};
    // The text "true" is not the boolean true, so this row is not configured; without a pendente
    // key it is not pending either.
    const QJsonObject nenhum{{"configurado", "true"}};
    // The two keys do not exclude each other: a row with both set is listed under either filter.
    const QJsonObject ambos{{"configurado", true}, {"pendente", true}};
    struct Case {
        QJsonObject row;
        bool todos, pendentes, configurados;
    };
    const Case cases[] = {{configurado, true, false, true},
                          {pendente, true, true, false},
                          {nenhum, true, false, false},
                          {ambos, true, true, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(fiscalMaterialPassa(c.row, FiscalMateriaisFiltro::todos), c.todos);
        EXPECT_EQ(fiscalMaterialPassa(c.row, FiscalMateriaisFiltro::pendente), c.pendentes);
        EXPECT_EQ(fiscalMaterialPassa(c.row, FiscalMateriaisFiltro::ok), c.configurados);
    }
    EXPECT_FALSE(fiscalMaterialConfigurado(nenhum));
}

TEST(FiscalMateriaisRules, RowTextsShowADashForWhatIsMissing) {
    // The id is a number here and the other two are texts; the subtitle writes both kinds the same
    // way.
    const QJsonObject row{{"codigo", "07"}, {"ncm", "74040000"}, {"natureza_id", 3}};
    EXPECT_EQ(fiscalMaterialSubtitle(row), u"Cod 07 · NCM 74040000 · perfil 3"_s);
    EXPECT_EQ(fiscalMaterialSubtitle(QJsonObject{}), u"Cod — · NCM — · perfil —"_s);
    // Without a descricao the dialog takes the codigo as its title; the next line has both and the
    // descricao wins.
    EXPECT_EQ(fiscalMaterialDialogTitle(row), u"07"_s);
    EXPECT_EQ(fiscalMaterialDialogTitle(QJsonObject{{"codigo", "07"}, {"descricao", "Cobre"}}), u"Cobre"_s);
}

// The id may come as 7 or "7". A word or a null gives no id at all, not 0, so it cannot pass for a
// real choice.
TEST(FiscalMateriaisRules, TheNatureIdReadsAsANumberOrItsText) {
    EXPECT_EQ(fiscalMaterialNaturezaId(QJsonObject{{"natureza_id", 7}}), 7);
    EXPECT_EQ(fiscalMaterialNaturezaId(QJsonObject{{"natureza_id", "7"}}), 7);
    EXPECT_EQ(fiscalMaterialNaturezaId(QJsonObject{{"natureza_id", "sete"}}), std::nullopt);
    EXPECT_EQ(fiscalMaterialNaturezaId(QJsonObject{{"natureza_id", QJsonValue()}}), std::nullopt);
}

TEST(FiscalMateriaisRules, TheBodyTrimsTextsAndSendsTheOriginBack) {
    const QJsonObject row{{"material_id", 5}, {"ncm", " 7404 "}, {"natureza_id", "9"}, {"origem", 2}};
    FiscalMaterialConfigForm form = FiscalMaterialConfigForm::fromRow(row);
    EXPECT_EQ(form.naturezaId, 9);
    // The origin is taken from the row handed to body(), and the row's material_id is not among
    // the keys sent. Texts the row lacks go out empty, and " 7404 " loses its blanks. The
    // parentheses around the expected object keep the macro from splitting its arguments at the
    // commas between the braces.
    EXPECT_EQ(form.body(row), (QJsonObject{{"ncm", "7404"},
                                           {"cfop_saida", ""},
                                           {"csosn", ""},
                                           {"unidade_fiscal", ""},
                                           {"natureza_id", 9},
                                           {"origem", 2}}));
    // With the choice cleared, natureza_id is still sent, as null. An absent key would read as
    // undefined, which does not equal QJsonValue().
    form.naturezaId.reset();
    const QJsonObject semOrigem{{"material_id", 5}};
    EXPECT_EQ(form.body(semOrigem).value(u"natureza_id"_s), QJsonValue());
    // A row without an origin sends 0.
    EXPECT_EQ(form.body(semOrigem).value(u"origem"_s), 0);
}

// Only an explicit false drops a nature: of the ids 1, 2 and 3 the second goes, and the third
// stays although it has no ativo key. The order of the list is kept.
TEST(FiscalMateriaisRules, OnlyNaturesNotMarkedInactiveAreChoices) {
    const QList<QJsonObject> ativas = fiscalNaturezasAtivas(
        {QJsonObject{{"id", 1}, {"ativo", true}}, QJsonObject{{"id", 2}, {"ativo", false}}, QJsonObject{{"id", 3}}});
    // This has to stop the test on a wrong size, since at(1) on a shorter list is out of range.
    ASSERT_EQ(ativas.size(), 2);
    EXPECT_EQ(ativas.at(0).value(u"id"_s), 1);
    EXPECT_EQ(ativas.at(1).value(u"id"_s), 3);
}
