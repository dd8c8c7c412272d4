// The supplies and expenses endpoints of the service client.
#include "infrastructure/sales/sales_local_data_source_supplies.h"
#include "infrastructure/sales/sales_local_data_source_calls.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/http/http_client.h"
#include "core/utils/json_values.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using sales_calls::CallOutcome;
using sales_calls::failedLine;
using sales_calls::logFailure;

// Builds one HTTP request per supplies or expenses operation and reduces the answer to plain maps,
// typed rows, balances or a true/false. The class members at the end mostly assemble the request
// or body and hand it, with a client handle passed by value, to the coroutines above them. A list
// read checks status and shape before it sets the answered flag; the plain fetch variants run the
// same read and drop that flag, so their empty list can also mean a failure. Writes share one
// sender, and movements alone go out with a fixed key order. Failed reads are logged under the
// member's name and end in an empty result or 0.
const QString kSuppliesStockMovementsPath = QStringLiteral("/api/supplies/stock/movements");

// Update and delete both address a single movement this way: id 42 gives
// "/api/supplies/stock/movements/42".
QString stockMovementPath(qint64 movementId) {
    return kSuppliesStockMovementsPath + QLatin1Char('/') + QString::number(movementId);
}

// A movement's keys in the order the service documents them (a QJsonObject
// writes them sorted); keys of no such place follow in name order.
OrderedJsonFields stockMovementFields(const QJsonObject &movement) {
    // Built once, on the first call, and shared by later calls; the position in this list is the
    // position in the body sent.
    static const QStringList kOrder{QStringLiteral("item_id"),       QStringLiteral("variacao_id"),
                                    QStringLiteral("tipo"),          QStringLiteral("quantidade"),
                                    QStringLiteral("origem"),        QStringLiteral("codigo_funcionario"),
                                    QStringLiteral("usuario_login"), QStringLiteral("observacao"),
                                    QStringLiteral("epi_anterior_devolvido")};
    // Two passes build the result: {"zeta":1,"tipo":"x","item_id":7} comes out as item_id, tipo,
    // zeta.
    OrderedJsonFields fields;
    // A key the movement lacks is left out rather than written as null, while a key present with a
    // null value is found and written as null.
    for (const QString &key : kOrder) {
        const auto it = movement.constFind(key);
        if (it != movement.constEnd()) {
            fields.append({key, it.value()});
        }
    }
    // QJsonObject iterates in key order, which gives the leftovers their name order. The kOrder
    // test keeps a key already written by the first pass from appearing twice.
    for (auto it = movement.constBegin(); it != movement.constEnd(); ++it) {
        if (!kOrder.contains(it.key())) {
            fields.append({it.key(), it.value()});
        }
    }
    return fields;
}

// The value's text form, or null for a missing or null value.
QJsonValue suppliesTextOrNull(const QJsonObject &map, const char *key) {
    // A missing key reads as undefined, and a QJsonObject drops a key whose value is undefined.
    // Answering an explicit null keeps the key in the body.
    const QJsonValue value = map.value(QLatin1String(key));
    return jsonIsPresent(value) ? QJsonValue(jsonTextForm(value)) : QJsonValue(QJsonValue::Null);
}

// The value as given (null when missing), or the default for a missing or null value.
QJsonValue suppliesValueOr(const QJsonObject &map, const char *key, const QJsonValue &fallback) {
    // False and 0 are values like others and are kept; the fallback replaces nothing but a missing
    // or null one.
    const QJsonValue value = map.value(QLatin1String(key));
    return jsonIsPresent(value) ? value : fallback;
}

// A balance text: a decimal number with a point; 0 when it does not read.
double suppliesDecimalOf(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// A list read that needs exactly 200 and a list body.
QCoro::Task<Sales::LeituraListaSuprimentos> readSuppliesListReading(HttpClient client, HttpRequest request,
                                                                   QString member) {
    // The parameters are taken by value because the coroutine still needs the member name for the
    // log after it was suspended here, when the caller's arguments may be gone.
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // An empty array passes this test and is returned with answered true. A failed call or another
    // body shape returns the default reading, whose answered is false.
    if (!outcome.isOk() || !outcome.data().isArray()) {
        logFailure(failedLine(member), outcome);
        co_return Sales::LeituraListaSuprimentos{};
    }
    co_return Sales::LeituraListaSuprimentos{jsonObjects(outcome.data()), true};
}

// Gives up the difference between a failed read and an empty list; a caller that needs it has to
// use the reading form.
QCoro::Task<QList<QJsonObject>> readSuppliesList(HttpClient client, HttpRequest request, QString member) {
    auto reading = readSuppliesListReading(std::move(client), std::move(request), std::move(member));
    const Sales::LeituraListaSuprimentos read = co_await std::move(reading);
    co_return read.items;
}

// Shared by the plain and the reading fetch, so both ask for the same rows. The optional is tested
// and not its value: a category of 0 is still sent as a filter, and none sends no filter.
HttpRequest supplyItemsRequest(std::optional<qint64> categoryId) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/supplies/items"));
    if (categoryId) {
        request.addQuery(QStringLiteral("categoria_id"), QString::number(*categoryId));
    }
    return request;
}

// Differs from the generic list read because categories may arrive wrapped in an object or as JSON
// text, so the shape is judged by supplyCategoriesList and not by a plain array test.
QCoro::Task<Sales::LeituraListaSuprimentos> readSupplyCategories(HttpClient client) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/supplies/categories"));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // The list test has to come before the parse: parsing answers an empty list both for a body
    // without a list and for a list without usable categories, and just the second counts as
    // answered.
    if (!outcome.isOk() || !Sales::supplyCategoriesList(outcome.data())) {
        logFailure(failedLine(QStringLiteral("fetchSupplyCategories")), outcome);
        co_return Sales::LeituraListaSuprimentos{};
    }
    co_return Sales::LeituraListaSuprimentos{Sales::parseSupplyCategoriesPayload(outcome.data()), true};
}

// Rows that are not objects stay in the result as empty maps: [{"id":1}, 5] gives two maps, the
// second empty. Code reading the maps must accept one without keys.
QCoro::Task<Sales::LeituraListaSuprimentos> readStockMovements(HttpClient client) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kSuppliesStockMovementsPath);
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isOk() || !outcome.data().isArray()) {
        logFailure(failedLine(QStringLiteral("fetchStockMovements")), outcome);
        co_return Sales::LeituraListaSuprimentos{};
    }
    // One map per element, so the list keeps its length.
    QList<QJsonObject> movements;
    const QJsonArray entries = outcome.data().toArray();
    movements.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        movements.append(entry.toObject());
    }
    co_return Sales::LeituraListaSuprimentos{std::move(movements), true};
}

// The movements' bytes decoded on a worker, so the UI thread never walks
// the answer (tens of thousands of rows).
QCoro::Task<Sales::LeituraMovimentosEstoque> readStockMovementRows(HttpClient client) {
    // Same endpoint as readStockMovements, but the client is asked for raw bytes, so no JSON tree
    // is built before the worker gets the body.
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kSuppliesStockMovementsPath);
    request.responseType = ResponseType::Bytes;
    // Sets the size limit of the bytes answer to the client's constant for JSON bodies.
    request.maxResponseBytes = HttpClient::kMaxJsonBody;
    std::optional<HttpResponse> response;
    // The client is called directly here and not through sales_calls::send, so exceptions and the
    // status have to be handled in this coroutine to keep the promise that a read does not throw.
    try {
        response = co_await client.fetch(std::move(request));
    } catch (...) {
        // The exception is taken with current_exception inside the handler, the one place where it
        // is still the active one.
        logFailure(failedLine(QStringLiteral("fetchStockMovementRows")), std::current_exception());
        co_return Sales::LeituraMovimentosEstoque{};
    }
    // Bytes carry no sign of failure of their own: an error page would reach the decoder as if it
    // were data, so the status is settled first.
    if (!response || response->statusCode != 200) {
        qWarning().noquote() << failedLine(QStringLiteral("fetchStockMovementRows")) +
                                    QStringLiteral("HTTP %1").arg(response ? response->statusCode : 0);
        co_return Sales::LeituraMovimentosEstoque{};
    }
    std::optional<QList<SupplyMovementRow>> rows;
    try {
        // The response is a local of the coroutine and stays alive in its frame until the worker's
        // result has been awaited.
        auto decoding = decodeSupplyMovementsInBackground(response->rawBody);
        rows = co_await std::move(decoding);
    } catch (...) {
        // A decoder that throws is treated like one that yields no rows, so both end in the single
        // log line and the unanswered reading below.
        rows.reset();
    }
    if (!rows) {
        qWarning().noquote() << failedLine(QStringLiteral("fetchStockMovementRows")) + QStringLiteral("not a JSON list");
        co_return Sales::LeituraMovimentosEstoque{};
    }
    co_return Sales::LeituraMovimentosEstoque{std::move(*rows), true};
}

// A result of 0 is ambiguous by design of the return type: it stands for a real zero, a failed
// call, a missing field or a value that does not read. Just the failed call and the missing field
// are logged.
QCoro::Task<double> readStockSaldo(HttpClient client, qint64 itemId, std::optional<qint64> variacaoId) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/saldo"));
    request.addQuery(QStringLiteral("item_id"), QString::number(itemId));
    // Without a variation the parameter is left out altogether instead of being sent empty.
    if (variacaoId) {
        request.addQuery(QStringLiteral("variacao_id"), QString::number(*variacaoId));
    }
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // toObject answers an empty object for any other kind of value, so looking up "saldo" needs no
    // earlier shape test.
    const QJsonObject body = outcome.data().toObject();
    if (!outcome.isOk() || !outcome.data().isObject() || !body.contains(QLatin1String("saldo"))) {
        logFailure(failedLine(QStringLiteral("fetchStockSaldo")), outcome);
        co_return 0.0;
    }
    // The balance may be a number or a text: 12.5 and "12.50" both give 12.5. A null or a boolean
    // falls through to 0 without a log line.
    const QJsonValue saldo = body.value(QLatin1String("saldo"));
    if (saldo.isDouble()) {
        co_return saldo.toDouble();
    }
    if (saldo.isString()) {
        co_return suppliesDecimalOf(saldo.toString());
    }
    co_return 0.0;
}

// The balances of a batch answer; none when the answer is not one.
std::optional<QMap<qint64, double>> saldosFromBatch(const CallOutcome &outcome) {
    // None tells the caller to fall back to single requests, whereas an empty map is a valid batch
    // answer, so the two must stay apart.
    if (!outcome.isOk() || !outcome.data().isObject()) {
        return std::nullopt;
    }
    const QJsonValue saldos = outcome.data().toObject().value(QLatin1String("saldos"));
    if (!saldos.isObject()) {
        return std::nullopt;
    }
    QMap<qint64, double> out;
    const QJsonObject entries = saldos.toObject();
    // JSON object keys are texts, so the ids have to be parsed. {"7":3,"9":"1.5","x":2} gives 7 to
    // 3 and 9 to 1.5; "x" is skipped without spoiling the rest.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        bool ok = false;
        const qint64 id = it.key().trimmed().toLongLong(&ok);
        if (!ok) {
            continue;
        }
        // A number is taken as it is and a text goes through the decimal reader, where an
        // unreadable one becomes 0. A null or other kind adds no entry for that id.
        if (it.value().isDouble()) {
            out.insert(id, it.value().toDouble());
        } else if (it.value().isString()) {
            out.insert(id, suppliesDecimalOf(it.value().toString()));
        }
    }
    return out;
}

// The result has an entry for each distinct positive id asked for, whichever path is taken, so a
// caller can look such an id up without testing for it.
QCoro::Task<QMap<qint64, double>> readStockSaldosBatch(HttpClient client, QList<qint64> itemIds) {
    QList<qint64> ids;
    // Drops ids of 0 or less and repeats, keeping the order of first appearance: [7, 0, 7, -2, 9]
    // becomes [7, 9]. The contains test scans the list, so the cost grows with the square of its
    // length.
    for (const qint64 id : itemIds) {
        if (id > 0 && !ids.contains(id)) {
            ids.append(id);
        }
    }
    // With no usable id the empty map is returned before a request is built.
    if (ids.isEmpty()) {
        co_return QMap<qint64, double>{};
    }
    QJsonArray requested;
    for (const qint64 id : ids) {
        requested.append(id);
    }
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/supplies/stock/saldos"),
                                              QJsonObject{{QStringLiteral("item_ids"), requested}});
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (std::optional<QMap<qint64, double>> saldos = saldosFromBatch(outcome)) {
        // Ids the answer left out are filled with 0: asked for 7 and 9 and told just 7 is 3, the
        // result is 7 to 3 and 9 to 0. Ids the service added on its own remain in the map.
        for (const qint64 id : ids) {
            if (!saldos->contains(id)) {
                saldos->insert(id, 0.0);
            }
        }
        co_return *saldos;
    }
    // The batch failure is logged even when the single requests that follow succeed.
    logFailure(failedLine(QStringLiteral("fetchStockSaldosBatch")), outcome);
    // One balance request after the other.
    QMap<qint64, double> fallback;
    // Each request is awaited before the next starts, so 50 ids cost 50 round trips in a row. An
    // id whose request fails is stored as 0 and the loop goes on.
    for (const qint64 id : ids) {
        // The client is passed as a copy and not moved, because the next turn of the loop needs it
        // again.
        const double saldo = co_await readStockSaldo(client, id, std::nullopt);
        fallback.insert(id, saldo);
    }
    co_return fallback;
}

// Both dates are sent exactly as given, even when empty; nothing here checks their format or
// order.
QCoro::Task<Sales::LeituraListaSuprimentos> readExpenses(HttpClient client, QString dateFrom, QString dateTo) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/supplies/expenses"));
    request.addQuery(QStringLiteral("date_from"), dateFrom);
    request.addQuery(QStringLiteral("date_to"), dateTo);
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // A body that is not an object reads as an empty one, so items becomes undefined and fails the
    // array test. The service has to send "items" as a list, possibly empty, for the read to count
    // as answered.
    const QJsonValue items = outcome.data().toObject().value(QLatin1String("items"));
    if (!outcome.isOk() || !outcome.data().isObject() || !items.isArray()) {
        logFailure(failedLine(QStringLiteral("fetchExpenses")), outcome);
        co_return Sales::LeituraListaSuprimentos{};
    }
    co_return Sales::LeituraListaSuprimentos{jsonObjects(items), true};
}

}  // namespace

// Accepts a bare list, an object holding the list, or a text containing either of these. None
// means that no list was found, which is different from an empty list.
std::optional<QJsonArray> SalesLocalDataSource::supplyCategoriesList(const QJsonValue &body) {
    QJsonValue payload = body;
    // The text has to be unwrapped before the object test, because the parsed text may itself be
    // the wrapping object: "{\"data\":[]}" passes through both steps. It is unwrapped once, so a
    // text found inside the object is not parsed.
    if (payload.isString()) {
        const QString text = payload.toString().trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            return std::nullopt;
        }
        // A parse without error leaves either an array or an object, which is why two branches are
        // enough.
        payload = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    if (payload.isObject()) {
        // Whatever these keys yield still has to pass the array test below: {"categories":5} gives
        // none.
        payload = jsonFirstOf(payload.toObject(), {"categories", "categorias", "data", "items"});
    }
    if (!payload.isArray()) {
        return std::nullopt;
    }
    return payload.toArray();
}

// Keeps the categories whose id has a text that is not blank: an id of 3 stays and one of " " is
// dropped. A body without a list also gives an empty result, so test with supplyCategoriesList
// first where that matters.
QList<QJsonObject> SalesLocalDataSource::parseSupplyCategoriesPayload(const QJsonValue &body) {
    const std::optional<QJsonArray> list = supplyCategoriesList(body);
    if (!list) {
        return {};
    }
    QList<QJsonObject> categories;
    for (const QJsonObject &category : jsonObjects(QJsonValue(*list))) {
        if (!jsonTextForm(category.value(QLatin1String("id"))).trimmed().isEmpty()) {
            categories.append(category);
        }
    }
    return categories;
}

// Not a coroutine itself: it takes the client handle and returns the inner task, which keeps no
// pointer to this object while it waits.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchSupplyItems(std::optional<qint64> categoryId) {
    return readSuppliesList(client(), supplyItemsRequest(categoryId), QStringLiteral("fetchSupplyItems"));
}

// Logs under the same name as fetchSupplyItems, so a log line does not tell which of the two was
// called.
QCoro::Task<SalesLocalDataSource::LeituraListaSuprimentos> SalesLocalDataSource::fetchSupplyItemsReading(
    std::optional<qint64> categoryId) {
    return readSuppliesListReading(client(), supplyItemsRequest(categoryId), QStringLiteral("fetchSupplyItems"));
}

// Item 12 is read from "/api/supplies/items/12/variations".
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchItemVariations(qint64 itemId) {
    return readSuppliesList(client(),
                            buildRequest(QStringLiteral("GET"), QStringLiteral("/api/supplies/items/") +
                                                                    QString::number(itemId) +
                                                                    QStringLiteral("/variations")),
                            QStringLiteral("fetchItemVariations"));
}

// The body is rebuilt from the item instead of forwarded. An item holding just a nome is sent with
// null for categoria_id and unidade, controla_estoque false and ativo true. A caller repeating the
// write passes the same idempotency key again.
QCoro::Task<bool> SalesLocalDataSource::upsertSupplyItem(QJsonObject item, std::optional<QString> idempotencyKey) {
    // Only these five keys reach the service.
    const QJsonObject body{
        {QStringLiteral("nome"), suppliesTextOrNull(item, "nome")},
        {QStringLiteral("categoria_id"), suppliesValueOr(item, "categoria_id", QJsonValue::Null)},
        {QStringLiteral("unidade"), suppliesTextOrNull(item, "unidade")},
        {QStringLiteral("controla_estoque"), suppliesValueOr(item, "controla_estoque", false)},
        {QStringLiteral("ativo"), suppliesValueOr(item, "ativo", true)},
    };
    return sales_calls::sendWrite(client(),
                             sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/supplies/items/upsert"),
                                                 body, sales_calls::writeOptions(false, idempotencyKey)),
                             failedLine(QStringLiteral("upsertSupplyItem")));
}

// QCoro tasks start running at once, so client() is read before the first suspension, and nothing
// after the wait touches this object.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchSupplyCategories() {
    auto reading = readSupplyCategories(client());
    const LeituraListaSuprimentos read = co_await std::move(reading);
    co_return read.items;
}

QCoro::Task<SalesLocalDataSource::LeituraListaSuprimentos> SalesLocalDataSource::fetchSupplyCategoriesReading() {
    return readSupplyCategories(client());
}

// Keys other than these three are dropped. A missing descricao is sent as null and a missing ativo
// as true.
QCoro::Task<bool> SalesLocalDataSource::upsertSupplyCategory(QJsonObject category) {
    const QJsonObject body{
        {QStringLiteral("nome"), suppliesTextOrNull(category, "nome")},
        {QStringLiteral("descricao"), suppliesTextOrNull(category, "descricao")},
        {QStringLiteral("ativo"), suppliesValueOr(category, "ativo", true)},
    };
    return sales_calls::sendWrite(client(),
                             sales_calls::jsonRequest(QStringLiteral("POST"),
                                                 QStringLiteral("/api/supplies/categories/upsert"), body,
                                                 sales_calls::writeOptions(true)),
                             failedLine(QStringLiteral("upsertSupplyCategory")));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchStockMovements() {
    auto reading = readStockMovements(client());
    const LeituraListaSuprimentos read = co_await std::move(reading);
    co_return read.items;
}

QCoro::Task<SalesLocalDataSource::LeituraListaSuprimentos> SalesLocalDataSource::fetchStockMovementsReading() {
    return readStockMovements(client());
}

QCoro::Task<SalesLocalDataSource::LeituraMovimentosEstoque> SalesLocalDataSource::fetchStockMovementRowsReading() {
    return readStockMovementRows(client());
}

// Unlike the item and category writes, the movement is not filtered: its unknown keys are sent
// too, after the ordered ones.
QCoro::Task<bool> SalesLocalDataSource::createStockMovement(QJsonObject movement,
                                                            std::optional<QString> idempotencyKey) {
    return sales_calls::sendWrite(client(),
                                  Sales::buildRequest(QStringLiteral("POST"), kSuppliesStockMovementsPath,
                                                      orderedJsonBody(stockMovementFields(movement)),
                                                      sales_calls::writeOptions(true, idempotencyKey)),
                                  failedLine(QStringLiteral("createStockMovement")));
}

// The movement is chosen by movementId in the path alone; an id inside the map is merely sent
// along as another field.
QCoro::Task<bool> SalesLocalDataSource::updateStockMovement(QJsonObject movement, qint64 movementId) {
    return sales_calls::sendWrite(client(),
                                  Sales::buildRequest(QStringLiteral("PUT"), stockMovementPath(movementId),
                                                      orderedJsonBody(stockMovementFields(movement))),
                                  failedLine(QStringLiteral("updateStockMovement")));
}

QCoro::Task<bool> SalesLocalDataSource::deleteStockMovement(qint64 movementId) {
    return sales_calls::sendWrite(client(), buildRequest(QStringLiteral("DELETE"), stockMovementPath(movementId)),
                             failedLine(QStringLiteral("deleteStockMovement")));
}

// Since 0 is also the answer to a failed read, it is no proof that the stock is empty.
QCoro::Task<double> SalesLocalDataSource::fetchStockSaldo(qint64 itemId, std::optional<qint64> variacaoId) {
    return readStockSaldo(client(), itemId, variacaoId);
}

// An id missing from the result was 0 or negative in the request.
QCoro::Task<QMap<qint64, double>> SalesLocalDataSource::fetchStockSaldosBatch(QList<qint64> itemIds) {
    return readStockSaldosBatch(client(), std::move(itemIds));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchExpenses(QString dateFrom, QString dateTo) {
    auto reading = readExpenses(client(), std::move(dateFrom), std::move(dateTo));
    const LeituraListaSuprimentos read = co_await std::move(reading);
    co_return read.items;
}

QCoro::Task<SalesLocalDataSource::LeituraListaSuprimentos> SalesLocalDataSource::fetchExpensesReading(QString dateFrom,
                                                                                                      QString dateTo) {
    return readExpenses(client(), std::move(dateFrom), std::move(dateTo));
}

// The expense map is sent whole, with no defaults filled in and no keys removed, so its keys must
// already be those the service expects.
QCoro::Task<bool> SalesLocalDataSource::createExpense(QJsonObject expense, std::optional<QString> idempotencyKey) {
    return sales_calls::sendWrite(client(),
                             sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/supplies/expenses/upsert"),
                                                 expense, sales_calls::writeOptions(false, idempotencyKey)),
                             failedLine(QStringLiteral("createExpense")));
}

}  // namespace qv
