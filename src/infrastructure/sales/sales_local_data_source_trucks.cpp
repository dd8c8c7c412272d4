// The trucks and vehicle lookups of the service client.
//
// The members are thin: the work runs in coroutines of this file that hold the
// client handle by value, so a call in flight never reaches back into a client
// that was destroyed meanwhile.
#include "infrastructure/sales/sales_local_data_source_trucks.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source_service_calls.h"

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_calls;

// The register's paths grow from this one: the list and the creation use it as it stands, a change
// or a deactivation adds the truck's id through caminhaoPath.
const QString kCaminhoesPath = QStringLiteral("/api/balanceiro/caminhoes");
const QString kFipeMarcasPath = QStringLiteral("/api/balanceiro/veiculos/fipe/marcas");
const QString kConsultaPlacaPath = QStringLiteral("/api/balanceiro/veiculos/consulta-placa/");
// Compared with the length of the normalised plate, so separators do not count: "AB-123" has 5
// characters and is refused, "ABC-123" has 6 and is looked up.
constexpr qsizetype kPlacaMinima = 6;

// The truck body, keys in the order the service documents; blank texts stay out.
OrderedJsonFields caminhaoBody(const Sales::CaminhaoInput &c) {
    OrderedJsonFields body;
    auto putText = [&body](const char *key, const QString &value) {
        const QString text = value.trimmed();
        if (!text.isEmpty()) {
            body.append({QLatin1String(key), text});
        }
    };
    // The plate and the owner type skip putText, so both keys stand in the body even when their
    // text is blank.
    body.append({QStringLiteral("placa"), Sales::normalizarPlaca(c.placa)});
    putText("descricao", c.descricao);
    putText("modelo", c.modelo);
    body.append({QStringLiteral("proprietario_tipo"), c.proprietarioTipo.trimmed().toUpper()});
    putText("cliente_nome", c.clienteNome);
    putText("marca", c.marca);
    // For the two numbers "left out" means not set at all: a year or a capacity of 0 that was set
    // is still sent.
    if (c.ano) {
        body.append({QStringLiteral("ano"), *c.ano});
    }
    if (c.capacidadeKg) {
        body.append({QStringLiteral("capacidade_kg"), *c.capacidadeKg});
    }
    putText("tipo_veiculo", c.tipoVeiculo);
    putText("observacoes", c.observacoes);
    return body;
}

// The id is encoded as one path segment, so a slash or a question mark inside it cannot change
// which address is called.
QString caminhaoPath(const QString &id) { return kCaminhoesPath + QLatin1Char('/') + encodePathSegment(id); }

// The service's own words of an error answer ("message", else "error"), thrown
// as a user text; returns when the failure carries none.
void throwTruckServiceWords(const ApiFailure &failure) {
    // Returning is the normal outcome here, for example when no answer arrived or its body is not
    // an object; the caller must then rethrow the failure itself.
    if (!failure.response || !failure.response->data.isObject()) {
        return;
    }
    const QJsonObject body = failure.response->data.toObject();
    // The order of the keys is the order of preference: a "message" that is absent or null lets
    // "error" speak.
    for (const char *key : {"message", "error"}) {
        const QJsonValue words = body.value(QLatin1String(key));
        if (jsonIsPresent(words)) {
            throw UserFacingException(jsonTextForm(words));
        }
    }
}

// A truck write: the service's words on a refusal that carries them, the
// client's failure otherwise.
QCoro::Task<HttpResponse> sendTruckWrite(HttpClient client, HttpRequest request) {
    // Declared outside the try so that the answer outlives it; it is filled whenever the co_return
    // below is reached, since both ways through the handler throw.
    std::optional<HttpResponse> response;
    try {
        response = co_await client.fetch(std::move(request));
    } catch (const ApiFailure &failure) {
        // Throws when the answer has words for the user. The bare throw after it then passes on
        // the very ApiFailure that was caught, with its type and answer intact.
        throwTruckServiceWords(failure);
        throw;
    }
    co_return std::move(*response);
}

// The stored truck of a write's answer: its "item", else the whole answer.
QCoro::Task<QJsonObject> writeCaminhao(HttpClient client, HttpRequest request, bool acceptCreated) {
    const HttpResponse response = co_await sendTruckWrite(std::move(client), std::move(request));
    // 201 counts only where a truck may be created: createCaminhao passes true and updateCaminhao
    // false, so a change answered with 201 ends in the exception below.
    const bool statusOk = response.statusCode == 200 || (acceptCreated && response.statusCode == 201);
    if (!statusOk || !response.data.isObject()) {
        // An answer that does not hold the truck is not reported as stored.
        throw UserFacingException(QStringLiteral("Não foi possível salvar o caminhão."));
    }
    co_return itemOrObject(response.data.toObject());
}

QCoro::Task<bool> deactivateCaminhao(HttpClient client, QString id) {
    const HttpResponse response =
        co_await sendTruckWrite(std::move(client), Sales::buildRequest(QStringLiteral("DELETE"), caminhaoPath(id)));
    // Only a 200 counts as deactivated; another status that fetch hands back gives false, while a
    // failure it throws still reaches the caller as an exception.
    co_return response.statusCode == 200;
}

QCoro::Task<QList<QJsonObject>> readCaminhoes(HttpClient client, std::optional<QString> query) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kCaminhoesPath);
    // Sent with every truck list, so the search by plate, which reads through here, is narrowed by
    // it too.
    request.addQuery(QStringLiteral("ativos"), QStringLiteral("1"));
    // No query and a blank one are the same request: "q" is added only when text is left after
    // trimming.
    const QString q = query.value_or(QString()).trimmed();
    if (!q.isEmpty()) {
        request.addQuery(QStringLiteral("q"), q);
    }
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    // The answer may be missing, and toObject() of anything but an object is an empty object, so
    // each of these cases ends as a value that is no array and is caught below.
    const QJsonValue items =
        outcome.response ? outcome.response->data.toObject().value(QLatin1String("items")) : QJsonValue();
    // An empty array with a 200 is a good answer and gives an empty list without a log entry; only
    // the log tells it from a failure, as the caller gets an empty list both times.
    if (!outcome.answered(200) || !items.isArray()) {
        logQuietFailure("listCaminhoes", outcome);
        co_return QList<QJsonObject>{};
    }
    co_return objectElements(items);
}

QCoro::Task<std::optional<QJsonObject>> findCaminhao(HttpClient client, QString placa) {
    const QString wanted = Sales::normalizarPlaca(placa);
    // A text without letters or digits, such as "--", stops here. Otherwise readCaminhoes would
    // drop the blank query and ask for the whole list.
    if (wanted.isEmpty()) {
        co_return std::nullopt;
    }
    const QList<QJsonObject> trucks = co_await readCaminhoes(std::move(client), wanted);
    for (const QJsonObject &truck : trucks) {
        // The service's search only narrows the list; the truck's own plate decides, normalised
        // like the wanted one, so a stored "abc-1d23" matches "ABC1D23". The first match wins. As
        // a failed read is an empty list, none does not prove that the plate is unregistered.
        if (Sales::normalizarPlaca(jsonTextForm(truck.value(QLatin1String("placa")))) == wanted) {
            co_return truck;
        }
    }
    co_return std::nullopt;
}

// The one reader of the three FIPE lists' answers; it does not look at the status.
QList<QJsonObject> parseFipeItems(const QJsonValue &answer) {
    return objectElements(answer.toObject().value(QLatin1String("items")));
}

QCoro::Task<QList<QJsonObject>> readFipeList(HttpClient client, QString path, QString tipo) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), std::move(path));
    request.addQuery(QStringLiteral("tipo"), tipo);
    // Nothing is caught here, so a failed call reaches the dialog's side as the client threw it,
    // unlike in readCaminhoes.
    const HttpResponse response = co_await client.fetch(std::move(request));
    co_return parseFipeItems(response.data);
}

QCoro::Task<std::optional<QJsonObject>> lookUpPlaca(HttpClient client, QString placa) {
    const QString normalized = Sales::normalizarPlaca(placa);
    // Checked before any call is made, and on the normalised text, which is also the text that
    // goes into the path.
    if (normalized.size() < kPlacaMinima) {
        throw UserFacingException(QStringLiteral("Informe uma placa válida."));
    }
    std::optional<HttpResponse> response;
    try {
        response = co_await client.fetch(
            Sales::buildRequest(QStringLiteral("GET"), kConsultaPlacaPath + encodePathSegment(normalized)));
    } catch (const ApiFailure &failure) {
        // Without an answer that is an object there are no words to show and no hint to read, so
        // the client's own failure goes on unchanged.
        if (!failure.response || !failure.response->data.isObject()) {
            throw;
        }
        const QJsonObject body = failure.response->data.toObject();
        QJsonValue words = body.value(QLatin1String("message"));
        if (!jsonIsPresent(words)) {
            words = body.value(QLatin1String("error"));
        }
        const QString text = jsonIsPresent(words) ? jsonTextForm(words) : QStringLiteral("Consulta falhou");
        // Either sign is enough: the flag, which must be the JSON value true and not 1 or "true",
        // or a status of 503 whatever the flag says.
        const bool fipe = body.value(QLatin1String("fipe_sugerida")) == QJsonValue(true) || failure.statusCode() == 503;
        // The prefix is how a caller tells the two cases apart. A 503 whose object has no words
        // gives "FIPE_SUGERIDA|Consulta falhou".
        throw UserFacingException(fipe ? kFipeSugeridaPrefix + text : text);
    }
    if (response->statusCode != 200) {
        co_return std::nullopt;
    }
    co_return objectField(response->data, "item");
}

}  // namespace

QString SalesLocalDataSource::normalizarPlaca(const QString &text) {
    // Upper-casing comes first because the loop keeps only capitals: " abc-1d23 " becomes
    // "ABC1D23", while without it only "123" would remain.
    const QString upper = text.trimmed().toUpper();
    QString plate;
    plate.reserve(upper.size());
    for (const QChar c : upper) {
        // The ranges are spelled out so that accented letters and digits of other scripts are
        // dropped too. A normalised plate comes through unchanged, so normalising twice does no
        // harm.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            plate.append(c);
        }
    }
    return plate;
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listCaminhoes(std::optional<QString> query) {
    return readCaminhoes(client(), std::move(query));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::findCaminhaoByPlaca(QString placa) {
    return findCaminhao(client(), std::move(placa));
}

QCoro::Task<QJsonObject> SalesLocalDataSource::createCaminhao(CaminhaoInput caminhao) {
    // The body is complete before the task starts, so the coroutine keeps no tie to the input.
    return writeCaminhao(client(), orderedRequest(QStringLiteral("POST"), kCaminhoesPath, caminhaoBody(caminhao)),
                         true);
}

QCoro::Task<QJsonObject> SalesLocalDataSource::updateCaminhao(QString id, CaminhaoInput caminhao) {
    return writeCaminhao(client(), orderedRequest(QStringLiteral("PATCH"), caminhaoPath(id), caminhaoBody(caminhao)),
                         false);
}

QCoro::Task<bool> SalesLocalDataSource::softDeleteCaminhao(QString id) {
    return deactivateCaminhao(client(), std::move(id));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listFipeMarcas(QString tipo) {
    return readFipeList(client(), kFipeMarcasPath, std::move(tipo));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listFipeModelos(QString marca, QString tipo) {
    return readFipeList(client(),
                        kFipeMarcasPath + QLatin1Char('/') + encodePathSegment(marca) + QStringLiteral("/modelos"),
                        std::move(tipo));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listFipeAnos(QString marca, QString modelo, QString tipo) {
    // A model is addressed beneath its make, so both are needed, and each is encoded on its own to
    // keep the path's separators intact.
    return readFipeList(client(),
                        kFipeMarcasPath + QLatin1Char('/') + encodePathSegment(marca) + QStringLiteral("/modelos/") +
                            encodePathSegment(modelo) + QStringLiteral("/anos"),
                        std::move(tipo));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::consultarVeiculoPorPlaca(QString placa) {
    return lookUpPlaca(client(), std::move(placa));
}

}  // namespace qv
