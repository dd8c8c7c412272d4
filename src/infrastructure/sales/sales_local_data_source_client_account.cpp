// A client's current account and credit decisions in the service client. The
// members are thin: the work runs in coroutines of this file that hold the
// client handle by value.
#include "infrastructure/sales/sales_local_data_source_client_account.h"

#include "core/logging/logger.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_answers;

const QString kClientAccountClientsPath = QStringLiteral("/api/clients/");

// "/api/clients/{key}{suffix}", the key one encoded segment.
QString clientAccountPath(const QString &key, const QString &suffix) {
    // Key "C10" with the suffix "/account-current" gives "/api/clients/C10/account-current". Only
    // the key is encoded; the suffix must already be a valid path, as its slashes have to survive.
    return kClientAccountClientsPath + encodePathSegment(key) + suffix;
}

// Key "C10", entry 5 and the suffix "/estornar" give
// "/api/clients/C10/account-current/entries/5/estornar". Without a suffix the path names the entry
// itself, which is the form the deletion uses.
QString clientAccountEntryPath(const QString &key, qint64 entryId, const QString &suffix = {}) {
    return clientAccountPath(key, QStringLiteral("/account-current/entries/") + QString::number(entryId) + suffix);
}

// --- reading the statement ---

QString clientAccountText(const QJsonObject &map, std::initializer_list<const char *> keys) {
    // The callers list the snake_case spelling of a field before the camelCase one, so that
    // answers in either style can be read.
    return Sales::stringValue(jsonFirstOf(map, keys));
}

std::optional<QString> clientAccountTextOrNone(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QString text = clientAccountText(map, keys);
    // Missing and empty text are made the same here, so that readers of the entry have one case to
    // test.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<double> clientAccountNumberOrNone(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    // A missing number stays none and does not become 0: a balance of 0 after a movement is a real
    // value, an unknown one is not.
    return jsonIsPresent(value) ? std::optional<double>(Sales::parseDouble(value)) : std::nullopt;
}

// A date that cannot be parsed costs only its own field. Without the catch, one bad date would end
// the reading of the whole statement.
std::optional<QDateTime> clientAccountDateTime(const QJsonObject &map, std::initializer_list<const char *> keys) {
    try {
        return parseApiDateTime(jsonFirstOf(map, keys));
    } catch (...) {
        return std::nullopt;
    }
}

// True only when one of the keys holds the JSON value true.
bool clientAccountAnyTrue(const QJsonObject &map, std::initializer_list<const char *> keys) {
    // The search goes on past a false: {"pode_estornar": false, "podeEstornar": true} gives true.
    // The number 1 and the text "true" do not count, so a permission in an unexpected form is read
    // as not granted.
    for (const char *key : keys) {
        const QJsonValue value = map.value(QLatin1String(key));
        if (value.isBool() && value.toBool()) {
            return true;
        }
    }
    return false;
}

// Builds one movement from its JSON object and never rejects it: fields that are missing end as
// none, as empty text or as the parser's default. What may be unknown is optional in the entry,
// while the id, the client, the type and the value are always filled in.
ClientAccountEntry readClientAccountEntry(const QJsonObject &m) {
    ClientAccountEntry e;
    e.id = Sales::parseInt(m.value(QLatin1String("id")));
    e.clienteId = Sales::parseInt(jsonFirstOf(m, {"cliente_id", "clienteId"}));
    e.tipoMovimento = clientAccountText(m, {"tipo_movimento", "tipoMovimento"});
    e.valor = Sales::parseDouble(m.value(QLatin1String("valor")));
    e.dataMovimento = clientAccountDateTime(m, {"data_movimento", "dataMovimento"});
    e.saldoApos = clientAccountNumberOrNone(m, {"saldo_apos", "saldoApos"});
    e.pedidoId = Sales::parseNullableInt(jsonFirstOf(m, {"pedido_id", "pedidoId"}));
    e.tipoPedido = clientAccountTextOrNone(m, {"tipo_pedido", "tipoPedido"});
    e.usuarioId = Sales::parseNullableInt(jsonFirstOf(m, {"usuario_id", "usuarioId"}));
    e.origem = clientAccountTextOrNone(m, {"origem"});
    e.observacao = clientAccountTextOrNone(m, {"observacao"});
    e.criadoEm = clientAccountDateTime(m, {"criado_em", "criadoEm"});
    e.podeMarcarPermuta = clientAccountAnyTrue(m, {"pode_marcar_permuta", "podeMarcarPermuta"});
    const QString status = clientAccountText(m, {"status"});
    // An entry without a status counts as active, so an answer that lacks the field still gives
    // usable movements.
    e.status = status.isEmpty() ? QStringLiteral("ATIVO") : status;
    e.idLancamentoOrigem = Sales::parseNullableInt(jsonFirstOf(m, {"id_lancamento_origem", "idLancamentoOrigem"}));
    e.motivoEstorno = clientAccountTextOrNone(m, {"motivo_estorno", "motivoEstorno"});
    e.podeEstornar = clientAccountAnyTrue(m, {"pode_estornar", "podeEstornar"});
    e.prazoDias = Sales::parseNullableInt(jsonFirstOf(m, {"prazo_dias", "prazoDias"}));
    e.dataLimite = clientAccountDateTime(m, {"data_limite", "dataLimite"});
    e.pedidoTotal = clientAccountNumberOrNone(m, {"pedido_total", "pedidoTotal"});
    e.abatimentoTotalPedido = clientAccountNumberOrNone(m, {"abatimento_total_pedido", "abatimentoTotalPedido"});
    e.percentualAbatimentoPedido =
        clientAccountNumberOrNone(m, {"percentual_abatimento_pedido", "percentualAbatimentoPedido"});
    return e;
}

// Shared by the statement and by the answers to creating and deleting an entry, which carry the
// balance under the same two names.
double clientAccountBalanceOf(const QJsonObject &map) {
    return Sales::parseDouble(jsonFirstOf(map, {"saldo_conta_corrente", "saldoContaCorrente"}));
}

// Builds the statement with its three lists. Movements are all kept, whereas a sale needs an order
// number of at least 1 to enter either permuta list.
ClientAccountStatement readClientAccountStatement(const QJsonObject &m) {
    ClientAccountStatement s;
    s.clienteId = Sales::parseInt(jsonFirstOf(m, {"cliente_id", "clienteId"}));
    s.nome = clientAccountText(m, {"nome", "name"});
    s.saldo = clientAccountBalanceOf(m);
    for (const QJsonObject &movement : jsonObjects(m.value(QLatin1String("movimentos")))) {
        s.movimentos.append(readClientAccountEntry(movement));
    }
    for (const QJsonObject &sale : jsonObjects(jsonFirstOf(m, {"vendas_elegiveis_permuta", "vendasElegiveisPermuta"}))) {
        const qint64 number = Sales::parseInt(jsonFirstOf(sale, {"numero_pedido", "numeroPedido"}));
        // A sale is chosen by its order number, so one numbered 0 or below could not be referred
        // to later and is dropped; the rest of the list is still read.
        if (number < 1) {
            continue;
        }
        s.vendasElegiveisPermuta.append(EligiblePermutaSale{
            .numeroPedido = number,
            .total = Sales::parseDouble(sale.value(QLatin1String("total"))),
            .dataHora = clientAccountDateTime(sale, {"data_hora", "dataHora"}),
        });
    }
    for (const QJsonObject &sale :
         jsonObjects(jsonFirstOf(m, {"vendas_bloqueadas_permuta", "vendasBloqueadasPermuta"}))) {
        const qint64 number = Sales::parseInt(jsonFirstOf(sale, {"numero_pedido", "numeroPedido"}));
        if (number < 1) {
            continue;
        }
        // A blocked sale carries the reason for the block where an eligible one carries its date.
        s.vendasBloqueadasPermuta.append(BlockedPermutaSale{
            .numeroPedido = number,
            .total = Sales::parseDouble(sale.value(QLatin1String("total"))),
            .motivoBloqueio = clientAccountText(sale, {"motivo_bloqueio", "motivoBloqueio"}),
        });
    }
    return s;
}

// The id of the movement a new entry created; none below 1.
std::optional<qint64> clientAccountNewMovementId(const QJsonObject &answer) {
    qint64 id = 0;
    const QJsonValue movimento = answer.value(QLatin1String("movimento"));
    const QJsonValue ids = answer.value(QLatin1String("movimento_ids"));
    // The first form found decides. {"movimento": {"id": 31}, "movimento_ids": [32]} gives 31, and
    // {"movimento_ids": [41, 42]} gives 41. When movimento is an object without a usable id, the
    // other two forms are not tried and the result is none.
    if (movimento.isObject()) {
        id = Sales::parseInt(movimento.toObject().value(QLatin1String("id")));
    } else if (ids.isArray() && !ids.toArray().isEmpty()) {
        id = Sales::parseInt(ids.toArray().at(0));
    } else {
        id = Sales::parseInt(answer.value(QLatin1String("movimentoId")));
    }
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// --- requests ---

void putTrimmedText(OrderedJsonFields &body, const char *key, const std::optional<QString> &value,
                    bool upperCase = false) {
    // None, empty text and blanks all leave the field out of the body, so the service never gets
    // an empty string through this helper. Upper case is applied after trimming, and only on
    // request.
    const QString text = value.value_or(QString()).trimmed();
    if (!text.isEmpty()) {
        body.append({QLatin1String(key), upperCase ? text.toUpper() : text});
    }
}

// A POST of this family: no write confirmation (only the deletion asks), and
// the caller's idempotency key where the path takes one.
HttpRequest clientAccountPost(const QString &path, const OrderedJsonFields &body,
                              const std::optional<QString> &idempotencyKey = std::nullopt) {
    return Sales::buildRequest(QStringLiteral("POST"), path, orderedJsonBody(body),
                               sales_calls::writeOptions(true, idempotencyKey));
}

// Reads a client's statement for the given filters. Order and limit are sent in every case, the
// other filters only when they are set. None means a blank key or no readable answer; a client
// without movements still gives a statement, with an empty list.
QCoro::Task<std::optional<ClientAccountStatement>> readStatement(HttpClient client, QString key,
                                                                 Sales::ClientAccountQuery query) {
    // The coroutine owns its copy of the key, so trimming it in place does not touch the caller's
    // string.
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return std::nullopt;
    }
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), clientAccountPath(key, QStringLiteral("/account-current")));
    request.addQuery(QStringLiteral("order"), query.order);
    request.addQuery(QStringLiteral("limit"), QString::number(query.limit));
    // Each end of the period stands alone: a start without an end, or the reverse, sends just the
    // one bound.
    if (query.start) {
        request.addQuery(QStringLiteral("start"), Sales::formatSqlDateTime(*query.start));
    }
    if (query.end) {
        request.addQuery(QStringLiteral("end"), Sales::formatSqlDateTime(*query.end));
    }
    const QString kind = query.tipoMovimento.value_or(QString()).trimmed();
    if (!kind.isEmpty()) {
        request.addQuery(QStringLiteral("tipo"), kind);
    }
    if (query.creditCycleMovementId) {
        request.addQuery(QStringLiteral("credit_cycle"), QString::number(*query.creditCycleMovementId));
    }
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    // Only status 200 with an object is accepted for this read, while the writes below accept the
    // whole 2xx range.
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        logQuietFailure("fetchClientAccountCurrent", outcome);
        co_return std::nullopt;
    }
    co_return readClientAccountStatement(*body);
}

// Sends a write and gives back the object it was answered with. The member name serves only for
// the log line. None means that no readable confirmation came, not that nothing was written: a 204
// without a body is a success for the service but gives none here. Callers should reload the
// statement before they conclude that the write did not happen.
QCoro::Task<std::optional<QJsonObject>> clientAccountWrite(HttpClient client, HttpRequest request,
                                                           const char *member) {
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    if (outcome.isSuccess() && outcome.data().isObject()) {
        co_return outcome.data().toObject();
    }
    logQuietFailure(member, outcome);
    co_return std::nullopt;
}

// Creates a movement and returns the balance after it, with the id of the new movement where the
// answer gives one. The value is sent as given, without a check of its sign or size. A caller that
// retries the same action should pass the same idempotency key again.
QCoro::Task<std::optional<ClientAccountEntryCreateResult>> createEntry(HttpClient client, QString key,
                                                                       QString tipoMovimento, double valor,
                                                                       std::optional<QString> observacao,
                                                                       std::optional<int> prazoDias,
                                                                       std::optional<QString> idempotencyKey) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return std::nullopt;
    }
    // The type is normalised before sending: " credito " becomes "CREDITO".
    OrderedJsonFields body{{QStringLiteral("tipo_movimento"), tipoMovimento.trimmed().toUpper()},
                           {QStringLiteral("valor"), valor}};
    putTrimmedText(body, "observacao", observacao);
    // A term of 0 days or less is treated like no term and is not sent: 30 adds prazo_dias 30, 0
    // adds nothing.
    if (prazoDias && *prazoDias > 0) {
        body.append({QStringLiteral("prazo_dias"), *prazoDias});
    }
    const auto answer = co_await clientAccountWrite(
        std::move(client),
        clientAccountPost(clientAccountPath(key, QStringLiteral("/account-current/entries")), body, idempotencyKey),
        "createClientAccountEntry");
    if (!answer) {
        co_return std::nullopt;
    }
    // The result exists as soon as the answer holds an object, so its movement id can still be
    // none; callers must test it before they use it, for example to link a credit request.
    co_return ClientAccountEntryCreateResult{.saldo = clientAccountBalanceOf(*answer),
                                             .movimentoId = clientAccountNewMovementId(*answer)};
}

// Deletes one entry and returns the client's new balance from the answer. The balance is optional,
// so that a failed deletion is not mistaken for a balance of 0. The entry id is not checked here,
// unlike in the reversal.
QCoro::Task<std::optional<double>> deleteEntry(HttpClient client, QString key, qint64 entryId) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return std::nullopt;
    }
    // The one request of this family that passes the write confirmation.
    const auto answer = co_await clientAccountWrite(
        std::move(client), Sales::buildRequest(QStringLiteral("DELETE"), clientAccountEntryPath(key, entryId)),
        "deleteClientAccountEntry");
    if (!answer) {
        co_return std::nullopt;
    }
    co_return clientAccountBalanceOf(*answer);
}

// Reverses an entry, for which a reason is required. It handles the outcome itself, where the
// other writes use clientAccountWrite, because that helper drops the error and with it the refusal
// that must reach the caller. A returned object may thus be a success or a refusal, and the caller
// has to tell them apart by its content.
QCoro::Task<std::optional<QJsonObject>> reverseEntry(HttpClient client, QString key, qint64 entryId, QString motivo) {
    key = key.trimmed();
    motivo = motivo.trimmed();
    // All three checks come before the request is built. The reason was trimmed above, so one of
    // blanks only is refused here without a call to the service.
    if (key.isEmpty() || entryId <= 0 || motivo.isEmpty()) {
        co_return std::nullopt;
    }
    const OrderedJsonFields body{{QStringLiteral("motivo"), motivo}};
    HttpRequest request = clientAccountPost(clientAccountEntryPath(key, entryId, QStringLiteral("/estornar")), body);
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    if (outcome.isSuccess() && outcome.data().isObject()) {
        co_return outcome.data().toObject();
    }
    // The failure is logged even when a refusal is returned, so the log also shows reversals that
    // the service turned down.
    logQuietFailure("estornarClientAccountEntry", outcome);
    // The service's refusal in its own words, for the caller to show.
    co_return errorBodyOf(outcome.error);
}

// Settles a value against an entry, with an order linked to it when its id is given. The entry id
// and the value are passed on unchecked; only a blank key stops the call before it is sent.
QCoro::Task<std::optional<QJsonObject>> settleEntry(HttpClient client, QString key, qint64 entryId,
                                                    std::optional<QString> observacao,
                                                    std::optional<QString> pedidoId, double valor,
                                                    std::optional<QString> idempotencyKey) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return std::nullopt;
    }
    OrderedJsonFields body{{QStringLiteral("valor"), valor}};
    putTrimmedText(body, "pedido_id", pedidoId);
    // The order type is fixed to "compra" and is sent even when no order id is given.
    body.append({QStringLiteral("tipo_pedido"), QStringLiteral("compra")});
    putTrimmedText(body, "observacao", observacao);
    co_return co_await clientAccountWrite(
        std::move(client),
        clientAccountPost(clientAccountEntryPath(key, entryId, QStringLiteral("/abate")), body, idempotencyKey),
        "abateClientAccountEntry");
}

// Reads the client's credit profile. Its two kinds of failure are logged apart: an error that
// ended the request with its description, an unusable answer with its status alone.
QCoro::Task<std::optional<CreditoPerfilCliente>> readCreditProfile(HttpClient client, QString key) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return std::nullopt;
    }
    const Outcome outcome = co_await send(
        std::move(client), Sales::buildRequest(QStringLiteral("GET"), clientAccountPath(key, QStringLiteral("/credito/perfil"))));
    // This test must stay ahead of the reading of the body. An outcome with an error has no
    // response and reports status 0, which would otherwise be logged below as if it had been an
    // answer.
    if (outcome.error) {
        sales_calls::logFailure(sales_calls::failedLine(QStringLiteral("fetchCreditoPerfilCliente")), outcome.error);
        co_return std::nullopt;
    }
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        // The key is a client's document or code: the status alone is logged.
        debugPrint(QStringLiteral("SalesLocalDataSource: fetchCreditoPerfilCliente status=") +
                   QString::number(outcome.status()));
        co_return std::nullopt;
    }
    co_return CreditoPerfilCliente::fromJson(*body);
}

// Reads the client's credit events. A blank key and a failed read both give an empty timeline, so
// the caller cannot tell them from a client without events; only the failed read leaves a line in
// the log.
QCoro::Task<CreditoEventosTimeline> readCreditTimeline(HttpClient client, QString key) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_return CreditoEventosTimeline{};
    }
    HttpRequest request =
        Sales::buildRequest(QStringLiteral("GET"), clientAccountPath(key, QStringLiteral("/credito/eventos")));
    // The number of events asked for is fixed; callers cannot widen it.
    request.addQuery(QStringLiteral("limit"), QStringLiteral("40"));
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        logQuietFailure("fetchCreditoEventosTimeline", outcome);
        co_return CreditoEventosTimeline{};
    }
    co_return CreditoEventosTimeline::fromJson(*body);
}

// Gives the simulation and the registration the same first fields, so that what is registered is
// described in the same terms as what was simulated. A change made here affects both requests.
OrderedJsonFields creditRequestBody(const QString &tipoMovimento, double valor,
                                    const std::optional<QString> &finalidade) {
    OrderedJsonFields body{{QStringLiteral("tipo_movimento"), tipoMovimento.trimmed().toUpper()},
                           {QStringLiteral("valor_solicitado"), valor}};
    putTrimmedText(body, "finalidade", finalidade);
    return body;
}

QCoro::Task<std::optional<CreditoConcessaoSimulacao>> simulateCredit(HttpClient client, QString key,
                                                                     std::optional<QString> finalidade,
                                                                     QString tipoMovimento, double valor) {
    key = key.trimmed();
    // Written as a negation so that NaN is refused too: NaN > 0 is false and the call stops,
    // whereas a test for valor <= 0 would let it through.
    if (key.isEmpty() || !(valor > 0)) {
        co_return std::nullopt;
    }
    // A POST because the terms travel in the body. It goes through the same helper as the writes,
    // so no confirmation is asked for a simulation.
    const Outcome outcome = co_await send(
        std::move(client), clientAccountPost(clientAccountPath(key, QStringLiteral("/credito/simular")),
                                             creditRequestBody(tipoMovimento, valor, finalidade)));
    // Status 200 is required here, while the registration below also accepts other 2xx codes, such
    // as 201.
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        logQuietFailure("simulateCreditoConcessao", outcome);
        co_return std::nullopt;
    }
    co_return CreditoConcessaoSimulacao::fromJson(*body);
}

// Registers a credit request together with the operator's decision. The checks on key and value
// match those of the simulation, and the answer is read into the same record type, so a screen can
// show both results alike.
QCoro::Task<std::optional<CreditoConcessaoSimulacao>> registerCreditRequest(
    HttpClient client, QString key, std::optional<QString> decisaoOperador, std::optional<QString> finalidade,
    std::optional<QString> motivoOverride, QString tipoMovimento, double valor) {
    key = key.trimmed();
    if (key.isEmpty() || !(valor > 0)) {
        co_return std::nullopt;
    }
    OrderedJsonFields body = creditRequestBody(tipoMovimento, valor, finalidade);
    // The decision is sent in upper case, as a code would be; the override reason is free text and
    // keeps its case.
    putTrimmedText(body, "decisao_operador", decisaoOperador, true);
    putTrimmedText(body, "motivo_override", motivoOverride);
    const auto answer = co_await clientAccountWrite(
        std::move(client), clientAccountPost(clientAccountPath(key, QStringLiteral("/credito/solicitar")), body),
        "registrarCreditoSolicitacao");
    if (!answer) {
        co_return std::nullopt;
    }
    co_return CreditoConcessaoSimulacao::fromJson(*answer);
}

// Links a credit request to the account movement that came from it. Both records must exist first:
// the movement id is the one an entry's creation returns, and the request id is that of a
// registered request. Ids below 1 give false without a call.
QCoro::Task<bool> linkCreditRequest(HttpClient client, QString key, qint64 movimentoId, qint64 solicitacaoId) {
    key = key.trimmed();
    if (key.isEmpty() || movimentoId < 1 || solicitacaoId < 1) {
        co_return false;
    }
    // The movement goes in the body and the request in the path: request 9 is reached at
    // ".../credito/solicitacoes/9/vincular". The field name is in camelCase, unlike the other body
    // fields of this family.
    const OrderedJsonFields body{{QStringLiteral("movimentoId"), movimentoId}};
    HttpRequest request = clientAccountPost(
        clientAccountPath(key, QStringLiteral("/credito/solicitacoes/") + QString::number(solicitacaoId) +
                                   QStringLiteral("/vincular")),
        body);
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    // Only the status counts here, so a 204 without a body is a success, unlike in
    // clientAccountWrite.
    if (!outcome.isSuccess()) {
        logQuietFailure("vincularCreditoSolicitacao", outcome);
    }
    co_return outcome.isSuccess();
}

}  // namespace

// The short form reads with the defaults of ClientAccountQuery, so a change to those defaults also
// changes what this overload asks for.
QCoro::Task<std::optional<ClientAccountStatement>> SalesLocalDataSource::fetchClientAccountCurrent(QString key) {
    return readStatement(client(), std::move(key), ClientAccountQuery{});
}

QCoro::Task<std::optional<ClientAccountStatement>> SalesLocalDataSource::fetchClientAccountCurrent(
    QString key, ClientAccountQuery query) {
    return readStatement(client(), std::move(key), std::move(query));
}

QCoro::Task<std::optional<ClientAccountEntryCreateResult>> SalesLocalDataSource::createClientAccountEntry(
    QString key, QString tipoMovimento, double valor, std::optional<QString> observacao,
    std::optional<int> prazoDias, std::optional<QString> idempotencyKey) {
    return createEntry(client(), std::move(key), std::move(tipoMovimento), valor, std::move(observacao), prazoDias,
                       std::move(idempotencyKey));
}

QCoro::Task<std::optional<double>> SalesLocalDataSource::deleteClientAccountEntry(QString key, qint64 entryId) {
    return deleteEntry(client(), std::move(key), entryId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::estornarClientAccountEntry(QString key, qint64 entryId,
                                                                                        QString motivo) {
    return reverseEntry(client(), std::move(key), entryId, std::move(motivo));
}

// The note comes before the order id in this list. Both are optional strings, so swapping them
// would compile and send each under the other's field.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::abateClientAccountEntry(
    QString key, qint64 entryId, std::optional<QString> observacao, std::optional<QString> pedidoId, double valor,
    std::optional<QString> idempotencyKey) {
    return settleEntry(client(), std::move(key), entryId, std::move(observacao), std::move(pedidoId), valor,
                       std::move(idempotencyKey));
}

QCoro::Task<std::optional<CreditoPerfilCliente>> SalesLocalDataSource::fetchCreditoPerfilCliente(QString key) {
    return readCreditProfile(client(), std::move(key));
}

QCoro::Task<CreditoEventosTimeline> SalesLocalDataSource::fetchCreditoEventosTimeline(QString key) {
    return readCreditTimeline(client(), std::move(key));
}

QCoro::Task<std::optional<CreditoConcessaoSimulacao>> SalesLocalDataSource::simulateCreditoConcessao(
    QString key, std::optional<QString> finalidade, QString tipoMovimento, double valor) {
    return simulateCredit(client(), std::move(key), std::move(finalidade), std::move(tipoMovimento), valor);
}

// Three optional strings of the same type follow one another here: decision, purpose, override
// reason. The order must match registerCreditRequest, as the compiler would not notice a swap.
QCoro::Task<std::optional<CreditoConcessaoSimulacao>> SalesLocalDataSource::registrarCreditoSolicitacao(
    QString key, std::optional<QString> decisaoOperador, std::optional<QString> finalidade,
    std::optional<QString> motivoOverride, QString tipoMovimento, double valor) {
    return registerCreditRequest(client(), std::move(key), std::move(decisaoOperador), std::move(finalidade),
                                 std::move(motivoOverride), std::move(tipoMovimento), valor);
}

// Both ids have the same type, and the movement comes first; swapped, they would pass the checks
// and name the wrong records.
QCoro::Task<bool> SalesLocalDataSource::vincularCreditoSolicitacao(QString key, qint64 movimentoId,
                                                                   qint64 solicitacaoId) {
    return linkCreditRequest(client(), std::move(key), movimentoId, solicitacaoId);
}

}  // namespace qv
