// An operation nature: its list line, the form's id, the rates and the state
// the save keeps.
#include "presentation/features/fiscal/state/fiscal_natureza_form.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(FiscalNaturezaForm, TheSubtitleMarksOnlyANatureWhoseAtivoIsFalse) {
    // The csosn comes as a number here and is written like the texts; the absent CST becomes a
    // dash.
    EXPECT_EQ(fiscalNaturezaSubtitle(QJsonObject{{"cfop", "5102"}, {"csosn", 102}, {"ativo", false}}),
              u"CFOP 5102 · CSOSN 102 · CST IBS — (inativo)"_s);
    EXPECT_EQ(fiscalNaturezaSubtitle(QJsonObject{{"cst_ibs_cbs", "000"}}), u"CFOP — · CSOSN — · CST IBS 000"_s);
    // The text "false" is not the boolean false, so the nature is not marked as inactive.
    EXPECT_EQ(fiscalNaturezaSubtitle(QJsonObject{{"ativo", "false"}}), u"CFOP — · CSOSN — · CST IBS —"_s);
}

TEST(FiscalNaturezaForm, TheIdComesFromItsTextAndAnUnreadableOneIsANewNature) {
    EXPECT_EQ(FiscalNaturezaForm::fromNatureza(QJsonObject{{"id", "12"}}).id, 12);
    EXPECT_EQ(FiscalNaturezaForm::fromNatureza(QJsonObject{{"id", 12}}).id, 12);
    EXPECT_EQ(FiscalNaturezaForm::fromNatureza(QJsonObject{{"id", "doze"}}).id, std::nullopt);
    // No nature at all opens the form for a new one: it has no id, is not in editing mode and
    // cannot be saved as it opens.
    const FiscalNaturezaForm nova = FiscalNaturezaForm::fromNatureza(std::nullopt);
    EXPECT_EQ(nova.id, std::nullopt);
    EXPECT_FALSE(nova.editing);
    EXPECT_FALSE(nova.canSave());
}

TEST(FiscalNaturezaForm, TheBodySendsRatesAsNumbersOrNullAndKeepsTheNaturesState) {
    FiscalNaturezaForm form = FiscalNaturezaForm::fromNatureza(
        QJsonObject{{"id", 4}, {"nome", "Venda SN"}, {"p_icms", 18}, {"p_pis", 0.65}, {"ativo", false}});
    // Stored rates open as they would be typed, so 0.65 becomes "0,65". The p_pis text is then
    // left alone and must come back as the number 0.65.
    EXPECT_EQ(form.text(u"p_icms"_s), u"18"_s);
    EXPECT_EQ(form.text(u"p_pis"_s), u"0,65"_s);
    form.texts.insert(u"p_icms"_s, u"12,00"_s);
    form.texts.insert(u"p_cbs"_s, u"1.234,5"_s);
    form.texts.insert(u"cfop"_s, u" 5102 "_s);
    // A rate over 100 is refused, by its key; once cleared it is sent as null.
    EXPECT_EQ(form.refusedRate(), u"p_cbs"_s);
    form.texts.insert(u"p_cbs"_s, u""_s);
    EXPECT_EQ(form.refusedRate(), std::nullopt);
    const QJsonObject body = form.body();
    EXPECT_EQ(body.value(u"p_icms"_s), 12.0);
    EXPECT_EQ(body.value(u"p_pis"_s), 0.65);
    EXPECT_EQ(body.value(u"p_cbs"_s), QJsonValue());
    // This rate was neither stored nor typed, yet its key is sent as null. A missing key would
    // read as undefined and fail the comparison.
    EXPECT_EQ(body.value(u"p_ibs_uf"_s), QJsonValue());
    EXPECT_EQ(body.value(u"cfop"_s), u"5102"_s);
    EXPECT_EQ(body.value(u"descricao"_s), u""_s);
    // The form opened an inactive nature, and saving other fields must not make it active again.
    EXPECT_EQ(body.value(u"ativo"_s), false);
    EXPECT_FALSE(body.contains(u"id"_s));
    // The id stays on the form and out of the body. The count catches a key added or lost that the
    // lines above do not name.
    EXPECT_EQ(body.size(), 16);

    // An active nature, one without the key and a new one are sent active.
    for (const std::optional<QJsonObject> &natureza :
         {std::optional<QJsonObject>(QJsonObject{{"ativo", true}}), std::optional<QJsonObject>(QJsonObject{}),
          std::optional<QJsonObject>()}) {
        // Only a stored false is kept as false; the other starting points lead to true.
        EXPECT_EQ(FiscalNaturezaForm::fromNatureza(natureza).body().value(u"ativo"_s), true);
    }
}
