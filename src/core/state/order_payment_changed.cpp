/*
 * Trims an order number, reduces it to a number or none, and broadcasts it from the notifier held
 * in the state container.
 */
#include "core/state/order_payment_changed.h"

#include "core/state/app_scope.h"

namespace qv {

void OrderPaymentChangedNotifier::announce(const std::optional<QString> &orderNumber) {
    // Absent, empty and all-blank input meet here: "  " trims to an empty text and goes out as
    // none.
    const QString number = orderNumber.value_or(QString()).trimmed();
    Q_EMIT paymentChanged(number.isEmpty() ? std::nullopt : std::optional<QString>(number));
}

OrderPaymentChangedNotifier &orderPaymentChangedProvider(AppScope &scope) {
    return scope.get<OrderPaymentChangedNotifier>();
}

void announceOrderPaymentChanged(AppScope &scope, const std::optional<QString> &orderNumber) {
    orderPaymentChangedProvider(scope).announce(orderNumber);
}

}  // namespace qv
