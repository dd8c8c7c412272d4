#include "domain/entities/company_profile.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(CompanyProfileTest, SnapshotFormReadsAnyTypeAndTheOldFooterKey) {
    const CompanyProfile profile = CompanyProfile::fromJson(QJsonObject{
        {u"tradeName"_s, u" Sucata Sul "_s},
        {u"number"_s, 120},
        {u"city"_s, QJsonValue::Null},
        {u"cupom_mensagem_rodape"_s, u"Volte sempre"_s},
    });
    EXPECT_EQ(profile.tradeName, u" Sucata Sul "_s);  // nothing is trimmed
    EXPECT_EQ(profile.number, u"120"_s);
    EXPECT_EQ(profile.city, u""_s);
    EXPECT_EQ(profile.cupomMensagemRodape, u"Volte sempre"_s);
    EXPECT_EQ(CompanyProfile::fromJson(profile.toJson()), profile);
    EXPECT_EQ(profile.toJson().size(), 20);

    const CompanyProfile both = CompanyProfile::fromJson(
        QJsonObject{{u"cupomMensagemRodape"_s, u"novo"_s}, {u"cupom_mensagem_rodape"_s, u"velho"_s}});
    EXPECT_EQ(both.cupomMensagemRodape, u"novo"_s);
}

TEST(CompanyProfileTest, DisplayNameAndWhatCountsAsData) {
    CompanyProfile p;
    EXPECT_FALSE(p.hasAnyData());
    p.city = u"Curitiba"_s;
    p.cep = u"80010000"_s;
    p.usuarioLogin = u"ana"_s;
    EXPECT_FALSE(p.hasAnyData());  // address details and the login alone are no company
    p.corporateName = u" Reciclagem Sul "_s;
    EXPECT_TRUE(p.hasAnyData());
    EXPECT_EQ(p.displayCompanyName(), u"Reciclagem Sul"_s);
    p.tradeName = u"  "_s;
    EXPECT_EQ(p.displayCompanyName(), u"Reciclagem Sul"_s);
    p.tradeName = u"Sucata Sul"_s;
    EXPECT_EQ(p.displayCompanyName(), u"Sucata Sul"_s);
}
