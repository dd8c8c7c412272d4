/*
 * Turns calls about fiscal records into HTTP requests under one base path and gives back JSON
 * objects, lists or bytes, reducing a failure to a log line and an absent or empty result. A
 * public member copies the service handle, builds its request and hands it to the shared coroutine
 * whose reply rule fits: list, object, envelope, order or bytes. Those coroutines send through
 * sendFiscal, where exceptions are caught, then check the reply's shape. The status and issuer
 * reads call sendFiscal themselves because their rules differ. The handle is the one thing kept
 * between calls, so the class imposes no order on them.
 */
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include "core/http/api_failure.h"
#include "core/http/http_body.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"

#include <QJsonArray>
#include <QUrl>

#include <exception>
#include <functional>

namespace qv {

namespace {

// Has no trailing slash, so whatever is joined to it must start with one: "/status" gives
// "/api/fiscal/status".
const QString kFiscalApi = QStringLiteral("/api/fiscal");

// Text that must never reach the debug log (a certificate's password and
// contents): every occurrence is masked before the line is written.
using FiscalRedactions = QStringList;

// Masks first and prints last, so the unmasked reason is not written. With the secret "abc", the
// reason "bad abc" for uploadCertificado is written as "FiscalNfeDataSource.uploadCertificado: bad
// ***". The reason is taken by value because it is edited in place.
void logFiscalFailure(const QString &member, QString reason, const FiscalRedactions &redactions = {}) {
    for (const QString &secret : redactions) {
        // Qt's replace matches an empty search text at every position, so an empty password would
        // scatter "***" through the whole reason.
        if (!secret.isEmpty()) {
            reason.replace(secret, QStringLiteral("***"));
        }
    }
    debugPrint(QStringLiteral("FiscalNfeDataSource.") + member + QStringLiteral(": ") + reason);
}

// Puts the number alone in the log and nothing from the reply's body: 204 gives "resposta
// inesperada (status 204)".
QString fiscalUnexpectedStatus(int status) {
    return QStringLiteral("resposta inesperada (status ") + QString::number(status) + u')';
}

// Sends the request; on any failure logs it under the member's name and
// answers none. `onFailure` may turn a failure that carries a reply into an
// answer (it returns true when it did, and then nothing is logged).
QCoro::Task<std::optional<HttpResponse>> sendFiscal(HttpClient client, HttpRequest request, QString member,
                                              FiscalRedactions redactions = {},
                                              std::function<bool(const ApiFailure &)> onFailure = {}) {
    // The await has to sit inside the try. A failure surfaces when the awaited fetch resumes, so
    // handing the task back unawaited would carry it past these handlers and break the rule that
    // members do not raise.
    try {
        co_return co_await client.fetch(std::move(request));
    } catch (const ApiFailure &failure) {
        // The hook is offered ApiFailure alone, not the other exceptions. Even when it returns
        // true the result here is none, so the hook must have left its answer where the caller
        // looks for it, as fetchOrderObject does with `carried`.
        if (onFailure && onFailure(failure)) {
            co_return std::nullopt;
        }
        logFiscalFailure(member, failure.toString(), redactions);
    } catch (const std::exception &error) {
        logFiscalFailure(member, QString::fromUtf8(error.what()), redactions);
    } catch (...) {
        // Nothing is known about the thrown value, so a fixed text is written and there is nothing
        // to mask.
        logFiscalFailure(member, QStringLiteral("erro desconhecido"));
    }
    co_return std::nullopt;
}

// The reply's object; on a failure, the object of the reply it carries. Any
// other failure is logged under the member's name and answers nothing.
QCoro::Task<std::optional<QJsonObject>> fetchOrderObject(HttpClient client, HttpRequest request, QString member) {
    // Filled by the hook below, which holds it by reference. That works because this coroutine
    // awaits the send before its own frame ends; the send must not be left running past this
    // function.
    std::optional<QJsonObject> carried;
    auto sending = sendFiscal(std::move(client), std::move(request), member, {}, [&carried](const ApiFailure &failure) {
        // A failure may have no reply at all, so the pointer is tested before its data. A reply
        // whose body is not an object is left for sendFiscal to log.
        if (failure.response && failure.response->data.isObject()) {
            carried = failure.response->data.toObject();
            return true;
        }
        return false;
    });
    const std::optional<HttpResponse> response = co_await std::move(sending);
    // Must be tested before the missing response, because a failure taken by the hook also yields
    // no response. A 409 with the body {"motivo": "x"} leaves `response` empty and `carried` set,
    // and that object is what the caller gets.
    if (carried) {
        co_return carried;
    }
    if (!response) {
        co_return std::nullopt;
    }
    if (response->data.isObject()) {
        co_return response->data.toObject();
    }
    logFiscalFailure(member, QStringLiteral("resposta sem objeto (status ") + QString::number(response->statusCode) + u')');
    co_return std::nullopt;
}

// The list rule: status exactly 200 and an object whose "items" is an array;
// the array's objects in their order, anything else skipped. Every other
// answer is an empty list.
QCoro::Task<QList<QJsonObject>> fetchFiscalList(HttpClient client, QString path, QString member) {
    auto sending = sendFiscal(std::move(client), SalesLocalDataSource::buildRequest(QStringLiteral("GET"), path), member);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    if (!response) {
        // sendFiscal has already logged the reason. The caller cannot tell this empty list from a
        // service that has no records; the log is where the two differ.
        co_return QList<QJsonObject>{};
    }
    std::optional<QList<QJsonObject>> items = fiscalListItems(response->statusCode, response->data);
    if (!items) {
        // The helper answers none for two causes, told apart here: with status 200 the body had
        // the wrong shape, otherwise the status itself is reported. A 200 reply of {"items": []}
        // does not come here: it is a valid empty list and is not logged.
        logFiscalFailure(member, response->statusCode == 200 ? QStringLiteral("resposta sem lista \"items\"")
                                                            : fiscalUnexpectedStatus(response->statusCode));
        co_return QList<QJsonObject>{};
    }
    co_return std::move(*items);
}

// The object rule: the reply body when it is an object (a status outside
// 2xx already failed in the HTTP client).
QCoro::Task<std::optional<QJsonObject>> fetchFiscalObject(HttpClient client, HttpRequest request, QString member,
                                                    FiscalRedactions redactions = {}) {
    // The redactions are needed for the failure text alone; the message written further down holds
    // just the status number.
    auto sending = sendFiscal(std::move(client), std::move(request), member, redactions);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    if (!response) {
        co_return std::nullopt;
    }
    // A successful status with another kind of body, such as an array, also ends as none. After a
    // write, none therefore does not prove that the service changed nothing.
    if (!response->data.isObject()) {
        logFiscalFailure(member, QStringLiteral("resposta sem objeto (status ") + QString::number(response->statusCode) +
                               u')');
        co_return std::nullopt;
    }
    co_return response->data.toObject();
}

// The envelope rule: a 2xx reply whose body is an object holding `key` as an
// object; that member.
QCoro::Task<std::optional<QJsonObject>> fetchFiscalEnvelope(HttpClient client, HttpRequest request, QString member,
                                                      QString key) {
    auto sending = sendFiscal(std::move(client), std::move(request), member);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    if (!response) {
        co_return std::nullopt;
    }
    if (response->statusCode < 200 || response->statusCode > 299) {
        logFiscalFailure(member, fiscalUnexpectedStatus(response->statusCode));
        co_return std::nullopt;
    }
    // Undefined takes the place of a body that is not an object, so the single check below covers
    // a wrong body, a missing key and a key of another type. With the key "item", {"item": {"id":
    // 3}} gives {"id": 3}, while {"item": null} gives none.
    const QJsonValue inner =
        response->data.isObject() ? response->data.toObject().value(key) : QJsonValue(QJsonValue::Undefined);
    if (!inner.isObject()) {
        logFiscalFailure(member, QStringLiteral("resposta sem objeto \"") + key + u'"');
        co_return std::nullopt;
    }
    co_return inner.toObject();
}

// Downloads: the reply's bytes as received.
QCoro::Task<std::optional<QByteArray>> fetchFiscalBytes(HttpClient client, QString path, QString member) {
    HttpRequest request = SalesLocalDataSource::buildRequest(QStringLiteral("GET"), path);
    // Has to be set before the request is moved into the send. The result is then read from
    // `rawBody` and not from the `data` that the JSON rules use.
    request.responseType = ResponseType::Bytes;
    auto sending = sendFiscal(std::move(client), std::move(request), member);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    if (!response) {
        co_return std::nullopt;
    }
    // An empty file comes back as an empty array inside the optional, which differs from none; a
    // caller that cares must test the size as well.
    co_return response->rawBody;
}

// Joins prefix, id and suffix under the base path: "/materiais", 12 and "/config" give
// "/api/fiscal/materiais/12/config". Prefix and suffix bring their own leading slash; the one
// before the id is added here.
QString fiscalIdPath(const QString &prefix, qint64 id, const QString &suffix = {}) {
    return kFiscalApi + prefix + u'/' + QString::number(id) + suffix;
}

HttpRequest fiscalJsonRequest(const QString &method, const QString &path, const QJsonObject &body) {
    return SalesLocalDataSource::buildRequest(method, path, HttpBody::json(body));
}

}  // namespace

// Works on a status and a body alone, with no request and no logging, so the caller decides what
// to report. With status 200, {"items": [{"id": 1}, 5, {"id": 2}]} gives the two objects and drops
// the 5; the same body with status 201 gives none.
std::optional<QList<QJsonObject>> fiscalListItems(int status, const QJsonValue &body) {
    if (status != 200 || !body.isObject()) {
        return std::nullopt;
    }
    // A missing key reads as Undefined, which is not an array, so it leaves by the same exit as an
    // "items" of the wrong type.
    const QJsonValue list = body.toObject().value(QLatin1String("items"));
    if (!list.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = list.toArray();
    QList<QJsonObject> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        // A dropped element is not reported, so the result can be shorter than the array the
        // service sent.
        if (element.isObject()) {
            items.append(element.toObject());
        }
    }
    return items;
}

// False when there is no issuer, because the optional is tested before it is read. A real issuer
// record without the error key also gives false: the missing value reads as an empty string, which
// does not match the marker.
bool FiscalEmitenteReading::schemaPendente() const {
    return emitente && emitente->value(FiscalNfeDataSource::kErrorKey).toString() ==
                           FiscalNfeDataSource::kSchemaPendente;
}

FiscalNfeDataSource::FiscalNfeDataSource() = default;

FiscalNfeDataSource::FiscalNfeDataSource(SalesLocalDataSource dataSource) : m_dataSource(std::move(dataSource)) {}

// Every member copies the handle before its first wait: the entry may go with
// its session while the request runs.

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::getStatus() {
    const SalesLocalDataSource source = m_dataSource;
    const QString member = QStringLiteral("getStatus");
    auto sending = sendFiscal(source.client(), SalesLocalDataSource::buildRequest(QStringLiteral("GET"), kFiscalApi + "/status"),
                        member);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    if (!response) {
        co_return std::nullopt;
    }
    // Stricter than fetchFiscalObject, which does not look at the status: a 202 is refused here
    // even with an object as its body. Both causes share one message, so a logged "status 200"
    // means that the body was not an object.
    if (response->statusCode != 200 || !response->data.isObject()) {
        logFiscalFailure(member, fiscalUnexpectedStatus(response->statusCode));
        co_return std::nullopt;
    }
    co_return response->data.toObject();
}

// Separates an unknown issuer from an absent one. A 200 with {"emitente": {...}} gives the object
// and answered true; a 200 with {"emitente": null} gives none and answered true; a 500 gives none
// and answered false. A 503 gives the marker object and answered true.
QCoro::Task<FiscalEmitenteReading> FiscalNfeDataSource::getEmitente() {
    const SalesLocalDataSource source = m_dataSource;
    const QString member = QStringLiteral("getEmitente");
    const QJsonObject marker{{kErrorKey, kSchemaPendente}};
    bool schemaMissing = false;
    // The hook claims a 503 failure so that it is not logged as an error; any other failure
    // returns false and is logged by sendFiscal. The flag is captured by reference and stays alive
    // because the send is awaited in this frame.
    auto sending = sendFiscal(source.client(), SalesLocalDataSource::buildRequest(QStringLiteral("GET"), kFiscalApi + "/emitente"),
                        member, {}, [&schemaMissing](const ApiFailure &failure) {
                            schemaMissing = failure.statusCode() == 503;
                            return schemaMissing;
                        });
    const std::optional<HttpResponse> response = co_await std::move(sending);
    // Covers a 503 that arrives as a failure as well as one that arrives as an ordinary reply. It
    // must come before the missing-response test: a claimed failure leaves no response and would
    // otherwise be read as unanswered.
    if (schemaMissing || (response && response->statusCode == 503)) {
        co_return FiscalEmitenteReading{.emitente = marker, .answered = true};
    }
    if (!response) {
        co_return FiscalEmitenteReading{};
    }
    if (response->statusCode != 200 || !response->data.isObject()) {
        logFiscalFailure(member, fiscalUnexpectedStatus(response->statusCode));
        co_return FiscalEmitenteReading{};
    }
    const QJsonValue emitente = response->data.toObject().value(QLatin1String("emitente"));
    // The service did answer, so `answered` is true even though there is no issuer. That is what
    // lets a caller treat the issuer as not yet registered instead of unknown.
    if (!emitente.isObject()) {
        co_return FiscalEmitenteReading{.emitente = std::nullopt, .answered = true};
    }
    co_return FiscalEmitenteReading{.emitente = emitente.toObject(), .answered = true};
}

// Sends the given object whole, with no merge into what the service holds. None can also mean that
// the service accepted the write but its reply lacked "emitente", so read the issuer again before
// concluding that nothing was saved.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::saveEmitente(QJsonObject emitente) {
    const SalesLocalDataSource source = m_dataSource;
    auto saving = fetchFiscalEnvelope(source.client(), fiscalJsonRequest(QStringLiteral("PUT"), kFiscalApi + "/emitente", emitente),
                                QStringLiteral("saveEmitente"), QStringLiteral("emitente"));
    co_return co_await std::move(saving);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listNaturezas() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/naturezas", QStringLiteral("listNaturezas"));
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::saveNatureza(QJsonObject natureza,
                                                                          std::optional<qint64> id) {
    const SalesLocalDataSource source = m_dataSource;
    // The choice rests on whether an id is present, not on its value: an id of 0 still gives a PUT
    // to "/api/fiscal/naturezas/0", and no id gives a POST that creates a record.
    HttpRequest request = id ? fiscalJsonRequest(QStringLiteral("PUT"), fiscalIdPath(QStringLiteral("/naturezas"), *id), natureza)
                             : fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + "/naturezas", natureza);
    auto saving =
        fetchFiscalEnvelope(source.client(), std::move(request), QStringLiteral("saveNatureza"), QStringLiteral("item"));
    co_return co_await std::move(saving);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listMateriaisFiscais() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/materiais", QStringLiteral("listMateriaisFiscais"));
    co_return co_await std::move(listing);
}

// The material is named by the path and not by the body, so `config` goes out as given, without
// the id being added to it.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::saveMaterialConfig(qint64 materialId,
                                                                                QJsonObject config) {
    const SalesLocalDataSource source = m_dataSource;
    auto saving = fetchFiscalEnvelope(
        source.client(),
        fiscalJsonRequest(QStringLiteral("PUT"), fiscalIdPath(QStringLiteral("/materiais"), materialId, QStringLiteral("/config")),
                    config),
        QStringLiteral("saveMaterialConfig"), QStringLiteral("config"));
    co_return co_await std::move(saving);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::prontidaoPedido(QString numeroPedido) {
    const SalesLocalDataSource source = m_dataSource;
    // Encoding keeps the order number within one path segment: "12/A" becomes "12%2FA", where a
    // bare slash would address another path. The encoded bytes are plain ASCII, so reading them as
    // Latin-1 loses nothing.
    const QString path = kFiscalApi + QStringLiteral("/nfe/prontidao/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(numeroPedido));
    HttpRequest request = SalesLocalDataSource::buildRequest(QStringLiteral("GET"), path);
    // Uses the order rule, so an error reply that carries an object reaches the caller as that
    // object instead of none.
    auto fetching = fetchOrderObject(source.client(), std::move(request), QStringLiteral("prontidaoPedido"));
    co_return co_await std::move(fetching);
}

// An object in the result does not by itself mean that the emission succeeded: the order rule also
// returns the object of an error reply. Callers have to read its contents. The order number
// travels as a JSON string.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::emitirPedido(QString numeroPedido) {
    const SalesLocalDataSource source = m_dataSource;
    HttpRequest request = fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + QStringLiteral("/nfe/emitir"),
                                      QJsonObject{{QStringLiteral("numero_pedido"), numeroPedido}});
    auto fetching = fetchOrderObject(source.client(), std::move(request), QStringLiteral("emitirPedido"));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::mockEmitir(std::optional<qint64> numeroPedido,
                                                                        bool simularRejeicao) {
    const SalesLocalDataSource source = m_dataSource;
    QJsonObject body{{QStringLiteral("simular_rejeicao"), simularRejeicao}};
    // Without a number the key is left out altogether, not sent as null. When given, it goes as a
    // JSON number, unlike the string that emitirPedido sends.
    if (numeroPedido) {
        body.insert(QStringLiteral("numero_pedido"), *numeroPedido);
    }
    // Uses the plain object rule, so an error reply gives none even when it carries an object;
    // emitirPedido would pass that object on.
    auto fetching = fetchFiscalObject(source.client(), fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + "/nfe/mock/emitir", body),
                                QStringLiteral("mockEmitir"));
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listMockDocs() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/nfe/mock", QStringLiteral("listMockDocs"));
    co_return co_await std::move(listing);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listDocumentos() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/ms/documentos", QStringLiteral("listDocumentos"));
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::getDocumento(qint64 id) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalObject(source.client(),
                                SalesLocalDataSource::buildRequest(QStringLiteral("GET"),
                                                                   fiscalIdPath(QStringLiteral("/ms/documentos"), id)),
                                QStringLiteral("getDocumento"));
    co_return co_await std::move(fetching);
}

// The text is sent as given, an empty one included. A refusal by the service arrives as none, with
// its reason in the log and not in the result.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::registrarCce(qint64 id, QString correcao) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalObject(source.client(),
                                fiscalJsonRequest(QStringLiteral("POST"),
                                            fiscalIdPath(QStringLiteral("/ms/documentos"), id, QStringLiteral("/cce")),
                                            QJsonObject{{QStringLiteral("correcao"), correcao}}),
                                QStringLiteral("registrarCce"));
    co_return co_await std::move(fetching);
}

// Follows the same path as registrarCce with another suffix and body key, so a refused
// cancellation and a failed connection look alike to the caller: both are none.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::cancelarDocumento(qint64 id, QString justificativa) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalObject(source.client(),
                                fiscalJsonRequest(QStringLiteral("POST"),
                                            fiscalIdPath(QStringLiteral("/ms/documentos"), id, QStringLiteral("/cancelar")),
                                            QJsonObject{{QStringLiteral("justificativa"), justificativa}}),
                                QStringLiteral("cancelarDocumento"));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QByteArray>> FiscalNfeDataSource::downloadDanfeBytes(qint64 id) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalBytes(source.client(), fiscalIdPath(QStringLiteral("/ms/documentos"), id, QStringLiteral("/danfe")),
                               QStringLiteral("downloadDanfeBytes"));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QByteArray>> FiscalNfeDataSource::downloadXmlBytes(qint64 id) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalBytes(source.client(), fiscalIdPath(QStringLiteral("/ms/documentos"), id, QStringLiteral("/xml")),
                               QStringLiteral("downloadXmlBytes"));
    co_return co_await std::move(fetching);
}

// A failing status gives none here even when its body is an object that describes the problem,
// because the plain object rule does not read the replies carried by failures.
QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::getMsHealth() {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching =
        fetchFiscalObject(source.client(), SalesLocalDataSource::buildRequest(QStringLiteral("GET"), kFiscalApi + "/ms/health"),
                    QStringLiteral("getMsHealth"));
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listRequisicoes() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/ms/requisicoes", QStringLiteral("listRequisicoes"));
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::getRequisicao(qint64 id) {
    const SalesLocalDataSource source = m_dataSource;
    auto fetching = fetchFiscalObject(source.client(),
                                SalesLocalDataSource::buildRequest(QStringLiteral("GET"),
                                                                   fiscalIdPath(QStringLiteral("/ms/requisicoes"), id)),
                                QStringLiteral("getRequisicao"));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::enqueueRequisicao(QJsonObject payload) {
    const SalesLocalDataSource source = m_dataSource;
    // The caller's object is nested under "payload", so a key of the same name inside it cannot
    // replace the fixed operation type or origin.
    const QJsonObject body{{QStringLiteral("tipo_operacao"), QStringLiteral("emitir_nfe")},
                           {QStringLiteral("origem_sistema"), QStringLiteral("quarvex_erp")},
                           {QStringLiteral("payload"), payload}};
    auto fetching = fetchFiscalObject(source.client(), fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + "/ms/requisicoes", body),
                                QStringLiteral("enqueueRequisicao"));
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listCertificados() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/ms/certificados", QStringLiteral("listCertificados"));
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::uploadCertificado(QString pfxBase64, QString senha) {
    const SalesLocalDataSource source = m_dataSource;
    const QJsonObject body{{QStringLiteral("pfx_base64"), pfxBase64}, {QStringLiteral("senha"), senha}};
    // Password and certificate text are passed again as redactions, so that a failure text that
    // repeats either of them is masked before it is logged. Any new secret added to the body has
    // to be added to this list too.
    auto fetching = fetchFiscalObject(source.client(), fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + "/ms/certificados", body),
                                QStringLiteral("uploadCertificado"), FiscalRedactions{senha, pfxBase64});
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<QJsonObject>> FiscalNfeDataSource::listNumeracao() {
    const SalesLocalDataSource source = m_dataSource;
    auto listing = fetchFiscalList(source.client(), kFiscalApi + "/ms/numeracao", QStringLiteral("listNumeracao"));
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::saveNumeracao(int serie, qint64 ultimoNumero) {
    const SalesLocalDataSource source = m_dataSource;
    // "ambiente" is fixed at 2 and is not a parameter, so a caller cannot reach the numbering of
    // another environment through this member.
    const QJsonObject body{{QStringLiteral("serie"), serie},
                           {QStringLiteral("ultimo_numero"), ultimoNumero},
                           {QStringLiteral("ambiente"), 2}};
    auto fetching = fetchFiscalObject(source.client(), fiscalJsonRequest(QStringLiteral("POST"), kFiscalApi + "/ms/numeracao", body),
                                QStringLiteral("saveNumeracao"));
    co_return co_await std::move(fetching);
}

// The reference is to the container's own entry, which is dropped with the session. Ask for it
// again when needed instead of keeping it across logins.
FiscalNfeDataSource &fiscalNfeDataSourceProvider(AppScope &scope) { return scope.get<FiscalNfeDataSource>(); }

}  // namespace qv
