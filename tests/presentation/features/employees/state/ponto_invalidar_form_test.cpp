// When the invalidation and reactivation dialog may act, and what it answers.
#include "presentation/features/employees/state/ponto_invalidar_form.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(PontoInvalidarFormTest, TheReasonNeededDependsOnTheKindAndCategoryAndBlanksDoNotCount) {
    using C = PontoCategoriaInvalidacao;
    struct Case {
        const char *name;
        bool reativacao;
        C categoria;
        QString motivo;
        bool valido;
    };
    // The reason is trimmed before it is counted, so "  abcd \n" has 4 characters and fails the
    // minimum of 5 for the category outro. A reactivation needs 3 whatever the category: its cases
    // use duplicata, which for an invalidation asks for no reason at all.
    const Case cases[] = {
        {"other, 4 characters", false, C::outro, u"abcd"_s, false},
        {"other, 5 characters", false, C::outro, u"abcde"_s, true},
        {"other, 4 characters padded with blanks", false, C::outro, u"  abcd \n"_s, false},
        {"duplicate, no reason", false, C::duplicata, QString(), true},
        {"wrong punch, blanks only", false, C::batidaIncorreta, u"   "_s, true},
        {"reactivation, 2 characters", true, C::duplicata, u"ok"_s, false},
        {"reactivation, 2 characters padded", true, C::duplicata, u"  ok  "_s, false},
        {"reactivation, 3 characters", true, C::duplicata, u"sim"_s, true},
    };
    for (const Case &c : cases) {
        PontoInvalidarForm form{.reativacao = c.reativacao, .categoria = c.categoria, .motivo = c.motivo};
        EXPECT_EQ(pontoInvalidarMotivoValido(form), c.valido) << c.name;
        // No case sets comAviso, so the reason is the only condition left and both functions must
        // agree.
        EXPECT_EQ(pontoInvalidarPodeConfirmar(form), c.valido) << c.name;
    }
}

TEST(PontoInvalidarFormTest, AShownWarningMustBeAcknowledgedBeforeTheFormActs) {
    // The category teste needs no reason, so only the pending acknowledgement can hold the form
    // back here.
    PontoInvalidarForm form{.categoria = PontoCategoriaInvalidacao::teste, .comAviso = true};
    EXPECT_FALSE(pontoInvalidarPodeConfirmar(form));
    // The result makes the same check itself, so a caller that did not ask first still gets
    // nothing to act on.
    EXPECT_FALSE(pontoInvalidarResultado(form).has_value());
    form.ciente = true;
    EXPECT_TRUE(pontoInvalidarPodeConfirmar(form));
    // The warning stays acknowledged while the category changes to one whose minimum is 5, and
    // "abc" has 3. Both conditions must hold together.
    form.categoria = PontoCategoriaInvalidacao::outro;
    form.motivo = u"abc"_s;
    EXPECT_FALSE(pontoInvalidarPodeConfirmar(form)) << "acknowledging does not excuse a short reason";
}

TEST(PontoInvalidarFormTest, TheAnswerCarriesTheTrimmedReasonAndForAReactivationAlwaysTheAcknowledgement) {
    // Without a warning there is nothing to acknowledge, and the answer says false.
    const PontoInvalidarForm invalidacao{.categoria = PontoCategoriaInvalidacao::erroImportacao,
                                         .motivo = u"  relogio duplicou  "_s};
    EXPECT_EQ(pontoInvalidarResultado(invalidacao),
              (PontoInvalidarResultado{PontoCategoriaInvalidacao::erroImportacao, u"relogio duplicou"_s, false}));

    const PontoInvalidarForm ciente{.categoria = PontoCategoriaInvalidacao::duplicata, .comAviso = true, .ciente = true};
    EXPECT_EQ(pontoInvalidarResultado(ciente),
              (PontoInvalidarResultado{PontoCategoriaInvalidacao::duplicata, QString(), true}));

    // The form holds the category teste and no acknowledgement, yet the answer says outro and
    // true: a reactivation replaces both, so the caller must not read the form's category from it.
    const PontoInvalidarForm reativacao{.reativacao = true, .categoria = PontoCategoriaInvalidacao::teste,
                                        .motivo = u" foi valida "_s};
    EXPECT_EQ(pontoInvalidarResultado(reativacao),
              (PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, u"foi valida"_s, true}));
}

TEST(PontoInvalidarFormTest, TheReasonLabelFollowsTheKindAndCategory) {
    // The kind is looked at before the category, which is left at its default here.
    EXPECT_EQ(pontoInvalidarRotuloMotivo({.reativacao = true}), u"Motivo da reativação"_s);
    EXPECT_EQ(pontoInvalidarRotuloMotivo({.categoria = PontoCategoriaInvalidacao::outro}), u"Descreva o motivo"_s);
    // The label says optional because this category passes with an empty reason.
    EXPECT_EQ(pontoInvalidarRotuloMotivo({.categoria = PontoCategoriaInvalidacao::duplicata}), u"Detalhe (opcional)"_s);
}
