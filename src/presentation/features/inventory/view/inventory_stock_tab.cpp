/*
 * Builds both forms of the stock tab once and then feeds them from the screen's controller. There
 * is a single action bar and a single set of figure cards, which applyForm moves between the wide
 * and the compact column when the width crosses the limit. A controller change goes through
 * render, which refreshes the entries, figures, handle count and list panels, while a highlight
 * change touches only the panels. Taps travel back to the screen through guarded pointers. The
 * sheet starts from the state at its opening and then follows render through m_sheetPanel.
 */
#include "presentation/features/inventory/view/inventory_stock_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/inventory_action_bar.h"
#include "presentation/features/inventory/widgets/inventory_kpi_cards.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "utils/access/access_control.h"

#include <QFrame>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// Asked again at each render, so a change of user shows in the cards at the next controller
// change, not at once.
bool stockTabCanViewValues() {
    return accessControlProvider().canViewStockValues(AppScope::root().get<AuthController>().state().user);
}

// 0: no material, 1: one, 2: more (what enables the bar's entries).
int entriesShapeFor(qsizetype count) { return count > 1 ? 2 : static_cast<int>(count); }

}  // namespace

InventoryStockTab::InventoryStockTab(InventoryScreen *screen, QWidget *parent) : QWidget(parent), m_screen(screen) {
    setObjectName(QStringLiteral("inventoryStockTab"));
    const AppColors theme = MaterialsInventorySurface::current();

    // The bar and the cards have no parent yet; the first applyForm call, at the end of the
    // constructor, puts them in a column that owns them.
    m_actionBar = new InventoryActionBar;
    m_cards = new InventoryKpiCards;
    m_cards->onQuantityTap = [this] {
        if (m_screen) {
            m_screen->openChart();
        }
    };

    // Wide: bar, cards, and the list filling the rest.
    m_wide = new QWidget;
    m_wideColumn = new QVBoxLayout(m_wide);
    m_wideColumn->setContentsMargins(0, 0, 0, 0);
    m_wideColumn->setSpacing(0);
    m_panel = new InventoryListPanel(m_wide);
    // The two gaps are placed before the bar and the cards exist in the column. applyForm inserts
    // the bar at 0 and the cards at 2, which gives bar, gap, cards, gap, list.
    m_wideColumn->addSpacing(kGap);
    m_wideColumn->addSpacing(kGap);
    m_wideColumn->addWidget(m_panel, 1);

    // Compact: bar and cards scrolling; the list only in the sheet.
    auto *column = new QWidget;
    m_compactColumn = new QVBoxLayout(column);
    m_compactColumn->setContentsMargins(0, 0, 0, 0);
    m_compactColumn->setSpacing(0);
    // One gap and a stretch are enough here: after the inserts at 0 and 2 the order is bar, gap,
    // cards, stretch.
    m_compactColumn->addSpacing(kGap);
    m_compactColumn->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("inventoryCompactScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(column);
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this property on for its widget, so it has to be turned off
    // after that call or the column would paint over the tab's background.
    column->setAutoFillBackground(false);

    m_forms = new QStackedWidget;
    m_forms->addWidget(m_wide);
    m_forms->addWidget(m_scroll);

    auto *content = new QWidget;
    auto *margin = new QVBoxLayout(content);
    margin->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
    margin->setSpacing(0);
    margin->addWidget(m_forms, 1);

    m_handle = new ListSheetHandle(
        {.label = QStringLiteral("Ver materiais"), .singular = QStringLiteral("material"), .plural = QStringLiteral("materiais")});
    m_handle->onOpen = [this] { openListSheet(); };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(MaterialsInventorySurface::envolverFundo(content, theme), 1);
    // The handle sits outside the content margins, so it reaches both edges of the tab.
    root->addWidget(m_handle);

    // Serves the wide form's panel; the sheet's panel gets equivalent callbacks through its input
    // in runListSheet.
    const auto wireRow = [this](InventoryListPanel *panel) {
        panel->onAction = [this](const InventoryItem &item, inventory::InventoryAction action) {
            if (m_screen) {
                m_screen->runRowAction(item, action);
            }
        };
        panel->onTrace = [this](const InventoryItem &item) {
            if (m_screen) {
                m_screen->runTrace(item);
            }
        };
        panel->onRetry = [this] {
            if (m_screen) {
                spawn(m_screen->loadInventory());
            }
        };
    };
    wireRow(m_panel);
    m_panel->setCompact(false);

    if (m_screen) {
        // With this as the context object, Qt drops both connections when the tab is destroyed,
        // even if the screen lives on.
        connect(m_screen->controller(), &NotifierBase::changed, this, [this] { render(); });
        connect(m_screen, &InventoryScreen::highlightChanged, this, [this] { renderHighlight(); });
    }
    // The width may not be the final one yet; resizeEvent corrects the form. The render that
    // follows picks up whatever the controller held before the connections were made.
    applyForm(inventory::inventoryIsCompact(width()));
    render();
}

InventoryStockTab::~InventoryStockTab() = default;

InventoryListPanel *InventoryStockTab::sheetPanel() const { return m_sheetPanel.data(); }

void InventoryStockTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyForm(inventory::inventoryIsCompact(event->size().width()));
}

void InventoryStockTab::applyForm(bool compact) {
    // m_formSet lets the first call through even when the form is wide, which equals the initial
    // m_compact. Without it the bar and the cards would never enter a column.
    if (m_formSet && compact == m_compact) {
        return;
    }
    m_formSet = true;
    m_compact = compact;
    // The bar and the cards move to the form's column: first the bar, a gap, the cards.
    QVBoxLayout *column = compact ? m_compactColumn : m_wideColumn;
    // Both widgets leave the old column before either is inserted, so positions 0 and 2 count only
    // the fixed gaps and list. Losing the parent also hides a widget, hence the show calls once
    // they are in their new column.
    m_actionBar->setParent(nullptr);
    m_cards->setParent(nullptr);
    column->insertWidget(0, m_actionBar);
    column->insertWidget(2, m_cards);
    m_actionBar->setCompact(compact);
    m_cards->setCompactForm(compact);
    m_actionBar->show();
    m_cards->show();
    m_forms->setCurrentWidget(compact ? static_cast<QWidget *>(m_scroll) : m_wide);
    m_handle->setVisible(compact);
}

void InventoryStockTab::render() {
    if (!m_screen) {
        return;
    }
    InventoryStockController *controller = m_screen->controller();
    const QList<InventoryItem> &items = controller->items();

    const int shape = entriesShapeFor(items.size());
    // Going from five materials to three keeps the entries, while going from two to one rebuilds
    // them and disables the transfer. The initial -1 matches no shape, so the first render fills
    // the bar.
    if (shape != m_entriesShape) {
        m_entriesShape = shape;
        m_actionBar->setEntries(m_screen->actionEntries());
    }

    InventoryKpiCards::Figures figures;
    figures.totals = inventory::inventoryTotals(items);
    figures.hasItems = !items.isEmpty();
    figures.canViewValues = stockTabCanViewValues();
    m_cards->setFigures(figures);

    m_handle->setCount(static_cast<int>(items.size()));
    renderPanel(m_panel);
    if (m_sheetPanel) {
        renderPanel(m_sheetPanel);
    }
}

// Needs a live m_screen, which render checks before calling.
void InventoryStockTab::renderPanel(InventoryListPanel *panel) {
    InventoryStockController *controller = m_screen->controller();
    // Notifications that change only the loading flag or the error skip setItems, so the rows are
    // not set again for nothing.
    if (panel->items() != controller->items()) {
        panel->setItems(controller->items());
    }
    panel->setLoading(controller->isLoading());
    panel->setErrorText(controller->error());
    panel->setHighlightedIndex(m_screen->highlightedIndex());
}

void InventoryStockTab::renderHighlight() {
    if (!m_screen) {
        return;
    }
    m_panel->setHighlightedIndex(m_screen->highlightedIndex());
    if (m_sheetPanel) {
        m_sheetPanel->setHighlightedIndex(m_screen->highlightedIndex());
    }
}

void InventoryStockTab::openListSheet() {
    // Refuses a second sheet while one is open, since m_sheetPanel can follow only one.
    if (!m_screen || m_sheetOpen) {
        return;
    }
    spawn(runListSheet());
}

QCoro::Task<> InventoryStockTab::runListSheet() {
    // Set before the first suspension, so a second tap already finds the sheet marked as open.
    m_sheetOpen = true;
    InventoryStockController *controller = m_screen->controller();
    InventoryListSheetInput input;
    input.items = controller->items();
    input.loading = controller->isLoading();
    input.errorText = controller->error();
    input.highlighted = m_screen->highlightedIndex();
    // The callbacks hold the screen and not the tab, so a row's action still works if the tab is
    // destroyed while the sheet is up.
    const QPointer<InventoryScreen> screen = m_screen;
    input.onAction = [screen](const InventoryItem &item, inventory::InventoryAction action) {
        if (screen) {
            screen->runRowAction(item, action);
        }
    };
    input.onTrace = [screen](const InventoryItem &item) {
        if (screen) {
            screen->runTrace(item);
        }
    };
    input.onRetry = [screen] {
        if (screen) {
            spawn(screen->loadInventory());
        }
    };
    const QPointer<InventoryStockTab> self(this);
    // The panel is known only when the sheet reports it. From then on render and renderHighlight
    // keep it current.
    auto showing = showInventoryListSheet(this, std::move(input), [self](InventoryListPanel *panel) {
        if (self) {
            self->m_sheetPanel = panel;
        }
    });
    const bool shown = co_await guarded(this, std::move(showing));
    if (!shown) {
        co_return;  // the tab is gone
    }
    // Reached when the sheet has closed and the tab still exists. Clearing the flag allows the
    // next opening, and clearing the pointer stops updates to a panel that may not be deleted yet.
    m_sheetOpen = false;
    m_sheetPanel = nullptr;
}

}  // namespace qv
