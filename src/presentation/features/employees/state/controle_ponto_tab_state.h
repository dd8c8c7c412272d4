#pragma once

// What the HR time-clock tab shows: the yard's time clocks and their last
// connection check, the punches of the chosen period (every employee's), the
// employees that can be chosen, the period and the employee chosen, the
// company's working day and the chosen employee's schedule. A value with one
// writer, ControlePontoController; the screen derives the rest from it
// (controle_ponto_tab_rules.h).
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_periodo_range.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qv {

struct ControlePontoTabState {
    // Until the first full load ends; the screen shows only a progress
    // indicator meanwhile. Never set again.
    bool loading = true;
    // A connection check the user asked for is running.
    bool verificandoStatus = false;
    // An import from a time clock is running (the device controls are off).
    bool importando = false;

    QList<PontoDispositivoConfig> dispositivos;
    // The last connection check of each device, by its local id.
    QHash<QString, PontoStatusConexao> statuses;
    // The period's punches of every employee, as the service listed them.
    QList<QJsonObject> registros;
    // The active employees as the service lists them.
    QList<QJsonObject> funcionarios;
    // An employee's name under every variant of a punch reference.
    QHash<QString, QString> nomesPorRef;
    QList<PontoColaboradorOpcao> opcoes;
    // The selector key (PontoColaboradorOpcao::chaveSeletor) of the chosen
    // employee; none shows every employee.
    std::optional<QString> chaveSelecionada;

    PontoPeriodoPreset preset = PontoPeriodoPreset::hoje;
    // The range of the preset personalizado.
    std::optional<PontoPeriodoRange> intervaloPersonalizado;

    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    // The chosen employee's schedule; none without an employee with a code.
    std::optional<PontoEscalaConfig> escala;
    // Punch ids whose duplicate suggestion HR chose to ignore; emptied when the
    // period or the employee changes.
    QSet<qint64> duplicatasIgnoradas;
    // The service's summary of the period's invalidations (HR managers only).
    std::optional<QJsonObject> resumoInvalidacoes;
    // The period's answer held as many punches as it was allowed to: the list,
    // the totals and the report may miss punches.
    bool periodoCortado = false;

    bool operator==(const ControlePontoTabState &other) const = default;
};

}  // namespace qv
