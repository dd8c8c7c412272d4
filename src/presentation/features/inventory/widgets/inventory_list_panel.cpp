#include "presentation/features/inventory/widgets/inventory_list_panel.h"

namespace qv {

int InventoryListModel::rowCount(const QModelIndex &) const { return 0; }
QVariant InventoryListModel::data(const QModelIndex &, int) const { return {}; }
void InventoryListModel::setItems(QList<InventoryItem> items) { m_items = std::move(items); }
void InventoryListModel::setView(const QString &, inventory::InventorySortOption) {}
void InventoryListModel::setHighlightedIndex(std::optional<int> index) { m_highlighted = index; }
const InventoryItem &InventoryListModel::itemAt(int row) const { return m_items.at(row); }
int InventoryListModel::colourIndexAt(int) const { return -1; }
bool InventoryListModel::isHighlighted(int) const { return false; }

InventoryRowDelegate::InventoryRowDelegate(InventoryListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}
int InventoryRowDelegate::rowHeight() const { return 0; }
InventoryRowDelegate::Plan InventoryRowDelegate::plan(const QRect &) const { return {}; }
QString InventoryRowDelegate::traceToolTip(const InventoryItem &) { return {}; }
bool InventoryRowDelegate::traceEnabled(const InventoryItem &) { return false; }
void InventoryRowDelegate::paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const {}
QSize InventoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return {}; }
bool InventoryRowDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                                       const QModelIndex &) {
    return false;
}
bool InventoryRowDelegate::helpEvent(QHelpEvent *, QAbstractItemView *, const QStyleOptionViewItem &,
                                     const QModelIndex &) {
    return false;
}

InventoryListPanel::InventoryListPanel(QWidget *parent) : QWidget(parent) {
    m_model = new InventoryListModel(this);
    m_delegate = new InventoryRowDelegate(m_model, this);
}
void InventoryListPanel::setItems(QList<InventoryItem> items) { m_model->setItems(std::move(items)); }
const QList<InventoryItem> &InventoryListPanel::items() const { return m_model->items(); }
void InventoryListPanel::setLoading(bool loading) { m_loading = loading; }
void InventoryListPanel::setErrorText(std::optional<QString> text) { m_errorText = std::move(text); }
void InventoryListPanel::setHighlightedIndex(std::optional<int> index) { m_model->setHighlightedIndex(index); }
std::optional<int> InventoryListPanel::highlightedIndex() const { return m_model->highlightedIndex(); }
void InventoryListPanel::setCompact(bool compact) { m_compact = compact; }
void InventoryListPanel::setSortOption(inventory::InventorySortOption option) { m_option = option; }
QString InventoryListPanel::filterText() const { return {}; }
int InventoryListPanel::shownRowCount() const { return 0; }
const InventoryItem &InventoryListPanel::shownItem(int row) const { return m_model->itemAt(row); }
int InventoryListPanel::shownColourIndex(int) const { return -1; }
QColor InventoryListPanel::shownColour(int) const { return {}; }
bool InventoryListPanel::isRowHighlighted(int) const { return false; }
QRect InventoryListPanel::buttonRect(int, InventoryRowDelegate::Button) { return {}; }
QString InventoryListPanel::shownState() const { return {}; }
bool InventoryListPanel::showsErrorLine() const { return false; }
void InventoryListPanel::refreshRows() {}
void InventoryListPanel::refreshState() {}
void InventoryListPanel::runButton(int, InventoryRowDelegate::Button) {}
void InventoryListPanel::openMenu(InventoryItem) {}

}  // namespace qv
