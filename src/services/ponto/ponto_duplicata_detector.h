#pragma once

#include "domain/entities/ponto_duplicata_sugestao.h"
#include "domain/entities/ponto_registro_metadados.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

namespace qv {

class PontoDuplicataDetector {
public:
    // The active punches the metadata marks as duplicates, in the order of
    // `registros`, leaving out the ids HR chose to ignore.
    static QList<PontoDuplicataSugestao> listar(const QSet<qint64> &ignorados,
                                                const QHash<qint64, PontoRegistroMetadados> &metadados,
                                                const QList<QJsonObject> &registros);
};

}  // namespace qv
