/*
 * Pins the exact results of the functions that turn a draft load into confirmation lines, photo
 * names, the request body, the message after the answer and the coupon. Two builders make draft
 * lines and a departing load from them, and a small parser turns literals into the JSON objects
 * passed in and expected. The tests share no state and run in any order. Clock values go in as
 * arguments, so the expected texts don't depend on when the tests run.
 */
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A literal that doesn't parse yields an empty object, not an error, so a typo in one shows up as
// a failed comparison further on.
QJsonObject registroJson(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The weighed flag follows the presence of the weight, so a line built here can't be weighed
// without a weight, nor carry one unweighed.
ItemCargaRascunho registroLinha(QString material, std::optional<double> peso, std::optional<qint64> embalagemId = {},
                        std::optional<QString> embalagemNome = {}, std::optional<double> embalagemQtd = {}) {
    ItemCargaRascunho item;
    item.materialNome = std::move(material);
    item.pesado = peso.has_value();
    item.pesoKg = peso;
    item.embalagemItemId = embalagemId;
    item.embalagemNome = std::move(embalagemNome);
    item.embalagemQtd = embalagemQtd;
    return item;
}

// The plate is padded and in lower case and the driver's name is padded, which lets the tests tell
// the two outputs apart: the body expects "ABC1D23", the coupon "abc1d23", both trimmed.
CargaRegistroCarga registroCargaDeSaida(QList<ItemCargaRascunho> linhas) {
    CargaRegistroCarga carga;
    carga.sentido = u"SAIDA"_s;
    carga.codigoOperacao = u"GC-12"_s;
    carga.placa = u" abc1d23 "_s;
    carga.caminhaoId = 5;
    carga.clienteNome = u"Sucata Sul"_s;
    carga.motoristaId = 9;
    carga.motoristaNome = u"  João  "_s;
    carga.linhas = std::move(linhas);
    return carga;
}

}  // namespace

TEST(CargaRegistroTest, ConfirmationLinesShowTheWeightInBrazilianFormAndThePackagingAfterIt) {
    struct Case {
        ItemCargaRascunho registroLinha;
        QString texto;
    };
    // Weights take two decimals, a dot for thousands and a comma for decimals, while the packaging
    // count is rounded to a whole number: 2.6 shows as 3. No space stands between "kg" and the
    // middle dot.
    const Case cases[] = {
        {registroLinha(u"Cobre"_s, 1234.5), u"• Cobre — 1.234,50 kg"_s},
        {registroLinha(u"Papelão"_s, std::nullopt), u"• Papelão — sem peso"_s},
        {registroLinha(u"Alumínio"_s, 10, 3, u"Bag"_s, 2.6), u"• Alumínio — 10,00 kg· 3 Bag"_s},
        // No name: the packaging part ends with the count.
        {registroLinha(u"Ferro"_s, 1, 3, std::nullopt, 2), u"• Ferro — 1,00 kg· 2"_s},
        // An item with a count of 0 is no packaging.
        {registroLinha(u"Latão"_s, 1, 3, u"Bag"_s, 0), u"• Latão — 1,00 kg"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(carga_registro::linhaResumo(c.registroLinha), c.texto);
    }
    // 1000.25 + 0.5 gives 1000.75; the line without a weight adds nothing to the total.
    const QList<ItemCargaRascunho> linhas{registroLinha(u"A"_s, 1000.25), registroLinha(u"B"_s, std::nullopt),
                                          registroLinha(u"C"_s, 0.5)};
    EXPECT_EQ(carga_registro::pesoTexto(carga_registro::pesoTotal(linhas)), u"1.000,75"_s);
}

TEST(CargaRegistroTest, OperationPhotosGoUpAsJpegNames) {
    // The time enters the name just in the last case, where trimming leaves nothing to build on.
    const qint64 agora = 1765800000123;
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u"foto.PNG"_s, agora), u"foto.jpg"_s);
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u" caçamba.JPEG "_s, agora), u"caçamba.jpg"_s);
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u"foto.jpg"_s, agora), u"foto.jpg"_s);
    // An ending that isn't replaced stays and gets ".jpg" after it, and "png" without a dot is a
    // name, not an ending.
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u"foto.gif"_s, agora), u"foto.gif.jpg"_s);
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u"png"_s, agora), u"png.jpg"_s);
    EXPECT_EQ(carga_registro::nomeArquivoFoto(u"  "_s, agora), u"carga_1765800000123.jpg"_s);
}

TEST(CargaRegistroTest, TheBodyNamesTheResponsibleTheHeaderAndTheWholeLoadPackaging) {
    const QJsonObject body = carga_registro::corpoRegistro(
        registroCargaDeSaida({registroLinha(u"Cobre"_s, 10)}), u"maria"_s, registroJson(R"({"codigo": "17", "nome": " Ana "})"),
        registroJson(R"({"embalagem_item_id": 4, "embalagem_nome": "Pallet", "embalagem_qtd": 2})"));
    // Whole objects are compared, so an extra key fails as surely as a missing one. The code "17"
    // becomes a number and names are trimmed; the operation code and the lines of the load don't
    // appear in the body.
    EXPECT_EQ(body, registroJson(R"({"usuario_login": "maria", "responsavel_marcacao_id": 17,
                              "responsavel_marcacao_nome": "Ana", "sentido": "SAIDA", "placa": "ABC1D23",
                              "caminhao_id": 5, "cliente_nome": "Sucata Sul", "motorista_id": 9,
                              "motorista_nome": "João", "embalagem_item_id": 4, "embalagem_nome": "Pallet",
                              "embalagem_qtd": 2})"));

    // With nothing filled in, plate, truck, client, driver id and packaging are left out, but the
    // driver's name still goes as empty text. A responsible code that isn't a number goes as null,
    // with the key kept.
    CargaRegistroCarga semNada;
    semNada.sentido = u"ENTRADA"_s;
    const QJsonObject minimo =
        carga_registro::corpoRegistro(semNada, u"unknown"_s, registroJson(R"({"codigo": "x", "nome": "Ana"})"), {});
    EXPECT_EQ(minimo, registroJson(R"({"usuario_login": "unknown", "responsavel_marcacao_id": null,
                                "responsavel_marcacao_nome": "Ana", "sentido": "ENTRADA", "motorista_nome": ""})"));
}

TEST(CargaRegistroTest, TheAnswerCountAndTheMessage) {
    // The second argument is what is returned when the answer has no readable count: "muitos"
    // gives 4 and a missing key gives 1, while the text "2" still reads as 2.
    EXPECT_EQ(carga_registro::contagemRegistrada(registroJson(R"({"count": 3})"), 1), 3);
    EXPECT_EQ(carga_registro::contagemRegistrada(registroJson(R"({"count": "2"})"), 1), 2);
    EXPECT_EQ(carga_registro::contagemRegistrada(registroJson(R"({"count": "muitos"})"), 4), 4);
    EXPECT_EQ(carga_registro::contagemRegistrada(registroJson(R"({"ok": true})"), 1), 1);

    // A count of 1 has a sentence of its own without the number. ENTRADA is labelled "Chegada" in
    // these messages, though the coupon's title says "Entrada".
    EXPECT_EQ(carga_registro::mensagemRegistrada(1, carga_registro::rotuloSentido(u"SAIDA"_s)),
              u"Saída de carga registrada."_s);
    EXPECT_EQ(carga_registro::mensagemRegistrada(3, carga_registro::rotuloSentido(u"SAIDA"_s)),
              u"3 registros de Saída gravados."_s);
    EXPECT_EQ(carga_registro::mensagemRegistrada(2, carga_registro::rotuloSentido(u"ENTRADA"_s)),
              u"2 registros de Chegada gravados."_s);
    EXPECT_EQ(CargaRegistroTexts::falhaRegistrar(u"Chegada"_s), u"Falha ao registrar Chegada de carga."_s);
}

TEST(CargaRegistroTest, AReReadGroupCountsAsRegisteredOnlyWithRecordsAndNoDraftAmongThem) {
    // An empty re-read proves nothing was stored, so it must not count as registered.
    EXPECT_FALSE(carga_registro::grupoRegistrado({}));
    EXPECT_TRUE(carga_registro::grupoRegistrado({registroJson(R"({"status": "ATIVA"})"), registroJson(R"({"status": "ativa"})")}));
    // One draft spoils the group, and its status is matched after trimming and regardless of case.
    EXPECT_FALSE(
        carga_registro::grupoRegistrado({registroJson(R"({"status": "ATIVA"})"), registroJson(R"({"status": " rascunho "})")}));
}

TEST(CargaRegistroTest, TheCouponTakesTheLoadAndPutsTheWholeLoadPackagingOnTheFirstLineWithoutOwn) {
    const QDateTime quando(QDate(2026, 3, 7), QTime(9, 5));
    const QJsonObject pallets = registroJson(R"({"embalagem_item_id": 4, "embalagem_nome": " Pallet ", "embalagem_qtd": 3})");

    // A name without a count shows no packaging of its own; the load's goes there.
    const CargaCupomDados dados =
        carga_registro::montarCupom(registroCargaDeSaida({registroLinha(u"Cobre"_s, 100), registroLinha(u"Papelão"_s, std::nullopt)}),
                                    pallets, u"Ana"_s, quando);
    EXPECT_EQ(dados.titulo, u"Saída de carga"_s);
    EXPECT_EQ(dados.codigoOperacao, u"GC-12"_s);
    EXPECT_EQ(dados.dataHora, quando);
    EXPECT_EQ(dados.placa, u"abc1d23"_s);
    EXPECT_EQ(dados.responsavelMarcacao, u"Ana"_s);
    EXPECT_EQ(dados.cliente, u"Sucata Sul"_s);
    EXPECT_EQ(dados.motorista, u"João"_s);
    EXPECT_DOUBLE_EQ(dados.pesoTotalKg, 100);
    ASSERT_EQ(dados.linhas.size(), 2);
    // The load's three pallets land on one line, so the coupon doesn't count them twice; the
    // second line stays without packaging.
    EXPECT_EQ(dados.linhas[0],
              (BalanceiroCargaCupomLinha{u"Cobre"_s, 100.0, true, u"Pallet"_s, 3.0}));
    EXPECT_EQ(dados.linhas[1], (BalanceiroCargaCupomLinha{u"Papelão"_s, std::nullopt, false, {}, {}}));
    EXPECT_EQ(carga_registro::ofertaTexto(dados), u"Escolha o formato para saída de carga GC-12."_s);

    // A line with packaging of its own: the load's changes nothing.
    const CargaCupomDados comPropria = carga_registro::montarCupom(
        registroCargaDeSaida({registroLinha(u"Cobre"_s, 100), registroLinha(u"Ferro"_s, 5, 2, u"Bag"_s, 1)}), pallets, u"Ana"_s, quando);
    EXPECT_EQ(comPropria.linhas[0], (BalanceiroCargaCupomLinha{u"Cobre"_s, 100.0, true, {}, {}}));
    EXPECT_EQ(comPropria.linhas[1], (BalanceiroCargaCupomLinha{u"Ferro"_s, 5.0, true, u"Bag"_s, 1.0}));

    // Without a number the code is "GC"; an arrival's title; the load's
    // packaging count read from text.
    CargaRegistroCarga entrada = registroCargaDeSaida({registroLinha(u"Cobre"_s, 1)});
    entrada.sentido = u"ENTRADA"_s;
    entrada.codigoOperacao.clear();
    entrada.clienteNome.reset();
    const CargaCupomDados chegada = carga_registro::montarCupom(
        entrada, registroJson(R"({"embalagem_nome": "Bag", "embalagem_qtd": "2,5"})"), u"Ana"_s, quando);
    EXPECT_EQ(chegada.codigoOperacao, u"GC"_s);
    EXPECT_EQ(chegada.titulo, u"Entrada de carga"_s);
    // An unset client becomes empty text; QString treats null and empty as equal here.
    EXPECT_EQ(chegada.cliente, QString());
    // The packaging here has a name and a count but no item id, and it still reaches the line.
    EXPECT_EQ(chegada.linhas[0].embalagemQtd, 2.5);
    EXPECT_EQ(carga_registro::ofertaTexto(chegada), u"Escolha o formato para entrada de carga GC."_s);
}
