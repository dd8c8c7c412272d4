#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// A time of day of the time clock's working hours: an hour and a minute, as the
// service stores them. Nothing limits the range (25:99 is kept as it is).
struct PontoHora {
    int hora = 0;
    int minuto = 0;

    int minutosDoDia() const { return hora * 60 + minuto; }
    bool operator==(const PontoHora &other) const = default;
};

// A value's text form read as a whole number: a JSON integer, or a text holding
// one (blanks around allowed); none for anything else, a real such as 20.5 and
// the text 20.5 included. (Qt's reader keeps a written 20.0 as the integer 20.)
std::optional<qint64> pontoInteiroDoTexto(const QJsonValue &value);

// The interval flag of a working-day or schedule map: false only when
// "usa_intervalo", or else "usaIntervalo", holds the boolean false (a text
// reading false leaves it on).
bool pontoUsaIntervalo(const QJsonObject &map);

// One weekday of the company's working day.
struct PontoJornadaDiaConfig {
    int diaSemana = 1;  // 1 = Monday ... 7 = Sunday
    bool trabalha = true;
    PontoHora entrada{8, 0};
    PontoHora saidaIntervalo{12, 0};
    PontoHora voltaIntervalo{13, 0};
    PontoHora saida{18, 0};
    bool usaIntervalo = true;

    // Never fails: a missing value takes its fixed default (08:00, 12:00,
    // 13:00, 18:00, a working day with an interval); the weekday is clamped to
    // 1..7.
    static PontoJornadaDiaConfig fromJson(const QJsonObject &map);
    // "dia_semana", "trabalha", the four times ("HH:mm") only on a working day,
    // and "usa_intervalo".
    QJsonObject toJson() const;

    // What a copy replaces; the weekday always stays.
    struct Changes {
        std::optional<PontoHora> entrada;
        std::optional<PontoHora> saidaIntervalo;
        std::optional<PontoHora> voltaIntervalo;
        std::optional<PontoHora> saida;
        std::optional<bool> trabalha;
        std::optional<bool> usaIntervalo;
    };
    PontoJornadaDiaConfig copyWith(const Changes &changes) const;

    // "Folga" on a day off; "08:00 | 12:00-13:00 | 18:00" with the interval;
    // "08:00 - 18:00" without it.
    QString rotuloResumo() const;
    // "Segunda" ... "Domingo"; "Dia " and the number for any other weekday.
    QString nomeDia() const;

    // A time as "HH:mm".
    static QString fmt(const PontoHora &time);

    bool operator==(const PontoJornadaDiaConfig &other) const = default;
};

}  // namespace qv
