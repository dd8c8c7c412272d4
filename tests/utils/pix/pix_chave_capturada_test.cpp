/*
 * Checks the path of a captured PIX key: its type is inferred from its shape, key and type are
 * resolved together, and the resolved pair is either refused with a message or let through.
 * Separate tests cover the e-mail rule and the texts shown for keys, type labels and the
 * countdown. Inference and resolution also take the payee's document, because 11 digits can be a
 * CPF or a mobile number.
 */
#include "utils/pix/pix_chave_capturada.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(PixChaveCapturadaTest, AKeySentWithoutATypeIsTypedByItsShape) {
    struct Case {
        QString key;
        QString documento;
        QString expected;
    };
    // The document is compared by digits, so 529.982.247-25 matches 52998224725 and is a CPF. A
    // leading plus outranks that match: +11987654321 stays a phone even when the document has the
    // same digits. A blank key, or a number of a length no other type has, such as 15 digits, ends
    // as aleatoria.
    const QList<Case> cases = {
        {u"  "_s, {}, u"aleatoria"_s},
        {u"Ana@Exemplo.com"_s, {}, u"email"_s},
        {u"(11) 98765-4321"_s, {}, u"telefone"_s},
        {u"+11987654321"_s, u"11987654321"_s, u"telefone"_s},
        {u"529.982.247-25"_s, u"52998224725"_s, u"cpf"_s},
        // A bare mobile number is a phone unless it is the payee's own CPF.
        {u"11987654321"_s, u"52998224725"_s, u"telefone"_s},
        {u"11987654321"_s, {}, u"telefone"_s},
        {u"11.222.333/0001-81"_s, {}, u"cnpj"_s},
        {u"12.ABC.345/01DE-35"_s, {}, u"cnpj"_s},
        {u"5511987654321"_s, {}, u"telefone"_s},
        // A landline with its country code, as the receipt's rule reads it.
        {u"551187654321"_s, {}, u"telefone"_s},
        {u"+55 11 8765-4321"_s, {}, u"telefone"_s},
        {u"1133334444"_s, {}, u"telefone"_s},
        {u"123e4567-e89b-12d3-a456-426614174000"_s, {}, u"aleatoria"_s},
        {u"123456789012345"_s, {}, u"aleatoria"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(inferirTipoChavePix(c.key, c.documento), c.expected) << c.key.toStdString();
    }
}

TEST(PixChaveCapturadaTest, CpfAndCnpjKeysAreTheRegisteredDocumentAndKeepTheirLetters) {
    struct Case {
        QString documento;
        QString tipo;
        QString valor;
        PixChaveResolvida expected;
    };
    // For CPF and CNPJ the registered document replaces the typed value, so 99999999999 gives way
    // to 52998224725; with no document the typed value is used without its punctuation. Other keys
    // are only trimmed, so the phone keeps its brackets and hyphen. An empty type is inferred, and
    // an unknown one passes through in lower case.
    const QList<Case> cases = {
        {u"529.982.247-25"_s, u" CPF "_s, u"99999999999"_s, {u"52998224725"_s, u"cpf"_s}},
        {{}, u"cpf"_s, u" 123.456.789-09 "_s, {u"12345678909"_s, u"cpf"_s}},
        {u"12.ABC.345/01DE-35"_s, u"cnpj"_s, u"11222333000181"_s, {u"12ABC34501DE35"_s, u"cnpj"_s}},
        {{}, {}, u"12.ABC.345/01DE-35"_s, {u"12ABC34501DE35"_s, u"cnpj"_s}},
        {u"52998224725"_s, {}, u" (11) 98765-4321 "_s, {u"(11) 98765-4321"_s, u"telefone"_s}},
        {{}, u"Email"_s, u" a@b.com "_s, {u"a@b.com"_s, u"email"_s}},
        {{}, u"PIX_OUTRO"_s, u"x"_s, {u"x"_s, u"pix_outro"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolverChavePixCapturada(c.documento, c.tipo, c.valor), c.expected) << c.valor.toStdString();
    }
}

TEST(PixChaveCapturadaTest, KeysThatCannotBeKeysAreRefusedWithTheirMessage) {
    struct Case {
        PixChaveResolvida chave;
        // nullopt means the key is accepted.
        std::optional<QString> refusal;
    };
    // The third row is a UUID whose last group has 11 digits instead of 12. The fourth is complete
    // and in upper case, so letter case is no ground for refusal.
    const QList<Case> cases = {
        {{u"abc"_s, u"aleatoria"_s}, pix_chave_texts::aleatoriaInvalida},
        {{u"Chave aleatória"_s, u"aleatoria"_s}, pix_chave_texts::aleatoriaInvalida},
        {{u"123e4567-e89b-12d3-a456-42661417400"_s, u"aleatoria"_s}, pix_chave_texts::aleatoriaInvalida},
        {{u"123E4567-E89B-12D3-A456-426614174000"_s, u"aleatoria"_s}, std::nullopt},
        {{u"antonio.lima@"_s, u"email"_s}, pix_chave_texts::emailInvalido},
        {{u"antonio.lima@exemplo.com"_s, u"email"_s}, std::nullopt},
        {{u"(11) 98765-4321"_s, u"telefone"_s}, std::nullopt},
        {{u"52998224725"_s, u"cpf"_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(recusaChavePixResolvida(c.chave), c.refusal) << c.chave.chave.toStdString();
    }
    EXPECT_TRUE(pix_chave_texts::aleatoriaInvalida.startsWith(u"Chave aleatória PIX inválida: "_s));
}

TEST(PixChaveCapturadaTest, AnEmailKeyHasALocalPartOneAtAndADomainWithADot) {
    // Outer spaces are tolerated but an inner one is not. The domain's dot needs text on both
    // sides, which is why @.com and a trailing dot both fail.
    const struct {
        QString key;
        bool valid;
    } cases[] = {
        {u"ana@x.com"_s, true},
        {u" antonio.lima@exemplo.com.br "_s, true},
        {u"a@b.c"_s, true},
        {u"antonio.lima@"_s, false},
        {u"@exemplo.com"_s, false},
        {u"ana@exemplo"_s, false},
        {u"ana@.com"_s, false},
        {u"ana@exemplo.com."_s, false},
        {u"ana@@exemplo.com"_s, false},
        {u"ana@x@exemplo.com"_s, false},
        {u"ana maria@exemplo.com"_s, false},
        {u"ana.exemplo.com"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isChavePixEmail(c.key), c.valid) << c.key.toStdString();
    }
}

TEST(PixChaveCapturadaTest, KeysLabelsAndTheCountdownAreShownInTheirForms) {
    EXPECT_EQ(formatarChaveExibicao(u"11987654321"_s, u"telefone"_s), u"(11) 98765-4321"_s);
    EXPECT_EQ(formatarChaveExibicao(u"1133334444"_s, u"Telefone"_s), u"(11) 3333-4444"_s);
    // The type, not the shape, picks the format: the digits shown as a phone above stay bare when
    // typed as cpf.
    EXPECT_EQ(formatarChaveExibicao(u"11987654321"_s, u"cpf"_s), u"11987654321"_s);
    EXPECT_EQ(rotuloTipoChavePix(u"ALEATORIA"_s), u"Aleatória"_s);
    // An unknown type is its own label.
    EXPECT_EQ(rotuloTipoChavePix(u"outro"_s), u"outro"_s);
    EXPECT_EQ(formatarContagemPix(300), u"5:00"_s);
    // 65 seconds are 1 minute and 5 seconds, with the seconds padded to two digits.
    EXPECT_EQ(formatarContagemPix(65), u"1:05"_s);
    EXPECT_EQ(formatarContagemPix(9), u"0:09"_s);
    // The countdown is held between 0 and 300 seconds, so 900 shows as 5:00 and a negative rest as
    // 0:00.
    EXPECT_EQ(formatarContagemPix(900), u"5:00"_s);
    EXPECT_EQ(formatarContagemPix(-4), u"0:00"_s);
}
