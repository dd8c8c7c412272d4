#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_shell_pages.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace qv {

class OfflineHeaderTabBar;
class OfflineOrdersTab;

// The whole offline mode on one screen (the route "/offline"): the tabs
// "Compra" and "Pedidos", the "OFFLINE" badge and the actions "Cadastros",
// "Preços", "Configurações" and "Sair". While it is open the catalogue's
// automatic copy pauses; only "Sair" lifts that, closing the screen does not.
// "Configurações" lists the settings of this computer that work with no
// service (the entries it is handed); without entries it is not shown.
class OfflineShellScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Quarvex — Modo offline");
    static inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    static inline const QString kLoginLocation = QStringLiteral("/login");

    using PurchasePageFactory = std::function<OfflinePurchasePage(std::function<void()> onOrderSaved)>;

    // purchasePage builds the "Compra" page (createOfflinePurchasePage unless
    // given); settings are the entries of "Configurações".
    explicit OfflineShellScreen(QWidget *parent = nullptr, PurchasePageFactory purchasePage = {},
                                QList<OfflineSettingsEntry> settings = {});
    ~OfflineShellScreen() override;

    // The tab controller (0 "Compra", 1 "Pedidos").
    QTabBar *tabs() const { return m_tabs; }
    OfflineHeaderTabBar *headerTabBar() const { return m_header; }
    // Whether the rights snapshot was applied (tried) and the tabs are shown.
    bool rightsReady() const { return m_rightsReady; }
    // The purchase section and the orders tab (null until built).
    QWidget *purchaseSection() const { return m_purchaseWidget; }
    OfflineOrdersTab *ordersTab() const { return m_orders; }

    // Reloads the orders tab (after an order is stored or deleted).
    void refreshOrdersTab();
    // Switches to "Compra" and, after this event, hands the order to the
    // purchase section.
    void editOrder(const OfflineOrderRow &row);
    // "Sair": the automatic copy may run again; back to the login after this event.
    void exitOffline();

Q_SIGNALS:
    void navigationRequested(const QString &location);

protected:
    void rebuildTabs() override;
    void hideEvent(QHideEvent *event) override;

private:
    void bootstrapRights();
    void onTabChanged(int index);
    // Opens a screen of the shell as a pushed page; the purchase reloads after it.
    QCoro::Task<> openPage(QWidget *page);

    QTabBar *m_tabs = nullptr;
    OfflineHeaderTabBar *m_header = nullptr;
    QStackedLayout *m_body = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_tabsHost = nullptr;
    QVBoxLayout *m_tabsLayout = nullptr;
    QPointer<QWidget> m_stack;
    PurchasePageFactory m_purchaseFactory;
    QList<OfflineSettingsEntry> m_settings;
    OfflinePurchasePage m_purchase;
    QPointer<QWidget> m_purchaseWidget;
    QPointer<OfflineOrdersTab> m_orders;
    bool m_rightsReady = false;
    // Hidden under a page pushed over it (details, "Cadastros", "Preços"):
    // coming back is not a new entry, so the tabs stay as they were.
    bool m_coveredByPage = false;
    int m_indexBeforeCover = 0;
};

}  // namespace qv
