/*
 * Builds a credit simulation from the service's nested JSON answer, flattening its sections into
 * one record. The credito_values helpers turn missing or unreadable values into 0, an empty text
 * or none, so a partial answer still gives a usable record.
 */
#include "domain/entities/credito_concessao_simulacao.h"

#include "domain/entities/credito_values.h"

namespace qv {

CreditoConcessaoSimulacao CreditoConcessaoSimulacao::fromJson(const QJsonObject &json) {
    using namespace credito_values;
    // A section that is missing or not an object becomes an empty object, so the lookups below
    // need no checks of their own.
    const QJsonObject cliente = objectAt(json, "cliente");
    const QJsonObject operacao = objectAt(json, "operacao");
    const QJsonObject scores = objectAt(json, "scores");
    const QJsonObject indicadores = objectAt(json, "indicadores");
    const QJsonObject limites = objectAt(json, "limites");
    const QJsonObject decisao = objectAt(json, "decisao");
    auto in = [](const QJsonObject &map, const char *key) { return map.value(QLatin1String(key)); };

    CreditoConcessaoSimulacao s;
    s.nome = text(in(cliente, "nome"));
    s.valorSolicitado = decimal(in(operacao, "valorSolicitado"));
    s.finalidade = textOrNone(in(operacao, "finalidade"));
    s.scoreComercial = integer(in(scores, "comercial"));
    s.scoreConfianca = integer(in(scores, "confianca"));
    s.scoreExposicao = integer(in(scores, "exposicao"));
    s.exposicaoFinanceira = decimal(in(indicadores, "exposicaoFinanceira"));
    s.maiorCreditoQuitado = decimal(in(indicadores, "maiorCreditoQuitado"));
    s.ciclosTotal = integer(in(indicadores, "ciclosTotal"));
    s.ciclosQuitados = integer(in(indicadores, "ciclosQuitados"));
    s.limiteCalculado = decimal(in(limites, "calculadoV2"));
    // Assigned only when present, so the initial value survives otherwise: an answer without a
    // decision stays "REVISAO_MANUAL". Reading it with text() would replace that code with an
    // empty one.
    if (const auto codigo = textOrNone(in(decisao, "codigo"))) {
        s.codigo = *codigo;
    }
    if (const auto emoji = textOrNone(in(decisao, "emoji"))) {
        s.emoji = *emoji;
    }
    if (const auto rotulo = textOrNone(in(decisao, "rotulo"))) {
        s.rotulo = *rotulo;
    }
    s.classificacaoRisco = text(in(decisao, "classificacaoRisco"));
    s.condicoes = texts(in(decisao, "condicoes"));
    s.motivos = texts(in(decisao, "motivos"));
    const QJsonValue solicitacao = json.value(QLatin1String("solicitacaoId"));
    // Only a JSON number counts as an id; the text "12" leaves it none, whereas the scores above
    // also accept numbers written as text.
    if (solicitacao.isDouble()) {
        s.solicitacaoId = jsonInteger(solicitacao);
    }
    return s;
}

}  // namespace qv
