#pragma once

#include "core/http/http_client.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// The client of the service's sharing between the units of an organisation:
// the sharing settings, linking a tenant as a branch, and the read-only
// consultation of what another unit shares. Answers are the service's rows,
// kept as JSON objects. Each screen builds its own instance; a call in flight
// outlives the instance that started it.
class OrganizacaoCompartilhamentoRemoteDataSource {
public:
    OrganizacaoCompartilhamentoRemoteDataSource();

    // listar, salvar and vincularFilial fail with "Resposta inválida" for a
    // body that is not an object.
    //
    // GET /api/org/compartilhamentos, modo "admin" or "efetivo". Keys read:
    // is_admin, unidades, compartilhamentos.
    QCoro::Task<QJsonObject> listar(bool adminView);
    // PUT /api/org/compartilhamentos: the level of one category from the
    // origin unit to the destination unit.
    QCoro::Task<QJsonObject> salvar(QString categoria, QString nivel, qint64 tenantDestinoId, qint64 tenantOrigemId);
    // POST /api/org/admin/vincular-unidade: an existing tenant becomes a branch.
    QCoro::Task<QJsonObject> vincularFilial(QString nomeUnidade, qint64 tenantId);
    // GET /api/org/consulta/<segment>: what the origin shares of a category. An
    // answer that is not an object reads as an empty one.
    QCoro::Task<QJsonObject> consultar(QString segmento, qint64 origemTenantId);

private:
    HttpClient m_client;
};

}  // namespace qv
