#pragma once

#include "offline/storage/offline_database_models.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace qv {

// The pages the offline shell hosts but does not own: the purchase section
// (tab "Compra"), and the screens "Cadastros" and "Preços" open as pushed
// pages. The shell reaches them only through these functions, and the
// settings of "Configurações" through the entries it is handed.
struct OfflinePurchasePage {
    QWidget *widget = nullptr;
    // Reads the catalogue, payees and price tables again and restores the draft.
    std::function<void()> reload;
    // Loads a stored order (pending or failed) for editing.
    std::function<void(const OfflineOrderRow &row)> loadOrderForEditing;
};

// One entry of "Configurações": a settings screen of this computer that works
// with no service, built in its offline form by page (a new page each call).
// The settings feature makes them; the offline mode knows only these.
struct OfflineSettingsEntry {
    QuarvIcon icon;
    QString title;
    QString subtitle;
    std::function<QWidget *()> page;
};

// onOrderSaved runs after the section stored an order.
OfflinePurchasePage createOfflinePurchasePage(std::function<void()> onOrderSaved);
// "Cadastros": the catalogue sync screen.
QWidget *createOfflineCatalogSyncPage();
// "Preços": the emergency purchase prices screen.
QWidget *createOfflineEmergencyPricesPage();
// "Configurações": the list of the entries, each opening its page.
QWidget *createOfflineSettingsPage(QList<OfflineSettingsEntry> entries);

}  // namespace qv
