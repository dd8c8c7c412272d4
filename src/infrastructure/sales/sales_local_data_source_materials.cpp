// The material catalogue endpoints of the service client.
#include "infrastructure/sales/sales_local_data_source_materials.h"

#include "infrastructure/sales/sales_local_data_source_calls.h"
#include "infrastructure/sales/sales_local_data_source_endpoint_support.h"
#include "infrastructure/sales/sales_local_data_source_state.h"
#include "infrastructure/sales/sales_local_data_source_whole_read.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

// A picture upload is tried this often; the pause after failed attempt n is n
// times the step.
constexpr int kMaterialImageAttempts = 3;
constexpr std::chrono::milliseconds kMaterialImageRetryStep = 350ms;

constexpr auto kMaterialContentPath = "/api/materials/image/content";
constexpr auto kRecuperadoContentPrefix = "/api/produtos-recuperados/imagens/content";

const Logger &materialsLog() {
    static const Logger logger(QStringLiteral("SalesLocalDataSource"));
    return logger;
}

QString materialsTextOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::stringValue(jsonFirstOf(row, keys)).trimmed();
}

double materialsNumberOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::parseDouble(jsonFirstOf(row, keys));
}

// The service's status words reduced to the two the application uses.
QString readMaterialStatus(const QJsonObject &row) {
    const QJsonValue raw = jsonFirstOf(row, {"status", "situacao"});
    const QString status = raw.isUndefined() ? QStringLiteral("ativo") : Sales::stringValue(raw).toLower();
    if (status == QLatin1String("inativo") || status == QLatin1String("inactive") ||
        status == QLatin1String("desativado")) {
        return QStringLiteral("Inativo");
    }
    return QStringLiteral("Ativo");
}

int defaultPort(const QUrl &url) { return url.scheme().toLower() == QLatin1String("https") ? 443 : 80; }

bool materialsSameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Adds the machine id and the client code to a picture address of the service
// whose path passes the test; any other address comes back as it is. The
// session token never goes into an address: the picture download sends it in
// its headers.
QString withPictureCredentials(const QString &rawUrl, const std::optional<QString> &codigoCliente,
                               const std::optional<QString> &machineId,
                               const std::function<bool(const QString &)> &pathTest) {
    const QString text = rawUrl.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return text;
    }
    if (!pathTest(url.path().trimmed().toLower())) {
        return text;
    }
    // The credentials go to the service only.
    if (!url.isRelative() && !materialsSameOrigin(url, QUrl(computeApiBaseUrlFrom()))) {
        return text;
    }
    QUrlQuery query(url);
    auto add = [&query](const QString &name, const std::optional<QString> &value) {
        const QString v = value.value_or(QString()).trimmed();
        if (!v.isEmpty() && !query.hasQueryItem(name)) {
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        }
    };
    add(QStringLiteral("machine_id"), machineId);
    if (!query.hasQueryItem(QStringLiteral("codigo")) && !query.hasQueryItem(QStringLiteral("codigo_cliente")) &&
        !query.hasQueryItem(QStringLiteral("code"))) {
        add(QStringLiteral("codigo"), codigoCliente);
    }
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool isMaterialContentPath(const QString &path) { return path == QLatin1String(kMaterialContentPath); }

bool isRecuperadoContentPath(const QString &path) { return path.startsWith(QLatin1String(kRecuperadoContentPrefix)); }

MaterialItem readMaterialRow(const QJsonObject &row, const Sales::InstanceState &state) {
    return MaterialItem{
        .id = materialsTextOf(row, {"materialId", "material_id", "id"}),
        .code = materialsTextOf(row, {"code", "codigo"}),
        .name = materialsTextOf(row, {"name", "material"}),
        .unit = materialsTextOf(row, {"unit", "unidade_medida"}),
        .status = readMaterialStatus(row),
        .category = materialsTextOf(row, {"category", "categoria"}),
        .imageUrl = Sales::normalizeApiMediaUrl(jsonFirstOf(row, {"imageUrl", "imagem_url"})),
        .imageContentUrl = Sales::appendAuthQueryToMaterialImageUrl(
            Sales::normalizeApiMediaUrl(jsonFirstOf(row, {"imageContentUrl", "imagem_content_url", "content_url"})),
            state.codigoCliente, state.machineId),
        .price = materialsNumberOf(row, {"price", "purchasePrice", "preco"}),
        .salePrice = materialsNumberOf(row, {"salePrice", "preco_venda"}),
        .averageCost = materialsNumberOf(row, {"averageCost", "valor_medio", "custo_medio"}),
        .quantity = materialsNumberOf(row, {"quantity", "quantidade"}),
    };
}

// One answer of the catalogue: whether the service answered with a list, how
// many rows that list held, and the materials read from it.
struct MaterialsPage {
    bool answered = false;
    qsizetype rows = 0;
    QList<MaterialItem> materials;
};

QCoro::Task<MaterialsPage> readMaterialsPage(HttpClient client, std::shared_ptr<Sales::InstanceState> state,
                                             Sales::FetchMaterialsOptions options, int limit) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/materials"));
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    if (options.onlyActive) {
        request.addQuery(QStringLiteral("status"), QStringLiteral("ativo"));
    }
    const QString search = options.search.value_or(QString()).trimmed();
    if (!search.isEmpty()) {
        request.addQuery(QStringLiteral("search"), search);
    }

    std::optional<HttpResponse> response;
    std::exception_ptr error;
    try {
        auto sending = client.fetch(request);
        response = co_await std::move(sending);
    } catch (const ApiFailure &failure) {
        if (options.throwOnNetworkError && Sales::isConnectionError(failure)) {
            throw;
        }
        error = std::current_exception();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        logEndpointFailure(QStringLiteral("fetchMaterials"), error);
        co_return MaterialsPage{};
    }
    if (response->statusCode != 200 || !response->data.isArray()) {
        logEndpointFailure(QStringLiteral("fetchMaterials"),
                                  QStringLiteral("status=%1, the answer is not a list").arg(response->statusCode));
        co_return MaterialsPage{};
    }

    MaterialsPage page{.answered = true};
    const QJsonArray rows = response->data.toArray();
    page.rows = rows.size();
    page.materials.reserve(rows.size());
    for (const QJsonValue &entry : rows) {
        if (!entry.isObject()) {
            continue;
        }
        MaterialItem item = readMaterialRow(entry.toObject(), *state);
        if (item.name.isEmpty() && item.code.isEmpty()) {
            continue;
        }
        // Inactive rows go even when the service ignored the status filter.
        if (options.onlyActive && !item.isActive()) {
            continue;
        }
        page.materials.append(std::move(item));
    }
    co_return page;
}

QCoro::Task<Sales::MaterialCatalogue> readMaterialCatalogue(HttpClient client,
                                                            std::shared_ptr<Sales::InstanceState> state,
                                                            Sales::FetchMaterialsOptions options) {
    co_await loadPictureCredentials(state);
    MaterialsPage page;
    bool complete = false;
    if (options.whole) {
        auto reading = sales_calls::readWholeList<MaterialsPage>(
            options.limit, [client, state, options](int limit) { return readMaterialsPage(client, state, options, limit); },
            QStringLiteral("material catalogue"));
        sales_calls::WholeRead<MaterialsPage> read = co_await std::move(reading);
        page = std::move(read.page);
        complete = read.complete;
    } else {
        auto reading = readMaterialsPage(client, state, options, options.limit);
        page = co_await std::move(reading);
        complete = page.rows < options.limit;
    }
    if (!page.answered) {
        co_return Sales::MaterialCatalogue{};
    }
    co_return Sales::MaterialCatalogue{.materials = std::move(page.materials), .answered = true, .complete = complete};
}

// --- writes ---

QString numberText(double value) { return jsonTextForm(QJsonValue(value)); }

OrderedJsonFields newMaterialFields(const Sales::NewMaterial &m) {
    return {
        {QStringLiteral("material"), m.name},
        {QStringLiteral("codigo_material"), m.code},
        {QStringLiteral("unidade_medida"), m.unit},
        {QStringLiteral("preco"), m.purchasePrice},
        {QStringLiteral("preco_venda"), m.salePrice},
        {QStringLiteral("quantidade"), m.quantity},
        {QStringLiteral("categoria"), m.category},
        {QStringLiteral("status"), m.status},
        {QStringLiteral("name"), m.name},
        {QStringLiteral("code"), m.code},
        {QStringLiteral("unit"), m.unit},
        {QStringLiteral("price"), m.purchasePrice},
        {QStringLiteral("salePrice"), m.salePrice},
        {QStringLiteral("quantity"), m.quantity},
        {QStringLiteral("category"), m.category},
    };
}

QString responseBodyText(const std::optional<HttpResponse> &response) {
    if (!response) {
        return QStringLiteral("null");
    }
    return response->data.isUndefined() ? QString::fromUtf8(response->rawBody)
                                        : Sales::responseText(response->data);
}

QCoro::Task<bool> sendNewMaterial(HttpClient client, Sales::NewMaterial material) {
    const OrderedJsonFields fields = newMaterialFields(material);
    const QByteArray json = encodeOrderedJson(fields);
    materialsLog().fine(QStringLiteral("SalesLocalDataSource.createMaterial: payload=") + QString::fromUtf8(json));

    HttpBody body;
    if (!material.imageBytes.isEmpty()) {
        MultipartForm form;
        for (const auto &field : fields) {
            form.addField(field.first, field.second.isDouble() ? numberText(field.second.toDouble())
                                                               : field.second.toString());
        }
        const QString fileName =
            material.imageFilename.trimmed().isEmpty() ? QStringLiteral("material.jpg") : material.imageFilename;
        const QString mimeType =
            material.imageMimeType.trimmed().isEmpty() ? QStringLiteral("image/jpeg") : material.imageMimeType;
        const std::optional<QByteArray> contentType = readMediaType(mimeType);
        if (!contentType) {
            co_return false;
        }
        form.addFile(QStringLiteral("file"), fileName, material.imageBytes, *contentType);
        body = HttpBody::multipart(std::move(form));
    } else {
        body = HttpBody::bytes(json, QByteArrayLiteral("application/json"));
    }

    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/materials/create"), std::move(body),
                                sales_calls::writeOptions(false, material.idempotencyKey));
        auto sending = client.fetch(request);
        const HttpResponse response = co_await std::move(sending);
        materialsLog().fine(QStringLiteral("SalesLocalDataSource.createMaterial: response=status=") +
                            QString::number(response.statusCode) + QStringLiteral(" data=") +
                            responseBodyText(response));
        co_return response.statusCode >= 200 && response.statusCode <= 299;
    } catch (const ApiFailure &failure) {
        materialsLog().warning(QStringLiteral("SalesLocalDataSource: createMaterial failed: status=") +
                               (failure.response ? QString::number(failure.response->statusCode)
                                                 : QStringLiteral("null")) +
                               QStringLiteral(" data=") + responseBodyText(failure.response));
    } catch (...) {
    }
    co_return false;
}

// Sends a write whose answer counts as done on any 2xx status; a failure is
// logged under the member's name.
QCoro::Task<bool> sendMaterialWrite(HttpClient client, HttpRequest request, QString member) {
    std::exception_ptr error;
    try {
        auto sending = client.fetch(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        co_return response.statusCode >= 200 && response.statusCode <= 299;
    } catch (...) {
        error = std::current_exception();
    }
    logEndpointFailure(member, error);
    co_return false;
}

// The first of code, id and name that is not blank, trimmed.
QString materialKeyOf(const Sales::MaterialRef &material) {
    for (const QString &candidate : {material.code, material.materialId, material.name}) {
        const QString key = candidate.trimmed();
        if (!key.isEmpty()) {
            return key;
        }
    }
    return {};
}

// Whether an upload's failure is worth another attempt: the network or the
// service's own trouble (5xx), not a refusal.
bool isRetryableUploadFailure(const ApiFailure &failure) {
    switch (failure.kind) {
    case ApiFailureKind::connectionTimeout:
    case ApiFailureKind::sendTimeout:
    case ApiFailureKind::receiveTimeout:
    case ApiFailureKind::connectionError:
        return true;
    case ApiFailureKind::badResponse:
        return failure.statusCode() >= 500;
    case ApiFailureKind::badCertificate:
    case ApiFailureKind::cancel:
    case ApiFailureKind::unknown:
        break;
    }
    return false;
}

QCoro::Task<bool> sendMaterialImage(HttpClient client, Sales::MaterialImageUpload upload) {
    QString type = upload.contentType.trimmed();
    if (type.isEmpty()) {
        type = QMimeDatabase().mimeTypeForFile(upload.fileName, QMimeDatabase::MatchExtension).name();
    }
    const std::optional<QByteArray> contentType = readMediaType(type);
    if (!contentType) {
        co_return false;
    }
    const QString materialId = upload.materialId.value_or(QString()).trimmed();
    const QString name = upload.name.trimmed();
    for (int attempt = 1; attempt <= kMaterialImageAttempts; ++attempt) {
        // A form is sent once: every attempt builds its own.
        MultipartForm form;
        if (!materialId.isEmpty()) {
            form.addField(QStringLiteral("material_id"), materialId);
        }
        form.addField(QStringLiteral("code"), upload.code);
        if (!name.isEmpty()) {
            form.addField(QStringLiteral("material"), name);
        }
        form.addFile(QStringLiteral("file"), upload.fileName, upload.bytes, *contentType);
        RequestOptions options;
        options.receiveTimeout = 30s;
        options.sendTimeout = 60s;
        bool retry = false;
        try {
            const HttpRequest request = Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/materials/image"),
                                                            HttpBody::multipart(std::move(form)), options);
            auto sending = client.fetch(request);
            const HttpResponse response = co_await std::move(sending);
            co_return response.statusCode >= 200 && response.statusCode <= 299;
        } catch (const ApiFailure &failure) {
            retry = isRetryableUploadFailure(failure);
        } catch (...) {
        }
        if (!retry || attempt == kMaterialImageAttempts) {
            co_return false;
        }
        co_await Clock::current().sleep(kMaterialImageRetryStep * attempt);
    }
    co_return false;
}

QCoro::Task<std::optional<QByteArray>> readPictureBytes(HttpClient client,
                                                        std::shared_ptr<Sales::InstanceState> state,
                                                        QString rawUrl) {
    QString url = rawUrl.trimmed();
    if (url.isEmpty()) {
        co_return std::nullopt;
    }
    co_await loadPictureCredentials(state);
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && isRecuperadoContentPath(parsed.path().toLower())) {
        url = Sales::appendAuthQueryToRecuperadoImageUrl(url, state->codigoCliente, state->machineId);
    }
    try {
        RequestOptions options;
        options.receiveTimeout = 30s;
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), url, {}, options);
        request.responseType = ResponseType::Bytes;
        // The session's headers go to the service only; a picture elsewhere is
        // fetched by a client that has none.
        HttpClient sender = client;
        if (request.isAbsolute() && !materialsSameOrigin(QUrl(url), QUrl(client.options().baseUrl))) {
            HttpClientOptions plain;
            plain.connectTimeout = 12s;
            plain.receiveTimeout = 30s;
            sender = HttpClient(plain);
        }
        auto fetching = sender.fetch(std::move(request));
        const HttpResponse response = co_await std::move(fetching);
        if (response.statusCode == 200 && !response.rawBody.isEmpty()) {
            co_return response.rawBody;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<QList<MaterialItem>> materialsOf(QCoro::Task<Sales::MaterialCatalogue> reading) {
    Sales::MaterialCatalogue catalogue = co_await std::move(reading);
    co_return std::move(catalogue.materials);
}

}  // namespace

QCoro::Task<> loadPictureCredentials(std::shared_ptr<SalesLocalDataSource::InstanceState> state) {
    // Read again each time: after a unit switch the code this instance saw
    // last belongs to the other unit.
    state->codigoCliente = service_session::loadCodigoCliente();
    if (!state->machineId) {
        auto resolving = service_session::machineIdOrNone();
        state->machineId = co_await std::move(resolving);
    }
}

void logEndpointFailure(const QString &member, const std::exception_ptr &error) {
    QString stackTrace;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ApiFailure &failure) {
        stackTrace = failure.stackTrace;
    } catch (...) {
    }
    logEndpointFailure(member, describeException(error), stackTrace);
}

void logEndpointFailure(const QString &member, const QString &error, const QString &stackTrace) {
    materialsLog().warning(sales_calls::failedLine(member) + error,
                           {}, stackTrace);
}

QString SalesLocalDataSource::appendAuthQueryToMaterialImageUrl(const QString &url,
                                                                const std::optional<QString> &codigoCliente,
                                                                const std::optional<QString> &machineId) {
    return withPictureCredentials(url, codigoCliente, machineId, isMaterialContentPath);
}

QString SalesLocalDataSource::appendAuthQueryToRecuperadoImageUrl(const QString &url,
                                                                  const std::optional<QString> &codigoCliente,
                                                                  const std::optional<QString> &machineId) {
    return withPictureCredentials(url, codigoCliente, machineId, isRecuperadoContentPath);
}

QCoro::Task<QList<MaterialItem>> SalesLocalDataSource::fetchMaterials() {
    return fetchMaterials(FetchMaterialsOptions{});
}

QCoro::Task<QList<MaterialItem>> SalesLocalDataSource::fetchMaterials(FetchMaterialsOptions options) {
    return materialsOf(fetchMaterialCatalogue(std::move(options)));
}

QCoro::Task<SalesLocalDataSource::MaterialCatalogue> SalesLocalDataSource::fetchMaterialCatalogue(
    FetchMaterialsOptions options) {
    return readMaterialCatalogue(client(), m_impl->state, std::move(options));
}

QCoro::Task<bool> SalesLocalDataSource::createMaterial(NewMaterial material) {
    return sendNewMaterial(client(), std::move(material));
}

QCoro::Task<bool> SalesLocalDataSource::updateMaterialPrice(MaterialRef material, std::optional<double> purchasePrice,
                                                            std::optional<double> salePrice) {
    const QString key = materialKeyOf(material);
    OrderedJsonFields fields;
    if (purchasePrice) {
        fields.append({QStringLiteral("purchasePrice"), *purchasePrice});
    }
    if (salePrice) {
        fields.append({QStringLiteral("salePrice"), *salePrice});
    }
    if (purchasePrice) {
        fields.append({QStringLiteral("preco"), *purchasePrice});
    }
    if (salePrice) {
        fields.append({QStringLiteral("preco_venda"), *salePrice});
    }
    if (key.isEmpty() || fields.isEmpty()) {
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    const HttpRequest request = buildRequest(
        QStringLiteral("PUT"), QStringLiteral("/api/materials/") + encodePathSegment(key) + QStringLiteral("/price"),
        orderedJsonBody(fields), skipWriteConfirmOptions(true));
    return sendMaterialWrite(client(), request, QStringLiteral("updateMaterialPrice"));
}

QCoro::Task<bool> SalesLocalDataSource::updateMaterialStatus(MaterialRef material, QString status) {
    OrderedJsonFields fields{{QStringLiteral("status"), status}};
    const std::pair<const char *, QString> given[] = {
        {"code", material.code.trimmed()},
        {"material_id", material.materialId.trimmed()},
        {"name", material.name.trimmed()},
    };
    for (const auto &[field, value] : given) {
        if (!value.isEmpty()) {
            fields.append({QString::fromLatin1(field), value});
        }
    }
    const HttpRequest request =
        buildRequest(QStringLiteral("PUT"), QStringLiteral("/api/materials/status"), orderedJsonBody(fields));
    return sendMaterialWrite(client(), request, QStringLiteral("updateMaterialStatus"));
}

QCoro::Task<bool> SalesLocalDataSource::deleteMaterial(QString key, QString confirmation) {
    // A blank key would address the catalogue itself.
    if (key.trimmed().isEmpty()) {
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    const HttpRequest request =
        buildRequest(QStringLiteral("DELETE"), QStringLiteral("/api/materials/") + encodePathSegment(key),
                     orderedJsonBody({{QStringLiteral("confirmation"), confirmation},
                                      {QStringLiteral("motivo"), QStringLiteral("confirmado_por_codigo")}}));
    return sendMaterialWrite(client(), request, QStringLiteral("deleteMaterial"));
}

QCoro::Task<bool> SalesLocalDataSource::updateMaterialImage(MaterialImageUpload upload) {
    return sendMaterialImage(client(), std::move(upload));
}

QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchAuthenticatedImageBytes(QString url) {
    return readPictureBytes(client(), m_impl->state, std::move(url));
}

}  // namespace qv
