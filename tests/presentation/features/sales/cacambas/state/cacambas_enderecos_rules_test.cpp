/*
 * Checks the rules behind the address dialog: card texts, the edit and create forms, what a form
 * sends for saving, postal code and map results merged into a form, map queries, and search.
 * Stored rows arrive as JSON and become a form whose coordinates are text; on sending, that text
 * is parsed back into numbers. The tests share no state, but within one test the same form is
 * often changed step by step, so the order of the calls and checks matters there. The state is
 * expected as a two-letter code in forms, while cards show it as stored.
 */
#include "presentation/features/sales/cacambas/state/cacambas_enderecos_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

using namespace Qt::StringLiterals;
using EnderecosRulesTexts = CacambasEnderecosTexts;

// Unparsable text gives an empty object without any error, so a broken literal shows up only as
// missing values.
QJsonObject enderecoFromJson(const char *json) { return QJsonDocument::fromJson(json).object(); }

TEST(CacambasEnderecosRules, CardTextsAndPrincipalFlag) {
    struct Case {
        const char *row;
        QString titulo;
        QString detalhe;
        bool principal;
    };
    // The title joins place name, street and number; the other parts go to the detail line, with
    // the client last, even after the "no details" text. The principal flag accepts true, 1 and
    // the word "true" in any case, but not "sim".
    const Case cases[] = {
        {R"({"id":1,"nome_local":"Obra Centro","rua":"Rua Augusta","numero":"100","complemento":"Bloco B",
             "bairro":"Consolação","cidade":"São Paulo","uf":"sp","principal":"TRUE","nome_cliente":"Ana"})",
         u"Obra Centro · Rua Augusta · 100"_s, u"Bloco B · Consolação · São Paulo · sp · Cliente: Ana"_s, true},
        {R"({"id":2,"principal":1})", EnderecosRulesTexts::semNomeRua, EnderecosRulesTexts::semDetalhes, true},
        {R"({"id":3,"principal":"sim","nome_cliente":" Bruno "})", EnderecosRulesTexts::semNomeRua,
         EnderecosRulesTexts::semDetalhes + u" · Cliente: Bruno"_s, false},
        {R"({"id":4,"rua":"Rua X","cidade":"Curitiba","principal":false})", u"Rua X"_s, u"Curitiba"_s, false},
        {R"({"id":5,"numero":"7","principal":"True"})", u"7"_s, EnderecosRulesTexts::semDetalhes, true},
        {R"({"id":6,"numero":"7","principal":0})", u"7"_s, EnderecosRulesTexts::semDetalhes, false},
    };
    for (const Case &c : cases) {
        const CartaoEnderecoTextos cartao = cartaoEndereco(enderecoFromJson(c.row));
        EXPECT_EQ(cartao.titulo, c.titulo) << c.row;
        EXPECT_EQ(cartao.detalhe, c.detalhe) << c.row;
        EXPECT_EQ(cartao.principal, c.principal) << c.row;
        // The edit form must read the flag just as the card does; otherwise opening and saving an
        // address could change which one is principal.
        EXPECT_EQ(formularioEnderecoEdicao(enderecoFromJson(c.row)).principal, c.principal) << c.row;
    }
    EXPECT_EQ(tituloDialogoEnderecos(0), u"Endereços cadastrados (0)"_s);
    EXPECT_EQ(tituloDialogoEnderecos(300), u"Endereços cadastrados (300)"_s);
}

TEST(CacambasEnderecosRules, EditFormReadsTheStoredRecord) {
    // Ids may be stored as text and coordinates as number or text; both kinds must end up the same
    // in the form.
    const FormularioEndereco form = formularioEnderecoEdicao(enderecoFromJson(
        R"({"id":"12","cliente_id":"7","nome_local":"Obra","rua":"Rua A","uf":"São Paulo","cep":"01310100",
            "latitude":-23.55052,"longitude":"-46.633308"})"));
    EXPECT_EQ(form.id, 12);
    EXPECT_EQ(form.clienteId, 7);
    // The full state name is reduced to its code.
    EXPECT_EQ(form.uf, u"SP"_s);
    EXPECT_EQ(form.cep, u"01310100"_s);  // shown as stored
    EXPECT_EQ(form.latitude, u"-23.55052"_s);
    EXPECT_EQ(form.longitude, u"-46.633308"_s);
    EXPECT_EQ(linhaCoordenadasEndereco(form), u"Latitude: -23.55052 · Longitude: -46.633308"_s);

    // No usable id and no client.
    const FormularioEndereco bare = formularioEnderecoEdicao(enderecoFromJson(R"({"id":0,"cliente_id":0})"));
    // An id of 0 stays 0, while a client id of 0 becomes no client at all.
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.clienteId, std::nullopt);
    EXPECT_EQ(linhaCoordenadasEndereco(bare), EnderecosRulesTexts::semCoordenadas);
    EXPECT_EQ(formularioEnderecoCadastro(), FormularioEndereco{});
}

TEST(CacambasEnderecosRules, ClientChoicesKeepOnlyPositiveWholeIds) {
    const QList<ContactSummary> clientes = {
        {.nome = u"Ana"_s, .id = u" 7 "_s},   {.nome = u"Sem id"_s},
        {.nome = u"Zero"_s, .id = u"0"_s},    {.nome = u"Texto"_s, .id = u"abc"_s},
        {.nome = u"Fração"_s, .id = u"2.5"_s}, {.nome = u"Bruno"_s, .id = u"3"_s},
    };
    // The order of the input is kept, 7 before 3, and "2.5" is refused, not cut down to 2.
    const QList<OpcaoClienteEndereco> expected = {{7, u"Ana"_s}, {3, u"Bruno"_s}};
    EXPECT_EQ(opcoesClienteEndereco(clientes), expected);
}

TEST(CacambasEnderecosRules, WhatTheFormSends) {
    FormularioEndereco form;
    form.nomeLocal = u"Obra"_s;
    form.rua = u"Rua Augusta"_s;
    form.uf = u"São Paulo"_s;
    form.cep = u"01310-100"_s;
    form.latitude = u"-23.550520"_s;
    form.longitude = u"x"_s;
    form.principal = true;

    // Creating needs a client; editing sends none when there is none.
    const auto refused = envioCadastroEndereco(form);
    // Stops the test here if the wrong alternative is held, since std::get would throw on it.
    ASSERT_TRUE(std::holds_alternative<QString>(refused));
    EXPECT_EQ(std::get<QString>(refused), EnderecosRulesTexts::semCliente);
    // The same form passes through this function without a client, because the check for one
    // belongs to the create path alone.
    EXPECT_EQ(envioEndereco(form).clienteId, std::nullopt);

    form.clienteId = 9;
    const auto sent = envioCadastroEndereco(form);
    ASSERT_TRUE(std::holds_alternative<SalesLocalDataSource::EnderecoInput>(sent));
    const auto &input = std::get<SalesLocalDataSource::EnderecoInput>(sent);
    EXPECT_EQ(input.clienteId, 9);
    EXPECT_EQ(input.uf, u"SP"_s);
    EXPECT_EQ(input.cep, u"01310-100"_s);
    // Exact comparison works because "-23.550520" and the literal parse to the same double.
    EXPECT_EQ(input.latitude, -23.55052);
    // A coordinate that cannot be read is dropped by itself; the latitude is still sent.
    EXPECT_EQ(input.longitude, std::nullopt);
    EXPECT_TRUE(input.principal);

    // A decimal comma is not a coordinate, as for stored values.
    EXPECT_EQ(lerCoordenadaEndereco(u"-23,5"_s), std::nullopt);
    EXPECT_EQ(lerCoordenadaEndereco(u""_s), std::nullopt);
}

TEST(CacambasEnderecosRules, PostalCodeTypedAndFound) {
    // A lookup needs exactly eight digits after the dash is ignored, so seven or nine do not ask
    // for one. It is also skipped when the second argument already holds the same digits, dash or
    // not.
    EXPECT_TRUE(cepDigitadoPedeConsulta(u"01310-100"_s, QString()));
    EXPECT_FALSE(cepDigitadoPedeConsulta(u"01310-100"_s, u"01310100"_s));
    EXPECT_FALSE(cepDigitadoPedeConsulta(u"01310-10"_s, QString()));
    EXPECT_FALSE(cepDigitadoPedeConsulta(u"013101000"_s, QString()));

    FormularioEndereco form;
    form.rua = u"Rua digitada"_s;
    form.complemento = u"Casa 2"_s;
    form.cep = u"01310100"_s;
    CepConsulta found;
    found.situacao = CepConsulta::Situacao::encontrado;
    found.cep = u"01310100"_s;
    found.bairro = u"Bela Vista"_s;
    found.localidade = u"São Paulo"_s;
    found.uf = u"São Paulo"_s;
    found.complemento = u"lado ímpar"_s;
    // The return value is the bare digits, while the form gets the dashed text. Passed as the
    // second argument of cepDigitadoPedeConsulta, those digits keep the newly formatted text from
    // asking for another lookup.
    EXPECT_EQ(aplicarCepEncontrado(form, found), u"01310100"_s);
    EXPECT_EQ(form.rua, QString());  // absent street empties the field
    EXPECT_EQ(form.bairro, u"Bela Vista"_s);
    EXPECT_EQ(form.uf, u"SP"_s);
    EXPECT_EQ(form.complemento, u"Casa 2"_s);  // a typed complement stays
    EXPECT_EQ(form.cep, u"01310-100"_s);

    // A complement of only blanks counts as empty, so the found one may fill it.
    form.complemento = u"  "_s;
    aplicarCepEncontrado(form, found);
    EXPECT_EQ(form.complemento, u"lado ímpar"_s);
}

TEST(CacambasEnderecosRules, ChosenPinAndItsAddress) {
    FormularioEndereco form;
    form.rua = u"Rua digitada"_s;
    form.numero = u"5"_s;
    form.complemento = u"Fundos"_s;
    form.cep = u"80000-000"_s;
    EnderecoGeocodificado found;
    found.rua = u"Rua Augusta"_s;
    found.uf = u"São Paulo"_s;
    found.cep = u"01310100"_s;
    found.enderecoCompleto = u"Rua Augusta, 100, Consolação"_s;
    // Coordinates are written with six decimals, so -46.6333081 becomes "-46.633308" and -23.55052
    // gains a trailing zero.
    aplicarPinoEscolhido(form, {-23.55052, -46.6333081}, found);
    EXPECT_EQ(form.latitude, u"-23.550520"_s);
    EXPECT_EQ(form.longitude, u"-46.633308"_s);
    EXPECT_EQ(form.rua, u"Rua Augusta"_s);  // overwrites what was typed
    EXPECT_EQ(form.numero, u"5"_s);         // an empty part leaves its field
    EXPECT_EQ(form.uf, u"SP"_s);
    EXPECT_EQ(form.cep, u"01310-100"_s);
    EXPECT_EQ(form.complemento, u"Fundos"_s);
    // The place name was empty, so it is filled from the found address.
    EXPECT_EQ(form.nomeLocal, u"Rua Augusta"_s);

    // A named place keeps its name; a postal code not of 8 digits is kept as given.
    found.enderecoCompleto = u"Outro, lugar"_s;
    found.cep = u"0131"_s;
    // With no address given, the pin still sets the coordinates; the address is then applied by
    // its own call below.
    aplicarPinoEscolhido(form, {1, 2}, std::nullopt);
    EXPECT_EQ(form.latitude, u"1.000000"_s);
    aplicarEnderecoGeocodificado(form, found);
    EXPECT_EQ(form.nomeLocal, u"Rua Augusta"_s);
    EXPECT_EQ(form.cep, u"0131"_s);
}

TEST(CacambasEnderecosRules, MapQueriesAndPoints) {
    FormularioEndereco form;
    form.nomeLocal = u"Obra"_s;
    form.rua = u" Rua Augusta "_s;
    form.numero = u"100"_s;
    form.complemento = u"Bloco B"_s;
    form.cidade = u"São Paulo"_s;
    form.uf = u"SP"_s;
    // The form's query leaves out the place name and the complement and trims each part.
    EXPECT_EQ(consultaMapaDoFormulario(form), u"Rua Augusta, 100, São Paulo, SP"_s);
    EXPECT_EQ(pontoDoFormulario(form), std::nullopt);
    form.latitude = u"-23.550520"_s;
    // One coordinate alone gives no point; both must be readable.
    EXPECT_EQ(pontoDoFormulario(form), std::nullopt);
    form.longitude = u"-46.633308"_s;
    EXPECT_EQ(pontoDoFormulario(form), (GeoPoint{-23.55052, -46.633308}));

    const QJsonObject row = enderecoFromJson(
        R"({"id":1,"nome_local":"Obra","rua":"Rua A","numero":"1","complemento":"fundos","bairro":"Centro",
            "cidade":"Curitiba","uf":"PR","endereco_descricao":"perto da praça","latitude":"-25.4","longitude":-49.2})");
    // Unlike the form's query, the one for a stored row starts with the place name and ends with
    // the description. The complement is left out here too.
    EXPECT_EQ(consultaMapaDoEndereco(row), u"Obra, Rua A, 1, Centro, Curitiba, PR, perto da praça"_s);
    EXPECT_EQ(pontoDoEndereco(row), (GeoPoint{-25.4, -49.2}));
    EXPECT_EQ(pontoDoEndereco(enderecoFromJson(R"({"latitude":"-25,4","longitude":-49.2})")), std::nullopt);
}

TEST(CacambasEnderecosRules, DeleteQuestionAndSearch) {
    // The question names the address by its place name, then by its street, and by its id only
    // when both are missing.
    EXPECT_EQ(mensagemConfirmarExclusaoEndereco(enderecoFromJson(R"({"id":4,"nome_local":"Obra","rua":"R"})")),
              u"Excluir permanentemente o endereço Obra?"_s);
    EXPECT_EQ(mensagemConfirmarExclusaoEndereco(enderecoFromJson(R"({"id":4,"rua":"Rua B"})")),
              u"Excluir permanentemente o endereço Rua B?"_s);
    EXPECT_EQ(mensagemConfirmarExclusaoEndereco(enderecoFromJson(R"({"id":4})")),
              u"Excluir permanentemente o endereço #4?"_s);

    const QList<QJsonObject> rows = {
        enderecoFromJson(R"({"id":1,"rua":"Rua Augusta","cidade":"São Paulo","cep":"01310-100"})"),
        enderecoFromJson(R"({"id":2,"nome_local":"Obra Centro","cidade":"Curitiba","nome_cliente":"Ana"})"),
        enderecoFromJson(R"({"id":3,"rua":"Av. Paulista","cidade":"Sao Paulo"})"),
    };
    // Comparing lists of ids checks both which rows were found and that they keep their order.
    const auto ids = [](const QList<QJsonObject> &found) {
        QList<qint64> out;
        for (const QJsonObject &row : found) {
            out.append(row.value("id").toInteger());
        }
        return out;
    };
    EXPECT_EQ(ids(filtrarEnderecos(rows, u"  "_s)), (QList<qint64>{1, 2, 3}));
    // Case and accents are ignored, so "SÃO" also finds the row stored as "Sao Paulo".
    EXPECT_EQ(ids(filtrarEnderecos(rows, u"SÃO paulo"_s)), (QList<qint64>{1, 3}));
    // Every word must occur, but in any order and in any field: row 3 has "paulo" but not
    // "augusta", so it drops out.
    EXPECT_EQ(ids(filtrarEnderecos(rows, u"paulo augusta"_s)), (QList<qint64>{1}));
    // Digits typed without a dash find the postal code stored with one.
    EXPECT_EQ(ids(filtrarEnderecos(rows, u"01310100"_s)), (QList<qint64>{1}));
    EXPECT_EQ(ids(filtrarEnderecos(rows, u"ana"_s)), (QList<qint64>{2}));
    EXPECT_TRUE(filtrarEnderecos(rows, u"recife"_s).isEmpty());
}

}  // namespace
}  // namespace qv::cacambas
