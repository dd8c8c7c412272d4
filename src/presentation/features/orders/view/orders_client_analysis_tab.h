#pragma once

// The "Análise de clientes" tab of the orders screen: for a period of payment
// dates, the purchase orders grouped by the payee who was paid (by the
// client's name when none was), most orders first, with a search over them.
// Tapping a group gathers the items of its orders and shows the materials
// bought, with the yard's profit for users with the right to see it. It
// writes nothing.
//
// Loads: each carries a generation; only the newest one's answer is shown and
// the busy mark follows it. A failed read keeps the groups shown and offers to
// try again; an answer that fills the read's limit says the figures may be
// incomplete. While a group's items are gathered its row is marked busy and
// further taps on it wait for the same dialog.
#include "presentation/features/orders/state/orders_client_analysis_rules.h"
#include "presentation/features/orders/state/orders_flow_rules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace qv {

class OrdersController;
class SalesLocalDataSource;

// The tab's state.
struct OrdersClientAnalysisTabState {
    bool loading = false;     // the newest load is running
    OrdersFlowPeriod period;  // the filter and days chosen last
    int ordersRead = 0;
    QList<ClientAnalysisEntry> rows;         // of the newest load that answered
    QHash<QString, QStringList> groupOrders; // group key -> order numbers
    QHash<QString, QStringList> groupPix;    // group key -> the PIX key of each of its orders
    QHash<QString, QString> orderPix;        // order number -> PIX key, of the groups opened
    bool failed = false;        // the newest load did not answer
    bool limitReached = false;  // the shown answer filled the read's limit
};

class OrdersClientAnalysisTab : public QWidget {
    Q_OBJECT
public:
    // `controller` is the orders screen's and outlives the tab; it reads the
    // items of a group's orders.
    explicit OrdersClientAnalysisTab(OrdersController &controller, QWidget *parent = nullptr);
    ~OrdersClientAnalysisTab() override;

    const OrdersClientAnalysisTabState &state() const { return m_state; }
    // The rows the search leaves, in display order.
    const QList<ClientAnalysisEntry> &visibleRows() const { return m_visible; }
    // Whether a group's items are being gathered.
    bool isGroupBusy(const QString &groupKey) const { return m_busyGroups.contains(groupKey); }
    // Items read so far, by order number (kept while the tab lives).
    const QHash<QString, QList<QJsonObject>> &itemsCache() const { return m_itemsCache; }
    // Answers a newer load made pointless and that were dropped.
    int droppedAnswers() const { return m_droppedAnswers; }
    QListView *listView() const { return m_list; }

    // Sets the period of a quick filter; the custom range keeps its days.
    void setQuickFilter(OrdersFilter filter);
    // Asks for a custom period with two calendars; nothing changes when
    // either is cancelled.
    QCoro::Task<> pickCustomRange();
    // Loads the chosen period.
    QCoro::Task<> loadClientAnalysis();
    // Gathers the items of a group's orders and shows its materials.
    QCoro::Task<> showClientDetails(ClientAnalysisEntry entry);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void render();
    void renderList();
    QCoro::Task<> chooseQuick(OrdersFilter filter);
    QCoro::Task<> choosePeriod();
    QCoro::Task<> clearFilters();
    QCoro::Task<> gatherSnapshots(QStringList orders);
    QWidget *buildDetails(const ClientAnalysisEntry &entry, const QStringList &orders,
                          const ClientMaterialSummary &summary, bool showProfit) const;

    OrdersController *m_controller;
    std::unique_ptr<SalesLocalDataSource> m_dataSource;
    OrdersClientAnalysisTabState m_state;
    QList<ClientAnalysisEntry> m_visible;
    QHash<QString, QList<QJsonObject>> m_itemsCache;
    QSet<QString> m_busyGroups;
    quint64 m_generation = 0;
    int m_droppedAnswers = 0;
    bool m_shownOnce = false;

    QPushButton *m_all = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_month = nullptr;
    QPushButton *m_period = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_refresh = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_ordersRead = nullptr;
    QWidget *m_failure = nullptr;
    QLabel *m_limit = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    class Model;
    Model *m_model = nullptr;
};

}  // namespace qv
