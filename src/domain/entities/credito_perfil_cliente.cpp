/*
 * Builds a client's credit profile from the scores, limits and indicators sections of the
 * service's JSON. Plain numbers fall back to 0, while the relative debt and the trend label are
 * handled separately because their defaults differ. Some indicators are looked up under more than
 * one key spelling.
 */
#include "domain/entities/credito_perfil_cliente.h"

#include "domain/entities/credito_values.h"

namespace qv {

CreditoPerfilCliente CreditoPerfilCliente::fromJson(const QJsonObject &json) {
    using namespace credito_values;
    // Missing sections become empty objects, so every value read from them takes its default.
    const QJsonObject scores = objectAt(json, "scores");
    const QJsonObject limites = objectAt(json, "limites");
    const QJsonObject indicadores = objectAt(json, "indicadores");

    CreditoPerfilCliente perfil;
    perfil.comercial = integer(scores.value(QLatin1String("comercial")));
    perfil.confianca = integer(scores.value(QLatin1String("confianca")));
    perfil.exposicao = integer(scores.value(QLatin1String("exposicao")));
    perfil.classificacaoRisco = text(json.value(QLatin1String("classificacaoRisco")));
    perfil.limiteCalculadoV2 = decimal(limites.value(QLatin1String("calculadoV2")));
    perfil.limiteCalculadoLegado = decimal(limites.value(QLatin1String("calculadoLegado")));
    perfil.saldoAtual = decimal(indicadores.value(QLatin1String("saldoAtual")));
    perfil.exposicaoFinanceira = decimal(indicadores.value(QLatin1String("exposicaoFinanceira")));
    perfil.maiorCreditoQuitado = decimal(indicadores.value(QLatin1String("maiorCreditoQuitado")));
    perfil.ciclosTotal = integer(indicadores.value(QLatin1String("ciclosTotal")));
    perfil.ciclosQuitados = integer(indicadores.value(QLatin1String("ciclosQuitados")));
    perfil.notaProvisoria = flag(indicadores.value(QLatin1String("notaProvisoria")));
    perfil.tcdMedioPct = decimalOfFirst(indicadores, {"tcdMedioPct", "tcd_medio_pct"});
    // The three keys feed the same field; a further spelling can be added to the list.
    perfil.abatePonderado12mPct =
        decimalOfFirst(indicadores, {"abatePonderado12mPct", "abateIndice12mPct", "abate_ponderado_12m_pct"});

    // This indicator must keep unknown apart from 0, so it does not go through decimal, which
    // gives 0 for both. A number is taken as it is, another present value is parsed from its text,
    // and one that cannot be parsed leaves none.
    const QJsonValue divida = jsonFirstOf(indicadores, {"dividaRelativaMeses", "divida_relativa_meses"});
    if (divida.isDouble()) {
        perfil.dividaRelativaMeses = divida.toDouble();
    } else if (jsonIsPresent(divida)) {
        perfil.dividaRelativaMeses = tryParseServiceDecimal(QJsonValue(jsonTextForm(divida)));
    }

    const QJsonValue rotulo = jsonFirstOf(indicadores, {"tendenciaComercialRotulo", "tendencia_comercial_rotulo"});
    // Without this check an absent label would replace the default "Estavel" with an empty text.
    if (jsonIsPresent(rotulo)) {
        perfil.tendenciaComercialRotulo = text(rotulo);
    }
    return perfil;
}

}  // namespace qv
