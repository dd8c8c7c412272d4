// The clients, suppliers and partners of the service client. The members are
// thin: the work runs in coroutines of this file that hold the client handle
// by value.
#include "infrastructure/sales/sales_local_data_source_clients.h"

#include "core/http/http_request.h"
#include "core/http/api_failure.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_answers;

// Root of the list, the single record, "/next-code" and "/upsert" alike, so a change here moves
// all of those requests together.
const QString kClientsPath = QStringLiteral("/api/clients");
const QString kClientsLoadFailed = QStringLiteral("Falha ao carregar clientes");

// One outside text (an id, a code or a name) as a single path segment, so a
// key "a/b" never names another resource.
QString clientRecordPath(const QString &key) { return kClientsPath + QLatin1Char('/') + encodePathSegment(key); }

// The order of the keys is their precedence: the first one that jsonFirstOf accepts supplies the
// text. Callers test the result for empty to learn that the record had nothing usable.
QString clientRecordText(const QJsonObject &record, std::initializer_list<const char *> keys) {
    return Sales::stringValue(jsonFirstOf(record, keys));
}

// Keeps "no value" in one form: the optional texts of a summary built from a record are either
// none or non-empty.
std::optional<QString> clientRecordTextOrNone(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// --- the summary list ---

// The service's own words in a list answer: its "message", else its "error".
QString clientListMessage(const QJsonValue &body) {
    // A body that is not an object yields empty text, which makes the caller fall back to its own
    // message with the status number.
    return body.isObject() ? clientRecordText(body.toObject(), {"message", "error"}) : QString();
}

// A failed list read: the service's own words when its error answer has
// them, else the plain failure.
QString clientListFailureMessage(const std::exception_ptr &error) {
    // An exception_ptr can only be inspected by rethrowing it, so the throw and its handlers stay
    // inside this function. A null pointer throws nothing and ends at the plain failure.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.response->data.isObject()) {
            if (const std::optional<QString> words = userFacingApiBody(failure.response->data.toObject())) {
                return *words;
            }
        }
    } catch (...) {
    }
    // Reached for a null error, for another exception type, for a failure without an object body,
    // and for a body in which userFacingApiBody finds no words.
    return kClientsLoadFailed;
}

// A whole read grows its limit this many times while an answer fills it, up
// to the largest limit.
constexpr int kClientsWholeGrowth = 4;
constexpr int kClientsWholeMaxLimit = 32000;

// One page of the list: the service's elements as they came.
QCoro::Task<QJsonArray> readClientSummaryElements(HttpClient client, int limit, QString q) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kClientsPath);
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    if (!q.isEmpty()) {
        request.addQuery(QStringLiteral("q"), q);
    }
    // The coroutine owns its parameters, so the client handle and the search text stay valid while
    // the request is in flight. Both moves are their last use, except that q is still read by the
    // log line below.
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    // No response at all is reported as ClientListUnavailable, with the original error attached.
    // An answer that came but cannot be used throws UserFacingException further down, so a caller
    // can tell the two apart.
    if (!outcome.response) {
        sales_calls::logFailure(sales_calls::failedLine(QStringLiteral("fetchClientSummaries")), outcome);
        throw ClientListUnavailable(clientListFailureMessage(outcome.error), outcome.error);
    }
    const QJsonValue body = outcome.response->data;
    // Only 200 passes; another success status such as 204 is refused too. With no words from the
    // service, a 503 reads "Falha ao carregar clientes (503)".
    if (outcome.status() != 200) {
        const QString message = clientListMessage(body);
        throw UserFacingException(message.isEmpty() ? kClientsLoadFailed + QStringLiteral(" (") +
                                                          QString::number(outcome.status()) + QLatin1Char(')')
                                                    : message);
    }
    // An object under status 200 is an error rather than an empty list, otherwise the user would
    // see "no clients" for an answer that could not be read.
    if (!body.isArray()) {
        throw UserFacingException(QStringLiteral("Resposta inválida ao carregar clientes"));
    }
    const QJsonArray elements = body.toArray();
    // The search text is filled in last, so a "%1" typed by the user is not taken for a
    // placeholder.
    debugPrint(QStringLiteral("SalesLocalDataSource: /api/clients retornou %1 registros (q=%2)")
                   .arg(elements.size())
                   .arg(q.isEmpty() ? QStringLiteral("-") : q));
    co_return elements;
}

// Reads the elements, repeating with a larger limit when the whole list is wanted, then turns them
// into summaries sorted by name. A failed read throws out of this task instead of giving a short
// list, even when an earlier, smaller read had succeeded.
QCoro::Task<QList<ContactSummary>> readClientSummaries(HttpClient client, Sales::ClientSummaryQuery query) {
    // No query and a blank one both become empty text, for which no "q" parameter is sent.
    const QString q = query.query.value_or(QString()).trimmed();
    int limit = query.limit;
    QJsonArray elements;
    for (;;) {
        auto reading = readClientSummaryElements(client, limit, q);
        // The new answer replaces the previous one. The request has a limit but no offset, so each
        // larger read covers the same clients again and appending would duplicate them.
        elements = co_await std::move(reading);
        // Fewer elements than the limit means the list is complete: 1200 elements for a limit of
        // 2000 end the loop, while exactly 2000 cause another read. The test counts raw elements,
        // before unreadable ones are dropped. A limit of zero or less must stop here, since
        // multiplying zero would never get it to the maximum. A list longer than the maximum is
        // returned cut at that size.
        if (!query.whole || limit <= 0 || elements.size() < limit || limit >= kClientsWholeMaxLimit) {
            break;
        }
        // From 500 the limits run 2000, 8000, 32000; from 3000 they run 12000 and then 32000,
        // because 48000 is capped. The limit is below the maximum at this point, so the product
        // cannot overflow.
        limit = std::min(limit * kClientsWholeGrowth, kClientsWholeMaxLimit);
    }
    QList<ContactSummary> summaries;
    for (const QJsonValue &element : elements) {
        // An element with no name, code or id gives none and is skipped, so the result can be
        // shorter than the service's list.
        if (auto summary = Sales::readContactSummary(element)) {
            summaries.append(std::move(*summary));
        }
    }
    // Plain code-unit order; equal names keep the service's order.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const ContactSummary &a, const ContactSummary &b) { return a.nome < b.nome; });
    co_return summaries;
}

// The summary a free key means: the first whose name (ignoring case), id or
// code is the key. None when no summary is: the first client of a search is
// not the one asked for, and taking it would lend a stranger's payee or price
// table to the operation.
std::optional<ContactSummary> pickClientSummaryMatch(const QList<ContactSummary> &summaries, const QString &key) {
    const QString wanted = key.trimmed();
    const QString wantedName = wanted.toLower();
    // The position in the list decides, not the kind of match. If the key "7" is the id of "Ana"
    // and the code of "Bia", Ana is returned because the summaries arrive sorted by name. Only the
    // name ignores case; ids and codes must match exactly after trimming.
    for (const ContactSummary &summary : summaries) {
        if (summary.nome.trimmed().toLower() == wantedName ||
            (summary.id && summary.id->trimmed() == wanted) ||
            (summary.codigo && summary.codigo->trimmed() == wanted)) {
            return summary;
        }
    }
    return std::nullopt;
}

// --- the detail ---

// The map keys of the detail and the service keys each reads, in order.
struct ClientDetailKey {
    const char *mapKey;
    std::array<const char *, 3> serviceKeys;  // unused places are null
};

// Within a row the first service key with a present value wins, so "name" is preferred to "nome".
// A row holds at most three service keys; a fourth needs a wider array in ClientDetailKey.
const ClientDetailKey kClientDetailKeys[] = {
    {"id", {"id"}},
    {"nome", {"name", "nome"}},
    {"codigo", {"code", "codigo"}},
    {"documento", {"document", "cpf_cnpj"}},
    {"telefone", {"phone", "telefone"}},
    {"email", {"email"}},
    {"endereco", {"address", "endereco"}},
    {"cidade", {"city", "cidade"}},
    {"estado", {"state", "estado"}},
    {"cep", {"zip", "cep"}},
    {"observacao", {"notes", "observacao"}},
    {"tipo", {"type", "tipo"}},
    {"imagem", {"image", "imagem"}},
    {"chave_pix", {"chave_pix", "pix"}},
    {"tipo_chave_pix", {"tipo_chave_pix", "pix_key_type", "pixKeyType"}},
    {"genero", {"genero"}},
    {"cliente_desde", {"cliente_desde"}},
    {"apelido", {"apelido"}},
    {"tabela_precos", {"tabela_precos", "tabela"}},
    {"pagamento_id", {"pagamento_id", "pagamentoId"}},
    {"pagamento_nome", {"pagamento_nome", "pagamentoNome"}},
    {"saldo_conta_corrente", {"saldo_conta_corrente", "saldoContaCorrente"}},
};

// The result has an entry for every row of the table. A field the record lacks is still inserted,
// converted from a null value, so contains() does not tell whether the service sent it.
QMap<QString, QString> clientDetailOf(const QJsonObject &record) {
    QMap<QString, QString> detail;
    for (const ClientDetailKey &key : kClientDetailKeys) {
        QJsonValue value;
        for (const char *serviceKey : key.serviceKeys) {
            if (serviceKey != nullptr && jsonIsPresent(record.value(QLatin1String(serviceKey)))) {
                value = record.value(QLatin1String(serviceKey));
                break;
            }
        }
        detail.insert(QLatin1String(key.mapKey), Sales::stringValue(value));
    }
    return detail;
}

// The reduced detail for a client found through the list. It has at most five keys, and absent
// values get no entry, unlike the detail made from a full record; readers should use value() and
// expect an empty text.
QMap<QString, QString> clientDetailOf(const ContactSummary &summary) {
    QMap<QString, QString> detail{{QStringLiteral("nome"), summary.nome}};
    if (summary.codigo) {
        detail.insert(QStringLiteral("codigo"), *summary.codigo);
    }
    if (summary.documento) {
        detail.insert(QStringLiteral("documento"), *summary.documento);
    }
    if (summary.id) {
        detail.insert(QStringLiteral("id"), *summary.id);
    }
    if (summary.pagamentoId && *summary.pagamentoId > 0) {
        detail.insert(QStringLiteral("pagamento_id"), QString::number(*summary.pagamentoId));
    }
    return detail;
}

// Asks for the record directly and falls back to a list search, which also lets a name serve as
// the key. A blank key or no match gives an empty map, but a failing search throws, so an empty
// map does not stand for a failed list read.
QCoro::Task<QMap<QString, QString>> readClientDetail(Sales ds, QString key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        co_return QMap<QString, QString>{};
    }
    const Outcome outcome =
        co_await send(ds.client(), Sales::buildRequest(QStringLiteral("GET"), clientRecordPath(trimmed)));
    // A successful answer whose body is not an object also goes on to the search.
    if (outcome.isOk() && outcome.data().isObject()) {
        co_return clientDetailOf(outcome.data().toObject());
    }
    // Not found by that key (or not answered): search the registry for it.
    Sales::ClientSummaryQuery search;
    search.query = trimmed;
    auto searching = ds.fetchClientSummaries(std::move(search));
    const QList<ContactSummary> summaries = co_await std::move(searching);
    const auto match = pickClientSummaryMatch(summaries, trimmed);
    co_return match ? clientDetailOf(*match) : QMap<QString, QString>{};
}

// Looks in the client's detail first and then in the list. None means that neither holds a
// positive id; an exception from a failed list read passes through to the caller.
QCoro::Task<std::optional<qint64>> readClientPagamentoId(Sales ds, QString key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    const QMap<QString, QString> detail = co_await ds.fetchClientDetail(trimmed);
    bool ok = false;
    // toLongLong clears ok for empty or non-numeric text, and "0" parses but fails the range test.
    // So "15" returns 15, while "", "abc" and "0" all lead to the search.
    const qint64 fromDetail = detail.value(QStringLiteral("pagamento_id")).trimmed().toLongLong(&ok);
    if (ok && fromDetail >= 1) {
        co_return fromDetail;
    }
    // Needed even when the detail was found: that record may lack the payment id while the list
    // element for the same client carries it.
    Sales::ClientSummaryQuery search;
    search.limit = 20;
    search.query = trimmed;
    auto searching = ds.fetchClientSummaries(std::move(search));
    const QList<ContactSummary> summaries = co_await std::move(searching);
    const auto match = pickClientSummaryMatch(summaries, trimmed);
    if (match && match->pagamentoId && *match->pagamentoId >= 1) {
        co_return match->pagamentoId;
    }
    co_return std::nullopt;
}

// --- writes ---

QJsonValue clientFieldOrNull(const QMap<QString, std::optional<QString>> &fields, const char *key) {
    // A key missing from the map and a key set to none both become null, since QMap::value returns
    // an empty optional for a missing key. Blank text stays text: "  " is sent as "", not as null.
    const std::optional<QString> value = fields.value(QLatin1String(key));
    return value ? QJsonValue(value->trimmed()) : QJsonValue(QJsonValue::Null);
}

// The body keys and the caller's map keys they are taken from.
const std::pair<const char *, const char *> kClientUpsertFields[] = {
    {"nome", "nome"},         {"codigo", "codigo"},     {"cpf_cnpj", "documento"}, {"telefone", "telefone"},
    {"email", "email"},       {"endereco", "endereco"}, {"cidade", "cidade"},      {"estado", "estado"},
    {"cep", "cep"},           {"observacao", "observacao"},
};
// For these fields the body key and the caller's map key are the same, so one name is enough.
const char *const kClientUpsertTrailingFields[] = {"imagem",        "chave_pix",    "tipo_chave_pix",
                                                   "genero",        "cliente_desde", "apelido",
                                                   "tabela_precos"};

// The write gate reads the body to tell an edit (it carries "id") from a new
// client, so the body is a JSON object the gate can see.
QJsonObject clientUpsertBody(const QMap<QString, std::optional<QString>> &fields, const std::optional<QString> &id) {
    QJsonObject body;
    // Only this id marks an edit. A blank one counts as none, and an "id" entry inside the fields
    // map is not copied to the body.
    const QString givenId = id.value_or(QString()).trimmed();
    if (!givenId.isEmpty()) {
        body.insert(QStringLiteral("id"), givenId);
    }
    // Fields the caller left out are sent as null rather than omitted. An edit that passes only
    // "telefone" therefore still sends "nome" and the others, all null.
    for (const auto &[bodyKey, mapKey] : kClientUpsertFields) {
        body.insert(QLatin1String(bodyKey), clientFieldOrNull(fields, mapKey));
    }
    // Missing or none becomes "cliente", while a blank text given by the caller is sent as an
    // empty string.
    const std::optional<QString> tipo = fields.value(QStringLiteral("tipo"));
    body.insert(QStringLiteral("tipo"), tipo ? tipo->trimmed() : QStringLiteral("cliente"));
    for (const char *key : kClientUpsertTrailingFields) {
        body.insert(QLatin1String(key), clientFieldOrNull(fields, key));
    }
    // The one field that is omitted when the caller does not mention it. An entry holding none is
    // different: it sends an explicit null.
    if (fields.contains(QStringLiteral("pagamento_id"))) {
        body.insert(QStringLiteral("pagamento_id"), clientFieldOrNull(fields, "pagamento_id"));
    }
    return body;
}

// --- name lists ---

QStringList counterpartyNamesOf(const QJsonValue &list) {
    // Accepts objects and plain strings mixed in one list. Other elements and blank names are
    // skipped, and a value that is not an array gives no names because toArray() is then empty.
    QStringList names;
    for (const QJsonValue &element : list.toArray()) {
        QString name;
        if (element.isObject()) {
            name = clientRecordText(element.toObject(), {"name", "nome"});
        } else if (element.isString()) {
            name = element.toString().trimmed();
        }
        if (!name.isEmpty()) {
            names.append(name);
        }
    }
    return names;
}

// A failure is logged and answered with an empty list, so the caller cannot tell it from a
// registry without entries. The member name is kept as a bare pointer across the suspension and
// must outlive the task; the callers pass string literals.
QCoro::Task<QStringList> readCounterpartyNames(HttpClient client, QString path, const char *member) {
    const Outcome outcome = co_await send(std::move(client), Sales::buildRequest(QStringLiteral("GET"), path));
    if (!outcome.isOk() || !outcome.data().isArray()) {
        logQuietFailure(member, outcome);
        co_return QStringList{};
    }
    co_return counterpartyNamesOf(outcome.data());
}

QCoro::Task<QStringList> readSuppliers(Sales ds) {
    // Suppliers are offered together with the clients. The two reads fail independently, so if one
    // fails the names of the other are still returned.
    QStringList names = co_await ds.fetchClients();
    names += co_await readCounterpartyNames(ds.client(), QStringLiteral("/api/suppliers"), "fetchSuppliers");
    // Removes names that occur in both lists. The comparison is exact, so "Ana" and "ana" both
    // stay, and the sort by code unit puts the capitalised one first.
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    co_return names;
}

QCoro::Task<std::optional<QString>> readNextClientCode(HttpClient client) {
    const Outcome outcome = co_await send(
        std::move(client), Sales::buildRequest(QStringLiteral("GET"), kClientsPath + QStringLiteral("/next-code")));
    // A failed request, a body that is not an object and a missing code all become empty text, so
    // one test below covers the three.
    const QString code =
        outcome.isOk() && outcome.data().isObject() ? clientRecordText(outcome.data().toObject(), {"code"}) : QString();
    if (code.isEmpty()) {
        // Never a made-up code: a "1" would give two clients the same code.
        logQuietFailure("fetchNextClientCode", outcome);
        co_return std::nullopt;
    }
    co_return code;
}

// --- partner settlements ---

QJsonObject partnerSettlementBody(const Sales::PartnerSettlement &s, const std::optional<QString> &timestamp,
                                  const QString &requestId) {
    // The totals are computed from the lines, without rounding. Lines of 10 at 2.00/3.00 and 5 at
    // 1.00/1.50 give a purchase total of 25.00 and a sale total of 37.50. No lines give zero
    // totals and an empty item list.
    double purchaseTotal = 0.0;
    double saleTotal = 0.0;
    QJsonArray items;
    for (const PartnerLine &line : s.lines) {
        purchaseTotal += line.quantity * line.purchaseUnitPrice;
        saleTotal += line.quantity * line.saleUnitPrice;
        QJsonObject item{
            {QStringLiteral("material"), line.material},
            {QStringLiteral("quantity"), line.quantity},
            {QStringLiteral("purchaseUnitPrice"), line.purchaseUnitPrice},
            {QStringLiteral("saleUnitPrice"), line.saleUnitPrice},
            {QStringLiteral("purchaseTotal"), line.purchaseUnitPrice * line.quantity},
            {QStringLiteral("saleTotal"), line.quantity * line.saleUnitPrice},
        };
        if (line.materialId) {
            item.insert(QStringLiteral("material_id"), *line.materialId);
        }
        items.append(item);
    }
    QJsonArray expenses;
    for (const QJsonObject &expense : s.expenses) {
        expenses.append(expense);
    }
    // Expenses and share travel beside the totals and are not applied to them, so saleTotal is
    // still the gross sum of the lines.
    QJsonObject body{
        {QStringLiteral("type"), QStringLiteral("partner")},
        {QStringLiteral("partner"), s.partner},
        {QStringLiteral("share"), s.share},
        {QStringLiteral("purchaseTotal"), purchaseTotal},
        {QStringLiteral("saleTotal"), saleTotal},
        {QStringLiteral("expenses"), expenses},
        {QStringLiteral("simulation"), s.simulation},
        {QStringLiteral("items"), items},
    };
    // The order number and the timestamp are left out when absent, not sent as null; the request
    // id is always present.
    if (s.orderNumber) {
        body.insert(QStringLiteral("orderNumber"), *s.orderNumber);
    }
    if (timestamp) {
        body.insert(QStringLiteral("timestamp"), *timestamp);
    }
    body.insert(QStringLiteral("requestId"), requestId);
    return body;
}

}  // namespace

// Reads one list element, either a bare name or a record. A returned summary always has a
// non-empty name, which the sorting and the name matching rely on.
std::optional<ContactSummary> SalesLocalDataSource::readContactSummary(const QJsonValue &element) {
    if (element.isString()) {
        const QString name = element.toString().trimmed();
        return name.isEmpty() ? std::nullopt : std::optional<ContactSummary>(ContactSummary{.nome = name});
    }
    if (!element.isObject()) {
        return std::nullopt;
    }
    const QJsonObject record = element.toObject();
    const QString id = clientRecordText(record, {"id"});
    const QString codigo = clientRecordText(record, {"code", "codigo"});
    QString nome = clientRecordText(record, {"name", "nome"});
    // The name falls back to the code and then to the id, so a record with only the id "42" is
    // listed as "ID 42" instead of disappearing.
    if (nome.isEmpty()) {
        nome = codigo;
    }
    if (nome.isEmpty() && !id.isEmpty()) {
        nome = QStringLiteral("ID ") + id;
    }
    if (nome.isEmpty()) {
        return std::nullopt;
    }
    // A value below 1 is not a usable payment id and becomes none, the same lower bound that
    // resolveClientPagamentoId applies.
    const qint64 pagamentoId = parseInt(jsonFirstOf(record, {"pagamento_id", "pagamentoId"}));
    std::optional<double> saldo;
    // None means that the record has no balance key under either spelling, which keeps an unknown
    // balance apart from a balance of zero.
    if (record.contains(QLatin1String("saldo_conta_corrente")) || record.contains(QLatin1String("saldoContaCorrente"))) {
        saldo = parseDouble(jsonFirstOf(record, {"saldo_conta_corrente", "saldoContaCorrente"}));
    }
    return ContactSummary{
        .nome = nome,
        .id = clientRecordTextOrNone(id),
        .codigo = clientRecordTextOrNone(codigo),
        .documento = clientRecordTextOrNone(clientRecordText(record, {"document", "cpf_cnpj", "cnpj"})),
        .pagamentoId = pagamentoId >= 1 ? std::optional<qint64>(pagamentoId) : std::nullopt,
        .saldoContaCorrente = saldo,
    };
}

QCoro::Task<QList<ContactSummary>> SalesLocalDataSource::fetchClientSummaries() {
    return fetchClientSummaries(ClientSummaryQuery{});
}

QCoro::Task<QList<ContactSummary>> SalesLocalDataSource::fetchClientSummaries(ClientSummaryQuery query) {
    return readClientSummaries(client(), std::move(query));
}

QCoro::Task<QMap<QString, QString>> SalesLocalDataSource::fetchClientDetail(QString key) {
    return readClientDetail(*this, std::move(key));
}

QCoro::Task<bool> SalesLocalDataSource::upsertClient(QMap<QString, std::optional<QString>> fields) {
    return upsertClient(std::move(fields), UpsertClientOptions{});
}

QCoro::Task<bool> SalesLocalDataSource::upsertClient(QMap<QString, std::optional<QString>> fields,
                                                     UpsertClientOptions options) {
    // This member is not a coroutine itself, so the body is built from the fields before it
    // returns its task.
    return sales_calls::sendWrite(
        client(),
        sales_calls::jsonRequest(QStringLiteral("POST"), kClientsPath + QStringLiteral("/upsert"),
                                 clientUpsertBody(fields, options.id),
                                 sales_calls::writeOptions(options.skipWriteConfirmation, options.idempotencyKey)),
        sales_calls::failedLine(QStringLiteral("upsertClient")));
}

QCoro::Task<bool> SalesLocalDataSource::deleteClient(QString key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        // The function returns a task without being a coroutine, so the plain false needs a small
        // coroutine of its own. The lambda must stay without captures: the closure is destroyed at
        // the end of this statement, before the task is necessarily finished. Without the blank
        // check the DELETE would go to the collection path with no key.
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return sales_calls::sendWrite(client(), buildRequest(QStringLiteral("DELETE"), clientRecordPath(trimmed)),
                                  sales_calls::failedLine(QStringLiteral("deleteClient")));
}

QCoro::Task<std::optional<QString>> SalesLocalDataSource::fetchNextClientCode() {
    return readNextClientCode(client());
}

QCoro::Task<std::optional<qint64>> SalesLocalDataSource::resolveClientPagamentoId(QString key) {
    return readClientPagamentoId(*this, std::move(key));
}

// Gives names only and swallows failures, whereas fetchClientSummaries reads the same path and
// throws.
QCoro::Task<QStringList> SalesLocalDataSource::fetchClients() {
    return readCounterpartyNames(client(), kClientsPath, "fetchClients");
}

QCoro::Task<QStringList> SalesLocalDataSource::fetchSuppliers() { return readSuppliers(*this); }

QCoro::Task<QStringList> SalesLocalDataSource::fetchPartners() {
    return readCounterpartyNames(client(), QStringLiteral("/api/partners"), "fetchPartners");
}

QCoro::Task<bool> SalesLocalDataSource::upsertPartner(QString name, std::optional<QString> idempotencyKey) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    // The false stands where upsertClient passes skipWriteConfirmation, so this write does not ask
    // to skip the confirmation.
    return sales_calls::sendWrite(client(),
                                  sales_calls::jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/partners"),
                                                           QJsonObject{{QStringLiteral("nome"), trimmed}},
                                                           sales_calls::writeOptions(false, idempotencyKey)),
                                  sales_calls::failedLine(QStringLiteral("upsertPartner")));
}

QCoro::Task<OrderSubmissionResult> SalesLocalDataSource::submitPartnerTransaction(PartnerSettlement settlement) {
    // The same kind and idempotency key go into the request id and into submitOrder, and should be
    // changed together. Without an order number the id is derived with "0", although the body then
    // has no orderNumber. The user's data must be added before the body is moved into submitOrder.
    const QString kind = QStringLiteral("partner");
    // Every attempt of one settlement (one idempotency key) keeps its request id.
    QJsonObject body = partnerSettlementBody(
        settlement, settlement.time ? std::optional<QString>(orderTimestampText(*settlement.time)) : std::nullopt,
        submissionRequestIdFor(kind, settlement.idempotencyKey, QString::number(settlement.orderNumber.value_or(0))));
    aplicarAuditoriaUsuario(body);  // never fails: a settlement goes without the user rather than not at all
    return submitOrder(kind, QStringLiteral("/api/partner-transactions"), std::move(body),
                       SubmitOrderOptions{.idempotencyKey = settlement.idempotencyKey});
}

}  // namespace qv
