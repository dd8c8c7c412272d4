#include "presentation/features/offline/view/offline_shell_pages.h"

#include "presentation/shell/feature_unavailable_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved) {
    Q_UNUSED(onOrderSaved);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("offlinePurchasePlaceholder"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QStringLiteral("Compra offline"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    OfflinePurchasePage result;
    result.widget = page;
    result.reload = [] {};
    result.loadOrderForEditing = [](const OfflineOrderRow &) {};
    return result;
}

QWidget *createOfflineCatalogSyncPage() { return new FeatureUnavailablePage(QStringLiteral("Cadastros offline")); }

QWidget *createOfflineEmergencyPricesPage() { return new FeatureUnavailablePage(QStringLiteral("Preços")); }

}  // namespace qv
