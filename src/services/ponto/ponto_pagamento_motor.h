#pragma once

#include "domain/entities/ponto_apuracao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_pagamento_resultado.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// Suggests what to pay one employee for one pay period from the period already
// computed from the punches. Three ways, by pay type and periodicity: day by
// day at the daily rate, the CLT monthly salary with overtime and missing
// time, and weekly or fortnightly pay in proportion to the days worked.
class PontoPagamentoMotor {
public:
    // periodo and escala: the computed period and the schedule it was computed
    // with. periodicidade none: the period's own. base: the salary of the
    // periodicity, or the daily rate for pay by the day; 0 or below (or not a
    // number) gives the zero result. Negative advances count as 0.
    static PontoPagamentoResultado calcular(const PontoApuracaoPeriodo &periodo, const PontoEscalaConfig &escala,
                                            const std::optional<QString> &periodicidade,
                                            const std::optional<QString> &tipoRemuneracao, double adiantamentos,
                                            double base);

    // "diaria" or "fixo".
    static QString normalizarTipoRemuneracao(const std::optional<QString> &tipoRemuneracao,
                                             const QString &periodicidade);
    static bool isRemuneracaoDiaria(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade);

private:
    // What one of the three ways computes, before the advances.
    struct Calculo {
        double valor = 0.0;
        double extras = 0.0;
        double descontos = 0.0;
        QList<PontoPagamentoDiaDetalhe> detalhes;
    };

    static Calculo calcDiaria(const PontoApuracaoPeriodo &periodo, const PontoEscalaConfig &escala, double base);
    static Calculo calcCltMensalFixo(const PontoApuracaoPeriodo &periodo, double base);
    static Calculo calcFixoProporcional(const PontoApuracaoPeriodo &periodo, double base);
};

}  // namespace qv
