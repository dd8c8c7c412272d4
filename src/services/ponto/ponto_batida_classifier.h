#pragma once

#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/tipo_batida_ponto.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

namespace qv {

// Types the punches of one employee's day by their position alone: entry,
// interval start, interval end and exit (entry and exit without an interval),
// every punch beyond those an extra. Clock times play no part.
class PontoBatidaClassifier {
public:
    // jornada: already the configuration of that day; only usaIntervalo counts.
    // One entry per punch, in ascending time order.
    static QList<BatidaClassificada> classificarBatidas(const QList<QDateTime> &batidas,
                                                        const PontoJornadaConfig &jornada);
    // The day's typed punches, worked time and whether pairs are left open.
    static PontoDiaResumo resumoDia(const QList<QDateTime> &batidas, const PontoJornadaConfig &jornada);
    // Every punch record of a list typed within its employee's day, keyed by
    // punch id. jornada is the company's; each day takes its weekday's times.
    // Records without a readable time or an integer id are not in the map.
    static QHash<qint64, BatidaClassificada> mapaPorRegistroId(const QList<QJsonObject> &registros,
                                                               const PontoJornadaConfig &jornada);
};

}  // namespace qv
