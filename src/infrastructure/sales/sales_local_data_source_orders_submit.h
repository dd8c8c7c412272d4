#pragma once

// Saving purchases and sales, and rewriting a stored order reopened for
// editing. Invalid lines fail with an OrderRefusedBeforeSending before
// anything is sent; a
// service that wants the user to confirm first raises
// ProvisionalRequiredException. The caller passes the same idempotency key on
// every retry of one submission.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/errors/state_error.h"

#include "domain/entities/order_submission_result.h"
#include "domain/entities/purchase_payee.h"
#include "domain/entities/sale_line.h"

namespace qv {

// An order this client refuses to send: a line without a quantity, a price or
// its material's id, or a counterparty without an id. Its message names what
// to mend ("Quantidade invalida na venda para Cobre.").
class OrderRefusedBeforeSending : public StateError {
public:
    using StateError::StateError;
};

// The optional inputs of a purchase.
struct SalesLocalDataSource::SubmitPurchaseOptions {
    std::optional<QString> authCode;          // issued before submission (offline receipt)
    std::optional<QString> balanceiroCodigo;  // the scale-operator operation taken over
    std::optional<QString> offlineUuid;       // an uploaded offline purchase
    std::optional<qint64> responsavelTrouxePagamentoId;  // who brought the material
};

struct SalesLocalDataSource::UpdateSaleOptions {
    bool allowNegativeStock = false;
    bool isPermuta = false;
};

struct SalesLocalDataSource::SubmitOrderOptions {
    std::optional<QString> idempotencyKey;
    // What the payment follow-up is built from (the body when none).
    std::optional<QJsonObject> orderPaymentPayload;
};

struct SalesLocalDataSource::UpdateOrderOptions {
    bool allowNegativeStock = false;
    std::optional<QJsonObject> orderPaymentPayload;
};

}  // namespace qv
