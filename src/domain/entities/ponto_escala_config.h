#pragma once

#include "domain/entities/ponto_escala_dia_config.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct PontoJornadaConfig;

// An employee's own weekly shift schedule on the time clock. The service keeps
// at most one per employee; without one, the company's working day stands in
// (padraoSemanal).
struct PontoEscalaConfig {
    std::optional<qint64> id;  // at the service
    std::optional<qint64> codigoFuncionario;
    std::optional<QString> nome;
    // Users of the schedule take 15 when it is not set.
    std::optional<int> toleranciaMinutos;
    // Sorted by weekday; may be empty.
    QList<PontoEscalaDiaConfig> dias;

    // An empty map gives an empty schedule (nothing set, no days).
    static PontoEscalaConfig fromJson(const QJsonObject &map);
    // "id", "codigo_funcionario", "nome" and "tolerancia_minutos" each only when
    // set, and "dias" always.
    QJsonObject toJson() const;

    std::optional<PontoEscalaDiaConfig> dia(int diaSemana) const;

    // The schedule "Padrao seg-sex" of the employee built from the company's
    // working day (its days, or the default week's when it has none) with its
    // tolerance.
    static PontoEscalaConfig padraoSemanal(qint64 codigoFuncionario, const PontoJornadaConfig &jornada);

    bool operator==(const PontoEscalaConfig &other) const = default;
};

}  // namespace qv
