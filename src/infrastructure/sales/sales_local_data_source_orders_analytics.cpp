// Aggregated figures over the orders, computed by the service for the analytics tabs.
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"

#include "core/http/http_client.h"

#include <QJsonArray>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

using Query = QList<QPair<QString, QString>>;

// Each read here is a GET with no body, and the receive timeout is the only option set on it, so
// every caller picks its own wait (20 to 60 seconds). The query stays a list of pairs on the
// request and is not joined into the path.
HttpRequest analyticsRequest(const QString &path, const Query &query, std::chrono::milliseconds timeout) {
    RequestOptions options;
    options.receiveTimeout = timeout;
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), path, {}, options);
    request.query = query;
    return request;
}

// A blank user leaves the filter out altogether, so the service gets no empty "usuario" value. A
// user typed as " ana " goes out as "ana".
void addUsuario(Query &query, const QString &usuario) {
    const QString trimmed = usuario.trimmed();
    if (!trimmed.isEmpty()) {
        query.append({QStringLiteral("usuario"), trimmed});
    }
}

// Zeros here look the same as those of a period without orders; only the answered flag set beside
// this map tells the two apart.
QJsonObject neutralMaterialQuantities() {
    return QJsonObject{
        {QStringLiteral("data"), QJsonArray()},
        {QStringLiteral("matchedOrders"), 0},
        {QStringLiteral("totalWeight"), 0.0},
    };
}

// Holds every key at zero, so a screen can read the summary the same way whether or not the
// service answered.
QJsonObject neutralAppliedSummary() {
    return QJsonObject{
        {QStringLiteral("order_count"), 0},          {QStringLiteral("total_geral"), 0.0},
        {QStringLiteral("total_compras"), 0.0},      {QStringLiteral("total_vendas"), 0.0},
        {QStringLiteral("lucro_aproximado"), 0.0},   {QStringLiteral("clientes_atendidos"), 0},
    };
}

// The map of a 200 answer, or a failure with the service's error, or with the
// operation's text and the status for any other answer.
QJsonObject requireAnalyticsMap(const HttpResponse &response, const QString &failureText) {
    if (response.statusCode == 200 && response.data.isObject()) {
        const QJsonObject map = response.data.toObject();
        const QJsonValue error = map.value(QStringLiteral("error"));
        // A null error counts as no error. Any other value, even false or an empty string, turns a
        // 200 answer into a failure.
        if (!error.isUndefined() && !error.isNull()) {
            throw UserFacingException(Sales::stringValue(error) + QStringLiteral(": ") +
                                      Sales::stringValue(map.value(QStringLiteral("message"))));
        }
        return map;
    }
    // The caller's text must end with an open "(HTTP ", because the status and the closing bracket
    // are added here: status 503 gives "Falha ao carregar evolucao (HTTP 503).". A 200 whose body
    // is not a map also ends here and shows 200.
    throw UserFacingException(failureText + QString::number(response.statusCode) + QStringLiteral(")."));
}

// Shared by the detail and the evolution reads, so both spell the type the same way: " ABC " with
// id 7 gives a path ending in "/abc/7".
QString behaviourPath(qint64 id, const QString &tipo) {
    return QStringLiteral("/api/fornecedores/comportamento/") + encodePathSegment(tipo.trimmed().toLower()) +
           QLatin1Char('/') + QString::number(id);
}


// The orders of the period when the service answered 200 with a list (a bare
// list or one under "data"); anything else is no answer.
QCoro::Task<Sales::OrdersByPaymentRange> readByPaymentRange(HttpClient client, QDate start, QDate end) {
    // Starts as unanswered, so the early return below and the reset in the handler both mean "no
    // answer" without setting anything.
    Sales::OrdersByPaymentRange read;
    try {
        // The dates go out as plain days, without a time. The status is fixed, so this read asks
        // for purchases only, and those without a payment are requested too.
        const Query query{{QStringLiteral("start"), Sales::formatSqlDate(start)},
                          {QStringLiteral("end"), Sales::formatSqlDate(end)},
                          {QStringLiteral("status"), QStringLiteral("purchase")},
                          {QStringLiteral("limit"), QStringLiteral("5000")},
                          {QStringLiteral("include_without_payment"), QStringLiteral("true")}};
        const HttpRequest request = analyticsRequest(QStringLiteral("/api/orders/by-payment-range"), query, 20s);
        const HttpResponse response = co_await client.fetch(request);
        if (response.statusCode != 200) {
            co_return read;
        }
        QJsonArray list;
        // Kept apart from the list because toArray() gives an empty array for anything that is not
        // one. A body of {"data": []} is an answer with no orders, while {"data": null} is no
        // answer.
        bool isList = false;
        if (response.data.isObject()) {
            const QJsonValue data = response.data.toObject().value(QStringLiteral("data"));
            isList = data.isArray();
            list = data.toArray();
        } else if (response.data.isArray()) {
            isList = true;
            list = response.data.toArray();
        }
        // Rows that are not maps are dropped without failing the read: three rows with one null
        // among them give two orders, and the read still counts as answered.
        for (const QJsonValue &row : list) {
            if (row.isObject()) {
                read.orders.append(row.toObject());
            }
        }
        read.answered = isList;
    } catch (...) {
        // Clears rows already appended before the exception, so the caller never gets part of a
        // list.
        read = {};
    }
    co_return read;
}

// Takes the task by value so that this coroutine owns it while waiting. The answered flag is
// dropped here, so a failed read and an empty period look the same to the caller.
QCoro::Task<QList<QJsonObject>> byPaymentRangeOrdersOnly(QCoro::Task<Sales::OrdersByPaymentRange> reading) {
    Sales::OrdersByPaymentRange read = co_await std::move(reading);
    co_return std::move(read.orders);
}

// The arguments are taken by value because the coroutine goes on after its caller has returned;
// references could point to destroyed strings or dates by the time it resumes.
QCoro::Task<Sales::OrdersFiguresReading> readMaterialQuantities(HttpClient client, QDateTime start, QDateTime end,
                                                                QString status, QString usuario) {
    try {
        Query query{{QStringLiteral("start"), Sales::formatSqlDateTime(start)},
                    {QStringLiteral("end"), Sales::formatSqlDateTime(end)},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("limit"), QStringLiteral("2500")}};
        addUsuario(query, usuario);
        const HttpRequest request = analyticsRequest(QStringLiteral("/api/orders/material-quantities"), query, 25s);
        const HttpResponse response = co_await client.fetch(request);
        if (response.statusCode == 200 && response.data.isObject()) {
            // The service's map is passed on as it came. Answered means a 200 with a map, not that
            // the keys of the neutral map are present.
            co_return Sales::OrdersFiguresReading{response.data.toObject(), true};
        }
    } catch (...) {
    }
    // Reached on any other status, on a body that is not a map and on any exception, so awaiting
    // this read does not throw for a failed request.
    co_return Sales::OrdersFiguresReading{neutralMaterialQuantities(), false};
}

// Follows the same rules as the material quantities read, but sends no limit and falls back to its
// own set of zeros.
QCoro::Task<Sales::OrdersFiguresReading> readAppliedSummary(HttpClient client, QDateTime start, QDateTime end,
                                                            QString status, QString usuario) {
    try {
        Query query{{QStringLiteral("start"), Sales::formatSqlDateTime(start)},
                    {QStringLiteral("end"), Sales::formatSqlDateTime(end)},
                    {QStringLiteral("status"), status}};
        addUsuario(query, usuario);
        const HttpRequest request = analyticsRequest(QStringLiteral("/api/orders/applied-summary"), query, 20s);
        const HttpResponse response = co_await client.fetch(request);
        if (response.statusCode == 200 && response.data.isObject()) {
            co_return Sales::OrdersFiguresReading{response.data.toObject(), true};
        }
    } catch (...) {
    }
    co_return Sales::OrdersFiguresReading{neutralAppliedSummary(), false};
}

// The map of a figures read, answered or neutral.
QCoro::Task<QJsonObject> analyticsFiguresOf(QCoro::Task<Sales::OrdersFiguresReading> reading) {
    // Waits for the full reading and keeps only its map, so one read serves both the callers that
    // need the answered flag and those that do not.
    Sales::OrdersFiguresReading read = co_await std::move(reading);
    co_return std::move(read.figures);
}

// Nothing is caught here: an exception from the client, such as a lost connection, reaches whoever
// awaits the task, just like the failures thrown below.
QCoro::Task<QJsonObject> readClientGains(HttpClient client, QDateTime start, QDateTime end, QString groupBy) {
    const Query query{{QStringLiteral("start"), Sales::formatSqlDateTime(start)},
                      {QStringLiteral("end"), Sales::formatSqlDateTime(end)},
                      {QStringLiteral("group_by"), groupBy},
                      {QStringLiteral("limit"), QStringLiteral("5000")}};
    const HttpRequest request = analyticsRequest(QStringLiteral("/api/orders/client-gains"), query, 60s);
    const HttpResponse response = co_await client.fetch(request);
    const QJsonObject map =
        requireAnalyticsMap(response, QStringLiteral("Falha ao carregar ganhos de clientes (HTTP "));
    // A 200 map is still refused unless "resumo" is itself a map, so a caller that gets a result
    // can read the summary without checking for it.
    if (!map.value(QStringLiteral("resumo")).isObject()) {
        throw UserFacingException(QStringLiteral("Resposta sem resumo de ganhos de clientes."));
    }
    co_return map;
}

// Takes no period, so the service alone decides which orders count. Fails in the same way as the
// client gains read, including the check for "resumo".
QCoro::Task<QJsonObject> readClientFidelizacao(HttpClient client) {
    const Query query{{QStringLiteral("limit"), QStringLiteral("5000")}};
    const HttpRequest request = analyticsRequest(QStringLiteral("/api/orders/client-fidelizacao"), query, 60s);
    const HttpResponse response = co_await client.fetch(request);
    const QJsonObject map = requireAnalyticsMap(response, QStringLiteral("Falha ao carregar fidelizacao (HTTP "));
    if (!map.value(QStringLiteral("resumo")).isObject()) {
        throw UserFacingException(QStringLiteral("Resposta sem resumo de fidelizacao."));
    }
    co_return map;
}

// Accepts any 200 map without an error; no key is required, so callers must allow for missing
// ones.
QCoro::Task<QJsonObject> readSupplierBehaviour(HttpClient client) {
    const Query query{{QStringLiteral("limit"), QStringLiteral("2000")}};
    const HttpRequest request = analyticsRequest(QStringLiteral("/api/fornecedores/comportamento"), query, 60s);
    const HttpResponse response = co_await client.fetch(request);
    co_return requireAnalyticsMap(response, QStringLiteral("Falha ao carregar comportamento (HTTP "));
}

QCoro::Task<QJsonObject> readSupplierBehaviourDetail(HttpClient client, qint64 id, QString tipo) {
    const HttpRequest request = analyticsRequest(behaviourPath(id, tipo), {}, 30s);
    const HttpResponse response = co_await client.fetch(request);
    const QJsonObject map =
        requireAnalyticsMap(response, QStringLiteral("Falha ao carregar detalhe de comportamento (HTTP "));
    // The detail may come wrapped or bare: {"item": {...}} gives the inner map, and a map without
    // an "item" map is returned whole.
    const QJsonValue item = map.value(QStringLiteral("item"));
    if (item.isObject()) {
        co_return item.toObject();
    }
    co_return map;
}

// Uses the detail address with one more segment, and returns the map as it came, without
// unwrapping an "item".
QCoro::Task<QJsonObject> readSupplierBehaviourEvolution(HttpClient client, qint64 id, QString tipo) {
    const HttpRequest request = analyticsRequest(behaviourPath(id, tipo) + QStringLiteral("/evolucao"), {}, 30s);
    const HttpResponse response = co_await client.fetch(request);
    co_return requireAnalyticsMap(response, QStringLiteral("Falha ao carregar evolucao (HTTP "));
}

}  // namespace

// Not a coroutine itself: it passes on the task of the free function, which holds its own
// HttpClient and so does not use this object after the call. The other public methods below work
// the same way.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchOrdersByPaymentRange(QDate start, QDate end) {
    return byPaymentRangeOrdersOnly(readByPaymentRange(client(), start, end));
}

// For callers that must tell a period without orders from a failed read; the plain variant above
// gives an empty list for both.
QCoro::Task<SalesLocalDataSource::OrdersByPaymentRange> SalesLocalDataSource::fetchOrdersByPaymentRangeAnswer(
    QDate start, QDate end) {
    return readByPaymentRange(client(), start, end);
}

// Gives the neutral map on failure, with no sign of it. Use the Reading variant where zeros must
// not be shown as real figures.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchOrderMaterialQuantities(QDateTime start, QDateTime end,
                                                                           QString status, QString usuario) {
    return analyticsFiguresOf(
        readMaterialQuantities(client(), std::move(start), std::move(end), std::move(status), std::move(usuario)));
}

// Failure also looks like a period of zeros here, as the answered flag is dropped on the way.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchOrdersAppliedSummary(QDateTime start, QDateTime end,
                                                                        QString status, QString usuario) {
    return analyticsFiguresOf(
        readAppliedSummary(client(), std::move(start), std::move(end), std::move(status), std::move(usuario)));
}

// Keeps the answered flag beside the map, so a caller can hold on to earlier figures when this
// read brought only zeros.
QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> SalesLocalDataSource::fetchOrderMaterialQuantitiesReading(
    QDateTime start, QDateTime end, QString status, QString usuario) {
    return readMaterialQuantities(client(), std::move(start), std::move(end), std::move(status), std::move(usuario));
}

QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> SalesLocalDataSource::fetchOrdersAppliedSummaryReading(
    QDateTime start, QDateTime end, QString status, QString usuario) {
    return readAppliedSummary(client(), std::move(start), std::move(end), std::move(status), std::move(usuario));
}

// Throws on failure instead of giving neutral figures, so the awaiting caller must handle
// exceptions. The grouping is sent exactly as given.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchOrdersClientGains(QDateTime start, QDateTime end,
                                                                     QString groupBy) {
    return readClientGains(client(), std::move(start), std::move(end), std::move(groupBy));
}

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchOrdersClientFidelizacao() {
    return readClientFidelizacao(client());
}

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchFornecedorComportamento() {
    return readSupplierBehaviour(client());
}

// The type may come in any case and with spaces around it, since the path builder trims and lowers
// it; the id goes out unchecked.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchFornecedorComportamentoDetalhe(qint64 id, QString tipo) {
    return readSupplierBehaviourDetail(client(), id, std::move(tipo));
}

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchFornecedorComportamentoEvolucao(qint64 id, QString tipo) {
    return readSupplierBehaviourEvolution(client(), id, std::move(tipo));
}

}  // namespace qv
