/*
 * Words the offline orders for the upload screens: a row's title, subtitle and mark, the question
 * asked before sending, and the sentence about orders merged from a shared store. The row view and
 * the one-line label share the same supplier and date helpers, so an order reads alike in both.
 * Both also leave the total out for a restricted purchase.
 */
#include "presentation/features/offline/state/offline_orders_sync_format.h"

#include "offline/models/offline_sync_error.h"
#include "offline/services/offline_orders_sync_service.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace qv {

namespace {

const QString kOrderLabelDot = QStringLiteral(" · ");

// Expects a name that is already trimmed, and compares it whole: "Não Identificado" is a
// placeholder, but "Não identificado 2" counts as a real supplier.
bool isPlaceholderOrderSupplier(const QString &name) {
    const QString lowered = name.toLower();
    return lowered == QStringLiteral("não identificado") || lowered == QStringLiteral("nao identificado");
}

}  // namespace

std::optional<QJsonObject> decodeOfflineOrderPayload(const QString &payload) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    // Valid JSON with an array at the top is refused as well, because callers look values up by
    // key.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Tries the row's own supplier name, then the payload's "supplier", then a fixed text, so the
// label is never empty. The payload is parsed only when the row's name is blank or a placeholder.
QString offlineOrderSupplierLabel(const OfflineOrderRow &row) {
    const QString name = row.supplierName.trimmed();
    if (!name.isEmpty() && !isPlaceholderOrderSupplier(name)) {
        return name;
    }
    const QJsonObject payload = decodeOfflineOrderPayload(row.payloadJson).value_or(QJsonObject());
    const QJsonValue supplier = payload.value(QLatin1String("supplier"));
    const QString fromPayload = supplier.isString() ? supplier.toString().trimmed() : QString();
    if (!fromPayload.isEmpty()) {
        return fromPayload;
    }
    return QStringLiteral("Fornecedor não informado");
}

QString offlineOrderCreatedText(const OfflineOrderRow &row) {
    // Case matters in this pattern: "MM" is the month and "mm" the minutes, while "HH" gives the
    // 24-hour clock, as in "05/03/2024 14:07".
    return row.createdAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString offlineOrderLabel(const OfflineOrderRow &row) {
    QString label = offlineOrderSupplierLabel(row) + kOrderLabelDot + offlineOrderCreatedText(row);
    if (!row.isRestrictedPurchase()) {
        label += kOrderLabelDot + formatOfflineMoney(row.total);
    }
    return label;
}

OfflineOrderSyncRowView offlineOrderSyncRowView(const OfflineOrderRow &row) {
    OfflineOrderSyncRowView view;
    view.uuid = row.uuid;
    view.title = offlineOrderSupplierLabel(row);
    view.subtitle = offlineOrderCreatedText(row);
    if (!row.isRestrictedPurchase()) {
        view.subtitle += kOrderLabelDot + formatOfflineMoney(row.total);
    }
    const bool hasLastError = row.lastError && !row.lastError->trimmed().isEmpty();
    if (hasLastError) {
        const QString text = OfflineSyncErrorInfo::humanizeStored(row.lastError);
        // The humanized text may be empty even though an error is stored; the subtitle then gets
        // no error line, but the row can still be marked below.
        if (!text.isEmpty()) {
            view.subtitle += QStringLiteral("\nÚltimo erro: ") + text;
        }
    }
    // A failed validation outranks an earlier error, so an order with both is marked as an error.
    // One with neither keeps the view's initial mark.
    if (!OfflineOrdersSyncService::validateOrder(row).isValid()) {
        view.mark = OfflineOrderMark::error;
    } else if (hasLastError) {
        view.mark = OfflineOrderMark::warning;
    }
    return view;
}

QList<OfflineOrderSyncRowView> offlineOrderSyncRowViews(const QList<OfflineOrderRow> &rows) {
    QList<OfflineOrderSyncRowView> views;
    views.reserve(rows.size());
    for (const OfflineOrderRow &row : rows) {
        views.append(offlineOrderSyncRowView(row));
    }
    return views;
}

// Gives "1 pedido offline e 2 cadastros PIX/conta" for 1 and 2. A count of zero drops its part,
// and two zeros give an empty text, so the question built from it needs at least one count above
// zero.
QString offlinePendingUploadParts(int orders, int payees) {
    QStringList parts;
    if (orders > 0) {
        parts.append(orders == 1 ? QStringLiteral("1 pedido offline")
                                 : QString::number(orders) + QStringLiteral(" pedidos offline"));
    }
    if (payees > 0) {
        parts.append(payees == 1 ? QStringLiteral("1 cadastro PIX/conta")
                                 : QString::number(payees) + QStringLiteral(" cadastros PIX/conta"));
    }
    return parts.join(QStringLiteral(" e "));
}

QString offlinePendingUploadMessage(int orders, int payees) {
    return QStringLiteral("Você tem ") + offlinePendingUploadParts(orders, payees) +
           QStringLiteral(" aguardando envio online.\n\nDeseja enviar agora?");
}

namespace {

// "A", "A e B", "A, B e C".
QString joinedWithE(const QStringList &items) {
    if (items.size() <= 1) {
        // value(0) returns an empty string for an empty list, where first() would require an
        // element.
        return items.value(0);
    }
    // For A, B and C, the first two are joined as "A, B" and the last is added as " e C".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + items.last();
}

}  // namespace

QString offlineSharedMergeSentence(const QList<OfflineSharedStoreMerge::Order> &orders) {
    if (orders.isEmpty()) {
        return {};
    }
    QStringList before;
    QStringList now;
    // Both lists are filled in the same pass, so the nth old label and the nth new label in the
    // sentence belong to the same order.
    for (const OfflineSharedStoreMerge::Order &order : orders) {
        before.append(order.previousLabel);
        now.append(order.label);
    }
    if (orders.size() == 1) {
        return QStringLiteral("O pedido offline ") + before.first() +
               QStringLiteral(", gravado neste computador sem a unidade definida, foi juntado aos desta unidade como ") +
               now.first() + u'.';
    }
    return QStringLiteral("Os pedidos offline ") + joinedWithE(before) +
           QStringLiteral(", gravados neste computador sem a unidade definida, foram juntados aos desta unidade como ") +
           joinedWithE(now) + u'.';
}

}  // namespace qv
