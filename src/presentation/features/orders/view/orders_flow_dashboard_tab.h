#pragma once

// The "Fluxo de Pedidos" tab of the orders screen: when purchases happen in a
// period. It loads the period's orders through the screen's controller
// (every page, at most 10 of 500), keeps the purchases and shows two figure
// cards and a chart of purchases per hour, day or day of the week.
//
// Loads: each carries a generation; only the newest one's answer is shown and
// the busy mark follows it. A load whose first page failed keeps the figures
// shown and offers to try again; one that failed later or stopped at its cap
// shows what it gathered with a note that the period is incomplete. Until a
// load answers, the figures come from the screen's own list.
#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_flow_rules.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace qv {

class OrdersController;
class OrdersFlowChart;
class QuarvProgressRing;

// Who looks: with onlyOwn only the purchases `login` recorded count.
struct OrdersFlowDashboardTabArgs {
    std::optional<QString> login;
    bool onlyOwn = false;
};

// The tab's state.
struct OrdersFlowDashboardTabState {
    bool loading = false;      // the newest load is running
    OrdersFlowPeriod period;   // the filter and days chosen last
    // What the figures are grouped from: the purchases of the newest load
    // that answered, over the period it asked for; before any answer, the
    // screen's list over the period chosen when the tab was first shown.
    bool showsLoad = false;
    QList<OrderSummary> loaded;
    OrdersFlowPeriod shownPeriod;
    bool partial = false;      // the shown load missed part of its period
    bool failed = false;       // the newest load's first page failed
};

class OrdersFlowDashboardTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 10;
    static constexpr int kPageSize = 500;
    static constexpr int kChartHeight = 220;

    // `controller` is the orders screen's and outlives the tab; `orders` are
    // the rows the screen lists now.
    OrdersFlowDashboardTab(OrdersController &controller, QList<OrderSummary> orders,
                           OrdersFlowDashboardTabArgs args = {}, QWidget *parent = nullptr);
    ~OrdersFlowDashboardTab() override;

    // The screen's list changed: its purchases stand in until a load answers.
    void setHostOrders(QList<OrderSummary> orders);

    const OrdersFlowDashboardTabState &state() const { return m_state; }
    // The grouping shown now.
    const OrdersFlowComputation &computation() const { return m_computation; }

    // Sets the period of a quick filter ("Todos", "Hoje", "Mês"); the custom
    // range keeps its days.
    void setQuickFilter(OrdersFilter filter);
    // Asks for a custom period with two calendars; nothing changes when
    // either is cancelled.
    QCoro::Task<> pickCustomRange();
    // Loads the orders of the chosen period.
    QCoro::Task<> reload();

    // Answers a newer load made pointless and that were dropped (tests and
    // diagnostics).
    int droppedAnswers() const { return m_droppedAnswers; }

    GradientFigureCard *totalCard() const { return m_totalCard; }
    GradientFigureCard *peakCard() const { return m_peakCard; }
    OrdersFlowChart *chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void render();
    void renderCards(const OrdersFlowSummary &summary);
    QCoro::Task<> chooseQuick(OrdersFilter filter);
    QCoro::Task<> choosePeriod();

    OrdersController *m_controller;
    OrdersFlowDashboardTabArgs m_args;
    QList<OrderSummary> m_hostPurchases;
    OrdersFlowDashboardTabState m_state;
    OrdersFlowComputation m_computation;
    quint64 m_generation = 0;
    int m_droppedAnswers = 0;
    bool m_shownOnce = false;

    QButtonGroup *m_chips = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_month = nullptr;
    QPushButton *m_period = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_refresh = nullptr;
    QToolButton *m_refreshIcon = nullptr;
    QuarvProgressRing *m_busy = nullptr;
    QHBoxLayout *m_cardsRow = nullptr;
    QPointer<GradientFigureCard> m_totalCard;
    QPointer<GradientFigureCard> m_peakCard;
    QWidget *m_failure = nullptr;
    QLabel *m_partial = nullptr;
    QLabel *m_chartTitle = nullptr;
    OrdersFlowChart *m_chart = nullptr;
    QLabel *m_first = nullptr;
    QLabel *m_last = nullptr;
};

}  // namespace qv
