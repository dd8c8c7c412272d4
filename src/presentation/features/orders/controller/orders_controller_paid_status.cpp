// The orders controller's paid status of an order: the cache, the lookups that
// join one in flight, and the lock check before a change.
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_controller_parts.h"

#include "core/async/spawn.h"
#include "core/http/http_request.h"
#include "core/state/app_scope.h"
#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qv {

namespace {

using orders_controller_parts::OrdersQueueWaiter;
using orders_controller_parts::ordersWakeFirst;

// True for paid, partly paid and cancelled orders. The cancelled words must be the whole status,
// while the other four may sit inside a longer text, so "parcialmente" counts and "pedido
// cancelado" does not. Blank text gives false.
bool ordersPaidStatusWord(const QString &status) {
    const QString s = status.trimmed().toLower();
    if (s.isEmpty()) {
        return false;
    }
    static const QStringList exact{QStringLiteral("pago"),     QStringLiteral("paid"),
                                   QStringLiteral("parcial"),  QStringLiteral("partial"),
                                   QStringLiteral("cancelado"), QStringLiteral("cancelada")};
    if (exact.contains(s)) {
        return true;
    }
    for (const char *word : {"pago", "paid", "parcial", "partial"}) {
        if (s.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A lookup of the paid status that others may join.
struct OrdersController::InFlightPaid {
    // Set before the waiters are woken, so a caller that finds it true can read the answer without
    // parking.
    bool done = false;
    // Holds a result only once done is true.
    bool answer = false;
    std::deque<std::function<void()>> waiters;
};

// ---- paid status ----------------------------------------------------------------

bool OrdersController::isPaidStatusValue(const QString &status) { return ordersPaidStatusWord(status); }

// No value means the order is not cached, which differs from a cached false.
std::optional<bool> OrdersController::cachedOrderPaid(const QString &orderNumber) const {
    const auto it = m_paidCache.constFind(orderNumber.trimmed());
    if (it == m_paidCache.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// Expects a key that is already trimmed, since the readers look up trimmed numbers. An empty key
// is not stored, and paid is handed back either way so that callers can return it directly.
bool OrdersController::cacheOrderPaid(const QString &key, bool paid) {
    if (!key.isEmpty()) {
        m_paidCache.insert(key, paid);
    }
    return paid;
}

// A missing or blank number empties the whole cache; any other number drops just its own entry.
void OrdersController::invalidateOrderPaidCache(const std::optional<QString> &orderNumber) {
    const QString key = orderNumber.value_or(QString()).trimmed();
    if (key.isEmpty()) {
        m_paidCache.clear();
        return;
    }
    m_paidCache.remove(key);
}

// Limits how many lookups run at once: a call beyond kPaidLookupSlots parks in m_slotQueue, and
// each finished lookup wakes the first one parked. Gives no value if the controller is destroyed
// meanwhile, and passes on whatever the lookup throws.
QCoro::Task<std::optional<bool>> OrdersController::withOrderPaidFallbackSlot(
    std::function<QCoro::Task<std::optional<bool>>()> lookup) {
    // Turns null when the controller is destroyed during an await, so it is tested after each
    // suspension before members are touched.
    const QPointer<OrdersController> self(this);
    if (m_slotsRunning >= kPaidLookupSlots) {
        OrdersQueueWaiter waiting(m_slotQueue);
        co_await waiting;
        if (!self) {
            co_return std::nullopt;
        }
    }
    ++m_slotsRunning;
    std::optional<bool> answer;
    // The error is held until the slot is given back and the next waiter woken. Letting it escape
    // at once would keep the slot taken for good.
    std::exception_ptr error;
    try {
        auto running = lookup();
        answer = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    // Must come before the wake: ordersWakeFirst resumes the waiter inside the call, and that
    // waiter raises the count again without comparing it to the limit. After the wake only locals
    // are used, since the resumed code may do anything to the controller.
    --m_slotsRunning;
    ordersWakeFirst(m_slotQueue);
    if (error) {
        std::rethrow_exception(error);
    }
    co_return answer;
}

// Asks the sources in turn, batch status, single status, then payment by code, and stops at the
// first that gives an answer. No value means that none did; a thrown error is left to the caller.
QCoro::Task<std::optional<bool>> OrdersController::resolveOrderPaidFallback(
    QString orderNumber, std::optional<QString> authenticationCode, bool unknownAsLocked) {
    SalesLocalDataSource client = m_client;
    std::optional<QJsonObject> status;
    auto batching = client.fetchOrderFinancialStatusesBatch(QStringList{orderNumber});
    const QMap<QString, QJsonObject> batch = co_await std::move(batching);
    // The answer may be keyed by the number as given or by its trimmed form, so both are tried
    // before the single request is made.
    if (batch.contains(orderNumber)) {
        status = batch.value(orderNumber);
    } else if (batch.contains(orderNumber.trimmed())) {
        status = batch.value(orderNumber.trimmed());
    }
    if (!status) {
        auto single = client.fetchOrderFinancialStatus(orderNumber);
        status = co_await std::move(single);
    }
    if (status) {
        // The first usable field decides: alreadyPaid, then financeiro_imutavel, then the status
        // word. A false alreadyPaid is final even if the later fields differ, while a value that
        // is not boolean is passed over.
        const QJsonValue paid = status->value(QLatin1String("alreadyPaid"));
        if (paid.isBool()) {
            co_return paid.toBool();
        }
        const QJsonValue locked = status->value(QLatin1String("financeiro_imutavel"));
        if (locked.isBool()) {
            co_return locked.toBool();
        }
        QJsonValue word = status->value(QLatin1String("statusPagamento"));
        if (word.isUndefined() || word.isNull()) {
            word = status->value(QLatin1String("status_pagamento"));
        }
        const QString text = SalesLocalDataSource::stringValue(word).trimmed();
        if (!text.isEmpty()) {
            // Any text settles the matter, so an unknown word such as "aberto" answers false and
            // is not treated as unknown.
            co_return ordersPaidStatusWord(text);
        }
    }
    QString code = authenticationCode.value_or(QString());
    // The code in the status is used only when the caller gave none. A given but blank code stays
    // blank and skips the payment lookup.
    if (!authenticationCode && status) {
        code = SalesLocalDataSource::stringValue(status->value(QLatin1String("authenticationCode")));
    }
    if (!code.trimmed().isEmpty()) {
        auto looking = client.lookupPaymentByAuthCode(code.trimmed());
        const CaixaPaymentLookup payment = co_await std::move(looking);
        if (payment.alreadyPaid) {
            co_return true;
        }
        if (!payment.status.trimmed().isEmpty()) {
            co_return ordersPaidStatusWord(payment.status);
        }
    }
    // Nothing learned: the caller answers with its default and does not keep it.
    (void)unknownAsLocked;
    co_return std::nullopt;
}

// Tries the cheap sources first: cache, the caller's flag, the caller's status text, a lookup in
// flight, then a new lookup. A cached answer wins over what the caller passes. A blank number is
// neither cached nor shared, so it reaches a new lookup unless the caller supplied an answer.
QCoro::Task<bool> OrdersController::isOrderPaid(QString orderNumber, std::optional<bool> knownPaid,
                                                std::optional<QString> authenticationCode,
                                                std::optional<QString> paymentStatus) {
    const QPointer<OrdersController> self(this);
    const QString key = orderNumber.trimmed();
    if (!key.isEmpty()) {
        const auto cached = m_paidCache.constFind(key);
        if (cached != m_paidCache.constEnd()) {
            co_return *cached;
        }
    }
    if (knownPaid) {
        co_return cacheOrderPaid(key, *knownPaid);
    }
    if (paymentStatus && !paymentStatus->trimmed().isEmpty()) {
        co_return cacheOrderPaid(key, isPaidStatusValue(*paymentStatus));
    }
    if (!key.isEmpty()) {
        const auto flying = m_paidInFlight.constFind(key);
        if (flying != m_paidInFlight.constEnd()) {
            // Holds its own share of the flight, because the starter removes the map entry before
            // waking those parked here.
            const std::shared_ptr<InFlightPaid> flight = *flying;
            if (!flight->done) {
                OrdersQueueWaiter waiting(flight->waiters);
                co_await waiting;
            }
            co_return flight->answer;
        }
    }

    const auto flight = std::make_shared<InFlightPaid>();
    if (!key.isEmpty()) {
        // Entered before the first suspension, so calls for the same order made during the wait
        // join this lookup.
        m_paidInFlight.insert(key, flight);
    }
    std::optional<bool> answer;
    try {
        auto slot = withOrderPaidFallbackSlot([this, orderNumber, authenticationCode]() {
            return resolveOrderPaidFallback(orderNumber, authenticationCode, false);
        });
        answer = co_await std::move(slot);
    } catch (...) {
        answer.reset();
    }
    // For display, an unknown status reads as not paid; confirmOrderLockedForMutation takes the
    // opposite default.
    const bool paid = answer.value_or(false);
    flight->done = true;
    flight->answer = paid;
    if (self) {
        // A lookup that learned nothing (a failed request among them) is not
        // kept: the row asks again the next time it is shown.
        if (answer) {
            cacheOrderPaid(key, paid);
        }
        // Removed before the waiters run, so one that asks again starts a new lookup and does not
        // receive this finished answer.
        if (m_paidInFlight.value(key) == flight) {
            m_paidInFlight.remove(key);
        }
    }
    // Outside the check on self because the queue belongs to the flight: callers parked in it must
    // resume even when the controller is gone.
    while (!flight->waiters.empty()) {
        ordersWakeFirst(flight->waiters);
    }
    co_return paid;
}

QCoro::Task<bool> OrdersController::confirmOrderLockedForMutation(QString orderNumber,
                                                                  std::optional<QString> authenticationCode) {
    const QPointer<OrdersController> self(this);
    const QString key = orderNumber.trimmed();
    // Dropping the cached value first forces a new lookup, and a lookup in flight is not joined,
    // since it may have begun before the latest change. If this lookup learns nothing, the cache
    // stays without an entry.
    m_paidCache.remove(key);
    std::optional<bool> answer;
    try {
        auto slot = withOrderPaidFallbackSlot([this, orderNumber, authenticationCode]() {
            return resolveOrderPaidFallback(orderNumber, authenticationCode, true);
        });
        answer = co_await std::move(slot);
    } catch (...) {
        answer.reset();
    }
    if (self && answer) {
        cacheOrderPaid(key, *answer);
    }
    // Whatever could not be learned counts as locked.
    co_return answer.value_or(true);
}

}  // namespace qv
