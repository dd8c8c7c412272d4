#include "async_helpers.h"

#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_termo.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

TEST(CouponTermo, WhoBroughtAndWhoReceived) {
    CouponData data;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Nao informado"_s);
    EXPECT_EQ(nomeQuemRecebeuCupom(data), u"Nao informado"_s);
    data.counterpartyValue = u" Cooperativa "_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Cooperativa"_s);
    data.pixBeneficiaryName = u"Ana"_s;
    data.pixCpfCnpj = u" 123 "_s;
    data.responsavelTrouxeNome = u"  "_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Ana"_s);
    EXPECT_EQ(documentoQuemTrouxeCupom(data), u"123"_s);
    data.responsavelTrouxeNome = u"Bruno"_s;
    data.responsavelTrouxeCpfCnpj = u"456"_s;
    EXPECT_EQ(nomeQuemTrouxeCupom(data), u"Bruno"_s);
    EXPECT_EQ(documentoQuemTrouxeCupom(data), u"456"_s);
    EXPECT_EQ(nomeQuemRecebeuCupom(data), u"Ana"_s);
    EXPECT_EQ(documentoQuemRecebeuCupom(data), u"123"_s);

    EXPECT_EQ(textoTermoResponsabilidadeEfetivo(u"  Meu termo  "_s), u"Meu termo"_s);
    EXPECT_EQ(textoTermoResponsabilidadeEfetivo(u" \n "_s), textoTermoResponsabilidadePadrao());
    EXPECT_TRUE(textoTermoResponsabilidadePadrao().contains(u'\n'));
}

TEST(CouponTermo, SettingsApplyToPurchasesOnly) {
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kPrintTermoResponsabilidadeKey, u"true"_s));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosCutBeforeTermoKey, u"TRUE"_s));
    CouponData purchase;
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
    EXPECT_EQ(runTask(applyTermoPrefsToCoupon(sale)), sale);
}

TEST(CouponTermo, SwitchedOffClearsTheRecordsFlag) {
    CouponData purchase;
    purchase.operation = u"purchase"_s;
    purchase.printTermoResponsabilidade = true;
    EXPECT_FALSE(runTask(applyTermoPrefsToCoupon(purchase)).printTermoResponsabilidade);
}
