#include "presentation/features/inventory/widgets/inventory_colours.h"

namespace qv {

QList<QColor> inventoryColourPalette(const AppColors &colors) { return {colors.primary}; }

QColor inventoryColourForIndex(const AppColors &colors, int) { return colors.primary; }

QColor inventoryColourForIndex(int index) { return inventoryColourForIndex(AppColors::current(), index); }

}  // namespace qv
