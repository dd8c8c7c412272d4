#include "presentation/features/offline/view/offline_orders_tab.h"

#include <QVBoxLayout>

namespace qv {

OfflineOrdersTab::OfflineOrdersTab(QString dateFormat, QWidget *parent)
    : QWidget(parent), m_dateFormat(std::move(dateFormat)), m_layout(new QVBoxLayout(this)) {}

OfflineOrdersTab::~OfflineOrdersTab() = default;

void OfflineOrdersTab::reload() {}
QCoro::Task<> OfflineOrdersTab::reloadAsync() { co_return; }
QCoro::Task<> OfflineOrdersTab::showDetails(OfflineOrderRow) { co_return; }
QCoro::Task<> OfflineOrdersTab::editOrder(OfflineOrderRow) { co_return; }
QCoro::Task<> OfflineOrdersTab::deleteOrder(OfflineOrderRow) { co_return; }
void OfflineOrdersTab::rebuild() {}

}  // namespace qv
