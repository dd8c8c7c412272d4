#include "presentation/features/supplies/view/supplies_retiradas_tab.h"

namespace qv {

SuppliesRetiradasTab::SuppliesRetiradasTab(QWidget *parent) : QWidget(parent) {}

}  // namespace qv
