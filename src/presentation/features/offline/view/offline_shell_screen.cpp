/*
 * Hosts the purchase and orders tabs under a top bar whose actions push further pages. The
 * constructor shows a busy page and queues the loading of rights; once that has run, the tabs are
 * built and take the busy page's place. The builders given to the tab stack record the pages they
 * make, and the rest of the class reaches the pages through those records. A saved order refreshes
 * the orders tab, and an order picked there for editing travels back to the purchase page. When
 * the screen returns from under a pushed page, its tabs are kept instead of rebuilt.
 */
#include "presentation/features/offline/view/offline_shell_screen.h"

#include "core/async/spawn.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/widgets/offline_shell_header.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace qv {
namespace {

QToolButton *shellAction(QWidget *parent, const QString &objectName, QuarvGlyph glyph, const QString &text) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAccessibleName(text);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, Qt::white));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: #FFFFFF; padding: 6px 10px; font-weight: 600; }"));
    return button;
}

}  // namespace

OfflineShellScreen::OfflineShellScreen(QWidget *parent, PurchasePageFactory purchasePage,
                                       QList<OfflineSettingsEntry> settings)
    : QWidget(parent), TabResetOnActivateMixin(this),
      m_purchaseFactory(purchasePage ? std::move(purchasePage) : PurchasePageFactory(&createOfflinePurchasePage)),
      m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("offlineShellScreen"));
    OfflineCatalogAutoSyncService::setOfflineShellOpen(true);

    // This bar stays hidden and only holds the current index and its signals; the header in the
    // top bar is built on it. The order matters: 0 is the purchase and 1 the orders in the
    // builders, onTabChanged() and editOrder().
    m_tabs = new QTabBar(this);
    m_tabs->addTab(QStringLiteral("Compra"));
    m_tabs->addTab(QStringLiteral("Pedidos"));
    m_tabs->hide();
    initTabResetOnActivate(m_tabs);
    // Connected after the tabs are added, because QTabBar already emits currentChanged when its
    // first tab goes in.
    connect(m_tabs, &QTabBar::currentChanged, this, &OfflineShellScreen::onTabChanged);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("offlineShellTopBar"));
    auto *bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(16, 8, 12, 8);
    bar->setSpacing(12);
    // Whole while the bar has room (the gap after the tabs gives way first),
    // then cut with an ellipsis.
    auto *title = new ElidedLabel(kTitle, topBar);
    title->setObjectName(QStringLiteral("offlineShellTitle"));
    title->setToolTip(kTitle);
    title->setMinimumWidth(40);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    bar->addWidget(title);
    m_header = new OfflineHeaderTabBar(m_tabs, topBar);
    bar->addWidget(m_header);
    bar->addStretch(1);
    bar->addWidget(new OfflineModeBadge(topBar));
    auto *catalog = shellAction(topBar, QStringLiteral("offlineShellCadastros"), QuarvGlyph::doneAll,
                                QStringLiteral("Cadastros"));
    auto *prices = shellAction(topBar, QStringLiteral("offlineShellPrecos"), QuarvGlyph::priceChange,
                               QStringLiteral("Preços"));
    auto *settingsAction = shellAction(topBar, QStringLiteral("offlineShellConfiguracoes"), QuarvGlyph::settings,
                                       QStringLiteral("Configurações"));
    settingsAction->setVisible(!m_settings.isEmpty());
    auto *leave = shellAction(topBar, QStringLiteral("offlineShellSair"), QuarvGlyph::logout, QStringLiteral("Sair"));
    bar->addWidget(catalog);
    bar->addWidget(prices);
    bar->addWidget(settingsAction);
    bar->addWidget(leave);
    root->addWidget(topBar);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 60);"));
    root->addWidget(divider);

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_progress = centredBusyPage(bodyHost);
    m_progress->setObjectName(QStringLiteral("offlineShellProgress"));
    m_body->addWidget(m_progress);
    m_tabsHost = new QWidget(bodyHost);
    m_tabsLayout = new QVBoxLayout(m_tabsHost);
    m_tabsLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_tabsHost);
    m_body->setCurrentWidget(m_progress);
    root->addWidget(bodyHost, 1);

    OfflineTheme::apply(this);

    connect(catalog, &QToolButton::clicked, this, [this] { spawn(openPage(createOfflineCatalogSyncPage())); });
    connect(prices, &QToolButton::clicked, this, [this] { spawn(openPage(createOfflineEmergencyPricesPage())); });
    // The page gets a copy of the entries, so m_settings is still whole for the next click.
    connect(settingsAction, &QToolButton::clicked, this,
            [this] { spawn(openPage(createOfflineSettingsPage(m_settings))); });
    connect(leave, &QToolButton::clicked, this, &OfflineShellScreen::exitOffline);

    // Runs from the event loop, when construction is over and the virtual rebuildTabs() can be
    // called on the complete object. If the screen is destroyed first, the call is dropped.
    QTimer::singleShot(0, this, &OfflineShellScreen::bootstrapRights);
}

OfflineShellScreen::~OfflineShellScreen() = default;

void OfflineShellScreen::bootstrapRights() {
    try {
        OfflineRbacSnapshotService::applyToPermissionService();
    } catch (...) {
        // Without the snapshot the screens apply their own defaults.
    }
    // Set even when the snapshot failed, and before rebuildTabs(), which builds nothing while this
    // is false.
    m_rightsReady = true;
    rebuildTabs();
    m_body->setCurrentWidget(m_tabsHost);
}

void OfflineShellScreen::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising the window. It says
    // nothing about navigation, so the flag and the index stay untouched.
    if (event->spontaneous()) {
        return;
    }
    const Router *router = Router::of(this);
    // True only when another page is now on top of the Router's stack. Any other hide of this kind
    // clears the flag, and the next rebuildTabs() then builds new tabs.
    m_coveredByPage = router != nullptr && router->canPop() && router->currentPage() != this;
    m_indexBeforeCover = m_tabs->currentIndex();
}

// Has three outcomes: back from under a pushed page it keeps the stack, before the rights are
// ready it does nothing, and otherwise it replaces the stack with a new one.
void OfflineShellScreen::rebuildTabs() {
    if (m_coveredByPage && m_stack) {
        // The flag counts for one return only. If the orders tab (1) was open when the page
        // covered the shell and the index is 0 by now, it is set back to 1.
        m_coveredByPage = false;
        if (m_tabs->currentIndex() != m_indexBeforeCover) {
            m_tabs->setCurrentIndex(m_indexBeforeCover);
        }
        return;
    }
    m_coveredByPage = false;
    if (!m_rightsReady) {
        return;
    }
    if (m_stack) {
        // Deletion waits for the event loop, so a page of the old stack that is still running code
        // can finish.
        m_stack->deleteLater();
    }
    // The old pages exist until that deletion, so the guarded pointer would not be null yet.
    // Clearing it here keeps reloads away from the outgoing orders tab, and emptying m_purchase
    // disarms editOrder() and openPage(), which test its functions before calling them.
    m_orders = nullptr;
    m_purchase = {};
    QPointer<OfflineShellScreen> self(this);
    // One builder per tab, in tab order. Each must return a widget, so it gives an empty one if
    // the shell is gone.
    QList<TabIndexedStackBody::Builder> pages{
        [self]() -> QWidget * {
            if (!self) {
                return new QWidget;
            }
            self->m_purchase = self->m_purchaseFactory([self] {
                if (self) {
                    self->refreshOrdersTab();
                }
            });
            // m_purchase.widget is a raw pointer and would keep its value after the page is
            // deleted. This guarded copy is the one to test.
            self->m_purchaseWidget = self->m_purchase.widget;
            return self->m_purchase.widget;
        },
        [self]() -> QWidget * {
            if (!self) {
                return new QWidget;
            }
            auto *orders = new OfflineOrdersTab(kDateFormat);
            connect(orders, &OfflineOrdersTab::editOrderRequested, self.data(),
                    [self](const OfflineOrderRow &row) {
                        if (self) {
                            self->editOrder(row);
                        }
                    });
            connect(orders, &OfflineOrdersTab::ordersChanged, self.data(), [self] {
                if (self) {
                    self->refreshOrdersTab();
                }
            });
            self->m_orders = orders;
            return orders;
        },
    };
    auto *stack = new TabIndexedStackBody(m_tabs, std::move(pages), tabBodyResetKey(), m_tabsHost);
    stack->setObjectName(QStringLiteral("offlineShellTabs"));
    m_tabsLayout->addWidget(stack);
    m_stack = stack;
}

void OfflineShellScreen::onTabChanged(int index) {
    // A tab built by this change loads itself when it shows.
    if (index != 1 || !m_orders) {
        return;
    }
    // By the time this runs the user may have moved on or the tabs may have been rebuilt, so both
    // are checked again. Going from 1 straight back to 0 reloads nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_orders && m_tabs->currentIndex() == 1) {
            m_orders->reload();
        }
    });
}

void OfflineShellScreen::refreshOrdersTab() {
    if (m_orders) {
        m_orders->reload();
    }
}

void OfflineShellScreen::editOrder(const OfflineOrderRow &row) {
    if (m_tabs->currentIndex() != 0) {
        m_tabs->setCurrentIndex(0);
    }
    // Waiting one turn lets a purchase page built by the tab switch fill m_purchase first. The row
    // is captured by value, because the caller's reference may no longer be valid then.
    QTimer::singleShot(0, this, [this, row] {
        if (m_purchaseWidget && m_purchase.loadOrderForEditing) {
            m_purchase.loadOrderForEditing(row);
        }
    });
}

void OfflineShellScreen::exitOffline() {
    OfflineCatalogAutoSyncService::setOfflineShellOpen(false);
    // Emitted from a later event, so a listener that tears down this screen does not do so inside
    // the click of its own button.
    QTimer::singleShot(0, this, [this] { Q_EMIT navigationRequested(kLoginLocation); });
}

QCoro::Task<> OfflineShellScreen::openPage(QWidget *page) {
    // The shell can be destroyed while the page is open, so after the await members are reached
    // only through this pointer.
    QPointer<OfflineShellScreen> self(this);
    OfflineTheme::apply(page);
    auto pushing = Router::pushPageFrom(this, page);
    co_await std::move(pushing);
    // The purchase reloads after every page opened here, whether or not that page changed
    // anything. Before the purchase tab is built there is nothing to reload.
    if (self && self->m_purchaseWidget && self->m_purchase.reload) {
        self->m_purchase.reload();
    }
}

}  // namespace qv
