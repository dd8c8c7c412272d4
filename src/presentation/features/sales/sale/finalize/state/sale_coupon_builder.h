#pragma once

#include "domain/entities/order_submission_result.h"
#include "presentation/features/sales/state/sales_state.h"
#include "utils/receipts/coupon_shared.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

// What the receipt of a sale takes besides the sale and the service's answer.
struct SaleCouponFields {
    // The code and the client name chosen after the submission.
    std::optional<QString> authenticationCode;
    std::optional<QString> clientName;
    std::optional<QString> operatorName;
    bool showTaraImpureza = false;
    // The company header; unset: the company preferences'.
    std::optional<QStringList> headerLines;
};

// The receipt of a stored sale: the company header, the order, one line per
// sale line and the client; amounts in the given currency format.
CouponData buildSaleCouponData(const SalesState &snapshot, const OrderSubmissionResult &result,
                               const std::function<QString(double)> &currency, const SaleCouponFields &fields);

}  // namespace qv
