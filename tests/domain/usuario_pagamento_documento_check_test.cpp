/*
 * Checks how the answer about a duplicated payment document is read and turned into a failure
 * text, and how a PIX key held by another payee is reported. fromApiMap() turns the service's JSON
 * into a check, toException() turns the check into a failure, and that failure joins the service's
 * message with a block naming the existing registration. The PIX failure instead builds one
 * sentence from the holder's id and name, and uses the service's text when the id is 0. Messages
 * are compared in full, so wording and line breaks count.
 */
#include "domain/entities/chave_pix_vinculada_exception.h"
#include "domain/entities/usuario_pagamento_documento_check.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(UsuarioPagamentoDocumentoCheckTest, ReadsTheServiceAnswerWithItsAliases) {
    // The id comes as text here and must become the number 12. Outer spaces are cut from the
    // message, the name and the module, while the space inside "MARIA LIMA" stays.
    const auto full = UsuarioPagamentoDocumentoCheck::fromApiMap(QJsonObject{
        {"duplicado", true},
        {"message", "  Documento já usado.  "},
        {"match", QJsonObject{{"id", "12"}, {"nome_completo", " MARIA LIMA "}, {"modulo_label", " Clientes "}}}});
    EXPECT_TRUE(full.duplicado);
    EXPECT_EQ(full.message, u"Documento já usado."_s);
    EXPECT_EQ(full.matchId, 12);
    EXPECT_EQ(full.matchNome, u"MARIA LIMA"_s);
    EXPECT_EQ(full.moduloLabel, u"Clientes"_s);

    // Only JSON true is a duplicate; the second spelling of each key is read
    // when the first is absent or null; an empty module is the default one.
    const auto aliases = UsuarioPagamentoDocumentoCheck::fromApiMap(QJsonObject{
        {"duplicado", "true"},
        {"match", QJsonObject{{"id", 7.0}, {"nome_completo", QJsonValue::Null}, {"nome", "JOAO"},
                              {"moduloLabel", "Fornecedores"}}}});
    EXPECT_FALSE(aliases.duplicado);
    EXPECT_EQ(aliases.matchId, 7);
    EXPECT_EQ(aliases.matchNome, u"JOAO"_s);
    EXPECT_EQ(aliases.moduloLabel, u"Fornecedores"_s);

    // "doze" is no number, so there is no id. The match object is present but has no name, so
    // matchNome holds an empty string; nullopt is kept for an answer without a match object.
    const auto unreadable = UsuarioPagamentoDocumentoCheck::fromApiMap(
        QJsonObject{{"duplicado", true}, {"match", QJsonObject{{"id", "doze"}, {"modulo_label", "  "}}}});
    EXPECT_EQ(unreadable.matchId, std::nullopt);
    EXPECT_EQ(unreadable.matchNome, u""_s);
    EXPECT_EQ(unreadable.moduloLabel, u"Conta/PIX"_s);

    // Without a match object there is no holder; the empty answer is the
    // not-duplicate constant.
    const auto noMatch = UsuarioPagamentoDocumentoCheck::fromApiMap(QJsonObject{{"duplicado", true}, {"match", "12"}});
    EXPECT_EQ(noMatch.matchId, std::nullopt);
    EXPECT_EQ(noMatch.matchNome, std::nullopt);
    EXPECT_EQ(noMatch.moduloLabel, u"Conta/PIX"_s);
    EXPECT_EQ(UsuarioPagamentoDocumentoCheck::fromApiMap({}), UsuarioPagamentoDocumentoCheck::naoDuplicado());
}

TEST(UsuarioPagamentoDocumentoCheckTest, TheDuplicateFailureNamesTheExistingRegistrationOnce) {
    struct Case {
        const char *name;
        QString message;
        std::optional<qint64> matchId;
        std::optional<QString> matchNome;
        QString expected;
    };
    // The block is expected only with an id other than 0 and a message that names neither the id
    // nor the holder: "Já existe." with id 12 gets it, "Documento do id 12." doesn't.
    const Case cases[] = {
        {"no holder id", u"Já existe."_s, std::nullopt, u"ANA"_s, u"Já existe."_s},
        {"holder id 0", u"Já existe."_s, 0, u"ANA"_s, u"Já existe."_s},
        {"message names the id", u"Documento do id 12."_s, 12, u"ANA"_s, u"Documento do id 12."_s},
        {"message names the holder", u"Documento de ANA."_s, 12, u"ANA"_s, u"Documento de ANA."_s},
        {"block added", u"Já existe."_s, 12, u" ANA "_s,
         u"Já existe.\n\nCadastro existente em Clientes:\n• Id 12 — ANA"_s},
        {"holder without a name", u"Já existe."_s, 12, u""_s,
         u"Já existe.\n\nCadastro existente em Clientes:\n• Id 12 — cadastro sem nome"_s},
        {"empty message", u"  "_s, std::nullopt, std::nullopt, u"Este CPF/CNPJ já está cadastrado em Clientes."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UsuarioPagamentoDocumentoDuplicadoException failure(c.message, c.matchId, c.matchNome, u"Clientes"_s);
        EXPECT_EQ(failure.displayMessage(), c.expected);
        EXPECT_EQ(failure.message(), c.expected);
        // what() gives bytes, which are decoded as UTF-8 so that the accents, the dash and the
        // bullet compare equal.
        EXPECT_EQ(QString::fromUtf8(failure.what()), c.expected);
    }

    // The check's failure carries its holder, and the default message names the module.
    const UsuarioPagamentoDocumentoCheck check{
        .duplicado = true, .message = {}, .matchId = 5, .matchNome = u"JOAO"_s, .moduloLabel = u"Conta/PIX"_s};
    const auto failure = check.toException();
    // The default sentence stands in for the empty message here already, without the block that
    // message() adds.
    EXPECT_EQ(failure.serviceMessage(), u"Este CPF/CNPJ já está cadastrado em Conta/PIX."_s);
    EXPECT_EQ(failure.message(),
              u"Este CPF/CNPJ já está cadastrado em Conta/PIX.\n\nCadastro existente em Conta/PIX:\n• Id 5 — JOAO"_s);
    EXPECT_EQ(failure.matchId(), 5);
    EXPECT_EQ(failure.matchNome(), u"JOAO"_s);
    EXPECT_EQ(failure.moduloLabel(), u"Conta/PIX"_s);
}

TEST(UsuarioPagamentoDocumentoCheckTest, AKeyHeldByAnotherPayeeNamesItsHolder) {
    // With id 57 the sentence is built from the id and the trimmed name, and the service's text is
    // dropped. With id 0 the name is dropped instead.
    EXPECT_EQ(ChavePixVinculadaException(57, u" MARIA "_s, u"ignorada"_s).message(),
              u"Esta chave PIX já está no cadastro 57 — MARIA."_s);
    EXPECT_EQ(ChavePixVinculadaException(57, u" "_s, {}).message(),
              u"Esta chave PIX já está no cadastro 57 — sem nome."_s);
    EXPECT_EQ(ChavePixVinculadaException(0, u"MARIA"_s, u" Chave em uso. "_s).message(), u"Chave em uso."_s);
    EXPECT_EQ(ChavePixVinculadaException(0, {}, {}).message(), u"Esta chave PIX já pertence a outro cadastro."_s);

    // Trimming and choosing happen for the message alone: the getters return the name with its
    // spaces, and the service's text even when message() doesn't show it.
    const ChavePixVinculadaException held(57, u" MARIA "_s, u"Chave em uso."_s);
    EXPECT_EQ(held.usuarioVinculadoId(), 57);
    EXPECT_EQ(held.nomeCompleto(), u" MARIA "_s);
    EXPECT_EQ(held.serviceMessage(), u"Chave em uso."_s);
}
