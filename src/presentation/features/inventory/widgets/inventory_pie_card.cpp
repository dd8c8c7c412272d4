#include "presentation/features/inventory/widgets/inventory_pie_card.h"

namespace qv {

InventoryPieCard::InventoryPieCard(QList<InventoryItem> items, double total, std::optional<int> highlighted,
                                   QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_total(total), m_highlighted(highlighted) {}
void InventoryPieCard::setHighlighted(std::optional<int> index) { m_highlighted = index; }
QString InventoryPieCard::headingTotalText() const { return {}; }
QStringList InventoryPieCard::centreTexts() const { return {}; }
QStringList InventoryPieCard::legendTexts() const { return {}; }
QPoint InventoryPieCard::slicePoint(int) const { return {}; }
void InventoryPieCard::applyHighlight() {}
void InventoryPieCard::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void InventoryPieCard::report(std::optional<int>) {}

}  // namespace qv
