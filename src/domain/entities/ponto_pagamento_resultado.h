#pragma once

#include "domain/entities/tipo_batida_ponto.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

// One day of a daily-rate payment: what the day earned and how its rate was
// found.
struct PontoPagamentoDiaDetalhe {
    QDate data;
    PontoDuracao horasTrabalhadas{0};
    double valor = 0.0;  // the day's amount in reais, not rounded
    // Paid from the schedule day's own daily rate rather than the base.
    bool valorPersonalizado = false;

    // The worked time as the time-keeping screens write it: "7h 30min", "8h",
    // "45min".
    QString horasTrabalhadasFmt() const;

    bool operator==(const PontoPagamentoDiaDetalhe &other) const = default;
};

// The amount suggested for paying one employee one pay period, in reais. Every
// amount is rounded to centavos; the day lines keep their exact values.
struct PontoPagamentoResultado {
    double valorSugerido = 0.0;  // gross minus advances, never below 0
    QList<PontoPagamentoDiaDetalhe> detalhesDias;  // daily-rate pay only
    double valorExtras = 0.0;     // overtime and days off worked
    double valorDescontos = 0.0;  // missing time
    double valorBruto = 0.0;      // before advances
    double valorAdiantamentos = 0.0;

    // Every amount 0 and no day lines.
    static PontoPagamentoResultado zero();

    bool operator==(const PontoPagamentoResultado &other) const = default;
};

}  // namespace qv
