#pragma once

// What the endpoint families of the service client share inside it: the
// handle's HTTP client and its per-instance values. Only the client's own
// source files include this.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/http/http_client.h"

namespace qv {

struct SalesLocalDataSource::InstanceState {
    std::optional<QString> sessionToken;
    std::optional<QString> machineId;
    std::optional<QString> codigoCliente;
    // The legacy local orders file, located once.
    std::optional<QString> legacyDatabasePath;
    bool legacyDatabaseLocated = false;
    bool itemsBatchUnsupported = false;
    bool financeBatchUnsupported = false;
};

// Everything an instance holds. The state is shared on its own with the
// client's session interceptor, which the HTTP client owns.
struct SalesLocalDataSource::Impl {
    HttpClient client;
    std::shared_ptr<InstanceState> state = std::make_shared<InstanceState>();
};

}  // namespace qv
