#include "presentation/features/offline/view/offline_purchase_section.h"

#include <QVBoxLayout>

namespace qv {

OfflinePurchaseSection::OfflinePurchaseSection(std::function<void()> onOrderSaved, QWidget *parent)
    : QWidget(parent), m_onOrderSaved(std::move(onOrderSaved)) {}

OfflinePurchaseSection::~OfflinePurchaseSection() = default;

QCoro::Task<> OfflinePurchaseSection::reload() { co_return; }

QCoro::Task<> OfflinePurchaseSection::loadOrderForEditing(OfflineOrderRow row) {
    Q_UNUSED(row);
    co_return;
}

bool OfflinePurchaseSection::hasUnsavedWork() const { return false; }

OfflinePurchaseTab::OfflinePurchaseTab(std::function<void()> onOrderSaved, QWidget *parent)
    : QWidget(parent), m_section(new OfflinePurchaseSection(std::move(onOrderSaved), this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
}

}  // namespace qv
