// The payment behind a code, its confirmation and review, the receivables of
// sales and the table prices of the cash desk.
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include "core/clock/clock.h"
#include "core/errors/json_type_error.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

#include <QStringList>

namespace qv {

namespace {

using namespace std::chrono_literals;
using namespace service_answers;
using Sales = SalesLocalDataSource;

// The members hand their input to coroutines that check it, call the cash desk's routes and turn
// the answers into entities or plain JSON. Bad input and most failures leave as exceptions, many
// of them UserFacingException with a text for the screen; the list of linked clients instead logs
// its failure and comes back empty. Confirmation and review put their bodies together field by
// field, so the order of the calls is the order in the JSON, and pass on the caller's idempotency
// key. No state is kept between calls.
const QString kPaymentByCodePath = QStringLiteral("/api/caixa/payment-by-code");
const QString kReceivablesPath = QStringLiteral("/api/caixa/recebimentos");
const QString kClientTablePath = QStringLiteral("/api/caixa/pagamento-clientes-tabela");
// The one wait between the two tries of a lookup by code.
constexpr auto kPaymentLookupRetryPause = 450ms;

const QString kPaymentCodeOrReceivable = QStringLiteral("Informe o código ou o recebimento");
const QString kPaymentCodeNotFound = QStringLiteral("Código não encontrado");

QString paymentTextOf(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return Sales::stringValue(jsonFirstOf(map, keys));
}

// The service's `message`, else its `error`, of an error body; empty without one.
QString paymentRefusalText(const std::exception_ptr &error) {
    // An error without a readable body gives an empty text, which the callers take as the sign to
    // use their own message.
    const auto body = errorBodyOf(error);
    return body ? paymentTextOf(*body, {"message", "error"}) : QString();
}

// The ids 7, 12 and 30 become "7,12,30"; order and duplicates stay as given. The price requests
// return early on an empty list, so they do not send an empty text.
QString materialIdList(const QList<qint64> &ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids) {
        parts.append(QString::number(id));
    }
    return parts.join(QLatin1Char(','));
}

// A JSON body that keeps the service's order, nested lists of ordered objects included.
HttpRequest orderedPaymentRequest(const QString &path, const OrderedJsonParts &body,
                                  const std::optional<QString> &idempotencyKey) {
    // The body goes out as finished bytes with its content type named, because a QJsonObject would
    // sort its keys and lose the order.
    HttpRequest request = Sales::buildRequest(
        QStringLiteral("POST"), path,
        HttpBody::bytes(encodeOrderedJsonParts(body), QByteArrayLiteral("application/json")));
    putIdempotencyKey(request, idempotencyKey);
    return request;
}

// Encodes the value at once and appends it. The position in the body is the order of the calls,
// and nothing here looks for a key that was added before.
void putPaymentField(OrderedJsonParts &body, const char *key, const QJsonValue &value) {
    body.append({QString::fromLatin1(key), encodeJsonCompact(value)});
}

QCoro::Task<CaixaPaymentLookup> findPaymentByCode(HttpClient client, QString code) {
    const QString normalized = Sales::normalizeAuthCode(code);
    // The loop has no limit in its head: each pass returns, throws or, on the first attempt alone,
    // continues. At most two requests are sent.
    for (int attempt = 1;; ++attempt) {
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kPaymentByCodePath);
        request.addQuery(QStringLiteral("codigo"), normalized);
        // The client is copied, not moved, since a second pass needs it again. The request is
        // moved away, which is why it is built anew inside the loop.
        const Outcome outcome = co_await send(client, std::move(request));
        if (!outcome.error) {
            if (const auto body = objectAnswer(outcome, {200})) {
                co_return CaixaPaymentLookup::fromJson(*body);
            }
            // An answer without an error that is not a 200 object is reported as an unknown code,
            // the same as a 404.
            throw UserFacingException(kPaymentCodeNotFound);
        }
        const auto failure = httpFailureOf(outcome.error);
        if (!failure) {
            // An error that is not an HTTP failure keeps its type, so callers can still tell it
            // from a refusal by the service.
            std::rethrow_exception(outcome.error);
        }
        // A connection lost on the way (a reset, a time-out) is tried once more.
        if (attempt == 1 && Sales::isConnectionError(*failure)) {
            co_await Clock::current().sleep(kPaymentLookupRetryPause);
            continue;
        }
        // Checked before the service's own text, so a 404 shows the fixed message even if its body
        // explains more.
        if (failure->statusCode() == 404) {
            throw UserFacingException(kPaymentCodeNotFound);
        }
        const QString refusal = paymentRefusalText(outcome.error);
        if (!refusal.isEmpty()) {
            throw UserFacingException(refusal);
        }
        // Reached when the service gave no text of its own, for example after the connection was
        // lost on the second attempt as well.
        throw UserFacingException(QStringLiteral("Não foi possível consultar o pagamento. Verifique a conexão."));
    }
}

// Stricter than the search by code: there is no second try, and a failed request is passed on
// unchanged instead of being put into a message for the user.
QCoro::Task<CaixaPaymentLookup> findPaymentById(HttpClient client, qint64 paymentId) {
    if (paymentId < 1) {
        throw UserFacingException(QStringLiteral("Recebimento inválido"));
    }
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kPaymentByCodePath);
    request.addQuery(QStringLiteral("payment_id"), QString::number(paymentId));
    const Outcome outcome = co_await send(client, std::move(request));
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if (const auto body = objectAnswer(outcome, {200})) {
        co_return CaixaPaymentLookup::fromJson(*body);
    }
    throw UserFacingException(QStringLiteral("Recebimento não encontrado"));
}

// The parts worth sending: a method and a value above 0, the optional texts only when filled.
QList<OrderedJsonFields> confirmationParts(const QList<QJsonObject> &given) {
    QList<OrderedJsonFields> parts;
    for (const QJsonObject &part : given) {
        const QString method = paymentTextOf(part, {"method"});
        const double value = Sales::parseDouble(part.value(QLatin1String("value")));
        // A part such as {"method": "pix", "value": 0} is skipped without an error, and so is one
        // with a value but no method. The caller is not told how many parts were left out.
        if (method.isEmpty() || value <= 0) {
            continue;
        }
        OrderedJsonFields fields{{QStringLiteral("method"), method}, {QStringLiteral("value"), value}};
        for (const char *key : {"accountName", "note", "paidAt"}) {
            const QString text = paymentTextOf(part, {key});
            if (!text.isEmpty()) {
                fields.append({QString::fromLatin1(key), text});
            }
        }
        parts.append(fields);
    }
    return parts;
}

QCoro::Task<QJsonObject> sendPaymentConfirmation(HttpClient client, Sales::CashPaymentConfirmation c) {
    const QString code = Sales::normalizeAuthCode(c.code);
    // An id that is absent, 0 or negative counts as not given. One of code and id is enough; with
    // both, both are sent.
    const bool byReceivable = c.paymentId && *c.paymentId > 0;
    if (code.isEmpty() && !byReceivable) {
        throw UserFacingException(kPaymentCodeOrReceivable);
    }
    OrderedJsonParts body;
    if (!code.isEmpty()) {
        putPaymentField(body, "codigo", code);
    }
    if (byReceivable) {
        putPaymentField(body, "payment_id", *c.paymentId);
    }
    putPaymentField(body, "usuario_id", c.userId);
    // This looks at the parts as given, not as filtered. If the filter drops them all,
    // `paymentParts` is still sent, as an empty list; without any given parts the field is left
    // out.
    if (!c.paymentParts.isEmpty()) {
        body.append({QStringLiteral("paymentParts"), encodeOrderedJsonList(confirmationParts(c.paymentParts))});
    }
    putPaymentField(body, "abatimentoDivida", c.abatimentoDivida);
    putPaymentField(body, "descontoComercial", c.descontoComercial);
    // A missing reason is sent as an explicit null, unlike the credit request id below, which is
    // left out when it is absent or not above 0.
    putPaymentField(body, "motivoDesconto", c.motivoDesconto ? QJsonValue(*c.motivoDesconto) : QJsonValue());
    putPaymentField(body, "utilizarCredito", c.utilizarCredito);
    putPaymentField(body, "valorCreditoUtilizado", c.valorCreditoUtilizado);
    putPaymentField(body, "dataPagamento", Sales::formatSqlDateTime(c.dataPagamento));
    if (c.creditoSolicitacaoId && *c.creditoSolicitacaoId > 0) {
        putPaymentField(body, "creditoSolicitacaoId", *c.creditoSolicitacaoId);
    }
    // fetch is awaited directly, with no Outcome to inspect: what it throws reaches the caller
    // unchanged. Nothing is retried here, so a caller that tries again should pass the same
    // idempotency key to mark it as the same confirmation.
    const HttpResponse response = co_await client.fetch(
        orderedPaymentRequest(QStringLiteral("/api/caixa/confirm-payment"), body, c.idempotencyKey));
    // A successful answer without an object still counts as confirmed, so the caller gets a
    // `status` to read in that case too.
    if (!response.data.isObject()) {
        co_return QJsonObject{{QStringLiteral("status"), QStringLiteral("confirmed")}};
    }
    const QJsonObject answer = response.data.toObject();
    // The request succeeded, but the payment had been made before. Throwing keeps the caller from
    // treating this as a new confirmation, for instance by taking the money twice.
    if (jsonIsTrue(answer.value(QLatin1String("alreadyPaid")))) {
        const QJsonValue message = answer.value(QLatin1String("message"));
        throw UserFacingException(jsonIsPresent(message) ? Sales::stringValue(message)
                                                         : QStringLiteral("Esta operação já foi processada."));
    }
    co_return answer;
}

// A reviewed item as the service takes it; an item the review added travels without an id.
OrderedJsonFields reviewItem(const QJsonObject &item) {
    OrderedJsonFields fields;
    // The parsed number only decides whether the id is sent; the value itself goes out in the JSON
    // type it came in. An id of 0 or none marks an added item.
    if (Sales::parseInt(item.value(QLatin1String("id"))) >= 1) {
        fields.append({QStringLiteral("id"), item.value(QLatin1String("id"))});
    }
    fields.append({QStringLiteral("material_id"), item.value(QLatin1String("material_id"))});
    // These three are sent for every item, as numbers, even when the item holds them as text.
    for (const char *key : {"quantity", "unitPrice", "total"}) {
        fields.append({QString::fromLatin1(key), Sales::parseDouble(item.value(QLatin1String(key)))});
    }
    // The weights are left out when the item has none, so that "not weighed" does not reach the
    // service as a number.
    for (const char *key : {"pesoBruto", "descontoPeso"}) {
        const QJsonValue value = item.value(QLatin1String(key));
        if (jsonIsPresent(value)) {
            fields.append({QString::fromLatin1(key), Sales::parseDouble(value)});
        }
    }
    const QString tipoDesconto = paymentTextOf(item, {"tipoDesconto"});
    if (!tipoDesconto.isEmpty()) {
        fields.append({QStringLiteral("tipoDesconto"), tipoDesconto});
    }
    // The earlier material is accepted under two names, but it is sent as `materialAntes` in both
    // cases.
    const QString materialAntes = paymentTextOf(item, {"materialAntes", "material_anterior"});
    if (!materialAntes.isEmpty()) {
        fields.append({QStringLiteral("materialAntes"), materialAntes});
    }
    return fields;
}

// The checks run before anything is sent, and the first one that fails decides the message: code
// or receivable, then the reason, then the items.
QCoro::Task<Sales::CashPurchaseReviewResult> sendPurchaseReview(HttpClient client, Sales::CashPurchaseReview r) {
    const QString code = Sales::normalizeAuthCode(r.code);
    const bool byReceivable = r.paymentId && *r.paymentId > 0;
    if (code.isEmpty() && !byReceivable) {
        throw UserFacingException(kPaymentCodeOrReceivable);
    }
    const QString motivo = r.motivo.trimmed();
    // Counted after trimming, so blanks do not help: "  ok  " has 2 characters and is refused,
    // "troca" has 5 and passes.
    if (motivo.size() < 5) {
        throw UserFacingException(QStringLiteral("Informe o motivo da revisão (mín. 5 caracteres)."));
    }
    if (r.items.isEmpty()) {
        throw UserFacingException(QStringLiteral("Informe os itens da compra."));
    }
    QList<OrderedJsonFields> items;
    // std::as_const keeps the loop from detaching, and so copying, a list whose data is shared.
    for (const QJsonObject &item : std::as_const(r.items)) {
        items.append(reviewItem(item));
    }
    OrderedJsonParts body;
    if (!code.isEmpty()) {
        putPaymentField(body, "codigo", code);
    }
    if (byReceivable) {
        putPaymentField(body, "payment_id", *r.paymentId);
    }
    putPaymentField(body, "usuario_id", r.userId);
    putPaymentField(body, "motivo", motivo);
    putPaymentField(body, "expectedTotal", r.expectedTotal);
    // An empty list is left out instead of being sent as [], which could be read as "no items were
    // expected".
    if (!r.expectedItemIds.isEmpty()) {
        QJsonArray ids;
        for (const qint64 id : std::as_const(r.expectedItemIds)) {
            ids.append(id);
        }
        putPaymentField(body, "expectedItemIds", ids);
    }
    body.append({QStringLiteral("items"), encodeOrderedJsonList(items)});

    // Uses send, not fetch as the confirmation does, because the failure has to be taken apart
    // below to choose a message.
    const Outcome outcome = co_await send(
        client, orderedPaymentRequest(QStringLiteral("/api/caixa/review-purchase"), body, r.idempotencyKey));
    if (outcome.error) {
        const auto failure = httpFailureOf(outcome.error);
        if (!failure) {
            std::rethrow_exception(outcome.error);
        }
        // The service's text comes before the status, so a 409 that explains itself shows that
        // explanation; the fixed text about a changed order is for a 409 without one.
        const QString refusal = paymentRefusalText(outcome.error);
        if (!refusal.isEmpty()) {
            throw UserFacingException(refusal);
        }
        if (failure->statusCode() == 409) {
            throw UserFacingException(QStringLiteral("O pedido foi alterado. Atualize e tente novamente."));
        }
        throw UserFacingException(
            QStringLiteral("Não foi possível aplicar a revisão agora. Verifique a conexão e tente novamente."));
    }
    Sales::CashPurchaseReviewResult result;
    // A successful answer that is not an object gives the status "ok" and leaves the other fields
    // at their defaults. An object without a `status` gives an empty one, so the two cases differ.
    if (!outcome.data().isObject()) {
        result.status = QStringLiteral("ok");
        co_return result;
    }
    const QJsonObject answer = outcome.data().toObject();
    result.status = paymentTextOf(answer, {"status"});
    result.orderNumber = paymentTextOf(answer, {"orderNumber"});
    result.total = Sales::parseDouble(answer.value(QLatin1String("total")));
    const QJsonValue payment = answer.value(QLatin1String("payment"));
    // The payment is filled only when the answer carries it as an object; otherwise the caller has
    // to look the payment up again to see its new state.
    if (payment.isObject()) {
        result.payment = CaixaPaymentLookup::fromJson(payment.toObject());
    }
    co_return result;
}

QCoro::Task<QList<CashReceivable>> readReceivables(HttpClient client, HttpRequest request) {
    const Outcome outcome = co_await send(client, std::move(request));
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        throw UserFacingException(QStringLiteral("Falha ao carregar recebimentos"));
    }
    const QJsonValue items = body->value(QLatin1String("items"));
    // Absent `items` mean an empty list, but `items` of another type are an error; otherwise a
    // malformed answer would look like a day without receivables.
    if (jsonIsPresent(items) && !items.isArray()) {
        throw JsonTypeError(QStringLiteral("items must be a list"));
    }
    QList<CashReceivable> rows;
    for (const QJsonObject &row : jsonObjects(items)) {
        rows.append(CashReceivable::fromJson(row));
    }
    co_return rows;
}

QCoro::Task<CashReceivableDetails> readReceivableDetails(HttpClient client, qint64 paymentId) {
    // Checked before the id becomes part of the path; 42 gives
    // "/api/caixa/recebimentos/42/detalhes".
    if (paymentId < 1) {
        throw UserFacingException(QStringLiteral("Recebimento invalido"));
    }
    const Outcome outcome = co_await send(
        client, Sales::buildRequest(QStringLiteral("GET"),
                                    kReceivablesPath + QStringLiteral("/%1/detalhes").arg(paymentId)));
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        throw UserFacingException(QStringLiteral("Falha ao carregar detalhes do recebimento"));
    }
    co_return CashReceivableDetails::fromJson(*body);
}

// The `precos` of a price answer: material id to its price above 0, else none.
QCoro::Task<Sales::TablePrices> readTablePrices(HttpClient client, HttpRequest request) {
    const HttpResponse response = co_await client.fetch(std::move(request));
    Sales::TablePrices prices;
    // Reading before the check below does no harm: toObject gives an empty object for any other
    // JSON type.
    const QJsonValue precos = response.data.toObject().value(QLatin1String("precos"));
    if (!response.data.isObject() || !precos.isObject()) {
        // An answer without a `precos` object gives an empty map, while a failed request leaves as
        // the exception that fetch throws.
        co_return prices;
    }
    const QJsonObject entries = precos.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        bool ok = false;
        const qint64 materialId = it.key().toLongLong(&ok);
        // The keys are material ids written as text. "12" is taken; "abc", "0" and an entry that
        // is not an object are skipped, and the rest of the answer is still used.
        if (!ok || materialId <= 0 || !it.value().isObject()) {
            continue;
        }
        const double price = Sales::parseDouble(it.value().toObject().value(QLatin1String("preco")));
        // {"12": {"preco": 8.5}, "15": {"preco": 0}} gives 12 with 8.5 and 15 with none. An id
        // with none was answered without a usable price; an id not in the map was not answered at
        // all.
        prices.insert(materialId, price > 0 ? std::optional<double>(price) : std::nullopt);
    }
    co_return prices;
}

QCoro::Task<QList<QJsonObject>> readLinkedClients(HttpClient client, qint64 pagamentoId) {
    // An invalid id is answered with an empty list, without a request or a log entry, where the
    // receivable lookups throw.
    if (pagamentoId < 1) {
        co_return {};
    }
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kClientTablePath);
    request.addQuery(QStringLiteral("pagamento_id"), QString::number(pagamentoId));
    const Outcome outcome = co_await send(client, std::move(request));
    const auto body = objectAnswer(outcome, {200});
    // Errors are not passed on: a failed request, another status and an answer without the list
    // are logged and look to the caller like a payment without linked clients.
    if (!body || !body->value(QLatin1String("clientes")).isArray()) {
        logQuietFailure("fetchClientesTabelaDoPagamento", outcome);
        co_return {};
    }
    co_return jsonObjects(body->value(QLatin1String("clientes")));
}

}  // namespace

QCoro::Task<CaixaPaymentLookup> SalesLocalDataSource::lookupPaymentByAuthCode(QString code) {
    return findPaymentByCode(client(), std::move(code));
}

QCoro::Task<CaixaPaymentLookup> SalesLocalDataSource::lookupPaymentById(qint64 paymentId) {
    return findPaymentById(client(), paymentId);
}

// An operation the service had already processed arrives as an exception too, so a returned object
// stands for a confirmation accepted by this call.
QCoro::Task<QJsonObject> SalesLocalDataSource::confirmCashPayment(CashPaymentConfirmation confirmation) {
    return sendPaymentConfirmation(client(), std::move(confirmation));
}

QCoro::Task<SalesLocalDataSource::CashPurchaseReviewResult> SalesLocalDataSource::reviewCashPurchase(
    CashPurchaseReview review) {
    return sendPurchaseReview(client(), std::move(review));
}

QCoro::Task<QList<CashReceivable>> SalesLocalDataSource::fetchCashReceivables(QString status,
                                                                              std::optional<QDate> start,
                                                                              std::optional<QDate> end,
                                                                              QString cliente, QString numeroVenda) {
    HttpRequest request = buildRequest(QStringLiteral("GET"), kReceivablesPath);
    request.addQuery(QStringLiteral("status"), status);
    // At most 500 rows are asked for. The result does not say whether there were more, so a long
    // period is better narrowed by dates, client or sale number.
    request.addQuery(QStringLiteral("limit"), QStringLiteral("500"));
    // The text filters are sent trimmed, and a blank one is left out so that it does not narrow
    // the list. The status goes out as given, even when empty.
    if (!cliente.trimmed().isEmpty()) {
        request.addQuery(QStringLiteral("cliente"), cliente.trimmed());
    }
    if (!numeroVenda.trimmed().isEmpty()) {
        request.addQuery(QStringLiteral("numero_venda"), numeroVenda.trimmed());
    }
    // The two dates are independent, so a range may be open at either end. No check here puts them
    // in order.
    if (start) {
        request.addQuery(QStringLiteral("start"), formatSqlDate(*start));
    }
    if (end) {
        request.addQuery(QStringLiteral("end"), formatSqlDate(*end));
    }
    return readReceivables(client(), std::move(request));
}

QCoro::Task<CashReceivableDetails> SalesLocalDataSource::fetchCashReceivableDetails(qint64 paymentId) {
    return readReceivableDetails(client(), paymentId);
}

QCoro::Task<SalesLocalDataSource::TablePrices> SalesLocalDataSource::fetchPrecosTabelaPedido(
    QList<qint64> materialIds, QString orderNumber) {
    const QString number = orderNumber.trimmed();
    // Without an order number or materials there is nothing to price, so the answer is an empty
    // map and no request is sent.
    if (number.isEmpty() || materialIds.isEmpty()) {
        return []() -> QCoro::Task<TablePrices> { co_return TablePrices{}; }();
    }
    HttpRequest request = buildRequest(QStringLiteral("GET"), QStringLiteral("/api/caixa/preco-tabela-pedido"));
    request.addQuery(QStringLiteral("numero_pedido"), number);
    request.addQuery(QStringLiteral("materiais"), materialIdList(materialIds));
    return readTablePrices(client(), std::move(request));
}

QCoro::Task<SalesLocalDataSource::TablePrices> SalesLocalDataSource::fetchPrecosTabelaClientePagamento(
    qint64 clienteId, QList<qint64> materialIds, qint64 pagamentoId) {
    // All three are needed: the payment, the client whose table applies and at least one material.
    // A gap gives an empty map, not an error.
    if (pagamentoId < 1 || clienteId < 1 || materialIds.isEmpty()) {
        return []() -> QCoro::Task<TablePrices> { co_return TablePrices{}; }();
    }
    // The same route also lists the linked clients. The client id and the materials in the query
    // make this a price request, and the reader looks for `precos` where readLinkedClients looks
    // for `clientes`.
    HttpRequest request = buildRequest(QStringLiteral("GET"), kClientTablePath);
    request.addQuery(QStringLiteral("pagamento_id"), QString::number(pagamentoId));
    request.addQuery(QStringLiteral("cliente_id"), QString::number(clienteId));
    request.addQuery(QStringLiteral("materiais"), materialIdList(materialIds));
    return readTablePrices(client(), std::move(request));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchClientesTabelaDoPagamento(qint64 pagamentoId) {
    return readLinkedClients(client(), pagamentoId);
}

}  // namespace qv
