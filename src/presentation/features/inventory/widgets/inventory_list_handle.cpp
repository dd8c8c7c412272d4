/*
 * Stores the number of materials it is given and reports a size hint 40 pixels high and 0 wide, so
 * the hint asks for no width and leaves that to the surrounding layout.
 */
#include "presentation/features/inventory/widgets/inventory_list_handle.h"

namespace qv {

InventoryListHandle::InventoryListHandle(QWidget *parent) : QWidget(parent) {}
void InventoryListHandle::setMaterialCount(int count) { m_count = count; }
QString InventoryListHandle::badgeText() const { return {}; }
QSize InventoryListHandle::sizeHint() const { return {0, kHeight}; }
void InventoryListHandle::paintEvent(QPaintEvent *) {}
void InventoryListHandle::mousePressEvent(QMouseEvent *) {}
void InventoryListHandle::mouseMoveEvent(QMouseEvent *) {}
void InventoryListHandle::mouseReleaseEvent(QMouseEvent *) {}
void InventoryListHandle::open() {}

}  // namespace qv
