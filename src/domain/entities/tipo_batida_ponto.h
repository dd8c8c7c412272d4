#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

namespace qv {

// Durations of time keeping: microsecond precision, shown in whole minutes
// (truncated toward zero).
using PontoDuracao = std::chrono::microseconds;

// A punch's type by its position in the employee's day. Code elsewhere relies
// on this order: entry first, extra last.
enum class TipoBatidaPonto {
    entrada,
    saidaIntervalo,
    voltaIntervalo,
    saida,
    extra,
};

// "Entrada", "Saida p/ intervalo", "Volta intervalo", "Saida", "Batida extra".
QString rotuloTipoBatidaPonto(TipoBatidaPonto tipo);

// One punch with the type its position gave it.
struct BatidaClassificada {
    QDateTime dataHora;
    TipoBatidaPonto tipo = TipoBatidaPonto::entrada;

    bool operator==(const BatidaClassificada &other) const = default;
};

// One day's classified punches and the time they account for.
struct PontoDiaResumo {
    QList<BatidaClassificada> batidas;  // in time order
    PontoDuracao horasTrabalhadas{0};
    // The day's punches do not form complete pairs.
    bool incompleto = true;

    bool operator==(const PontoDiaResumo &other) const = default;
};

}  // namespace qv
