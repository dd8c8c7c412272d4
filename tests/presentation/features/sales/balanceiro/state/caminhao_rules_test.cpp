/*
 * Checks how a truck record becomes labels and load data, and how looked-up vehicle data are
 * merged into a form. `dadosVeiculoFipe` produces an object in the shape that
 * `aplicarDadosVeiculo` accepts, and the latter changes the fields passed to it in place. The
 * label and message functions return a text built from their arguments.
 */
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

TEST(CaminhaoRulesTest, ListAndCardLabelsNameThePlateTheOwnerAndTheFirstPresentDescription) {
    struct Case {
        const char *json;
        const char *label;
    };
    const Case cases[] = {
        {R"({"placa": "ABC1D23", "marca": "Volvo", "modelo": "FH"})", "ABC1D23 · Empresa · Volvo"},
        {R"({"placa": "ABC1D23", "proprietario_tipo": "cliente", "cliente_nome": "  "})", "ABC1D23 · Cliente"},
        {R"({"placa": "ABC1D23", "proprietario_tipo": "CLIENTE", "cliente_nome": " Sucata Sul "})",
         "ABC1D23 · Sucata Sul"},
        // A present but empty make stops the search: no third part.
        {R"({"placa": "ABC1D23", "marca": "", "modelo": "FH"})", "ABC1D23 · Empresa"},
        {R"({"placa": "ABC1D23", "marca": null, "modelo": " FH "})", "ABC1D23 · Empresa · FH"},
        {R"({"descricao": "Truck baú"})", " · Empresa · Truck baú"},
    };
    // The owner defaults to `Empresa`, and a client's name replaces `Cliente` unless it is blank.
    // A null or absent make moves on to the model, and `descricao` serves when both are absent.
    // The plate's place is kept even when there is no plate.
    for (const Case &c : cases) {
        EXPECT_EQ(caminhaoRotuloLista(parsed(c.json)), QString::fromUtf8(c.label)) << c.json;
    }

    // A card without data shows a dash. Unlike the list, it keeps the word `Cliente` and puts the
    // name in brackets.
    EXPECT_EQ(caminhaoRotuloCard({}), u"—"_s);
    EXPECT_EQ(caminhaoRotuloCard({std::nullopt, u" ABC1D23 "_s, u"EMPRESA"_s, std::nullopt}), u"ABC1D23 · Empresa"_s);
    EXPECT_EQ(caminhaoRotuloCard({std::nullopt, u"ABC1D23"_s, u" cliente "_s, std::nullopt}), u"ABC1D23 · Cliente"_s);
    EXPECT_EQ(caminhaoRotuloCard({std::nullopt, u"ABC1D23"_s, u"CLIENTE"_s, u"Ana"_s}),
              u"ABC1D23 · Cliente (Ana)"_s);
}

TEST(CaminhaoRulesTest, TakingATruckReadsItsIdOwnerAndClient) {
    const CaminhaoDaCarga taken =
        caminhaoDaCargaDe(parsed(R"({"id": "15", "placa": "abc1d23", "cliente_nome": "  "})"));
    EXPECT_EQ(taken.id, 15);
    EXPECT_EQ(taken.placa, u"ABC1D23"_s);
    EXPECT_EQ(taken.proprietarioTipo, u"EMPRESA"_s);
    EXPECT_EQ(taken.clienteNome, std::nullopt);
    EXPECT_EQ(caminhaoDaCargaDe(parsed(R"({"id": "quinze"})")).id, std::nullopt);
    // Read directly, the unreadable id is 0; on the load it is no value, so 0 does not travel on
    // as a truck id.
    EXPECT_EQ(caminhaoIdDe(QJsonValue(u"quinze"_s)), 0);
    EXPECT_EQ(caminhaoIdDe(QJsonValue(7)), 7);
}

TEST(CaminhaoRulesTest, VehicleDataFillTheFormWithoutOverwritingWhatWasTyped) {
    // Make and year are replaced although they were filled, while description and capacity keep
    // what they held. Of `2019 (diesel)` only the year is taken.
    CaminhaoCamposVeiculo campos{u"Velha"_s, u""_s, u"1999"_s, u""_s, u"Já descrito"_s, u"8000"_s};
    aplicarDadosVeiculo(parsed(R"J({"marca": " Scania ", "modelo": "R450", "ano": "2019 (diesel)",
                                   "tipo_veiculo": "Caminhão", "descricao": "Scania R450", "capacidade_kg": 12000})J"),
                        campos);
    EXPECT_EQ(campos.marca, u"Scania"_s);
    EXPECT_EQ(campos.modelo, u"R450"_s);
    EXPECT_EQ(campos.ano, u"2019"_s);
    EXPECT_EQ(campos.tipoVeiculo, u"Caminhão"_s);
    EXPECT_EQ(campos.descricao, u"Já descrito"_s);
    EXPECT_EQ(campos.capacidade, u"8000"_s);

    // A FIPE model without years leaves the year as it was.
    CaminhaoCamposVeiculo vazio{{}, {}, u"2001"_s, {}, {}, {}};
    aplicarDadosVeiculo(dadosVeiculoFipe(u"VOLVO"_s, u"FH 540"_s, u"caminhoes"_s, std::nullopt), vazio);
    EXPECT_EQ(vazio.marca, u"VOLVO"_s);
    EXPECT_EQ(vazio.ano, u"2001"_s);
    EXPECT_EQ(vazio.tipoVeiculo, u"Caminhão"_s);
    EXPECT_EQ(vazio.descricao, u"VOLVO FH 540"_s);
    EXPECT_EQ(dadosVeiculoFipe(u"FIAT"_s, u"Uno"_s, u"carros"_s, 2010).value("tipo_veiculo"_L1).toString(),
              u"Veículo"_s);

    // When the message carries the `FIPE_SUGERIDA|` marker, only the text after the bar is kept; a
    // message without it passes unchanged.
    EXPECT_EQ(mensagemConsultaPlaca(u"Exception: FIPE_SUGERIDA|Sem provedor"_s), u"Sem provedor"_s);
    EXPECT_EQ(mensagemConsultaPlaca(u"Placa não encontrada"_s), u"Placa não encontrada"_s);
}
