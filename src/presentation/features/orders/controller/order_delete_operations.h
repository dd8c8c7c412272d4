#pragma once

// Deleting an order from the orders list (the strict lock check before it is
// OrdersController::confirmOrderLockedForMutation). The stock check before
// deleting a purchase never fails (a failed check is "not blocked"), and the
// deletion answers the service client's own failure texts.

#include "domain/entities/inventory_item.h"
#include "domain/entities/order_deletion_result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class OrdersController;
class SalesLocalDataSource;

// Whether deleting a purchase would take out more stock than there is.
struct DeleteStockImpact {
    bool blocked = false;
    QString message;  // empty unless blocked

    static const DeleteStockImpact &notBlocked();
    bool operator==(const DeleteStockImpact &other) const = default;
};

struct OrderDeleteTexts {
    static inline const QString kShortageIntro =
        QStringLiteral("Não há estoque suficiente para reverter todos os itens deste pedido.");
    static inline const QString kShortageQuestion = QStringLiteral("Deseja continuar mesmo assim?");
    static inline const QString kUnexpectedFailure = QStringLiteral("Falha inesperada ao excluir pedido.");
};

// The stock check over an order's snapshot ("header" with "type"/"tipo",
// "items" with "material"/"name" and "quantity"/"quantidade") and the stock
// as read; no widget, no request.
DeleteStockImpact deleteStockImpactFor(const std::optional<QJsonObject> &snapshot,
                                       const QList<InventoryItem> &stock);

// Reads the stock only when the snapshot is a purchase with lines.
QCoro::Task<DeleteStockImpact> analyzeDeleteStockImpact(SalesLocalDataSource &client,
                                                        std::optional<QJsonObject> snapshot);

// Sends the deletion (the order number is its own confirmation code, the
// reason is empty); after an ok answer the number leaves the editing set and
// the list is reloaded before the answer is returned.
QCoro::Task<OrderDeletionResult> deleteOrder(OrdersController &controller, QString orderNumber,
                                             bool proceedWithInsufficientStock,
                                             std::optional<QJsonObject> snapshot, QString user);

}  // namespace qv
