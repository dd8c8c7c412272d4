// Load movements on the service: drafts, load exits, their pictures and terms,
// and the phone upload sessions.
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"

#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"

#include <QMimeDatabase>

namespace qv {

namespace {

using namespace std::chrono_literals;
using namespace service_answers;
using Sales = SalesLocalDataSource;

// Root of the paths built below; drafts hang under "/rascunho/", while a registered exit is
// addressed by its number directly after the root, so a change here moves every request of these
// members.
const QString kSaidasCargaPath = QStringLiteral("/api/balanceiro/saidas-carga");

// The draft group's path: the group as one encoded segment.
QString rascunhoPath(const QString &group) {
    // The group is encoded but neither trimmed nor checked here. A blank one would leave an empty
    // segment, as in ".../rascunho//termo", which is why the picture and term coroutines trim and
    // test the group before calling this.
    return kSaidasCargaPath + QStringLiteral("/rascunho/") + encodePathSegment(group);
}

// The number is written in plain digits without group separators: id 1234567 gives
// "/api/balanceiro/saidas-carga/1234567".
QString saidaCargaPath(qint64 id) { return kSaidasCargaPath + QStringLiteral("/%1").arg(id); }

// The token is encoded as given. Of the two callers, cancelUploadSessao trims it first and
// readUploadSessao passes it on unchanged.
QString uploadSessaoPath(const QString &token) {
    return kSaidasCargaPath + QStringLiteral("/upload-sessao/") + encodePathSegment(token);
}

// The defaults give a request with an empty body and no options of its own; cancelUploadSessao is
// the caller that passes options. The body is taken by value and moved on, so it is spent after
// the call.
HttpRequest saidasRequest(const char *method, const QString &path, HttpBody body = {},
                          const std::optional<RequestOptions> &options = std::nullopt) {
    return Sales::buildRequest(QLatin1String(method), path, std::move(body), options);
}

// A file part carries the type its name's extension gives (".pdf" is
// "application/pdf"); an unknown extension gives application/octet-stream.
QByteArray saidasFileType(const QString &fileName) {
    // MatchExtension goes by the name alone, so the file need not exist on disk and the bytes to
    // be sent are not examined. A picture named "photo.pdf" is therefore sent as
    // "application/pdf".
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

// The rules of the members that show the service's words.
const MessageRule kSaidasMessageThenErrorPassedOn{.fields = {"message", "error"}};
// For the two multipart uploads. It names "message" alone, so an answer that carries just an
// "error" text is not matched by its field list, unlike with the rule above.
const MessageRule kSaidasMessagePassedOn{.fields = {"message"}};
// For removeWithDevice, which answers a bool: with both flags off, a failure without a "message"
// is left to the status check there, which turns it into false.
const MessageRule kSaidasMessageElseFalse{
    .fields = {"message"}, .passOnHttpFailure = false, .passOnOtherErrors = false};
// For opening an upload session: the same two fields as the writes of caller-built bodies, but
// with both flags off, so that a failure without words can end as an empty optional.
const MessageRule kSaidasMessageThenErrorElseNull{
    .fields = {"message", "error"}, .passOnHttpFailure = false, .passOnOtherErrors = false};

// The failure branch logs and then falls through, so objectsUnder receives failed outcomes as well
// and must go on accepting them. The member name passed in serves the log line and has no effect
// on the result.
QList<QJsonObject> saidasQuietList(const char *member, const Outcome &outcome) {
    if (!objectAnswer(outcome, {200})) {
        logQuietFailure(member, outcome);
    }
    return objectsUnder(outcome, "items");
}

// An empty optional covers both a failed request and an answer that objectAnswer does not accept;
// the caller cannot tell them apart, and the difference is left to the log.
std::optional<QJsonObject> saidasQuietObject(const char *member, const Outcome &outcome) {
    auto object = objectAnswer(outcome, {200});
    if (!object) {
        logQuietFailure(member, outcome);
    }
    return object;
}

// The status alone decides and the body is not read. The response is tested first because a
// request that got no answer has none to look into. Exactly 200 counts: a 204 would be logged and
// reported as false.
bool saidasQuietDone(const char *member, const Outcome &outcome) {
    const bool done = outcome.response && outcome.response->statusCode == 200;
    if (!done) {
        logQuietFailure(member, outcome);
    }
    return done;
}

// The rule is applied before the answer is judged, so an error with words to show is handled
// before it could become a plain empty optional. Nothing is logged on this path, in contrast to
// the quiet helpers above.
std::optional<QJsonObject> saidasMessageObject(const Outcome &outcome, const QList<int> &statuses,
                                               const MessageRule &rule) {
    applyMessageRule(outcome.error, rule);
    return objectAnswer(outcome, statuses);
}

// One request is made and no further page is asked for, so the list relies on the limit of 200
// sent with it. Drafts are asked for by adding the parameter; when they are not wanted it is left
// out instead of being sent as "0".
QCoro::Task<QList<QJsonObject>> readSaidas(HttpClient client, bool includeRascunho,
                                           std::optional<QString> operacaoGrupoId) {
    HttpRequest request = saidasRequest("GET", kSaidasCargaPath);
    request.addQuery(QStringLiteral("limit"), QStringLiteral("200"));
    if (includeRascunho) {
        request.addQuery(QStringLiteral("include_rascunho"), QStringLiteral("1"));
    }
    // A missing group and a blank one end up the same: both become an empty string here, and the
    // list is then not narrowed to a group.
    const QString group = operacaoGrupoId.value_or(QString()).trimmed();
    if (!group.isEmpty()) {
        request.addQuery(QStringLiteral("operacao_grupo_id"), group);
    }
    const Outcome outcome = co_await send(client, std::move(request));
    co_return saidasQuietList("listSaidasCarga", outcome);
}

QCoro::Task<QList<QJsonObject>> readRascunhos(HttpClient client, QString dispositivoId) {
    HttpRequest request = saidasRequest("GET", kSaidasCargaPath + QStringLiteral("/rascunhos"));
    // A blank device sends no filter at all, so the request is not tied to one device.
    const QString device = dispositivoId.trimmed();
    if (!device.isEmpty()) {
        request.addQuery(QStringLiteral("dispositivo_id"), device);
    }
    const Outcome outcome = co_await send(client, std::move(request));
    co_return saidasQuietList("listSaidasCargaRascunhos", outcome);
}

// A write of a body the caller built.
QCoro::Task<std::optional<QJsonObject>> writeBody(HttpClient client, const char *method, QString path,
                                                  QJsonObject body, QList<int> statuses) {
    // The body goes out as the caller built it, with no field added or checked here. The accepted
    // statuses come from each member: the ones that create something also take 201, the others
    // take 200 alone.
    const Outcome outcome = co_await send(client, saidasRequest(method, path, HttpBody::json(body)));
    co_return saidasMessageObject(outcome, statuses, kSaidasMessageThenErrorPassedOn);
}

// The DELETE of a draft or a load exit, with the device's identity when given.
QCoro::Task<bool> removeWithDevice(HttpClient client, QString path, std::optional<QString> dispositivoId) {
    // The device is trimmed once and the same value goes into both the JSON body and the query, so
    // the two cannot differ. Missing or blank, it leaves the DELETE with neither.
    const QString device = dispositivoId.value_or(QString()).trimmed();
    HttpBody body;
    if (!device.isEmpty()) {
        body = orderedJsonBody({{QStringLiteral("dispositivo_id"), device}});
    }
    HttpRequest request = saidasRequest("DELETE", path, std::move(body));
    if (!device.isEmpty()) {
        request.addQuery(QStringLiteral("dispositivo_id"), device);
    }
    const Outcome outcome = co_await send(client, std::move(request));
    // The rule must see the error before the return below, which reduces the outcome to a bool and
    // would lose the service's words.
    applyMessageRule(outcome.error, kSaidasMessageElseFalse);
    co_return outcome.response && outcome.response->statusCode == 200;
}

QCoro::Task<bool> cancelSaida(HttpClient client, qint64 id, QString usuarioLogin) {
    // The ordered fields keep usuario_login ahead of motivo; a QJsonObject sorts its keys and
    // would put motivo first. The reason is a fixed text of the request, not something the caller
    // can choose.
    const OrderedJsonFields body{
        {QStringLiteral("usuario_login"), usuarioLogin},
        {QStringLiteral("motivo"), QStringLiteral("Cancelado pelo usuario")},
    };
    const Outcome outcome = co_await send(
        client, saidasRequest("POST", saidaCargaPath(id) + QStringLiteral("/cancelar"), orderedJsonBody(body)));
    co_return saidasQuietDone("cancelarSaidaCarga", outcome);
}

QCoro::Task<QList<QJsonObject>> readImagens(HttpClient client, qint64 id) {
    const Outcome outcome = co_await send(client, saidasRequest("GET", saidaCargaPath(id) + QStringLiteral("/imagens")));
    co_return saidasQuietList("listSaidaCargaImagens", outcome);
}

// Both parameters are qint64 and the picture comes first, so swapped arguments would compile
// unnoticed. With imageId 7 and id 42 the path ends in "/42/imagens/7".
QCoro::Task<bool> removeImagem(HttpClient client, qint64 imageId, qint64 id) {
    const Outcome outcome = co_await send(
        client, saidasRequest("DELETE", saidaCargaPath(id) + QStringLiteral("/imagens/%1").arg(imageId)));
    co_return saidasQuietDone("deleteSaidaCargaImagem", outcome);
}

QCoro::Task<QList<QJsonObject>> readImagensOperacao(HttpClient client, QString group) {
    const QString trimmed = group.trimmed();
    // A blank group is answered with an empty list at once: nothing is sent and nothing is logged.
    if (trimmed.isEmpty()) {
        co_return QList<QJsonObject>{};
    }
    const Outcome outcome =
        co_await send(client, saidasRequest("GET", rascunhoPath(trimmed) + QStringLiteral("/imagens-operacao")));
    co_return saidasQuietList("listSaidaCargaImagensOperacao", outcome);
}

QCoro::Task<std::optional<QJsonObject>> uploadImagemOperacao(HttpClient client, QByteArray bytes, QString fileName,
                                                             QString group) {
    const QString trimmed = group.trimmed();
    // Without a group there is no draft to attach the picture to, so the call ends before the form
    // is built and no message is shown.
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    MultipartForm form;
    // The file name serves twice: it is the name sent with the part and the source of its content
    // type, so a name without a known extension changes how the picture is labelled.
    form.addFile(QStringLiteral("file"), fileName, bytes, saidasFileType(fileName));
    const Outcome outcome = co_await send(client, saidasRequest("POST", rascunhoPath(trimmed) +
                                                                            QStringLiteral("/imagens-operacao"),
                                                                HttpBody::multipart(form)));
    co_return saidasMessageObject(outcome, {200, 201}, kSaidasMessagePassedOn);
}

QCoro::Task<bool> removeImagemOperacao(HttpClient client, qint64 imageId, QString group) {
    const QString trimmed = group.trimmed();
    // Picture numbers start at 1 here; zero, a negative number or a blank group gives false
    // without a request.
    if (trimmed.isEmpty() || imageId < 1) {
        co_return false;
    }
    // The number is filled into the suffix before it is joined to the path. Calling arg on the
    // whole path could take a percent sequence of the encoded group for a place marker.
    const Outcome outcome = co_await send(
        client,
        saidasRequest("DELETE", rascunhoPath(trimmed) + QStringLiteral("/imagens-operacao/%1").arg(imageId)));
    co_return saidasQuietDone("deleteSaidaCargaImagemOperacao", outcome);
}

QCoro::Task<std::optional<QJsonObject>> openUploadSessao(HttpClient client, QList<QJsonObject> materiais,
                                                         std::optional<qint64> saidaCargaId) {
    // The lines keep the caller's order. An empty list still sends "materiais" as an empty array,
    // whereas saida_carga_id appears only when a value was given, and a given 0 is sent as 0.
    QJsonArray lines;
    for (const QJsonObject &line : materiais) {
        lines.append(line);
    }
    OrderedJsonFields body{{QStringLiteral("materiais"), lines}};
    if (saidaCargaId) {
        body.append({QStringLiteral("saida_carga_id"), *saidaCargaId});
    }
    const Outcome outcome = co_await send(
        client, saidasRequest("POST", kSaidasCargaPath + QStringLiteral("/upload-sessao"), orderedJsonBody(body)));
    co_return saidasMessageObject(outcome, {200, 201}, kSaidasMessageThenErrorElseNull);
}

QCoro::Task<std::optional<QJsonObject>> readUploadSessao(HttpClient client, QString token) {
    const Outcome outcome = co_await send(client, saidasRequest("GET", uploadSessaoPath(token)));
    co_return saidasQuietObject("fetchSaidaCargaUploadSessao", outcome);
}

QCoro::Task<bool> cancelUploadSessao(HttpClient client, QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) {
        co_return false;
    }
    // The POST has no body, since the token in the path says which session to cancel. The
    // 15-second receive limit belongs to this request alone; the others here pass no options.
    const Outcome outcome =
        co_await send(client, saidasRequest("POST", uploadSessaoPath(trimmed) + QStringLiteral("/cancelar"), {},
                                            receiveWithin(15s)));
    co_return saidasQuietDone("cancelarSaidaCargaUploadSessao", outcome);
}

QCoro::Task<std::optional<QJsonObject>> readTermo(HttpClient client, QString group) {
    const QString trimmed = group.trimmed();
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    const Outcome outcome = co_await send(client, saidasRequest("GET", rascunhoPath(trimmed) + QStringLiteral("/termo")));
    co_return saidasQuietObject("fetchSaidaCargaTermo", outcome);
}

QCoro::Task<std::optional<QByteArray>> readTermoPdf(HttpClient client, QString group) {
    const QString trimmed = group.trimmed();
    // A blank group and a failed request both give an empty optional, but only the failed request
    // leaves a log line.
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    HttpRequest request = saidasRequest("GET", rascunhoPath(trimmed) + QStringLiteral("/termo/content"));
    // This has to be set before the request is sent and moved away: the answer is a PDF and is
    // read as raw bytes, not as JSON like the other answers here.
    request.responseType = ResponseType::Bytes;
    const Outcome outcome = co_await send(client, std::move(request));
    auto bytes = bytesAnswer(outcome);
    if (!bytes) {
        logQuietFailure("fetchSaidaCargaTermoPdf", outcome);
    }
    co_return bytes;
}

QCoro::Task<std::optional<QJsonObject>> uploadTermo(HttpClient client, Sales::SaidaCargaTermoUpload upload) {
    const QString group = upload.operacaoGrupoId.trimmed();
    // Both the group and the file are required. The group is kept trimmed because the path below
    // is built from it; the bytes are tested for emptiness only, not for being a PDF.
    if (group.isEmpty() || upload.bytes.isEmpty()) {
        co_return std::nullopt;
    }
    MultipartForm form;
    form.addFile(QStringLiteral("file"), upload.fileName, upload.bytes, saidasFileType(upload.fileName));
    // Blank values are left out of the form instead of being sent empty: "  " adds no field and "
    // ab " adds "ab". The lambda holds the form by reference, so it must be used before the form
    // is turned into the body below.
    auto addFilled = [&form](const QString &name, const QString &value) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty()) {
            form.addField(name, trimmed);
        }
    };
    // Both hashes are the caller's and are not compared with the bytes here, so a caller that
    // changes the file must also supply matching values.
    addFilled(QStringLiteral("hash_sha256_pdf"), upload.hashSha256Pdf);
    addFilled(QStringLiteral("hash_evidencia"), upload.hashEvidencia);
    addFilled(QStringLiteral("codigo_operacao"), upload.codigoOperacao);
    const Outcome outcome = co_await send(
        client, saidasRequest("POST", rascunhoPath(group) + QStringLiteral("/termo"), HttpBody::multipart(form)));
    co_return saidasMessageObject(outcome, {200, 201}, kSaidasMessagePassedOn);
}

}  // namespace

// This member and those below are not coroutines: they hand the client and the arguments by value
// to one that keeps its own copies. Changing those parameters to references could leave them
// dangling once the member has returned and the request is still waiting.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listSaidasCarga(bool includeRascunho,
                                                                      std::optional<QString> operacaoGrupoId) {
    return readSaidas(client(), includeRascunho, std::move(operacaoGrupoId));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listSaidasCargaRascunhos(QString dispositivoId) {
    return readRascunhos(client(), std::move(dispositivoId));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createSaidaCargaRascunho(QJsonObject body) {
    return writeBody(client(), "POST", kSaidasCargaPath + QStringLiteral("/rascunho"), std::move(body), {200, 201});
}

// The group goes into the path as given, without the blank check of the picture and term members,
// so the caller must supply a filled one. The same holds for adding an item, finishing and
// discarding a draft.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateSaidaCargaRascunho(QString operacaoGrupoId,
                                                                                       QJsonObject body) {
    return writeBody(client(), "PATCH", rascunhoPath(operacaoGrupoId), std::move(body), {200});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::addSaidaCargaRascunhoItem(QString operacaoGrupoId,
                                                                                        QJsonObject body) {
    return writeBody(client(), "POST", rascunhoPath(operacaoGrupoId) + QStringLiteral("/itens"), std::move(body),
                     {200, 201});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::finalizarSaidaCargaRascunho(QString operacaoGrupoId,
                                                                                          QJsonObject body) {
    return writeBody(client(), "POST", rascunhoPath(operacaoGrupoId) + QStringLiteral("/finalizar"),
                     std::move(body), {200});
}

// The device comes before the group, and a QString converts to the optional, so swapped strings
// may compile unnoticed and would put the device into the path.
QCoro::Task<bool> SalesLocalDataSource::descartarSaidaCargaRascunho(std::optional<QString> dispositivoId,
                                                                   QString operacaoGrupoId) {
    return removeWithDevice(client(), rascunhoPath(operacaoGrupoId), std::move(dispositivoId));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateSaidaCargaItem(QJsonObject body, qint64 id) {
    return writeBody(client(), "PATCH", saidaCargaPath(id), std::move(body), {200});
}

// Shares its path with updateSaidaCargaItem, the HTTP method telling them apart, and its handling
// of the device and of the service's message with the discarding of a draft. cancelarSaidaCarga
// differs: it posts to "/cancelar" and fails quietly.
QCoro::Task<bool> SalesLocalDataSource::deleteSaidaCargaItem(std::optional<QString> dispositivoId, qint64 id) {
    return removeWithDevice(client(), saidaCargaPath(id), std::move(dispositivoId));
}

QCoro::Task<bool> SalesLocalDataSource::cancelarSaidaCarga(qint64 id, QString usuarioLogin) {
    return cancelSaida(client(), id, std::move(usuarioLogin));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listSaidaCargaImagens(qint64 id) {
    return readImagens(client(), id);
}

QCoro::Task<bool> SalesLocalDataSource::deleteSaidaCargaImagem(qint64 imageId, qint64 id) {
    return removeImagem(client(), imageId, id);
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listSaidaCargaImagensOperacao(QString operacaoGrupoId) {
    return readImagensOperacao(client(), std::move(operacaoGrupoId));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadSaidaCargaImagemOperacao(
    QByteArray bytes, QString fileName, QString operacaoGrupoId) {
    return uploadImagemOperacao(client(), std::move(bytes), std::move(fileName), std::move(operacaoGrupoId));
}

QCoro::Task<bool> SalesLocalDataSource::deleteSaidaCargaImagemOperacao(qint64 imageId, QString operacaoGrupoId) {
    return removeImagemOperacao(client(), imageId, std::move(operacaoGrupoId));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createSaidaCargaUploadSessao(
    QList<QJsonObject> materiais, std::optional<qint64> saidaCargaId) {
    return openUploadSessao(client(), std::move(materiais), saidaCargaId);
}

// Every call makes one request and returns what it finds; nothing here repeats it, so a caller
// that wants to follow a session has to call again.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchSaidaCargaUploadSessao(QString token) {
    return readUploadSessao(client(), std::move(token));
}

QCoro::Task<bool> SalesLocalDataSource::cancelarSaidaCargaUploadSessao(QString token) {
    return cancelUploadSessao(client(), std::move(token));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchSaidaCargaTermo(QString operacaoGrupoId) {
    return readTermo(client(), std::move(operacaoGrupoId));
}

QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchSaidaCargaTermoPdf(QString operacaoGrupoId) {
    return readTermoPdf(client(), std::move(operacaoGrupoId));
}

// The struct is moved into the coroutine, so the PDF bytes stay alive there while the upload
// waits, whatever the caller does with its own copy.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadSaidaCargaTermo(SaidaCargaTermoUpload upload) {
    return uploadTermo(client(), std::move(upload));
}

}  // namespace qv
