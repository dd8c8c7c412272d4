/*
 * Builds the requests for the sharing settings between units and reads their answers. A public
 * method assembles a query or a JSON body and passes it, with a copy of m_client, to one of two
 * file-local coroutines. They differ in how they take a body of the wrong shape:
 * sendSharingRequest fails on it, runConsulta turns it into an empty object. Both are free
 * functions, so nothing used after the suspension belongs to the data source.
 */
#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"

#include "infrastructure/org/organizacao_http.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kCompartilhamentosPath = u"/api/org/compartilhamentos"_s;
const QString kVincularUnidadePath = u"/api/org/admin/vincular-unidade"_s;
const QString kConsultaPath = u"/api/org/consulta/"_s;

// The client and the request are taken by value and live in the coroutine's frame. With
// references, the code after co_await could touch a client whose owner has been destroyed
// meanwhile.
QCoro::Task<QJsonObject> sendSharingRequest(HttpClient client, HttpRequest request) {
    const HttpResponse response = co_await client.fetch(std::move(request));
    co_return organizacao_http::requireObject(response,
                                              organizacao_http::kRespostaInvalida);
}

// Tolerant about the shape of the body alone: an exception thrown by fetch still reaches whoever
// awaits the task.
QCoro::Task<QJsonObject> runConsulta(HttpClient client, HttpRequest request) {
    const HttpResponse response = co_await client.fetch(std::move(request));
    co_return response.data.isObject() ? response.data.toObject() : QJsonObject();
}

}  // namespace

OrganizacaoCompartilhamentoRemoteDataSource::OrganizacaoCompartilhamentoRemoteDataSource()
    : m_client(organizacao_http::makeClient()) {}

QCoro::Task<QJsonObject> OrganizacaoCompartilhamentoRemoteDataSource::listar(bool adminView) {
    HttpRequest request = HttpClient::request(u"GET"_s, kCompartilhamentosPath);
    // The service picks the view from modo: adminView true sends "admin", false sends "efetivo".
    request.query = {{u"modo"_s, adminView ? u"admin"_s : u"efetivo"_s}};
    return sendSharingRequest(m_client, std::move(request));
}

QCoro::Task<QJsonObject> OrganizacaoCompartilhamentoRemoteDataSource::salvar(QString categoria, QString nivel,
                                                                           qint64 tenantDestinoId,
                                                                           qint64 tenantOrigemId) {
    const QJsonObject body{{u"tenant_origem_id"_s, tenantOrigemId},
                           {u"tenant_destino_id"_s, tenantDestinoId},
                           {u"categoria"_s, categoria},
                           {u"nivel"_s, nivel}};
    return sendSharingRequest(m_client, HttpClient::request(u"PUT"_s, kCompartilhamentosPath, HttpBody::json(body)));
}

QCoro::Task<QJsonObject> OrganizacaoCompartilhamentoRemoteDataSource::vincularFilial(QString nomeUnidade,
                                                                                   qint64 tenantId) {
    const QJsonObject body{{u"tenant_id"_s, tenantId}, {u"nome_unidade"_s, nomeUnidade}};
    return sendSharingRequest(m_client, HttpClient::request(u"POST"_s, kVincularUnidadePath, HttpBody::json(body)));
}

QCoro::Task<QJsonObject> OrganizacaoCompartilhamentoRemoteDataSource::consultar(QString segmento,
                                                                              qint64 origemTenantId) {
    // The segment is lower-cased as it joins the path, so "Clientes" asks for
    // /api/org/consulta/clientes.
    HttpRequest request = HttpClient::request(u"GET"_s, kConsultaPath + segmento.toLower());
    request.query = {{u"origem_tenant_id"_s, QString::number(origemTenantId)}};
    return runConsulta(m_client, std::move(request));
}

}  // namespace qv
