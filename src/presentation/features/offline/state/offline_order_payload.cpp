/*
 * Turns a finalized purchase into the JSON object that is stored for it. Each line becomes an
 * entry of "items", with the material's local uuid looked up in the given material list, and the
 * supplier, total, time and payment keys follow. Optional facts are mostly left out as keys, while
 * a line without a material id still carries a null.
 */
#include "presentation/features/offline/state/offline_order_payload.h"

#include <QJsonArray>

namespace qv {
namespace {

// The first row with the id settles the answer: if its uuid is missing or empty, the search ends
// there with none.
std::optional<QString> offlineMaterialLocalUuid(const QList<OfflineMaterialRow> &materials, std::optional<qint64> id) {
    if (!id) {
        return std::nullopt;
    }
    for (const OfflineMaterialRow &row : materials) {
        if (row.materialId == *id) {
            if (row.localUuid && !row.localUuid->isEmpty()) {
                return row.localUuid;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

double offlinePurchaseTotal(const QList<PurchaseLine> &lines) {
    double total = 0;
    for (const PurchaseLine &line : lines) {
        total += line.total();
    }
    return total;
}

QJsonObject buildOfflineOrderPayload(const OfflineOrderPayloadInput &input) {
    QJsonArray items;
    for (const PurchaseLine &line : input.lines) {
        QJsonObject item;
        item.insert(QStringLiteral("material"), line.material);
        // A default QJsonValue is null, so the key is present even when the line has no id.
        item.insert(QStringLiteral("material_id"), line.materialId ? QJsonValue(*line.materialId) : QJsonValue());
        if (const auto uuid = offlineMaterialLocalUuid(input.materials, line.materialId)) {
            item.insert(QStringLiteral("material_local_uuid"), *uuid);
        }
        item.insert(QStringLiteral("quantity"), line.quantity);
        item.insert(QStringLiteral("unitPrice"), line.unitPrice);
        item.insert(QStringLiteral("saleUnitPrice"), line.saleUnitPrice);
        // The sale price is written under two keys, as is the supplier's id below; a change to one
        // must reach the other.
        item.insert(QStringLiteral("valor_venda"), line.saleUnitPrice);
        item.insert(QStringLiteral("total"), line.total());
        items.append(item);
    }

    QJsonObject payload;
    payload.insert(QStringLiteral("type"), QStringLiteral("purchase"));
    payload.insert(QStringLiteral("supplier"), input.supplier.name);
    payload.insert(QStringLiteral("supplierId"), input.supplier.id);
    payload.insert(QStringLiteral("client_id"), input.supplier.id);
    if (input.supplier.localUuid && !input.supplier.localUuid->trimmed().isEmpty()) {
        payload.insert(QStringLiteral("supplier_local_uuid"), *input.supplier.localUuid);
    }
    payload.insert(QStringLiteral("total"), offlinePurchaseTotal(input.lines));
    payload.insert(QStringLiteral("items"), items);
    // Local time in this ISO format carries no offset, for example "2024-05-01T14:30:00.000", so a
    // reader must know the zone.
    payload.insert(QStringLiteral("timestamp"), input.timestamp.toLocalTime().toString(Qt::ISODateWithMs));
    // The payee chosen for this order outranks the supplier's own. Only a chosen one adds the
    // "payment" object; the supplier's gives just its id, and only when above zero.
    if (input.payment) {
        payload.insert(QStringLiteral("pagamento_id"), input.payment->id);
        payload.insert(QStringLiteral("payment"), input.payment->toPayloadMap());
    } else if (input.supplier.pagamentoId && *input.supplier.pagamentoId > 0) {
        payload.insert(QStringLiteral("pagamento_id"), *input.supplier.pagamentoId);
    }
    if (input.restricted) {
        payload.insert(QStringLiteral("modo_restrito"), true);
    }
    return payload;
}

}  // namespace qv
