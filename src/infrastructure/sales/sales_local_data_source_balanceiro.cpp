// The scale operator's weighing operations on the service.
#include "infrastructure/sales/sales_local_data_source_balanceiro.h"

#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

namespace qv {

namespace {

using namespace std::chrono_literals;
using namespace service_answers;
using Sales = SalesLocalDataSource;

// Ends with a slash because callers append either a fixed action word such as "open" or "trancar",
// or an already encoded operation code. Nothing here encodes what is appended.
const QString kBalanceiroOperacaoPath = QStringLiteral("/api/balanceiro/operacao/");

// In bodies the operation code is trimmed and upper-cased.
QString balanceiroBodyCode(const QString &code) { return code.trimmed().toUpper(); }

// "/api/balanceiro/operacao/" and the upper-cased code as one encoded segment.
QString balanceiroOperacaoPath(const QString &code) {
    // Encoding after upper-casing keeps a slash or space inside a code from changing the path's
    // structure: "ab/1" is upper-cased to "AB/1" and stays one segment.
    return kBalanceiroOperacaoPath + encodePathSegment(code.toUpper());
}

// A number needs no segment encoding: id 42 gives "/api/balanceiro/item/42". Changing and deleting
// an item share this path and differ by method.
QString balanceiroItemPath(qint64 itemId) { return QStringLiteral("/api/balanceiro/item/%1").arg(itemId); }

// Every request here is built through this helper, so each one states its own receive timeout.
// Requests without content pass {} as the body.
HttpRequest balanceiroRequest(const char *method, const QString &path, HttpBody body,
                              std::chrono::milliseconds timeout) {
    return Sales::buildRequest(QLatin1String(method), path, std::move(body), receiveWithin(timeout));
}

// A quiet member's answer: the accepted object, or none (logged).
std::optional<QJsonObject> balanceiroQuietObject(const char *member, const Outcome &outcome,
                                                 const QList<int> &statuses) {
    // None covers an HTTP error, a transport failure, a status outside the list and a body that is
    // not an object. The caller cannot tell these apart; only the debug line does.
    auto object = objectAnswer(outcome, statuses);
    if (!object) {
        logQuietFailure(member, outcome);
    }
    return object;
}

// Errors never reach the caller: a failed request and an operation list with no entries both come
// back as an empty list.
QList<QJsonObject> balanceiroQuietList(const char *member, const Outcome &outcome, const char *field) {
    // This check only decides whether to log, since objectsUnder repeats it and yields the empty
    // list by itself. A 200 object whose field is missing or is not an array therefore gives an
    // empty list with no debug line.
    if (!objectAnswer(outcome, {200})) {
        logQuietFailure(member, outcome);
    }
    return objectsUnder(outcome, field);
}

// A message member's answer: the failure goes through the rule; a success of
// another status or shape is none.
std::optional<QJsonObject> balanceiroMessageObject(const Outcome &outcome, const QList<int> &statuses,
                                                   const MessageRule &rule) {
    // Has to come first, because this is where the exception leaves for the caller. It does
    // nothing when there is no error. When the rule swallows an error, the outcome holds no
    // response, so the next line answers none. Nothing is logged on this route.
    applyMessageRule(outcome.error, rule);
    return objectAnswer(outcome, statuses);
}

// Like the other coroutines here, it takes its parameters by value: the frame outlives the calling
// expression, and a reference could dangle once the request suspends.
QCoro::Task<std::optional<QJsonObject>> openOperacao(HttpClient client, qint64 responsavelUserId,
                                                     QString clienteNome) {
    const OrderedJsonFields body{
        {QStringLiteral("responsavel_user_id"), responsavelUserId},
        {QStringLiteral("cliente_nome"), clienteNome},
    };
    const Outcome outcome = co_await send(
        client, balanceiroRequest("POST", kBalanceiroOperacaoPath + QStringLiteral("open"), orderedJsonBody(body),
                                  20s));
    // Both 200 and 201 count as opened, and the caller is not told which one came.
    co_return balanceiroQuietObject("openBalanceiroOperacao", outcome, {200, 201});
}

// Uses the same path as openOperacao; the GET method is what makes it a lookup instead of an
// opening.
QCoro::Task<std::optional<QJsonObject>> readOpenOperacao(HttpClient client, qint64 responsavelUserId) {
    HttpRequest request = balanceiroRequest("GET", kBalanceiroOperacaoPath + QStringLiteral("open"), {}, 15s);
    request.addQuery(QStringLiteral("responsavel_user_id"), QString::number(responsavelUserId));
    const Outcome outcome = co_await send(client, std::move(request));
    // 404: the user has no open operation, which is no failure.
    if (failureStatusOf(outcome.error) == 404) {
        // Leaves before the quiet helper so that this ordinary case writes no debug line. The
        // caller still gets the same none as for a real failure.
        co_return std::nullopt;
    }
    co_return balanceiroQuietObject("fetchOpenBalanceiroOperacao", outcome, {200});
}

// The flag changes more than the query: a plain read hides every failure behind none, while a read
// for import can throw a message meant for the user.
QCoro::Task<std::optional<QJsonObject>> readOperacao(HttpClient client, QString code, bool forImport) {
    HttpRequest request = balanceiroRequest("GET", balanceiroOperacaoPath(code), {}, 15s);
    if (forImport) {
        request.addQuery(QStringLiteral("for_import"), QStringLiteral("1"));
    }
    const Outcome outcome = co_await send(client, std::move(request));
    if (!forImport) {
        co_return balanceiroQuietObject("fetchBalanceiroOperacao", outcome, {200});
    }
    // With an error body {"error": "X"} the user sees "X"; an object body without that field gives
    // the fallback text. A transport failure or a body that is not an object gives none, because
    // HTTP failures are not passed on. Errors that are not HTTP failures are rethrown.
    co_return balanceiroMessageObject(outcome, {200},
                                      {.fields = {"error"},
                                       .fallback = QStringLiteral("Falha ao buscar operacao balanceiro"),
                                       .passOnHttpFailure = false,
                                       .passOnOtherErrors = true});
}

// Sends the same request as readOperacao for import, but never throws the service's message. It
// separates "does not exist" from the other failures instead.
QCoro::Task<Sales::BalanceiroOperacaoLookup> lookupOperacao(HttpClient client, QString code) {
    HttpRequest request = balanceiroRequest("GET", balanceiroOperacaoPath(code), {}, 15s);
    request.addQuery(QStringLiteral("for_import"), QStringLiteral("1"));
    const Outcome outcome = co_await send(client, std::move(request));
    Sales::BalanceiroOperacaoLookup lookup;
    // A 404 sets the flag and leaves operacao untouched. On a 500, for example, the flag is not
    // set and operacao is none, so callers should check naoEncontrada before reading an empty
    // operacao as a failure.
    if (failureStatusOf(outcome.error) == 404) {
        lookup.naoEncontrada = true;
        co_return lookup;
    }
    lookup.operacao = balanceiroQuietObject("lookupBalanceiroOperacao", outcome, {200});
    co_return lookup;
}

QCoro::Task<QList<QJsonObject>> readOperacoes(HttpClient client, bool finalizado, int limit) {
    HttpRequest request = balanceiroRequest("GET", QStringLiteral("/api/balanceiro/operacoes"), {}, 20s);
    // The limit is sent as given, with no range check on this side.
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    request.addQuery(QStringLiteral("finalizado"), finalizado ? QStringLiteral("1") : QStringLiteral("0"));
    const Outcome outcome = co_await send(client, std::move(request));
    co_return balanceiroQuietList("fetchBalanceiroOperacoes", outcome, "operacoes");
}

QCoro::Task<QList<QJsonObject>> readOperacoesTrancadas(HttpClient client) {
    HttpRequest request = balanceiroRequest("GET", kBalanceiroOperacaoPath + QStringLiteral("trancadas"), {}, 30s);
    // A fixed limit and no paging: one request asks for at most 100 locked operations, and no
    // further page is fetched.
    request.addQuery(QStringLiteral("limit"), QStringLiteral("100"));
    const Outcome outcome = co_await send(client, std::move(request));
    // This answer carries its list under "items", unlike readOperacoes, which reads "operacoes".
    co_return balanceiroQuietList("fetchBalanceiroOperacoesTrancadas", outcome, "items");
}

QCoro::Task<std::optional<QJsonObject>> addItem(HttpClient client, Sales::BalanceiroItemInput item) {
    OrderedJsonFields body{
        {QStringLiteral("codigo_operacao"), balanceiroBodyCode(item.codigoOperacao)},
        {QStringLiteral("material_id"), item.materialId},
        {QStringLiteral("peso"), item.peso},
    };
    // Without a client id the field is left out altogether instead of being sent as null. The name
    // is sent in both cases, even when empty.
    if (item.clienteId) {
        body.append({QStringLiteral("cliente_id"), *item.clienteId});
    }
    body.append({QStringLiteral("cliente_nome"), item.clienteNome});
    HttpRequest request =
        balanceiroRequest("POST", QStringLiteral("/api/balanceiro/item"), orderedJsonBody(body), 20s);
    // Must run before the request is moved into send. A key that is missing or only whitespace
    // adds nothing to the request.
    putIdempotencyKey(request, item.idempotencyKey);
    const Outcome outcome = co_await send(client, std::move(request));
    // Only a created item counts.
    co_return balanceiroMessageObject(outcome, {201},
                                      {.fields = {"error", "detail"},
                                       .fallback = QStringLiteral("Falha ao inserir item"),
                                       .passOnHttpFailure = true,
                                       .passOnOtherErrors = false});
}

// A none from here means a success of another status or shape, or an error that was not an HTTP
// failure; neither is logged. HTTP failures throw, with the service's words when its body has
// them.
QCoro::Task<std::optional<QJsonObject>> updateItem(HttpClient client, QString code, qint64 itemId,
                                                   qint64 materialId, double peso) {
    const OrderedJsonFields body{
        {QStringLiteral("codigo_operacao"), balanceiroBodyCode(code)},
        {QStringLiteral("material_id"), materialId},
        {QStringLiteral("peso"), peso},
    };
    const Outcome outcome =
        co_await send(client, balanceiroRequest("PUT", balanceiroItemPath(itemId), orderedJsonBody(body), 20s));
    co_return balanceiroMessageObject(outcome, {200},
                                      {.fields = {"error"},
                                       .fallback = QStringLiteral("Falha ao atualizar item"),
                                       .passOnHttpFailure = true,
                                       .passOnOtherErrors = false});
}

QCoro::Task<std::optional<QJsonObject>> deleteItem(HttpClient client, QString code, qint64 itemId) {
    // The path names only the item, so the operation it belongs to travels in the body, even
    // though the method is DELETE.
    const OrderedJsonFields body{{QStringLiteral("codigo_operacao"), balanceiroBodyCode(code)}};
    const Outcome outcome =
        co_await send(client, balanceiroRequest("DELETE", balanceiroItemPath(itemId), orderedJsonBody(body), 20s));
    co_return balanceiroMessageObject(outcome, {200},
                                      {.fields = {"error"},
                                       .fallback = QStringLiteral("Falha ao excluir item"),
                                       .passOnHttpFailure = true,
                                       .passOnOtherErrors = false});
}

QCoro::Task<std::optional<QJsonObject>> uploadImagem(HttpClient client, Sales::BalanceiroImagemUpload upload) {
    // Multipart fields are text, which is why the item id is turned into a string here while the
    // JSON bodies send it as a number.
    MultipartForm form;
    form.addField(QStringLiteral("codigo_operacao"), upload.codigoOperacao);
    form.addField(QStringLiteral("balanceiro_item_id"), QString::number(upload.itemId));
    form.addField(QStringLiteral("tipo"), upload.tipo);
    // The part is declared as JPEG whatever the bytes are, so callers have to supply JPEG data.
    form.addFile(QStringLiteral("file"), upload.fileName, upload.bytes, "image/jpeg");
    const Outcome outcome = co_await send(
        client, balanceiroRequest("POST", QStringLiteral("/api/balanceiro/imagem"), HttpBody::multipart(form), 60s));
    co_return balanceiroQuietObject("uploadBalanceiroImagem", outcome, {201});
}

QCoro::Task<std::optional<QByteArray>> readImagemBytes(HttpClient client, QString storedPath) {
    HttpRequest request;
    // Two kinds of reference are accepted. "/api/x/1" is requested as it stands, while
    // "fotos/1.jpg" becomes the remote_path of the content endpoint. The test is case-sensitive
    // and needs the leading slash.
    if (storedPath.startsWith(QLatin1String("/api/"))) {
        request = balanceiroRequest("GET", storedPath, {}, 30s);
    } else {
        // A storage path goes as one query value, fully encoded.
        request = balanceiroRequest("GET", QStringLiteral("/api/balanceiro/imagem/content"), {}, 30s);
        request.addQuery(QStringLiteral("remote_path"), storedPath);
    }
    // Set after the branches because both of them replace the whole request. It asks for the raw
    // body, which is what bytesAnswer returns.
    request.responseType = ResponseType::Bytes;
    const Outcome outcome = co_await send(client, std::move(request));
    auto bytes = bytesAnswer(outcome);
    if (!bytes) {
        logQuietFailure("fetchBalanceiroImagemBytes", outcome);
    }
    co_return bytes;
}

QCoro::Task<std::optional<QJsonObject>> updateOperacaoCliente(HttpClient client, bool clear,
                                                              std::optional<qint64> clienteId, QString clienteNome,
                                                              QString code) {
    OrderedJsonFields body;
    // Clearing wins: the id and name passed along with it are ignored and the body holds only
    // clear_cliente. Otherwise the name is sent in any case and the id only when there is one.
    if (clear) {
        body.append({QStringLiteral("clear_cliente"), true});
    } else {
        if (clienteId) {
            body.append({QStringLiteral("cliente_id"), *clienteId});
        }
        body.append({QStringLiteral("cliente_nome"), clienteNome});
    }
    const Outcome outcome =
        co_await send(client, balanceiroRequest("PATCH", balanceiroOperacaoPath(code), orderedJsonBody(body), 15s));
    co_return balanceiroQuietObject("updateBalanceiroOperacaoCliente", outcome, {200});
}

// Locking, reopening and finishing: a POST of a body to an action of the operations.
QCoro::Task<std::optional<QJsonObject>> postOperacaoAction(HttpClient client, QString action, OrderedJsonFields body,
                                                           MessageRule rule) {
    // The action is appended unencoded, so it must be a fixed word and never user input. The
    // operation code goes in the body.
    const Outcome outcome = co_await send(
        client, balanceiroRequest("POST", kBalanceiroOperacaoPath + action, orderedJsonBody(body), 30s));
    // The rule is read only after the request has finished, which is why this coroutine owns its
    // copy.
    co_return balanceiroMessageObject(outcome, {200}, rule);
}

QCoro::Task<std::optional<QJsonObject>> deleteOperacao(HttpClient client, QString code) {
    // Trimmed as well as upper-cased: " ab1 " is deleted as "AB1". The POST below reuses the same
    // path with "/delete" added.
    const QString path = kBalanceiroOperacaoPath + encodePathSegment(balanceiroBodyCode(code));
    const Outcome deleted = co_await send(client, balanceiroRequest("DELETE", path, {}, 60s));
    // Any success ends the deletion here. One such as 204, or a 200 without an object, answers
    // none and does not trigger the POST.
    if (deleted.response) {
        co_return objectAnswer(deleted, {200});
    }
    // A service without the DELETE method takes the deletion by POST, once.
    if (failureStatusOf(deleted.error) == 405) {
        const Outcome posted =
            co_await send(client, balanceiroRequest("POST", path + QStringLiteral("/delete"), {}, 60s));
        // Only a 200 with an object counts. If the POST fails, its own error is dropped and
        // control falls through to the rule below, which then works on the 405.
        if (auto object = objectAnswer(posted, {200})) {
            co_return object;
        }
    }
    // What is reported is the DELETE's failure.
    applyMessageRule(deleted.error, {.fields = {"error"},
                                     .fallback = QStringLiteral("Falha ao excluir operacao"),
                                     .passOnHttpFailure = true,
                                     .passOnOtherErrors = true});
    co_return std::nullopt;
}

}  // namespace

// The public members are plain functions, not coroutines: they take the client now and hand it
// over by value, so the running task does not use this object's pointer.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::openBalanceiroOperacao(qint64 responsavelUserId,
                                                                                     QString clienteNome) {
    return openOperacao(client(), responsavelUserId, std::move(clienteNome));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchOpenBalanceiroOperacao(qint64 responsavelUserId) {
    return readOpenOperacao(client(), responsavelUserId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchBalanceiroOperacao(QString codigoOperacao,
                                                                                      bool forImport) {
    return readOperacao(client(), std::move(codigoOperacao), forImport);
}

QCoro::Task<SalesLocalDataSource::BalanceiroOperacaoLookup> SalesLocalDataSource::lookupBalanceiroOperacao(
    QString codigoOperacao) {
    return lookupOperacao(client(), std::move(codigoOperacao));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchBalanceiroOperacoes(bool finalizado, int limit) {
    return readOperacoes(client(), finalizado, limit);
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchBalanceiroOperacoesTrancadas() {
    return readOperacoesTrancadas(client());
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::addBalanceiroItem(BalanceiroItemInput item) {
    return addItem(client(), std::move(item));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateBalanceiroItem(QString codigoOperacao,
                                                                                   qint64 itemId, qint64 materialId,
                                                                                   double peso) {
    return updateItem(client(), std::move(codigoOperacao), itemId, materialId, peso);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::deleteBalanceiroItem(QString codigoOperacao,
                                                                                   qint64 itemId) {
    return deleteItem(client(), std::move(codigoOperacao), itemId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadBalanceiroImagem(BalanceiroImagemUpload upload) {
    return uploadImagem(client(), std::move(upload));
}

QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchBalanceiroImagemBytes(QString storedPath) {
    return readImagemBytes(client(), std::move(storedPath));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateBalanceiroOperacaoCliente(
    bool clear, std::optional<qint64> clienteId, QString clienteNome, QString codigoOperacao) {
    // The name and the code are neighbouring strings, so swapping them would still compile; keep
    // this order in step with the coroutine's parameters.
    return updateOperacaoCliente(client(), clear, clienteId, std::move(clienteNome), std::move(codigoOperacao));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::trancarBalanceiroOperacao(QString codigoOperacao,
                                                                                        qint64 funcionarioCodigo) {
    // The code is normalised before the task starts. For the message, "error" comes before
    // "message": {"error": null, "message": "X"} shows "X", because a null field is skipped.
    return postOperacaoAction(client(), QStringLiteral("trancar"),
                              {{QStringLiteral("codigo_operacao"), balanceiroBodyCode(codigoOperacao)},
                               {QStringLiteral("funcionario_codigo"), funcionarioCodigo}},
                              {.fields = {"error", "message"},
                               .fallback = QStringLiteral("Falha ao trancar pesagem"),
                               .passOnHttpFailure = true,
                               .passOnOtherErrors = true});
}

// The confirmation code comes first and the operation code second. Both are strings, so the
// compiler will not notice a swap.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::reabrirBalanceiroOperacao(QString codigoConfirmacao,
                                                                                        QString codigoOperacao,
                                                                                        qint64 funcionarioCodigo) {
    // The confirmation code is only trimmed and keeps its letter case, unlike the operation code
    // beside it.
    return postOperacaoAction(client(), QStringLiteral("reabrir"),
                              {{QStringLiteral("codigo_operacao"), balanceiroBodyCode(codigoOperacao)},
                               {QStringLiteral("funcionario_codigo"), funcionarioCodigo},
                               {QStringLiteral("codigo_confirmacao"), codigoConfirmacao.trimmed()}},
                              {.fields = {"error", "message"},
                               .fallback = QStringLiteral("Falha ao reabrir pesagem"),
                               .passOnHttpFailure = true,
                               .passOnOtherErrors = true});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::finalizeBalanceiroOperacao(
    QString codigoOperacao, std::optional<qint64> clienteId, QString clienteNome, qint64 funcionarioCodigo) {
    // Built step by step because the client id is optional: without one the body goes from the
    // operation code straight to cliente_nome.
    OrderedJsonFields body{{QStringLiteral("codigo_operacao"), balanceiroBodyCode(codigoOperacao)}};
    if (clienteId) {
        body.append({QStringLiteral("cliente_id"), *clienteId});
    }
    body.append({QStringLiteral("cliente_nome"), clienteNome});
    body.append({QStringLiteral("funcionario_codigo"), funcionarioCodigo});
    // Only "error" is read here, so an error body that carries just "message" shows the fallback
    // text, unlike locking and reopening.
    return postOperacaoAction(client(), QStringLiteral("finalizar"), std::move(body),
                              {.fields = {"error"},
                               .fallback = QStringLiteral("Falha ao finalizar operacao balanceiro"),
                               .passOnHttpFailure = true,
                               .passOnOtherErrors = true});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::deleteBalanceiroOperacao(QString codigoOperacao) {
    return deleteOperacao(client(), std::move(codigoOperacao));
}

}  // namespace qv
