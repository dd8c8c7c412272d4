#include "presentation/features/sales/sale/view/sale_section.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"

namespace qv {

SaleSection::SaleSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_window(window) {
    setObjectName(QStringLiteral("saleSection"));
}

SaleSection::~SaleSection() = default;

}  // namespace qv
