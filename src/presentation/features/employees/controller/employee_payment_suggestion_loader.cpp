/*
 * Chains four reads and three calculations into one payment suggestion. The pay rule, the working
 * day and the schedule settle which period applies, the period bounds the read of punches, and the
 * punches give the hours from which the pay is worked out, so the calculations cannot change
 * places. Nothing is kept between calls: client, input and date are parameters by value, held in
 * the coroutine's frame across the waits.
 */
#include "presentation/features/employees/controller/employee_payment_suggestion_loader.h"

#include "domain/entities/pagamento_periodo_range.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "services/ponto/pagamento_periodo_resolver.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_pagamento_motor.h"
#include "services/ponto/ponto_registro_status_helper.h"

namespace qv {

using namespace Qt::StringLiterals;

QCoro::Task<EmployeePaymentSuggestion> carregarSugestaoPeloPonto(SalesLocalDataSource client,
                                                                 EmployeePaymentSuggestionInput input,
                                                                 QDateTime agora) {
    const qint64 codigo = input.codigo;
    const std::optional<QJsonObject> regra = co_await client.fetchRegraPagamento(codigo);
    const std::optional<QDate> ultimoPagamento = ultimaDataPagamento(input.pagamentos);

    const std::optional<PontoJornadaConfig> jornadaLida = co_await client.fetchPontoJornada();
    // The working day must be settled before the schedule, because the default schedule is built
    // from it.
    const PontoJornadaConfig jornada = jornadaLida.value_or(PontoJornadaConfig::padraoSemanal());
    const std::optional<PontoEscalaConfig> escalaLida = co_await client.fetchPontoEscala(codigo);
    const PontoEscalaConfig escala = escalaLida.value_or(PontoEscalaConfig::padraoSemanal(codigo, jornada));

    // The period depends on the schedule's working days and on the last payment date, so it cannot
    // be resolved until both are known.
    const PagamentoPeriodoRange range = PagamentoPeriodoResolver::resolverParaSugestao(
        agora, regra, PagamentoPeriodoResolver::trabalhaMapFromEscala(escala), ultimoPagamento);
    const PontoPeriodoRange periodo = range.pontoPeriodo();

    const QList<QJsonObject> registros = co_await client.fetchPontoRegistros(
        periodo.dataInicioApi(), periodo.dataFimApi(), kSugestaoPontoLimiteBatidas, codigo);
    QList<QDateTime> batidas;
    batidas.reserve(registros.size());
    for (const QJsonObject &registro : registros) {
        // A punch HR invalidated (a duplicate, a mistake) is no time worked.
        if (!PontoRegistroStatusHelper::isAtivo(registro)) {
            continue;
        }
        // A punch whose time cannot be parsed is skipped, and the rest still count.
        if (const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(registro.value("data_hora"_L1))) {
            batidas.append(*quando);
        }
    }

    // Days still to come are not absences: a period suggested before its end
    // counts what has happened up to today.
    const QDate hoje = agora.date();
    EmployeePaymentSuggestion sugestao;
    sugestao.periodo = periodo;
    // Strictly later than today: on the 20th, a period ending on the 31st is open, while one
    // ending on the 20th is not.
    sugestao.periodoEmAberto = periodo.fim.isValid() && periodo.fim.date() > hoje;
    sugestao.apuracao = PontoApuracaoService::apurar(batidas, periodo.inicio, periodo.fim, escala, jornada,
                                                     input.periodicidade, input.tipoRemuneracao, hoje);
    // Advances are summed over the same bounds as the hours, so both sides of the calculation
    // cover one period.
    const double adiantamentos = somaAdiantamentosNoPeriodo(input.pagamentos, periodo.inicio, periodo.fim);
    sugestao.resultado = PontoPagamentoMotor::calcular(sugestao.apuracao, escala, input.periodicidade,
                                                       input.tipoRemuneracao, adiantamentos,
                                                       input.salarioBase.value_or(0.0));
    co_return sugestao;
}

}  // namespace qv
