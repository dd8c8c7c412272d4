// The finance figures, the audit log and the company record in the service
// client. The members are thin: the work runs in coroutines of this file that
// hold the client handle by value.
#include "infrastructure/sales/sales_local_data_source_finance.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/http/http_request.h"
#include "core/logging/logger.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "domain/entities/inventory_item.h"
#include "domain/entities/order_summary.h"
#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_answers;

// Shown when the audit request ends with no response and its failure is not a 403. When the
// service did respond, its own message is shown instead.
const QString kFinanceAuditUnavailable = QStringLiteral(
    "Não foi possível consultar o histórico de alterações. Verifique a conexão e tente novamente.");
// Kept apart from the text above so that a refused user is not told to check a connection that
// works.
const QString kFinanceAuditForbidden =
    QStringLiteral("Você não tem permissão para consultar o histórico de alterações.");

using FinanceQuery = QList<QPair<QString, QString>>;

// The query list replaces whatever the built request held, so callers assemble the whole list,
// client code included, before calling.
HttpRequest financeGet(const QString &path, const FinanceQuery &query = {}) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), path);
    request.query = query;
    return request;
}

// Turns a date that cannot be parsed into none. Without the catch, one bad date in one row would
// end the reading of the whole list it belongs to.
std::optional<QDateTime> financeDateTime(const QJsonValue &value) {
    try {
        return parseApiDateTime(value);
    } catch (...) {
        return std::nullopt;
    }
}

// --- the snapshot ---

// The keys of one object member of a JSON text's top-level object, in the
// order they are written (the JSON decoder sorts them). Empty when the text
// cannot be scanned.
QStringList financeWrittenKeyOrder(const QByteArray &json, const QString &member) {
    QStringList keys;
    // The scan follows nesting depth: 1 is the top-level object, 2 a value directly inside it. For
    // {"x":1,"expenseBreakdown":{"z":1,"b":{"q":2}}} and the member expenseBreakdown it returns z,
    // b: x sits at depth 1 and q at depth 3, while keys are collected at depth 2.
    int depth = 0;
    bool inMember = false;
    int memberDepth = 0;
    bool expectKey = false;
    QString lastTopKey;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            // A string: find its end, honouring escapes.
            qsizetype j = i + 1;
            while (j < json.size() && json.at(j) != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string early.
                j += json.at(j) == '\\' ? 2 : 1;
            }
            const QByteArray raw = json.mid(i, j - i + 1);
            // A string is a key when a colon follows it, perhaps after white space; otherwise it
            // is a value and is passed over.
            qsizetype k = j + 1;
            while (k < json.size() && (json.at(k) == ' ' || json.at(k) == '\t' || json.at(k) == '\n' || json.at(k) == '\r')) {
                ++k;
            }
            const bool isKey = k < json.size() && json.at(k) == ':';
            if (isKey) {
                // The raw text still has its quotes and escapes. Wrapping it in an array gives the
                // decoder a complete document, and the decoded key then compares equal to the one
                // in the parsed object.
                const QString text = QJsonDocument::fromJson("[" + raw + "]").array().at(0).toString();
                if (depth == 1) {
                    // Remembers which top-level key the next opening brace belongs to.
                    lastTopKey = text;
                } else if (inMember && depth == memberDepth && expectKey) {
                    keys.append(text);
                }
            }
            // Resumes after the closing quote, so braces, commas and colons inside a string never
            // change the depth or the flags.
            i = j;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            // Enters the member when its value is an object directly under the top level; an array
            // or a plain value under that name yields no keys. Once keys have been collected, a
            // repeat of the name is not entered again.
            if (c == '{' && depth == 2 && lastTopKey == member && !inMember && keys.isEmpty()) {
                inMember = true;
                memberDepth = depth;
            }
            expectKey = c == '{';
        } else if (c == '}' || c == ']') {
            // Tested before the depth drops, since the closing brace still belongs to the level it
            // closes. Closing a deeper object leaves the scan inside the member.
            if (inMember && depth == memberDepth) {
                inMember = false;
            }
            --depth;
            // Back at the top level the finished key is forgotten, so a later object has to be
            // introduced by its own key.
            lastTopKey = depth == 1 ? QString() : lastTopKey;
        } else if (c == ',') {
            expectKey = true;
        } else if (c == ':') {
            expectKey = false;
        }
    }
    return keys;
}

// Takes the amounts from the parsed object and only the order from the scan. With z, b written and
// b, c, z parsed, the result is z, b, c. A value that is not an object gives an empty breakdown.
FinanceBreakdown readFinanceBreakdown(const QJsonValue &value, const QStringList &writtenOrder) {
    FinanceBreakdown breakdown;
    if (!value.isObject()) {
        return breakdown;
    }
    const QJsonObject map = value.toObject();
    QStringList keys;
    // A scanned key counts only if the parsed object has it, and once, so a repeated key cannot
    // produce two entries for the same amount.
    for (const QString &key : writtenOrder) {
        if (map.contains(key) && !keys.contains(key)) {
            keys.append(key);
        }
    }
    // Adds the keys the scan did not deliver, in the parsed object's sorted order. An empty scan
    // therefore costs the written order but no amount.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!keys.contains(it.key())) {
            keys.append(it.key());
        }
    }
    for (const QString &key : keys) {
        breakdown.append({key, Sales::parseDouble(map.value(key))});
    }
    return breakdown;
}

// Keeps the points in the order received and drops those without a label.
QList<FinanceTrendPoint> readFinanceTrend(const QJsonValue &value) {
    QList<FinanceTrendPoint> trend;
    for (const QJsonObject &point : jsonObjects(value)) {
        const QString label = Sales::stringValue(point.value(QLatin1String("label")));
        if (!label.isEmpty()) {
            trend.append({label, Sales::parseDouble(point.value(QLatin1String("total")))});
        }
    }
    return trend;
}

// Needs both forms of the same answer: the parsed object for the figures and the raw bytes for the
// order of the two breakdowns. They must come from one response, or the order would describe other
// keys.
FinanceSnapshot readFinanceSnapshot(const QJsonObject &m, const QByteArray &rawBody, double potentialRevenue) {
    auto number = [&m](const char *key) { return Sales::parseDouble(m.value(QLatin1String(key))); };
    auto integer = [&m](const char *key) { return Sales::parseInt(m.value(QLatin1String(key))); };
    FinanceSnapshot s;
    s.totalPurchases = number("totalPurchases");
    s.totalSales = number("totalSales");
    s.orderCount = integer("orderCount");
    s.totalExpenses = number("totalExpenses");
    s.totalRevenue = number("totalRevenue");
    s.cashBalance = number("cashBalance");
    // The stock's value wins when it is positive. A potential of 350 is used even if the service
    // says 1200; a potential of 0, which is also what a failed stock read gives, leaves 1200.
    s.projectedRevenue = potentialRevenue > 0 ? potentialRevenue : number("projectedRevenue");
    s.totalRecuperadosSales = number("totalRecuperadosSales");
    s.expenseBreakdown = readFinanceBreakdown(m.value(QLatin1String("expenseBreakdown")),
                                              financeWrittenKeyOrder(rawBody, QStringLiteral("expenseBreakdown")));
    s.revenueBreakdown = readFinanceBreakdown(m.value(QLatin1String("revenueBreakdown")),
                                              financeWrittenKeyOrder(rawBody, QStringLiteral("revenueBreakdown")));
    s.expenseTrend = readFinanceTrend(m.value(QLatin1String("expenseTrend")));
    s.revenueTrend = readFinanceTrend(m.value(QLatin1String("revenueTrend")));
    s.purchasesCount = integer("purchasesCount");
    s.salesCount = integer("salesCount");
    s.recuperadosSalesCount = integer("recuperadosSalesCount");
    return s;
}

// What the stock would bring sold at its sale prices; 0 on any failure.
QCoro::Task<double> inventoryPotentialRevenue(Sales self, int limit) {
    double sum = 0.0;
    try {
        const QList<InventoryItem> items = co_await self.fetchInventoryItems(limit);
        for (const InventoryItem &item : items) {
            // Stock at zero or below adds nothing, so a negative balance cannot lower the total:
            // 10 units at 2.50 and -3 units at 4.00 give 25.
            if (item.quantity > 0) {
                sum += item.quantity * item.salePrice;
            }
        }
    } catch (...) {
        // Callers take 0 as "no stock figure" and use their own projection, so a stock failure
        // does not spoil the rest of the snapshot.
        co_return 0.0;
    }
    co_return sum;
}

// A stopped snapshot read sends nothing more (neither the stock read that
// completes its figures nor the fallback's reads) and answers an empty
// estimate.
bool snapshotStopped(const std::shared_ptr<CancelToken> &stop) { return stop && stop->isCancelled(); }

// The totals made up from the latest orders, marked as estimated.
QCoro::Task<FinanceSnapshot> financeFallback(Sales self, int limit, std::shared_ptr<CancelToken> stop) {
    // Holds a failure until after the try block, so that success and failure leave through the
    // same end, where the snapshot is marked as estimated.
    std::exception_ptr error;
    FinanceSnapshot s;
    try {
        const QList<OrderSummary> orders = co_await self.fetchRecentOrders(limit);
        // The token is looked at again after the wait, because the stop may have come while the
        // orders were loading; the stock read below is then not started.
        if (snapshotStopped(stop)) {
            FinanceSnapshot none;
            none.estimated = true;
            co_return none;
        }
        double purchases = 0;
        double sales = 0;
        for (const OrderSummary &order : orders) {
            // The type text decides first, in either language and any letter case, and the sign
            // only when the text names neither. A "Compra" of -200, a "Venda" of 500 and an
            // untyped -50 give purchases of 250, sales of 500 and a balance of 250. A text that
            // matches both kinds counts as a purchase.
            const QString type = order.transactionType.value_or(QString()).toLower();
            if (type.contains(QLatin1String("compra")) || type.contains(QLatin1String("purchase"))) {
                purchases += std::abs(order.total);
            } else if (type.contains(QLatin1String("venda")) || type.contains(QLatin1String("sale"))) {
                sales += std::abs(order.total);
            } else if (order.total >= 0) {
                sales += order.total;
            } else {
                purchases += std::abs(order.total);
            }
        }
        const double potential = co_await inventoryPotentialRevenue(self, limit);
        s.totalPurchases = purchases;
        s.totalSales = sales;
        // Counts the orders as fetched, whichever side each one was added to.
        s.orderCount = orders.size();
        s.totalExpenses = purchases;
        s.totalRevenue = sales;
        s.cashBalance = sales - purchases;
        // With no stock figure, the projection is the sales total itself.
        s.projectedRevenue = potential > 0 ? potential : sales;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        sales_calls::logFailure(QStringLiteral("SalesLocalDataSource: fallback financeiro falhou: "), error);
        // Answers an empty snapshot after a failure, not one with some figures set.
        s = FinanceSnapshot{};
    }
    s.estimated = true;
    co_return s;
}

QCoro::Task<FinanceSnapshot> readSnapshot(Sales self, FinanceQuery codeParams, std::optional<QDateTime> start,
                                          std::optional<QDateTime> end, int limit,
                                          std::shared_ptr<CancelToken> stop) {
    // A missing bound defaults to the edge of the current year by the local clock: January 1 at
    // 00:00:00 or December 31 at 23:59:59. Each bound defaults on its own, so giving just a start
    // still ends the period this December.
    const int year = QDate::currentDate().year();
    const QDateTime from = start.value_or(QDateTime(QDate(year, 1, 1), QTime(0, 0, 0)));
    const QDateTime to = end.value_or(QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)));
    FinanceQuery query{{QStringLiteral("start"), Sales::formatSqlDateTime(from)},
                       {QStringLiteral("end"), Sales::formatSqlDateTime(to)},
                       {QStringLiteral("limit"), QString::number(limit)}};
    query.append(codeParams);
    HttpRequest request = financeGet(QStringLiteral("/api/finance/snapshot"), query);
    // The request carries the token, and the check after the wait covers a stop however the
    // request ended. Without that check a stopped read would go on to the stock read or the
    // fallback.
    request.cancelToken = stop;
    const Outcome outcome = co_await send(self.client(), std::move(request));
    if (snapshotStopped(stop)) {
        FinanceSnapshot none;
        none.estimated = true;
        co_return none;
    }
    if (const auto body = objectAnswer(outcome, {200})) {
        // The bytes are taken from the response that gave the parsed body, so the written order
        // matches its keys.
        const QByteArray raw = outcome.response->rawBody;
        const double potential = co_await inventoryPotentialRevenue(self, limit);
        co_return readFinanceSnapshot(*body, raw, potential);
    }
    logQuietFailure("fetchFinanceSnapshot", outcome);
    // Reached when the request failed or its answer was not an accepted object. The fallback gets
    // the limit but not the period, so its totals are those of the latest orders.
    co_return co_await financeFallback(self, limit, std::move(stop));
}

// --- the other reads ---

QJsonObject financeDefaultPerformance() {
    // Holds the keys the screens can read, with zeros and an empty list, so a failed read can be
    // handled like an answer without materials.
    return QJsonObject{{QStringLiteral("lucroProjetadoTotal"), 0.0},
                       {QStringLiteral("valorTotalEstoque"), 0.0},
                       {QStringLiteral("receitaPotencial"), 0.0},
                       {QStringLiteral("margemMediaPercentual"), 0.0},
                       {QStringLiteral("quantidadeMateriaisComEstoque"), 0},
                       {QStringLiteral("materiais"), QJsonArray()},
                       {QStringLiteral("semFiltroData"), true}};
}

// The flag beside the figures is true for the service's own answer and false for the default. It
// is what separates a yard with real zeros from a failed read.
QCoro::Task<Sales::FinancePerformanceReading> readPerformance(HttpClient client, FinanceQuery codeParams) {
    FinanceQuery query{{QStringLiteral("limit"), QStringLiteral("600")}};
    query.append(codeParams);
    HttpRequest request = financeGet(QStringLiteral("/api/finance/performance"), query);
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    if (const auto body = objectAnswer(outcome, {200})) {
        co_return Sales::FinancePerformanceReading{*body, true};
    }
    logQuietFailure("fetchFinancePerformance", outcome);
    co_return Sales::FinancePerformanceReading{financeDefaultPerformance(), false};
}

// Takes the running read by value, so the task stays alive inside this coroutine until it
// finishes. The flag is dropped here, and callers that need it use fetchFinancePerformanceReading.
QCoro::Task<QJsonObject> performanceFiguresOf(QCoro::Task<Sales::FinancePerformanceReading> reading) {
    co_return (co_await std::move(reading)).figures;
}

FinanceClientEntry readFinanceClientEntry(const QJsonObject &m) {
    // Some fields are accepted under an English or a Portuguese key, listed in that order.
    auto text = [&m](std::initializer_list<const char *> keys) { return Sales::stringValue(jsonFirstOf(m, keys)); };
    // For the optional fields an empty text becomes none, so a caller need not test for both.
    auto textOrNone = [&text](const char *key) {
        const QString value = text({key});
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    return FinanceClientEntry{
        .invoiceNumber = text({"invoiceNumber", "nfe"}),
        .orderNumber = text({"orderNumber", "pedido"}),
        .name = text({"name", "nome"}),
        .type = text({"type", "tipo"}),
        .total = Sales::parseDouble(m.value(QLatin1String("total"))),
        .discount = Sales::parseDouble(m.value(QLatin1String("discount"))),
        .status = text({"status"}),
        .paymentMethod = text({"paymentMethod"}),
        .transactionDate = financeDateTime(m.value(QLatin1String("transactionDate"))),
        .description = textOrNone("description"),
        .contact = textOrNone("contact"),
        .dueDate = financeDateTime(m.value(QLatin1String("dueDate"))),
        .settlementDate = financeDateTime(m.value(QLatin1String("settlementDate"))),
        .settledBy = text({"settledBy"}),
    };
}

// The object elements of a 200 list answer; empty otherwise, with the
// member's line when the request failed.
// The objects of an accepted list answer; none (a failure logged) otherwise.
QCoro::Task<std::optional<QList<QJsonObject>>> financeListOrNone(HttpClient client, HttpRequest request,
                                                                 QString failureLine) {
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    // A failed request is logged with the caller's line, which names the list being read.
    if (outcome.error) {
        sales_calls::logFailure(failureLine, outcome.error);
        co_return std::nullopt;
    }
    // An answer of another status or shape is none as well, but writes no line here. An accepted
    // empty array goes past this test and gives an empty list, so none always means the list could
    // not be read.
    if (!outcome.isOk() || !outcome.data().isArray()) {
        co_return std::nullopt;
    }
    co_return jsonObjects(outcome.data());
}

// For callers that treat a failed read and an empty list alike: none becomes an empty list.
QCoro::Task<QList<QJsonObject>> financeList(HttpClient client, HttpRequest request, QString failureLine) {
    co_return (co_await financeListOrNone(std::move(client), std::move(request), std::move(failureLine)))
        .value_or(QList<QJsonObject>{});
}

QCoro::Task<QList<FinanceClientEntry>> readClientEntries(HttpClient client) {
    const QList<QJsonObject> rows = co_await financeList(
        std::move(client), financeGet(QStringLiteral("/api/finance/client-entries")),
        QStringLiteral("SalesLocalDataSource: erro ao consolidar clientes/fornecedores: "));
    QList<FinanceClientEntry> entries;
    for (const QJsonObject &row : rows) {
        entries.append(readFinanceClientEntry(row));
    }
    co_return entries;
}

// Passes none through, so that "no payments" and "could not read" stay distinct until a caller
// chooses to merge them.
QCoro::Task<std::optional<QList<EmployeePaymentEntry>>> readEmployeePayments(HttpClient client, int year,
                                                                             std::optional<int> month) {
    FinanceQuery query{{QStringLiteral("year"), QString::number(year)}};
    // The month is sent only when given; the year always is.
    if (month) {
        query.append({QStringLiteral("month"), QString::number(*month)});
    }
    const std::optional<QList<QJsonObject>> rows = co_await financeListOrNone(
        std::move(client), financeGet(QStringLiteral("/api/finance/employee-payments"), query),
        QStringLiteral("SalesLocalDataSource: erro ao carregar pagamentos de funcionários: "));
    if (!rows) {
        co_return std::nullopt;
    }
    QList<EmployeePaymentEntry> entries;
    for (const QJsonObject &row : *rows) {
        entries.append(Sales::readEmployeePaymentEntry(row));
    }
    co_return entries;
}

// Mirrors the shape of an audit page with nothing in it. The table is marked as unavailable, and
// the message key is present only when there is a text to show.
QJsonObject emptyAuditPage(const QString &mensagem) {
    QJsonObject page{{QStringLiteral("itens"), QJsonArray()},
                     {QStringLiteral("total"), 0},
                     {QStringLiteral("somenteLeitura"), true},
                     {QStringLiteral("tabelaDisponivel"), false}};
    if (!mensagem.isEmpty()) {
        page.insert(QStringLiteral("mensagem"), mensagem);
    }
    return page;
}

QCoro::Task<QJsonObject> readAuditLog(HttpClient client, Sales::AuditLogFilters filters) {
    // Asks for one page from the start, 100 entries at most. No filter changes the limit or the
    // offset.
    FinanceQuery query{{QStringLiteral("limit"), QStringLiteral("100")}, {QStringLiteral("offset"), QStringLiteral("0")}};
    // A filter that is missing or blank after trimming is left out of the query, not sent as an
    // empty value.
    auto putText = [&query](const char *key, const std::optional<QString> &value) {
        const QString text = value.value_or(QString()).trimmed();
        if (!text.isEmpty()) {
            query.append({QLatin1String(key), text});
        }
    };
    putText("tabela", filters.tabela);
    putText("registro_id", filters.registroId);
    putText("acao", filters.acao);
    if (filters.start) {
        query.append({QStringLiteral("start"), Sales::formatSqlDateTime(*filters.start)});
    }
    if (filters.end) {
        query.append({QStringLiteral("end"), Sales::formatSqlDateTime(*filters.end)});
    }
    HttpRequest request = financeGet(QStringLiteral("/api/audit/log"), query);
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    if (const auto body = objectAnswer(outcome, {200})) {
        co_return *body;
    }
    // The order of the tests matters: a response that was not accepted still carries the service's
    // own explanation, which is more useful than the fixed texts below.
    if (outcome.response) {
        co_return emptyAuditPage(Sales::extrairMensagemErroApi(outcome.response->data));
    }
    logQuietFailure("fetchAuditLog", outcome);
    if (failureStatusOf(outcome.error) == 403) {
        // The service answered: the user lacks the right, the connection is fine.
        QJsonObject page = emptyAuditPage(kFinanceAuditForbidden);
        // Lets the caller recognise a refusal without comparing the message text.
        page.insert(QStringLiteral("semPermissao"), true);
        co_return page;
    }
    co_return emptyAuditPage(kFinanceAuditUnavailable);
}

QCoro::Task<std::optional<QJsonObject>> readEmpresaLogada(HttpClient client) {
    const Outcome outcome = co_await send(std::move(client), financeGet(QStringLiteral("/empresa/logada")));
    if (const auto body = objectAnswer(outcome, {200})) {
        // The record may come wrapped. The first of these two keys that holds an object is
        // unwrapped, empresa before profile; with neither, the body itself is taken as the record.
        for (const char *inner : {"empresa", "profile"}) {
            const QJsonValue value = body->value(QLatin1String(inner));
            if (value.isObject()) {
                co_return value.toObject();
            }
        }
        co_return *body;
    }
    // The three branches only choose what is logged: an answer that was not accepted, an HTTP
    // failure with its status and any body, or another error. All of them end in none.
    if (outcome.response) {
        debugPrint(QStringLiteral("[EmpresaLogada] resposta inesperada status=") +
                   QString::number(outcome.response->statusCode) + QStringLiteral(" body=") +
                   Sales::responseText(outcome.response->data));
    } else if (const auto failure = httpFailureOf(outcome.error)) {
        debugPrint(QStringLiteral("[EmpresaLogada] falha status=") + QString::number(failure->statusCode()) +
                   QStringLiteral(" body=") +
                   (failure->response ? Sales::responseText(failure->response->data) : QString()) +
                   QStringLiteral(" mensagem=") + failure->message);
    } else {
        debugPrint(QStringLiteral("[EmpresaLogada] erro inesperado: ") + describeException(outcome.error));
    }
    co_return std::nullopt;
}

}  // namespace

// The code set on this instance goes before the one stored for the session, and a blank one counts
// as missing. It is sent under two names: " 12 " gives codigo_cliente=12 and codigo=12. With no
// code the list is empty and the request goes out without either.
QList<QPair<QString, QString>> SalesLocalDataSource::financeQueryCodigoParams() const {
    QString code = m_impl->state->codigoCliente.value_or(QString()).trimmed();
    if (code.isEmpty()) {
        code = service_session::loadCodigoCliente().value_or(QString()).trimmed();
    }
    if (code.isEmpty()) {
        return {};
    }
    return {{QStringLiteral("codigo_cliente"), code}, {QStringLiteral("codigo"), code}};
}

QCoro::Task<FinanceSnapshot> SalesLocalDataSource::fetchFinanceSnapshot(std::optional<QDateTime> start,
                                                                        std::optional<QDateTime> end, int limit,
                                                                        std::shared_ptr<CancelToken> stop) {
    // The client code is read here, at the call, and handed over with a copy of this object. A
    // code changed during the wait does not alter the request already made up.
    return readSnapshot(*this, financeQueryCodigoParams(), std::move(start), std::move(end), limit, std::move(stop));
}

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchFinancePerformance() {
    return performanceFiguresOf(readPerformance(client(), financeQueryCodigoParams()));
}

QCoro::Task<SalesLocalDataSource::FinancePerformanceReading> SalesLocalDataSource::fetchFinancePerformanceReading() {
    return readPerformance(client(), financeQueryCodigoParams());
}

QCoro::Task<QList<FinanceClientEntry>> SalesLocalDataSource::fetchFinanceClientEntries() {
    return readClientEntries(client());
}

QCoro::Task<QList<EmployeePaymentEntry>> SalesLocalDataSource::fetchEmployeePayments(int year,
                                                                                     std::optional<int> month) {
    // A failed read looks like a period without payments here; fetchEmployeePaymentsOrNone keeps
    // the two apart.
    co_return (co_await readEmployeePayments(client(), year, month)).value_or(QList<EmployeePaymentEntry>{});
}

QCoro::Task<std::optional<QList<EmployeePaymentEntry>>>
SalesLocalDataSource::fetchEmployeePaymentsOrNone(int year, std::optional<int> month) {
    return readEmployeePayments(client(), year, month);
}

// Equal to the call below with no filter set, so both share the same page limit and failure
// answers.
QCoro::Task<QJsonObject> SalesLocalDataSource::fetchAuditLog() { return readAuditLog(client(), AuditLogFilters{}); }

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchAuditLog(AuditLogFilters filters) {
    return readAuditLog(client(), std::move(filters));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::getEmpresaLogada() {
    return readEmpresaLogada(client());
}

}  // namespace qv
