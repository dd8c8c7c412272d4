#pragma once

// The stock screen: every material's balance with the total quantity, the
// applied value and the sales potential, the distribution chart, the list of
// materials with each one's actions, and the bar of stock actions (transfers,
// physical counts and their history, production). The "Estoque" tab takes its
// wide or compact form from its own width; the "Auditoria" tab is the stock
// audit. Inside the application shell the screen has no title bar of its own.
//
// The screen never changes a balance by itself: every change is a request to
// the service followed by a reload of the whole list.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/state/inventory_transfer_rules.h"
#include "presentation/features/inventory/widgets/inventory_action_bar.h"
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QTabBar;
class QToolButton;

namespace qv {

class DefaultTabIndexedStackWithReset;
class InventoryStockController;
class InventoryStockTab;
class ScreenTitleBar;

struct InventoryScreenTexts {
    static inline const QString kTitle = QStringLiteral("Estoque");
    static inline const QString kTabStock = QStringLiteral("Estoque");
    static inline const QString kTabAudit = QStringLiteral("Auditoria");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kProduction = QStringLiteral("Produção (desmanche)");
    static inline const QString kProductionHistory = QStringLiteral("Histórico produção");
    static inline const QString kClearAll = QStringLiteral("Zerar estoque geral (em desenvolvimento)");
    static inline const QString kPhysicalCount = QStringLiteral("Inventario fisico");
    static inline const QString kCountHistory = QStringLiteral("Historico inventarios");
    static inline const QString kTransfer = QStringLiteral("Transferir material");
    static inline const QString kClearAllInDevelopment = QStringLiteral("Zerar estoque geral em desenvolvimento.");
    static inline const QString kLoadBeforeProduction = QStringLiteral("Carregue o estoque antes de produzir.");
};

class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    // `onClose` is run by the "Fechar" button of the title bar the screen
    // shows outside the shell (the operation window goes back to its operations).
    explicit InventoryScreen(std::function<void()> onClose, QWidget *parent = nullptr);
    ~InventoryScreen() override;

    InventoryStockController *controller() const { return m_controller; }
    const QList<InventoryItem> &items() const;

    // The title bar (hidden inside the application shell) and its buttons.
    ScreenTitleBar *titleBar() const { return m_titleBar; }
    QToolButton *closeButton() const { return m_closeButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QTabBar *tabBar() const { return m_tabBar; }
    DefaultTabIndexedStackWithReset *tabBody() const { return m_tabBody; }
    // The "Estoque" tab's body while it is built, else null.
    InventoryStockTab *stockTab() const;

    // The six entries of the bar of stock actions, in their order, with the
    // list as it stands now.
    QList<InventoryActionEntry> actionEntries();

    // The material marked in the chart and the list: a position in the stock
    // list, kept across reloads until the chart reports another or none.
    std::optional<int> highlightedIndex() const { return m_highlighted; }
    void setHighlightedIndex(std::optional<int> index);

    // Reads the whole list again; completes when the answer is shown or dropped.
    QCoro::Task<> loadInventory();

    // What the stock flows are handed: this screen, its list and its reload.
    InventoryFlowContext flowContext();

    // The operations of the list's rows and the bar.
    void openChart();
    void runRowAction(const InventoryItem &item, inventory::InventoryAction action);
    void runTrace(const InventoryItem &item);
    void runTransferBySelection();
    void runPhysicalCount();
    void runCountHistory();
    void openProduction();
    void openProductionHistory();
    void showClearAllInDevelopment();

signals:
    // The highlighted material changed (the chart or a reload).
    void highlightChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildStockTab();
    QWidget *buildAuditTab();
    void updateFrame();

    std::function<void()> m_onClose;
    InventoryStockController *m_controller = nullptr;
    inventory::TransferKeyKeeper m_transferKeys;
    std::optional<int> m_highlighted;

    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_closeButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QTabBar *m_tabBar = nullptr;
    DefaultTabIndexedStackWithReset *m_tabBody = nullptr;
    QPointer<InventoryStockTab> m_stockTab;
};

}  // namespace qv
