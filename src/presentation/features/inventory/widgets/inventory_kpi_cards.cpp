#include "presentation/features/inventory/widgets/inventory_kpi_cards.h"

namespace qv {

InventoryKpiCards::InventoryKpiCards(QWidget *parent) : QWidget(parent) {}
void InventoryKpiCards::setFigures(Figures figures) { m_figures = figures; }
void InventoryKpiCards::setCompactForm(bool compact) { m_compactForm = compact; }
int InventoryKpiCards::cardHeight(bool, int) { return kHeight; }
bool InventoryKpiCards::cardsCompact(bool, int) { return false; }
void InventoryKpiCards::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void InventoryKpiCards::rebuild() {}

}  // namespace qv
