#pragma once

// The finance screen of the operation window ("/sales/finance"): the tabs
// "Hoje", "Resumo Financeiro" and "Desempenho" under one tab bar. All three
// are made with the screen, so each starts its own loading at once; only the
// current one shows. Settling on "Hoje" asks it to reload (it ignores a
// request while it loads and an unforced one within 45 s of its last load).
// Entered again, the screen goes back to "Hoje" and makes the other two
// anew, while "Hoje" keeps its state and is asked to reload. Inside the
// application shell it has no title bar of its own; alone, its bar reads
// "Financeiro" with the notification bell.
#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QPointer>

#include <qcorotask.h>
#include <QWidget>

class QTabBar;

namespace qv {

class FinanceDashboard;
class FinanceResumoScreen;
class PerformanceScreen;
class ScreenTitleBar;

class FinanceTabsScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    enum Tab { hoje = 0, resumo = 1, desempenho = 2 };

    explicit FinanceTabsScreen(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }
    ScreenTitleBar *titleBar() const { return m_titleBar; }
    FinanceDashboard *hojeTab() const;
    FinanceResumoScreen *resumoTab() const;
    PerformanceScreen *desempenhoTab() const;

protected:
    void showEvent(QShowEvent *event) override;
    // The other two tabs made anew after a re-entry, then "Hoje" reloaded when
    // it shows.
    void rebuildTabs() override;

private:
    void onTabChanged(int index);
    void openFiscalReport();
    QCoro::Task<> runFiscalReport();

    ScreenTitleBar *m_titleBar = nullptr;
    QTabBar *m_tabs = nullptr;
    TabIndexedStackBody *m_body = nullptr;
    QPointer<FinanceDashboard> m_hoje;
    QPointer<FinanceResumoScreen> m_resumo;
    QPointer<PerformanceScreen> m_desempenho;
    bool m_fiscalReportRunning = false;
};

}  // namespace qv
