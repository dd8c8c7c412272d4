/*
 * Turns each operation on collections, fuelling, checklists and catalogues into one HTTP request
 * and reduces the answer to plain JSON objects. A method first awaits authValues, then builds its
 * query with authQuery or its ordered body with bodyWithAuth, sends it through m_http, and unpacks
 * the answer with objectUnder, listUnder or its own check. The interceptor added in the
 * constructor sets the headers on the way out, reading the stored session again for each request.
 * Errors travel as exceptions, which userMessageFromError turns into display text.
 */
#include "infrastructure/coletas/coletas_remote_data_source.h"

#include "core/config/service_endpoints.h"
#include "core/errors/state_error.h"
#include "core/http/http_interceptor.h"
#include "core/http/quarvex_http.h"
#include "core/utils/machine_id.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonDocument>
#include <QLocale>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kOperacoesPath = u"/api/coletas/operacoes"_s;
const QString kCodigoCliente = u"codigo_cliente"_s;
const QString kMachineId = u"machine_id"_s;

// The tail brings its own leading slash: id 12 with "/itens/3" gives
// "/api/coletas/operacoes/12/itens/3".
QString operacaoPath(qint64 id, const QString &tail = {}) {
    return kOperacoesPath + u"/"_s + QString::number(id) + tail;
}

// Adds the bearer token and the machine id to every request, and the client
// code to the query of reads and deletions that lack it. A value that cannot
// be read is left out; the request always goes on.
class ColetasAuthInterceptor final : public HttpInterceptor {
public:
    explicit ColetasAuthInterceptor(ColetasRemoteDataSource::MachineIdReader machineId)
        : m_machineId(std::move(machineId)) {}

    QString tag() const override { return u"coletas-auth"_s; }

    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        try {
            // Read at each request and not kept in the interceptor, so a new login or logout takes
            // effect without building another client.
            const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
            if (!token.isEmpty()) {
                request.headers.set(u"Authorization"_s, u"Bearer "_s + token);
            }
            QString machineId;
            // Has its own try block so that a failing id reader costs only the X-Machine-Id
            // header; in the outer one it would also skip the client code below.
            try {
                machineId = co_await m_machineId();
            } catch (...) {
                machineId.clear();
            }
            if (!machineId.isEmpty()) {
                request.headers.set(u"X-Machine-Id"_s, machineId);
            }
            const QString code = AuthPreferences::getCodigoCliente().value_or(QString()).trimmed();
            const QString method = request.method.toUpper();
            if (!code.isEmpty() && (method == u"GET"_s || method == u"DELETE"_s)) {
                // Queries built by authQuery usually hold the code already; the scan keeps it from
                // being sent twice.
                bool present = false;
                for (const auto &pair : request.query) {
                    present = present || pair.first == kCodigoCliente;
                }
                if (!present) {
                    request.query.append({kCodigoCliente, code});
                }
            }
        } catch (...) {
            // What was attached so far goes with the request.
        }
        co_return InterceptorStep::next(std::move(request));
    }

private:
    ColetasRemoteDataSource::MachineIdReader m_machineId;
};

QCoro::Task<QString> machineIdFromResolver() { co_return co_await resolveMachineId(); }

// Sets key to value: in place when the fields hold it already, else at the end.
void putField(OrderedJsonFields &fields, const QString &key, const QJsonValue &value) {
    for (auto &field : fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    fields.append({key, value});
}

// Fails with the same code in three cases: the answer is not an object, the key is missing, or its
// value is of another type.
QJsonObject objectUnder(const HttpResponse &response, const QString &key, const QString &code) {
    if (response.data.isObject()) {
        const QJsonValue value = response.data.toObject().value(key);
        if (value.isObject()) {
            return value.toObject();
        }
    }
    throw StateError(code);
}

// Anything but an array gives an empty list, and elements that are not objects are skipped, so the
// result can be shorter than the array received.
QList<QJsonObject> objectsIn(const QJsonValue &value) {
    QList<QJsonObject> out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

// Unlike objectUnder, this never throws on an unexpected shape: a caller cannot tell such an
// answer from a list that is really empty.
QList<QJsonObject> listUnder(const HttpResponse &response, const QString &key) {
    if (!response.data.isObject()) {
        return {};
    }
    return objectsIn(response.data.toObject().value(key));
}

// The text form of an error answer's message: texts as they are, numbers and
// flags in their JSON form, null or missing as empty.
QString valueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Double:
        return QString::fromUtf8(encodeJsonCompact(value));
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    // A structured message, such as an object of field errors, is shown as its compact JSON.
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(encodeJsonCompact(value));
    }
    return {};
}

}  // namespace

// Passes an empty reader, which the other constructor replaces with machineIdFromResolver.
ColetasRemoteDataSource::ColetasRemoteDataSource() : ColetasRemoteDataSource(MachineIdReader{}) {}

// The parameter has been moved from by the time the body runs, so the interceptor is given a copy
// of the member. authValues and the interceptor thus ask the same kind of reader, each through its
// own copy.
ColetasRemoteDataSource::ColetasRemoteDataSource(MachineIdReader machineId)
    : m_http(QuarvexHttp::buildClient(computeApiBaseUrlFrom())),
      m_machineId(machineId ? std::move(machineId) : MachineIdReader(machineIdFromResolver)) {
    // The factory's only interceptor handles errors, so this one's request
    // handler runs first of all.
    m_http.addInterceptor(std::make_shared<ColetasAuthInterceptor>(m_machineId));
}

// Collects the tenant and computer id for one request. A value that is empty or cannot be read
// stays unset, which makes the helpers below omit its field instead of sending an empty one. A
// failing id reader therefore does not stop the operation.
QCoro::Task<ColetasRemoteDataSource::AuthValues> ColetasRemoteDataSource::authValues() const {
    AuthValues values;
    const std::optional<QString> code = AuthPreferences::getCodigoCliente();
    if (code && !code->isEmpty()) {
        values.codigoCliente = *code;
    }
    QString machineId;
    try {
        machineId = co_await m_machineId();
    } catch (...) {
        machineId.clear();
    }
    if (!machineId.isEmpty()) {
        values.machineId = machineId;
    }
    co_return values;
}

namespace {

// AuthValues is a private type that a free function cannot name, hence the auto parameter here and
// in bodyWithAuth.
QList<QPair<QString, QString>> authQuery(const auto &values) {
    QList<QPair<QString, QString>> query;
    if (values.codigoCliente) {
        query.append({kCodigoCliente, *values.codigoCliente});
    }
    if (values.machineId) {
        query.append({kMachineId, *values.machineId});
    }
    return query;
}

// Takes the fields by value because it adds to them. The session values are put in last and win
// over a field of the same name; otherwise they follow the caller's fields, so {motivo} becomes
// {motivo, codigo_cliente, machine_id}.
HttpBody bodyWithAuth(OrderedJsonFields fields, const auto &values) {
    if (values.codigoCliente) {
        putField(fields, kCodigoCliente, *values.codigoCliente);
    }
    if (values.machineId) {
        putField(fields, kMachineId, *values.machineId);
    }
    return orderedJsonBody(fields);
}

// Shared by addItem and patchItem, which differ only in weightAlways. With no weight given, adding
// leaves the field out, while patching writes an explicit null. The description and the material
// id are left out when unset in both cases.
void addItemFields(OrderedJsonFields &fields, const ColetasItemDados &item, bool weightAlways) {
    fields.append({u"modo"_s, item.modo});
    if (item.descricao) {
        fields.append({u"descricao"_s, *item.descricao});
    }
    if (item.materialId) {
        fields.append({u"material_id"_s, *item.materialId});
    }
    fields.append({u"material_nome"_s, item.materialNome});
    if (item.pesoEstimadoKg) {
        fields.append({u"peso_estimado_kg"_s, *item.pesoEstimadoKg});
    } else if (weightAlways) {
        fields.append({u"peso_estimado_kg"_s, QJsonValue(QJsonValue::Null)});
    }
}

}  // namespace

// As in the other requests here, the arguments are taken by value: the coroutine keeps its own
// copies while it is suspended. The data source itself is not copied and must outlive the task.
QCoro::Task<QList<QJsonObject>> ColetasRemoteDataSource::listOperacoes(int limit, std::optional<QString> status) {
    const AuthValues auth = co_await authValues();
    QList<QPair<QString, QString>> query = authQuery(auth);
    if (status && !status->isEmpty()) {
        query.append({u"status"_s, *status});
    }
    query.append({u"limit"_s, QString::number(limit)});
    const HttpResponse response = co_await m_http.get(kOperacoesPath, query);
    if (!response.data.isObject()) {
        co_return QList<QJsonObject>{};
    }
    const QJsonObject answer = response.data.toObject();
    const QJsonValue items = answer.value(u"items"_s);
    // Only a missing or null "items" leads to the other key. An empty array there is a real
    // answer: {"items": [], "operacoes": [...]} gives an empty list.
    if (items.isUndefined() || items.isNull()) {
        co_return objectsIn(answer.value(u"operacoes"_s));
    }
    co_return objectsIn(items);
}

// Starts a collection as a draft with a fixed record type and checklist note, then adds what the
// caller knows. The client's name is left out when empty; the optional values are sent whenever
// they are set, so a zero latitude still goes out.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::criarOperacao(ColetasOperacaoNova nova,
                                                                std::optional<QString> idempotencyKey) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields{{u"status"_s, u"RASCUNHO"_s}, {u"tipo_registro"_s, u"DETALHADO"_s}};
    if (!nova.clienteNome.isEmpty()) {
        fields.append({u"cliente_nome"_s, nova.clienteNome});
    }
    fields.append({u"observacoes"_s, u"checklist_ok=true"_s});
    if (nova.motoristaNome) {
        fields.append({u"motorista_nome"_s, *nova.motoristaNome});
    }
    if (nova.placa) {
        fields.append({u"placa"_s, *nova.placa});
    }
    if (nova.caminhaoId) {
        fields.append({u"caminhao_id"_s, *nova.caminhaoId});
    }
    if (nova.latitude) {
        fields.append({u"latitude"_s, *nova.latitude});
    }
    if (nova.longitude) {
        fields.append({u"longitude"_s, *nova.longitude});
    }
    // Sent on each creation, as empty text when the computer id is unknown. bodyWithAuth adds the
    // same id as machine_id, but only when it is known.
    fields.append({u"dispositivo_id"_s, auth.machineId.value_or(QString())});
    // Built by hand rather than through m_http.post because this request may need a header of its
    // own.
    HttpRequest request = HttpClient::request(u"POST"_s, kOperacoesPath, bodyWithAuth(fields, auth));
    // A blank key counts as none, and the key is trimmed before it is sent, so stray spaces do not
    // turn a repeated try into a different key.
    if (idempotencyKey && !idempotencyKey->trimmed().isEmpty()) {
        request.headers.set(u"Idempotency-Key"_s, idempotencyKey->trimmed());
    }
    const HttpResponse response = co_await m_http.fetch(std::move(request));
    // Reaching this with no "operacao" object means an answer did arrive, so the StateError is no
    // proof that the service created nothing.
    co_return objectUnder(response, u"operacao"_s, kFalhaCriarColeta);
}

QCoro::Task<QJsonObject> ColetasRemoteDataSource::getOperacao(qint64 id) {
    const AuthValues auth = co_await authValues();
    const HttpResponse response = co_await m_http.get(operacaoPath(id), authQuery(auth));
    // This code stands for an answer without the object; a failure raised by the HTTP client
    // leaves the method earlier, as its own exception.
    co_return objectUnder(response, u"operacao"_s, kColetaNaoEncontrada);
}

// Sends only the values that are set, so an unset one is absent from the body and not null. An
// empty text that is set does go out. With neither set, the body holds just the session values.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::patchOperacao(qint64 id, std::optional<QString> status,
                                                                std::optional<QString> clienteNome) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields;
    if (status) {
        fields.append({u"status"_s, *status});
    }
    if (clienteNome) {
        fields.append({u"cliente_nome"_s, *clienteNome});
    }
    const HttpResponse response = co_await m_http.patch(operacaoPath(id), bodyWithAuth(fields, auth));
    co_return objectUnder(response, u"operacao"_s, kFalhaPatchColeta);
}

QCoro::Task<QJsonObject> ColetasRemoteDataSource::addItem(qint64 operacaoId, ColetasItemDados item) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields;
    // False: a new item without a weight simply lacks the field.
    addItemFields(fields, item, false);
    const HttpResponse response =
        co_await m_http.post(operacaoPath(operacaoId, u"/itens"_s), bodyWithAuth(fields, auth));
    co_return objectUnder(response, u"item"_s, kFalhaItem);
}

QCoro::Task<QJsonObject> ColetasRemoteDataSource::patchItem(qint64 operacaoId, qint64 itemId,
                                                            ColetasItemDados item) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields;
    addItemFields(fields, item, true);
    const HttpResponse response = co_await m_http.patch(
        operacaoPath(operacaoId, u"/itens/"_s + QString::number(itemId)), bodyWithAuth(fields, auth));
    co_return objectUnder(response, u"item"_s, kFalhaPatchItem);
}

// Carries the tenant and computer id both in the body and in the query. The answer's content is
// not looked at: finishing without an exception is the only sign of success.
QCoro::Task<> ColetasRemoteDataSource::deleteItem(qint64 operacaoId, qint64 itemId) {
    const AuthValues auth = co_await authValues();
    HttpRequest request = HttpClient::request(
        u"DELETE"_s, operacaoPath(operacaoId, u"/itens/"_s + QString::number(itemId)), bodyWithAuth({}, auth));
    // Set before sending, so the interceptor finds the client code in place and adds no second
    // one.
    request.query = authQuery(auth);
    co_await m_http.fetch(std::move(request));
}

// Only the path's text is sent; the file is neither opened nor checked here, so a path that no
// longer exists is not noticed.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::addImagem(qint64 operacaoId, QString caminhoArquivo) {
    const AuthValues auth = co_await authValues();
    const OrderedJsonFields fields{{u"caminho_arquivo"_s, caminhoArquivo}, {u"tipo"_s, u"coleta_campo"_s}};
    const HttpResponse response =
        co_await m_http.post(operacaoPath(operacaoId, u"/imagens"_s), bodyWithAuth(fields, auth));
    co_return objectUnder(response, u"imagem"_s, kFalhaImagem);
}

// The reason is sent as given, even when empty. The answer must hold the collection under
// "operacao", as it must for creating, reading and patching one.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::cancelar(qint64 operacaoId, QString motivo) {
    const AuthValues auth = co_await authValues();
    const OrderedJsonFields fields{{u"motivo"_s, motivo}};
    const HttpResponse response =
        co_await m_http.post(operacaoPath(operacaoId, u"/cancelar"_s), bodyWithAuth(fields, auth));
    co_return objectUnder(response, u"operacao"_s, kFalhaCancelar);
}

// Points may be sent without a collection, in which case operacao_id is left out. An answer that
// is not an object still counts as accepted, where most other writes here would throw.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::postGpsBatch(std::optional<qint64> operacaoId, QJsonArray pontos) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields;
    if (operacaoId) {
        fields.append({u"operacao_id"_s, *operacaoId});
    }
    fields.append({u"pontos"_s, pontos});
    const HttpResponse response = co_await m_http.post(u"/api/coletas/gps/batch"_s, bodyWithAuth(fields, auth));
    if (response.data.isObject()) {
        co_return response.data.toObject();
    }
    // Stands in for the answer so that the caller gets an object either way.
    co_return QJsonObject{{u"status"_s, u"ok"_s}};
}

// QString::number ignores the user's locale, so the separator is a point on every computer. 12
// gives "12" and becomes "12.0", while 5.89 stays as it is. Exponent forms, infinities and NaN get
// no suffix, since ".0" after them would not be a number.
QString ColetasRemoteDataSource::formatReal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf"_s) && !text.contains(u"nan"_s)) {
        text += u".0"_s;
    }
    return text;
}

// Builds two segments, each left out when empty, so no separator is left dangling. A price of 5.5,
// vehicle 7, plate " ABC " and the note "tanque cheio" give "valor_litro=5.5; veiculo_id=7;
// placa=ABC | tanque cheio"; the note alone gives just "tanque cheio".
QString ColetasRemoteDataSource::composeAbastecimentoObservacoes(const ColetasAbastecimentoDados &dados) {
    QStringList parts;
    if (dados.valorLitro) {
        parts.append(u"valor_litro="_s + formatReal(*dados.valorLitro));
    }
    if (dados.veiculoId) {
        parts.append(u"veiculo_id="_s + QString::number(*dados.veiculoId));
    }
    if (dados.placa && !dados.placa->trimmed().isEmpty()) {
        parts.append(u"placa="_s + dados.placa->trimmed());
    }
    QStringList segments;
    if (!parts.isEmpty()) {
        segments.append(parts.join(u"; "_s));
    }
    if (dados.observacoes && !dados.observacoes->trimmed().isEmpty()) {
        segments.append(dados.observacoes->trimmed());
    }
    return segments.join(u" | "_s);
}

// The price per litre has no field of its own and travels only inside the composed notes. The
// vehicle and the plate go out twice, in the notes and as fields. The total is sent under the
// shorter key "valor".
QCoro::Task<QJsonObject> ColetasRemoteDataSource::registrarAbastecimento(ColetasAbastecimentoDados dados) {
    const AuthValues auth = co_await authValues();
    const QString observacoes = composeAbastecimentoObservacoes(dados);
    OrderedJsonFields fields;
    if (dados.litros) {
        fields.append({u"litros"_s, *dados.litros});
    }
    if (dados.valorTotal) {
        fields.append({u"valor"_s, *dados.valorTotal});
    }
    if (dados.posto) {
        fields.append({u"posto"_s, *dados.posto});
    }
    if (!observacoes.isEmpty()) {
        fields.append({u"observacoes"_s, observacoes});
    }
    if (dados.veiculoId) {
        fields.append({u"veiculo_id"_s, *dados.veiculoId});
    }
    if (dados.placa) {
        fields.append({u"placa"_s, *dados.placa});
    }
    const HttpResponse response = co_await m_http.post(u"/api/coletas/abastecimentos"_s, bodyWithAuth(fields, auth));
    // The record is not looked for under a key: any object is returned whole, and only another
    // kind of answer fails.
    if (!response.data.isObject()) {
        throw StateError(kFalhaAbastecimento);
    }
    co_return response.data.toObject();
}

// The checklist items are nested unchanged under "itens", and the notes are sent whenever they are
// set, even if empty. As with fuelling, any object counts as success.
QCoro::Task<QJsonObject> ColetasRemoteDataSource::salvarChecklist(QJsonObject itens,
                                                                  std::optional<QString> observacoes) {
    const AuthValues auth = co_await authValues();
    OrderedJsonFields fields{{u"itens"_s, itens}};
    if (observacoes) {
        fields.append({u"observacoes"_s, *observacoes});
    }
    const HttpResponse response = co_await m_http.post(u"/api/coletas/checklist"_s, bodyWithAuth(fields, auth));
    if (!response.data.isObject()) {
        throw StateError(kFalhaChecklist);
    }
    co_return response.data.toObject();
}

QCoro::Task<QList<QJsonObject>> ColetasRemoteDataSource::listMateriaisCatalogo() {
    const AuthValues auth = co_await authValues();
    QList<QPair<QString, QString>> query = authQuery(auth);
    // A fixed limit and a single request: no further page is asked for, so whatever the service
    // leaves out of this answer is not seen.
    query.append({u"limit"_s, u"800"_s});
    const HttpResponse response = co_await m_http.get(u"/api/coletas/materiais"_s, query);
    co_return listUnder(response, u"items"_s);
}

// Uses no limit parameter. An answer without an "items" array gives an empty list and no error.
QCoro::Task<QList<QJsonObject>> ColetasRemoteDataSource::listVeiculosEmpresa() {
    const AuthValues auth = co_await authValues();
    const HttpResponse response = co_await m_http.get(u"/api/coletas/veiculos"_s, authQuery(auth));
    co_return listUnder(response, u"items"_s);
}

QString ColetasRemoteDataSource::userMessageFromError(const std::exception_ptr &error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so it has to be caught before the
    // try block.
    if (!error) {
        return kGenericErrorText;
    }
    try {
        // Rethrowing is how the stored exception's type is found. A StateError from the methods
        // above lands in the catch-all, which keeps its code off the screen.
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.response->data.isObject()) {
            const QJsonObject data = failure.response->data.toObject();
            QJsonValue message = data.value(u"message"_s);
            // "error" is consulted only when "message" is missing or null. With {"message": "",
            // "error": "x"} the text is empty, and the choice falls to the kind of failure below.
            if (message.isUndefined() || message.isNull()) {
                message = data.value(u"error"_s);
            }
            const QString text = valueText(message);
            if (!text.isEmpty()) {
                return text;
            }
        }
        // Comes after the service's own words, so these kinds matter only when no usable text came
        // with the failure. Other kinds get the generic text.
        if (failure.kind == ApiFailureKind::connectionTimeout || failure.kind == ApiFailureKind::connectionError) {
            return kSemConexaoText;
        }
        return kGenericErrorText;
    } catch (...) {
        return kGenericErrorText;
    }
}

}  // namespace qv
