#pragma once

#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/order_detail.h"
#include "utils/receipts/coupon_format.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the receipt of a purchase paid at the cash desk is made of: the payment
// as the cashier confirmed it, the lookup behind it (already holding the
// remaining debt and the abatement of the confirmation) and the order as the
// service returns it now.
struct CaixaPaymentReceiptInput {
    QString operatorName;
    QDateTime paymentDate;
    QString discountReason;
    QString orderNumber;
    double abatement = 0;
    double discount = 0;
    CaixaPaymentLookup lookup;
    QList<QJsonObject> paymentParts;  // {method | forma | ..., value | valor | amount}
    std::optional<OrderDetail> order;  // none when the service no longer returns it
    // The PIX QR options of the receipt settings; none when they could not be read.
    std::optional<bool> pixIncludeAmount;
    std::optional<bool> pixIncludeOrderTxid;
};

// The receipt's header and items, marked paid.
struct CaixaPaymentReceipt {
    QJsonObject header;
    QList<QJsonObject> items;
};

// The lookup as a map of the keys it carries: a typed field that holds no
// value (0, an empty text) counts as absent, so the order's own header can
// supply it. The remaining debt and the abatement a confirmation set count as
// present even at 0.
QJsonObject caixaPaymentLookupKeys(const CaixaPaymentLookup &lookup);

// The order number of the receipt: the given one, else the lookup's; trimmed.
QString caixaPaymentReceiptOrderNumber(const QString &given, const CaixaPaymentLookup &lookup);

// The roll the payment receipt prints on: 58 mm when that is the preferred
// format, else 80 mm (an A4 preference prints at 80 mm).
CouponFormat caixaPaymentReceiptFormat(CouponFormat preferred);

CaixaPaymentReceipt buildCaixaPaymentReceipt(const CaixaPaymentReceiptInput &input);

}  // namespace qv
