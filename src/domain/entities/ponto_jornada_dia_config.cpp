/*
 * Reads, writes, copies and labels one weekday of the working hours, and holds the lenient readers
 * for whole numbers and the interval flag that the schedule and working-day readers share. Reading
 * never rejects a map: each field falls back on its own, so one bad value doesn't affect the
 * others. JSON and labels both write times through fmt().
 */
#include "domain/entities/ponto_jornada_dia_config.h"

#include "core/utils/json_values.h"
#include "domain/entities/ponto_jornada_config.h"

#include <algorithm>

namespace qv {

std::optional<qint64> pontoInteiroDoTexto(const QJsonValue &value) {
    if (value.isDouble()) {
        if (jsonIsIntegerNumber(value)) {
            return value.toInteger();
        }
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // toLongLong clears ok for an empty text, trailing characters or a number beyond 64 bits,
        // and these give none.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return n;
        }
    }
    return std::nullopt;
}

bool pontoUsaIntervalo(const QJsonObject &map) {
    // Either key can turn the interval off: false under one wins even when the other holds true.
    for (const char *key : {"usa_intervalo", "usaIntervalo"}) {
        const QJsonValue v = map.value(QLatin1String(key));
        if (v.isBool() && !v.toBool()) {
            return false;
        }
    }
    return true;
}

PontoJornadaDiaConfig PontoJornadaDiaConfig::fromJson(const QJsonObject &map) {
    PontoJornadaDiaConfig d;
    const auto dia = pontoInteiroDoTexto(jsonFirstOf(map, {"dia_semana", "diaSemana"}));
    // Clamped as a 64-bit number before the cast, so a huge value becomes 7 instead of wrapping; 0
    // gives 1 and a missing weekday is Monday.
    d.diaSemana = static_cast<int>(std::clamp<qint64>(dia.value_or(1), 1, 7));
    const QJsonValue trabalha = map.value(QLatin1String("trabalha"));
    d.trabalha = !(trabalha.isBool() && !trabalha.toBool());
    d.entrada = PontoJornadaConfig::parseHora(jsonFirstOf(map, {"entrada", "hora_entrada"}), 8);
    d.saidaIntervalo = PontoJornadaConfig::parseHora(jsonFirstOf(map, {"saida_intervalo", "saidaIntervalo"}), 12);
    d.voltaIntervalo = PontoJornadaConfig::parseHora(jsonFirstOf(map, {"volta_intervalo", "voltaIntervalo"}), 13);
    d.saida = PontoJornadaConfig::parseHora(jsonFirstOf(map, {"saida", "hora_saida"}), 18);
    d.usaIntervalo = pontoUsaIntervalo(map);
    return d;
}

QJsonObject PontoJornadaDiaConfig::toJson() const {
    QJsonObject map{{QStringLiteral("dia_semana"), diaSemana}, {QStringLiteral("trabalha"), trabalha}};
    if (trabalha) {
        map.insert(QStringLiteral("entrada"), fmt(entrada));
        map.insert(QStringLiteral("saida_intervalo"), fmt(saidaIntervalo));
        map.insert(QStringLiteral("volta_intervalo"), fmt(voltaIntervalo));
        map.insert(QStringLiteral("saida"), fmt(saida));
    }
    map.insert(QStringLiteral("usa_intervalo"), usaIntervalo);
    return map;
}

PontoJornadaDiaConfig PontoJornadaDiaConfig::copyWith(const Changes &changes) const {
    PontoJornadaDiaConfig d = *this;
    d.entrada = changes.entrada.value_or(entrada);
    d.saidaIntervalo = changes.saidaIntervalo.value_or(saidaIntervalo);
    d.voltaIntervalo = changes.voltaIntervalo.value_or(voltaIntervalo);
    d.saida = changes.saida.value_or(saida);
    // A given false is a set value, so it replaces the flag; only an empty optional keeps the
    // current one.
    d.trabalha = changes.trabalha.value_or(trabalha);
    d.usaIntervalo = changes.usaIntervalo.value_or(usaIntervalo);
    return d;
}

QString PontoJornadaDiaConfig::rotuloResumo() const {
    if (!trabalha) {
        return QStringLiteral("Folga");
    }
    if (usaIntervalo) {
        return fmt(entrada) + QStringLiteral(" | ") + fmt(saidaIntervalo) + QLatin1Char('-') + fmt(voltaIntervalo) +
               QStringLiteral(" | ") + fmt(saida);
    }
    return fmt(entrada) + QStringLiteral(" - ") + fmt(saida);
}

QString PontoJornadaDiaConfig::nomeDia() const {
    static const char *const kNomes[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    if (diaSemana >= 1 && diaSemana <= 7) {
        // Weekday 1 is index 0 and weekday 7 is index 6, the last; the range check keeps the index
        // inside the array.
        return QString::fromLatin1(kNomes[diaSemana - 1]);
    }
    return QStringLiteral("Dia ") + QString::number(diaSemana);
}

QString PontoJornadaDiaConfig::fmt(const PontoHora &time) {
    // Pads each part to two digits with zeros, so 8 and 5 give "08:05", the form parseHora() reads
    // back.
    return QStringLiteral("%1:%2").arg(time.hora, 2, 10, QLatin1Char('0')).arg(time.minuto, 2, 10, QLatin1Char('0'));
}

}  // namespace qv
