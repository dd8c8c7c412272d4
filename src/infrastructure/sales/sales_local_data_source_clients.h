#pragma once

// The counterparties of the yard on the service: clients (one registry serves
// for clients and for the suppliers of scrap), the extra supplier names and the
// partners of partner operations. Only the summary list throws (and the
// members that fall back to it); the name lists answer what they gathered, the
// writes answer false, and the next client code answers none on a failure.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/errors/user_facing_exception.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/order_submission_result.h"
#include "domain/entities/sale_line.h"

#include <exception>

namespace qv {

// A summary list the service did not give: no answer, or an error answer.
// Its message is what the screens show ("Falha ao carregar clientes", or the
// service's own words); `cause` is the request's failure as the HTTP client
// raised it (an ApiFailure), so a caller can tell a service out of reach from
// a refusal.
class ClientListUnavailable : public UserFacingException {
public:
    ClientListUnavailable(QString message, std::exception_ptr cause)
        : UserFacingException(std::move(message)), cause(std::move(cause)) {}

    std::exception_ptr cause;
};

// The filters of the client summary list.
struct SalesLocalDataSource::ClientSummaryQuery {
    int limit = 500;
    std::optional<QString> query;  // trimmed; blank is not sent
    // Every counterparty: while an answer fills the limit, the list is read
    // again with a larger one.
    bool whole = false;
};

// How a client is written.
struct SalesLocalDataSource::UpsertClientOptions {
    // The client being edited (its id, else its code or its name); none or
    // blank creates a client.
    std::optional<QString> id;
    // Lets an edit past the write confirmation (registering a supplier or
    // storing a default payee from the operation screen).
    bool skipWriteConfirmation = false;
    // One key per user action, the same on that action's retries; none lets
    // the client make one per request.
    std::optional<QString> idempotencyKey;
};

// A partner operation settled with the service.
struct SalesLocalDataSource::PartnerSettlement {
    QList<QJsonObject> expenses;  // each with "type", "description" and "amount"
    QList<PartnerLine> lines;
    QString partner;
    std::optional<qint64> orderNumber;  // a stored partner operation being written again
    QJsonObject simulation;             // as the partner form gives it
    double share = 0;                   // the partner's share of the net profit, 0 to 1
    std::optional<QDateTime> time;
    // One key per user action, the same on that action's retries.
    std::optional<QString> idempotencyKey;
};

}  // namespace qv
