#pragma once

#include "domain/entities/ponto_registro_metadados.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

namespace qv {

class PontoRegistroMetadadosService {
public:
    // Metadata of every record with a readable id (a later record repeating an
    // id is the same punch and is not counted again). Within one employee's
    // day, a punch in the same minute as the punch just before it, or at most
    // 120 s after it, is a duplicate of that one.
    static QHash<qint64, PontoRegistroMetadados> mapaPorRegistroId(const QList<QJsonObject> &registros);
};

}  // namespace qv
