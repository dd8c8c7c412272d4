/*
 * Builds the offline pages and hands them out as plain QWidgets, so callers need none of the
 * concrete classes. The widgets are created without a parent, and whoever receives one has to
 * place it or delete it.
 */
#include "presentation/features/offline/view/offline_shell_pages.h"

#include "core/async/spawn.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_emergency_prices_screen.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/view/offline_settings_screen.h"

#include <QPointer>

namespace qv {

OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved) {
    OfflinePurchasePage result;
    auto *section = new OfflinePurchaseSection(std::move(onOrderSaved));
    // The callbacks below can be copied and kept longer than the section lives. The guarded
    // pointer becomes null when the section is deleted, which turns a late call into nothing.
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

QWidget *createOfflineEmergencyPricesPage() { return new OfflineEmergencyPricesScreen; }

QWidget *createOfflineSettingsPage(QList<OfflineSettingsEntry> entries) {
    return new OfflineSettingsScreen(std::move(entries));
}

}  // namespace qv
