// The issuer form: what it reads from the service's issuer and the body of
// its save.
#include "presentation/features/fiscal/state/fiscal_emitente_form.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

// A number and its text are read alike, for both choices. A key that is absent, null or not a
// number leaves crt at 1 and ambiente_padrao at 2, so the form has a valid choice even for an
// empty issuer.
TEST(FiscalEmitenteForm, ReadsTheChoicesFromTheirTextAndFallsBackToTheDefaults) {
    struct Case {
        QJsonObject issuer;
        int crt;
        int ambiente;
    };
    const Case cases[] = {
        {QJsonObject{{"crt", "3"}, {"ambiente_padrao", 1}}, 3, 1},
        {QJsonObject{{"crt", 2}, {"ambiente_padrao", "2"}}, 2, 2},
        {QJsonObject{}, 1, 2},
        {QJsonObject{{"crt", QJsonValue()}, {"ambiente_padrao", "x"}}, 1, 2},
    };
    for (const Case &c : cases) {
        const FiscalEmitenteForm form = FiscalEmitenteForm::fromIssuer(c.issuer);
        EXPECT_EQ(form.crt, c.crt);
        EXPECT_EQ(form.ambientePadrao, c.ambiente);
    }
}

// Numbers become the text a user would type: 120 stays "120" without decimals, and 17.5 opens as
// "17,5" with the decimal comma.
TEST(FiscalEmitenteForm, FillsTextsFromValuesOfAnyKind) {
    const FiscalEmitenteForm form = FiscalEmitenteForm::fromIssuer(QJsonObject{
        {"cnpj", "12.345.678/0001-99"}, {"numero", 120}, {"aliquota_interna_icms", 17.5}, {"ie", QJsonValue()}});
    EXPECT_EQ(form.text(u"cnpj"_s), u"12.345.678/0001-99"_s);
    EXPECT_EQ(form.text(u"numero"_s), u"120"_s);
    EXPECT_EQ(form.text(u"aliquota_interna_icms"_s), u"17,5"_s);
    // A null value and a key that is not there both read as an empty text, so text() needs no
    // check for the key first.
    EXPECT_EQ(form.text(u"ie"_s), QString());
    EXPECT_EQ(form.text(u"email"_s), QString());
}

TEST(FiscalEmitenteForm, AnEmptyFormSendsBlanksTheDefaultsAndSeriesOne) {
    const QJsonObject body = FiscalEmitenteForm::fromIssuer({}).body();
    // The whole object is compared, so a key added to the body or dropped from it fails here too.
    // The blank rate goes out as null, while the other blank texts go out as empty strings.
    QJsonObject expected{{"crt", 1}, {"ambiente_padrao", 2}, {"serie_padrao", 1},
                         {"aliquota_interna_icms", QJsonValue()}};
    for (const char *key : {"cnpj", "razao_social", "nome_fantasia", "ie", "im", "logradouro", "numero", "bairro",
                            "municipio", "uf", "cep", "codigo_municipio", "email"}) {
        expected.insert(QString::fromLatin1(key), u""_s);
    }
    EXPECT_EQ(body, expected);
}

TEST(FiscalEmitenteForm, ARateThatDoesNotReadRefusesTheForm) {
    FiscalEmitenteForm form;
    // One text for each reason to refuse: letters, a percent sign, a negative, more than 100, an
    // exponent and a fifth decimal.
    for (const QString &typed : {u"abc"_s, u"18%"_s, u"-5"_s, u"100,5"_s, u"1e3"_s, u"12,34567"_s}) {
        // The insert replaces the text of the case before, so one form serves them all.
        form.texts.insert(u"aliquota_interna_icms"_s, typed);
        EXPECT_TRUE(form.rateRefused()) << typed.toStdString();
    }
}

TEST(FiscalEmitenteForm, SendsTrimmedTextsAndTheRateAsANumberOrNull) {
    FiscalEmitenteForm form;
    form.texts.insert(u"razao_social"_s, u"  Sucata Norte Ltda "_s);
    form.crt = 3;
    form.ambientePadrao = 1;
    struct Case {
        QString typed;
        QJsonValue sent;
    };
    // Two spaces count as no rate: the form is not refused and null is sent, not 0. Comma and
    // point both mark the decimals, so "17,5" and "18.5" go out as 17.5 and 18.5.
    const Case cases[] = {{u"17,5"_s, 17.5}, {u"  "_s, QJsonValue()}, {u"18"_s, 18.0}, {u"18.5"_s, 18.5}};
    for (const Case &c : cases) {
        form.texts.insert(u"aliquota_interna_icms"_s, c.typed);
        EXPECT_FALSE(form.rateRefused()) << c.typed.toStdString();
        const QJsonObject body = form.body();
        EXPECT_EQ(body.value(u"aliquota_interna_icms"_s), c.sent) << c.typed.toStdString();
        EXPECT_EQ(body.value(u"razao_social"_s), u"Sucata Norte Ltda"_s);
        EXPECT_EQ(body.value(u"crt"_s), 3);
        EXPECT_EQ(body.value(u"ambiente_padrao"_s), 1);
    }
}
