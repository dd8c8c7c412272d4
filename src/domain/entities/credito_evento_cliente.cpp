/*
 * Reads a client's timeline of credit events from the service's JSON.
 * CreditoEventosTimeline::fromJson reads each event and then the summary through the other two
 * fromJson methods. Optional fields keep "not given" apart from 0 or an empty text.
 */
#include "domain/entities/credito_evento_cliente.h"

#include "domain/entities/credito_values.h"

namespace qv {

namespace {

// Unlike objectAt, which gives an empty object, this gives none when the key is missing or holds
// something else, so callers can skip the whole section.
std::optional<QJsonObject> creditoEventoObjectOrNone(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

}  // namespace

CreditoEventoCliente CreditoEventoCliente::fromJson(const QJsonObject &json) {
    using namespace credito_values;
    auto at = [&json](const char *key) { return json.value(QLatin1String(key)); };
    CreditoEventoCliente evento;
    evento.eventoId = text(at("eventoId"));
    evento.fonte = text(at("fonte"));
    evento.tipoMovimento = text(at("tipoMovimento"));
    // The amount may stand under either key; with neither it is 0.
    evento.valor = decimal(jsonFirstOf(json, {"valor", "valorSolicitado"}));
    evento.status = text(at("status"));
    evento.temSnapshotPre = flag(at("temSnapshotPre"));
    evento.dataEm = textOrNone(at("dataEm"));
    evento.finalidade = textOrNone(at("finalidade"));
    evento.decisaoAlgoritmo = textOrNone(at("decisaoAlgoritmo"));
    evento.classificacaoRisco = textOrNone(at("classificacaoRisco"));
    // The check keeps a missing limit none, since decimal alone would turn it into 0. A limit that
    // is present but unreadable still becomes 0.
    if (jsonIsPresent(at("limiteCalculado"))) {
        evento.limiteCalculado = decimal(at("limiteCalculado"));
    }
    // Each axis is read on its own, so one may be none while the others have scores.
    if (const auto scores = creditoEventoObjectOrNone(json, "scores")) {
        evento.comercial = integerOrNone(scores->value(QLatin1String("comercial")));
        evento.confianca = integerOrNone(scores->value(QLatin1String("confianca")));
        evento.exposicao = integerOrNone(scores->value(QLatin1String("exposicao")));
    }
    evento.condicoes = texts(at("condicoes"));
    evento.motivos = texts(at("motivos"));
    // Without this section quitou stays false and both day counts none, so false alone does not
    // show that a result was given.
    if (const auto resultado = creditoEventoObjectOrNone(json, "resultado")) {
        evento.quitou = flag(resultado->value(QLatin1String("quitou")));
        evento.diasQuitacao = integerOrNone(resultado->value(QLatin1String("diasQuitacao")));
        evento.diasAtraso = integerOrNone(resultado->value(QLatin1String("diasAtraso")));
    }
    evento.usuarioNome = textOrNone(at("usuarioNome"));
    return evento;
}

CreditoEventosResumo CreditoEventosResumo::fromJson(const std::optional<QJsonObject> &json) {
    using namespace credito_values;
    if (!json) {
        return {};
    }
    return CreditoEventosResumo{
        .total = integer(json->value(QLatin1String("total"))),
        .comSnapshot = integer(json->value(QLatin1String("comSnapshot"))),
        .quitadas = integer(json->value(QLatin1String("quitadas"))),
    };
}

CreditoEventosTimeline CreditoEventosTimeline::fromJson(const QJsonObject &json) {
    CreditoEventosTimeline timeline;
    // Events are appended in the order they are read; nothing here sorts them by dataEm.
    for (const QJsonObject &evento : jsonObjects(json.value(QLatin1String("eventos")))) {
        timeline.eventos.append(CreditoEventoCliente::fromJson(evento));
    }
    // A missing summary gives counts of 0 even when events were read, because the counts come from
    // the service and are not computed from the list.
    timeline.resumo = CreditoEventosResumo::fromJson(creditoEventoObjectOrNone(json, "resumo"));
    timeline.migracaoPendente = credito_values::flag(json.value(QLatin1String("migracaoPendente")));
    return timeline;
}

}  // namespace qv
