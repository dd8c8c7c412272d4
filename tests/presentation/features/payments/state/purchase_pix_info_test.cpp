/*
 * Covers the way from the service's JSON to a PixInfo and on to the question of whether it can be
 * paid. Saved payments and payee payloads are read into an account or a key, whose type label
 * comes from the service's word or, failing that, from how the key is written. Phones, agencies
 * and accounts pass through masks on the way. The last test takes finished infos and decides which
 * of them still lack a payment instrument.
 */
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

constexpr const char *kInfoUuid = "123e4567-e89b-12d3-a456-426614174000";

}  // namespace

TEST(PurchasePixInfoTest, WholeNumbersAreReadOnlyWhenTheyAreIntegers) {
    // Numbers and trimmed text both count when they hold an integer, so 12.0 and "  12 " give 12.
    // 12.5 is refused rather than rounded. NaN and 1e30 do not fit a qint64, and converting such a
    // double would be undefined behaviour, so the range has to be checked before the cast.
    const struct {
        QJsonValue value;
        std::optional<qint64> number;
    } cases[] = {
        {12, 12},
        {12.0, 12},
        {QStringLiteral("  12 "), 12},
        {12.5, std::nullopt},
        {std::nan(""), std::nullopt},
        {1e30, std::nullopt},
        {-1e30, std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        // In the failure message NaN prints as null, since JSON has no way to write it.
        EXPECT_EQ(pixMapWholeNumber(QJsonObject{{"id", c.value}}, QStringLiteral("id")), c.number)
            << QJsonDocument(QJsonObject{{"id", c.value}}).toJson().toStdString();
    }
    // A photo flag of NaN is no "1".
    EXPECT_FALSE(temFotoUsuarioPagamento(QJsonObject{{"tem_foto", std::nan("")}}));
}

TEST(PurchasePixInfoTest, ServiceWordsAndKeysGiveTheirLabels) {
    struct Case {
        std::optional<QString> word;
        QString key;
        QString label;
    };
    // Words are compared trimmed and without regard to case, and "mail" anywhere inside is enough
    // for e-mail. The phone and the CPF written here both have 11 digits, so the digit count alone
    // cannot tell them apart. 12345678000199 is taken for a CNPJ by its 14 digits although its
    // check digits do not hold (they would be 95). 123e4567 is only the first group of a random
    // key and decides nothing.
    const Case cases[] = {
        {QStringLiteral("  TeleFone "), QStringLiteral("x"), pix_type_label::celular},
        {QStringLiteral("PHONE"), QStringLiteral("x"), pix_type_label::celular},
        {QStringLiteral("meu_mail_pessoal"), QStringLiteral("x"), pix_type_label::email},
        {QStringLiteral("chave aleatoria"), QStringLiteral("x"), pix_type_label::aleatoria},
        {QStringLiteral("conta bancaria"), QStringLiteral("x"), pix_type_label::conta},
        // No type, or a word that names none: the key's written form decides.
        {std::nullopt, QString::fromLatin1(kInfoUuid), pix_type_label::aleatoria},
        {QStringLiteral("aleatória"), QString::fromLatin1(kInfoUuid), pix_type_label::aleatoria},
        {QString(), QStringLiteral("(11) 91234-5678"), pix_type_label::celular},
        {QString(), QStringLiteral("123.456.789-09"), pix_type_label::cpf},
        {QString(), QStringLiteral("ana@x.com"), pix_type_label::email},
        {QString(), QStringLiteral("12345678000199"), pix_type_label::cnpj},
        // Nothing tells: unknown, never a guessed phone.
        {QString(), QStringLiteral("abc-123"), pix_type_label::unknown},
        {QStringLiteral("outra coisa"), QStringLiteral("123e4567"), pix_type_label::unknown},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pixTypeLabelForKey(c.word, c.key), c.label) << c.word.value_or(QStringLiteral("<none>")).toStdString()
                                                              << " / " << c.key.toStdString();
    }
    // A missing word gives no label at all, which differs from the unknown label that
    // pixTypeLabelForKey ends with.
    EXPECT_EQ(mapPixTypeFromApi(std::nullopt), std::nullopt);
}

TEST(PurchasePixInfoTest, LabelsGoBackToServiceWords) {
    // Matching ignores case and outer blanks, so " EMAIL " is found. Labels outside the accepted
    // spellings, such as the accented "Chave aleatória" or the hyphenated "E-MAIL", take the
    // fallback telefone. Only the unknown label gives an empty word.
    const std::pair<QString, QString> cases[] = {
        {pix_type_label::celular, QStringLiteral("telefone")},
        {pix_type_label::aleatoria, QStringLiteral("aleatoria")},
        {QStringLiteral("Chave aleatória"), QStringLiteral("telefone")},
        {QStringLiteral("E-MAIL"), QStringLiteral("telefone")},
        {QStringLiteral(" EMAIL "), QStringLiteral("email")},
        {pix_type_label::conta, QStringLiteral("conta")},
        {pix_type_label::unknown, QString()},
    };
    for (const auto &[label, word] : cases) {
        EXPECT_EQ(purchaseMapPixTypeToApi(label), word) << label.toStdString();
    }
}

TEST(PurchasePixInfoTest, MasksFormatPartialAndFullInput) {
    // The three masks share one signature, so a plain function pointer per row is enough. Up to 10
    // digits a phone splits as 2+4+4, so 1191234 reads (11) 9123-4 for the moment; the eleventh
    // digit moves the split to 2+1+4+4. An agency breaks after its fourth digit, an account before
    // its last one, and a single digit has nothing to break.
    const std::tuple<QString (*)(const QString &), const char *, const char *> cases[] = {
        {applyPhoneMask, "", ""},
        {applyPhoneMask, "1", "(1"},
        {applyPhoneMask, "11", "(11"},
        {applyPhoneMask, "11912", "(11) 912"},
        {applyPhoneMask, "1191234", "(11) 9123-4"},
        {applyPhoneMask, "1133334444", "(11) 3333-4444"},
        {applyPhoneMask, "11912345678", "(11) 9 1234-5678"},
        {applyAgencyMask, "1234", "1234"},
        {applyAgencyMask, "12345", "1234-5"},
        {applyAccountMask, "1", "1"},
        {applyAccountMask, "123456", "12345-6"},
    };
    for (const auto &[mask, in, out] : cases) {
        EXPECT_EQ(mask(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    }
}

TEST(PurchasePixInfoTest, SavedMapsGiveAccountsKeysOrNothing) {
    // A PIX payment with complete bank data but no key: nothing.
    EXPECT_EQ(pixInfoFromSavedMap(obj(R"({"tipo_pagamento":"pix","banco_codigo":"1","agencia":"1","conta":"12"})")),
              std::nullopt);
    // An empty map yields no info rather than a blank one, so callers can tell that nothing was
    // saved.
    EXPECT_EQ(pixInfoFromSavedMap(QJsonObject{}), std::nullopt);

    // The kind BANCO is enough for an account even without agency and number, which then stay
    // unset. The id is text here and is still read as 7.
    const auto bank = pixInfoFromSavedMap(obj(R"({"tipo_pagamento":"BANCO","nome_pix":"Ana","id":"7"})"));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->type, pix_type_label::conta);
    // An account has no key of its own, so the key field repeats the type label.
    EXPECT_EQ(bank->key, pix_type_label::conta);
    EXPECT_EQ(bank->name, QStringLiteral("Ana"));
    EXPECT_EQ(bank->payeeId, 7);
    EXPECT_EQ(bank->agency, std::nullopt);
    EXPECT_EQ(bank->account, std::nullopt);

    // No payment kind: complete bank data makes an account, masked.
    const auto implied = pixInfoFromSavedMap(obj(R"({"banco_codigo":"341","agencia":"1234-5","conta":"98765 4"})"));
    ASSERT_TRUE(implied);
    EXPECT_EQ(implied->agency, QStringLiteral("1234-5"));
    // The blank in "98765 4" is dropped before masking: 987654 becomes 98765-4.
    EXPECT_EQ(implied->account, QStringLiteral("98765-4"));
    EXPECT_EQ(implied->name, pix_type_label::conta);  // no name key: the type

    // The stored type says telefone, but the key is plainly an e-mail address, and the key's form
    // wins.
    const auto mail = pixInfoFromSavedMap(obj(R"({"chave_pix":"ana@x.com","tipo_chave_pix":"telefone"})"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->type, pix_type_label::email);

    const auto phone = pixInfoFromSavedMap(obj(R"({"chave_pix":"11912345678","tipo_chave_pix":"celular"})"));
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->key, QStringLiteral("(11) 9 1234-5678"));
    const auto prefixed = pixInfoFromSavedMap(obj(R"({"chave_pix":"+5511912345678","tipo_chave_pix":"celular"})"));
    ASSERT_TRUE(prefixed);
    // With the country code the number has 13 digits, too many for the phone mask, so it stays as
    // stored.
    EXPECT_EQ(prefixed->key, QStringLiteral("+5511912345678"));
}

TEST(PurchasePixInfoTest, PayeeMapsPreferTheMainKeyThenTheMainAccountThenTheLists) {
    // An empty main key falls through to the main account.
    const auto account = pixInfoFromCreatedUserPayload(obj(
        R"({"id":5,"nome_completo":"JOAO SILVA","pix_principal":{"chave_pix":" "},
            "conta_principal":{"agencia":"0001","conta":"123","banco_nome":"Caixa"}})"));
    ASSERT_TRUE(account);
    // The main key holds a blank, not an empty string, so this also shows that keys are trimmed
    // before they count as present.
    EXPECT_EQ(account->type, pix_type_label::conta);
    EXPECT_EQ(account->bankName, QStringLiteral("Caixa"));
    EXPECT_EQ(account->payeeId, 5);

    // The list's entry marked principal wins; a "true" text is not a mark.
    const auto second = pixInfoFromCreatedUserPayload(obj(
        R"({"nome_completo":"ANA","pix":[{"id":1,"chave_pix":"a@x.com","principal":"true","usuario_id":9},
            {"id":2,"chave_pix":"12345678909","tipo_chave_pix":"cpf","principal":true,"usuario_id":9}]})"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixId, 2);
    EXPECT_EQ(second->type, pix_type_label::cpf);
    // The payload has no id of its own, so the payee's id comes from usuario_id of the chosen
    // entry.
    EXPECT_EQ(second->payeeId, 9);

    // An untyped random key in a list is a random key, not a phone.
    const auto random = pixInfoFromCreatedUserPayload(
        QJsonObject{{"nome_completo", "ANA"},
                    {"pix", QJsonArray{QJsonObject{{"id", 3}, {"chave_pix", QString::fromLatin1(kInfoUuid)}}}}});
    ASSERT_TRUE(random);
    EXPECT_EQ(random->type, pix_type_label::aleatoria);
    // The key is kept exactly as stored; no mask is applied to a random key.
    EXPECT_EQ(random->key, QString::fromLatin1(kInfoUuid));
}

TEST(PurchasePixInfoTest, CounterpartyNamesThatAreNotIdentified) {
    for (const char *name : {"", "  ", "Não Identificado", " NAO IDENTIFICADO "}) {
        // The literals hold UTF-8 bytes; read as Latin-1, the "ã" would turn into two characters
        // and the name would no longer match.
        EXPECT_TRUE(isUnknownCounterparty(QString::fromUtf8(name))) << name;
    }
    EXPECT_TRUE(isUnknownCounterparty(std::nullopt));
    EXPECT_FALSE(isUnknownCounterparty(QStringLiteral("Metal Sul")));
}

TEST(PurchasePixInfoTest, WhatLacksAPaymentInstrument) {
    // Agency and account default to unset, so a row that leaves them out differs from one with
    // empty text.
    const auto make = [](QString type, QString key, std::optional<QString> agency = std::nullopt,
                         std::optional<QString> account = std::nullopt) {
        PixInfo info;
        info.type = std::move(type);
        info.key = std::move(key);
        info.agency = std::move(agency);
        info.account = std::move(account);
        return info;
    };
    struct Case {
        PixInfo info;
        bool lacks;
        const char *what;
    };
    // The type decides what is needed. A combined payment needs nothing here, even with an empty
    // key. An account needs both agency and number, and its key, being only the label, does not
    // help. Other types need a key that is not blank, and a random key must also have the UUID
    // form, so 11912345678 does not do.
    const Case cases[] = {
        {make(pix_type_label::combined, QString()), false, "combined"},
        {make(pix_type_label::semChave, QString()), true, "no key defined"},
        {make(QString(), QStringLiteral("x")), true, "no type"},
        {make(pix_type_label::conta, pix_type_label::conta, QStringLiteral("1"), QStringLiteral("2")), false,
         "full account"},
        {make(pix_type_label::conta, pix_type_label::conta, QStringLiteral("1")), true, "agency only"},
        {make(pix_type_label::celular, QStringLiteral("  ")), true, "blank phone"},
        {make(pix_type_label::celular, QStringLiteral("(11) 9 1234-5678")), false, "phone"},
        // A random key needs the key itself, in its own form.
        {make(pix_type_label::aleatoria, QString()), true, "random without key"},
        {make(pix_type_label::aleatoria, QStringLiteral("11912345678")), true, "random not a UUID"},
        {make(pix_type_label::aleatoria, QString::fromLatin1(kInfoUuid)), false, "random UUID"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pixInfoLacksPaymentInstrument(c.info), c.lacks) << c.what;
    }
}
