#include "presentation/features/supplies/view/supplies_despesas_tab.h"

namespace qv {

SuppliesDespesasTab::SuppliesDespesasTab(QWidget *parent) : QWidget(parent) {}

}  // namespace qv
