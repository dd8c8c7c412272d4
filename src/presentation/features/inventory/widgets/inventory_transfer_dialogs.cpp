#include "presentation/features/inventory/widgets/inventory_transfer_dialogs.h"

namespace qv {

QCoro::Task<std::optional<InventoryItem>> showInventoryTransferSourceDialog(QWidget *context,
                                                                            QList<InventoryItem> candidates) {
    Q_UNUSED(context);
    Q_UNUSED(candidates);
    co_return std::nullopt;
}

QCoro::Task<std::optional<InventoryTransferParams>> showInventoryTransferTargetDialog(QWidget *context,
                                                                                     InventoryItem source,
                                                                                     QList<InventoryItem> targets) {
    Q_UNUSED(context);
    Q_UNUSED(source);
    Q_UNUSED(targets);
    co_return std::nullopt;
}

QCoro::Task<std::optional<InventoryTransferAuthorisation>> showInventoryTransferAuthorisationDialog(
    QWidget *context, QString line, QString rememberedUser) {
    Q_UNUSED(context);
    Q_UNUSED(line);
    Q_UNUSED(rememberedUser);
    co_return std::nullopt;
}

}  // namespace qv
