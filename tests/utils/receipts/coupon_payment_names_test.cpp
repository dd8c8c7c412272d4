/*
 * Checks how free-text payment methods become fixed labels, and how the kind of a PIX key is
 * worked out from its stored type, its text and the payee's document. Both are table tests, in
 * which each row is independent of the others. The kind found this way also decides whether a key
 * can have a QR code, which the last checks cover.
 */
#include "utils/receipts/coupon_payment_names.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(CouponPaymentNames, MethodsNormaliseAndCombine) {
    // Case and accents are ignored, and the more specific word wins: "Cartão de crédito" is
    // CREDITO, and only a bare "Cartão" is CARTAO. An unknown method is kept, trimmed and in upper
    // case.
    const std::vector<std::pair<QString, QString>> rows = {
        {u"  "_s, QString()},
        {u"Pix"_s, u"PIX"_s},
        {u"Cartão de crédito"_s, u"CREDITO"_s},
        {u"Cartão"_s, u"CARTAO"_s},
        {u"Espécie"_s, u"DINHEIRO"_s},
        {u"cash"_s, u"DINHEIRO"_s},
        {u"ted"_s, u"TRANSFERENCIA"_s},
        {u"Banco"_s, u"TRANSFERENCIA"_s},
        {u"débito"_s, u"DEBITO"_s},
        {u"boleto bancário"_s, u"BOLETO"_s},
        {u"cheque"_s, u"CHEQUE"_s},
        {u" Vale "_s, u"VALE"_s},
    };
    for (const auto &[text, label] : rows) {
        EXPECT_EQ(normalizeFormaPagamentoLabel(text), label) << text.toStdString();
    }
    // Duplicates are removed after normalising, so "pix" and "PIX" count once; missing and blank
    // entries are skipped, and the order of first appearance is kept.
    EXPECT_EQ(combineFormasPagamentoLabels({u"pix"_s, u"PIX"_s, u"dinheiro"_s, std::nullopt, u" "_s}),
              u"PIX + DINHEIRO"_s);
    EXPECT_EQ(combineFormasPagamentoLabels({}), QString());
}

TEST(CouponPaymentNames, KeyKinds) {
    struct Row {
        QString type;
        QString key;
        std::optional<QString> document;
        QString kind;
    };
    // An empty kind means the key could not be told, as with 12 digits, or with 13 digits that
    // don't start with 55. For 52998224725 the matching document gives cpf, while a different one
    // leaves the third digit, 9, to say telefone.
    const std::vector<Row> rows = {
        // The stored type decides.
        {u"Chave aleatoria"_s, u"12345678909"_s, {}, u"aleatoria"_s},
        {u"Conta bancaria"_s, QString(), {}, u"conta"_s},
        {u"banco do brasil"_s, u"x"_s, {}, u"conta"_s},
        {u"CPF"_s, u"11987654321"_s, {}, u"cpf"_s},
        {u"Celular"_s, u"12345678909"_s, {}, u"telefone"_s},
        {u"E-mail"_s, u"x"_s, {}, u"email"_s},
        {u"cnpj"_s, u""_s, {}, u"cnpj"_s},
        // A type naming no kind leaves the key to tell.
        {u"chave"_s, u"1133334444"_s, {}, u"telefone"_s},
        {QString(), u"123456789012"_s, {}, QString()},
        {QString(), u"ana@x.com"_s, {}, u"email"_s},
        {QString(), u"11.222.333/0001-81"_s, {}, u"cnpj"_s},
        {QString(), u"123e4567-e89b-12d3-a456-426614174000"_s, {}, u"aleatoria"_s},
        // Eleven digits: the written form first...
        {QString(), u"123.456.789-09"_s, {}, u"cpf"_s},
        {QString(), u"987.654.321-00"_s, {}, u"cpf"_s},
        {QString(), u"(11) 91234-5678"_s, {}, u"telefone"_s},
        {QString(), u"11 2345-67890"_s, {}, u"telefone"_s},
        {QString(), u"11 91234 5678"_s, {}, u"telefone"_s},
        {QString(), u"+11912345678"_s, {}, u"telefone"_s},
        // ...then the payee's registered CPF, then the third digit.
        {QString(), u"52998224725"_s, u"529.982.247-25"_s, u"cpf"_s},
        {QString(), u"52998224725"_s, u"11144477735"_s, u"telefone"_s},
        {QString(), u"12345678909"_s, {}, u"cpf"_s},
        // Phones with the country code.
        {QString(), u"+55 11 91234-5678"_s, {}, u"telefone"_s},
        {QString(), u"5511912345678"_s, {}, u"telefone"_s},
        {QString(), u"4411912345678"_s, {}, QString()},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(resolvePixKeyKind(row.type, row.key, row.document), row.kind)
            << row.type.toStdString() << " / " << row.key.toStdString();
    }
    EXPECT_EQ(resolvePixKeyTypeForCoupon(std::nullopt, u"1133334444"_s), u"telefone"_s);
    // Random keys and bank accounts are the kinds without a QR code.
    EXPECT_TRUE(isPixKeyTypeWithoutQr(u"Chave aleatoria"_s));
    EXPECT_TRUE(isPixKeyTypeWithoutQr(u"Conta bancaria"_s));
    EXPECT_FALSE(isPixKeyTypeWithoutQr(u"CPF"_s, u"12345678909"_s));
    // With neither type nor key the kind is unknown, which doesn't count as a kind without a QR
    // code.
    EXPECT_FALSE(isPixKeyTypeWithoutQr(std::nullopt));
}
