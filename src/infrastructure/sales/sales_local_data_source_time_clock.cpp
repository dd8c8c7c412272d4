// The time-clock endpoints of the service client. The members are thin: the
// work runs in coroutines of this file that hold the client handle by value.
#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source_service_calls.h"

#include <QJsonArray>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_calls;

// Sends time-clock reads, imports and corrections to the service and turns each answer into maps,
// configurations, a warning text or a success flag. Members build the request while the object is
// at hand, then pass it with a copied client handle to a coroutine that waits and judges the
// answer. Corrections of a record use bodies with a fixed field order and have the audit user
// merged in before sending; the other posts send plain JSON. The helpers differ in how strict they
// are about status and shape, so the choice of helper decides what counts as a failure. Failures
// are logged and answered as empty, none, false or a failed result.
const QString kPontoRegistrosPath = QStringLiteral("/api/ponto/registros");

// A local date-time as the time clock's queries and bodies write it:
// 2026-03-05 07:04:09 (the year unpadded, every other part two digits).
QString pontoDataHora(const QDateTime &value) {
    // The text carries no time zone, so the value is first converted to the machine's local time:
    // 10:04:09 UTC is written as 07:04:09 on a machine three hours behind UTC. Milliseconds are
    // dropped.
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Pads to two places with zeros in base ten: 7 becomes "07" and 12 stays "12".
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()) +
           QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second());
}

// The suffix brings its own slash: id 15 with "/status" gives "/api/ponto/registros/15/status".
QString pontoRegistroPath(qint64 id, const char *suffix) {
    return kPontoRegistrosPath + QLatin1Char('/') + QString::number(id) + QLatin1String(suffix);
}

HttpRequest pontoGet(const QString &path) { return Sales::buildRequest(QStringLiteral("GET"), path); }

// The body is a QJsonObject and is therefore written with sorted keys; requests that need a given
// order go through orderedRequest instead.
HttpRequest pontoPost(const QString &path, const QJsonObject &body) {
    return Sales::buildRequest(QStringLiteral("POST"), path, HttpBody::json(body));
}

// Lets callers leave a blank field out of the body instead of sending an empty text: " falta "
// gives "falta", while none, "" and "  " give none.
std::optional<QString> pontoTrimmedText(const std::optional<QString> &value) {
    const QString text = value.value_or(QString()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The "items" objects of a status-200 answer; empty (logged) otherwise.
QCoro::Task<QList<QJsonObject>> pontoItems(HttpClient client, HttpRequest request, const char *member) {
    // The member name is a bare pointer used after this wait, so it has to outlive the coroutine;
    // callers pass string literals, which do.
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    // A call without a response has nothing to read, so an undefined value stands in for it and
    // fails the array test below.
    const QJsonValue items =
        outcome.response ? outcome.response->data.toObject().value(QLatin1String("items")) : QJsonValue();
    // Another status than 200 is refused even if the body holds a list. An empty "items" list
    // passes and returns the same empty list as a failure, just without the log line.
    if (!outcome.answered(200) || !items.isArray()) {
        logQuietFailure(member, outcome);
        co_return QList<QJsonObject>{};
    }
    co_return jsonObjects(items);
}

// How a member reads the object of its answer.
enum class PontoLeitura {
    itemOuObjeto,  // any 2xx object: its "item", else the whole object
    somenteItem,   // any 2xx object with an "item" object: that item
    objeto200,     // status 200 with an object: the object
    objeto2xx,     // any 2xx object: the object
};

// One coroutine serves members that judge the same kind of answer differently. In each case the
// body must be an object; an accepted answer returns from within the switch, and whatever falls
// out of it is logged and becomes none.
QCoro::Task<std::optional<QJsonObject>> pontoObject(HttpClient client, HttpRequest request, PontoLeitura leitura,
                                                    const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (outcome.response && outcome.response->data.isObject()) {
        const QJsonObject answer = outcome.response->data.toObject();
        switch (leitura) {
        case PontoLeitura::itemOuObjeto:
            // This way of reading cannot fail once an object has arrived, because the whole object
            // is the substitute for a missing "item".
            co_return itemOrObject(answer);
        case PontoLeitura::somenteItem:
            if (auto item = objectField(answer, "item")) {
                co_return item;
            }
            // Leaves the switch for the shared failure path, so an accepted write whose answer
            // lacks an "item" object still gives none and a log line.
            break;
        case PontoLeitura::objeto200:
            // A 201 with a perfectly readable object is refused here, while objeto2xx below would
            // return it.
            if (outcome.answered(200)) {
                co_return answer;
            }
            break;
        case PontoLeitura::objeto2xx:
            co_return answer;
        }
    }
    logQuietFailure(member, outcome);
    co_return std::nullopt;
}

// The "item" object of a status-200 answer; none (logged) otherwise.
QCoro::Task<std::optional<QJsonObject>> pontoConfigItem(HttpClient client, HttpRequest request, const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    // This test has to come first: it ensures there is a response before the next line
    // dereferences it. Unlike somenteItem, a success status other than 200 is not enough.
    if (outcome.answered(200)) {
        if (auto item = objectField(outcome.response->data, "item")) {
            co_return item;
        }
    }
    logQuietFailure(member, outcome);
    co_return std::nullopt;
}

// Success rests on having a response alone. The body is not looked at, so a delete answered
// without content counts as done.
QCoro::Task<bool> pontoWrite(HttpClient client, HttpRequest request, const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (!outcome.response) {
        logQuietFailure(member, outcome);
    }
    co_return outcome.response.has_value();
}

QCoro::Task<QList<QJsonObject>> readPontoRegistros(HttpClient client, QString dataInicio, QString dataFim, int limit,
                                                   std::optional<qint64> codigoFuncionario) {
    HttpRequest request = pontoGet(kPontoRegistrosPath);
    // The limit is always sent, whereas each filter is added when it has a value. An empty date is
    // left out, so the service never receives a blank bound.
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    if (codigoFuncionario) {
        request.addQuery(QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario));
    }
    // The dates arrive as ready text and are passed on untouched, unlike the summary request,
    // which formats date-times itself.
    if (!dataInicio.isEmpty()) {
        request.addQuery(QStringLiteral("data_inicio"), dataInicio);
    }
    if (!dataFim.isEmpty()) {
        request.addQuery(QStringLiteral("data_fim"), dataFim);
    }
    co_return co_await pontoItems(std::move(client), std::move(request), "fetchPontoRegistros");
}

QCoro::Task<Sales::PontoImportUpload> uploadPontoRegistros(HttpClient client, QList<QJsonObject> registros) {
    // Nothing to import means no request, and the default result is returned.
    if (registros.isEmpty()) {
        co_return Sales::PontoImportUpload{};
    }
    // The records travel in a single request in the order given, so the upload is not split
    // however long the list is.
    QJsonArray list;
    for (const QJsonObject &registro : registros) {
        list.append(registro);
    }
    const QJsonObject body{{QStringLiteral("registros"), list}};
    const ServiceCallOutcome outcome = co_await callService(std::move(client), pontoPost(kPontoRegistrosPath, body));
    // An accepted answer that is not an object is reported as failed too, since it holds no count
    // to read.
    if (!outcome.response || !outcome.response->data.isObject()) {
        logQuietFailure("importPontoRegistros", outcome);
        co_return Sales::PontoImportUpload{.inseridos = 0, .failed = true};
    }
    // The count is read through its text form, so 12 and "12" both give 12. If it does not read,
    // the result is 0 inserted with failed false: the upload was answered and just the number is
    // unknown.
    bool ok = false;
    const int inseridos =
        jsonTextForm(outcome.response->data.toObject().value(QLatin1String("inseridos"))).trimmed().toInt(&ok);
    co_return Sales::PontoImportUpload{.inseridos = ok ? inseridos : 0, .failed = false};
}

// The inserted count alone, 0 for a failed upload (the automatic import reads it so).
QCoro::Task<int> uploadPontoRegistrosCount(HttpClient client, QList<QJsonObject> registros) {
    const Sales::PontoImportUpload upload = co_await uploadPontoRegistros(std::move(client), std::move(registros));
    co_return upload.inseridos;
}

// None has two meanings: the service sees no inconsistency, or the question could not be answered.
// Only the second leaves a log line, and the caller cannot tell them apart.
QCoro::Task<std::optional<QString>> askConsistencia(HttpClient client, qint64 registroId) {
    const ServiceCallOutcome outcome = co_await callService(
        std::move(client), Sales::buildRequest(QStringLiteral("POST"), pontoRegistroPath(registroId, "/consistencia")));
    if (!outcome.answered(200) || !outcome.response->data.isObject()) {
        logQuietFailure("consultarConsistenciaInvalidacao", outcome);
        co_return std::nullopt;
    }
    const QJsonObject answer = outcome.response->data.toObject();
    // Compares with the JSON value true itself, so a text "true", a 1 or a missing field counts as
    // no inconsistency.
    if (answer.value(QLatin1String("inconsistente")) != QJsonValue(true)) {
        co_return std::nullopt;
    }
    const QString aviso = Sales::stringValue(answer.value(QLatin1String("aviso")));
    // A returned text is the signal to warn, so it must not be empty: when the service reports an
    // inconsistency without an aviso, this sentence is used.
    co_return aviso.isEmpty() ? QStringLiteral("Esta operação deixará o dia inconsistente.") : aviso;
}

// None means the configuration could not be read, logged by pontoConfigItem; no default
// configuration is made up in its place.
QCoro::Task<std::optional<PontoJornadaConfig>> readJornada(HttpClient client) {
    const auto item = co_await pontoConfigItem(std::move(client), pontoGet(QStringLiteral("/api/ponto/jornada")),
                                               "fetchPontoJornada");
    if (!item) {
        co_return std::nullopt;
    }
    co_return PontoJornadaConfig::fromJson(*item);
}

// The employee code goes in the query, and the answer must carry the schedule under "item" with
// status 200, or the result is none.
QCoro::Task<std::optional<PontoEscalaConfig>> readEscala(HttpClient client, qint64 codigoFuncionario) {
    HttpRequest request = pontoGet(QStringLiteral("/api/ponto/escala"));
    request.addQuery(QStringLiteral("codigo_funcionario"), QString::number(codigoFuncionario));
    const auto item = co_await pontoConfigItem(std::move(client), std::move(request), "fetchPontoEscala");
    if (!item) {
        co_return std::nullopt;
    }
    co_return PontoEscalaConfig::fromJson(*item);
}

}  // namespace

// Empty date texts and a missing employee code simply widen the search; limit is passed on without
// a range check.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchPontoRegistros(QString dataInicio, QString dataFim,
                                                                          int limit,
                                                                          std::optional<qint64> codigoFuncionario) {
    return readPontoRegistros(client(), std::move(dataInicio), std::move(dataFim), limit, codigoFuncionario);
}

// For callers content with a number; importPontoRegistrosResult runs the same upload and also
// tells whether it failed.
QCoro::Task<int> SalesLocalDataSource::importPontoRegistros(QList<QJsonObject> registros) {
    return uploadPontoRegistrosCount(client(), std::move(registros));
}

QCoro::Task<SalesLocalDataSource::PontoImportUpload> SalesLocalDataSource::importPontoRegistrosResult(
    QList<QJsonObject> registros) {
    return uploadPontoRegistros(client(), std::move(registros));
}

// Resolves the audit user and formats the time during the call itself, before anything is awaited,
// so the request reflects the state at the moment the user acted.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::registrarPontoManual(qint64 codigoFuncionario,
                                                                                   QDateTime dataHora, QString motivo) {
    // The fields are written in the order they are added, so an optional one must be appended at
    // its proper place.
    OrderedJsonFields body{
        {QStringLiteral("codigo_funcionario"), codigoFuncionario},
        {QStringLiteral("data_hora"), pontoDataHora(dataHora)},
    };
    if (const auto reason = pontoTrimmedText(motivo)) {
        body.append({QStringLiteral("motivo"), *reason});
    }
    // The audit data is gathered in a map of its own because aplicarAuditoriaUsuario fills a
    // QJsonObject, while the body is an ordered list; withAuditUser then joins the two.
    QJsonObject audit;
    aplicarAuditoriaUsuario(audit);
    return pontoObject(client(),
                       orderedRequest(QStringLiteral("POST"), kPontoRegistrosPath + QStringLiteral("/manual"),
                                      withAuditUser(body, audit)),
                       PontoLeitura::itemOuObjeto, "registrarPontoManual");
}

// The body grows with the change. A status of "INVALIDADO" with a motivo of " erro " and no
// categoria or confirmation gives status, motivo "erro" and origem_invalidacao, followed by the
// audit merge.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::alterarStatusPontoRegistro(PontoStatusChange change) {
    OrderedJsonFields body{{QStringLiteral("status"), change.status}};
    // The categoria is sent whenever it is set, even as an empty text; the motivo below is trimmed
    // and a blank one is left out.
    if (change.categoria) {
        body.append({QStringLiteral("categoria"), *change.categoria});
    }
    if (const auto reason = pontoTrimmedText(change.motivo)) {
        body.append({QStringLiteral("motivo"), *reason});
    }
    // The origin belongs to an invalidation, so for any other status it is withheld even if the
    // caller filled it in.
    if (change.status == QLatin1String("INVALIDADO")) {
        body.append({QStringLiteral("origem_invalidacao"), change.origemInvalidacao});
    }
    // The key is sent as true or not at all; false is never written.
    if (change.confirmarInconsistencia) {
        body.append({QStringLiteral("confirmar_inconsistencia"), true});
    }
    QJsonObject audit;
    aplicarAuditoriaUsuario(audit);
    return pontoObject(client(),
                       orderedRequest(QStringLiteral("PATCH"), pontoRegistroPath(change.registroId, "/status"),
                                      withAuditUser(body, audit)),
                       PontoLeitura::itemOuObjeto, "alterarStatusPontoRegistro");
}

// Asks about a record without sending a new status; the returned text is a warning for the user,
// not an error.
QCoro::Task<std::optional<QString>> SalesLocalDataSource::consultarConsistenciaInvalidacao(qint64 registroId) {
    return askConsistencia(client(), registroId);
}

// Without an observacao the ordered body starts out empty and whatever the audit merge adds is its
// content. The record is identified by the path alone.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::confirmarInvalidacaoPontoRegistro(
    qint64 registroId, std::optional<QString> observacao) {
    OrderedJsonFields body;
    if (const auto note = pontoTrimmedText(observacao)) {
        body.append({QStringLiteral("observacao"), *note});
    }
    QJsonObject audit;
    aplicarAuditoriaUsuario(audit);
    return pontoObject(client(),
                       orderedRequest(QStringLiteral("PATCH"), pontoRegistroPath(registroId, "/confirmar"),
                                      withAuditUser(body, audit)),
                       PontoLeitura::itemOuObjeto, "confirmarInvalidacaoPontoRegistro");
}

// Returns the complete answer object, with no unwrapping of an "item", and accepts success
// statuses other than 200.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchPontoRegistroHistorico(qint64 registroId) {
    return pontoObject(client(), pontoGet(pontoRegistroPath(registroId, "/historico")), PontoLeitura::objeto2xx,
                       "fetchPontoRegistroHistorico");
}

// Both bounds are required and written as local times without a zone. Without an employee code the
// filter is left out. The answer must have status 200 exactly, which makes this stricter than the
// history read.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchResumoInvalidacoesPonto(
    std::optional<qint64> codigoFuncionario, QDateTime inicio, QDateTime fim) {
    HttpRequest request = pontoGet(kPontoRegistrosPath + QStringLiteral("/resumo-invalidacoes"));
    if (codigoFuncionario) {
        request.addQuery(QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario));
    }
    request.addQuery(QStringLiteral("data_inicio"), pontoDataHora(inicio));
    request.addQuery(QStringLiteral("data_fim"), pontoDataHora(fim));
    return pontoObject(client(), std::move(request), PontoLeitura::objeto200, "fetchResumoInvalidacoesPonto");
}

QCoro::Task<std::optional<PontoJornadaConfig>> SalesLocalDataSource::fetchPontoJornada() {
    return readJornada(client());
}

// The map is sent as it is, without filling in or checking fields, and true says that the service
// accepted it, not what it stored.
QCoro::Task<bool> SalesLocalDataSource::savePontoJornada(QJsonObject jornada) {
    return pontoWrite(client(), pontoPost(QStringLiteral("/api/ponto/jornada"), jornada), "savePontoJornada");
}

QCoro::Task<std::optional<PontoEscalaConfig>> SalesLocalDataSource::fetchPontoEscala(qint64 codigoFuncionario) {
    return readEscala(client(), codigoFuncionario);
}

// The path holds no employee code, so the map itself has to say whose schedule it is.
QCoro::Task<bool> SalesLocalDataSource::savePontoEscala(QJsonObject escala) {
    return pontoWrite(client(), pontoPost(QStringLiteral("/api/ponto/escala"), escala), "savePontoEscala");
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchPontoDispositivos() {
    return pontoItems(client(), pontoGet(QStringLiteral("/api/ponto/dispositivos")), "fetchPontoDispositivos");
}

// Returns the device as the service reports it back. None therefore also covers an accepted
// request whose answer had no "item", so it does not prove that nothing was saved.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::upsertPontoDispositivo(QJsonObject dispositivo) {
    return pontoObject(client(), pontoPost(QStringLiteral("/api/ponto/dispositivos"), dispositivo),
                       PontoLeitura::somenteItem, "upsertPontoDispositivo");
}

// Device 4 is deleted through "/api/ponto/dispositivos/4"; the success answer needs no body.
QCoro::Task<bool> SalesLocalDataSource::deletePontoDispositivo(qint64 dispositivoId) {
    return pontoWrite(client(),
                      buildRequest(QStringLiteral("DELETE"),
                                   QStringLiteral("/api/ponto/dispositivos/") + QString::number(dispositivoId)),
                      "deletePontoDispositivo");
}

// With no employee code the query has no filter. An empty result may also be a logged failure.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchPontoVinculos(std::optional<qint64> codigoFuncionario) {
    HttpRequest request = pontoGet(QStringLiteral("/api/ponto/vinculos"));
    if (codigoFuncionario) {
        request.addQuery(QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario));
    }
    return pontoItems(client(), std::move(request), "fetchPontoVinculos");
}

// Follows the same rule as the device upsert: the caller gets the "item" of the answer, never the
// map it sent.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::upsertPontoVinculo(QJsonObject vinculo) {
    return pontoObject(client(), pontoPost(QStringLiteral("/api/ponto/vinculos"), vinculo), PontoLeitura::somenteItem,
                       "upsertPontoVinculo");
}

}  // namespace qv
