#pragma once

// The texts of the orders upload: the label of an order, its row in the list,
// and the question asked after an online login.
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_models.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The payload text as an object; none when it does not decode to one.
std::optional<QJsonObject> decodeOfflineOrderPayload(const QString &payload);

// The row's supplier name unless empty or the placeholder "Não identificado",
// else the payload's "supplier", else "Fornecedor não informado".
QString offlineOrderSupplierLabel(const OfflineOrderRow &row);

// Supplier label, creation time and, for an order that is not a restricted
// purchase, its total: the context of the error dialog and of the dismiss question.
QString offlineOrderLabel(const OfflineOrderRow &row);

// "dd/MM/yyyy HH:mm" in local time.
QString offlineOrderCreatedText(const OfflineOrderRow &row);

enum class OfflineOrderMark { none, warning, error };

// What one row of the upload list shows, computed once per reading of the list.
struct OfflineOrderSyncRowView {
    QString uuid;
    QString title;
    QString subtitle;  // may hold a second line with the last error
    OfflineOrderMark mark = OfflineOrderMark::none;
};

OfflineOrderSyncRowView offlineOrderSyncRowView(const OfflineOrderRow &row);
QList<OfflineOrderSyncRowView> offlineOrderSyncRowViews(const QList<OfflineOrderRow> &rows);

// "1 pedido offline e 3 cadastros PIX/conta"; empty when both are 0.
QString offlinePendingUploadParts(int orders, int payees);
// The whole message of the post-login question.
QString offlinePendingUploadMessage(int orders, int payees);

// The orders of the shared file merged into the unit's, with their numbers
// before and now ("O pedido offline OFF-1, gravado neste computador sem a
// unidade definida, foi juntado aos desta unidade como OFF-3."); empty for none.
QString offlineSharedMergeSentence(const QList<OfflineSharedStoreMerge::Order> &orders);

}  // namespace qv
