#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include "core/http/api_failure.h"
#include "core/http/http_body.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"

#include <QUrl>

#include <exception>

namespace qv {

namespace {

// The reply's object; on a failure, the object of the reply it carries. Any
// other failure is logged under the member's name and answers nothing.
QCoro::Task<std::optional<QJsonObject>> fetchOrderObject(HttpClient client, HttpRequest request, QString member) {
    try {
        const HttpResponse response = co_await client.fetch(std::move(request));
        if (response.data.isObject()) {
            co_return response.data.toObject();
        }
        debugPrint(QStringLiteral("FiscalNfeDataSource.") + member + QStringLiteral(": resposta sem objeto (status ") +
                   QString::number(response.statusCode) + u')');
        co_return std::nullopt;
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.response->data.isObject()) {
            co_return failure.response->data.toObject();
        }
        debugPrint(QStringLiteral("FiscalNfeDataSource.") + member + QStringLiteral(": ") + failure.toString());
    } catch (const std::exception &error) {
        debugPrint(QStringLiteral("FiscalNfeDataSource.") + member + QStringLiteral(": ") +
                   QString::fromUtf8(error.what()));
    } catch (...) {
        debugPrint(QStringLiteral("FiscalNfeDataSource.") + member + QStringLiteral(": erro desconhecido"));
    }
    co_return std::nullopt;
}

}  // namespace

FiscalNfeDataSource::FiscalNfeDataSource() = default;

FiscalNfeDataSource::FiscalNfeDataSource(SalesLocalDataSource dataSource) : m_dataSource(std::move(dataSource)) {}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::prontidaoPedido(QString numeroPedido) {
    // The handle is copied before the first wait: the entry may go with its
    // session while the request runs.
    const SalesLocalDataSource source = m_dataSource;
    const QString path = QStringLiteral("/api/fiscal/nfe/prontidao/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(numeroPedido));
    HttpRequest request = SalesLocalDataSource::buildRequest(QStringLiteral("GET"), path);
    auto fetching = fetchOrderObject(source.client(), std::move(request), QStringLiteral("prontidaoPedido"));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::emitirPedido(QString numeroPedido) {
    const SalesLocalDataSource source = m_dataSource;
    HttpRequest request = SalesLocalDataSource::buildRequest(
        QStringLiteral("POST"), QStringLiteral("/api/fiscal/nfe/emitir"),
        HttpBody::json(QJsonObject{{QStringLiteral("numero_pedido"), numeroPedido}}));
    auto fetching = fetchOrderObject(source.client(), std::move(request), QStringLiteral("emitirPedido"));
    co_return co_await std::move(fetching);
}

FiscalNfeDataSource &fiscalNfeDataSourceProvider(AppScope &scope) { return scope.get<FiscalNfeDataSource>(); }

}  // namespace qv
