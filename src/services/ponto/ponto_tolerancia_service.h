#pragma once

#include "domain/entities/desvio_batida.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/tipo_batida_ponto.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace qv {

// Measures typed punches against the times they were expected at.
class PontoToleranciaService {
public:
    // Minutes of the day, seconds ignored; a negative tolerance counts 0.
    static DesvioBatida calcular(const QDateTime &dataHora, const PontoHora &previsto, TipoBatidaPonto tipo,
                                 int toleranciaMinutos);
    // classificadas: PontoBatidaClassifier::mapaPorRegistroId of the same
    // records. escala: the employee's schedule, none for the company's
    // working day. Punches without an expected time (extras, interval punches
    // of a day without interval) are not in the map.
    static QHash<qint64, DesvioBatida> mapaPorRegistroId(const QHash<qint64, BatidaClassificada> &classificadas,
                                                         const std::optional<PontoEscalaConfig> &escala,
                                                         const PontoJornadaConfig &jornada,
                                                         const QList<QJsonObject> &registros);
    // The expected time of a type in a day's configuration; none for an extra
    // and for interval punches when the day has no interval.
    static std::optional<PontoHora> horarioPrevisto(const PontoJornadaConfig &doDia, TipoBatidaPonto tipo);
};

}  // namespace qv
