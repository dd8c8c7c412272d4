/*
 * Reads, writes and builds the weekly schedule of one employee. Reading turns each object in the
 * day array into a day entry and sorts the entries by weekday, the order in which dia() then
 * searches them. Header values that can't be read stay unset, and toJson() leaves their keys out.
 * padraoSemanal() derives a schedule from the company's working day instead of from JSON.
 */
#include "domain/entities/ponto_escala_config.h"

#include "core/utils/json_values.h"
#include "domain/entities/ponto_jornada_config.h"

#include <QJsonArray>

#include <algorithm>

namespace qv {

PontoEscalaConfig PontoEscalaConfig::fromJson(const QJsonObject &map) {
    PontoEscalaConfig e;
    if (map.isEmpty()) {
        return e;
    }
    const QJsonValue dias = jsonFirstOf(map, {"dias", "items"});
    for (const QJsonValue &entry : dias.toArray()) {
        if (entry.isObject()) {
            e.dias.append(PontoEscalaDiaConfig::fromJson(entry.toObject()));
        }
    }
    // Stable, so two entries of the same weekday keep the order they were sent in and dia()
    // returns the first of them.
    std::stable_sort(e.dias.begin(), e.dias.end(), [](const PontoEscalaDiaConfig &a, const PontoEscalaDiaConfig &b) {
        return a.diaSemana < b.diaSemana;
    });
    e.id = pontoInteiroDoTexto(map.value(QLatin1String("id")));
    e.codigoFuncionario = pontoInteiroDoTexto(jsonFirstOf(map, {"codigo_funcionario", "codigoFuncionario"}));
    const QString nome = jsonText(map.value(QLatin1String("nome")));
    if (!nome.trimmed().isEmpty()) {
        e.nome = nome;
    }
    // A fraction such as 20.5 or a text that is no whole number leaves the tolerance unset rather
    // than 0.
    if (const auto tolerancia = pontoInteiroDoTexto(jsonFirstOf(map, {"tolerancia_minutos", "toleranciaMinutos"}))) {
        e.toleranciaMinutos = static_cast<int>(*tolerancia);
    }
    return e;
}

QJsonObject PontoEscalaConfig::toJson() const {
    QJsonObject map;
    if (id) {
        map.insert(QStringLiteral("id"), *id);
    }
    if (codigoFuncionario) {
        map.insert(QStringLiteral("codigo_funcionario"), *codigoFuncionario);
    }
    if (nome) {
        map.insert(QStringLiteral("nome"), *nome);
    }
    if (toleranciaMinutos) {
        map.insert(QStringLiteral("tolerancia_minutos"), *toleranciaMinutos);
    }
    QJsonArray diasJson;
    for (const PontoEscalaDiaConfig &d : dias) {
        diasJson.append(d.toJson());
    }
    map.insert(QStringLiteral("dias"), diasJson);
    return map;
}

std::optional<PontoEscalaDiaConfig> PontoEscalaConfig::dia(int diaSemana) const {
    for (const PontoEscalaDiaConfig &d : dias) {
        if (d.diaSemana == diaSemana) {
            return d;
        }
    }
    return std::nullopt;
}

PontoEscalaConfig PontoEscalaConfig::padraoSemanal(qint64 codigoFuncionario, const PontoJornadaConfig &jornada) {
    PontoEscalaConfig e;
    e.codigoFuncionario = codigoFuncionario;
    e.nome = QStringLiteral("Padrao seg-sex");
    e.toleranciaMinutos = jornada.toleranciaMinutos;
    // With no day entries the fixed 08:00-18:00 week is taken, so only the tolerance then comes
    // from jornada.
    const QList<PontoJornadaDiaConfig> dias =
        jornada.dias.isEmpty() ? PontoJornadaConfig::padraoSemanal().dias : jornada.dias;
    for (const PontoJornadaDiaConfig &d : dias) {
        e.dias.append(PontoEscalaDiaConfig::fromJornadaDia(d));
    }
    return e;
}

}  // namespace qv
