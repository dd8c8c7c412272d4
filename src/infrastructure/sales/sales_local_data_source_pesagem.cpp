// Truck weighing tickets and the register of drivers on the service.
#include "infrastructure/sales/sales_local_data_source_pesagem.h"

#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

namespace qv {

namespace {

using namespace std::chrono_literals;
using namespace service_answers;
using Sales = SalesLocalDataSource;

// Every ticket route hangs off this base: the bare path creates, `/aberto` reads the operator's
// open ticket, and ticketPath adds the id, so ticket 42 becomes `/api/pesagem/tickets/42`, which
// the step routes extend further.
const QString kTicketsPath = QStringLiteral("/api/pesagem/tickets");
const QString kMotoristasPath = QStringLiteral("/api/pesagem/motoristas");

// Applied by the change and the deactivation of a driver only; listing and registering log their
// failures quietly instead.
const MessageRule kMotoristaMessageRule{.fields = {"message", "error"}};

QString ticketPath(qint64 ticketId) { return kTicketsPath + QStringLiteral("/%1").arg(ticketId); }

// Reads pass `{}` as the body. Callers give 15s for reads and media and 20s for the other writes.
HttpRequest pesagemRequest(const char *method, const QString &path, HttpBody body,
                           std::chrono::milliseconds timeout) {
    return Sales::buildRequest(QLatin1String(method), path, std::move(body), receiveWithin(timeout));
}

// A ticket answer of an accepted status, read into the ticket record; none
// (logged) for any failure, another status or a body that is no ticket. A 404
// of the open-ticket read means that there is none, which is no failure.
QCoro::Task<std::optional<PesagemTicketOperacional>> sendTicketRequest(HttpClient client, const char *member,
                                                                       HttpRequest request, QList<int> statuses,
                                                                       bool notFoundIsNone = false) {
    // The client and the request are taken by value because the coroutine frame must own them
    // across this suspension. `member` is copied as a bare pointer, so callers have to pass a
    // string literal.
    const Outcome outcome = co_await send(client, std::move(request));
    if (const auto body = objectAnswer(outcome, statuses)) {
        // An accepted status is not enough: a 200 whose object does not parse as a ticket falls
        // through to the log and ends as none.
        if (auto ticket = PesagemTicketOperacional::fromJson(*body)) {
            co_return ticket;
        }
    }
    // Only the log entry depends on this test. The caller gets the same `nullopt` for "no open
    // ticket" as for a failed read and cannot tell them apart by the result.
    if (!(notFoundIsNone && failureStatusOf(outcome.error) == 404)) {
        logQuietFailure(member, outcome);
    }
    co_return std::nullopt;
}

// The plates, names and the given ids of a ticket's header.
void putCabecalhoTexts(OrderedJsonFields &body, const Sales::PesagemTicketCabecalho &cabecalho) {
    // These four are appended whatever they hold, empty texts included, and without trimming.
    body.append({QStringLiteral("placa_veiculo"), cabecalho.placaVeiculo});
    body.append({QStringLiteral("placa_carreta"), cabecalho.placaCarreta});
    body.append({QStringLiteral("motorista_nome"), cabecalho.motoristaNome});
    body.append({QStringLiteral("transportadora_nome"), cabecalho.transportadoraNome});
}

// An id that is not set leaves its key out of the body altogether; no null is sent for it.
void putCabecalhoIds(OrderedJsonFields &body, const Sales::PesagemTicketCabecalho &cabecalho) {
    if (cabecalho.clienteId) {
        body.append({QStringLiteral("cliente_id"), *cabecalho.clienteId});
    }
    if (cabecalho.motoristaId) {
        body.append({QStringLiteral("motorista_id"), *cabecalho.motoristaId});
    }
}

// The driver of a driver answer: its `motorista` field, else the answer itself.
std::optional<MotoristaItem> motoristaAnswer(const QJsonObject &answer) {
    // Accepts both `{"motorista": {...}}` and a bare driver object. A `motorista` that is present
    // but no object, such as a text, gives none and does not fall back to the outer answer.
    const QJsonValue nested = answer.value(QLatin1String("motorista"));
    const QJsonValue driver = jsonIsPresent(nested) ? nested : QJsonValue(answer);
    if (!driver.isObject()) {
        return std::nullopt;
    }
    return MotoristaItem::fromJson(driver.toObject());
}

// The limit goes to the service as given, with no range check here.
QCoro::Task<QList<MotoristaItem>> readMotoristas(HttpClient client, int limit) {
    HttpRequest request = pesagemRequest("GET", kMotoristasPath, {}, 15s);
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    const Outcome outcome = co_await send(client, std::move(request));
    QList<MotoristaItem> drivers;
    // The object itself is not used here, only the fact that there is one under a 200; the rows
    // are then read from the outcome.
    if (!objectAnswer(outcome, {200})) {
        logQuietFailure("fetchMotoristas", outcome);
        co_return drivers;
    }
    for (const QJsonObject &row : objectsUnder(outcome, "items")) {
        MotoristaItem driver = MotoristaItem::fromJson(row);
        // Rows without a positive id or without a name are dropped, so the list can be shorter
        // than what the service returned: of three rows, one with id 0, two remain.
        if (driver.id > 0 && !driver.nome.isEmpty()) {
            drivers.append(std::move(driver));
        }
    }
    co_return drivers;
}

// The name is sent even when trimming leaves it empty. The other fields are trimmed before the
// emptiness test, so a cpf of only spaces is left out, and a plate " abc1d23 " goes as "ABC1D23".
QCoro::Task<std::optional<MotoristaItem>> registerMotorista(HttpClient client, Sales::MotoristaCadastro cadastro) {
    OrderedJsonFields body{{QStringLiteral("nome"), cadastro.nome.trimmed()}};
    auto putFilled = [&body](const QString &key, const QString &value) {
        if (!value.isEmpty()) {
            body.append({key, value});
        }
    };
    putFilled(QStringLiteral("cpf"), cadastro.cpf.trimmed());
    putFilled(QStringLiteral("telefone"), cadastro.telefone.trimmed());
    putFilled(QStringLiteral("placa_veiculo_padrao"), cadastro.placaVeiculoPadrao.trimmed().toUpper());
    const Outcome outcome =
        co_await send(client, pesagemRequest("POST", kMotoristasPath, orderedJsonBody(body), 20s));
    // A 200 or 201 without a readable driver is logged and returned as none, although the service
    // may have stored the driver.
    if (const auto answer = objectAnswer(outcome, {200, 201})) {
        if (auto driver = motoristaAnswer(*answer)) {
            co_return driver;
        }
    }
    logQuietFailure("createMotorista", outcome);
    co_return std::nullopt;
}

// Unlike registering, this sends all four keys every time, so a field the user emptied travels as
// an empty string instead of being silently left out.
QCoro::Task<std::optional<MotoristaItem>> changeMotorista(HttpClient client, qint64 id,
                                                          Sales::MotoristaCadastro cadastro) {
    const OrderedJsonFields body{
        {QStringLiteral("nome"), cadastro.nome.trimmed()},
        {QStringLiteral("cpf"), cadastro.cpf.trimmed()},
        {QStringLiteral("telefone"), cadastro.telefone.trimmed()},
        {QStringLiteral("placa_veiculo_padrao"), cadastro.placaVeiculoPadrao.trimmed().toUpper()},
    };
    const Outcome outcome = co_await send(
        client, pesagemRequest("PATCH", kMotoristasPath + QStringLiteral("/%1").arg(id), orderedJsonBody(body), 20s));
    // Must see the error before the answer is read. Nothing on this path is logged, so a `nullopt`
    // from here leaves no trace, unlike one from registerMotorista.
    applyMessageRule(outcome.error, kMotoristaMessageRule);
    if (const auto answer = objectAnswer(outcome, {200})) {
        co_return motoristaAnswer(*answer);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> deactivateMotorista(HttpClient client, qint64 id) {
    // No timeout is passed here, so the default of buildRequest applies, not the 15s or 20s of the
    // other requests.
    HttpRequest request = Sales::buildRequest(QStringLiteral("DELETE"), kMotoristasPath + QStringLiteral("/%1").arg(id));
    const Outcome outcome = co_await send(client, std::move(request));
    applyMessageRule(outcome.error, kMotoristaMessageRule);
    // The status alone decides and the body is not looked at. Only 200 counts, so a 204 gives
    // false.
    co_return outcome.response && outcome.response->statusCode == 200;
}

// Both capture members build their request here, so they send the same thing and differ only in
// how they read the answer. It runs before the coroutine starts, which is why a reference is
// enough.
HttpRequest capturaRequest(const Sales::PesagemCaptura &captura) {
    const OrderedJsonFields body{
        {QStringLiteral("operador_id"), captura.operadorId},
        {QStringLiteral("peso_atual"), captura.pesoAtual},
        {QStringLiteral("tipo_camera"), captura.tipoCamera},
    };
    HttpRequest request =
        pesagemRequest("POST", ticketPath(captura.ticketId) + QStringLiteral("/pesagem"), orderedJsonBody(body), 20s);
    // The key comes from the caller and is not made here, so a retry is recognisable as the same
    // weighing only if it carries the same key again.
    putIdempotencyKey(request, captura.idempotencyKey);
    return request;
}

// Only the service's own refusal of the weighing (a 4xx status other than a
// timeout) says that nothing was stored; a server error, a gateway's or no
// answer at all leaves it unknown.
bool statusMeansRefusal(int status) { return status >= 400 && status < 500 && status != 408; }

// Sorts a capture into accepted with its ticket, refused, or unknown, where sendTicketRequest
// would fold the last two into none.
QCoro::Task<Sales::PesagemCapturaDesfecho> sendCaptura(HttpClient client, HttpRequest request) {
    using Tipo = Sales::PesagemCapturaDesfecho::Tipo;
    const Outcome outcome = co_await send(client, std::move(request));
    Sales::PesagemCapturaDesfecho desfecho;
    if (const auto body = objectAnswer(outcome, {200, 201})) {
        desfecho.status = outcome.status();
        if (auto ticket = PesagemTicketOperacional::fromJson(*body)) {
            desfecho.tipo = Tipo::Aceita;
            desfecho.ticket = std::move(ticket);
            co_return desfecho;
        }
    }
    logQuietFailure("capturarPesagemTicket", outcome);
    // The response's own status comes first; without a response, the status held by the error is
    // used.
    const int status = outcome.response ? outcome.response->statusCode : failureStatusOf(outcome.error);
    desfecho.status = status;
    // A 409 becomes Recusada, while a 408 or a 503 becomes SemResposta. So does a 200 whose body
    // is no ticket: the weighing may well be stored, so it must not be reported as refused.
    const bool refused = statusMeansRefusal(status);
    desfecho.tipo = refused ? Tipo::Recusada : Tipo::SemResposta;
    co_return desfecho;
}

QCoro::Task<bool> sendMidia(HttpClient client, Sales::PesagemMidia midia) {
    OrderedJsonFields body{
        {QStringLiteral("operador_id"), midia.operadorId},
        {QStringLiteral("etapa_operacao"), midia.etapaOperacao},
    };
    // Added here and not at the end because the body keeps the order in which its fields are
    // appended.
    if (midia.pesagemId) {
        body.append({QStringLiteral("pesagem_id"), *midia.pesagemId});
    }
    body.append({QStringLiteral("tipo_camera"), midia.tipoCamera});
    const Outcome outcome = co_await send(
        client, pesagemRequest("POST", ticketPath(midia.ticketId) + QStringLiteral("/midia"), orderedJsonBody(body),
                               15s));
    // The status alone tells whether it was recorded; the answer's body is not read.
    const bool recorded =
        outcome.response && (outcome.response->statusCode == 200 || outcome.response->statusCode == 201);
    if (!recorded) {
        logQuietFailure("registrarMidiaPesagemTicket", outcome);
    }
    co_return recorded;
}

}  // namespace

// Like the other members below, this is no coroutine itself: it builds the request at once and
// returns the helper's task. The coroutine frame holds a client value and not `this`.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::createPesagemTicket(
    PesagemTicketCabecalho cabecalho, qint64 operadorId) {
    OrderedJsonFields body{{QStringLiteral("operador_id"), operadorId}};
    putCabecalhoIds(body, cabecalho);
    putCabecalhoTexts(body, cabecalho);
    return sendTicketRequest(client(), "createPesagemTicket",
                             pesagemRequest("POST", kTicketsPath, orderedJsonBody(body), 20s), {200, 201});
}

QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::fetchOpenPesagemTicket(
    qint64 operadorId) {
    HttpRequest request = pesagemRequest("GET", kTicketsPath + QStringLiteral("/aberto"), {}, 15s);
    request.addQuery(QStringLiteral("operador_id"), QString::number(operadorId));
    // The final `true` keeps a 404 out of the log, since an operator without an open ticket is an
    // ordinary case.
    return sendTicketRequest(client(), "fetchOpenPesagemTicket", std::move(request), {200}, true);
}

// A 404 is logged here, because a ticket asked for by its id is expected to exist.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::fetchPesagemTicket(qint64 ticketId) {
    return sendTicketRequest(client(), "fetchPesagemTicket", pesagemRequest("GET", ticketPath(ticketId), {}, 15s),
                             {200});
}

QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::updatePesagemTicket(
    PesagemTicketCabecalho cabecalho, qint64 ticketId) {
    // No operator id goes with a header update, unlike the creation and the later steps.
    OrderedJsonFields body;
    putCabecalhoTexts(body, cabecalho);
    putCabecalhoIds(body, cabecalho);
    return sendTicketRequest(client(), "updatePesagemTicket",
                             pesagemRequest("PUT", ticketPath(ticketId), orderedJsonBody(body), 20s), {200});
}

// None covers both a refusal and an unknown result; a caller that must tell them apart needs
// capturarPesagemTicketComDesfecho.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::capturarPesagemTicket(
    PesagemCaptura captura) {
    return sendTicketRequest(client(), "capturarPesagemTicket", capturaRequest(captura), {200, 201});
}

QCoro::Task<SalesLocalDataSource::PesagemCapturaDesfecho> SalesLocalDataSource::capturarPesagemTicketComDesfecho(
    PesagemCaptura captura) {
    return sendCaptura(client(), capturaRequest(captura));
}

QCoro::Task<bool> SalesLocalDataSource::registrarMidiaPesagemTicket(PesagemMidia midia) {
    return sendMidia(client(), std::move(midia));
}

// The weighing, the material and its description are left out when not set. The deduction and the
// price per kilo always go, a zero included.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::confirmarDescargaPesagemTicket(
    PesagemDescarga descarga) {
    OrderedJsonFields body{{QStringLiteral("operador_id"), descarga.operadorId}};
    if (descarga.pesagemId) {
        body.append({QStringLiteral("pesagem_id"), *descarga.pesagemId});
    }
    if (descarga.materialId) {
        body.append({QStringLiteral("material_id"), *descarga.materialId});
    }
    body.append({QStringLiteral("classificacao"), descarga.classificacao});
    if (descarga.descricaoMaterial) {
        body.append({QStringLiteral("descricao_material"), *descarga.descricaoMaterial});
    }
    body.append({QStringLiteral("peso_desconto"), descarga.pesoDesconto});
    body.append({QStringLiteral("valor_kg"), descarga.valorKg});
    body.append({QStringLiteral("observacoes"), descarga.observacoes});
    body.append({QStringLiteral("tipo_camera"), descarga.tipoCamera});
    return sendTicketRequest(
        client(), "confirmarDescargaPesagemTicket",
        pesagemRequest("POST", ticketPath(descarga.ticketId) + QStringLiteral("/descarga"), orderedJsonBody(body), 20s),
        {200, 201});
}

// Only 200 is accepted for closing; a 201 would be logged and give none. The same holds for
// cancelling.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::finalizarPesagemTicket(qint64 operadorId,
                                                                                                 qint64 ticketId) {
    const OrderedJsonFields body{{QStringLiteral("operador_id"), operadorId}};
    return sendTicketRequest(
        client(), "finalizarPesagemTicket",
        pesagemRequest("POST", ticketPath(ticketId) + QStringLiteral("/finalizar"), orderedJsonBody(body), 20s), {200});
}

QCoro::Task<std::optional<PesagemTicketOperacional>> SalesLocalDataSource::cancelarPesagemTicket(
    std::optional<QString> motivo, qint64 operadorId, qint64 ticketId) {
    OrderedJsonFields body{{QStringLiteral("operador_id"), operadorId}};
    // A reason that is set but empty is still sent; only an unset one drops the key.
    if (motivo) {
        body.append({QStringLiteral("motivo"), *motivo});
    }
    return sendTicketRequest(
        client(), "cancelarPesagemTicket",
        pesagemRequest("POST", ticketPath(ticketId) + QStringLiteral("/cancelar"), orderedJsonBody(body), 20s), {200});
}

// An empty list stands for a failed read as well as for no drivers; only the log tells which.
QCoro::Task<QList<MotoristaItem>> SalesLocalDataSource::fetchMotoristas(int limit) {
    return readMotoristas(client(), limit);
}

QCoro::Task<std::optional<MotoristaItem>> SalesLocalDataSource::createMotorista(MotoristaCadastro cadastro) {
    return registerMotorista(client(), std::move(cadastro));
}

QCoro::Task<std::optional<MotoristaItem>> SalesLocalDataSource::updateMotorista(qint64 id, MotoristaCadastro cadastro) {
    return changeMotorista(client(), id, std::move(cadastro));
}

QCoro::Task<bool> SalesLocalDataSource::softDeleteMotorista(qint64 id) { return deactivateMotorista(client(), id); }

}  // namespace qv
