#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_periodo_range.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// What the time-clock tab hands the time report: the tab itself (the flow
// stops when it is gone or hidden), the service client, the period in force,
// the company journey, the punches loaded for the period, the employee
// options, the employee chosen in the tab, and whether the period's answer was
// cut at its limit.
struct PontoRelatorioContexto {
    QPointer<QWidget> tab;
    SalesLocalDataSource client;
    PontoPeriodoRange periodo;
    PontoJornadaConfig jornada;
    QList<QJsonObject> registros;
    QList<PontoColaboradorOpcao> opcoes;
    std::optional<PontoColaboradorOpcao> selecionado;
    bool periodoCortado = false;
};

// The period's time report over the loaded punches: a cut period is
// confirmed first; the chosen employee alone, else those the picker keeps
// among the employees with an active punch; each one's schedule is fetched
// (the journey's default week when there is none) and the PDF preview
// "Relatorio de Ponto" opens. Completes when the preview is closed or the
// flow stopped.
QCoro::Task<> imprimirRelatorioPonto(PontoRelatorioContexto contexto);

}  // namespace qv
