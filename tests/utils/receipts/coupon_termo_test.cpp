/*
 * Checks who is named on the responsibility term, which text it carries, and when the stored
 * settings turn it on. The name and document helpers read a CouponData directly, falling from one
 * field to the next. applyTermoPrefsToCoupon is asynchronous, so the tests store settings first
 * and then wait for the updated coupon through runTask. Only purchases are touched.
 */
#include "async_helpers.h"

#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_termo.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The built-in term, as the yard's sellers sign it.
const QString kTermoPrimeiroParagrafo =
    u"Declaro, sob minha inteira responsabilidade, que sou o legítimo proprietário dos materiais ora vendidos, que "
    u"sua procedência é lícita e que assumo integral responsabilidade civil e penal pela origem dos materiais "
    u"ofertados, nos termos do § 2º do art. 3º da Lei Estadual do Paraná nº 21.154/2022."_s;
const QString kTermoSegundoParagrafo =
    u"Estou ciente de que a prestação de declaração falsa poderá sujeitar-me às responsabilidades civis, penais e "
    u"administrativas cabíveis."_s;

}  // namespace

// The fields are filled from the weakest source upwards. For the person who brought the material
// the order is responsavelTrouxeNome, then the PIX beneficiary, then the counterparty, then the
// fixed fallback.
TEST(CouponTermo, WhoBroughtAndWhoReceived) {
    CouponData data;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Nao informado"_s);
    EXPECT_EQ(nomeQuemRecebeuCupom(data), u"Nao informado"_s);
    data.counterpartyValue = u" Cooperativa "_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Cooperativa"_s);
    data.pixBeneficiaryName = u"Ana"_s;
    data.pixCpfCnpj = u" 123 "_s;
    // A name of spaces counts as missing, so the beneficiary still wins here.
    data.responsavelTrouxeNome = u"  "_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Ana"_s);
    EXPECT_EQ(documentoQuemTrouxeCupom(data), u"123"_s);
    data.responsavelTrouxeNome = u"Bruno"_s;
    data.responsavelTrouxeCpfCnpj = u"456"_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Bruno"_s);
    EXPECT_EQ(documentoQuemTrouxeCupom(data), u"456"_s);
    // The receiver ignores the responsavel fields: Bruno brought the material, but Ana is still
    // the one paid.
    EXPECT_EQ(nomeQuemRecebeuCupom(data), u"Ana"_s);
    EXPECT_EQ(documentoQuemRecebeuCupom(data), u"123"_s);

    EXPECT_EQ(textoTermoResponsabilidadeEfetivo(u"  Meu termo  "_s), u"Meu termo"_s);
    // Spaces and line breaks alone do not make a custom term; the built-in one is used.
    EXPECT_EQ(textoTermoResponsabilidadeEfetivo(u" \n "_s), textoTermoResponsabilidadePadrao());
    // Two paragraphs with one empty line between them, nothing around.
    EXPECT_EQ(textoTermoResponsabilidadePadrao(), kTermoPrimeiroParagrafo + u"\n\n"_s + kTermoSegundoParagrafo);
}

TEST(CouponTermo, SettingsApplyToPurchasesOnly) {
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kPrintTermoResponsabilidadeKey, u"true"_s));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosCutBeforeTermoKey, u"TRUE"_s));
    CouponData purchase;
    // The operation is matched without regard to case or outer spaces, and "purchase" in a later
    // test counts as well.
    purchase.operation = u" Compra "_s;
    EXPECT_TRUE(cupomEhCompra(purchase));
    const CouponData applied = runTask(applyTermoPrefsToCoupon(purchase));
    EXPECT_TRUE(applied.printTermoResponsabilidade);
    EXPECT_TRUE(applied.escPosCutBeforeTermo);
    // No text configured: the default term.
    EXPECT_EQ(applied.termoResponsabilidadeTexto, textoTermoResponsabilidadePadrao());

    CouponData sale;
    sale.operation = u"venda"_s;
    sale.printTermoResponsabilidade = true;
    EXPECT_FALSE(cupomEhCompra(sale));
    // The sale comes back equal to its input, so a flag already set on it is neither confirmed nor
    // cleared.
    EXPECT_EQ(runTask(applyTermoPrefsToCoupon(sale)), sale);
}

// The setting overrules the flag on the record. This test stores nothing, so it relies on the
// switch being off at its start.
TEST(CouponTermo, SwitchedOffClearsTheRecordsFlag) {
    CouponData purchase;
    purchase.operation = u"purchase"_s;
    purchase.printTermoResponsabilidade = true;
    EXPECT_FALSE(runTask(applyTermoPrefsToCoupon(purchase)).printTermoResponsabilidade);
}

TEST(CouponTermo, AYardWithoutItsOwnTextGetsTheBuiltInWordingAndItsOwnTextStays) {
    runTask(CouponPreferences::setPrintTermoResponsabilidade(true));
    CouponData purchase;
    purchase.operation = u"Compra"_s;
    // Keeping the built-in text stores none.
    runTask(CouponPreferences::setTermoResponsabilidadeTexto(QString()));
    // An absent text becomes an empty string, so the checks below fail with a message and do not
    // read an empty optional.
    const QString builtIn = runTask(applyTermoPrefsToCoupon(purchase)).termoResponsabilidadeTexto.value_or(QString());
    EXPECT_TRUE(builtIn.startsWith(kTermoPrimeiroParagrafo)) << builtIn.toStdString();
    EXPECT_TRUE(builtIn.endsWith(kTermoSegundoParagrafo)) << builtIn.toStdString();

    // Only the outer spaces go; the line break inside the text is kept.
    runTask(CouponPreferences::setTermoResponsabilidadeTexto(u"  Declaro que o material e meu.\nAssino abaixo.  "_s));
    EXPECT_EQ(runTask(applyTermoPrefsToCoupon(purchase)).termoResponsabilidadeTexto,
              u"Declaro que o material e meu.\nAssino abaixo."_s);
}
