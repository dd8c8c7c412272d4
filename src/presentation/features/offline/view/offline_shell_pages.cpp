#include "presentation/features/offline/view/offline_shell_pages.h"

#include "core/async/spawn.h"
#include "presentation/shell/feature_unavailable_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// The purchase section and the catalogue screen come from their own modules;
// a tree built without one of them shows a placeholder in its place.
#if __has_include("presentation/features/offline/view/offline_purchase_section.h")
#include "presentation/features/offline/view/offline_purchase_section.h"
#define QV_HAS_OFFLINE_PURCHASE_SECTION 1
#endif
#if __has_include("presentation/features/offline/view/offline_catalog_sync_screen.h")
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#define QV_HAS_OFFLINE_CATALOG_SYNC_SCREEN 1
#endif

namespace qv {

OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved) {
    OfflinePurchasePage result;
#ifdef QV_HAS_OFFLINE_PURCHASE_SECTION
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
#else
    Q_UNUSED(onOrderSaved);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("offlinePurchasePlaceholder"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QStringLiteral("Compra offline"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    result.widget = page;
    result.reload = [] {};
    result.loadOrderForEditing = [](const OfflineOrderRow &) {};
#endif
    return result;
}

QWidget *createOfflineCatalogSyncPage() {
#ifdef QV_HAS_OFFLINE_CATALOG_SYNC_SCREEN
    return new OfflineCatalogSyncScreen;
#else
    return new FeatureUnavailablePage(QStringLiteral("Cadastros offline"));
#endif
}

QWidget *createOfflineEmergencyPricesPage() { return new FeatureUnavailablePage(QStringLiteral("Preços")); }

}  // namespace qv
