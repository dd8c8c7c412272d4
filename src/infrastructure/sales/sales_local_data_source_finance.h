#pragma once

// The finance figures, the audit log and the logged-in company's record. No
// member throws: each answers what it could get, or its default value.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/finance_client_entry.h"
#include "domain/entities/finance_snapshot.h"

namespace qv {

// The filters of an audit-log page; blank texts and missing dates are not sent.
struct SalesLocalDataSource::AuditLogFilters {
    std::optional<QString> tabela;
    std::optional<QString> registroId;
    std::optional<QString> acao;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};

// What a performance read brought: the service's map when it answered, else
// the all-zero figures with an empty material list.
struct SalesLocalDataSource::FinancePerformanceReading {
    QJsonObject figures;
    bool answered = false;
};

}  // namespace qv
