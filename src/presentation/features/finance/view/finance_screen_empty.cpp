/*
 * Assembles the finance screen from a title bar, a tab bar and a stack of three pages, and passes
 * events between them. A change of tab reaches onTabChanged(), which hands a reload to the
 * dashboard when its tab is picked. A request for the fiscal report travels the other way: the
 * dashboard signals it and the screen runs it as a coroutine, one at a time under
 * m_fiscalReportRunning. The pages sit in QPointers because rebuildTabs() replaces two of them
 * while the screen lives.
 */
#include "presentation/features/finance/view/finance_screen_empty.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/widgets/finance_fiscal_report_flow.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

FinanceTabsScreen::FinanceTabsScreen(QWidget *parent) : QWidget(parent), TabResetOnActivateMixin(this) {
    setObjectName(QStringLiteral("financeTabsScreen"));
    const FinancePalette palette = FinancePalette::of(this);
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.background);
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar({.title = QStringLiteral("Financeiro"),
                                     .objectName = QStringLiteral("financeTitleBar"),
                                     .notificationBell = true},
                                    this);
    layout->addWidget(m_titleBar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("financeTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->addTab(QStringLiteral("Hoje"));
    m_tabs->addTab(QStringLiteral("Resumo Financeiro"));
    m_tabs->addTab(QStringLiteral("Desempenho"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; padding: 10px 16px; border: none; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }")
                              .arg(palette.textMuted.name(), palette.text.name(), palette.accent.name()));
    layout->addWidget(m_tabs);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, palette.border);
    divider->setPalette(line);
    layout->addWidget(divider);

    // The builders stand in the order of enum Tab, because onTabChanged() and rebuildTabs()
    // address the pages by those numbers. Each one stores the page it makes, so a page made again
    // also replaces the pointer its accessor returns.
    m_body = new TabIndexedStackBody(m_tabs,
                                     {[this]() -> QWidget * {
                                          m_hoje = new FinanceDashboard(this);
                                          connect(m_hoje, &FinanceDashboard::fiscalReportRequested, this,
                                                  &FinanceTabsScreen::openFiscalReport);
                                          return m_hoje;
                                      },
                                      [this]() -> QWidget * { return m_resumo = new FinanceResumoScreen(this); },
                                      [this]() -> QWidget * { return m_desempenho = new PerformanceScreen(this); }},
                                     0, this, TabIndexedStackBody::Build::allAtOnce);
    layout->addWidget(m_body, 1);

    initTabResetOnActivate(m_tabs);
    // QTabBar already tells a change when its first tab is added. Connected this late,
    // onTabChanged() does not hear that one and the dashboard is not asked to reload during
    // construction.
    connect(m_tabs, &QTabBar::currentChanged, this, &FinanceTabsScreen::onTabChanged);
}

FinanceDashboard *FinanceTabsScreen::hojeTab() const { return m_hoje; }

FinanceResumoScreen *FinanceTabsScreen::resumoTab() const { return m_resumo; }

PerformanceScreen *FinanceTabsScreen::desempenhoTab() const { return m_desempenho; }

void FinanceTabsScreen::onTabChanged(int index) {
    // A bar without animation: the change has settled when it is told.
    if (index == hoje && m_hoje) {
        m_hoje->reload();
    }
}

void FinanceTabsScreen::rebuildTabs() {
    m_body->renew(resumo);
    m_body->renew(desempenho);
    // After the reset's frame: "Hoje" reloads when it is the tab shown (the
    // reset itself tells no change when "Hoje" was already current).
    QTimer::singleShot(0, this, [this] {
        // The index is read when the timer fires, not when it was set, so a tab picked in between
        // counts. With the screen as context, the call is dropped if the screen is destroyed
        // first.
        if (m_tabs->currentIndex() == hoje && m_hoje) {
            m_hoje->reload();
        }
    });
}

void FinanceTabsScreen::showEvent(QShowEvent *event) {
    // Decided at each show, since the constructor may run before the screen has its final place in
    // the widget tree.
    m_titleBar->setVisible(!isInsideAppShell(this));
    QWidget::showEvent(event);
}

void FinanceTabsScreen::openFiscalReport() {
    if (m_fiscalReportRunning || !m_hoje) {
        return;
    }
    // A QCoro task runs at once up to its first suspension, so the flag tested above is already
    // set when spawn() returns and a second click finds it.
    spawn(runFiscalReport());
}

QCoro::Task<> FinanceTabsScreen::runFiscalReport() {
    // The button stays busy until the report's flow ends (a message, or its
    // dialog closed): one gathering at a time.
    m_fiscalReportRunning = true;
    m_hoje->setFiscalReportBusy(true);
    auto exporting = exportarRelatorioFiscal(this, ordersLocalDataSourceProvider(AppScope::root()));
    const bool alive = co_await guarded(this, std::move(exporting));
    // False means the screen died during the wait: no member may be touched from here on, not even
    // to clear the flag.
    if (!alive) {
        co_return;
    }
    m_fiscalReportRunning = false;
    // Tested again because the dashboard may have gone during the wait even though the screen has
    // not.
    if (m_hoje) {
        m_hoje->setFiscalReportBusy(false);
    }
}

}  // namespace qv
