/*
 * Checks the rules for giving a payee a new PIX key, from opening the form to the record used
 * after saving. A rules object is built from the payee's document and an optional JSON object
 * whose "pix" array lists the keys already registered. From these two inputs it derives the
 * offered types, the default type, the prefilled field and the verdict on a typed key. Once a key
 * is saved, pixInfoAfterNewKey builds the purchase's destination from the old record and the new
 * key.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_payee_new_pix_key.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QJsonObject newKeyPayee(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(PurchasePayeeNewPixKeyTest, TypesOfferedAndDefaultFollowTheDocumentAndItsKeys) {
    // With no registered keys, the 11-digit document makes CPF the default and fills the field
    // with its mask kept. The mask goes only when sending: 123.456.789-09 becomes 12345678909.
    const PayeeNewPixKeyRules fresh(u"123.456.789-09"_s, newKeyPayee(R"({"pix": []})"));
    EXPECT_EQ(fresh.defaultType(), u"CPF"_s);
    EXPECT_EQ(fresh.keyFieldFor(u"CPF"_s), u"123.456.789-09"_s);
    EXPECT_EQ(fresh.offeredTypes(), (QStringList{u"Celular"_s, u"CPF"_s, u"E-mail"_s, u"Chave aleatoria"_s}));
    EXPECT_EQ(fresh.check(u"123.456.789-09"_s, u"CPF"_s), std::nullopt);
    EXPECT_EQ(fresh.keyToSend(u"123.456.789-09"_s, u"CPF"_s), u"12345678909"_s);

    // A CPF key already in the array takes CPF out of the offer, so the default moves on to
    // Celular.
    const PayeeNewPixKeyRules withCpfKey(
        u"12345678909"_s,
        newKeyPayee(R"({"pix": [{"chave_pix": "12345678909", "tipo_chave_pix": "CPF"},
                                {"chave_pix": "ana@x.com", "tipo_chave_pix": "email"}]})"));
    EXPECT_EQ(withCpfKey.defaultType(), u"Celular"_s);
    EXPECT_FALSE(withCpfKey.offeredTypes().contains(u"CPF"_s));
    EXPECT_EQ(withCpfKey.check(u"ANA@X.COM"_s, u"E-mail"_s),
              u"Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente."_s);

    const PayeeNewPixKeyRules company(u"11.222.333/0001-81"_s, std::nullopt);  // fetch failed: empty sets
    EXPECT_EQ(company.defaultType(), u"CNPJ"_s);
    EXPECT_EQ(company.keyFieldFor(u"CNPJ"_s), u"11.222.333/0001-81"_s);
}

TEST(PurchasePayeeNewPixKeyTest, SavingRefusesKeysThatAreNotThePayees) {
    const PayeeNewPixKeyRules person(u"12345678909"_s, std::nullopt);
    const PayeeNewPixKeyRules alnum(u"12.ABC.345/01DE-35"_s, std::nullopt);
    const PayeeNewPixKeyRules none(std::nullopt, std::nullopt);
    struct Case {
        const PayeeNewPixKeyRules *rules;
        QString key;
        QString type;
        std::optional<QString> error;
    };
    // An error of nullopt means the key is accepted. A document key has to equal the payee's own
    // document, so 529.982.247-25 is refused for 12345678909.
    const Case cases[] = {
        {&person, u"529.982.247-25"_s, u"CPF"_s, u"A chave deve ser o documento do cadastro"_s},
        {&person, u"11.222.333/0001-81"_s, u"CNPJ"_s, u"Cadastro sem CNPJ para usar chave por CNPJ"_s},
        {&none, u"123.456.789-09"_s, u"CPF"_s, u"Cadastro sem CPF para usar chave por CPF"_s},
        // The alphanumeric company number is its own key, letters included.
        {&alnum, u"12.ABC.345/01DE-35"_s, u"CNPJ"_s, std::nullopt},
        {&person, u"(11) 3456-7890"_s, u"Celular"_s, std::nullopt},
        {&person, u"Chave aleatoria"_s, u"Chave aleatoria"_s, u"Chave aleatória inválida (formato 8-4-4-4-12)"_s},
        {&person, u"123e4567-e89b-12d3-a456-426614174000"_s, u"Chave aleatoria"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rules->check(c.key, c.type), c.error) << c.key.toStdString();
    }
}

TEST(PurchasePayeeNewPixKeyTest, TheSavedKeyBecomesThePurchasesDestination) {
    PixInfo payee;
    payee.payeeId = 9;
    payee.pixId = 4;
    payee.name = u"Ana"_s;
    payee.type = u"E-mail"_s;
    payee.key = u"old@x.com"_s;
    payee.phone = u"11987654321"_s;
    payee.hasPhoto = true;
    // The payee and the name carry over, but pixId and hasPhoto described the old key and are
    // cleared. Eleven digits get the mobile mask, while the ten digits further down stay bare.
    const PixInfo phone11 = pixInfoAfterNewKey(payee, u"11987654321"_s, u"Celular"_s);
    EXPECT_EQ(phone11.key, u"(11) 9 8765-4321"_s);
    EXPECT_EQ(phone11.payeeId, 9);
    EXPECT_EQ(phone11.name, u"Ana"_s);
    EXPECT_FALSE(phone11.pixId);
    EXPECT_FALSE(phone11.hasPhoto);
    EXPECT_EQ(pixInfoAfterNewKey(payee, u"1134567890"_s, u"Celular"_s).key, u"1134567890"_s);

    const QString warning = payeeNewPixKeyWarning(u"Ana"_s);
    EXPECT_TRUE(warning.contains(u"pertence a \"Ana\".\n\nCaso não seja o mesmo nome, use o botão \"Buscar\""_s));
}
