#pragma once

// A client's current account (conta corrente) and the service's credit
// decisions for the client. No member throws: each answers none, false or an
// empty value on any failure, and nothing is cached. A client is named by its
// key (its id, else its code, else its name), trimmed; a blank key answers the
// failure value without a request. The key is one encoded path segment on
// every path ("a/b" goes out as "a%2Fb").
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/client_account_entry.h"
#include "domain/entities/credito_concessao_simulacao.h"
#include "domain/entities/credito_evento_cliente.h"
#include "domain/entities/credito_perfil_cliente.h"

namespace qv {

// The filters of a statement read.
struct SalesLocalDataSource::ClientAccountQuery {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    int limit = 500;
    QString order = QStringLiteral("desc");  // "asc" for oldest first
    std::optional<QString> tipoMovimento;     // blank sends no kind
    std::optional<qint64> creditCycleMovementId;
};

}  // namespace qv
