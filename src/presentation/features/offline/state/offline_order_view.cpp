/*
 * Prepares stored orders for display: status and banner texts, the split into open and done, and
 * the items read out of the payload. Items are parsed leniently, with each value converted from
 * whatever JSON type it has. An item's unit is not in the view built here, so it is looked up
 * among the local materials when the quantity text is made.
 */
#include "presentation/features/offline/state/offline_order_view.h"

#include "offline/storage/offline_database.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <QJsonArray>
#include <QJsonValue>

namespace qv {
namespace {

// Starts with a space because it is appended directly after the full stop of the banner's first
// sentence.
const QString kCompletedTail = QStringLiteral(
    " Pedidos concluidos nao podem ser editados nem excluidos no modo offline. Para alterar, abra Compras na versao "
    "online.");

// Accepts an id stored as a number or as text. The number 12.0 gives 12 and 12.5 gives none, since
// the round trip through an integer must return the same value; " 12 " as text gives 12, and "12a"
// gives none.
std::optional<qint64> readInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto whole = static_cast<qint64>(number);
        return static_cast<double>(whole) == number ? std::optional(whole) : std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional(whole) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QString offlineOrderStatusText(OfflineOrderSyncStatus status) {
    switch (status) {
    case OfflineOrderSyncStatus::pending:
        return QStringLiteral("Aguardando envio");
    case OfflineOrderSyncStatus::syncing:
        return QStringLiteral("Enviando…");
    case OfflineOrderSyncStatus::synced:
        return QStringLiteral("Concluido · gravado online");
    case OfflineOrderSyncStatus::failed:
        return QStringLiteral("Falhou");
    case OfflineOrderSyncStatus::dismissed:
        return QStringLiteral("Nao enviado (descartado)");
    }
    // Reached only by a value outside the listed statuses, which is then worded like a pending
    // order. With no default label in the switch, a compiler can warn when a new status is not
    // handled.
    return QStringLiteral("Aguardando envio");
}

bool offlineOrderIsEditable(const OfflineOrderRow &row) {
    return row.status == OfflineOrderSyncStatus::pending || row.status == OfflineOrderSyncStatus::failed;
}

QString offlineCompletedOrdersBanner(int count) {
    if (count == 1) {
        return QStringLiteral("1 pedido concluido foi gravado no banco online.") + kCompletedTail;
    }
    return QString::number(count) + QStringLiteral(" pedidos concluidos foram gravados no banco online.") +
           kCompletedTail;
}

QString offlineCompletedOrderDetailsBanner(const OfflineOrderRow &row) {
    QString text = QStringLiteral("Pedido concluido e gravado no banco online");
    // The server's number appears only once it is known, giving "... no banco online (#123)." or
    // the same sentence without the brackets.
    if (row.serverOrderNumber) {
        text += QStringLiteral(" (#") + QString::number(*row.serverOrderNumber) + QStringLiteral(")");
    }
    return text + QStringLiteral(
                      ". Nao pode ser editado nem excluido no modo offline. Para alterar, abra Compras na versao "
                      "online.");
}

QString offlineEditOrderMessage(const OfflineOrderRow &row) {
    return QStringLiteral("Para editar o pedido ") + row.displayLabel() + QStringLiteral(", digite o codigo abaixo.");
}

QString offlineDeleteOrderMessage(const OfflineOrderRow &row) {
    return QStringLiteral("Para excluir o pedido ") + row.displayLabel() + QStringLiteral(", digite o codigo abaixo.");
}

QString offlineOrderDeletedMessage(const OfflineOrderRow &row) {
    return QStringLiteral("Pedido ") + row.displayLabel() + QStringLiteral(" excluido.");
}

double OfflineOrderItems::totalQuantity() const {
    double sum = 0;
    for (const OfflineOrderItemView &item : items) {
        sum += item.quantity;
    }
    return sum;
}

OfflineOrderItems offlineOrderItems(const OfflineOrderRow &row) {
    OfflineOrderItems result;
    const std::optional<QJsonObject> payload = row.decodedPayload();
    if (!payload) {
        // Separates a payload that cannot be decoded from one that merely has no items, so a
        // caller can word the two cases differently.
        result.readable = false;
        return result;
    }
    // A missing "items" key, or one that is not an array, yields an empty array: the result is
    // still readable, with no items.
    const QJsonArray items = payload->value(QStringLiteral("items")).toArray();
    for (const QJsonValue &value : items) {
        if (!value.isObject()) {
            continue;
        }
        const QJsonObject item = value.toObject();
        OfflineOrderItemView view;
        const QJsonValue material = item.value(QStringLiteral("material"));
        // A material stored as something other than text, such as the number 15, is shown through
        // its variant's text, "15", where toString() on the JSON value would give an empty string.
        view.material = material.isString() ? material.toString() : material.toVariant().toString();
        view.quantity = OfflineDatabase::toDouble(item.value(QStringLiteral("quantity")).toVariant());
        view.unitPrice = OfflineDatabase::toDouble(item.value(QStringLiteral("unitPrice")).toVariant());
        view.total = OfflineDatabase::toDouble(item.value(QStringLiteral("total")).toVariant());
        view.materialId = readInteger(item.value(QStringLiteral("material_id")));
        result.items.append(view);
    }
    return result;
}

std::optional<QString> offlineUnitForMaterial(const QList<OfflineMaterialRow> &materials,
                                              std::optional<qint64> materialId, const QString &name) {
    // An id that matches no local material does not end the search; the name is tried next, with
    // case and spaces counting.
    if (materialId) {
        for (const OfflineMaterialRow &material : materials) {
            if (material.materialId == *materialId) {
                return material.unit;
            }
        }
    }
    for (const OfflineMaterialRow &material : materials) {
        if (material.name == name) {
            return material.unit;
        }
    }
    return std::nullopt;
}

QString offlineItemQuantityText(const QList<OfflineMaterialRow> &materials, const OfflineOrderItemView &item) {
    const std::optional<QString> unit = offlineUnitForMaterial(materials, item.materialId, item.material);
    // A material may be found and still have a blank unit, so that case joins the one where no
    // material matched, and both are shown in KG.
    if (unit && !unit->trimmed().isEmpty()) {
        return formatOfflineQuantityWithUnit(*unit, item.quantity);
    }
    return formatOfflineQuantity(item.quantity) + QStringLiteral(" KG");
}

OfflineOrderSections offlineOrderSections(const QList<OfflineOrderRow> &rows) {
    OfflineOrderSections sections;
    // The conditional picks one of the two lists itself, not a copy, so the append lands in the
    // section. Each row goes to exactly one section and keeps its relative order.
    for (const OfflineOrderRow &row : rows) {
        (row.status == OfflineOrderSyncStatus::synced ? sections.done : sections.open).append(row);
    }
    return sections;
}

}  // namespace qv
