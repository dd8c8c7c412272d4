// The orders controller's single-order and summary requests.
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_controller_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/state/app_scope.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QJsonArray>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qv {

namespace {

using orders_controller_parts::ordersLogFailure;

}  // namespace

// ---- single-order and summary requests ----------------------------------------

QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> OrdersController::fetchOrdersAppliedSummary(
    QDateTime start, QDateTime end, QString type, QString usuario) {
    // The request runs on a copy kept in the coroutine's frame, so m_client is not needed after
    // the suspension. The other requests below do the same.
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrdersAppliedSummaryReading(start, end, type, usuario);
        // The await has to happen inside the try: an error in the request surfaces here, and
        // handing the task on unawaited would carry it past the handler.
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar resumo aplicado: "), std::current_exception());
    }
    // Reached only after a failure. Callers still get every total as a number, with false as the
    // reading's second member; a zero read without that member says nothing about whether the
    // request worked.
    co_return SalesLocalDataSource::OrdersFiguresReading{QJsonObject{{QStringLiteral("order_count"), 0},
                                                                     {QStringLiteral("total_geral"), 0.0},
                                                                     {QStringLiteral("total_compras"), 0.0},
                                                                     {QStringLiteral("total_vendas"), 0.0}},
                                                         false};
}

QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> OrdersController::fetchOrderMaterialQuantities(
    QDateTime start, QDateTime end, QString type, QString usuario) {
    SalesLocalDataSource client = m_client;
    try {
        // The dates and texts are this coroutine's own parameters, taken by value, so they stay
        // alive until the awaited request ends.
        auto fetching = client.fetchOrderMaterialQuantitiesReading(start, end, type, usuario);
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar quantidades por material: "),
                   std::current_exception());
    }
    // After a failure, data is an empty array and not a missing key, so code that walks it does no
    // turns and the two totals read as zero.
    co_return SalesLocalDataSource::OrdersFiguresReading{QJsonObject{{QStringLiteral("data"), QJsonArray()},
                                                                     {QStringLiteral("matchedOrders"), 0},
                                                                     {QStringLiteral("totalWeight"), 0.0}},
                                                         false};
}

// Returns the source's map as it comes. A failure gives an empty map, so callers cannot tell it
// from an answer without items; only the log shows the difference.
QCoro::Task<QMap<QString, QList<QJsonObject>>> OrdersController::fetchOrderItemsBatch(QStringList orderNumbers) {
    SalesLocalDataSource client = m_client;
    try {
        // The list is moved away here and must not be read afterwards, not even in the handler.
        auto fetching = client.fetchOrderItemsBatch(std::move(orderNumbers));
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar itens em batch: "), std::current_exception());
    }
    co_return {};
}

namespace {

// Builds the object that both fetchOrderSnapshot and fetchOrderFull return, so a change of keys
// here reaches the callers of both. Items keep their order, and an order without any still has
// "items" as an empty array.
QJsonObject ordersSnapshotOf(const OrderDetail &detail) {
    QJsonArray items;
    for (const QJsonObject &item : detail.items) {
        items.append(item);
    }
    return QJsonObject{{QStringLiteral("header"), QJsonObject::fromVariantMap(detail.header)},
                       {QStringLiteral("items"), items}};
}

}  // namespace

// No value stands for both an order that was not found and a failed read; only the failure is
// logged.
QCoro::Task<std::optional<QJsonObject>> OrdersController::fetchOrderSnapshot(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrder(std::move(orderNumber));
        const std::optional<OrderDetail> detail = co_await std::move(fetching);
        if (detail) {
            co_return ordersSnapshotOf(*detail);
        }
        co_return std::nullopt;
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao ler snapshot do pedido: "), std::current_exception());
    }
    co_return std::nullopt;
}

// Gives the same result as fetchOrderSnapshot for the same order, but a failure leaves no log
// entry. Both a missing order and an error fall through to the empty return.
QCoro::Task<std::optional<QJsonObject>> OrdersController::fetchOrderFull(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrder(std::move(orderNumber));
        const std::optional<OrderDetail> detail = co_await std::move(fetching);
        if (detail) {
            co_return ordersSnapshotOf(*detail);
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

// Passes on what the source answers. An error is swallowed without a log entry and becomes no
// value, so a caller cannot tell a failure from an order without a code.
QCoro::Task<std::optional<QString>> OrdersController::fetchOrderPaymentCode(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrderPayment(std::move(orderNumber));
        co_return co_await std::move(fetching);
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace qv
