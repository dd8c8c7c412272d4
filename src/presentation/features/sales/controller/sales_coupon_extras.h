#pragma once

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;
class SalesLocalDataSource;
struct CouponCompanyStyle;

// What the receipt of a just-saved order takes from the order as the service
// stored it.
struct CouponExtras {
    std::optional<QString> authenticationCode;
    std::optional<QString> counterpartyName;

    bool operator==(const CouponExtras &other) const = default;
};

// The extras in an order's header: the first non-blank authentication code of
// the known keys; the counterparty of the first of "clientName", "supplier",
// "partner" that is present and not null (blank gives none).
CouponExtras couponExtrasFromHeader(const QVariantMap &header);

// Reads the order back by its number through the orders client; empty extras when it cannot be read.
// Never fails.
QCoro::Task<CouponExtras> fetchCouponExtras(SalesLocalDataSource dataSource, qint64 orderNumber);

// The order number as text when above 0; else the trimmed code, or "".
QString ensureAuthenticationCode(const std::optional<QString> &code, qint64 orderNumber);
// The trimmed logo path of the receipt header style, none when blank.
std::optional<QString> resolveCouponLogoPath(const CouponCompanyStyle &style);
// The logged-in user's trimmed full name, else the display name, none when
// both are blank or nobody is logged in.
std::optional<QString> resolveCouponOperatorName(AppScope &scope);

}  // namespace qv
