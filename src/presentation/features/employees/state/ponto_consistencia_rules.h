#pragma once

// The day check run on the tab's own punches before one is invalidated.
#include "domain/entities/ponto_colaborador_opcao.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The punches the day check of punch `id` counts: with an employee chosen,
// that employee's; with everybody shown, those of the invalidated punch's own
// employee (by its code, else its reference), never the other employees' of
// the same day. A punch with neither code nor reference is counted with the
// punches that have none either. Empty when `id` is not among `registros`.
QList<QJsonObject> registrosConsistenciaDia(qint64 id, const QList<QJsonObject> &registros,
                                            const QList<PontoColaboradorOpcao> &opcoes,
                                            const std::optional<QString> &chaveSelecionada);

// The warning of invalidating punch `id` over those punches
// (PontoRegistroStatusHelper::avisoConsistenciaDia); none when the day stays
// even or the punch is unknown.
std::optional<QString> avisoConsistenciaLocal(qint64 id, const QList<QJsonObject> &registros,
                                              const QList<PontoColaboradorOpcao> &opcoes,
                                              const std::optional<QString> &chaveSelecionada);

}  // namespace qv
