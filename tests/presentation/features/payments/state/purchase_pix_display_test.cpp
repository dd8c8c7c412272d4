/*
 * Pins down the text rules for PIX keys: how a key is shown, masked while typed, checked, reduced
 * to a lookup form and named to the service. The functions are called directly with a key and the
 * label of its type, with no screen or service involved. The same key can therefore have several
 * forms, such as 123.456.789-09 on display and 12345678909 for a lookup.
 */
#include "presentation/features/payments/state/purchase_pix_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(PurchasePixDisplayTest, KeysShowInTheirTypesDisplayForm) {
    struct Case {
        QString key;
        QString type;
        QString expected;
    };
    // A mask is applied when the length fits the type, and otherwise the trimmed text is kept. For
    // Celular, 11 digits split as 2+1+4+4 and 10 digits as 2+4+4; a CPF of 10 digits stays as it
    // is. A CNPJ counts letters too, so 12abc34501de35 has its 14 characters and comes out in
    // upper case.
    const Case cases[] = {
        {u"  +55 (11) 98765-4321 "_s, u"Celular"_s, u"+55 (11) 98765-4321"_s},  // 13 digits: as typed
        {u"11987654321"_s, u"Celular"_s, u"(11) 9 8765-4321"_s},
        {u"1134567890"_s, u"Celular"_s, u"(11) 3456-7890"_s},
        {u"123.456.789-09"_s, u"CPF"_s, u"123.456.789-09"_s},
        {u"12345678909"_s, u"CPF"_s, u"123.456.789-09"_s},
        {u"1234567890"_s, u"CPF"_s, u"1234567890"_s},
        {u"11.222.333/0001-81"_s, u"CNPJ"_s, u"11.222.333/0001-81"_s},
        {u"11222333000181"_s, u"CNPJ"_s, u"11.222.333/0001-81"_s},
        {u"12abc34501de35"_s, u"CNPJ"_s, u"12.ABC.345/01DE-35"_s},
        {u"123"_s, u"CNPJ"_s, u"123"_s},
        {u" Ana@X.com "_s, u"E-mail"_s, u"Ana@X.com"_s},
        {u"11987654321"_s, u"celular"_s, u"11987654321"_s},  // labels are exact
        {u"   "_s, u"CPF"_s, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatPixKeyForDisplay(c.key, c.type), c.expected) << c.key.toStdString() << " " << c.type.toStdString();
    }
}

TEST(PurchasePixDisplayTest, CpfMaskGrowsWhileTyping) {
    // A separator appears only once a character follows it: 123 has no trailing dot, while 1234
    // becomes 123.4.
    EXPECT_EQ(applyCpfMask(u"123"_s), u"123"_s);
    EXPECT_EQ(applyCpfMask(u"1234"_s), u"123.4"_s);
    EXPECT_EQ(applyCpfMask(u"1234567"_s), u"123.456.7"_s);
    EXPECT_EQ(applyCpfMask(u"1234567890"_s), u"123.456.789-0"_s);
    EXPECT_EQ(applyCpfMask(u"12345678909"_s), u"123.456.789-09"_s);
}

TEST(PurchasePixDisplayTest, PhonesAndServiceWords) {
    EXPECT_EQ(formatPhoneForDisplay(std::nullopt), QString());
    EXPECT_EQ(formatPhoneForDisplay(u"  "_s), QString());
    // Nine digits lack the area code, so no phone mask fits and the text is returned unchanged.
    EXPECT_EQ(formatPhoneForDisplay(u"987654321"_s), u"987654321"_s);
    EXPECT_EQ(formatPhoneForDisplay(u"(11)98765-4321"_s), u"(11) 9 8765-4321"_s);

    EXPECT_EQ(mapShellPixKeyTypeToApi(u"Celular"_s), u"telefone"_s);
    EXPECT_EQ(mapShellPixKeyTypeToApi(u"CPF"_s), u"cpf"_s);
    EXPECT_EQ(mapShellPixKeyTypeToApi(u"CNPJ"_s), u"cnpj"_s);
    EXPECT_EQ(mapShellPixKeyTypeToApi(u"E-mail"_s), u"email"_s);
    EXPECT_EQ(mapShellPixKeyTypeToApi(u"Chave aleatoria"_s), u"aleatoria"_s);
    EXPECT_EQ(mapShellPixKeyTypeToApi(u"Conta bancaria"_s), u"conta"_s);
    // The label is matched without trimming or case folding, so " cpf " is unrecognised and takes
    // the fallback word.
    EXPECT_EQ(mapShellPixKeyTypeToApi(u" cpf "_s), u"telefone"_s);
}

TEST(PurchasePixDisplayTest, QrNeedsAKeyANameAndATypeWithACode) {
    PixInfo info;
    info.name = u"Ana"_s;
    info.type = u"E-mail"_s;
    info.key = u"ana@x.com"_s;
    // The complete info passes first; the copies below then change one field at a time, so a
    // refusal can be put down to that field.
    EXPECT_TRUE(canRenderPixQr(info));
    PixInfo noName = info;
    noName.name = u"  "_s;
    EXPECT_FALSE(canRenderPixQr(noName));
    PixInfo noKey = info;
    noKey.key = QString();
    EXPECT_FALSE(canRenderPixQr(noKey));
    for (const QString &type : {u"Chave aleatoria"_s, u"Conta bancaria"_s}) {
        PixInfo t = info;
        t.type = type;
        EXPECT_FALSE(canRenderPixQr(t)) << type.toStdString();
    }
    EXPECT_EQ(pixQrAmount(false, 12.5), 12.5);
    EXPECT_EQ(pixQrAmount(true, 12.5), std::nullopt);
    EXPECT_EQ(pixQrAmount(false, 0), std::nullopt);
    // NaN compares false with any number, so a test such as amount <= 0 would let it through; it
    // needs handling of its own.
    EXPECT_EQ(pixQrAmount(false, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(PurchasePixDisplayTest, KeyRulesAndLookupForms) {
    struct Case {
        QString key;
        QString type;
        std::optional<QString> error;
    };
    // The phone that fails has 9 digits and the CPF has 10. The CNPJ ending in 80 has the full 14
    // characters but wrong check digits (81 is right), so length alone does not pass. A bank
    // account needs no key.
    const Case cases[] = {
        {QString(), u"Celular"_s, u"Informe a chave PIX"_s},
        {u"(11) 9876-543"_s, u"Celular"_s, u"Celular deve ter DDD + número (10 ou 11 dígitos)"_s},
        {u"(11) 3456-7890"_s, u"Celular"_s, std::nullopt},
        {u"123.456.789-0"_s, u"CPF"_s, u"CPF deve ter 11 dígitos"_s},
        {u"123.456.789-09"_s, u"CPF"_s, std::nullopt},
        {u"11.222.333/0001-80"_s, u"CNPJ"_s, u"CNPJ deve ter 14 caracteres válidos"_s},
        {u"12.ABC.345/01DE-35"_s, u"CNPJ"_s, std::nullopt},
        {u"ana@x"_s, u"E-mail"_s, u"E-mail inválido"_s},
        {u"ana@x.com"_s, u"E-mail"_s, std::nullopt},
        // A random key is the real key; its label is never a key.
        {u"Chave aleatoria"_s, u"Chave aleatoria"_s, u"Chave aleatória inválida (formato 8-4-4-4-12)"_s},
        {u"123e4567-e89b-12d3-a456-426614174000"_s, u"Chave aleatoria"_s, std::nullopt},
        {QString(), u"Conta bancaria"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(validatePixKey(c.key, c.type), c.error) << c.key.toStdString() << " " << c.type.toStdString();
    }

    EXPECT_EQ(normalizePixKeyForType(u" (11) 9 8765-4321 "_s, u"Celular"_s), u"11987654321"_s);
    EXPECT_EQ(normalizePixKeyForType(u"123.456.789-09"_s, u"CPF"_s), u"12345678909"_s);
    // The lookup form of an e-mail is lower case, unlike its display form, which keeps the case as
    // typed.
    EXPECT_EQ(normalizePixKeyForType(u" Ana@X.COM"_s, u"E-mail"_s), u"ana@x.com"_s);
    // Two companies that differ only in the letters never share a lookup form.
    EXPECT_EQ(normalizePixKeyForType(u"12.abc.345/01de-35"_s, u"CNPJ"_s), u"12ABC34501DE35"_s);
    EXPECT_NE(normalizePixKeyForType(u"12.ABC.345/01DE-35"_s, u"CNPJ"_s),
              normalizePixKeyForType(u"12.XYZ.345/01DE-35"_s, u"CNPJ"_s));

    const PixKeyConfig cpf = pixKeyConfig(u"CPF"_s);
    // The limit counts digits without separators, so it is shorter than the 14-character hint.
    EXPECT_EQ(cpf.maxLength, 11);
    EXPECT_EQ(cpf.hint, u"123.456.789-00"_s);
    EXPECT_TRUE(pixKeyConfig(u"CNPJ"_s).lettersAllowed);
    EXPECT_EQ(pixKeyConfig(u"outra"_s).keyboard, PixKeyboard::email);
    // An unknown label has no mask function, so the pointer must be tested before it is called.
    EXPECT_EQ(pixKeyConfig(u"outra"_s).mask, nullptr);
}
