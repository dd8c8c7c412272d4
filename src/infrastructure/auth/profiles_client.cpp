/*
 * Sends the HTTP calls for access profiles through a client that completes every request on its
 * way out. The public methods build a request and pass it with a copy of the client to a static
 * coroutine; the interceptor then calls attachAuth(), which adds the session token, the machine id
 * and the client code before the request goes on. The token and the code are read from the
 * preferences for each request, while the machine id is kept in state shared by the data source
 * and its interceptor. Unreadable session values are left out and do not stop the request.
 */
#include "infrastructure/auth/profiles_client.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/utils/machine_id.h"
#include "core/utils/user_facing_error.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "utils/auth_preferences.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kPerfisPath = u"/perfis"_s;
const QString kCodigoClienteKey = u"codigo_cliente"_s;
// Compared with the resolved machine id below; an id equal to this text is treated as no id, so it
// is neither sent nor kept.
const QString kPendingMachineId = u"pending-machine-guid"_s;

constexpr std::chrono::seconds kConnectTimeout{8};
constexpr std::chrono::seconds kReceiveTimeout{30};

// Id 7 gives /perfis/7; the id's range is not checked.
QString perfilPath(int id) { return kPerfisPath + u'/' + QString::number(id); }

// Keeps the key in the body with a JSON null when no client code is stored.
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

// The machine id, or none when it cannot be told (tried again next time).
QCoro::Task<std::optional<QString>> safeResolveMachineId() {
    // Declared outside the try block so that the checks after it can use the result; any exception
    // from the lookup ends as no id.
    QString id;
    try {
        id = (co_await resolveMachineId()).trimmed();
    } catch (...) {
        co_return std::nullopt;
    }
    if (id.isEmpty() || id == kPendingMachineId) {
        co_return std::nullopt;
    }
    co_return id;
}

}  // namespace

// State that outlives a single request. It is held by shared pointer because the interceptor and
// running coroutines may still need it after the data source is gone.
struct PerfisDataSource::Shared {
    std::optional<QString> machineId;
};

// Adds the session headers and the client code to every request and turns
// every failure into its user text.
class PerfisDataSource::RequestHandler final : public HttpInterceptor {
public:
    explicit RequestHandler(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    // The request is moved through attachAuth() and passed on; this step neither answers nor
    // rejects it.
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        HttpRequest completed = co_await attachAuth(std::move(request), m_shared);
        co_return InterceptorStep::next(std::move(completed));
    }

    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient) override {
        co_return InterceptorStep::next(sanitizeHttpException(failure));
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// The client must be built from the finished options first, because the confirmation gate and the
// interceptor are attached to that very client. Assigning a new client to m_client later would
// leave both behind.
PerfisDataSource::PerfisDataSource() : m_shared(std::make_shared<Shared>()) {
    HttpClientOptions options;
    options.baseUrl = computeApiBaseUrlFrom();
    options.connectTimeout = kConnectTimeout;
    options.receiveTimeout = kReceiveTimeout;
    m_client = HttpClient(options);
    WriteConfirmationGate::attachTo(m_client);
    m_client.addInterceptor(std::make_shared<RequestHandler>(m_shared));
}

// Takes the shared state by value, so the pointer stays valid while the machine id is being
// resolved. Each of the three values is optional and is added on its own: with a token but no
// machine id, the request still carries Authorization.
QCoro::Task<HttpRequest> PerfisDataSource::attachAuth(HttpRequest request, std::shared_ptr<Shared> shared) {
    // Once found, the id is reused and not resolved again. An empty result leaves the field unset,
    // so the next request tries once more.
    if (!shared->machineId) {
        shared->machineId = co_await safeResolveMachineId();
    }
    // A failure here only leaves something out; the request always goes on.
    try {
        if (const auto token = loadSessionToken()) {
            request.headers.set(u"Authorization"_s, u"Bearer "_s + *token);
        }
        if (shared->machineId) {
            request.headers.set(u"X-Machine-Id"_s, *shared->machineId);
        }
        // Rebuilds the query so that it holds the stored code exactly once, at the place of its
        // first occurrence or else at the end. With stored code Z, the items a=1,
        // codigo_cliente=X, b=2, codigo_cliente=Y become a=1, codigo_cliente=Z, b=2. With no
        // stored code the query stays as the caller made it.
        if (const auto code = storedCodigoCliente()) {
            QList<QPair<QString, QString>> query;
            bool placed = false;
            for (const auto &item : std::as_const(request.query)) {
                if (item.first != kCodigoClienteKey) {
                    query.append(item);
                } else if (!placed) {
                    query.append({item.first, *code});
                    placed = true;
                }
            }
            if (!placed) {
                query.append({kCodigoClienteKey, *code});
            }
            // Assigned only when the new list is complete, so an exception during the rebuild
            // leaves the original query in place.
            request.query = query;
        }
    } catch (...) {
    }
    co_return request;
}

std::optional<QString> PerfisDataSource::loadSessionToken() {
    try {
        const auto expiry = AuthPreferences::getSessionExpiry();
        // The token is dropped only once the time is past the expiry: at the very instant of
        // expiry it is still sent. A session stored without an expiry is not limited by time here.
        if (expiry && Clock::current().now().toUTC() > expiry->toUTC()) {
            return std::nullopt;
        }
        // A missing token and one made only of spaces end alike as no token, which keeps an empty
        // Bearer header from being sent.
        const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
        if (token.isEmpty()) {
            return std::nullopt;
        }
        return token;
    } catch (...) {
        return std::nullopt;
    }
}

// Gives either a trimmed, non-empty code or none, so callers need no further check. A failed read
// counts as none.
std::optional<QString> PerfisDataSource::storedCodigoCliente() {
    try {
        const QString code = AuthPreferences::getCodigoCliente().value_or(QString()).trimmed();
        if (code.isEmpty()) {
            return std::nullopt;
        }
        return code;
    } catch (...) {
        return std::nullopt;
    }
}

// Puts the code in the query from the start; attachAuth() later finds this entry and overwrites it
// in place instead of adding a second.
QList<QPair<QString, QString>> PerfisDataSource::queryBase() {
    if (const auto code = storedCodigoCliente()) {
        return {{kCodigoClienteKey, *code}};
    }
    return {};
}

// Anything but an object becomes an empty object, so a key can be looked up in an unexpected
// answer without a type check.
QJsonObject PerfisDataSource::asMap(const QJsonValue &body) {
    return body.isObject() ? body.toObject() : QJsonObject();
}

QCoro::Task<QList<PerfilResumo>> PerfisDataSource::fetchPerfis() { return runFetchPerfis(m_client); }

// Works on its own copy of the client and touches no member, so it can finish after the data
// source is destroyed.
QCoro::Task<QList<PerfilResumo>> PerfisDataSource::runFetchPerfis(HttpClient client) {
    HttpRequest request = HttpClient::request(u"GET"_s, kPerfisPath);
    request.query = queryBase();
    const HttpResponse response = co_await client.fetch(std::move(request));
    const QJsonValue rows = asMap(response.data).value(u"perfis"_s);
    QList<PerfilResumo> result;
    // An answer without a perfis list gives an empty result, which the caller cannot tell from a
    // service that has no profiles.
    if (!rows.isArray()) {
        co_return result;
    }
    for (const QJsonValue &row : rows.toArray()) {
        PerfilResumo perfil = PerfilResumo::fromJson(asMap(row));
        // The check comes after parsing, so a row that is not an object, or has no usable id, is
        // skipped without spoiling the others.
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
    // Unwraps the body and then its perfil member; when either is not an object, parsing starts
    // from an empty one.
    co_return PerfilDetalhe::fromJson(asMap(asMap(response.data).value(u"perfil"_s)));
}

// Builds the whole request before the coroutine takes it. The client code is read here for the
// body and again for the query.
QCoro::Task<int> PerfisDataSource::createPerfil(QString codigo, QString descricao, QString nome,
                                                QStringList permissoes) {
    const OrderedJsonFields fields{
        {kCodigoClienteKey, codigoClienteValue(storedCodigoCliente())},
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

// Sends the full set of editable values each time, with the profile named only by the path.
QCoro::Task<> PerfisDataSource::savePerfil(QString descricao, int id, QString nome, QStringList permissoes) {
    const OrderedJsonFields fields{
        {kCodigoClienteKey, codigoClienteValue(storedCodigoCliente())},
        {u"nome"_s, nome},
        {u"descricao"_s, descricao},
        {u"permissoes"_s, codesArray(permissoes)},
    };
    HttpRequest request = HttpClient::request(u"PUT"_s, perfilPath(id), orderedJsonBody(fields));
    request.query = queryBase();
    return runSend(m_client, std::move(request));
}

// The client code goes in the body as well as in the query; without a stored code the body holds
// null and the query has no entry.
QCoro::Task<> PerfisDataSource::deletePerfil(int id) {
    const OrderedJsonFields fields{{kCodigoClienteKey, codigoClienteValue(storedCodigoCliente())}};
    HttpRequest request = HttpClient::request(u"DELETE"_s, perfilPath(id), orderedJsonBody(fields));
    request.query = queryBase();
    return runSend(m_client, std::move(request));
}

// Shared by update and delete. It owns the request it is given and ignores the answer, so a
// failure shows only as an exception from the task.
QCoro::Task<> PerfisDataSource::runSend(HttpClient client, HttpRequest request) {
    co_await client.fetch(std::move(request));
}

}  // namespace qv
