/*
 * Sends the HTTP calls for access profiles and turns their JSON answers into profile entities.
 * Each public method is a plain function that hands a copy of the client, and for writes a
 * finished request, to a static coroutine, which awaits the exchange and reads what it needs from
 * the answer. The client code is read from the session for each operation and goes into the query
 * when there is one; writes also carry it in the body. A failed exchange is not caught here and
 * leaves through the returned task.
 */
#include "infrastructure/auth/perfis_data_source.h"

#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kPerfisPath = u"/perfis"_s;
const QString kCodigoClienteKeyProfilesClient = u"codigo_cliente"_s;

constexpr std::chrono::seconds kPerfisConnectTimeout{8};
constexpr std::chrono::seconds kPerfisReceiveTimeout{30};

// Id 7 gives /perfis/7. The id is not checked, so 0 or a negative number goes out as given.
QString perfilPath(int id) { return kPerfisPath + u'/' + QString::number(id); }

// An absent code becomes an explicit JSON null, so the body keeps the key, while queryBase() drops
// the parameter altogether.
QJsonValue codigoClienteValue(const std::optional<QString> &code) {
    return code ? QJsonValue(*code) : QJsonValue(QJsonValue::Null);
}

QJsonArray codesArray(const QStringList &codes) {
    QJsonArray array;
    for (const QString &code : codes) {
        array.append(code);
    }
    return array;
}

}  // namespace

PerfisDataSource::PerfisDataSource()
    : m_client(makeSessionServiceClient(kPerfisConnectTimeout, kPerfisReceiveTimeout, {.codigoClienteQuery = true})) {}

QList<QPair<QString, QString>> PerfisDataSource::queryBase() {
    if (const auto code = service_session::loadCodigoCliente()) {
        return {{kCodigoClienteKeyProfilesClient, *code}};
    }
    return {};
}

// A list, a text or a missing value becomes an empty object, so callers can look up a key without
// checking the type first.
QJsonObject PerfisDataSource::asMap(const QJsonValue &body) {
    return body.isObject() ? body.toObject() : QJsonObject();
}

QCoro::Task<QList<PerfilResumo>> PerfisDataSource::fetchPerfis() { return runFetchPerfis(m_client); }

// Static and given its own client, so nothing after the suspension depends on the data source
// object.
QCoro::Task<QList<PerfilResumo>> PerfisDataSource::runFetchPerfis(HttpClient client) {
    HttpRequest request = HttpClient::request(u"GET"_s, kPerfisPath);
    request.query = queryBase();
    const HttpResponse response = co_await client.fetch(std::move(request));
    const QJsonValue rows = asMap(response.data).value(u"perfis"_s);
    QList<PerfilResumo> result;
    // A missing list, or a value of another type, counts as no profiles and not as a failure.
    if (!rows.isArray()) {
        co_return result;
    }
    for (const QJsonValue &row : rows.toArray()) {
        // A row that is not an object is parsed as an empty one. Of rows with ids 4, 0 and 9, the
        // result holds 4 and 9.
        PerfilResumo perfil = PerfilResumo::fromJson(asMap(row));
        if (perfil.id > 0) {
            result.append(std::move(perfil));
        }
    }
    co_return result;
}

QCoro::Task<PerfilDetalhe> PerfisDataSource::fetchPerfil(int id) { return runFetchPerfil(m_client, id); }

QCoro::Task<PerfilDetalhe> PerfisDataSource::runFetchPerfil(HttpClient client, int id) {
    HttpRequest request = HttpClient::request(u"GET"_s, perfilPath(id));
    request.query = queryBase();
    const HttpResponse response = co_await client.fetch(std::move(request));
    // If the body or its perfil member is not an object, fromJson gets an empty one; this method
    // raises no failure of its own for it.
    co_return PerfilDetalhe::fromJson(asMap(asMap(response.data).value(u"perfil"_s)));
}

// Not a coroutine: the stored client code is read and the body completed before runCreatePerfil()
// takes over.
QCoro::Task<int> PerfisDataSource::createPerfil(QString codigo, QString descricao, QString nome,
                                                QStringList permissoes) {
    const OrderedJsonFields fields{
        {kCodigoClienteKeyProfilesClient, codigoClienteValue(service_session::loadCodigoCliente())},
        {u"codigo"_s, codigo},
        {u"nome"_s, nome},
        {u"descricao"_s, descricao},
        {u"permissoes"_s, codesArray(permissoes)},
    };
    HttpRequest request = HttpClient::request(u"POST"_s, kPerfisPath, orderedJsonBody(fields));
    request.query = queryBase();
    return runCreatePerfil(m_client, std::move(request));
}

QCoro::Task<int> PerfisDataSource::runCreatePerfil(HttpClient client, HttpRequest request) {
    const HttpResponse response = co_await client.fetch(std::move(request));
    const QJsonValue id = asMap(response.data).value(u"id"_s);
    // Read like a profile's own id: the text form as an integer, else 0.
    co_return PerfilResumo::fromJson(QJsonObject{{u"id"_s, id}}).id;
}

// The id goes in the path alone. An empty permission list is sent as an empty JSON list, not left
// out.
QCoro::Task<> PerfisDataSource::savePerfil(QString descricao, int id, QString nome, QStringList permissoes) {
    const OrderedJsonFields fields{
        {kCodigoClienteKeyProfilesClient, codigoClienteValue(service_session::loadCodigoCliente())},
        {u"nome"_s, nome},
        {u"descricao"_s, descricao},
        {u"permissoes"_s, codesArray(permissoes)},
    };
    HttpRequest request = HttpClient::request(u"PUT"_s, perfilPath(id), orderedJsonBody(fields));
    request.query = queryBase();
    return runSend(m_client, std::move(request));
}

// The DELETE carries a body too, with the client code as its single member.
QCoro::Task<> PerfisDataSource::deletePerfil(int id) {
    const OrderedJsonFields fields{{kCodigoClienteKeyProfilesClient, codigoClienteValue(service_session::loadCodigoCliente())}};
    HttpRequest request = HttpClient::request(u"DELETE"_s, perfilPath(id), orderedJsonBody(fields));
    request.query = queryBase();
    return runSend(m_client, std::move(request));
}

// The answer is dropped: ending without an exception is the only sign of success.
QCoro::Task<> PerfisDataSource::runSend(HttpClient client, HttpRequest request) {
    co_await client.fetch(std::move(request));
}

}  // namespace qv
