// The stock endpoints of the service client: stock list, balance writes,
// transfers, physical inventory sessions, audit, origin trace and production.
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "infrastructure/sales/sales_local_data_source_calls.h"
#include "infrastructure/sales/sales_local_data_source_state.h"
#include "infrastructure/sales/sales_local_data_source_whole_read.h"

#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonArray>

#include <algorithm>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using sales_calls::CallOutcome;
using sales_calls::failedLine;
using sales_calls::logFailure;

// What the stock screen shows when the service gave no words of its own.
const QString kTransferFailedText = QStringLiteral("Falha ao transferir material.");

// Both balance writes, the new total and the movement, go to this one path; the fields of their
// bodies tell them apart.
QString materialQuantityPath(const QString &key) {
    return QStringLiteral("/api/materials/") + encodePathSegment(key) + QStringLiteral("/quantity");
}

// The tail is appended as it stands, so it has to bring its own slash: 12 with "/close" gives
// /api/inventory/12/close, and without a tail the path names the session itself.
QString inventorySessionPath(qint64 sessionId, const char *tail = nullptr) {
    QString path = QStringLiteral("/api/inventory/") + QString::number(sessionId);
    if (tail) {
        path += QLatin1String(tail);
    }
    return path;
}

// --- the stock list ---

double stockNumberOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::parseDouble(jsonFirstOf(row, keys));
}

// Builds one material from a row whose fields may come under several names, listed in order of
// preference. Quantity is handled apart from the others, because there a zero also moves on to the
// second name.
InventoryItem inventoryItemFrom(const QJsonObject &row) {
    InventoryItem item;
    item.code = Sales::stringValue(jsonFirstOf(row, {"code", "codigo"}));
    item.name = Sales::stringValue(jsonFirstOf(row, {"name", "material"}));
    item.unit = Sales::stringValue(jsonFirstOf(row, {"unit", "unidade", "unidade_medida"}));
    item.quantity = Sales::parseDouble(row.value(QLatin1String("quantity")));
    // A "quantity" that reads as 0 does not settle the balance: {"quantity": 0, "quantidade": 7}
    // gives 7. When both read as 0 the balance is 0.
    if (item.quantity == 0) {
        item.quantity = Sales::parseDouble(row.value(QLatin1String("quantidade")));
    }
    item.purchasePrice = stockNumberOf(row, {"price", "purchasePrice", "preco"});
    item.salePrice = stockNumberOf(row, {"salePrice", "preco_venda", "valor_venda", "precoVenda"});
    item.averageCost = stockNumberOf(row, {"averageCost", "valor_medio", "custo_medio"});
    item.stockGainToday = stockNumberOf(
        row, {"stock_gain_today", "stockGainToday", "gain_today", "ganho_estoque_hoje", "entrada_hoje", "entradaHoje"});
    item.materialId = Sales::parseNullableInt(jsonFirstOf(row, {"materialId", "material_id", "id"}));
    return item;
}

// One answer of the stock list: whether the service answered with a list, how
// many rows it held, and the materials read from it, by name.
struct InventoryPage {
    // The defaults are what a failed read returns, so an unanswered page differs from an answered
    // page with zero rows.
    bool answered = false;
    qsizetype rows = 0;
    QList<InventoryItem> items;
};

// Reads the list once with the given limit and never retries. The member name is there for the log
// line, since two public reads share this code. Materials with equal names keep the order in which
// the service sent them, because the sort is stable.
QCoro::Task<InventoryPage> readInventoryPage(HttpClient client, int limit, QString member) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/materials"));
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // An empty array passes this check and counts as an answer; a body that is not an array counts
    // as a failure even when the status is good.
    if (!outcome.isOk() || !outcome.data().isArray()) {
        logFailure(failedLine(member), outcome);
        co_return InventoryPage{};
    }
    const QJsonArray rows = outcome.data().toArray();
    // The row count is taken from the raw array before rows are dropped, so it still measures what
    // the service sent against the limit. If 100 rows arrive and 2 have neither code nor name,
    // rows is 100 and items holds 98.
    InventoryPage page{.answered = true, .rows = rows.size()};
    page.items.reserve(rows.size());
    for (const QJsonObject &row : jsonObjects(rows)) {
        InventoryItem item = inventoryItemFrom(row);
        // Either a code or a name is enough to keep a row; one with neither could not be
        // identified on screen.
        if (item.code.isEmpty() && item.name.isEmpty()) {
            continue;
        }
        page.items.append(std::move(item));
    }
    // By name, code unit by code unit (upper case before lower case).
    std::stable_sort(page.items.begin(), page.items.end(),
                     [](const InventoryItem &a, const InventoryItem &b) { return a.name < b.name; });
    co_return page;
}

// Passes on the materials and drops the answered flag, so its caller cannot tell a failed read
// from an empty stock. readInventoryStock keeps that difference.
QCoro::Task<QList<InventoryItem>> readInventoryItems(HttpClient client, int limit) {
    auto reading = readInventoryPage(std::move(client), limit, QStringLiteral("fetchInventoryItems"));
    InventoryPage page = co_await std::move(reading);
    co_return std::move(page.items);
}

// Reads the stock through readWholeList, which is handed a function that fetches the list for a
// given limit. The result says both whether the service answered and whether the list is complete,
// so a caller should look at both flags before treating a missing material as not in stock.
QCoro::Task<Sales::InventoryStock> readInventoryStock(HttpClient client) {
    auto reading = sales_calls::readWholeList<InventoryPage>(
        sales_calls::kWholeReadFirstLimit,
        [client](int limit) { return readInventoryPage(client, limit, QStringLiteral("fetchInventoryStock")); },
        QStringLiteral("stock list"));
    sales_calls::WholeRead<InventoryPage> read = co_await std::move(reading);
    // Moving the items out leaves the answered and complete flags untouched, so reading them
    // afterwards in the same initializer is fine.
    co_return Sales::InventoryStock{
        .items = std::move(read.page.items), .answered = read.page.answered, .complete = read.complete};
}

// --- balance writes ---

QJsonObject quantityUpdateBody(const Sales::MaterialQuantityUpdate &update) {
    // The new total goes out under both "quantity" and "quantidade", and the two must stay equal.
    // It is the balance to be set, not a difference: going from 10 to 7 sends 7, with 10 as the
    // expected balance if that is what the caller saw.
    return QJsonObject{
        {QStringLiteral("quantity"), update.newQuantity},
        {QStringLiteral("quantidade"), update.newQuantity},
        {QStringLiteral("usuario"), update.user},
        {QStringLiteral("senha"), update.password},
        {QStringLiteral("motivo"), update.reason},
        {QStringLiteral("acao"), update.action},
        {QStringLiteral("saldo_esperado"), update.expectedBalance},
        {QStringLiteral("confirmacao_codigo"), true},
    };
}

// Here the amount is a change, sent as "delta_quantity" beside its movement type, and not a new
// total as in quantityUpdateBody. Mixing up the two bodies would turn a movement of 3 into a
// balance of 3 or the reverse. The amount's sign is passed on as the caller gave it.
QJsonObject stockMovementBody(const Sales::MaterialStockMovement &movement) {
    return QJsonObject{
        {QStringLiteral("delta_quantity"), movement.quantity},
        {QStringLiteral("movement_type"), movement.movementType},
        {QStringLiteral("usuario"), movement.user},
        {QStringLiteral("senha"), movement.password},
        {QStringLiteral("motivo"), movement.reason},
        {QStringLiteral("acao"), movement.action},
        {QStringLiteral("saldo_esperado"), movement.expectedBalance},
        {QStringLiteral("confirmacao_codigo"), true},
    };
}

// --- transfer ---

// Whether the service answered the transfer with a refusal (a status outside
// 2xx); anything else leaves open whether it was applied.
bool refusedByService(const CallOutcome &outcome) {
    // A response with a 2xx status can still reach this point when its body was not an object.
    // That is not a refusal, since the transfer may well have been applied.
    if (outcome.response) {
        return !outcome.isSuccess();
    }
    // std::rethrow_exception must not be given a null pointer, so an outcome with neither response
    // nor error ends here as undecided.
    if (!outcome.error) {
        return false;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ApiFailure &failure) {
        // A failure without a response, such as a lost connection, stays undecided because the
        // request may have arrived. For example, a 409 answer gives true, and a connection dropped
        // while waiting gives false.
        return failure.response && (failure.statusCode() < 200 || failure.statusCode() > 299);
    } catch (...) {
        return false;
    }
}

// Turns a failed transfer into one of two exceptions that callers must keep apart.
// UserFacingException means the service refused it; MaterialTransferOutcomeUnknown means the stock
// may already have moved, so the balances need to be read again before anyone repeats the
// transfer. Since it never returns, sendTransfer can end with this call.
[[noreturn]] void throwTransferFailure(const CallOutcome &outcome) {
    const QString text = outcome.error ? userFacingError(outcome.error, kTransferFailedText) : kTransferFailedText;
    if (refusedByService(outcome)) {
        throw UserFacingException(text);
    }
    throw MaterialTransferOutcomeUnknown(text);
}

// Unlike the quiet reads, this throws on failure. Its parameters are held by value, so the
// password is still there for the failure log after the wait. The caller supplies the idempotency
// key, and none is made up here when it is absent.
QCoro::Task<QJsonObject> sendTransfer(HttpClient client, Sales::MaterialTransfer transfer,
                                      std::optional<QString> idempotencyKey) {
    const QJsonObject body{
        {QStringLiteral("source_code"), transfer.sourceCode},
        {QStringLiteral("target_code"), transfer.targetCode},
        {QStringLiteral("quantity"), transfer.quantity},
        {QStringLiteral("usuario"), transfer.user},
        {QStringLiteral("senha"), transfer.password},
    };
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/materials/transfer"), body,
                                           sales_calls::writeOptions(false, idempotencyKey));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    const QString lineStart = failedLine(QStringLiteral("transferMaterial"));
    // Both conditions are needed for success: a 2xx answer with a list or an empty body goes on to
    // throwTransferFailure and ends as an unknown outcome.
    if (outcome.isSuccess() && outcome.data().isObject()) {
        co_return outcome.data().toObject();
    }
    // Logging has to come first, because the next call leaves the function by throwing.
    logFailure(lineStart, outcome, transfer.password);
    throwTransferFailure(outcome);
}

// --- inventory sessions ---

QCoro::Task<Sales::InventorySessionList> readInventorySessions(HttpClient client, QString member) {
    // Asks for up to 200 sessions in a single request. The result carries no completeness flag, so
    // a list of 200 may not be the whole history.
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/inventory/sessions"));
    request.addQuery(QStringLiteral("limit"), QStringLiteral("200"));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    // toObject() on a body that is not an object gives an empty object, so this lookup can run
    // before the checks and simply yields undefined.
    const QJsonValue sessions = outcome.data().toObject().value(QLatin1String("sessions"));
    if (!outcome.isOk() || !outcome.data().isObject() || !sessions.isArray()) {
        logFailure(failedLine(member), outcome);
        co_return Sales::InventorySessionList{};
    }
    co_return Sales::InventorySessionList{.sessions = jsonObjects(sessions), .answered = true};
}

// Strips the answered flag for the public member that returns a plain list. It takes ownership of
// the running read and keeps it alive until it finishes.
QCoro::Task<QList<QJsonObject>> sessionsOf(QCoro::Task<Sales::InventorySessionList> reading) {
    Sales::InventorySessionList list = co_await std::move(reading);
    co_return std::move(list.sessions);
}

// Returns the session as the service sent it. A missing session and a lost connection both give
// nullopt, and the difference shows up in the log alone.
QCoro::Task<std::optional<QJsonObject>> readInventorySessionDetail(HttpClient client, qint64 sessionId) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), inventorySessionPath(sessionId));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isOk() || !outcome.data().isObject()) {
        logFailure(failedLine(QStringLiteral("fetchInventorySessionDetail")), outcome);
        co_return std::nullopt;
    }
    co_return outcome.data().toObject();
}

// The id of a new session: a whole number as it is, else its text read as one.
std::optional<qint64> inventorySessionIdOf(const QJsonValue &id) {
    // The number 12 and the text " 12 " both give 12, while "12a" gives nullopt because the whole
    // text has to parse. No range check is made, so 0 or a negative id would be passed on.
    if (jsonIsIntegerNumber(id)) {
        return jsonInteger(id);
    }
    if (!jsonIsPresent(id)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 parsed = jsonTextForm(id).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

// Opens a counting session and returns its id, which the item, close and apply calls need. An
// empty result does not prove that no session was opened, since a 2xx answer whose id cannot be
// read also ends that way, without a log line.
QCoro::Task<std::optional<qint64>> openInventorySession(HttpClient client, QStringList materialCodes, QString note,
                                                        QString user) {
    QJsonObject body{{QStringLiteral("usuario"), user}};
    const QString observacao = note.trimmed();
    // A note of nothing but spaces is left out of the body instead of being sent as empty text.
    if (!observacao.isEmpty()) {
        body.insert(QStringLiteral("observacao"), observacao);
    }
    // With no codes the field is omitted altogether; an empty list is never sent, so the extent of
    // the session is then left to the service.
    if (!materialCodes.isEmpty()) {
        body.insert(QStringLiteral("material_codes"), QJsonArray::fromStringList(materialCodes));
    }
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/inventory/create"), body, {});
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isSuccess() || !outcome.data().isObject()) {
        logFailure(failedLine(QStringLiteral("startInventoryAudit")), outcome);
        co_return std::nullopt;
    }
    co_return inventorySessionIdOf(outcome.data().toObject().value(QLatin1String("id")));
}

// Returns the service's own object so the caller can show what was adjusted. After nullopt the
// caller should read the session again before applying a second time, because a lost connection
// does not show whether the adjustments went through.
QCoro::Task<std::optional<QJsonObject>> applyInventorySession(HttpClient client, qint64 sessionId, QString user) {
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("POST"), inventorySessionPath(sessionId, "/apply"),
                                           QJsonObject{{QStringLiteral("usuario"), user}},
                                           sales_calls::writeOptions(true));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isSuccess() || !outcome.data().isObject()) {
        logFailure(failedLine(QStringLiteral("applyInventoryAuditAdjustments")), outcome);
        co_return std::nullopt;
    }
    co_return outcome.data().toObject();
}

// --- audit and trace ---

QJsonObject neutralAuditReport() {
    // Stands in for the report when the read fails, with the same kinds of value a reader of these
    // keys expects: an object for the summary and lists for the rest. Code that walks the report
    // therefore needs no special case for a failure.
    return QJsonObject{
        {QStringLiteral("resumo"), QJsonObject{}},
        {QStringLiteral("materiais"), QJsonArray{}},
        {QStringLiteral("movimentacoes"), QJsonArray{}},
        {QStringLiteral("somenteLeitura"), true},
    };
}

// The "erroApi" mark tells a failed read from a material that really has no known origins, since
// the list is empty in both cases.
QJsonObject neutralTrace() {
    return QJsonObject{{QStringLiteral("origens"), QJsonArray{}}, {QStringLiteral("erroApi"), true}};
}

// Builds the query from the options that are set. Start and end are independent, so a period may
// be open on either side. On failure the report is the neutral one and answered is not set, which
// is how a caller learns that the empty lists are not real figures.
QCoro::Task<Sales::InventoryAuditReport> readInventoryAudit(HttpClient client,
                                                            Sales::FetchInventoryAuditOptions options) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/inventory/audit"));
    request.addQuery(QStringLiteral("limit"), QString::number(options.limit));
    if (options.start) {
        request.addQuery(QStringLiteral("start"), Sales::formatSqlDateTime(*options.start));
    }
    if (options.end) {
        request.addQuery(QStringLiteral("end"), Sales::formatSqlDateTime(*options.end));
    }
    if (options.materialId) {
        request.addQuery(QStringLiteral("material_id"), QString::number(*options.materialId));
    }
    // The movement limit is sent only together with the movements themselves: a limit of 50 with
    // includeMovements off adds nothing to the query. Zero or a negative limit is left out, and
    // the service's own default applies.
    if (options.includeMovements) {
        request.addQuery(QStringLiteral("include_movements"), QStringLiteral("true"));
        if (options.movementsLimit > 0) {
            request.addQuery(QStringLiteral("movements_limit"), QString::number(options.movementsLimit));
        }
    }
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isOk() || !outcome.data().isObject()) {
        logFailure(failedLine(QStringLiteral("fetchInventoryAudit")), outcome);
        co_return Sales::InventoryAuditReport{.report = neutralAuditReport()};
    }
    co_return Sales::InventoryAuditReport{.report = outcome.data().toObject(), .answered = true};
}

// Keeps the report and drops the answered flag, so the plain member returns the neutral report on
// failure with nothing else to mark it.
QCoro::Task<QJsonObject> auditReportOf(QCoro::Task<Sales::InventoryAuditReport> reading) {
    Sales::InventoryAuditReport read = co_await std::move(reading);
    co_return std::move(read.report);
}

// Looks a material up by id, by code or by both; when both are usable both are sent, and the
// service decides how they combine. With neither, the request still goes out without a filter.
QCoro::Task<QJsonObject> readInventoryTraceOrigin(HttpClient client, QString materialCode,
                                                  std::optional<qint64> materialId) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/inventory/trace-origin"));
    // An id of 0 or below is treated as no id, so a material that was never given one is looked up
    // by its code.
    if (materialId && *materialId > 0) {
        request.addQuery(QStringLiteral("material_id"), QString::number(*materialId));
    }
    const QString code = materialCode.trimmed();
    if (!code.isEmpty()) {
        request.addQuery(QStringLiteral("code"), code);
    }
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (!outcome.isOk() || !outcome.data().isObject()) {
        logFailure(failedLine(QStringLiteral("fetchInventoryTraceOrigin")), outcome);
        co_return neutralTrace();
    }
    co_return outcome.data().toObject();
}

// --- production ---

QCoro::Task<Sales::ProductionHistory> readProductionHistory(HttpClient client) {
    HttpRequest request =
        Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/materials/production/history"));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    const QString lineStart = failedLine(QStringLiteral("fetchProductionHistory"));
    if (!outcome.isOk() || !outcome.data().isObject()) {
        logFailure(lineStart, outcome);
        co_return Sales::ProductionHistory{};
    }
    const QJsonValue runs = jsonFirstOf(outcome.data().toObject(), {"history", "ordens", "items"});
    // An object without any of the three list names is taken as an answer with no runs, not as a
    // failure.
    if (runs.isUndefined()) {
        co_return Sales::ProductionHistory{.answered = true};
    }
    // A field that is there but is not a list means the answer was not understood, so it is logged
    // and returned as unanswered even though the status was good.
    if (!runs.isArray()) {
        logFailure(lineStart, outcome);
        co_return Sales::ProductionHistory{};
    }
    co_return Sales::ProductionHistory{.runs = jsonObjects(runs), .answered = true};
}

// Reduces the history to its runs; a failed read and an empty history look the same from here on.
QCoro::Task<QList<QJsonObject>> productionRunsOf(QCoro::Task<Sales::ProductionHistory> reading) {
    Sales::ProductionHistory read = co_await std::move(reading);
    co_return std::move(read.runs);
}

OrderedJsonFields productionQuantityFields(const Sales::ProductionRun::Quantity &entry) {
    return {{QStringLiteral("code"), entry.code}, {QStringLiteral("quantity"), entry.quantity}};
}

// The production body in the order the service expects; `audit` holds the
// user audit fields (the stored login's id and name).
QByteArray productionBody(const Sales::ProductionRun &run, const QJsonObject &audit) {
    // The nested lists are built from ordered fields because QJsonObject sorts its keys and would
    // lose the order. Empty targets or costs are still sent as lists.
    QList<OrderedJsonFields> targets;
    for (const auto &target : run.targets) {
        targets.append(productionQuantityFields(target));
    }
    QList<OrderedJsonFields> costs;
    for (const auto &cost : run.additionalCosts) {
        costs.append({{QStringLiteral("tipo"), cost.tipo},
                      {QStringLiteral("descricao"), cost.descricao},
                      {QStringLiteral("valor"), cost.valor}});
    }
    const OrderedJsonFields loss{{QStringLiteral("quantidade"), run.loss.quantidade},
                                 {QStringLiteral("destino"), run.loss.destino},
                                 {QStringLiteral("valor_recuperado"), run.loss.valorRecuperado}};

    // Each part is already encoded JSON, so plain values pass through encodeJsonCompact first.
    // Putting raw text here would break the body.
    OrderedJsonParts body{
        {QStringLiteral("tipo_producao"), encodeJsonCompact(run.kind)},
        {QStringLiteral("source"), encodeOrderedJson(productionQuantityFields(run.source))},
        {QStringLiteral("targets"), encodeOrderedJsonList(targets)},
        {QStringLiteral("usuario"), encodeJsonCompact(run.user)},
        // The service asks for the field; a production run is not confirmed by password.
        {QStringLiteral("senha"), encodeJsonCompact(QString())},
        {QStringLiteral("descricao"), encodeJsonCompact(run.description)},
        {QStringLiteral("custos_adicionais"), encodeOrderedJsonList(costs)},
        {QStringLiteral("perda"), encodeOrderedJson(loss)},
    };
    // The audit fields follow the fixed ones, in the sorted key order of QJsonObject. The object
    // must no longer hold "usuario" at this point, or that key would appear twice in the body;
    // createProduction takes it out beforehand.
    for (auto it = audit.constBegin(); it != audit.constEnd(); ++it) {
        body.append({it.key(), encodeJsonCompact(it.value())});
    }
    return encodeOrderedJsonParts(body);
}

// Turns an error into an object to show, trying the most specific source first: the service's own
// error object as it came, then the failure's message, then a description of any other exception.
// The pointer must not be null, which sendProduction checks before calling.
QJsonObject productionFailureAnswer(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.response->data.isObject()) {
            return failure.response->data.toObject();
        }
        const QString message = failure.message.trimmed();
        // A message that is blank after trimming becomes "falha_producao", so the "error" field is
        // not left empty here.
        return QJsonObject{{QStringLiteral("error"), message.isEmpty() ? QStringLiteral("falha_producao") : message}};
    } catch (...) {
    }
    // Reached only for an exception that is not an ApiFailure; the empty handler above lets
    // control fall through to here.
    return QJsonObject{{QStringLiteral("error"), describeException(error)}};
}

// Does not throw for a failed request; the failure comes back as an object, just like a success. A
// caller must therefore look inside the object for an error before treating the run as recorded.
// nullopt means an answer came whose body was not an object.
QCoro::Task<std::optional<QJsonObject>> sendProduction(HttpClient client, QByteArray body,
                                                       std::optional<QString> idempotencyKey) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/materials/production"),
                                              HttpBody::bytes(body, QByteArrayLiteral("application/json")),
                                              sales_calls::writeOptions(false, idempotencyKey));
    const CallOutcome outcome = co_await sales_calls::send(client, std::move(request));
    if (outcome.error) {
        logFailure(failedLine(QStringLiteral("createProduction")), outcome);
        co_return productionFailureAnswer(outcome.error);
    }
    // The status is not checked here, so whatever object came without an exception is handed over
    // as it is.
    if (outcome.data().isObject()) {
        co_return outcome.data().toObject();
    }
    co_return std::nullopt;
}

}  // namespace

// This member is not a coroutine itself: it starts a free function that receives the HTTP client
// by value. The read therefore does not go back to this object while it waits. The other reads
// here follow the same pattern, and turning one into a coroutine would make it depend on this
// object's lifetime.
QCoro::Task<QList<InventoryItem>> SalesLocalDataSource::fetchInventoryItems(int limit) {
    return readInventoryItems(client(), limit);
}

// Sets a material's balance to a new total and answers with a plain bool. The key goes into the
// path and is not repeated in the body.
QCoro::Task<bool> SalesLocalDataSource::updateMaterialQuantity(MaterialQuantityUpdate update) {
    QJsonObject body = quantityUpdateBody(update);
    // The audit fields must be added before the request is built from the body, or they would be
    // missing from what is sent. The login is thus the one stored at the time of the call, not
    // when the answer arrives.
    aplicarAuditoriaUsuario(body);
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("PUT"), materialQuantityPath(update.key), body,
                                                   sales_calls::writeOptions(true));
    return sales_calls::sendWrite(client(), std::move(request), failedLine(QStringLiteral("updateMaterialQuantity")),
                          update.password);
}

// Records a movement on the same endpoint as updateMaterialQuantity, but with the amount as a
// change. The failure line has its own wording here instead of the usual one with the member's
// name.
QCoro::Task<bool> SalesLocalDataSource::updateMaterialStockMovement(MaterialStockMovement movement) {
    QJsonObject body = stockMovementBody(movement);
    aplicarAuditoriaUsuario(body);
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("PUT"), materialQuantityPath(movement.key), body,
                                                   sales_calls::writeOptions(true));
    return sales_calls::sendWrite(client(), std::move(request),
                          QStringLiteral("SalesLocalDataSource: falha ao registrar movimento manual de estoque: "),
                          movement.password);
}

// The caller must be ready for both exceptions of throwTransferFailure, since a failure is not
// reported through the returned object.
QCoro::Task<QJsonObject> SalesLocalDataSource::transferMaterial(MaterialTransfer transfer,
                                                                std::optional<QString> idempotencyKey) {
    return sendTransfer(client(), std::move(transfer), std::move(idempotencyKey));
}

// Prefer this to fetchInventoryItems where a partial or failed list would mislead, because it
// reports both conditions.
QCoro::Task<SalesLocalDataSource::InventoryStock> SalesLocalDataSource::fetchInventoryStock() {
    return readInventoryStock(client());
}

// Differs from fetchInventorySessionList in what it hides: here a failure is just an empty list.
// The member name passed along keeps their log lines apart.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchInventorySessions() {
    return sessionsOf(readInventorySessions(client(), QStringLiteral("fetchInventorySessions")));
}

QCoro::Task<SalesLocalDataSource::InventorySessionList> SalesLocalDataSource::fetchInventorySessionList() {
    return readInventorySessions(client(), QStringLiteral("fetchInventorySessionList"));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchInventorySessionDetail(qint64 sessionId) {
    return readInventorySessionDetail(client(), sessionId);
}

QCoro::Task<std::optional<qint64>> SalesLocalDataSource::startInventoryAudit(QStringList materialCodes, QString note,
                                                                             QString user) {
    return openInventorySession(client(), std::move(materialCodes), std::move(note), std::move(user));
}

// The session id comes from startInventoryAudit. The value sent is the quantity counted, not its
// difference from the recorded balance: counting 8 where 10 are recorded sends 8.
QCoro::Task<bool> SalesLocalDataSource::addInventoryAuditItem(qint64 sessionId, QString materialCode,
                                                              double countedQuantity) {
    const QJsonObject body{{QStringLiteral("material_code"), materialCode},
                           {QStringLiteral("estoque_real"), countedQuantity}};
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("PUT"), inventorySessionPath(sessionId, "/item"), body,
                                           sales_calls::writeOptions(true));
    return sales_calls::sendWrite(client(), std::move(request), failedLine(QStringLiteral("addInventoryAuditItem")), {});
}

// Sends an empty JSON object, since the session is named by the path alone. Closing and applying
// are separate requests, and this one does not call the other.
QCoro::Task<bool> SalesLocalDataSource::closeInventoryAudit(qint64 sessionId) {
    HttpRequest request = sales_calls::jsonRequest(QStringLiteral("POST"), inventorySessionPath(sessionId, "/close"),
                                           QJsonObject{}, sales_calls::writeOptions(true));
    return sales_calls::sendWrite(client(), std::move(request), failedLine(QStringLiteral("closeInventoryAudit")), {});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::applyInventoryAuditAdjustments(qint64 sessionId,
                                                                                             QString user) {
    return applyInventorySession(client(), sessionId, std::move(user));
}

// Use fetchInventoryAuditReport instead when the caller must know whether the figures came from
// the service.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchInventoryAudit(FetchInventoryAuditOptions options) {
    return auditReportOf(readInventoryAudit(client(), std::move(options)));
}

QCoro::Task<SalesLocalDataSource::InventoryAuditReport> SalesLocalDataSource::fetchInventoryAuditReport(
    FetchInventoryAuditOptions options) {
    return readInventoryAudit(client(), std::move(options));
}

// On failure the result is the neutral trace, so callers should check "erroApi" before reporting
// that a material has no origin.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchInventoryTraceOrigin(QString materialCode,
                                                                         std::optional<qint64> materialId) {
    return readInventoryTraceOrigin(client(), std::move(materialCode), materialId);
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchProductionHistory() {
    return productionRunsOf(readProductionHistory(client()));
}

QCoro::Task<SalesLocalDataSource::ProductionHistory> SalesLocalDataSource::fetchProductionHistoryList() {
    return readProductionHistory(client());
}

// Builds the whole body before the request starts, so later changes to the stored login do not
// affect a run already on its way.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createProduction(ProductionRun run,
                                                                               std::optional<QString> idempotencyKey) {
    // The audit fields are read now, from the stored login.
    QJsonObject audit{{QStringLiteral("usuario"), run.user}};
    // The object starts with the run's own user, and the name that stands there after this call is
    // the one that gets sent.
    aplicarAuditoriaUsuario(audit);
    // take() both reads and removes the name. It then goes out once, in its fixed place after the
    // targets, while the remaining audit fields are appended at the end of the body.
    run.user = audit.take(QStringLiteral("usuario")).toString();
    return sendProduction(client(), productionBody(run, audit), std::move(idempotencyKey));
}

}  // namespace qv
