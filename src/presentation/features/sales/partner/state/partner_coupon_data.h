#pragma once
// The receipt of a stored partner operation, made from the window state read
// when the finalization started (the controller empties the operation once
// the service stored it).

#include "domain/entities/order_submission_result.h"
#include "presentation/features/sales/state/partner_simulation.h"
#include "utils/receipts/coupon_shared.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

struct SalesState;

// What the receipt takes beyond the state and the service's answer.
struct PartnerCouponFields {
    // The legacy code read back from the stored order (else the answer's).
    std::optional<QString> authenticationCode;
    // The counterparty of the stored order, as the service read it back.
    std::optional<QString> counterpartyName;
    std::optional<QString> operatorName;
    // The simulation recorded with the order: the footer shows its company
    // and partner amounts, so the printed split is the recorded one.
    PartnerSimulationTotals simulation;
    // The company header; none reads the saved company profile.
    std::optional<QStringList> headerLines;
    // The tenant's own footer text; none reads it from the saved settings.
    std::optional<QString> customFooter;
};

// "Lucro empresa: R$ 240,00 | Sócio: R$ 160,00".
QString partnerCouponFooterSplit(const PartnerSimulationTotals &simulation,
                                 const std::function<QString(double)> &currency);

CouponData buildPartnerCouponData(const SalesState &state, const OrderSubmissionResult &result,
                                  const std::function<QString(double)> &currency, const PartnerCouponFields &fields);

}  // namespace qv
