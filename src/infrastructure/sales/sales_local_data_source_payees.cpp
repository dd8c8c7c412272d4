// The payees, their bank accounts, PIX keys, documents and photo on the
// service. The members are thin: the work runs in the static coroutines of
// PayeeCalls, which hold the client handle by value.
#include "infrastructure/sales/sales_local_data_source_payees.h"

#include "core/errors/state_error.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"
#include "infrastructure/sales/sales_local_data_source_calls.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/pix_emv_payload.h"

namespace qv {

namespace {

using namespace std::chrono_literals;
using namespace service_answers;
using Sales = SalesLocalDataSource;

// Root of the paths used here: the two helpers below append ids and parts to it, while the list,
// the creation and the document check use it directly.
const QString kPayeesPath = QStringLiteral("/api/usuarios-pagamento");
// These three are fallbacks, used when a refusal brings no text of its own. They end up in
// exceptions meant for the user, hence the Portuguese wording.
const QString kPayeeSaveFailed = QStringLiteral("Erro ao salvar cadastro de pagamento");
const QString kPixAddFailed = QStringLiteral("Erro ao adicionar PIX");
const QString kPixUpdateFailed = QStringLiteral("Erro ao atualizar PIX");

// payeePath(7, "/foto") gives "/api/usuarios-pagamento/7/foto". The id is not checked here, so
// each caller turns away ids below 1 before building the path.
QString payeePath(qint64 id, const QString &suffix = {}) {
    return kPayeesPath + QLatin1Char('/') + QString::number(id) + suffix;
}

// "/api/usuarios-pagamento/<kind>/<id><suffix>": accounts, keys and documents.
QString payeePartPath(const char *kind, qint64 id, const QString &suffix = {}) {
    // For example kind "contas", id 12 and suffix "/principal" give
    // "/api/usuarios-pagamento/contas/12/principal". No payee id takes part: an account, key or
    // document is addressed by its own id.
    return kPayeesPath + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + QString::number(id) + suffix;
}

// A value of a refusal's body in its plain text form; empty when absent.
QString payeeText(const QJsonObject &body, const char *key) { return jsonTextForm(body.value(QLatin1String(key))); }

// The first of the keys whose text is not empty.
std::optional<QString> payeeFirstText(const QJsonObject &body, std::initializer_list<const char *> keys) {
    // The order of the keys is their priority. With {"message", "error"}, a body holding an empty
    // message and the error "x" yields "x", since an empty text is passed over like an absent one.
    for (const char *key : keys) {
        const QString text = payeeText(body, key);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// A copy of the answer's "data" object when the status is one the member accepts.
std::optional<QJsonObject> payeeDataAnswer(const Outcome &outcome, const QList<int> &statuses) {
    // Three cases end in none and look the same to the caller: a status outside the list, a body
    // that is no object, and a "data" that is absent, null or an array. A caller that must tell
    // them apart has to look at the outcome itself.
    if (const auto body = objectAnswer(outcome, statuses)) {
        const QJsonValue data = body->value(QLatin1String("data"));
        if (data.isObject()) {
            return data.toObject();
        }
    }
    return std::nullopt;
}

// The "data" object of any 2xx answer.
std::optional<QJsonObject> payeeSuccessData(const Outcome &outcome) {
    // The answer's own status is passed as the only accepted one, so isSuccess() alone does the
    // filtering. A 2xx answer without a "data" object still gives none.
    return outcome.isSuccess() ? payeeDataAnswer(outcome, {outcome.status()}) : std::nullopt;
}

// Both limits have the same type, so swapped arguments would compile: sending comes first,
// receiving second. payeeTimeouts(90s, 60s) allows 90 seconds to send the upload and 60 to receive
// the answer.
RequestOptions payeeTimeouts(std::chrono::milliseconds send, std::chrono::milliseconds receive) {
    RequestOptions options = receiveWithin(receive);
    options.sendTimeout = send;
    return options;
}

// The key goes in its directory form, the one the payment code and the key
// lookups write, whatever mask the form showed; a key of which that form
// keeps nothing goes as typed, for the service to refuse.
QString chavePixParaEnvio(const Sales::ChavePixInput &chave) {
    const QString typed = chave.chavePix.trimmed();
    const QString stored = pixKeyDirectoryForm(typed, chave.tipoChavePix.trimmed());
    return stored.isEmpty() ? typed : stored;
}

// The two key fields are present in each body, and the transfer fields only when a transfer is
// asked for. An origin id of 0 or less is dropped while "transferir" still goes: transferir true
// with origin 0 makes three fields, with origin 8 four.
OrderedJsonFields chavePixBody(const Sales::ChavePixInput &chave) {
    OrderedJsonFields body{
        {QStringLiteral("chave_pix"), chavePixParaEnvio(chave)},
        {QStringLiteral("tipo_chave_pix"), chave.tipoChavePix.trimmed()},
    };
    if (chave.transferir) {
        body.append({QStringLiteral("transferir"), true});
        if (chave.usuarioOrigemId && *chave.usuarioOrigemId > 0) {
            body.append({QStringLiteral("usuario_origem_id"), *chave.usuarioOrigemId});
        }
    }
    return body;
}

// Always throws what a refused PIX key save means: the key held by another
// payee, a key of another document, or the service's message (else the
// operation's fallback).
[[noreturn]] void throwPixChaveSaveError(int status, const QJsonValue &body, const QString &fallback) {
    // Without an object there is no error code to read, so the status alone picks the exception
    // type and the fallback is the only text available.
    if (!body.isObject()) {
        if (status == 409) {
            throw DadosPagamentoJaVinculadosException(fallback);
        }
        throw UserFacingException(fallback);
    }
    const QJsonObject refusal = body.toObject();
    const QString error = payeeText(refusal, "error");
    // The error code is tested before the status, so this case wins even on a 409, which would
    // otherwise end in the more general exception below and lose the owner's details.
    if (error == QLatin1String("chave_pix_vinculada")) {
        // Id 0 and an empty name stand for an owner the service did not describe: they stay so
        // when "usuario_vinculado" is no object, and the id also when it cannot be read as one.
        qint64 ownerId = 0;
        QString ownerName;
        const QJsonValue owner = refusal.value(QLatin1String("usuario_vinculado"));
        if (owner.isObject()) {
            ownerId = jsonIdFromText(owner.toObject().value(QLatin1String("id"))).value_or(0);
            ownerName = payeeText(owner.toObject(), "nome_completo");
        }
        throw ChavePixVinculadaException(ownerId, ownerName, payeeText(refusal, "message"));
    }
    // Only "message" is looked up for the text. Adding "error" to the keys would show the user the
    // bare code "chave_documento_diverge" in place of the readable sentence.
    if (error == QLatin1String("chave_documento_diverge")) {
        throw ChavePixDocumentoDivergeException(payeeFirstText(refusal, {"message"}).value_or(
            QStringLiteral("O documento da chave PIX deve ser igual ao do cadastro.")));
    }
    // The fallback is reached only when both texts are empty; a refusal with just an error shows
    // that error's text.
    const QString message = payeeFirstText(refusal, {"message", "error"}).value_or(fallback);
    // Either sign is enough: any 409 left at this point, or the code for a key this payee already
    // has under another status such as 400.
    if (status == 409 || error == QLatin1String("chave_ja_cadastrada_neste_usuario")) {
        throw DadosPagamentoJaVinculadosException(message);
    }
    throw UserFacingException(message);
}

// Sends a PIX key save; a key the service refused (a 4xx answer) goes through
// the key refusal mapping, any other error (the service failing, no answer)
// propagates as it is.
QCoro::Task<Outcome> sendPixChave(HttpClient client, HttpRequest request, QString fallback) {
    // send hands a failure back in outcome.error instead of throwing it, which is what lets the
    // refusal be examined here. An outcome returned from this coroutine therefore carries no
    // error, and callers go straight to reading the answer.
    Outcome outcome = co_await send(std::move(client), std::move(request));
    if (outcome.error) {
        const auto failure = httpFailureOf(outcome.error);
        // A 404 or 409 is mapped to a key refusal; a 500 is not, because its body says nothing
        // about the key, and it is rethrown unchanged with its original type.
        if (failure && failure->statusCode() >= 400 && failure->statusCode() < 500) {
            throwPixChaveSaveError(failure->statusCode(), failure->response ? failure->response->data : QJsonValue(),
                                   fallback);
        }
        std::rethrow_exception(outcome.error);
    }
    co_return outcome;
}

}  // namespace

// Each coroutine follows the same path: turn away unusable input without a request, build the
// request, await send, then turn the Outcome into a value or an exception. Parameters are taken by
// value because a coroutine resumes after its caller's arguments may be gone; a reference to a
// temporary would dangle after the first suspension. Failures are handled in two ways, so check
// which one applies before changing a caller: some coroutines log and return none or false, others
// throw.
struct SalesLocalDataSource::PayeeCalls {
    // --- payees ---

    static QCoro::Task<std::optional<QJsonObject>> read(HttpClient client, qint64 id) {
        // An id below 1 is answered with none before any request is made; the other coroutines
        // that take an id guard it the same way.
        if (id <= 0) {
            co_return std::nullopt;
        }
        const Outcome outcome = co_await send(client, Sales::buildRequest(QStringLiteral("GET"), payeePath(id)));
        if (auto payee = payeeDataAnswer(outcome, {200})) {
            co_return payee;
        }
        // A failed request, an unexpected status and an answer without "data" all end here, so
        // none does not prove that the payee is missing; the log entry is what tells the cases
        // apart.
        logQuietFailure("getUsuarioPagamento", outcome);
        co_return std::nullopt;
    }

    // Unlike read, a load that fails throws, so the caller cannot mistake it for a list with no
    // rows.
    static QCoro::Task<UsuariosPagamentoListResult> list(HttpClient client, UsuariosPagamentoQuery query) {
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kPayeesPath);
        request.addQuery(QStringLiteral("q"), query.query.trimmed());
        request.addQuery(QStringLiteral("limit"), QString::number(query.limit));
        // The flag is sent only when on; leaving it out stands for false.
        if (query.includeAllPayments) {
            request.addQuery(QStringLiteral("include_all_payments"), QStringLiteral("true"));
        }
        const Outcome outcome = co_await send(client, std::move(request));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        if (const auto body = objectAnswer(outcome, {200})) {
            co_return UsuariosPagamentoListResult::fromJson(*body);
        }
        // Reached by an answer that is no error but has another status or a body that is no
        // object: a 204 gives "(status 204).". Without a response there is no number to show, so
        // the word takes its place.
        const QString status = outcome.response ? QString::number(outcome.response->statusCode)
                                                : QStringLiteral("desconhecido");
        throw StateError(QStringLiteral("Nao foi possivel carregar cadastros Conta/PIX (status ") + status +
                         QStringLiteral(")."));
    }

    static QCoro::Task<QList<QJsonObject>> listRows(HttpClient client, UsuariosPagamentoQuery query) {
        // Only the rows are kept and the rest of the result is dropped. Exceptions from list pass
        // through the co_await to this coroutine's caller.
        co_return (co_await list(std::move(client), std::move(query))).usuarios;
    }

    // A creation or an update: the payee of an accepted answer, a refusal as
    // its typed failure, none for anything else.
    static QCoro::Task<std::optional<QJsonObject>> save(HttpClient client, HttpRequest request, QList<int> statuses,
                                                        const char *member) {
        const Outcome outcome = co_await send(client, std::move(request));
        // An HTTP failure does not get past this block, because the mapping throws on each of its
        // paths. An error that is no HTTP failure falls through, is logged below and becomes none
        // instead of an exception.
        if (outcome.error) {
            if (const auto failure = httpFailureOf(outcome.error)) {
                Sales::throwUsuarioPagamentoSaveError(*failure);
            }
        }
        if (auto payee = payeeDataAnswer(outcome, statuses)) {
            co_return payee;
        }
        logQuietFailure(member, outcome);
        co_return std::nullopt;
    }

    static QCoro::Task<std::optional<QJsonObject>> create(HttpClient client, UsuarioPagamentoDados dados,
                                                          UsuarioPagamentoDesafio desafio) {
        // The name is present in every creation, while the document, phone and challenge fields
        // are left out when empty. update differs: there an empty document or phone is sent as
        // null.
        OrderedJsonFields body{
            {QStringLiteral("nome_completo"), PaymentBeneficiaryRules::normalizeNameForSave(dados.nomeCompleto)}};
        if (const auto document = Sales::digitsOnlyForUsuarioPagamento(dados.cpfCnpj)) {
            body.append({QStringLiteral("cpf_cnpj"), *document});
        }
        // phoneDigits strips the mask first, so "(11) 2345-6789" is passed on as "1123456789". The
        // outer call also turns an empty text into none, which is what keeps the field out of the
        // body.
        if (const auto phone = Sales::digitsOnlyForUsuarioPagamento(phoneDigits(dados.telefone))) {
            body.append({QStringLiteral("telefone"), *phone});
        }
        // These two fields answer the challenge that a 428 refusal raises through
        // parseSuspectDuplicateResponse: the id comes from that exception and the code is what the
        // user was asked to type. Each is added on its own when not blank.
        const QString challengeId = desafio.challengeId.trimmed();
        if (!challengeId.isEmpty()) {
            body.append({QStringLiteral("challenge_id"), challengeId});
        }
        const QString code = desafio.codigoDesafio.trimmed();
        if (!code.isEmpty()) {
            body.append({QStringLiteral("codigo_desafio"), code});
        }
        // The idempotency key is given to the request options and is not a field of the body. Of
        // the payee saves in PayeeCalls, only this one passes such a key.
        HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), kPayeesPath, orderedJsonBody(body),
                                                  sales_calls::writeOptions(false, desafio.idempotencyKey));
        // A creation may be answered with 200 or 201; update accepts 200 alone.
        const QList<int> statuses{200, 201};
        // A string literal lives as long as the program, so the bare pointer is still valid when
        // save resumes and logs with it.
        const char *member = "createUsuarioPagamento";
        co_return co_await save(client, std::move(request), statuses, member);
    }

    static QCoro::Task<std::optional<QJsonObject>> update(HttpClient client, qint64 id, UsuarioPagamentoDados dados) {
        if (id <= 0) {
            co_return std::nullopt;
        }
        OrderedJsonFields body;
        // A blank name is left out, neither normalized nor sent as null, so an update cannot blank
        // the name.
        if (!dados.nomeCompleto.trimmed().isEmpty()) {
            body.append(
                {QStringLiteral("nome_completo"), PaymentBeneficiaryRules::normalizeNameForSave(dados.nomeCompleto)});
        }
        // A null clears the field on the service.
        auto orNull = [](const std::optional<QString> &value) {
            return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
        };
        // Both fields go in every update, so this is no partial change: a caller that edits only
        // the name must also pass the current document and phone, or the nulls sent here clear
        // them.
        body.append({QStringLiteral("cpf_cnpj"), orNull(Sales::digitsOnlyForUsuarioPagamento(dados.cpfCnpj))});
        body.append(
            {QStringLiteral("telefone"), orNull(Sales::digitsOnlyForUsuarioPagamento(phoneDigits(dados.telefone)))});
        HttpRequest request = Sales::buildRequest(QStringLiteral("PUT"), payeePath(id), orderedJsonBody(body));
        const QList<int> statuses{200};
        const char *member = "updateUsuarioPagamento";
        co_return co_await save(client, std::move(request), statuses, member);
    }

    // A failure is logged and reported as false, whereas deleteDocumento and deleteFoto throw
    // theirs.
    static QCoro::Task<bool> remove(HttpClient client, qint64 id) {
        if (id < 1) {
            co_return false;
        }
        const Outcome outcome = co_await send(client, Sales::buildRequest(QStringLiteral("DELETE"), payeePath(id)));
        if (outcome.isOk()) {
            co_return true;
        }
        logQuietFailure("deleteUsuarioPagamento", outcome);
        co_return false;
    }

    static QCoro::Task<std::optional<QJsonObject>> saveEndereco(HttpClient client, qint64 id, QJsonObject endereco) {
        if (id <= 0) {
            co_return std::nullopt;
        }
        // The address goes as the caller built it, with no check or trimming here. Failures are
        // thrown, so none after a request means that the answer was accepted without giving a
        // "data" object.
        const Outcome outcome = co_await send(
            client, Sales::buildRequest(QStringLiteral("PUT"), payeePath(id, QStringLiteral("/endereco")),
                                        HttpBody::json(endereco)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return payeeSuccessData(outcome);
    }

    static QCoro::Task<UsuarioPagamentoDocumentoCheck> verificarDocumento(HttpClient client, QString document,
                                                                         std::optional<qint64> ignorarId) {
        // A text of which normalization keeps nothing cannot duplicate anything, so the answer is
        // given without asking the service.
        const QString normalized = normalizeCpfOrCnpj(document);
        if (normalized.isEmpty()) {
            co_return UsuarioPagamentoDocumentoCheck::naoDuplicado();
        }
        HttpRequest request =
            Sales::buildRequest(QStringLiteral("GET"), kPayeesPath + QStringLiteral("/verificar-documento"));
        request.addQuery(QStringLiteral("cpf_cnpj"), normalized);
        // Names a payee to leave out of the comparison; an id of 0 or less is treated like no id
        // at all.
        if (ignorarId && *ignorarId > 0) {
            request.addQuery(QStringLiteral("ignorar_id"), QString::number(*ignorarId));
        }
        const Outcome outcome = co_await send(client, std::move(request));
        if (outcome.error) {
            // A refusal that names the duplicate is the check's answer.
            if (const auto body = errorBodyOf(outcome.error)) {
                // Only a JSON true matches; the text "true" or the number 1 does not. The error
                // code next to it is a second way to recognize the duplicate.
                const bool duplicado = body->value(QLatin1String("duplicado")) == QJsonValue(true);
                if (duplicado || payeeText(*body, "error") == QLatin1String("documento_duplicado")) {
                    UsuarioPagamentoDocumentoCheck check = UsuarioPagamentoDocumentoCheck::fromApiMap(*body);
                    // A refusal recognized by its code alone may lack the flag, so it is set here;
                    // otherwise the check could name a duplicate and still say there is none.
                    check.duplicado = true;
                    co_return check;
                }
            }
            // Every other failure is thrown, so that a check that could not be made is not read as
            // "no duplicate".
            std::rethrow_exception(outcome.error);
        }
        if (const auto body = objectAnswer(outcome, {200})) {
            co_return UsuarioPagamentoDocumentoCheck::fromApiMap(*body);
        }
        co_return UsuarioPagamentoDocumentoCheck::naoDuplicado();
    }

    // --- bank accounts ---

    static QCoro::Task<std::optional<QJsonObject>> addConta(HttpClient client, qint64 usuarioId,
                                                            ContaBancariaInput conta) {
        // Branch and account number are required and trimmed before the test, so a value of only
        // spaces counts as missing and nothing is sent.
        const QString agencia = conta.agencia.trimmed();
        const QString numero = conta.conta.trimmed();
        if (usuarioId <= 0 || agencia.isEmpty() || numero.isEmpty()) {
            co_return std::nullopt;
        }
        OrderedJsonFields body;
        // Adds an optional field only when something is left after trimming. It appends to the
        // body directly, so the order of the calls below is the order of the fields.
        auto putFilled = [&body](const char *key, const QString &value) {
            const QString trimmed = value.trimmed();
            if (!trimmed.isEmpty()) {
                body.append({QLatin1String(key), trimmed});
            }
        };
        putFilled("banco_nome", conta.bancoNome);
        putFilled("banco_codigo", conta.bancoCodigo);
        body.append({QStringLiteral("agencia"), agencia});
        body.append({QStringLiteral("conta"), numero});
        putFilled("tipo_conta", conta.tipoConta);
        const Outcome outcome = co_await send(
            client, Sales::buildRequest(QStringLiteral("POST"), payeePath(usuarioId, QStringLiteral("/contas")),
                                        orderedJsonBody(body)));
        // The order of these tests matters. An error that is no HTTP failure has no status to look
        // at, so it leaves first. Then 409 gets its own type, and 5xx must come before the body is
        // read, since a 500 with a JSON body would otherwise be shown to the user as a refusal of
        // the account.
        if (outcome.error) {
            const auto failure = httpFailureOf(outcome.error);
            if (!failure) {
                std::rethrow_exception(outcome.error);
            }
            if (failure->statusCode() == 409) {
                const auto refusal = errorBodyOf(outcome.error);
                // The refusal may have no readable body, so the optional is tested before it is
                // dereferenced; both an absent body and one without texts end in the same
                // fallback.
                throw DadosPagamentoJaVinculadosException(
                    (refusal ? payeeFirstText(*refusal, {"message", "error"}) : std::nullopt)
                        .value_or(QStringLiteral("Conta bancária duplicada")));
            }
            if (failure->statusCode() >= 500) {
                std::rethrow_exception(outcome.error);  // the service failed: not a refusal of the account
            }
            if (const auto refusal = errorBodyOf(outcome.error)) {
                throw UserFacingException(
                    payeeFirstText(*refusal, {"message", "error"}).value_or(QStringLiteral("Erro ao adicionar conta")));
            }
            // What remains is a failure below 500 without a readable body, for example a 404 with
            // a plain page: there is nothing to tell the user, so it is logged and becomes none.
            logQuietFailure("addContaToUsuario", outcome);
            co_return std::nullopt;
        }
        co_return payeeDataAnswer(outcome, {200, 201});
    }

    // A marker or a removal of an account or a key: the answer's data on 200,
    // none (logged) for anything else.
    static QCoro::Task<std::optional<QJsonObject>> quietChange(HttpClient client, const char *method, QString path,
                                                               qint64 id, const char *member) {
        // The id is passed only for this test, because the callers have already put it in the
        // path. With id 0 the path ending in "/0" is built but not sent.
        if (id <= 0) {
            co_return std::nullopt;
        }
        const Outcome outcome = co_await send(client, Sales::buildRequest(QLatin1String(method), path));
        if (auto data = payeeDataAnswer(outcome, {200})) {
            co_return data;
        }
        logQuietFailure(member, outcome);
        co_return std::nullopt;
    }

    // --- PIX keys ---

    static QCoro::Task<std::optional<UsuarioPagamentoPixAdicionado>> addPix(HttpClient client, qint64 usuarioId,
                                                                           ChavePixInput chave) {
        // A blank key is turned away here, before chavePixParaEnvio, whose typed-text fallback
        // would otherwise send an empty key.
        if (usuarioId < 1 || chave.chavePix.trimmed().isEmpty()) {
            co_return std::nullopt;
        }
        const Outcome outcome = co_await sendPixChave(
            client,
            Sales::buildRequest(QStringLiteral("POST"), payeePath(usuarioId, QStringLiteral("/pix")),
                                orderedJsonBody(chavePixBody(chave))),
            kPixAddFailed);
        // The answer is read twice because "pix_id" stands beside "data", not inside it, and
        // payeeDataAnswer returns only the inner object.
        const auto body = objectAnswer(outcome, {200, 201});
        const auto usuario = payeeDataAnswer(outcome, {200, 201});
        if (!body || !usuario) {
            co_return std::nullopt;
        }
        UsuarioPagamentoPixAdicionado result{.pixId = std::nullopt, .usuario = *usuario};
        const QJsonValue pixId = body->value(QLatin1String("pix_id"));
        // A missing, null or text "pix_id" leaves pixId empty, and the payee is returned all the
        // same; callers must not count on the id after a successful save.
        if (pixId.isDouble()) {
            result.pixId = jsonInteger(pixId);
        }
        co_return result;
    }

    static QCoro::Task<std::optional<QJsonObject>> updatePix(HttpClient client, qint64 pixId, ChavePixInput chave) {
        if (pixId < 1 || chave.chavePix.trimmed().isEmpty()) {
            co_return std::nullopt;
        }
        const Outcome outcome = co_await sendPixChave(
            client,
            Sales::buildRequest(QStringLiteral("PATCH"), payeePartPath("pix", pixId),
                                orderedJsonBody(chavePixBody(chave))),
            kPixUpdateFailed);
        // Refusals have already been thrown by sendPixChave, so none here means an answer other
        // than 200 or one without "data", not a rejected key.
        co_return payeeDataAnswer(outcome, {200});
    }

    // --- documents and photo ---

    static QCoro::Task<std::optional<QJsonObject>> uploadDocumento(HttpClient client, qint64 usuarioId,
                                                                   QByteArray bytes, QString fileName,
                                                                   QString contentType) {
        if (usuarioId <= 0 || bytes.isEmpty()) {
            co_return std::nullopt;
        }
        // The type is read before the form is built, so an unreadable one fails without uploading
        // anything. The test above comes first: with no bytes the result is none, even if the type
        // is unreadable too.
        const std::optional<QByteArray> mediaType = readMediaType(contentType);
        if (!mediaType) {
            throw StateError(QStringLiteral("Tipo de arquivo inválido: ") + contentType);
        }
        MultipartForm form;
        // The kind is fixed: each file uploaded through this coroutine is registered as
        // "identidade", whatever its name or media type.
        form.addField(QStringLiteral("tipo"), QStringLiteral("identidade"));
        form.addFile(QStringLiteral("file"), fileName, bytes, *mediaType);
        // The form is moved into the request and must not be used afterwards. The limits are wider
        // than those of the photo upload, 90 and 60 seconds against 60 and 30.
        const Outcome outcome = co_await send(
            client, Sales::buildRequest(QStringLiteral("POST"), payeePath(usuarioId, QStringLiteral("/documentos")),
                                        HttpBody::multipart(std::move(form)), payeeTimeouts(90s, 60s)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return payeeSuccessData(outcome);
    }

    static QCoro::Task<bool> deleteDocumento(HttpClient client, qint64 documentoId) {
        if (documentoId <= 0) {
            co_return false;
        }
        const Outcome outcome =
            co_await send(client, Sales::buildRequest(QStringLiteral("DELETE"), payeePartPath("documentos", documentoId)));
        // Errors are thrown, so false means an id below 1 or an answer that is neither an error
        // nor a success.
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return outcome.isSuccess();
    }

    static QCoro::Task<std::optional<QByteArray>> documentoBytes(HttpClient client, qint64 documentoId) {
        if (documentoId <= 0) {
            co_return std::nullopt;
        }
        // The empty braces fill the body's place so that the receive limit reaches the options
        // parameter; a GET sends no body.
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"),
                                                  payeePartPath("documentos", documentoId, QStringLiteral("/conteudo")),
                                                  {}, receiveWithin(60s));
        // Has to be set before the request is moved into send. It asks for the raw content, which
        // bytesAnswer then reads.
        request.responseType = ResponseType::Bytes;
        const Outcome outcome = co_await send(client, std::move(request));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        auto bytes = bytesAnswer(outcome);
        // An empty file counts as no file, so a caller that gets a value can rely on at least one
        // byte.
        if (!bytes || bytes->isEmpty()) {
            co_return std::nullopt;
        }
        co_return bytes;
    }

    static QCoro::Task<bool> uploadFoto(HttpClient client, qint64 usuarioId, QByteArray bytes, QString fileName) {
        if (usuarioId <= 0 || bytes.isEmpty()) {
            co_return false;
        }
        MultipartForm form;
        // The file is declared as JPEG whatever its name says, so the caller must supply JPEG
        // data; uploadDocumento, in contrast, takes the type from its caller.
        form.addFile(QStringLiteral("file"), fileName, bytes, QByteArrayLiteral("image/jpeg"));
        const Outcome outcome = co_await send(
            client, Sales::buildRequest(QStringLiteral("POST"), payeePath(usuarioId, QStringLiteral("/foto")),
                                        HttpBody::multipart(std::move(form)), payeeTimeouts(60s, 30s)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return outcome.isSuccess();
    }

    static QCoro::Task<bool> deleteFoto(HttpClient client, qint64 usuarioId) {
        if (usuarioId <= 0) {
            co_return false;
        }
        // The photo has no id of its own: it is addressed through its payee, unlike documents,
        // which have their own path.
        const Outcome outcome = co_await send(
            client, Sales::buildRequest(QStringLiteral("DELETE"), payeePath(usuarioId, QStringLiteral("/foto"))));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return outcome.isSuccess();
    }

    // A phone goes as its digits.
    static QString phoneDigits(const QString &phone) {
        QString digits;
        for (const QChar c : phone) {
            // Compares with ASCII '0' to '9' on purpose: QChar::isDigit would also accept the
            // digits of other scripts. A country code is kept, so "+55 (11) 2345-6789" becomes
            // "551123456789".
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits.append(c);
            }
        }
        return digits;
    }
};

// --- the save refusals ---

void SalesLocalDataSource::throwUsuarioPagamentoSaveError(const ApiFailure &failure) {
    // Each path through this function ends in a throw. The tests run from the most specific
    // refusal to the general one at the end, so a new case belongs before that last throw.
    const int status = failure.statusCode();
    const QJsonValue data = failure.response ? failure.response->data : QJsonValue();
    // A body that is no object, such as a proxy's error page, has no fields to read, so the
    // failure's own message is used, or the fallback when that is blank.
    if (!data.isObject()) {
        const QString message = failure.message.trimmed();
        throw UserFacingException(message.isEmpty() ? kPayeeSaveFailed : message);
    }
    const QJsonObject body = data.toObject();
    const QString error = payeeText(body, "error");
    // Both conditions are needed: a 409 with another error code goes on to the general refusal and
    // shows the service's message.
    if (status == 409 && error == QLatin1String("documento_duplicado")) {
        throw UsuarioPagamentoDocumentoCheck::fromApiMap(body).toException();
    }
    if (status == 400) {
        if (error == QLatin1String("cpf_invalido") || error == QLatin1String("cnpj_invalido") ||
            error == QLatin1String("cpf_cnpj_invalido")) {
            throw UserFacingException(payeeFirstText(body, {"message"}).value_or(QStringLiteral("Documento inválido.")));
        }
        // This has its own type so that a caller can tell an expired challenge, which a new
        // attempt may solve, from a document that has to be corrected.
        if (error == QLatin1String("desafio_invalido")) {
            throw UsuarioPagamentoDesafioInvalidoException(payeeFirstText(body, {"message"}).value_or(
                QStringLiteral("Desafio expirado ou inválido. Tente salvar novamente.")));
        }
    }
    // A 428 whose body lacks the challenge id or code cannot be answered by the user, so it falls
    // through to the general refusal.
    if (status == 428) {
        if (auto challenge = parseSuspectDuplicateResponse(body)) {
            throw *challenge;
        }
    }
    throw UserFacingException(payeeFirstText(body, {"message", "error"}).value_or(kPayeeSaveFailed));
}

std::optional<UsuarioPagamentoSuspectDuplicateException> SalesLocalDataSource::parseSuspectDuplicateResponse(
    const QJsonObject &body) {
    const QString challengeId = payeeText(body, "challenge_id");
    const QString challengeCode = payeeText(body, "challenge_code");
    // Both parts are required: the code is what the user is shown and types back, and the id ties
    // that answer to the challenge when create sends the two.
    if (challengeId.isEmpty() || challengeCode.isEmpty()) {
        return std::nullopt;
    }
    return UsuarioPagamentoSuspectDuplicateException(
        payeeFirstText(body, {"message"})
            .value_or(QStringLiteral("Identificamos dados semelhantes. Digite o número exibido para continuar.")),
        challengeId, challengeCode, jsonObjects(body.value(QLatin1String("matches"))));
}

std::optional<QString> SalesLocalDataSource::digitsOnlyForUsuarioPagamento(const QString &text) {
    // The result is whatever normalizeCpfOrCnpj keeps, with empty turned into none. What none
    // means is left to the caller: create omits the field, update sends null.
    const QString stored = normalizeCpfOrCnpj(text);
    if (stored.isEmpty()) {
        return std::nullopt;
    }
    return stored;
}

// --- members ---

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::getUsuarioPagamento(qint64 id) {
    // The members are no coroutines themselves: client() is called at once and the resulting
    // handle is passed by value, so the running task does not use this data source again.
    return PayeeCalls::read(client(), id);
}

QCoro::Task<UsuariosPagamentoListResult> SalesLocalDataSource::listUsuariosPagamentoComTotais(
    UsuariosPagamentoQuery query) {
    return PayeeCalls::list(client(), std::move(query));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listUsuariosPagamento(UsuariosPagamentoQuery query) {
    return PayeeCalls::listRows(client(), std::move(query));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createUsuarioPagamento(UsuarioPagamentoDados dados,
                                                                                     UsuarioPagamentoDesafio desafio) {
    return PayeeCalls::create(client(), std::move(dados), std::move(desafio));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createUsuarioPagamento(UsuarioPagamentoDados dados) {
    // A first attempt has no challenge to answer: the default-constructed value leaves both
    // challenge fields out of the body.
    UsuarioPagamentoDesafio none;
    return PayeeCalls::create(client(), std::move(dados), std::move(none));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateUsuarioPagamento(qint64 id,
                                                                                     UsuarioPagamentoDados dados) {
    return PayeeCalls::update(client(), id, std::move(dados));
}

QCoro::Task<bool> SalesLocalDataSource::deleteUsuarioPagamento(qint64 id) { return PayeeCalls::remove(client(), id); }

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::saveUsuarioPagamentoEndereco(qint64 id,
                                                                                           QJsonObject endereco) {
    return PayeeCalls::saveEndereco(client(), id, std::move(endereco));
}

QCoro::Task<UsuarioPagamentoDocumentoCheck> SalesLocalDataSource::verificarDocumentoUsuarioPagamento(
    QString document, std::optional<qint64> ignorarId) {
    return PayeeCalls::verificarDocumento(client(), std::move(document), ignorarId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::addContaToUsuario(qint64 usuarioId,
                                                                                ContaBancariaInput conta) {
    return PayeeCalls::addConta(client(), usuarioId, std::move(conta));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::setContaPrincipal(qint64 contaId) {
    // contaId is passed twice on purpose, once inside the path and once for quietChange to test
    // before sending.
    return PayeeCalls::quietChange(client(), "PATCH", payeePartPath("contas", contaId, QStringLiteral("/principal")),
                                   contaId, "setContaPrincipal");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::deleteContaFromUsuario(qint64 contaId) {
    return PayeeCalls::quietChange(client(), "DELETE", payeePartPath("contas", contaId), contaId,
                                   "deleteContaFromUsuario");
}

QCoro::Task<std::optional<UsuarioPagamentoPixAdicionado>> SalesLocalDataSource::addPixToUsuario(qint64 usuarioId,
                                                                                                ChavePixInput chave) {
    return PayeeCalls::addPix(client(), usuarioId, std::move(chave));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updatePixOnUsuario(qint64 pixId, ChavePixInput chave) {
    return PayeeCalls::updatePix(client(), pixId, std::move(chave));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::setPixPrincipal(qint64 pixId) {
    // The same marker as for accounts, under the "pix" kind. Failures are logged under the member
    // name given here and come back as none, so no exception reports a refused change.
    return PayeeCalls::quietChange(client(), "PATCH", payeePartPath("pix", pixId, QStringLiteral("/principal")), pixId,
                                   "setPixPrincipal");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::deletePixFromUsuario(qint64 pixId) {
    return PayeeCalls::quietChange(client(), "DELETE", payeePartPath("pix", pixId), pixId, "deletePixFromUsuario");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadUsuarioPagamentoDocumento(qint64 usuarioId,
                                                                                              QByteArray bytes,
                                                                                              QString fileName,
                                                                                              QString contentType) {
    return PayeeCalls::uploadDocumento(client(), usuarioId, std::move(bytes), std::move(fileName),
                                       std::move(contentType));
}

QCoro::Task<bool> SalesLocalDataSource::deleteUsuarioPagamentoDocumento(qint64 documentoId) {
    return PayeeCalls::deleteDocumento(client(), documentoId);
}

QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchUsuarioPagamentoDocumentoBytes(qint64 documentoId) {
    // None stands for an id below 1 or empty content; a failed download throws instead.
    return PayeeCalls::documentoBytes(client(), documentoId);
}

QCoro::Task<bool> SalesLocalDataSource::uploadUsuarioPagamentoFoto(qint64 usuarioId, QByteArray bytes,
                                                                   QString fileName) {
    // False without an exception can mean that nothing was sent: an id below 1 or empty bytes end
    // the upload before the request.
    return PayeeCalls::uploadFoto(client(), usuarioId, std::move(bytes), std::move(fileName));
}

QCoro::Task<bool> SalesLocalDataSource::deleteUsuarioPagamentoFoto(qint64 usuarioId) {
    return PayeeCalls::deleteFoto(client(), usuarioId);
}

}  // namespace qv
