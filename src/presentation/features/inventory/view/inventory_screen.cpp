/*
 * Hosts the stock and audit tabs under a title bar and owns the InventoryStockController behind
 * the stock list. The controller is created before the tabs, because the audit tab takes its data
 * source from it. Loading starts from the event loop after construction and again from the refresh
 * button. Show and hide events tell the controller whether the screen is in view, and
 * flowContext() gives other flows access to the list through callbacks that tolerate the
 * controller being gone.
 */
#include "presentation/features/inventory/view/inventory_screen.h"

#include "core/async/spawn.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"
#include "presentation/features/inventory/view/inventory_audit_tab.h"
#include "presentation/features/inventory/view/inventory_stock_tab.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using StockTexts = InventoryScreenTexts;

namespace {

// A flow's reload: nothing once the screen (and its list) is gone.
QCoro::Task<> reloadWhileOpen(QPointer<InventoryStockController> controller) {
    // The pointer is a by-value parameter, so it lives in the coroutine's frame and not in the
    // lambda that started it. If the controller is gone, the task simply completes.
    if (controller) {
        co_await controller->load();
    }
}

}  // namespace

InventoryScreen::InventoryScreen(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("inventoryScreen"));
    m_controller =
        new InventoryStockController(SalesLocalDataSource{}, &appDataRefreshProvider(AppScope::root()), this);

    const AppColors theme = MaterialsInventorySurface::current();
    // A plain widget paints its palette's Window colour only with this flag on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MaterialsInventorySurface::fundo(theme));
    setPalette(pal);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleBar = new ScreenTitleBar({.title = StockTexts::kTitle, .objectName = QStringLiteral("inventoryTitleBar")}, this);
    m_titleBar->addTrailing(new NotificationBell);
    m_closeButton = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::close).toQIcon(24, theme.onPrimary),
                                                  StockTexts::kClose, QStringLiteral("inventoryClose"));
    m_refreshButton = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(24, theme.onPrimary),
                                                    StockTexts::kRefresh, QStringLiteral("inventoryRefresh"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_onClose) {
            // The callback may destroy this screen and m_onClose with it. Calling a local copy
            // keeps the function object alive until it returns.
            const std::function<void()> onClose = m_onClose;
            onClose();
        }
    });
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { spawn(loadInventory()); });
    root->addWidget(m_titleBar);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("inventoryTabs"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->addTab(StockTexts::kTabStock);
    m_tabBar->addTab(StockTexts::kTabAudit);
    root->addWidget(m_tabBar);
    DefaultTabController::attach(this, m_tabBar);

    // The builders are listed in the same order as the tabs added above: stock first, audit
    // second. Keep both lists aligned when adding a tab.
    m_tabBody = new DefaultTabIndexedStackWithReset({[this] { return buildStockTab(); },
                                                     [this] { return buildAuditTab(); }},
                                                    this);
    root->addWidget(m_tabBody, 1);

    // The first read runs once the screen is set up, not inside its setup.
    QTimer::singleShot(0, this, [this] { spawn(loadInventory()); });
}

InventoryScreen::~InventoryScreen() = default;

const QList<InventoryItem> &InventoryScreen::items() const { return m_controller->items(); }

InventoryStockTab *InventoryScreen::stockTab() const { return m_stockTab.data(); }

// Passes on the controller's own task, so a caller that awaits it waits for the read itself.
QCoro::Task<> InventoryScreen::loadInventory() { return m_controller->load(); }

// m_stockTab is set anew each time a tab is built, so stockTab() refers to the latest one.
QWidget *InventoryScreen::buildStockTab() {
    auto *tab = new InventoryStockTab(this);
    m_stockTab = tab;
    return tab;
}

// The tab receives its own copy of the stock controller's data source, which has to be present
// because it is dereferenced here.
QWidget *InventoryScreen::buildAuditTab() {
    // Built when first shown; its first read starts then.
    return new InventoryAuditTab(*m_controller->dataSource(), this);
}

// Setting the same index again emits nothing: going from 3 to 3 is silent, while 3 to nullopt
// clears the highlight and signals it.
void InventoryScreen::setHighlightedIndex(std::optional<int> index) {
    if (index == m_highlighted) {
        return;
    }
    m_highlighted = index;
    Q_EMIT highlightChanged();
}

// Inside the app shell the whole title bar is hidden, along with its close and refresh buttons. It
// is checked on every show, since the screen may have been placed under another parent in between.
void InventoryScreen::updateFrame() {
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
}

void InventoryScreen::showEvent(QShowEvent *event) {
    updateFrame();
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is minimised or
    // restored. Skipping them means that only showing or hiding by the application changes the
    // controller's state.
    if (!event->spontaneous()) {
        m_controller->setShown(true);
    }
}

void InventoryScreen::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_controller->setShown(false);
    }
}

// Each callback holds a QPointer to the controller and falls back once it is gone: an empty list,
// not loading, or no action. The screen and transferKeys entries are plain pointers tied to this
// screen, so they may only be used while it exists.
InventoryFlowContext InventoryScreen::flowContext() {
    InventoryFlowContext context;
    context.screen = this;
    context.dataSource = m_controller->dataSource();
    const QPointer<InventoryStockController> controller(m_controller);
    context.items = [controller] { return controller ? controller->items() : QList<InventoryItem>{}; };
    context.loading = [controller] { return controller && controller->isLoading(); };
    // The flow's loading switch sets the controller's posting state, whereas the loading callback
    // above reads isLoading().
    context.setLoading = [controller](bool posting) {
        if (controller) {
            controller->setPosting(posting);
        }
    };
    context.replaceItems = [controller](QList<InventoryItem> items) {
        if (controller) {
            controller->replaceItems(std::move(items));
        }
    };
    context.reload = [controller] { return reloadWhileOpen(controller); };
    context.transferKeys = &m_transferKeys;
    return context;
}

}  // namespace qv
