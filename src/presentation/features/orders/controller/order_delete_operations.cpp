/*
 * Checks whether the stock covers the reversal of a purchase, and deletes orders through the sales
 * data source. The check reduces the order's snapshot to one line per material, compares these
 * with the stock by trimmed lower-case name and builds a question listing the shortages. The
 * deletion is separate and does not run the check itself: its caller passes the decision in
 * proceedWithInsufficientStock. Both coroutines copy the data source before they wait, and
 * failures become return values instead of exceptions.
 */
#include "presentation/features/orders/controller/order_delete_operations.h"

#include "core/utils/number_text.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>

#include <cmath>
#include <exception>

namespace qv {

namespace {

using namespace Qt::StringLiterals;

// Absorbs rounding from adding doubles: lines of 0.1 and 0.2 sum to slightly more than 0.3, and
// without the margin a stock of 0.3 would be reported as short.
constexpr double kDeleteStockTolerance = 0.000001;

struct DeleteSnapshotLine {
    QString material;
    double quantity = 0;
};

// Numbers are accepted as well as strings, so a material named 12 in the JSON becomes "12". Any
// other kind of value gives an empty text, which callers treat as missing.
QString delJsonText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    return {};
}

// The second key is tried only when the first is absent or null; a "quantity" of 0 stays 0. Text
// that cannot be parsed also counts as 0, and delSnapshotLines then drops the line.
double delLineQuantity(const QJsonObject &item) {
    QJsonValue value = item.value(u"quantity"_s);
    if (value.isUndefined() || value.isNull()) {
        value = item.value(u"quantidade"_s);
    }
    if (value.isDouble()) {
        return value.toDouble();
    }
    return tryParseServiceDecimal(value).value_or(0.0);
}

// Adds up repeated materials so that the stock is compared with their total. "Ferro" with 2 and "
// ferro" with 3 become one line "Ferro" with 5, in the spelling met first. Checked one by one,
// both could pass against a stock of 4.
QList<DeleteSnapshotLine> delSnapshotLines(const QJsonObject &snapshot) {
    QList<DeleteSnapshotLine> lines;
    // Holds positions in lines and not pointers, because append may move the elements.
    QHash<QString, qsizetype> byName;
    const QJsonValue items = snapshot.value(u"items"_s);
    if (!items.isArray()) {
        return lines;
    }
    for (const QJsonValue &element : items.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject item = element.toObject();
        QJsonValue nameValue = item.value(u"material"_s);
        if (nameValue.isUndefined() || nameValue.isNull()) {
            nameValue = item.value(u"name"_s);
        }
        const QString name = delJsonText(nameValue).trimmed();
        const double quantity = delLineQuantity(item);
        if (name.isEmpty() || quantity <= 0) {
            continue;
        }
        const QString key = name.toLower();
        const auto found = byName.constFind(key);
        if (found == byName.constEnd()) {
            byName.insert(key, lines.size());
            lines.append({name, quantity});
        } else {
            lines[*found].quantity += quantity;
        }
    }
    return lines;
}

// A missing snapshot or header counts as no purchase, so the stock check then blocks nothing.
bool delIsPurchaseSnapshot(const std::optional<QJsonObject> &snapshot) {
    if (!snapshot) {
        return false;
    }
    const QJsonValue header = snapshot->value(u"header"_s);
    if (!header.isObject()) {
        return false;
    }
    QJsonValue type = header.toObject().value(u"type"_s);
    if (type.isUndefined() || type.isNull()) {
        type = header.toObject().value(u"tipo"_s);
    }
    return isPurchaseTransactionType(delJsonText(type));
}

}  // namespace

// One shared constant, created on first use. Callers that return a DeleteStockImpact by value copy
// it.
const DeleteStockImpact &DeleteStockImpact::notBlocked() {
    static const DeleteStockImpact value;
    return value;
}

DeleteStockImpact deleteStockImpactFor(const std::optional<QJsonObject> &snapshot, const QList<InventoryItem> &stock) {
    if (!delIsPurchaseSnapshot(snapshot)) {
        return DeleteStockImpact::notBlocked();
    }
    const QList<DeleteSnapshotLine> lines = delSnapshotLines(*snapshot);
    if (lines.isEmpty()) {
        return DeleteStockImpact::notBlocked();
    }
    QHash<QString, double> available;
    for (const InventoryItem &item : stock) {
        available.insert(item.name.trimmed().toLower(), item.quantity);
    }
    QStringList shortages;
    for (const DeleteSnapshotLine &line : lines) {
        const auto found = available.constFind(line.material.trimmed().toLower());
        // A material that is not in the stock list is passed over and does not count as a
        // shortage.
        if (found == available.constEnd()) {
            continue;
        }
        // The tolerance only decides whether there is a shortage; the amount shown is the plain
        // difference. A line of 10 against a stock of 4 reports 6.
        if (line.quantity > *found + kDeleteStockTolerance) {
            shortages.append(line.material + u": falta "_s + quantityText(line.quantity - *found, 2));
        }
    }
    if (shortages.isEmpty()) {
        return DeleteStockImpact::notBlocked();
    }
    return {true, OrderDeleteTexts::kShortageIntro + u"\n\n"_s + shortages.join(u'\n') + u"\n\n"_s +
                      OrderDeleteTexts::kShortageQuestion};
}

QCoro::Task<DeleteStockImpact> analyzeDeleteStockImpact(SalesLocalDataSource &client,
                                                        std::optional<QJsonObject> snapshot) {
    if (!delIsPurchaseSnapshot(snapshot) || delSnapshotLines(*snapshot).isEmpty()) {
        co_return DeleteStockImpact::notBlocked();
    }
    // A copy of the handle: the request outlives nothing it does not own.
    SalesLocalDataSource reader = client;
    try {
        QCoro::Task<QList<InventoryItem>> reading = reader.fetchInventoryItems();
        const QList<InventoryItem> stock = co_await std::move(reading);
        co_return deleteStockImpactFor(snapshot, stock);
    } catch (...) {
        co_return DeleteStockImpact::notBlocked();
    }
}

QCoro::Task<OrderDeletionResult> deleteOrder(OrdersController &controller, QString orderNumber,
                                             bool proceedWithInsufficientStock, std::optional<QJsonObject> snapshot,
                                             QString user) {
    // The controller may be destroyed while the service answers, so after a wait it is reached
    // only through this pointer.
    const QPointer<OrdersController> alive(&controller);
    try {
        SalesLocalDataSource client = controller.dataSource();
        // orderNumber is copied because it is needed again after the wait; the snapshot is not, so
        // it is moved.
        QCoro::Task<OrderDeletionResult> deleting = client.deleteOrderCascade(
            orderNumber, orderNumber, QString(), user, proceedWithInsufficientStock, std::move(snapshot));
        OrderDeletionResult result = co_await std::move(deleting);
        // A refusal from the service skips this block and is returned unchanged, with its own text
        // and without a reload.
        if (result.ok && alive) {
            alive->removeEditingOrder(orderNumber);
            QCoro::Task<> reloading = alive->load();
            co_await std::move(reloading);
        }
        co_return result;
    } catch (const std::exception &error) {
        qWarning().noquote() << u"OrdersController: erro ao excluir pedido: "_s + QString::fromUtf8(error.what());
    } catch (...) {
        qWarning().noquote() << u"OrdersController: erro ao excluir pedido: erro desconhecido"_s;
    }
    co_return OrderDeletionResult{false, OrderDeleteTexts::kUnexpectedFailure};
}

}  // namespace qv
