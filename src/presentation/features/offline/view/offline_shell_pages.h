#pragma once

#include "offline/storage/offline_database_models.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qv {

// The pages the offline shell hosts but does not own: the purchase section
// (tab "Compra"), and the screens "Cadastros" and "Preços" open as pushed
// pages. The shell reaches them only through these functions.
struct OfflinePurchasePage {
    QWidget *widget = nullptr;
    // Reads the catalogue, payees and price tables again and restores the draft.
    std::function<void()> reload;
    // Loads a stored order (pending or failed) for editing.
    std::function<void(const OfflineOrderRow &row)> loadOrderForEditing;
};

// onOrderSaved runs after the section stored an order.
OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved);
// "Cadastros": the catalogue sync screen.
QWidget *createOfflineCatalogSyncPage();
// "Preços": the emergency purchase prices screen.
QWidget *createOfflineEmergencyPricesPage();

}  // namespace qv
