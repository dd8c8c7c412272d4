#pragma once

#include "domain/entities/ponto_jornada_dia_config.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The company's working day on the time clock: the expected entry, interval and
// exit times, the tolerance and, per weekday, the times of that day. The
// expectation for every employee without a schedule of their own.
struct PontoJornadaConfig {
    PontoHora entrada{8, 0};
    PontoHora saidaIntervalo{12, 0};
    PontoHora voltaIntervalo{13, 0};
    PontoHora saida{18, 0};
    int toleranciaMinutos = 15;
    bool usaIntervalo = true;
    // Sorted by weekday; may be empty.
    QList<PontoJornadaDiaConfig> dias;

    // 08:00, 12:00-13:00, 18:00, 15 minutes, Monday to Friday working.
    static PontoJornadaConfig padraoSemanal();
    // Never fails; an empty map gives padraoSemanal().
    static PontoJornadaConfig fromJson(const QJsonObject &map);
    // The map the service saves; without days, the seven days of the base times.
    QJsonObject toJson() const;

    PontoJornadaConfig copyWith(QList<PontoJornadaDiaConfig> novosDias) const;
    // The first day entry of that weekday.
    std::optional<PontoJornadaDiaConfig> dia(int diaSemana) const;
    // The working day of one weekday: that day's times and interval flag (a day
    // off included) with this tolerance and days; a copy when no entry exists.
    PontoJornadaConfig jornadaParaDia(int diaSemana) const;

    // "HH:mm" at the start of the value's text (seconds and the rest ignored);
    // the default hour with minute 0 for an empty or unreadable value.
    static PontoHora parseHora(const QJsonValue &value, int horaPadrao);

    QString rotuloResumo() const;

    bool operator==(const PontoJornadaConfig &other) const = default;
};

}  // namespace qv
