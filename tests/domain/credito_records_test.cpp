#include "domain/entities/credito_concessao_simulacao.h"
#include "domain/entities/credito_evento_cliente.h"
#include "domain/entities/credito_perfil_cliente.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace {

QJsonObject objCredito(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(CreditoRecordsTest, ProfileReadsEveryValueWithItsFallback) {
    EXPECT_EQ(CreditoPerfilCliente::fromJson({}), CreditoPerfilCliente{});
    EXPECT_EQ(CreditoPerfilCliente{}.tendenciaComercialRotulo, "Estavel");

    struct Case {
        const char *json;
        std::function<bool(const CreditoPerfilCliente &)> holds;
    };
    const QList<Case> cases = {
        {R"({"scores": {"comercial": 712.9}})", [](auto &p) { return p.comercial == 712; }},
        {R"({"scores": {"comercial": "712"}})", [](auto &p) { return p.comercial == 712; }},
        {R"({"scores": {"comercial": "712.9"}})", [](auto &p) { return p.comercial == 0; }},
        {R"({"scores": 5, "limites": [1]})", [](auto &p) { return p.comercial == 0 && p.limiteCalculadoV2 == 0; }},
        {R"({"limites": {"calculadoV2": "1500,50"}})", [](auto &p) { return p.limiteCalculadoV2 == 1500.5; }},
        // With both separators the later one is the decimal one: the thousands point is not lost.
        {R"({"limites": {"calculadoV2": "1.500,50"}})", [](auto &p) { return p.limiteCalculadoV2 == 1500.5; }},
        // A point alone is the decimal point, as the service writes it.
        {R"({"indicadores": {"saldoAtual": "1.500"}})", [](auto &p) { return p.saldoAtual == 1.5; }},
        {R"({"indicadores": {"saldoAtual": "1.500,50"}})", [](auto &p) { return p.saldoAtual == 1500.5; }},
        {R"({"indicadores": {"exposicaoFinanceira": "1e3"}})", [](auto &p) { return p.exposicaoFinanceira == 0; }},
        {R"({"indicadores": {"dividaRelativaMeses": "2.500"}})", [](auto &p) { return p.dividaRelativaMeses == 2.5; }},
        {R"({"indicadores": {"dividaRelativaMeses": "1.234,5"}})",
         [](auto &p) { return p.dividaRelativaMeses == 1234.5; }},
        {R"({"indicadores": {"abateIndice12mPct": 4, "abate_ponderado_12m_pct": 9}})",
         [](auto &p) { return p.abatePonderado12mPct == 4; }},
        {R"({"indicadores": {"abatePonderado12mPct": 3, "abateIndice12mPct": 4}})",
         [](auto &p) { return p.abatePonderado12mPct == 3; }},
        {R"({"indicadores": {"tcd_medio_pct": "2,5"}})", [](auto &p) { return p.tcdMedioPct == 2.5; }},
        {R"({"indicadores": {"notaProvisoria": "true"}})", [](auto &p) { return !p.notaProvisoria; }},
        {R"({"indicadores": {"notaProvisoria": true}})", [](auto &p) { return p.notaProvisoria; }},
        {R"({"indicadores": {"divida_relativa_meses": "1,5"}})", [](auto &p) { return p.dividaRelativaMeses == 1.5; }},
        {R"({"indicadores": {"dividaRelativaMeses": "abc"}})", [](auto &p) { return !p.dividaRelativaMeses; }},
        {R"({"indicadores": {"dividaRelativaMeses": "0,0"}})", [](auto &p) { return p.dividaRelativaMeses == 0.0; }},
        {R"({"indicadores": {"tendencia_comercial_rotulo": "Alta"}})",
         [](auto &p) { return p.tendenciaComercialRotulo == "Alta"; }},
        {R"({"classificacaoRisco": "B", "indicadores": {"ciclosTotal": 3, "ciclosQuitados": "2"}})",
         [](auto &p) { return p.classificacaoRisco == "B" && p.ciclosTotal == 3 && p.ciclosQuitados == 2; }},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.holds(CreditoPerfilCliente::fromJson(objCredito(c.json)))) << c.json;
    }
}

TEST(CreditoRecordsTest, TimelineKeepsOnlyObjectEventsAndReadsEachField) {
    const CreditoEventosTimeline timeline = CreditoEventosTimeline::fromJson(objCredito(R"({
        "eventos": [
            {"eventoId": "e1", "fonte": "EXTRATO", "valorSolicitado": 250, "limiteCalculado": "abc",
             "scores": {"comercial": "7", "confianca": "x"}, "condicoes": ["a", 1, null],
             "resultado": {"quitou": true, "diasQuitacao": 12.7, "diasAtraso": "n"}, "dataEm": "2026-03-05"},
            3, "x",
            {"valor": "1.234,5", "temSnapshotPre": "true"}
        ],
        "resumo": {"total": 3, "comSnapshot": "2", "quitadas": "x"},
        "migracaoPendente": "true"
    })"));
    ASSERT_EQ(timeline.eventos.size(), 2);
    const CreditoEventoCliente &first = timeline.eventos.at(0);
    EXPECT_TRUE(first.isExtrato());
    EXPECT_EQ(first.eventoId, "e1");
    EXPECT_DOUBLE_EQ(first.valor, 250);
    EXPECT_EQ(first.limiteCalculado, 0.0);
    EXPECT_EQ(first.comercial, 7);
    EXPECT_EQ(first.confianca, std::nullopt);
    EXPECT_EQ(first.exposicao, std::nullopt);
    EXPECT_EQ(first.condicoes, (QStringList{"a", "1", "null"}));
    EXPECT_TRUE(first.quitou);
    EXPECT_EQ(first.diasQuitacao, 12);
    EXPECT_EQ(first.diasAtraso, std::nullopt);
    EXPECT_EQ(first.dataEm, "2026-03-05");
    EXPECT_EQ(first.finalidade, std::nullopt);
    const CreditoEventoCliente &second = timeline.eventos.at(1);
    EXPECT_DOUBLE_EQ(second.valor, 1234.5);
    EXPECT_FALSE(second.temSnapshotPre);
    EXPECT_EQ(second.limiteCalculado, std::nullopt);
    EXPECT_EQ(second.comercial, std::nullopt);  // no scores object
    EXPECT_DOUBLE_EQ(CreditoEventoCliente::fromJson({}).valor, 0);
    EXPECT_EQ(timeline.resumo, (CreditoEventosResumo{3, 2, 0}));
    EXPECT_FALSE(timeline.migracaoPendente);

    // Events given as an object, no summary: the empty timeline.
    EXPECT_EQ(CreditoEventosTimeline::fromJson(objCredito(R"({"eventos": {"a": {}}, "resumo": 4})")),
              CreditoEventosTimeline{});
}

TEST(CreditoRecordsTest, SimulationDefaultsAndDecision) {
    const CreditoConcessaoSimulacao empty = CreditoConcessaoSimulacao::fromJson(objCredito(R"({"decisao": "x"})"));
    EXPECT_EQ(empty, CreditoConcessaoSimulacao{});
    EXPECT_EQ(empty.codigo, "REVISAO_MANUAL");
    EXPECT_EQ(empty.rotulo, "Revisao manual");
    EXPECT_EQ(empty.emoji, QString::fromUtf8("\u26AA"));
    EXPECT_FALSE(empty.isNegar());
    EXPECT_EQ(empty.solicitacaoId, std::nullopt);

    const CreditoConcessaoSimulacao s = CreditoConcessaoSimulacao::fromJson(objCredito(R"({
        "cliente": {"nome": "Ana"}, "operacao": {"valorSolicitado": "80,5", "finalidade": "Compra caixa"},
        "scores": {"comercial": 700.9, "confianca": "650", "exposicao": "x"},
        "indicadores": {"exposicaoFinanceira": 10, "maiorCreditoQuitado": "20", "ciclosTotal": 3, "ciclosQuitados": 2},
        "limites": {"calculadoV2": 1500},
        "decisao": {"codigo": "NEGAR", "emoji": "R", "rotulo": "Negar", "classificacaoRisco": "D",
                    "condicoes": ["garantia"], "motivos": "nao-lista"},
        "solicitacaoId": 44.9
    })"));
    EXPECT_EQ(s.nome, "Ana");
    EXPECT_DOUBLE_EQ(s.valorSolicitado, 80.5);
    EXPECT_EQ(s.finalidade, "Compra caixa");
    EXPECT_EQ(s.scoreComercial, 700);
    EXPECT_EQ(s.scoreConfianca, 650);
    EXPECT_EQ(s.scoreExposicao, 0);
    EXPECT_DOUBLE_EQ(s.maiorCreditoQuitado, 20);
    EXPECT_EQ(s.ciclosTotal, 3);
    EXPECT_DOUBLE_EQ(s.limiteCalculado, 1500);
    EXPECT_TRUE(s.isNegar());
    EXPECT_EQ(s.classificacaoRisco, "D");
    EXPECT_EQ(s.condicoes, QStringList{"garantia"});
    EXPECT_TRUE(s.motivos.isEmpty());
    EXPECT_EQ(s.solicitacaoId, 44);
    EXPECT_EQ(CreditoConcessaoSimulacao::fromJson(objCredito(R"({"solicitacaoId": "44"})")).solicitacaoId,
              std::nullopt);
}
