#include "presentation/features/inventory/widgets/inventory_materials_select_dialog.h"

namespace qv {

InventoryMaterialsSelectModel::InventoryMaterialsSelectModel(QList<InventoryItem> lines, QObject *parent)
    : QAbstractListModel(parent), m_lines(std::move(lines)) {}
int InventoryMaterialsSelectModel::rowCount(const QModelIndex &) const { return 0; }
QVariant InventoryMaterialsSelectModel::data(const QModelIndex &, int) const { return {}; }
bool InventoryMaterialsSelectModel::setData(const QModelIndex &, const QVariant &, int) { return false; }
Qt::ItemFlags InventoryMaterialsSelectModel::flags(const QModelIndex &) const { return {}; }
void InventoryMaterialsSelectModel::setFilter(const QString &) {}
void InventoryMaterialsSelectModel::toggleAll() {}
void InventoryMaterialsSelectModel::setMarked(const QString &, bool) {}
QList<InventoryItem> InventoryMaterialsSelectModel::visible() const { return {}; }
QList<InventoryItem> InventoryMaterialsSelectModel::result() const { return {}; }
QString InventoryMaterialsSelectModel::subtitleOf(const InventoryItem &) { return {}; }

InventoryMaterialsSelectView::InventoryMaterialsSelectView(QList<InventoryItem> lines, QWidget *parent)
    : QWidget(parent), m_model(new InventoryMaterialsSelectModel(std::move(lines), this)) {}
QString InventoryMaterialsSelectView::countLine() const { return {}; }
void InventoryMaterialsSelectView::refresh() {}

QCoro::Task<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(QWidget *, QList<InventoryItem>) {
    co_return std::nullopt;
}

}  // namespace qv
