// The cash session and the cash movements of a period on the service.
#include "infrastructure/sales/sales_local_data_source_cash.h"

#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

namespace qv {

namespace {

using namespace service_answers;
using Sales = SalesLocalDataSource;

const QString kCashSessionPath = QStringLiteral("/api/caixa/session");
const QString kCashMovementsPath = QStringLiteral("/api/caixa/movements");
const MessageRule kCashNoteMessageRule{.fields = {"message", "error"},
                                       .fallback = QStringLiteral("Erro ao atualizar observação")};

// Movement 12 with the action "estornar" gives "/api/caixa/movements/12/estornar".
QString cashMovementPath(qint64 movementId, const char *action) {
    return kCashMovementsPath + QStringLiteral("/%1/").arg(movementId) + QLatin1String(action);
}

// A read of the period, the row limit first when there is one.
HttpRequest cashPeriodRequest(const QString &path, const QDate &start, const QDate &end,
                              std::optional<int> limit = std::nullopt) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), path);
    if (limit) {
        request.addQuery(QStringLiteral("limit"), QString::number(*limit));
    }
    // Both dates are sent in every case, so a period of one day carries the same date twice.
    request.addQuery(QStringLiteral("start_date"), Sales::formatSqlDate(start));
    request.addQuery(QStringLiteral("end_date"), Sales::formatSqlDate(end));
    return request;
}

// The records of a JSON list answered with status 200, in the service's order
// (elements that are not objects skipped); none for any other answer or
// failure (logged).
template <typename Record>
QCoro::Task<std::optional<QList<Record>>> readCashRows(HttpClient client, const char *member, HttpRequest request) {
    const Outcome outcome = co_await send(client, std::move(request));
    // An empty list passes this test and comes back as an empty list. None is kept for "no
    // readable answer", and the callers rely on that difference to set their unavailable mark.
    if (!outcome.isOk() || !outcome.data().isArray()) {
        logQuietFailure(member, outcome);
        co_return std::nullopt;
    }
    QList<Record> records;
    for (const QJsonObject &row : jsonObjects(outcome.data())) {
        records.append(Record::fromJson(row));
    }
    co_return records;
}

// A write whose HTTP failure reaches the caller as it is.
QCoro::Task<> sendCashWrite(HttpClient client, HttpRequest request) { co_await client.fetch(std::move(request)); }

// Asks for the status of one user, or sends no usuario_id at all when none is given, leaving that
// choice to the service. Any outcome other than a 200 with an object is logged and becomes the
// unavailable record.
QCoro::Task<CashSessionStatus> readCashSessionStatus(HttpClient client, std::optional<qint64> userId) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kCashSessionPath + QStringLiteral("/status"));
    if (userId) {
        request.addQuery(QStringLiteral("usuario_id"), QString::number(*userId));
    }
    const Outcome outcome = co_await send(client, std::move(request));
    if (const auto body = objectAnswer(outcome, {200})) {
        co_return CashSessionStatus::fromJson(*body);
    }
    logQuietFailure("fetchCashSessionStatus", outcome);
    co_return CashSessionStatus::unavailableDefault();
}

QCoro::Task<CashSessionHistory> readCashSessionHistory(HttpClient client, QDate start, QDate end, int limit) {
    const auto rows = co_await readCashRows<CashSessionRecord>(
        client, "fetchCashSessionHistory",
        cashPeriodRequest(kCashSessionPath + QStringLiteral("/history"), start, end, limit));
    // An answered but empty history gives no sessions with unavailable false; a failed read gives
    // no sessions with unavailable true. The screen must look at the mark, not at the length of
    // the list.
    co_return CashSessionHistory{.sessions = rows.value_or(QList<CashSessionRecord>()), .unavailable = !rows};
}

// Reads the period with a fixed row limit of 2000, which callers cannot change, unlike the limit
// of the session history. The rows stay in the order in which they were answered.
QCoro::Task<CashMovementList> readCashMovements(HttpClient client, QDate start, QDate end) {
    const auto rows = co_await readCashRows<CashMovement>(client, "fetchCashMovements",
                                                          cashPeriodRequest(kCashMovementsPath, start, end, 2000));
    co_return CashMovementList{.movements = rows.value_or(QList<CashMovement>()), .unavailable = !rows};
}

// The totals come from the service as one object; they are not added up here from the movements,
// so the row limit of that list plays no part in them. This request sends the two dates without a
// limit.
QCoro::Task<CashSummary> readCashSummary(HttpClient client, QDate start, QDate end) {
    const Outcome outcome =
        co_await send(client, cashPeriodRequest(QStringLiteral("/api/caixa/summary"), start, end));
    if (const auto body = objectAnswer(outcome, {200})) {
        co_return CashSummary::fromJson(*body);
    }
    logQuietFailure("fetchCashSummary", outcome);
    co_return CashSummary::unavailableDefault();
}

// Asks for a movement to be reversed. None can mean that the arguments were refused before
// sending, that the answer held no object, or that the request failed without a readable refusal.
// Since a refusal comes back in the same type as a success, the caller must look inside the object
// before treating the reversal as done.
QCoro::Task<std::optional<QJsonObject>> reverseCashMovement(HttpClient client, qint64 movementId, QString reason) {
    reason = reason.trimmed();
    // The reason is tested after trimming, so one made of blanks stops here and no request is
    // sent.
    if (movementId <= 0 || reason.isEmpty()) {
        co_return std::nullopt;
    }
    // A JSON body, so that the write gate sees the reversal.
    const QJsonObject body{{QStringLiteral("motivo"), reason}};
    HttpRequest request =
        Sales::buildRequest(QStringLiteral("POST"), cashMovementPath(movementId, "estornar"), HttpBody::json(body));
    const Outcome outcome = co_await send(client, std::move(request));
    // The status is not tested on this branch: once there is an answer, its object goes to the
    // caller, whatever the code.
    if (outcome.response) {
        if (outcome.data().isObject()) {
            co_return outcome.data().toObject();
        }
        co_return std::nullopt;
    }
    // The service's refusal carries its code in `error`.
    if (const auto refusal = errorBodyOf(outcome.error)) {
        co_return refusal;
    }
    logQuietFailure("estornarCashMovement", outcome);
    co_return std::nullopt;
}

// Replaces the note of a movement. Unlike the quiet reads above, it lets a request error reach the
// caller, with its message chosen by the rule for notes.
QCoro::Task<std::optional<QJsonObject>> editCashMovementNote(HttpClient client, qint64 movementId, QString note) {
    if (movementId <= 0) {
        co_return std::nullopt;
    }
    // An empty note is sent as an empty string and not refused, unlike the reason of a reversal.
    const QJsonObject body{{QStringLiteral("observacao"), note.trimmed()}};
    HttpRequest request = Sales::buildRequest(QStringLiteral("PATCH"), cashMovementPath(movementId, "observacao"),
                                              HttpBody::json(body));
    const Outcome outcome = co_await send(client, std::move(request));
    // This must come before the answer is read: below it, a request error would look like an
    // answer without an object and end as a plain none.
    applyMessageRule(outcome.error, kCashNoteMessageRule);
    // Within this branch, body is the service's answer and hides the request body of the same
    // name.
    if (const auto body = objectAnswer(outcome, {200})) {
        const QJsonValue data = body->value(QLatin1String("data"));
        // The record may come wrapped or bare: {"data": {"id": 7}} and {"id": 7} both give {"id":
        // 7}.
        co_return data.isObject() ? data.toObject() : *body;
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<CashSessionStatus> SalesLocalDataSource::fetchCashSessionStatus(std::optional<qint64> userId) {
    return readCashSessionStatus(client(), userId);
}

// Builds the body in a fixed order, with the user name between the id and the balance. User 7,
// name " caixa1 " and balance 50 give usuario_id 7, usuario "caixa1", saldo_inicial 50; a blank
// name leaves the usuario field out.
QCoro::Task<> SalesLocalDataSource::openCashSession(qint64 userId, QString userName, double openingBalance) {
    OrderedJsonFields body{{QStringLiteral("usuario_id"), userId}};
    const QString name = userName.trimmed();
    if (!name.isEmpty()) {
        body.append({QStringLiteral("usuario"), name});
    }
    body.append({QStringLiteral("saldo_inicial"), openingBalance});
    return sendCashWrite(client(), buildRequest(QStringLiteral("POST"), kCashSessionPath + QStringLiteral("/open"),
                                                orderedJsonBody(body)));
}

// The session is named by its own id, not by the user's as on opening. Both values are sent as
// given.
QCoro::Task<> SalesLocalDataSource::closeCashSession(qint64 sessionId, double closingBalance) {
    const OrderedJsonFields body{
        {QStringLiteral("sessao_id"), sessionId},
        {QStringLiteral("saldo_final"), closingBalance},
    };
    return sendCashWrite(client(), buildRequest(QStringLiteral("POST"), kCashSessionPath + QStringLiteral("/close"),
                                                orderedJsonBody(body)));
}

QCoro::Task<CashSessionHistory> SalesLocalDataSource::fetchCashSessionHistory(QDate start, QDate end, int limit) {
    return readCashSessionHistory(client(), start, end, limit);
}

QCoro::Task<CashMovementList> SalesLocalDataSource::fetchCashMovements(QDate start, QDate end) {
    return readCashMovements(client(), start, end);
}

QCoro::Task<CashSummary> SalesLocalDataSource::fetchCashSummary(QDate start, QDate end) {
    return readCashSummary(client(), start, end);
}

// The type, value and user name are sent as given, even when the name is empty, while opening a
// session trims the name and drops a blank one.
QCoro::Task<> SalesLocalDataSource::registerCashMovement(QString movementType, double value, QString userName,
                                                          std::optional<QString> note,
                                                          std::optional<QString> idempotencyKey) {
    OrderedJsonFields body{
        {QStringLiteral("tipo_movimentacao"), movementType},
        {QStringLiteral("valor"), value},
        {QStringLiteral("usuario"), userName},
    };
    const QString trimmedNote = note.value_or(QString()).trimmed();
    // A blank note is left out of the body here, while an edit of the note sends it as empty text.
    if (!trimmedNote.isEmpty()) {
        body.append({QStringLiteral("observacao"), trimmedNote});
    }
    HttpRequest request = buildRequest(QStringLiteral("POST"), kCashMovementsPath, orderedJsonBody(body));
    // The key goes on the finished request, not in the body, so a retry with the same key sends
    // the same body.
    putIdempotencyKey(request, idempotencyKey);
    return sendCashWrite(client(), std::move(request));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::estornarCashMovement(qint64 movementId,
                                                                                   QString reason) {
    return reverseCashMovement(client(), movementId, std::move(reason));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateCashMovementObservacao(qint64 movementId,
                                                                                           QString note) {
    return editCashMovementNote(client(), movementId, std::move(note));
}

}  // namespace qv
