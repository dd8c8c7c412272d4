/*
 * Lists, creates, reads, accepts and refuses catalogue shipments through the organisation's HTTP
 * API. Its members are plain functions, not coroutines: they build the request at once and return
 * the task of one shared coroutine, which sends it and requires an object as the reply. Nothing is
 * caught here, so a failed request reaches whoever awaits the task.
 */
#include "infrastructure/org/organizacao_catalogo_envio_remote_data_source.h"

#include "infrastructure/org/organizacao_http.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kEnviosPath = u"/api/org/catalogo/envios"_s;

// Joins the id and an optional action to the base path: 7 and "/aceitar" give
// "/api/org/catalogo/envios/7/aceitar".
QString envioPath(qint64 envioId, const QString &suffix = {}) {
    return kEnviosPath + u'/' + QString::number(envioId) + suffix;
}

// Takes client and request by value so that the coroutine's frame owns them; the data source may
// then be destroyed while the request is still running.
QCoro::Task<QJsonObject> sendShipmentRequest(HttpClient client, HttpRequest request) {
    const HttpResponse response = co_await client.fetch(std::move(request));
    co_return organizacao_http::requireObject(response,
                                              organizacao_http::kRespostaInvalida);
}

}  // namespace

OrganizacaoCatalogoEnvioRemoteDataSource::OrganizacaoCatalogoEnvioRemoteDataSource()
    : m_client(organizacao_http::makeClient()) {}

QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::listar(QString papel, QString status) {
    HttpRequest request = HttpClient::request(u"GET"_s, kEnviosPath);
    request.query = {{u"papel"_s, papel}};
    // An empty status means no filter, so the parameter is left out. `papel` is sent even when it
    // is empty.
    if (!status.isEmpty()) {
        request.query.append({u"status"_s, status});
    }
    return sendShipmentRequest(m_client, std::move(request));
}

// The two price flags are neighbours of the same type, so swapping them compiles and would share
// the wrong price.
QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::criarEnvio(bool incluiPrecoCompra,
                                                                            bool incluiPrecoVenda,
                                                                            qint64 tenantDestinoId) {
    const QJsonObject body{{u"tenant_destino_id"_s, tenantDestinoId},
                           {u"inclui_preco_compra"_s, incluiPrecoCompra},
                           {u"inclui_preco_venda"_s, incluiPrecoVenda}};
    return sendShipmentRequest(m_client, HttpClient::request(u"POST"_s, kEnviosPath, HttpBody::json(body)));
}

QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::detalhe(qint64 envioId) {
    return sendShipmentRequest(m_client, HttpClient::request(u"GET"_s, envioPath(envioId)));
}

QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::previewConflitos(qint64 envioId) {
    return sendShipmentRequest(m_client, HttpClient::request(u"GET"_s, envioPath(envioId, u"/preview-conflitos"_s)));
}

QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::aceitar(qint64 envioId, bool gravarPrecoCompra,
                                                                         bool gravarPrecoVenda, QJsonArray itens) {
    // `itens` is sent even when empty, and the price flags apply beside it as separate keys.
    const QJsonObject body{{u"itens"_s, itens},
                           {u"gravar_preco_compra"_s, gravarPrecoCompra},
                           {u"gravar_preco_venda"_s, gravarPrecoVenda}};
    return sendShipmentRequest(m_client,
                               HttpClient::request(u"POST"_s, envioPath(envioId, u"/aceitar"_s), HttpBody::json(body)));
}

QCoro::Task<QJsonObject> OrganizacaoCatalogoEnvioRemoteDataSource::recusar(qint64 envioId) {
    // Posts an empty JSON object, so the request still has a JSON body although there is nothing
    // to say.
    return sendShipmentRequest(
        m_client, HttpClient::request(u"POST"_s, envioPath(envioId, u"/recusar"_s), HttpBody::json(QJsonObject())));
}

}  // namespace qv
