/*
 * Walks the punch records once and keeps those whose metadata entry, found by id, carries the
 * duplicate flag. No punches are compared here, so the metadata has to be computed before the
 * call.
 */
#include "services/ponto/ponto_duplicata_detector.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_registro_status_helper.h"

namespace qv {

QList<PontoDuplicataSugestao> PontoDuplicataDetector::listar(const QSet<qint64> &ignorados,
                                                             const QHash<qint64, PontoRegistroMetadados> &metadados,
                                                             const QList<QJsonObject> &registros) {
    QList<PontoDuplicataSugestao> sugestoes;
    QSet<qint64> listados;
    for (const QJsonObject &registro : registros) {
        const auto id = PontoRegistro::id(registro);
        if (!id || ignorados.contains(*id) || listados.contains(*id) || !PontoRegistroStatusHelper::isAtivo(registro)) {
            continue;
        }
        const auto it = metadados.constFind(*id);
        if (it == metadados.cend() || !it->duplicata) {
            continue;
        }
        // Marked only once a record is accepted, so an inactive record does not block a later
        // active one with the same id.
        listados.insert(*id);
        sugestoes.append(PontoDuplicataSugestao(*id, registro, it->duplicataBaseFmt().value_or(QStringLiteral("-"))));
    }
    return sugestoes;
}

}  // namespace qv
