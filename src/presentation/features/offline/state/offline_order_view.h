#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// How the offline order screens read a stored order: its status texts, its
// items and the sections of the orders tab.

struct OfflineOrderViewTexts {
    static inline const QString kLoadFailed = QStringLiteral("Nao foi possivel carregar os pedidos.");
    static inline const QString kEmpty = QStringLiteral("Nenhum pedido offline registrado.");
    static inline const QString kOpenHeading = QStringLiteral("Aguardando envio ou correcao");
    static inline const QString kDoneHeading = QStringLiteral("Concluidos (gravados online)");
    static inline const QString kReadOnly = QStringLiteral("Somente leitura. Edicao apenas na versao online.");
    static inline const QString kDetails = QStringLiteral("Ver detalhes");
    static inline const QString kEdit = QStringLiteral("Editar pedido");
    static inline const QString kDelete = QStringLiteral("Excluir pedido");
    static inline const QString kEditTitle = QStringLiteral("Editar pedido offline");
    static inline const QString kEditConfirm = QStringLiteral("Editar");
    static inline const QString kDeleteTitle = QStringLiteral("Excluir pedido offline");
    static inline const QString kDeleteConfirm = QStringLiteral("Excluir");
    static inline const QString kEditRefused = QStringLiteral("Pedido ja enviado; nao pode ser editado.");
    static inline const QString kDeleteRefused = QStringLiteral("Pedido ja enviado; nao pode ser excluido.");
    static inline const QString kDeleteFailed = QStringLiteral("Nao foi possivel excluir o pedido.");
    static inline const QString kNoItems = QStringLiteral("Nenhum item encontrado para este pedido.");
    static inline const QString kUnreadable = QStringLiteral("Os itens deste pedido nao puderam ser lidos.");
    static inline const QString kItemsHeading = QStringLiteral("Itens do pedido");
};

// The status as every offline order screen writes it.
QString offlineOrderStatusText(OfflineOrderSyncStatus status);
// Only pending and failed orders may be edited or deleted here.
bool offlineOrderIsEditable(const OfflineOrderRow &row);

// The banner over the list: for one synced order, or for several.
QString offlineCompletedOrdersBanner(int count);
// The banner of the details screen of a synced order.
QString offlineCompletedOrderDetailsBanner(const OfflineOrderRow &row);

QString offlineEditOrderMessage(const OfflineOrderRow &row);
QString offlineDeleteOrderMessage(const OfflineOrderRow &row);
QString offlineOrderDeletedMessage(const OfflineOrderRow &row);

// One item of a stored order's payload.
struct OfflineOrderItemView {
    QString material;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
    std::optional<qint64> materialId;

    // The item's "total" when above zero, else quantity × unit price.
    double lineTotal() const { return total > 0 ? total : quantity * unitPrice; }
};

// The payload's items in order; readable is false when the payload is not an
// object. Items that are not objects are skipped.
struct OfflineOrderItems {
    bool readable = true;
    QList<OfflineOrderItemView> items;
    double totalQuantity() const;
};
OfflineOrderItems offlineOrderItems(const OfflineOrderRow &row);

// The unit of the local material with that id, else of the first one named
// exactly so; none otherwise.
std::optional<QString> offlineUnitForMaterial(const QList<OfflineMaterialRow> &materials,
                                              std::optional<qint64> materialId, const QString &name);
// The item's quantity with its unit (" KG" without one).
QString offlineItemQuantityText(const QList<OfflineMaterialRow> &materials, const OfflineOrderItemView &item);

// The orders tab's two sections, in the order given (newest first).
struct OfflineOrderSections {
    QList<OfflineOrderRow> open;  // every status but synced
    QList<OfflineOrderRow> done;  // synced
};
OfflineOrderSections offlineOrderSections(const QList<OfflineOrderRow> &rows);

}  // namespace qv
