#include "presentation/features/inventory/widgets/inventory_history_dialog.h"

namespace qv {

InventoryHistoryView::InventoryHistoryView(QList<QJsonObject>, bool, QWidget *parent) : QWidget(parent) {}

QCoro::Task<std::optional<qint64>> showInventoryHistoryDialog(QWidget *, QList<QJsonObject>, bool) {
    co_return std::nullopt;
}

}  // namespace qv
