#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"

namespace qv {

QCoro::Task<std::optional<QString>> showInventoryStartDialog(QWidget *) { co_return std::nullopt; }

InventoryCountModel::InventoryCountModel(QList<InventoryItem> materials, QObject *parent)
    : QAbstractListModel(parent), m_materials(std::move(materials)) {}
int InventoryCountModel::rowCount(const QModelIndex &) const { return 0; }
QVariant InventoryCountModel::data(const QModelIndex &, int) const { return {}; }
bool InventoryCountModel::setData(const QModelIndex &, const QVariant &, int) { return false; }
Qt::ItemFlags InventoryCountModel::flags(const QModelIndex &) const { return {}; }
void InventoryCountModel::setText(int, const QString &) {}
QString InventoryCountModel::text(int) const { return {}; }
QString InventoryCountModel::subtitle(int) const { return {}; }
QColor InventoryCountModel::subtitleColor(int) const { return {}; }
QStringList InventoryCountModel::texts() const { return {}; }
QColor InventoryCountModel::colorForDifference(double) { return {}; }
void InventoryCountModel::recompute(int) {}

void InventoryCountDelegate::paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const {}
QSize InventoryCountDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return {}; }
QWidget *InventoryCountDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const {
    return nullptr;
}
void InventoryCountDelegate::setEditorData(QWidget *, const QModelIndex &) const {}
void InventoryCountDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}
void InventoryCountDelegate::updateEditorGeometry(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const {}

InventoryCountView::InventoryCountView(qint64, QList<InventoryItem> materials, QWidget *parent)
    : QWidget(parent), m_model(new InventoryCountModel(std::move(materials), this)) {}
void InventoryCountView::setRowText(int, const QString &) {}
QWidget *InventoryCountView::rowField(int) const { return nullptr; }
void InventoryCountView::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
void InventoryCountView::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
bool InventoryCountView::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void InventoryCountView::syncEditors() {}

QCoro::Task<InventoryCountDialogResult> showInventoryCountDialog(QWidget *, qint64, QList<InventoryItem>,
                                                                 std::function<void(QWidget *, QStringList)>) {
    co_return InventoryCountDialogResult{};
}

}  // namespace qv
