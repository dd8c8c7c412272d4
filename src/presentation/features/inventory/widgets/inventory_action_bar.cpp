#include "presentation/features/inventory/widgets/inventory_action_bar.h"

namespace qv {

InventoryActionBar::InventoryActionBar(QWidget *parent) : QWidget(parent) {}
void InventoryActionBar::setEntries(QList<InventoryActionEntry> entries) { m_entries = std::move(entries); }
void InventoryActionBar::setCompact(bool compact) { m_compact = compact; }
void InventoryActionBar::rebuild() {}
void InventoryActionBar::openMenu() {}

}  // namespace qv
