// The material catalogue endpoints of the service client.
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "infrastructure/api/service_session_headers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;

// The first of the keys whose value is present and not null.
QJsonValue firstPresent(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull()) {
            return v;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString materialsTextOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::stringValue(firstPresent(row, keys)).trimmed();
}

double numberOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::parseDouble(firstPresent(row, keys));
}

// The service's status words reduced to the two the application uses.
QString readStatus(const QJsonObject &row) {
    const QJsonValue raw = firstPresent(row, {"status", "situacao"});
    const QString status =
        raw.isUndefined() ? QStringLiteral("ativo") : Sales::stringValue(raw).toLower();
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

// Adds the session's credentials to a material picture-content address of the
// service; any other address comes back as it is.
QString withImageCredentials(const QString &rawUrl, const std::optional<QString> &codigoCliente,
                             const std::optional<QString> &machineId, const std::optional<QString> &sessionToken) {
    const QString text = rawUrl.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return text;
    }
    if (url.path().trimmed().toLower() != QLatin1String("/api/materials/image/content")) {
        return text;
    }
    // Credentials go to the service only.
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
    add(QStringLiteral("token"), sessionToken);
    add(QStringLiteral("machine_id"), machineId);
    if (!query.hasQueryItem(QStringLiteral("codigo")) && !query.hasQueryItem(QStringLiteral("codigo_cliente")) &&
        !query.hasQueryItem(QStringLiteral("code"))) {
        add(QStringLiteral("codigo"), codigoCliente);
    }
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<QList<MaterialItem>> readMaterials(HttpClient client, std::shared_ptr<Sales::InstanceState> state,
                                               Sales::FetchMaterialsOptions options) {
    if (!state->sessionToken) {
        state->sessionToken = service_session::loadToken();
    }
    if (!state->codigoCliente) {
        state->codigoCliente = service_session::loadCodigoCliente();
    }
    if (!state->machineId) {
        auto resolving = service_session::machineIdOrNone();
        state->machineId = co_await std::move(resolving);
    }

    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/materials"));
    request.addQuery(QStringLiteral("limit"), QString::number(options.limit));
    if (options.onlyActive) {
        request.addQuery(QStringLiteral("status"), QStringLiteral("ativo"));
    }
    const QString search = options.search.value_or(QString()).trimmed();
    if (!search.isEmpty()) {
        request.addQuery(QStringLiteral("search"), search);
    }

    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;
    try {
        auto sending = client.fetch(request);
        response = co_await std::move(sending);
    } catch (const ApiFailure &e) {
        failure = e;
    } catch (...) {
        // Anything else is an empty catalogue as well.
    }
    if (!response && !failure) {
        co_return QList<MaterialItem>{};
    }
    if (failure) {
        if (options.throwOnNetworkError && Sales::isConnectionError(*failure)) {
            throw *failure;
        }
        co_return QList<MaterialItem>{};
    }
    if (response->statusCode != 200 || !response->data.isArray()) {
        co_return QList<MaterialItem>{};
    }

    QList<MaterialItem> materials;
    const QJsonArray rows = response->data.toArray();
    materials.reserve(rows.size());
    for (const QJsonValue &entry : rows) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject row = entry.toObject();
        MaterialItem item{
            .id = materialsTextOf(row, {"materialId", "material_id", "id"}),
            .code = materialsTextOf(row, {"code", "codigo"}),
            .name = materialsTextOf(row, {"name", "material"}),
            .unit = materialsTextOf(row, {"unit", "unidade_medida"}),
            .status = readStatus(row),
            .category = materialsTextOf(row, {"category", "categoria"}),
            .imageUrl = Sales::normalizeApiMediaUrl(firstPresent(row, {"imageUrl", "imagem_url"})),
            .imageContentUrl = withImageCredentials(
                Sales::normalizeApiMediaUrl(
                    firstPresent(row, {"imageContentUrl", "imagem_content_url", "content_url"})),
                state->codigoCliente, state->machineId, state->sessionToken),
            .price = numberOf(row, {"price", "purchasePrice", "preco"}),
            .salePrice = numberOf(row, {"salePrice", "preco_venda"}),
            .averageCost = numberOf(row, {"averageCost", "valor_medio", "custo_medio"}),
            .quantity = numberOf(row, {"quantity", "quantidade"}),
        };
        if (item.name.isEmpty() && item.code.isEmpty()) {
            continue;
        }
        if (options.onlyActive && !item.isActive()) {
            continue;
        }
        materials.append(std::move(item));
    }
    co_return materials;
}

}  // namespace

QString SalesLocalDataSource::appendAuthQueryToMaterialImageUrl(const QString &url,
                                                                const std::optional<QString> &codigoCliente,
                                                                const std::optional<QString> &machineId,
                                                                const std::optional<QString> &sessionToken) {
    return withImageCredentials(url, codigoCliente, machineId, sessionToken);
}

QCoro::Task<QList<MaterialItem>> SalesLocalDataSource::fetchMaterials() {
    return fetchMaterials(FetchMaterialsOptions{});
}

QCoro::Task<QList<MaterialItem>> SalesLocalDataSource::fetchMaterials(FetchMaterialsOptions options) {
    return readMaterials(client(), m_impl->state, std::move(options));
}

}  // namespace qv
