/*
 * Reads, writes and summarises the company's working day: base times plus optional entries per
 * weekday. fromJson() reads the base times first because diasDaBase() copies them into seven
 * entries when no day list was sent. toJson() does the same expansion for an object without days,
 * and jornadaParaDia() goes the other way, laying one weekday's entry over the base times.
 */
#include "domain/entities/ponto_jornada_config.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace qv {

namespace {

constexpr int kJornadaToleranciaPadrao = 15;

// The seven weekdays of the base times, Monday to Friday working.
QList<PontoJornadaDiaConfig> diasDaBase(const PontoJornadaConfig &base) {
    QList<PontoJornadaDiaConfig> dias;
    for (int dia = 1; dia <= 7; ++dia) {
        // Saturday and Sunday get the same times as the other days but are marked as days off.
        dias.append(PontoJornadaDiaConfig{
            .diaSemana = dia,
            .trabalha = dia <= 5,
            .entrada = base.entrada,
            .saidaIntervalo = base.saidaIntervalo,
            .voltaIntervalo = base.voltaIntervalo,
            .saida = base.saida,
            .usaIntervalo = base.usaIntervalo,
        });
    }
    return dias;
}

// A stable sort keeps repeated weekdays in their sent order, on which dia() relies to return the
// first.
void ordenarDiasJornada(QList<PontoJornadaDiaConfig> &dias) {
    std::stable_sort(dias.begin(), dias.end(), [](const PontoJornadaDiaConfig &a, const PontoJornadaDiaConfig &b) {
        return a.diaSemana < b.diaSemana;
    });
}

}  // namespace

PontoJornadaConfig PontoJornadaConfig::padraoSemanal() {
    PontoJornadaConfig c;
    // c still has its default times here, so the week is built from 08:00, 12:00, 13:00 and 18:00.
    c.dias = diasDaBase(c);
    return c;
}

PontoJornadaConfig PontoJornadaConfig::fromJson(const QJsonObject &map) {
    if (map.isEmpty()) {
        return padraoSemanal();
    }
    PontoJornadaConfig c;
    c.entrada = parseHora(jsonFirstOf(map, {"entrada", "hora_entrada"}), 8);
    c.saidaIntervalo = parseHora(jsonFirstOf(map, {"saida_intervalo", "saidaIntervalo"}), 12);
    c.voltaIntervalo = parseHora(jsonFirstOf(map, {"volta_intervalo", "voltaIntervalo"}), 13);
    c.saida = parseHora(jsonFirstOf(map, {"saida", "hora_saida"}), 18);
    const QJsonValue tolerancia = jsonFirstOf(map, {"tolerancia_minutos", "toleranciaMinutos"});
    // Both a missing tolerance and one that isn't a whole number, such as "abc" or 10.5, end up as
    // 15; a sent 0 is kept.
    c.toleranciaMinutos = jsonIsPresent(tolerancia)
                              ? static_cast<int>(pontoInteiroDoTexto(tolerancia).value_or(kJornadaToleranciaPadrao))
                              : kJornadaToleranciaPadrao;
    c.usaIntervalo = pontoUsaIntervalo(map);
    const QJsonValue dias = jsonFirstOf(map, {"dias", "items"});
    // A missing or empty list, or a value that is no array, counts as no days and gets the
    // generated week. In a filled list, entries that aren't objects are skipped and absent
    // weekdays aren't added.
    if (dias.isArray() && !dias.toArray().isEmpty()) {
        for (const QJsonValue &entry : dias.toArray()) {
            if (entry.isObject()) {
                c.dias.append(PontoJornadaDiaConfig::fromJson(entry.toObject()));
            }
        }
        ordenarDiasJornada(c.dias);
    } else {
        c.dias = diasDaBase(c);
    }
    return c;
}

QJsonObject PontoJornadaConfig::toJson() const {
    QJsonArray diasJson;
    for (const PontoJornadaDiaConfig &d : dias.isEmpty() ? diasDaBase(*this) : dias) {
        diasJson.append(d.toJson());
    }
    return QJsonObject{
        {QStringLiteral("entrada"), PontoJornadaDiaConfig::fmt(entrada)},
        {QStringLiteral("saida_intervalo"), PontoJornadaDiaConfig::fmt(saidaIntervalo)},
        {QStringLiteral("volta_intervalo"), PontoJornadaDiaConfig::fmt(voltaIntervalo)},
        {QStringLiteral("saida"), PontoJornadaDiaConfig::fmt(saida)},
        {QStringLiteral("tolerancia_minutos"), toleranciaMinutos},
        {QStringLiteral("usa_intervalo"), usaIntervalo},
        {QStringLiteral("dias"), diasJson},
    };
}

// The list is taken as given, neither sorted nor completed; pass it ordered by weekday.
PontoJornadaConfig PontoJornadaConfig::copyWith(QList<PontoJornadaDiaConfig> novosDias) const {
    PontoJornadaConfig c = *this;
    c.dias = std::move(novosDias);
    return c;
}

std::optional<PontoJornadaDiaConfig> PontoJornadaConfig::dia(int diaSemana) const {
    for (const PontoJornadaDiaConfig &d : dias) {
        if (d.diaSemana == diaSemana) {
            return d;
        }
    }
    return std::nullopt;
}

PontoJornadaConfig PontoJornadaConfig::jornadaParaDia(int diaSemana) const {
    PontoJornadaConfig c = *this;
    // The result has no work flag, so on a day off it still shows that day's times; dia() tells
    // whether it is worked.
    if (const auto d = dia(diaSemana)) {
        c.entrada = d->entrada;
        c.saidaIntervalo = d->saidaIntervalo;
        c.voltaIntervalo = d->voltaIntervalo;
        c.saida = d->saida;
        c.usaIntervalo = d->usaIntervalo;
    }
    return c;
}

PontoHora PontoJornadaConfig::parseHora(const QJsonValue &value, int horaPadrao) {
    static const QRegularExpression kHoraMinuto(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const QString text = jsonText(value).trimmed();
    const QRegularExpressionMatch m = kHoraMinuto.match(text);
    // The minutes need two digits: "8:30" and "08:30:59" both give 8 and 30, while "8:5" falls
    // back to the default hour.
    if (text.isEmpty() || !m.hasMatch()) {
        return PontoHora{horaPadrao, 0};
    }
    return PontoHora{m.captured(1).toInt(), m.captured(2).toInt()};
}

QString PontoJornadaConfig::rotuloResumo() const {
    if (!dias.isEmpty()) {
        // Days off are entries but not counted, so the default week reads "Horarios por dia (5
        // dia(s) uteis)".
        const auto uteis = std::count_if(dias.cbegin(), dias.cend(), [](const auto &d) { return d.trabalha; });
        return QStringLiteral("Horarios por dia (") + QString::number(uteis) + QStringLiteral(" dia(s) uteis)");
    }
    const auto fmt = &PontoJornadaDiaConfig::fmt;
    if (usaIntervalo) {
        return fmt(entrada) + QStringLiteral(" | intervalo ") + fmt(saidaIntervalo) + QLatin1Char('-') +
               fmt(voltaIntervalo) + QStringLiteral(" | saida ") + fmt(saida);
    }
    return fmt(entrada) + QStringLiteral(" - ") + fmt(saida);
}

}  // namespace qv
