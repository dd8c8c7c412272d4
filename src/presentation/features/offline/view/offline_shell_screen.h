#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"
#include "offline/storage/offline_database_models.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QTabBar;
class QVBoxLayout;

namespace qv {

class OfflineOrdersTab;

// The whole offline mode on one screen (the route "/offline"): the tabs
// "Compra" and "Pedidos", the "OFFLINE" badge and the actions "Cadastros",
// "Preços" and "Sair". While it is open the catalogue's automatic copy pauses;
// only "Sair" lifts that.
class OfflineShellScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    explicit OfflineShellScreen(QWidget *parent = nullptr);
    ~OfflineShellScreen() override;

    QTabBar *tabs() const { return m_tabs; }
    bool rightsReady() const { return m_rightsReady; }
    // The purchase section and the orders tab (null until built).
    QWidget *purchaseSection() const { return m_purchase; }
    OfflineOrdersTab *ordersTab() const { return m_orders; }

    // Reloads the orders tab (after an order is stored or deleted).
    void refreshOrdersTab();
    // Switches to "Compra" and hands the order to the purchase section.
    void editOrder(const OfflineOrderRow &row);
    // "Sair": the automatic copy may run again; back to the login.
    void exitOffline();

protected:
    void rebuildTabs() override;

private:
    QTabBar *m_tabs = nullptr;
    QPointer<QWidget> m_purchase;
    QPointer<OfflineOrdersTab> m_orders;
    bool m_rightsReady = false;
};

}  // namespace qv
