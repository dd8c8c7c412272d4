#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "core/utils/number_text.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/company_preferences_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

CompanyProfile fullCompanyProfile() {
    CompanyProfile p;
    p.corporateName = u"Reciclagem Sul Ltda"_s;
    p.tradeName = u"Sucata Sul"_s;
    p.cnpj = u"12ABC34501DE35"_s;
    p.cep = u"80010000"_s;
    p.street = u"Rua das Flores"_s;
    p.number = u"120"_s;
    p.complement = u"Galpão 2"_s;
    p.district = u"Centro"_s;
    p.city = u"Curitiba"_s;
    p.state = u"PR"_s;
    p.phone = u"4133334444"_s;
    p.email = u"contato@sucatasul.com.br"_s;
    p.mobile = u"41987654321"_s;
    p.whatsapp = u"41987654321"_s;
    p.inscricaoEstadual = u"123.456"_s;
    p.inscricaoMunicipal = u"789"_s;
    p.regimeTributario = u"Simples Nacional"_s;
    p.cnaePrincipal = u"3831-9/99"_s;
    return p;
}

CompanyHeaderFieldSet everyCompanyHeaderField() {
    return {allCompanyHeaderFields().begin(), allCompanyHeaderFields().end()};
}

void storeCouponStyleText(const QString &text) { SecureStore::instance().write(CompanyPreferences::kCouponStyleKey, text); }

}  // namespace

TEST(CompanyHeaderLinesTest, EveryFieldInItsFixedOrder) {
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(everyCompanyHeaderField(), fullCompanyProfile()),
              (QStringList{u"Reciclagem Sul Ltda"_s, u"Sucata Sul"_s, u"CNPJ: 12.ABC.345/01DE-35"_s, u"IE: 123.456"_s,
                           u"IM: 789"_s, u"Regime: Simples Nacional"_s, u"CNAE: 3831-9/99"_s,
                           u"Rua das Flores, 120 - Galpão 2"_s, u"Bairro: Centro"_s, u"Curitiba - PR"_s,
                           u"CEP: 80010-000"_s, u"Tel: (41) 3333-4444"_s, u"E-mail: contato@sucatasul.com.br"_s,
                           u"Cel: (41) 98765-4321"_s, u"WhatsApp: (41) 98765-4321"_s}));
}

TEST(CompanyHeaderLinesTest, PartialAddressesAndTheNameFallback) {
    const CompanyHeaderFieldSet address{CompanyHeaderField::streetNumber, CompanyHeaderField::cityState,
                                        CompanyHeaderField::postalCode};
    CompanyProfile p;
    p.number = u"120"_s;
    p.state = u"PR"_s;
    p.cep = u"8001000"_s;  // seven digits print bare
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(address, p),
              (QStringList{u", 120"_s, u"- PR"_s, u"CEP: 8001000"_s}));
    p.cep = u"80010-000"_s;
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(CompanyHeaderFieldSet{CompanyHeaderField::postalCode}, p),
              QStringList{u"CEP: 80010-000"_s});

    // Nothing selected, or every selected value empty: the name alone.
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(CompanyHeaderFieldSet{}, fullCompanyProfile()),
              QStringList{u"Sucata Sul"_s});
    CompanyProfile legalOnly;
    legalOnly.corporateName = u" Reciclagem Sul Ltda "_s;
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(CompanyHeaderFieldSet{CompanyHeaderField::email}, legalOnly),
              QStringList{u"Reciclagem Sul Ltda"_s});
}

TEST(CompanyHeaderLinesTest, PhoneAndPostalCodeForms) {
    struct Case {
        QString input;
        QString expected;
    };
    const Case phones[] = {
        {u""_s, u""_s},
        {u"4"_s, u"(4)"_s},
        {u"41"_s, u"(41)"_s},
        {u"4133"_s, u"(41) 33"_s},
        {u"4133334444"_s, u"(41) 3333-4444"_s},
        {u"(41) 98765-4321"_s, u"(41) 98765-4321"_s},
        {u"4133333"_s, u"(41) 33333-"_s},
        {u"419876543219"_s, u"(41) 98765-4321"_s},
    };
    for (const Case &c : phones) {
        EXPECT_EQ(CompanyPreferences::formatPhone(c.input), c.expected) << c.input;
    }
    EXPECT_EQ(CompanyPreferences::formatCep(u"80010-000"_s), u"80010-000"_s);
    EXPECT_EQ(CompanyPreferences::formatCep(u"8001000"_s), u"8001000"_s);
    EXPECT_EQ(digitsOnly(u"a1-2 3"_s), u"123"_s);
    // Only ASCII digits: a full-width or Arabic-Indic digit is not one.
    EXPECT_EQ(digitsOnly(u"1\uFF12\u0663-4"_s), u"14"_s);
}

TEST(CouponStyleStoreTest, StoredStylesAndTheirFallbacks) {
    EXPECT_EQ(CompanyPreferences::getCouponStyle(), CouponCompanyStyle{});  // nothing stored
    const CouponCompanyStyle defaults;
    EXPECT_EQ(defaults.alignment, CompanyHeaderAlignment::center);
    EXPECT_EQ(defaults.logoPlacement, CouponLogoPlacement::inlineLeft);

    struct Case {
        const char *name;
        QString stored;
        CouponCompanyStyle expected;
    };
    CouponCompanyStyle capitalWeight;
    capitalWeight.alignment = CompanyHeaderAlignment::left;
    CouponCompanyStyle full;
    full.alignment = CompanyHeaderAlignment::right;
    full.nameFontSize = 18;
    full.detailsWeight = CompanyFontWeightOption::medium;
    full.showLogo = false;
    full.logoPlacement = CouponLogoPlacement::topRight;
    full.logoPath = u"/tmp/logo.png"_s;
    const Case cases[] = {
        {"capitalised weight", uR"({"alignment":"left","nameWeight":"Bold"})"_s, capitalWeight},
        {"size as text", uR"({"alignment":"left","nameFontSize":"20"})"_s, CouponCompanyStyle{}},
        {"flag as text", uR"({"showLogo":"false"})"_s, CouponCompanyStyle{}},
        {"not JSON", u"{"_s, CouponCompanyStyle{}},
        {"round trip", QString::fromUtf8(QJsonDocument(full.toJson()).toJson()), full},
    };
    for (const Case &c : cases) {
        storeCouponStyleText(c.stored);
        // A new run reads the store again.
        AppScope::root().invalidate<company_state::CompanyProcessState>();
        EXPECT_EQ(CompanyPreferences::getCouponStyle(), c.expected) << c.name;
    }
}

TEST(CouponStyleStoreTest, HeaderFieldsArePerTenantAndTheStyleIsShared) {
    AuthPreferences::saveCodigoCliente(u"T1"_s);
    const CompanyHeaderFieldSet mine{CompanyHeaderField::tradeName, CompanyHeaderField::phone};
    CompanyPreferences::saveHeaderFields(mine);
    CouponCompanyStyle style;
    style.detailsUppercase = true;
    CompanyPreferences::saveCouponStyle(style);
    EXPECT_EQ(SecureStore::instance().read(u"company_header_fields__T1"_s), u"[\"tradeName\",\"phone\"]"_s);

    AuthPreferences::saveCodigoCliente(u"T2"_s);
    CompanyPreferences::invalidateAfterUnidadeSwitch();
    EXPECT_EQ(CompanyPreferences::getHeaderFields(), defaultCompanyHeaderFields());
    EXPECT_TRUE(CompanyPreferences::getCouponStyle().detailsUppercase);

    AuthPreferences::saveCodigoCliente(u"T1"_s);
    CompanyPreferences::invalidateAfterUnidadeSwitch();
    EXPECT_EQ(CompanyPreferences::getHeaderFields(), mine);
}

TEST(CouponStyleStoreTest, OneUnknownFieldNameRefusesTheWholeList) {
    SecureStore::instance().write(u"company_header_fields"_s, u"[\"tradeName\",\"fax\"]"_s);
    EXPECT_EQ(CompanyPreferences::getHeaderFields(), defaultCompanyHeaderFields());
    EXPECT_EQ(CompanyPreferences::headerFieldsNotifier().state(), defaultCompanyHeaderFields());
}

TEST(PdfReportCompanyHeaderTest, TheSwitchDefaultsOnAndReadsItsStoredWords) {
    EXPECT_TRUE(CompanyPreferences::getShowCompanyDataOnPdfReports());
    struct Case {
        QString stored;
        bool expected;
    };
    const Case cases[] = {{u"true"_s, true}, {u"1"_s, true},  {u"SiM"_s, true},  {u""_s, true},
                          {u"false"_s, false}, {u"no"_s, false}, {u"TRUE"_s, false}};
    for (const Case &c : cases) {
        SecureStore::instance().write(CompanyPreferences::kShowOnPdfReportsKey, c.stored);
        CompanyPreferences::invalidateAfterUnidadeSwitch();  // read again
        EXPECT_EQ(CompanyPreferences::getShowCompanyDataOnPdfReports(), c.expected) << c.stored;
    }
    CompanyPreferences::setShowCompanyDataOnPdfReports(true);
    EXPECT_EQ(SecureStore::instance().read(CompanyPreferences::kShowOnPdfReportsKey), u"true"_s);
    EXPECT_TRUE(CompanyPreferences::showCompanyOnPdfReportsNotifier().state());
}

TEST(PdfReportCompanyHeaderTest, TheBlockLinesAndTheirSizes) {
    const std::optional<PdfReportCompanyBlock> block = PdfReportCompanyHeader::bloco(fullCompanyProfile());
    ASSERT_TRUE(block);
    const QList<PdfReportHeaderLine> expected{
        {u"Sucata Sul"_s, 11.0, true},
        {u"Reciclagem Sul Ltda"_s, 8.0, false},
        {u"CNPJ: 12.ABC.345/01DE-35"_s, 8.0, false},
        {u"Rua das Flores, 120 · Centro · Curitiba/PR · CEP 80010-000"_s, 7.5, false},
        {u"Tel. (41) 3333-4444 · contato@sucatasul.com.br"_s, 7.5, false},
    };
    EXPECT_EQ(block->lines, expected);
}

TEST(PdfReportCompanyHeaderTest, PartialProfiles) {
    EXPECT_FALSE(PdfReportCompanyHeader::bloco(std::nullopt));

    CompanyProfile addressOnly;
    addressOnly.street = u"Rua das Flores"_s;
    EXPECT_FALSE(PdfReportCompanyHeader::bloco(addressOnly));  // neither names nor CNPJ

    CompanyProfile cnpjOnly;
    cnpjOnly.cnpj = u"11222333000181"_s;
    const auto cnpjBlock = PdfReportCompanyHeader::bloco(cnpjOnly);
    ASSERT_TRUE(cnpjBlock);
    EXPECT_EQ(cnpjBlock->lines, (QList<PdfReportHeaderLine>{{u"CNPJ: 11.222.333/0001-81"_s, 8.0, false}}));

    CompanyProfile sameNames;
    sameNames.corporateName = u"Sucata Sul"_s;
    sameNames.tradeName = u" Sucata Sul "_s;
    sameNames.number = u"120"_s;  // no street: not shown
    sameNames.city = u"Curitiba"_s;
    const auto named = PdfReportCompanyHeader::bloco(sameNames);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->lines, (QList<PdfReportHeaderLine>{{u"Sucata Sul"_s, 11.0, true}, {u"Curitiba"_s, 7.5, false}}));
}
