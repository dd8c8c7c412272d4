#pragma once

#include "core/http/http_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// The client of the catalogue shipments between units: the head office offers
// its material list to a branch as a proposal, which the branch previews and
// accepts item by item or refuses. Every answer must be a JSON object; any
// other body fails like a failed exchange. A call in flight outlives the
// instance that started it.
class OrganizacaoCatalogoEnvioRemoteDataSource {
public:
    OrganizacaoCatalogoEnvioRemoteDataSource();

    // GET /api/org/catalogo/envios: role "destino" (addressed to this unit) or
    // "origem" (sent by it); `status` only when not empty. Key read: envios.
    QCoro::Task<QJsonObject> listar(QString papel, QString status = {});
    // POST /api/org/catalogo/envios. Keys read: envio_id, itens_count.
    QCoro::Task<QJsonObject> criarEnvio(bool incluiPrecoCompra, bool incluiPrecoVenda, qint64 tenantDestinoId);
    // GET /api/org/catalogo/envios/<id>. Key read: envio.
    QCoro::Task<QJsonObject> detalhe(qint64 envioId);
    // GET /api/org/catalogo/envios/<id>/preview-conflitos. Key read: itens.
    QCoro::Task<QJsonObject> previewConflitos(qint64 envioId);
    // POST /api/org/catalogo/envios/<id>/aceitar with one decision per item.
    // Keys read: criados, atualizados_nome, ignorados.
    QCoro::Task<QJsonObject> aceitar(qint64 envioId, bool gravarPrecoCompra, bool gravarPrecoVenda, QJsonArray itens);
    // POST /api/org/catalogo/envios/<id>/recusar.
    QCoro::Task<QJsonObject> recusar(qint64 envioId);

    static inline const QString kPapelDestino = QStringLiteral("destino");
    static inline const QString kPapelOrigem = QStringLiteral("origem");
    static inline const QString kStatusPendente = QStringLiteral("PENDENTE");

private:
    HttpClient m_client;
};

}  // namespace qv
