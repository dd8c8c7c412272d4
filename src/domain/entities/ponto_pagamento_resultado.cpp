/*
 * Formats a day's worked time through the shared duration formatter and provides the all-zero
 * payment result.
 */
#include "domain/entities/ponto_pagamento_resultado.h"

#include "domain/entities/ponto_apuracao.h"

namespace qv {

QString PontoPagamentoDiaDetalhe::horasTrabalhadasFmt() const {
    return PontoHorasResumo::formatarDuracao(horasTrabalhadas);
}

PontoPagamentoResultado PontoPagamentoResultado::zero() { return PontoPagamentoResultado{}; }

}  // namespace qv
