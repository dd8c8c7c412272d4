#pragma once

// The client of the service's fiscal endpoints that an order's details use:
// the readiness of an order for its NF-e and the emission itself. It sends
// through the HTTP client of a service client handle, so every request goes to
// the service's address with the session headers, the signature and the
// client code, and passes its interceptors.
//
// No member raises. Each answers the reply's JSON object; when the request
// fails and the failure carries a reply whose body is an object (the service's
// "error" or "message", a readiness "pronto": false sent with an error status),
// that object is the answer, so the caller can show the service's reason.
// Any other failure is written to the debug log and answers nothing.
#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

class FiscalNfeDataSource {
public:
    // One per login and unit: dropped with the session, like the service
    // clients it shares its HTTP client with.
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    FiscalNfeDataSource();
    explicit FiscalNfeDataSource(SalesLocalDataSource dataSource);

    // GET /api/fiscal/nfe/prontidao/{order number, one encoded path segment}.
    QCoro::Task<std::optional<QJsonObject>> prontidaoPedido(QString numeroPedido);
    // POST /api/fiscal/nfe/emitir with {"numero_pedido": order number}.
    QCoro::Task<std::optional<QJsonObject>> emitirPedido(QString numeroPedido);

private:
    SalesLocalDataSource m_dataSource;
};

// The state container's fiscal client.
FiscalNfeDataSource &fiscalNfeDataSourceProvider(AppScope &scope);

}  // namespace qv
