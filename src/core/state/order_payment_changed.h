#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace qv {

class AppScope;

// Tells whoever keeps what it learned of orders' payments (the orders list's
// paid marks) that a payment changed: the cash desk confirmed it. Carries the
// order's number, or none when it is not known and any order may have changed.
class OrderPaymentChangedNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void announce(const std::optional<QString> &orderNumber);

Q_SIGNALS:
    void paymentChanged(const std::optional<QString> &orderNumber);
};

// The notifier's entry in the state container (one per process).
OrderPaymentChangedNotifier &orderPaymentChangedProvider(AppScope &scope);

// The payment of the order changed; a blank number counts as none.
void announceOrderPaymentChanged(AppScope &scope, const std::optional<QString> &orderNumber);

}  // namespace qv
