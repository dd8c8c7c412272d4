#include "presentation/features/offline/view/offline_shell_pages.h"

#include "core/async/spawn.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/shell/feature_unavailable_page.h"

#include <QPointer>

namespace qv {

OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved) {
    OfflinePurchasePage result;
    auto *section = new OfflinePurchaseSection(std::move(onOrderSaved));
    const QPointer<OfflinePurchaseSection> ref(section);
    result.widget = section;
    result.reload = [ref] {
        if (ref) {
            spawn(ref->reload());
        }
    };
    result.loadOrderForEditing = [ref](const OfflineOrderRow &row) {
        if (ref) {
            spawn(ref->loadOrderForEditing(row));
        }
    };
    return result;
}

QWidget *createOfflineCatalogSyncPage() { return new OfflineCatalogSyncScreen; }

// The emergency purchase prices come with a later release.
QWidget *createOfflineEmergencyPricesPage() { return new FeatureUnavailablePage(QStringLiteral("Preços")); }

}  // namespace qv
