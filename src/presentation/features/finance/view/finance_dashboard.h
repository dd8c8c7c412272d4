#pragma once

#include "presentation/features/finance/state/finance_hoje_rules.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class CancelToken;
class GradientFigureCard;
class FinanceHojePager;
class FinanceKpiRow;
class FinancePageDots;
class QuarvProgressRing;

// The "Hoje" tab of the finance screen: the day's expenses and revenues as two
// cards, the fiscal report button, and the composition of both in two panels
// the user drags or switches between. Everything is read from the service on
// each load; nothing is stored.
//
// For the screen that hosts it:
//  * it loads once by itself just after it is made; call reload() when the tab
//    becomes the settled one or the screen is entered again. A load that runs
//    wins over any other request, and an unforced one within 45 s of the last
//    load's end does nothing, so calling it often costs no requests;
//  * fiscalReportRequested() is emitted by "Exportar Relatório Fiscal"; whoever
//    prepares the report calls setFiscalReportBusy() around it and may read
//    the day's purchases from state() (comprasHoje, when comprasHojeCarregadas);
//  * it draws its own finance background and takes the width it is given.
class FinanceDashboard : public QWidget {
    Q_OBJECT
public:
    explicit FinanceDashboard(QWidget *parent = nullptr);
    ~FinanceDashboard() override;

    // Loads the day's figures unless a load runs, or, unforced, unless the
    // last one ended less than 45 s ago.
    void reload(bool force = false);
    QCoro::Task<> loadTotals(bool force);

    const FinanceHojeState &state() const { return m_state; }
    bool loadInFlight() const { return m_throttle.inFlight(); }
    void setFiscalReportBusy(bool busy);

    // 0 "Despesas", 1 "Receitas". While loading the move waits for the panels.
    void goToPage(int page);
    int selectedPage() const { return m_selectedPage; }

    // "Receitas por mês", opened from the revenue card.
    QCoro::Task<> showMonthlyDialog();

    QPushButton *fiscalReportButton() const { return m_fiscalButton; }
    GradientFigureCard *expensesCard() const { return m_expensesCard; }
    GradientFigureCard *revenueCard() const { return m_revenueCard; }

signals:
    void fiscalReportRequested();

private:
    void render();
    void renderCards();
    void renderFiscalButton();
    void renderSelector();
    void renderPanels();
    QWidget *buildExpensesPanel();
    QWidget *buildRevenuePanel();
    QWidget *buildBreakdownRow(const FinanceHojeLine &line, qint64 total);
    QWidget *buildTotalRow(qint64 total, const QColor &color);
    void pageSettled(int page);

    FinanceHojeState m_state;
    FinanceReloadThrottle m_throttle;
    // Cancelled when the tab goes: a load still running sends nothing more.
    std::shared_ptr<CancelToken> m_stop;
    int m_selectedPage = 0;
    std::optional<int> m_pendingPage;

    FinanceKpiRow *m_kpiRow = nullptr;
    GradientFigureCard *m_expensesCard = nullptr;
    GradientFigureCard *m_revenueCard = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_fiscalButton = nullptr;
    QuarvProgressRing *m_fiscalRing = nullptr;
    QPushButton *m_despesasButton = nullptr;
    QPushButton *m_receitasButton = nullptr;
    QStackedWidget *m_panels = nullptr;
    FinanceHojePager *m_pager = nullptr;
    FinancePageDots *m_dots = nullptr;
};

}  // namespace qv
