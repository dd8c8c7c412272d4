/*
 * Converts one schedule day between JSON, a company working-day entry and a working day of its
 * own, and works out its expected hours. Reading leaves the weekday, times and interval flag to
 * PontoJornadaDiaConfig, so both kinds of day share the same keys, defaults and clamping; the work
 * flag and the daily rate are read here. Times are plain minutes of one day, so nothing carries
 * over past midnight.
 */
#include "domain/entities/ponto_escala_dia_config.h"

#include "core/utils/json_values.h"
#include "domain/entities/ponto_jornada_config.h"

#include <algorithm>

namespace qv {

namespace {

// A number is taken as it is; a text may use a decimal comma, so "120,50" gives 120.5. Missing or
// unreadable values give none, which stays distinct from a rate of 0.
std::optional<double> valorDiariaDe(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        return value.toDouble();
    }
    QString text = jsonText(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

}  // namespace

PontoEscalaDiaConfig PontoEscalaDiaConfig::fromJson(const QJsonObject &map) {
    // The weekday and the times as a working-day entry reads them.
    const PontoJornadaDiaConfig base = PontoJornadaDiaConfig::fromJson(map);
    PontoEscalaDiaConfig d;
    d.diaSemana = base.diaSemana;
    const QJsonValue trabalha = map.value(QLatin1String("trabalha"));
    // Not taken from base, where a missing flag means a working day; here it means a day off.
    d.trabalha = trabalha.isBool() && trabalha.toBool();
    d.entrada = base.entrada;
    d.saidaIntervalo = base.saidaIntervalo;
    d.voltaIntervalo = base.voltaIntervalo;
    d.saida = base.saida;
    d.usaIntervalo = base.usaIntervalo;
    const QJsonValue modo = jsonFirstOf(map, {"modo_valor_diaria", "modoValorDiaria"});
    d.modoValorDiaria = jsonIsPresent(modo) ? jsonText(modo) : QStringLiteral("herda_base");
    d.valorDiaria = valorDiariaDe(jsonFirstOf(map, {"valor_diaria", "valorDiaria"}));
    return d;
}

QJsonObject PontoEscalaDiaConfig::toJson() const {
    QJsonObject map{{QStringLiteral("dia_semana"), diaSemana}, {QStringLiteral("trabalha"), trabalha}};
    // Times of a day off aren't written, so reading the map back gives 08:00, 12:00, 13:00 and
    // 18:00 whatever they were.
    if (trabalha) {
        map.insert(QStringLiteral("entrada"), PontoJornadaDiaConfig::fmt(entrada));
        map.insert(QStringLiteral("saida_intervalo"), PontoJornadaDiaConfig::fmt(saidaIntervalo));
        map.insert(QStringLiteral("volta_intervalo"), PontoJornadaDiaConfig::fmt(voltaIntervalo));
        map.insert(QStringLiteral("saida"), PontoJornadaDiaConfig::fmt(saida));
    }
    map.insert(QStringLiteral("usa_intervalo"), usaIntervalo);
    map.insert(QStringLiteral("modo_valor_diaria"), modoValorDiaria);
    if (valorDiaria) {
        map.insert(QStringLiteral("valor_diaria"), *valorDiaria);
    }
    return map;
}

PontoEscalaDiaConfig PontoEscalaDiaConfig::fromJornadaDia(const PontoJornadaDiaConfig &dia) {
    return PontoEscalaDiaConfig{
        .diaSemana = dia.diaSemana,
        .trabalha = dia.trabalha,
        .entrada = dia.entrada,
        .saidaIntervalo = dia.saidaIntervalo,
        .voltaIntervalo = dia.voltaIntervalo,
        .saida = dia.saida,
        .usaIntervalo = dia.usaIntervalo,
    };
}

// The work flag has no place in the result, so a caller that must tell a day off has to check
// trabalha itself.
PontoJornadaConfig PontoEscalaDiaConfig::toJornada(int toleranciaMinutos) const {
    return PontoJornadaConfig{
        .entrada = entrada,
        .saidaIntervalo = saidaIntervalo,
        .voltaIntervalo = voltaIntervalo,
        .saida = saida,
        .toleranciaMinutos = toleranciaMinutos,
        .usaIntervalo = usaIntervalo,
        .dias = {},
    };
}

std::chrono::minutes PontoEscalaDiaConfig::cargaEsperada() const {
    if (!trabalha) {
        return std::chrono::minutes(0);
    }
    if (usaIntervalo) {
        // With the default times this is (720 - 480) + (1080 - 780) = 540 minutes, or 9 hours;
        // without the interval it would be 1080 - 480 = 600.
        return std::chrono::minutes((saidaIntervalo.minutosDoDia() - entrada.minutosDoDia()) +
                                    (saida.minutosDoDia() - voltaIntervalo.minutosDoDia()));
    }
    return std::chrono::minutes(saida.minutosDoDia() - entrada.minutosDoDia());
}

PontoEscalaDiaConfig PontoEscalaDiaConfig::copyWith(QString modo, std::optional<double> valor) const {
    PontoEscalaDiaConfig d = *this;
    d.modoValorDiaria = std::move(modo);
    if (valor) {
        d.valorDiaria = valor;
    }
    return d;
}

}  // namespace qv
