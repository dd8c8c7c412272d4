#pragma once

#include "domain/entities/ponto_jornada_dia_config.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace qv {

struct PontoJornadaConfig;

// One weekday of an employee's own shift schedule, with how that day's daily
// rate is found for employees paid by the day.
struct PontoEscalaDiaConfig {
    int diaSemana = 1;  // 1 = Monday ... 7 = Sunday
    bool trabalha = false;
    PontoHora entrada{8, 0};
    PontoHora saidaIntervalo{12, 0};
    PontoHora voltaIntervalo{13, 0};
    PontoHora saida{18, 0};
    bool usaIntervalo = true;
    // "herda_base" (the employee's base daily rate) or "personalizado" (this
    // day's own rate); stored as given.
    QString modoValorDiaria = QStringLiteral("herda_base");
    std::optional<double> valorDiaria;  // in reais

    // Never fails. Unlike a working-day entry, a day without "trabalha" (or with
    // anything but the boolean true) is a day off.
    static PontoEscalaDiaConfig fromJson(const QJsonObject &map);
    // "dia_semana", "trabalha", the four times only on a working day,
    // "usa_intervalo", "modo_valor_diaria" and "valor_diaria" when set.
    QJsonObject toJson() const;

    // The working-day entry's weekday, flags and times; mode "herda_base", no rate.
    static PontoEscalaDiaConfig fromJornadaDia(const PontoJornadaDiaConfig &dia);
    // The day as a working day of its own: its times and interval flag, the
    // given tolerance and no day entries.
    PontoJornadaConfig toJornada(int toleranciaMinutos) const;

    // The expected working time: zero on a day off; the two halves with the
    // interval; exit minus entry without it. A pair in reverse order counts
    // negative.
    std::chrono::minutes cargaEsperada() const;

    // A copy with the mode replaced and, when given, the rate (a rate cannot be
    // cleared this way).
    PontoEscalaDiaConfig copyWith(QString modo, std::optional<double> valor = std::nullopt) const;

    bool operator==(const PontoEscalaDiaConfig &other) const = default;
};

}  // namespace qv
