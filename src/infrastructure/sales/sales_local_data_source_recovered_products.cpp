// The recovered products endpoints of the service client.
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"
#include "infrastructure/sales/sales_local_data_source_endpoint_support.h"
#include "infrastructure/sales/sales_local_data_source_state.h"
#include "infrastructure/sales/recovered_products_decoder.h"

#include "core/http/http_client.h"
#include "core/utils/json_values.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

constexpr auto kRecuperadosPath = "/api/produtos-recuperados";

// `rest` must bring its own leading slash, as in "/upsert"; left out, the path is that of the list
// itself. It is appended as it stands, without encoding.
QString recuperadosPath(const QString &rest = {}) { return QLatin1String(kRecuperadosPath) + rest; }

bool recuperadosIs2xx(int status) { return status >= 200 && status <= 299; }

// The object elements of a list; the rest are dropped.
QList<QJsonObject> recuperadosObjectsOf(const QJsonArray &list) {
    // The result can be shorter than the list. readRecuperadosVendas compares the two sizes to
    // notice dropped elements, while the picture search accepts the loss.
    QList<QJsonObject> out;
    for (const QJsonValue &entry : list) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

QCoro::Task<QList<ProdutoRecuperado>> readProdutosRecuperados(HttpClient client,
                                                              std::shared_ptr<Sales::InstanceState> state,
                                                              bool onlyActive, std::optional<QString> search) {
    // Must finish before the decoding below, which takes `codigoCliente` and `machineId` from this
    // state. The shared pointer is held by value, so the state lives until the coroutine ends.
    co_await loadPictureCredentials(state);
    const QString member = QStringLiteral("fetchProdutosRecuperados");
    std::optional<HttpResponse> response;
    try {
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), recuperadosPath());
        const QString q = search.value_or(QString()).trimmed();
        if (!q.isEmpty()) {
            request.addQuery(QStringLiteral("q"), q);
        }
        // The filter is sent just for the wider list: with `onlyActive` set, the request carries
        // no "ativo" at all.
        if (!onlyActive) {
            request.addQuery(QStringLiteral("ativo"), QStringLiteral("0"));
        }
        // The bytes are read by the catalogue's decoder, never into a JSON document.
        request.responseType = ResponseType::Bytes;
        // Asking for bytes does not lift the size limit: the body is held to the same maximum as a
        // JSON one.
        request.maxResponseBytes = HttpClient::kMaxJsonBody;
        auto fetching = client.fetch(request);
        response = co_await std::move(fetching);
    } catch (...) {
        logEndpointFailure(member, std::current_exception());
        co_return QList<ProdutoRecuperado>{};
    }
    // As the client reads a JSON answer: a content type that names no JSON is text.
    const QString contentType = response->headers.value(QStringLiteral("Content-Type")).toLower();
    // An absent type is taken as JSON, and "application/json; charset=utf-8" passes because the
    // text is searched and not compared whole. An HTML page sent with status 200 fails here and
    // never reaches the decoder.
    const bool json = contentType.isEmpty() || contentType.contains(QLatin1String("json"));
    std::optional<QList<ProdutoRecuperado>> products;
    if (response->statusCode == 200 && json) {
        try {
            // The credentials are passed along by value, taken from the state after they were
            // loaded above.
            auto decoding = decodeRecoveredProductsInBackground(
                response->rawBody, RecoveredProductPictureCredentials{state->codigoCliente, state->machineId});
            products = co_await std::move(decoding);
        } catch (...) {
            // A body that cannot be decoded joins the other failures, a wrong status or content
            // type, in the one branch below.
            products.reset();
        }
    }
    // Tests for a missing list, not an empty one: a service without products gives an empty list
    // that is returned without a log entry.
    if (!products) {
        logEndpointFailure(member, QStringLiteral("status=%1, the answer is not a list").arg(response->statusCode));
        co_return QList<ProdutoRecuperado>{};
    }
    // The move is needed because the list sits inside an optional; naming it alone would copy it.
    co_return std::move(*products);
}

// Sends a request whose answer is an object on success (200 exactly when
// `exactly200`, else any 2xx); none otherwise, logged under the member's name.
QCoro::Task<std::optional<QJsonObject>> fetchRecuperadoObject(HttpClient client, HttpRequest request, QString member,
                                                              bool exactly200) {
    // Shared by the members whose answer is an object. Exceptions end here as none, so this helper
    // suits calls where the caller needs no reason; a sale goes through sendRecuperadoSale, which
    // reports one.
    try {
        auto fetching = client.fetch(std::move(request));
        const HttpResponse response = co_await std::move(fetching);
        const bool ok = exactly200 ? response.statusCode == 200 : recuperadosIs2xx(response.statusCode);
        if (ok && response.data.isObject()) {
            co_return response.data.toObject();
        }
        logEndpointFailure(member, QStringLiteral("status=%1, the answer is not an object").arg(response.statusCode));
    } catch (...) {
        logEndpointFailure(member, std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> storeProdutoRecuperado(HttpClient client, QJsonObject product) {
    const HttpRequest request =
        Sales::buildRequest(QStringLiteral("POST"), recuperadosPath(QStringLiteral("/upsert")), HttpBody::json(product));
    auto storing = fetchRecuperadoObject(client, request, QStringLiteral("upsertProdutoRecuperado"), false);
    const std::optional<QJsonObject> answer = co_await std::move(storing);
    if (!answer) {
        co_return std::nullopt;
    }
    bool ok = false;
    // The id may be a number or a text. An answer without a readable id gives none as well, so
    // none means that no id is known and does not prove that nothing was stored.
    const qint64 id = Sales::stringValue(answer->value(QLatin1String("id"))).toLongLong(&ok);
    if (!ok) {
        co_return std::nullopt;
    }
    co_return id;
}

QCoro::Task<std::optional<QJsonObject>> sendProdutoRecuperadoImagem(HttpClient client,
                                                                    Sales::ProdutoRecuperadoImagemUpload upload) {
    MultipartForm form;
    form.addField(QStringLiteral("produto_id"), QString::number(upload.productId));
    const QString category = upload.category.trimmed();
    // The category always goes out, with "geral" standing in for a blank one.
    form.addField(QStringLiteral("categoria"), category.isEmpty() ? QStringLiteral("geral") : category);
    form.addField(QStringLiteral("source"), upload.source);
    const std::pair<const char *, QString> optionalFields[] = {
        {"openverse_id", upload.sourceId.trimmed()},
        {"openverse_url", upload.sourceUrl.trimmed()},
        {"titulo", upload.title.trimmed()},
        {"licenca", upload.licence.trimmed()},
    };
    // Blank values are left out of the form altogether, so the service sees a missing field and
    // not an empty one.
    for (const auto &[field, value] : optionalFields) {
        if (!value.isEmpty()) {
            form.addField(QString::fromLatin1(field), value);
        }
    }
    const QString codigo = AuthPreferences::getCodigoCliente().value_or(QString()).trimmed();
    // The code is sent under both field names or under neither.
    if (!codigo.isEmpty()) {
        form.addField(QStringLiteral("codigo"), codigo);
        form.addField(QStringLiteral("codigo_cliente"), codigo);
    }
    // Without bytes the form has fields and no "file" part; the type and name of the upload are
    // then ignored.
    if (!upload.bytes.isEmpty()) {
        const QString type = upload.contentType.trimmed();
        // A blank type becomes image/jpeg. A type that cannot be parsed stops the upload before
        // anything is sent.
        const std::optional<QByteArray> contentType = readMediaType(type.isEmpty() ? QStringLiteral("image/jpeg") : type);
        if (!contentType) {
            logEndpointFailure(QStringLiteral("uploadProdutoRecuperadoImagem"),
                               QStringLiteral("the content type cannot be read: ") + type);
            co_return std::nullopt;
        }
        // Trimming serves the test for blank alone; a name that has text is sent as given.
        const QString fileName = upload.fileName.trimmed().isEmpty() ? QStringLiteral("img.jpg") : upload.fileName;
        form.addFile(QStringLiteral("file"), fileName, upload.bytes, *contentType);
    }
    RequestOptions options;
    // Sending and receiving have separate limits, 60 s to push the picture out and 45 s to wait
    // for the answer.
    options.receiveTimeout = 45s;
    options.sendTimeout = 60s;
    const HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), recuperadosPath(QStringLiteral("/imagem")),
                                                    HttpBody::multipart(std::move(form)), options);
    // Never retried: the caller decides.
    auto sending = fetchRecuperadoObject(client, request, QStringLiteral("uploadProdutoRecuperadoImagem"), false);
    co_return co_await std::move(sending);
}

// The first non-blank text of `error` and `message` of an answer.
QString saleErrorText(const QJsonObject &body) {
    // "error" goes before "message": {"error": "", "message": "Sem estoque"} gives "Sem estoque",
    // and with both filled the message is ignored.
    for (const char *key : {"error", "message"}) {
        const QString text = Sales::stringValue(body.value(QLatin1String(key)));
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Request options carrying the idempotency key when it is not blank.
RequestOptions withIdempotencyKey(const std::optional<QString> &idempotencyKey) {
    RequestOptions options;
    const QString key = idempotencyKey.value_or(QString()).trimmed();
    // A blank key is the same as none. Otherwise the trimmed key travels in the request's extras,
    // and a retry of the same action must pass the same key to be recognisable as one.
    if (!key.isEmpty()) {
        options.extras.insert(extras::idempotencyKey, key);
    }
    return options;
}

QCoro::Task<std::optional<QJsonObject>> sendRecuperadoSale(HttpClient client, HttpBody sale,
                                                           std::optional<QString> idempotencyKey) {
    const HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), recuperadosPath(QStringLiteral("/venda")),
                                                    std::move(sale), withIdempotencyKey(idempotencyKey));
    // The outcomes are kept apart because the caller must know whether a sale may exist: the body
    // means sold, RecuperadoVendaRecusada means refused, and none or any other exception leaves it
    // open.
    std::optional<HttpResponse> response;
    try {
        auto sending = client.fetch(request);
        response = co_await std::move(sending);
    } catch (const ApiFailure &failure) {
        // The service's own words when it gave them; the client's failure otherwise.
        if (failure.response && failure.response->data.isObject()) {
            const QString text = saleErrorText(failure.response->data.toObject());
            const QString message = text.isEmpty() ? failure.message : text;
            const int status = failure.statusCode();
            // A 4xx is a refusal except for 408, 409 and 429, which do not settle whether the sale
            // was made. So 422 throws RecuperadoVendaRecusada, while 409 and 500 throw a
            // UserFacingException with the same choice of text.
            if (status >= 400 && status < 500 && status != 408 && status != 409 && status != 429) {
                throw RecuperadoVendaRecusada(message);
            }
            throw UserFacingException(message);
        }
        // Without an object in the answer there are no words of the service to show. The bare
        // throw passes the original exception on with its own type.
        throw;
    }
    // The request went through but its answer cannot be read, so none is returned and no refusal
    // is claimed.
    if (!response->data.isObject()) {
        logEndpointFailure(QStringLiteral("venderProdutoRecuperado"),
                           QStringLiteral("status=%1, the answer is not an object").arg(response->statusCode));
        co_return std::nullopt;
    }
    const QJsonObject body = response->data.toObject();
    const QString error = saleErrorText(body);
    // An answer that carries an error is no sale, whatever its status.
    if (response->statusCode == 200 && Sales::stringValue(body.value(QLatin1String("error"))).isEmpty()) {
        co_return body;
    }
    // A 200 with an error is a refusal; another 2xx leaves the outcome open.
    if (response->statusCode == 200) {
        throw RecuperadoVendaRecusada(error.isEmpty() ? QStringLiteral("Falha na venda") : error);
    }
    throw UserFacingException(error.isEmpty() ? QStringLiteral("Falha na venda") : error);
}

QCoro::Task<QList<QJsonObject>> readRecuperadosVendas(HttpClient client) {
    try {
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), recuperadosPath(QStringLiteral("/vendas")));
        // Limit and offset are fixed, so a single page of up to 100 sales is requested.
        request.addQuery(QStringLiteral("limit"), QStringLiteral("100"));
        request.addQuery(QStringLiteral("offset"), QStringLiteral("0"));
        auto fetching = client.fetch(request);
        const HttpResponse response = co_await std::move(fetching);
        if (response.statusCode == 200 && response.data.isObject()) {
            const QJsonValue vendas = response.data.toObject().value(QLatin1String("vendas"));
            // A missing or null list means no sales and is not logged; any other type that is no
            // array is logged below as unexpected.
            if (vendas.isNull() || vendas.isUndefined()) {
                co_return QList<QJsonObject>{};
            }
            if (vendas.isArray()) {
                const QJsonArray list = vendas.toArray();
                const QList<QJsonObject> objects = recuperadosObjectsOf(list);
                // A list with anything but sales in it is not read at all.
                if (objects.size() == list.size()) {
                    co_return objects;
                }
            }
        }
        // Reached for a status other than 200, a body that is no object, or a list that was not
        // accepted above.
        logEndpointFailure(QStringLiteral("fetchRecuperadosVendas"),
                           QStringLiteral("status=%1, unexpected answer").arg(response.statusCode));
    } catch (...) {
        logEndpointFailure(QStringLiteral("fetchRecuperadosVendas"), std::current_exception());
    }
    co_return QList<QJsonObject>{};
}

QCoro::Task<bool> sendRecuperadoCancel(HttpClient client, qint64 id, QJsonObject body) {
    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), recuperadosPath(QStringLiteral("/cancelar/%1").arg(id)),
                                HttpBody::json(body));
        auto sending = client.fetch(request);
        const HttpResponse response = co_await std::move(sending);
        // The status alone decides; the body is not read. False covers a refusal as well as a lost
        // connection, so it does not prove that the sale still stands.
        co_return recuperadosIs2xx(response.statusCode);
    } catch (...) {
        logEndpointFailure(QStringLiteral("cancelarVendaProdutoRecuperado"), std::current_exception());
    }
    co_return false;
}

QCoro::Task<QList<QJsonObject>> searchRecuperadoPictures(HttpClient client, QString source, QString text,
                                                         QString member) {
    try {
        // `source` becomes part of the path unencoded. The two callers pass fixed words, and a new
        // caller must keep to text that is valid in a path.
        HttpRequest request = Sales::buildRequest(
            QStringLiteral("GET"), recuperadosPath(QStringLiteral("/imagens/") + source + QStringLiteral("/search")));
        request.addQuery(QStringLiteral("q"), text.trimmed());
        request.addQuery(QStringLiteral("page"), QStringLiteral("1"));
        auto fetching = client.fetch(request);
        const HttpResponse response = co_await std::move(fetching);
        if (response.statusCode == 200 && response.data.isObject()) {
            // Missing "results" reads as no pictures, and elements that are not objects are
            // dropped one by one, where the sales list would be rejected whole.
            co_return recuperadosObjectsOf(response.data.toObject().value(QLatin1String("results")).toArray());
        }
        logEndpointFailure(member, QStringLiteral("status=%1, the answer is not an object").arg(response.statusCode));
    } catch (...) {
        logEndpointFailure(member, std::current_exception());
    }
    co_return QList<QJsonObject>{};
}

}  // namespace

QCoro::Task<QList<ProdutoRecuperado>> SalesLocalDataSource::fetchProdutosRecuperados(bool onlyActive,
                                                                                     std::optional<QString> search) {
    // The state is handed over next to the client because the decoding needs the picture
    // credentials kept in it.
    return readProdutosRecuperados(client(), m_impl->state, onlyActive, std::move(search));
}

QCoro::Task<std::optional<qint64>> SalesLocalDataSource::upsertProdutoRecuperado(QJsonObject product) {
    return storeProdutoRecuperado(client(), std::move(product));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadProdutoRecuperadoImagem(
    ProdutoRecuperadoImagemUpload upload) {
    return sendProdutoRecuperadoImagem(client(), std::move(upload));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::registrarEntradaEstoqueRevendaRecuperado(
    qint64 produtoId, double precoCompra, double quantidade, std::optional<QString> idempotencyKey) {
    // An ordered list and not a QJsonObject, which would sort the keys: the product comes first,
    // then quantity and price, then the audit fields.
    OrderedJsonFields fields{{QStringLiteral("produto_recuperado_id"), produtoId},
                             {QStringLiteral("quantidade"), quantidade},
                             {QStringLiteral("preco_compra"), precoCompra}};
    QJsonObject audit;
    aplicarAuditoriaUsuario(audit);
    // The audit values are written into a scratch object and copied over in this fixed order. A
    // key that was not set is left out, and any further key in the object is not sent.
    for (const char *key : {"usuario_id", "usuario"}) {
        const QJsonValue value = audit.value(QLatin1String(key));
        if (!value.isUndefined()) {
            fields.append({QString::fromLatin1(key), value});
        }
    }
    const HttpRequest request = buildRequest(
        QStringLiteral("POST"), recuperadosPath(QStringLiteral("/estoque/entrada")), orderedJsonBody(fields),
        withIdempotencyKey(idempotencyKey));
    // The task is returned without being awaited here. That works because the helper takes its
    // arguments by value, so the local request may go out of scope.
    return fetchRecuperadoObject(client(), request, QStringLiteral("registrarEntradaEstoqueRevendaRecuperado"), false);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::venderProdutoRecuperado(
    QJsonObject sale, std::optional<QString> idempotencyKey) {
    // The audit fields never stop a sale.
    aplicarAuditoriaUsuario(sale);
    return sendRecuperadoSale(client(), HttpBody::json(sale), std::move(idempotencyKey));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::venderItensProdutoRecuperado(
    QList<OrderedJsonFields> itens, std::optional<qint64> clienteId, std::optional<QString> nomeCliente,
    std::optional<QString> idempotencyKey) {
    // The parts hold JSON that is already encoded, so the field order inside each item survives as
    // the caller gave it.
    OrderedJsonParts parts{{QStringLiteral("itens"), encodeOrderedJsonList(itens)}};
    // The id is sent whenever one is given, whatever its value, while the name below must have
    // text. Both may be present or neither.
    if (clienteId) {
        parts.append({QStringLiteral("cliente_id"), encodeJsonCompact(QJsonValue(*clienteId))});
    }
    const QString nome = nomeCliente.value_or(QString()).trimmed();
    if (!nome.isEmpty()) {
        parts.append({QStringLiteral("nome_cliente"), encodeJsonCompact(QJsonValue(nome))});
    }
    // The audit fields never stop a sale.
    QJsonObject audit;
    aplicarAuditoriaUsuario(audit);
    // All audit fields are appended here, in the sorted order in which QJsonObject iterates.
    for (auto it = audit.constBegin(); it != audit.constEnd(); ++it) {
        parts.append({it.key(), encodeJsonCompact(it.value())});
    }
    // The body is sent as raw bytes, so its content type has to be stated. From here on the sale
    // follows the same path and outcomes as venderProdutoRecuperado.
    return sendRecuperadoSale(client(),
                              HttpBody::bytes(encodeOrderedJsonParts(parts), QByteArrayLiteral("application/json")),
                              std::move(idempotencyKey));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchRecuperadosVendas() {
    return readRecuperadosVendas(client());
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchRecuperadosVendaDetalhe(qint64 id) {
    const HttpRequest request =
        buildRequest(QStringLiteral("GET"), recuperadosPath(QStringLiteral("/vendas/%1").arg(id)));
    // The last argument demands status 200 exactly; another 2xx gives none here, although the
    // upsert and the upload accept it.
    return fetchRecuperadoObject(client(), request, QStringLiteral("fetchRecuperadosVendaDetalhe"), true);
}

QCoro::Task<bool> SalesLocalDataSource::cancelarVendaProdutoRecuperado(qint64 id) {
    // The body carries nothing but the audit fields; the sale to cancel is named in the path.
    QJsonObject body;
    aplicarAuditoriaUsuario(body);
    return sendRecuperadoCancel(client(), id, std::move(body));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::searchOpenverseRecuperado(QString query) {
    // Differs from the Wikimedia search in the path word and in the name used for the log.
    return searchRecuperadoPictures(client(), QStringLiteral("openverse"), std::move(query),
                                    QStringLiteral("searchOpenverseRecuperado"));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::searchWikimediaRecuperado(QString query) {
    return searchRecuperadoPictures(client(), QStringLiteral("wikimedia"), std::move(query),
                                    QStringLiteral("searchWikimediaRecuperado"));
}

}  // namespace qv
