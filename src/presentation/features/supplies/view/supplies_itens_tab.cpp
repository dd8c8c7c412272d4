#include "presentation/features/supplies/view/supplies_itens_tab.h"

namespace qv {

SuppliesItensTab::SuppliesItensTab(QWidget *parent) : QWidget(parent) {}

}  // namespace qv
